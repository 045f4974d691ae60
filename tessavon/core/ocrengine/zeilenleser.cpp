#include "tessavon/core/ocrengine/zeilenleser.h"

#include "tessavon/core/fehler.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#ifdef TESSAVON_OPENMP
#include <omp.h>
#endif

namespace tessavon::core::ocrengine {

namespace {

constexpr int LESE_HOEHE = 48;  // Zeilenhöhe, auf die jede Zeile gebracht wird
constexpr double UNSICHERE_ZIFFERN = 0.9;  // Wortsicherheit, unter der Ziffern verwechselt sein können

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

// Das deutsche Modell liest das "OG" am Ende eines Firmennamens in Schreibmaschinenschrift gern
// als "06", "0G" oder "0OG". Gedruckte Ziffern liest es sicherer (gemessen: "Tel. 06" ab 0,91):
// nur das letzte Wort einer Zeile, nach einem Wort aus Buchstaben, wird zur Rechtsform, wenn es
// schon Buchstaben trägt oder als Ziffern unsicher gelesen wurde.
QString _ziffern_als_rechtsform(const QString& wort, const QString& davor, double sicherheit)
{
    static const QRegularExpression wortartig(QStringLiteral("^\\p{L}[\\p{L}\\-]+$"));
    static const QRegularExpression og(QStringLiteral("^(?=.*\\d)[0O]{1,2}[6G]$"));
    static const QRegularExpression buchstabe(QStringLiteral("[OG]"));
    if (!og.match(wort).hasMatch() || !wortartig.match(davor).hasMatch())
        return wort;
    return wort.contains(buchstabe) || sicherheit < UNSICHERE_ZIFFERN ? QStringLiteral("OG") : wort;
}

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
    if (api.Recognize(nullptr) != 0)
        return {};
    QStringList woerter;
    double summe = 0, letzte = 0;
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            const std::unique_ptr<char[]> wort(it->GetUTF8Text(tesseract::RIL_WORD));
            const QString w = QString::fromUtf8(wort.get()).simplified();
            if (w.isEmpty())
                continue;
            woerter.append(w);
            letzte = it->Confidence(tesseract::RIL_WORD) / 100.0;
            summe += letzte;
        } while (it->Next(tesseract::RIL_WORD));
    }
    if (woerter.size() >= 2)
        woerter.back() = _ziffern_als_rechtsform(woerter.back(), woerter[woerter.size() - 2], letzte);
    const QString gelesen = woerter.join(QLatin1Char(' '));
    return {gelesen, woerter.isEmpty() ? 0.0 : summe / woerter.size()};
}

}  // namespace tessavon::core::ocrengine
