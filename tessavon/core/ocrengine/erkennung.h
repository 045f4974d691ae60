#pragma once
// Texterkennung: Zeilen entzerrt aus der Seite schneiden und nebeneinander von Tesseracts
// LSTM-Zeilenerkenner lesen lassen.

#include "tessavon/core/ocrengine/detektion.h"
#include "tessavon/core/ocrengine/zeilenleser.h"

#include <opencv2/core.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace tessavon::core::ocrengine {

// Der Kasten entzerrt und waagrecht, etwas höher als gefunden und bis ans Ende angeschnittener
// Schrift; hohe schmale Kästen werden gedreht.
cv::Mat schneide_aus(const cv::Mat& bild, Viereck box);

// Je Spalte eines Zeilenausschnitts die Zahl dunkler Pixel von `hoehe`.
struct Tintenspalten {
    std::vector<int> dunkel;
    int hoehe = 0;
    bool schrift(int x) const;  // ein Teil der Spalte ist dunkel: Schrift, nicht Rauschen
    bool grund(int x) const;    // fast die ganze Spalte: dunkler Grund neben dem Papier
};

// Die Spalten, bis zu denen Schrift über die Ränder `links` und `rechts` eines Kastens hinaus
// weiterläuft, bis eine Lücke von `luecke` Spalten sie beendet.
std::pair<int, int> _schriftenden(const Tintenspalten& t, int links, int rechts, int luecke);

// Die Texte der Zeilen in ihrer Reihenfolge; jeder Leser arbeitet auf einem eigenen Thread.
std::vector<Zeilentext> lies_zeilen(std::vector<std::unique_ptr<Zeilenleser>>& leser, const std::vector<cv::Mat>& zeilen);

}  // namespace tessavon::core::ocrengine
