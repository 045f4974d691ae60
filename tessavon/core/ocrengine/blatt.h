#pragma once
// Das Hauptblatt eines Fotos: liegt neben dem Beleg ein zweiter im Bild, zählen nur die Kästen
// auf dem Papier in der Mitte.

#include "tessavon/core/ocrengine/detektion.h"

#include <opencv2/core.hpp>

#include <vector>

namespace tessavon::core::ocrengine {

// Die Kästen ohne die auf einem Nachbarblatt. Zwei Blätter trennt eine Rinne: ein Streifen
// ohne Text, der die Kästen in zwei nebeneinanderstehende Blöcke teilt (auch leicht schräg, wie
// ein Nachbarbon liegt) und auf einem guten Teil ihrer gemeinsamen Höhe Grund zeigt, deutlich
// dunkler als das Papier daneben und breiter als eine gedruckte Linie. Das hält auch, wo sich
// die Blätter berühren oder überlappen und wo ungleiches Licht den Grund an einer Stelle heller
// macht als Papier an einer anderen. Von jeder Teilung bleibt der Block auf der Seite der
// Bildmitte, und liegt die Mitte in der Rinne, der mit mehr Text. Ein Blatt über oder unter dem
// Beleg bleibt, eine Lücke zwischen Spalten auf demselben Papier auch.
std::vector<Viereck> _nur_hauptblatt(const cv::Mat& bgr, const std::vector<Viereck>& kaesten);

}  // namespace tessavon::core::ocrengine
