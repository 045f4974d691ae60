#include "tessavon/core/ocrengine/zeilenleser.h"

#include "tessavon/core/fehler.h"

#include <QDir>

#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>

#ifdef TESSAVON_OPENMP
#include <omp.h>
#endif

namespace tessavon::core::ocrengine {

namespace {

constexpr int LESE_HOEHE = 48;  // Zeilenhöhe, auf die jede Zeile gebracht wird

// Tesseract öffnet in jedem Zeitschritt der LSTM ein OpenMP-Team. Die Zeilen laufen schon auf
// eigenen Threads nebeneinander; dazu kreisende Teams kosten nur CPU-Zeit. Die Grenze gilt je
// Thread, also setzt sie jeder Aufruf.
void ohne_openmp_teams()
{
#ifdef TESSAVON_OPENMP
    omp_set_max_active_levels(0);
#endif
}

}  // namespace

struct Zeilenleser::Innen {
    tesseract::TessBaseAPI api;
};

Zeilenleser::Zeilenleser(const QByteArray& modell, const QString& pfad) : innen_(std::make_unique<Innen>())
{
    tesseract::TessBaseAPI& api = innen_->api;
    if (api.Init(modell.constData(), int(modell.size()), "deu", tesseract::OEM_LSTM_ONLY, nullptr, 0, nullptr,
                 nullptr, false, nullptr) != 0)
        throw OcrFehler(QStringLiteral("OCR-Modell kann nicht geladen werden: %1").arg(QDir::toNativeSeparators(pfad)));
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    // Kein zweiter Versuch mit invertiertem Bild, keine Meldungen auf die Konsole (auf Windows
    // macht Tesseract aus /dev/null selbst nul).
    api.SetVariable("tessedit_do_invert", "0");
    api.SetVariable("debug_file", "/dev/null");
}

Zeilenleser::~Zeilenleser()
{
    innen_->api.End();
}

Zeilentext Zeilenleser::lies(const cv::Mat& zeile)
{
    cv::Mat grau;
    cv::cvtColor(zeile, grau, cv::COLOR_BGR2GRAY);
    const double mass = double(LESE_HOEHE) / std::max(grau.rows, 1);
    cv::resize(grau, grau, cv::Size(std::max(1, int(grau.cols * mass + 0.5)), LESE_HOEHE), 0, 0,
               mass < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
    ohne_openmp_teams();
    tesseract::TessBaseAPI& api = innen_->api;
    api.SetImage(grau.data, grau.cols, grau.rows, 1, int(grau.step));
    api.SetSourceResolution(300);
    const std::unique_ptr<char[]> text(api.GetUTF8Text());
    const QString gelesen = QString::fromUtf8(text.get()).simplified();
    return {gelesen, gelesen.isEmpty() ? 0.0 : api.MeanTextConf() / 100.0};
}

}  // namespace tessavon::core::ocrengine
