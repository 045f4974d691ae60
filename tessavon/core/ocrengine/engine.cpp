/*
 * Runs text recognition for a page, from raw RGB pixels to finished text lines. The constructor
 * loads settings, models, readers and word list once; erkenne then passes each page through
 * detection, choice of the main sheet, cropping, optional rotation, reading and line building.
 * Boxes, crops and texts are matched by index along that path. Times add up in the shared
 * Stufenzeiten over all calls, and errors from ONNX Runtime and OpenCV leave as OcrFehler.
 */
#include "tessavon/core/ocrengine/engine.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/ocrengine/ausrichtung.h"
#include "tessavon/core/ocrengine/blatt.h"
#include "tessavon/core/ocrengine/detektion.h"
#include "tessavon/core/ocrengine/erkennung.h"
#include "tessavon/core/ocrengine/laufzeit.h"
#include "tessavon/core/ocrengine/lesefolge.h"
#include "tessavon/core/ocrengine/wortliste.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace tessavon::core::ocrengine {

namespace {

const char* const DET_MODELL = "ch_PP-OCRv4_det_infer.onnx";
const char* const CLS_MODELL = "ch_ppocr_mobile_v2.0_cls_infer.onnx";
const char* const LESE_MODELL = "tessdata/deu.traineddata";
const char* const EINSTELLUNGEN_DATEI = "einstellungen.json";
const char* const WORTLISTE = "wortliste.txt";

// A static inside the function is created on first use, so it does not depend on the
// initialisation order of other static objects.
QString& modellordner_ueberschrieben()
{
    static QString ordner;
    return ordner;
}

// A missing key and a value that is not a number, such as "0.3" in quotes, both fall back to the
// default without an error.
double eintrag(const QJsonObject& o, const char* schluessel, double standard)
{
    const QJsonValue v = o.value(QLatin1String(schluessel));
    return v.isDouble() ? v.toDouble() : standard;
}

// Translates exceptions from the two libraries and puts `was` in front of their message. Other
// exceptions, including an OcrFehler thrown inside `f`, pass through unchanged.
template <typename F>
auto als_ocr_fehler(const char* was, F&& f)
{
    try {
        return f();
    } catch (const Ort::Exception& e) {
        throw OcrFehler(QStringLiteral("%1: %2").arg(QLatin1String(was), QString::fromUtf8(e.what())));
    } catch (const cv::Exception& e) {
        throw OcrFehler(QStringLiteral("%1: %2").arg(QLatin1String(was), QString::fromUtf8(e.what())));
    }
}

}  // namespace

void _setze_modellordner(const QString& ordner)
{
    modellordner_ueberschrieben() = ordner;
}

QString _modellordner()
{
    const QString& o = modellordner_ueberschrieben();
    return o.isEmpty() ? QDir(programmordner()).filePath(QStringLiteral("ocr")) : o;
}

