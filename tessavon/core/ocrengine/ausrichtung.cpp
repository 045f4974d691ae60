/*
 * Scales line images to the fixed input of the classifier, runs them through the model in batches
 * and rotates those judged upside down by 180 degrees. The vector keeps its length and order, so
 * callers can go on matching lines to boxes by index.
 */
#include "tessavon/core/ocrengine/ausrichtung.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/ocrengine/laufzeit.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace tessavon::core::ocrengine {

namespace {

constexpr int CLS_HOEHE = 48;
constexpr int CLS_BREITE = 192;

// Höhe 48, Seitenverhältnis bis zur Breite des Modells erhalten, auf [-1, 1] normiert, rechts
// mit Nullen aufgefüllt.
void schreibe_zeilenbild(const cv::Mat& zeile, float* ziel)
{
    const double verhaeltnis = double(zeile.cols) / std::max(zeile.rows, 1);
    // A line of 100 × 40 pixels becomes 48 · 2.5 = 120 wide, leaving 72 columns of padding. One of
    // 400 × 40 would need 480 and is squeezed to 192. The lower limit of 1 keeps the resize target
    // from being empty.
    const int b = std::clamp(int(std::ceil(CLS_HOEHE * verhaeltnis)), 1, CLS_BREITE);
    cv::Mat klein;
    cv::resize(zeile, klein, cv::Size(b, CLS_HOEHE));
    const size_t ebene = size_t(CLS_HOEHE) * CLS_BREITE;
    std::fill(ziel, ziel + 3 * ebene, 0.f);
    for (int y = 0; y < CLS_HOEHE; ++y) {
        const auto* z = klein.ptr<cv::Vec3b>(y);
        // OpenCV stores the channels interleaved per pixel, the tensor wants one full plane per
        // channel; `k * ebene` selects the plane.
        for (int x = 0; x < b; ++x)
            for (int k = 0; k < 3; ++k)
                ziel[k * ebene + size_t(y) * CLS_BREITE + x] = (z[x][k] / 255.f - 0.5f) / 0.5f;
    }
}

}  // namespace

void richte_auf(Sitzung& cls, std::vector<cv::Mat>& zeilen, const Einstellungen& e)
{
    const size_t ebene = size_t(CLS_HOEHE) * CLS_BREITE;
    // `stapel` must be at least 1, or the loop would not advance. The last batch may be smaller:
    // 14 lines in batches of 6 run as 6, 6 and 2.
    for (size_t start = 0; start < zeilen.size(); start += size_t(e.stapel)) {
        const size_t n = std::min(zeilen.size() - start, size_t(e.stapel));
        std::vector<float> eingabe(n * 3 * ebene);
        for (size_t i = 0; i < n; ++i)
            schreibe_zeilenbild(zeilen[start + i], eingabe.data() + i * 3 * ebene);
        const Ort::Value aus = cls.rechne(eingabe, {int64_t(n), 3, CLS_HOEHE, CLS_BREITE});
        // Erwartet: N × 2 (aufrecht, verkehrt).
        const auto form = form_von(aus, 2, cls);
        // Checked before the raw pointer is read, since the loop below relies on exactly 2 · n
        // values.
        if (form[0] != int64_t(n) || form[1] != 2)
            throw OcrFehler(QStringLiteral("OCR-Modell %1 liefert keine zwei Lagen").arg(cls.name));
        const float* p = aus.GetTensorData<float>();
        // Being the likelier side is not enough: with a threshold of 0.9, scores of 0.2 and 0.8
        // leave the line as it is.
        for (size_t i = 0; i < n; ++i)
            if (p[2 * i + 1] > p[2 * i] && p[2 * i + 1] >= e.drehung_schwelle)
                cv::rotate(zeilen[start + i], zeilen[start + i], cv::ROTATE_180);
    }
}

}  // namespace tessavon::core::ocrengine
