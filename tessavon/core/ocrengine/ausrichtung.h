#pragma once
// Der 180-Grad-Klassifikator: dreht Zeilen, die auf dem Kopf stehen.

#include "tessavon/core/ocrengine/engine.h"

#include <opencv2/core.hpp>

#include <vector>

namespace tessavon::core::ocrengine {

struct Sitzung;

// Zeilen, die der Klassifikator sicher genug verkehrt herum findet, werden an Ort und Stelle gedreht.
void richte_auf(Sitzung& cls, std::vector<cv::Mat>& zeilen, const Einstellungen& e);

}  // namespace tessavon::core::ocrengine