Einstellungen _lade_einstellungen(const QString& pfad)
{
    Einstellungen e;
    QFile datei(pfad);
    // A missing file is allowed and means defaults. A file that exists but cannot be opened or
    // parsed as a JSON object throws instead, so damaged settings do not go unnoticed.
    if (!datei.exists())
        return e;
    QJsonParseError fehler;
    const QJsonDocument doc = datei.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(datei.readAll(), &fehler)
                                                              : QJsonDocument();
    if (!doc.isObject())
        throw OcrFehler(QStringLiteral("OCR-Einstellungen sind beschädigt: %1").arg(QDir::toNativeSeparators(pfad)));
    const QJsonObject o = doc.object();
    // Integer division rounds down to a multiple of 32, the grid on which detection sizes its
    // input: 1000 becomes 31 · 32 = 992, and anything below 32 becomes 32.
    e.det_max_kante = std::max(32, int(eintrag(o, "det_max_kante", e.det_max_kante)) / 32 * 32);
    e.det_schwelle = eintrag(o, "det_schwelle", e.det_schwelle);
    e.box_schwelle = eintrag(o, "box_schwelle", e.box_schwelle);
    e.unclip_faktor = eintrag(o, "unclip_faktor", e.unclip_faktor);
    e.min_box_kante = eintrag(o, "min_box_kante", e.min_box_kante);
    e.drehung_pruefen = o.value(QLatin1String("drehung_pruefen")).toBool(e.drehung_pruefen);
    e.drehung_schwelle = eintrag(o, "drehung_schwelle", e.drehung_schwelle);
    e.zeilen_schwelle = eintrag(o, "zeilen_schwelle", e.zeilen_schwelle);
    // richte_auf uses this as its loop step, so 0 must not get through.
    e.stapel = std::max(1, int(eintrag(o, "stapel", e.stapel)));
    e.zeilen_toleranz = eintrag(o, "zeilen_toleranz", e.zeilen_toleranz);
    e.verbinden_abstand = eintrag(o, "verbinden_abstand", e.verbinden_abstand);
    // Negative values become 0, which the constructor takes as "choose by processor".
    e.threads = std::max(0, int(eintrag(o, "threads", e.threads)));
    return e;
}

// Members are destroyed in reverse order, so the sessions go before the environment they were
// opened with. Keep `umgebung` declared ahead of them.
struct Engine::Innen {
    QString ordner;
    Einstellungen einstellungen;
    Ort::Env umgebung = neue_umgebung();
    Ort::SessionOptions optionen{nullptr};
    Sitzung det, cls;
    std::vector<std::unique_ptr<Zeilenleser>> leser;  // einer je Thread
    Wortliste woerter;
    Stufenzeiten zeiten;

    // Das Modell des Klassifikators wird erst gebraucht, wenn er eingeschaltet ist.
    void sorge_fuer_klassifikator()
    {
        // The test for an existing session makes repeated calls harmless: switching the check off
        // and on again does not load the model twice.
        if (einstellungen.drehung_pruefen && !cls)
            cls = oeffne_sitzung(umgebung, ordner, CLS_MODELL, optionen);
    }
};

Engine::Engine()
{
    // Has to run before Innen is created, because its member initialiser already calls
    // neue_umgebung().
    lade_laufzeit();
    behalte_seitenspeicher();
    // Built in a local and moved to `innen_` as the last step; if anything throws before that,
    // what was loaded so far is released.
    auto innen = std::make_unique<Innen>();
    innen->ordner = _modellordner();
    innen->einstellungen =
        _lade_einstellungen(QDir(innen->ordner).filePath(QString::fromLatin1(EINSTELLUNGEN_DATEI)));
    // Gemessen: mehr als sechs Leser und vier Threads der Detektion sparen kaum Zeit, kosten
    // aber CPU-Zeit und Speicher.
    const int threads = innen->einstellungen.threads;
    // With threads = 0 and 8 logical cores this gives 6 readers and 4 detection threads. A
    // configured number is not capped at 6: threads = 10 gives 10 readers, though detection still
    // stays at 4.
    const int arbeiter = threads > 0 ? threads : std::min(QThread::idealThreadCount(), 6);
    als_ocr_fehler("OCR-Engine kann nicht erstellt werden", [&] {
        innen->optionen = sitzungsoptionen(1);
        innen->det = oeffne_sitzung(innen->umgebung, innen->ordner, DET_MODELL, sitzungsoptionen(std::min(arbeiter, 4)));
        innen->sorge_fuer_klassifikator();
    });
    const QString lesemodell = QDir(innen->ordner).filePath(QString::fromLatin1(LESE_MODELL));
    // The model file is read once and the same bytes serve every reader.
    const QByteArray deutsch = lies_modelldatei(lesemodell);
    for (int i = 0; i < arbeiter; ++i)
        innen->leser.push_back(std::make_unique<Zeilenleser>(deutsch, lesemodell));
    innen->woerter = lade_wortliste(QDir(innen->ordner).filePath(QString::fromLatin1(WORTLISTE)));
    innen_ = std::move(innen);
}

