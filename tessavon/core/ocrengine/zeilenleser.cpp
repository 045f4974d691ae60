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
// als "06", "0G", "06G" oder "0OG", auch mit hoher Sicherheit (gemessen bis 0,97). Eine Zahl
// "06" als letztes Wort einer Zeile, direkt nach einem Wort aus Buchstaben, kam auf keiner
// gemessenen Seite vor; sie wird dort zur Rechtsform.
QString _ziffern_als_rechtsform(const QString& wort, const QString& davor)
{
    static const QRegularExpression wortartig(QStringLiteral("^\\p{L}[\\p{L}\\-]+$"));
    static const QRegularExpression og(QStringLiteral("^(?=.*\\d)[0O]{1,2}(?:[6G]|6G)$"));
    return og.match(wort).hasMatch() && wortartig.match(davor).hasMatch() ? QStringLiteral("OG") : wort;
}

// Einen Fleck an der Grundlinie vor einem Wort liest das Modell als tiefes Anführungszeichen
// "‚", gedruckt nur mit seinem schließenden "‘". Zwischen einer Zahl und zwei Ziffern ist er das
// abgesetzt gelesene Dezimalkomma ("294 ‚05"), sonst fällt er weg.
void _ohne_tiefe_anfuehrung(QStringList& woerter)
{
    static const QRegularExpression zahl_davor(QStringLiteral("\\d$"));
    static const QRegularExpression nachkommastellen(QStringLiteral("^\\d\\d(?!\\d)"));
    if (woerter.join(QString()).contains(QChar(0x2018)))
        return;
    for (qsizetype i = 0; i < woerter.size(); ++i) {
        if (!woerter[i].startsWith(QChar(0x201A)))
            continue;
        const QString rest = woerter[i].mid(1);
        if (i > 0 && zahl_davor.match(woerter[i - 1]).hasMatch() && nachkommastellen.match(rest).hasMatch()) {
            woerter[i - 1] += QLatin1Char(',') + rest;
            woerter.removeAt(i--);
        } else if (rest.isEmpty()) {
            woerter.removeAt(i--);
        } else {
            woerter[i] = rest;
        }
    }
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
    double summe = 0;
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            const std::unique_ptr<char[]> wort(it->GetUTF8Text(tesseract::RIL_WORD));
            const QString w = QString::fromUtf8(wort.get()).simplified();
            if (w.isEmpty())
                continue;
            woerter.append(w);
            summe += it->Confidence(tesseract::RIL_WORD) / 100.0;
        } while (it->Next(tesseract::RIL_WORD));
    }
    const double sicherheit = woerter.isEmpty() ? 0.0 : summe / double(woerter.size());
    _ohne_tiefe_anfuehrung(woerter);
    if (woerter.size() >= 2)
        woerter.back() = _ziffern_als_rechtsform(woerter.back(), woerter[woerter.size() - 2]);
    return {woerter.join(QLatin1Char(' ')), sicherheit};
}

}  // namespace tessavon::core::ocrengine
