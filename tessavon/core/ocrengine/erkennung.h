#pragma once
// Texterkennung: Zeilen entzerrt aus der Seite schneiden und nebeneinander von Tesseracts
// LSTM-Zeilenerkenner lesen lassen.

#include "tessavon/core/ocrengine/detektion.h"
#include "tessavon/core/ocrengine/zeilenleser.h"

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

namespace tessavon::core::ocrengine {

// Der Kasten entzerrt und waagrecht, etwas höher als gefunden; hohe schmale Kästen werden gedreht.
cv::Mat schneide_aus(const cv::Mat& bild, Viereck box);

// Die Texte der Zeilen in ihrer Reihenfolge; jeder Leser arbeitet auf einem eigenen Thread.
std::vector<Zeilentext> lies_zeilen(std::vector<std::unique_ptr<Zeilenleser>>& leser, const std::vector<cv::Mat>& zeilen);

}  // namespace tessavon::core::ocrengine
