#pragma once
// Texterkennung (CTC): Zeilen aus der Seite schneiden, nach Seitenverhältnis in Stapel
// legen, vom Modell lesen lassen und entschlüsseln.

#include "tessavon/core/ocrengine/detektion.h"

#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

#include <vector>

namespace tessavon::core::ocrengine {

struct Sitzung;

constexpr int REC_HOEHE = 48;

struct Zeilentext {
    QString text;
    double sicherheit = 0;  // mittlere Sicherheit der Zeichen
};

// Die Zeichenliste des Modells: Klasse 0 ist das CTC-Leerzeichen, dann die Zeichen der Datei,
// zuletzt das Leerzeichen.
QStringList lies_zeichen(const QString& ordner);

// Der Kasten entzerrt und waagrecht; hohe schmale Kästen werden gedreht.
cv::Mat schneide_aus(const cv::Mat& bild, const Viereck& box);

// Höhe 48, Seitenverhältnis bis `breite` erhalten, auf [-1, 1] normiert, rechts mit Nullen aufgefüllt.
void schreibe_zeilenbild(const cv::Mat& zeile, int breite, float* ziel);

// Die Texte der Zeilen in ihrer Reihenfolge, auf `arbeiter` Threads gelesen.
std::vector<Zeilentext> lies_zeilen(Sitzung& rec, const std::vector<cv::Mat>& zeilen, const QStringList& zeichen,
                                    const Einstellungen& e, int arbeiter, Stufenzeiten& zeiten);

}  // namespace tessavon::core::ocrengine
