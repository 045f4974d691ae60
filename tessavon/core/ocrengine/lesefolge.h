#pragma once
// Lesefolge: erkannte Kästen im Rahmen der Seite, zu Zeilen von oben nach unten geordnet.
// Die Zeilenbildung selbst (`_bilde_zeilen`) steht in engine.h.

#include "tessavon/core/ocrengine/detektion.h"

#include <optional>
#include <vector>

namespace tessavon::core::ocrengine {

// Wie die gedruckten Zeilen auf dem Bild liegen: um `neigung` gedreht und, auf einem schräg
// fotografierten Blatt, auf einen Fluchtpunkt zulaufend.
struct Seitenrahmen {
    double neigung = 0;                      // mittlerer Winkel der Oberkanten
    std::optional<cv::Point2d> fluchtpunkt;  // wo die Zeilen zusammenlaufen; keiner, wenn parallel
    cv::Point2d bezug;                       // die Mitte der Schrift
};

// Der mittlere Winkel der Oberkanten und, wo die Zeilen zur Seite hin steiler werden, ihr
// Fluchtpunkt; nur Kästen, die deutlich breiter als hoch sind, zählen. `kante`: die längere
// Seite des Bildes.
Seitenrahmen seitenrahmen(const std::vector<Viereck>& kaesten, int kante);

// Der Kasten im Rahmen der Seite, als achsenparalleles Rechteck mit seinem Text.
Wortkasten im_seitenrahmen(const Viereck& box, const Seitenrahmen& rahmen, const QString& text);

}  // namespace tessavon::core::ocrengine