Engine::~Engine() = default;

const Stufenzeiten& Engine::stufenzeiten() const
{
    return innen_->zeiten;
}

const Einstellungen& Engine::einstellungen() const
{
    return innen_->einstellungen;
}

void Engine::setze_einstellungen(const Einstellungen& e)
{
    // Stored first, because sorge_fuer_klassifikator reads `drehung_pruefen` from here. A changed
    // `threads` has no effect at this point: readers and detection threads were fixed in the
    // constructor.
    innen_->einstellungen = e;
    als_ocr_fehler("OCR-Klassifikator kann nicht geladen werden", [&] { innen_->sorge_fuer_klassifikator(); });
}

// `rgb` must hold hoehe · breite · 3 bytes without padding between rows. An empty optional means
// there was no image area or no text box.
std::optional<QStringList> Engine::erkenne(const unsigned char* rgb, int hoehe, int breite)
{
    if (hoehe <= 0 || breite <= 0)
        return std::nullopt;
    const Einstellungen& e = innen_->einstellungen;
    Stufenzeiten& zeiten = innen_->zeiten;
    return als_ocr_fehler("Texterkennung fehlgeschlagen", [&]() -> std::optional<QStringList> {
        // Die Modelle wurden auf BGR-Bildern trainiert.
        cv::Mat bgr;
        // The Mat header wraps the caller's pixels without copying and takes a non-const pointer;
        // the data is only read, as cvtColor writes into `bgr`.
        cv::cvtColor(cv::Mat(hoehe, breite, CV_8UC3, const_cast<unsigned char*>(rgb)), bgr, cv::COLOR_RGB2BGR);
        const std::vector<Viereck> gefunden = erkenne_kaesten(innen_->det, bgr, e, zeiten);
        // Started after detection, which records its own times; each later runde() is booked to
        // the stage just finished.
        Stoppuhr uhr;
        const std::vector<Viereck> kaesten = _nur_hauptblatt(bgr, gefunden);
        zeiten.nachbearbeitung += uhr.runde();
        if (kaesten.empty())
            return std::nullopt;
        std::vector<cv::Mat> zeilen;
        zeilen.reserve(kaesten.size());
        for (const auto& box : kaesten)
            zeilen.push_back(schneide_aus(bgr, box));
        zeiten.zuschnitt += uhr.runde();
        if (e.drehung_pruefen) {
            // Has to happen before reading, and turns the crops in place, so `zeilen` still
            // matches `kaesten`.
            richte_auf(innen_->cls, zeilen, e);
            zeiten.ausrichtung += uhr.runde();
        }
        const std::vector<Zeilentext> texte = lies_zeilen(innen_->leser, zeilen);
        zeiten.erkennung += uhr.runde();
        // Computed from all kept boxes, including those whose text is dropped below, so weak
        // readings do not shift the page frame.
        const Seitenrahmen rahmen = seitenrahmen(kaesten, std::max(hoehe, breite));
        std::vector<Wortkasten> erkannt;
        // Filtering waits until here because `kaesten[i]` and `texte[i]` belong together by index.
        // Lines without text or below the threshold are left out; the rest have their text
        // completed with the word list before lines are formed.
        for (size_t i = 0; i < kaesten.size(); ++i)
            if (!texte[i].text.isEmpty() && texte[i].sicherheit >= e.zeilen_schwelle)
                erkannt.push_back(im_seitenrahmen(kaesten[i], rahmen, _ergaenze_zeichen(texte[i].text, innen_->woerter)));
        QStringList ergebnis = _bilde_zeilen(std::move(erkannt), e);
        zeiten.zeilenbildung += uhr.runde();
        return ergebnis;
    });
}

}  // namespace tessavon::core::ocrengine
