#include "tessavon/core/ocrengine/ausrichtung.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/ocrengine/erkennung.h"
#include "tessavon/core/ocrengine/laufzeit.h"

#include <opencv2/core.hpp>

#include <algorithm>

namespace tessavon::core::ocrengine {

namespace {

constexpr int CLS_BREITE = 192;

}  // namespace

void richte_auf(Sitzung& cls, std::vector<cv::Mat>& zeilen, const Einstellungen& e)
{
    const size_t ebene = size_t(REC_HOEHE) * CLS_BREITE;
    for (size_t start = 0; start < zeilen.size(); start += size_t(e.stapel)) {
        const size_t n = std::min(zeilen.size() - start, size_t(e.stapel));
        std::vector<float> eingabe(n * 3 * ebene);
        for (size_t i = 0; i < n; ++i)
            schreibe_zeilenbild(zeilen[start + i], CLS_BREITE, eingabe.data() + i * 3 * ebene);
        const Ort::Value aus = cls.rechne(eingabe, {int64_t(n), 3, REC_HOEHE, CLS_BREITE});
        // Erwartet: N × 2 (aufrecht, verkehrt).
        const auto form = form_von(aus, 2, cls);
        if (form[0] != int64_t(n) || form[1] != 2)
            throw OcrFehler(QStringLiteral("OCR-Modell %1 liefert keine zwei Lagen").arg(cls.name));
        const float* p = aus.GetTensorData<float>();
        for (size_t i = 0; i < n; ++i)
            if (p[2 * i + 1] > p[2 * i] && p[2 * i + 1] >= e.drehung_schwelle)
                cv::rotate(zeilen[start + i], zeilen[start + i], cv::ROTATE_180);
    }
}

}  // namespace tessavon::core::ocrengine
