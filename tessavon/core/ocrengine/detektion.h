#pragma once
// Textdetektion (DB): Wahrscheinlichkeitskarte des Modells, daraus gedrehte Textkästen,
// auf die Seite zurückgerechnet.

#include "tessavon/core/ocrengine/engine.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace tessavon::core::ocrengine {

struct Sitzung;

using Viereck = std::array<cv::Point2f, 4>;  // oben links, oben rechts, unten rechts, unten links

// Der mittlere Wert von `werte` (nicht leer): Höhen und Winkel von Kästen, unempfindlich gegen
// einzelne Ausreißer.
double median(std::vector<double> werte);

// Mehr Kästen hat keine Belegseite; eine verrauschte Seite soll nicht Tausende Zeilen lesen.
constexpr size_t MAX_KAESTEN = 1000;

// Die Kästen der Karte (Wahrscheinlichkeiten je Pixel), mit `sx`, `sy` auf die Seite der Größe
// `breite` × `hoehe` gerechnet; höchstens MAX_KAESTEN, bei mehr die sichersten.
std::vector<Viereck> _finde_kaesten(const cv::Mat& karte, const Einstellungen& e, double sx, double sy, int breite,
                                    int hoehe);

// Die typische Höhe der Zeichen eines BGR-Bilds in Pixeln; 0, wenn zu wenige zu sehen sind.
double _schrifthoehe(const cv::Mat& bgr);

// Die Textkästen einer Seite im BGR-Format.
std::vector<Viereck> erkenne_kaesten(Sitzung& det, const cv::Mat& bgr, const Einstellungen& e, Stufenzeiten& zeiten);

}  // namespace tessavon::core::ocrengine
