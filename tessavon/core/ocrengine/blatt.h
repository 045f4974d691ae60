#pragma once
// Das Hauptblatt eines Fotos: liegt neben dem Beleg ein zweiter im Bild, zählen nur die Kästen
// auf dem Papier, das den meisten Text trägt.

#include "tessavon/core/ocrengine/detektion.h"

#include <opencv2/core.hpp>

#include <vector>

namespace tessavon::core::ocrengine {

// Die Kästen ohne die auf einem Nachbarblatt. Ein Nachbarblatt ist eine zweite große helle
// Fläche seitlich neben der mit dem meisten Text, durch dunkleren Grund von ihr getrennt.
// Kästen, die auf keiner solchen Fläche liegen, bleiben.
std::vector<Viereck> _nur_hauptblatt(const cv::Mat& bgr, const std::vector<Viereck>& kaesten);

}  // namespace tessavon::core::ocrengine
