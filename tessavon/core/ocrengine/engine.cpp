#include "tessavon/core/ocrengine/engine.h"

#include "tessavon/core/fehler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QThread>

#include <onnxruntime_cxx_api.h>
#include <opencv2/imgproc.hpp>
#include <clipper.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numeric>

namespace tessavon::core::ocrengine {

namespace {

using Viereck = std::array<cv::Point2f, 4>;  // top left, top right, bottom right, bottom left

const char* const DET_MODELL = "ch_PP-OCRv4_det_infer.onnx";
const char* const REC_MODELL = "ch_PP-OCRv4_rec_infer.onnx";
const char* const CLS_MODELL = "ch_ppocr_mobile_v2.0_cls_infer.onnx";
const char* const ZEICHEN_DATEI = "ppocr_keys_v1.txt";
const char* const EINSTELLUNGEN_DATEI = "einstellungen.json";
constexpr int REC_HOEHE = 48;
constexpr int REC_GRUNDBREITE = 320;  // the width the model was trained on
constexpr int REC_MIN_BREITE = 160;   // narrower padding for short words: measured faster, as accurate
constexpr int CLS_BREITE = 192;

QString& modellordner_ueberschrieben()
{
    static QString ordner;
    return ordner;
}

QString programmordner()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString bibliothek_name()
{
#ifdef Q_OS_WIN
    return QStringLiteral("onnxruntime.dll");
#else
    return QStringLiteral("libonnxruntime.so.1");
#endif
}

const OrtApi* lade_api()
{
    // Diese Laufzeit legt sonst im Cache-Ordner des Benutzers eine Geräte-ID und eine
    // Warteschlange von Telemetrie-Ereignissen zum Hochladen an; gelesen wird die Variable beim Laden.
    qputenv("ORT_DISABLE_TELEMETRY", "1");
    const QString pfad = QDir(programmordner()).filePath(bibliothek_name());
    QLibrary bibliothek(pfad);
    if (!bibliothek.load()) {
        const QString erster_fehler = bibliothek.errorString();
        bibliothek.setFileNameAndVersion(QStringLiteral("onnxruntime"), 1);
        if (!bibliothek.load())
            throw OcrFehler(QStringLiteral("ONNX Runtime kann nicht geladen werden: %1 (%2)")
                                .arg(QDir::toNativeSeparators(pfad), erster_fehler));
    }
    using Basis = const OrtApiBase*(ORT_API_CALL*)();
    auto basis_holen = reinterpret_cast<Basis>(bibliothek.resolve("OrtGetApiBase"));
    const OrtApi* api = basis_holen ? basis_holen()->GetApi(ORT_API_VERSION) : nullptr;
    if (!api)
        throw OcrFehler(QStringLiteral("ONNX Runtime ist zu alt oder beschädigt: %1")
                            .arg(QDir::toNativeSeparators(bibliothek.fileName())));
    return api;
}

// Die Laufzeit wird einmal je Prozess geladen; ihre API-Tabelle bleibt bis zum Ende gültig.
// Schlägt das Laden fehl, versucht es die nächste Seite erneut.
void lade_laufzeit()
{
    static std::once_flag einmal;
    std::call_once(einmal, [] { Ort::InitApi(lade_api()); });
}

// Die Umgebung der Laufzeit ohne Telemetrie: die offiziellen Windows-Builds schalten ihre
// Ereignisse nur auf diesem Weg ab.
Ort::Env neue_umgebung()
{
    Ort::Env umgebung{ORT_LOGGING_LEVEL_ERROR, "tessavon"};
    umgebung.DisableTelemetryEvents();
    return umgebung;
}

QByteArray lies_modelldatei(const QString& ordner, const char* name)
{
    const QString pfad = QDir(ordner).filePath(QString::fromLatin1(name));
    QFile datei(pfad);
    if (!datei.exists())
        throw DateiFehler(QStringLiteral("OCR-Modelldatei fehlt: %1").arg(QDir::toNativeSeparators(pfad)));
    if (!datei.open(QIODevice::ReadOnly))
        throw DateiFehler(QStringLiteral("OCR-Modelldatei kann nicht gelesen werden: %1")
                              .arg(QDir::toNativeSeparators(pfad)));
    const QByteArray inhalt = datei.readAll();
    if (inhalt.isEmpty())
        throw OcrFehler(QStringLiteral("OCR-Modelldatei ist leer: %1").arg(QDir::toNativeSeparators(pfad)));
    return inhalt;
}

// Class 0 is the CTC blank, classes 1..n the characters of the file, the last one the blank space.
// The Chinese character list also holds full-width forms of ASCII ("，" for ","), which the
// model emits now and then on Latin text; they are read as their ASCII characters.
QStringList lies_zeichen(const QString& ordner)
{
    const QString inhalt = QString::fromUtf8(lies_modelldatei(ordner, ZEICHEN_DATEI));
    QStringList zeichen = inhalt.split(QLatin1Char('\n'));
    if (!zeichen.isEmpty() && zeichen.last().isEmpty())
        zeichen.removeLast();
    for (QString& z : zeichen) {
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
        if (z.size() == 1 && z[0].unicode() >= 0xFF01 && z[0].unicode() <= 0xFF5E)
            z = QChar(char16_t(z[0].unicode() - 0xFEE0));
    }
    zeichen.prepend(QString());
    zeichen.append(QStringLiteral(" "));
    return zeichen;
}

double eintrag(const QJsonObject& o, const char* schluessel, double standard)
{
    const QJsonValue v = o.value(QLatin1String(schluessel));
    return v.isDouble() ? v.toDouble() : standard;
}

// --- detection ---

double flaeche_und_umfang(const std::vector<cv::Point2f>& p, double& umfang)
{
    double flaeche = 0;
    umfang = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const cv::Point2f& a = p[i];
        const cv::Point2f& b = p[(i + 1) % p.size()];
        flaeche += double(a.x) * b.y - double(b.x) * a.y;
        umfang += cv::norm(b - a);
    }
    return std::abs(flaeche) / 2;
}

// The four corners of a rotated rectangle, starting top left, clockwise.
Viereck ecken(const cv::RotatedRect& r)
{
    std::array<cv::Point2f, 4> p;
    r.points(p.data());
    std::sort(p.begin(), p.end(), [](const cv::Point2f& a, const cv::Point2f& b) { return a.x < b.x; });
    const auto [ol, ul] = p[0].y <= p[1].y ? std::pair{p[0], p[1]} : std::pair{p[1], p[0]};
    const auto [or_, ur] = p[2].y <= p[3].y ? std::pair{p[2], p[3]} : std::pair{p[3], p[2]};
    return {ol, or_, ur, ul};
}

double mittlere_wahrscheinlichkeit(const cv::Mat& karte, const Viereck& box)
{
    float x0 = box[0].x, x1 = box[0].x, y0 = box[0].y, y1 = box[0].y;
    for (const auto& p : box) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const int xmin = std::clamp(int(std::floor(x0)), 0, karte.cols - 1);
    const int xmax = std::clamp(int(std::ceil(x1)), 0, karte.cols - 1);
    const int ymin = std::clamp(int(std::floor(y0)), 0, karte.rows - 1);
    const int ymax = std::clamp(int(std::ceil(y1)), 0, karte.rows - 1);
    cv::Mat maske = cv::Mat::zeros(ymax - ymin + 1, xmax - xmin + 1, CV_8UC1);
    std::vector<cv::Point> punkte;
    for (const auto& p : box)
        punkte.emplace_back(int(std::lround(p.x)) - xmin, int(std::lround(p.y)) - ymin);
    cv::fillPoly(maske, std::vector<std::vector<cv::Point>>{punkte}, cv::Scalar(1));
    return cv::mean(karte(cv::Rect(xmin, ymin, maske.cols, maske.rows)), maske)[0];
}

// DB shrinks text regions while training; grow each one back by area * factor / perimeter.
std::optional<cv::RotatedRect> vergroessere(const Viereck& box, double faktor)
{
    const std::vector<cv::Point2f> p(box.begin(), box.end());
    double umfang = 0;
    const double flaeche = flaeche_und_umfang(p, umfang);
    if (umfang <= 0)
        return std::nullopt;
    ClipperLib::Path pfad;
    for (const auto& q : p)
        pfad.emplace_back(ClipperLib::cInt(std::lround(q.x)), ClipperLib::cInt(std::lround(q.y)));
    ClipperLib::ClipperOffset versatz;
    versatz.AddPath(pfad, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths ergebnis;
    versatz.Execute(ergebnis, flaeche * faktor / umfang);
    if (ergebnis.size() != 1 || ergebnis[0].size() < 3)
        return std::nullopt;
    std::vector<cv::Point2f> gross;
    for (const auto& q : ergebnis[0])
        gross.emplace_back(float(q.X), float(q.Y));
    return cv::minAreaRect(gross);
}

std::vector<Viereck> finde_kaesten(const cv::Mat& karte, const Einstellungen& e, double sx, double sy,
                                   int breite, int hoehe)
{
    cv::Mat maske = karte > e.det_schwelle;
    std::vector<std::vector<cv::Point>> konturen;
    cv::findContours(maske, konturen, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Viereck> kaesten;
    for (const auto& kontur : konturen) {
        if (kontur.size() < 4)
            continue;
        const cv::RotatedRect r = cv::minAreaRect(kontur);
        if (std::min(r.size.width, r.size.height) < e.min_box_kante)
            continue;
        const Viereck innen = ecken(r);
        if (mittlere_wahrscheinlichkeit(karte, innen) < e.box_schwelle)
            continue;
        const auto gross = vergroessere(innen, e.unclip_faktor);
        if (!gross || std::min(gross->size.width, gross->size.height) < e.min_box_kante + 2)
            continue;
        Viereck box = ecken(*gross);
        for (auto& p : box) {
            p.x = std::clamp(float(p.x * sx), 0.f, float(breite - 1));
            p.y = std::clamp(float(p.y * sy), 0.f, float(hoehe - 1));
        }
        if (cv::norm(box[1] - box[0]) <= 3 || cv::norm(box[3] - box[0]) <= 3)
            continue;
        kaesten.push_back(box);
    }
    return kaesten;
}

// The median angle of the boxes' top edges; only boxes clearly wider than high tell it.
double seitenneigung(const std::vector<Viereck>& kaesten)
{
    std::vector<double> winkel;
    for (const auto& b : kaesten) {
        const cv::Point2f oben = b[1] - b[0];
        if (cv::norm(oben) >= 2 * cv::norm(b[3] - b[0]))
            winkel.push_back(std::atan2(double(oben.y), double(oben.x)));
    }
    if (winkel.empty())
        return 0;
    std::nth_element(winkel.begin(), winkel.begin() + long(winkel.size() / 2), winkel.end());
    return winkel[winkel.size() / 2];
}

// --- recognition ---

cv::Mat schneide_aus(const cv::Mat& bild, const Viereck& box)
{
    const int b = int(std::max(cv::norm(box[0] - box[1]), cv::norm(box[2] - box[3])));
    const int h = int(std::max(cv::norm(box[0] - box[3]), cv::norm(box[1] - box[2])));
    const std::array<cv::Point2f, 4> ziel = {cv::Point2f(0, 0), cv::Point2f(float(b), 0),
                                             cv::Point2f(float(b), float(h)), cv::Point2f(0, float(h))};
    const cv::Mat m = cv::getPerspectiveTransform(box.data(), ziel.data());
    cv::Mat ausschnitt;
    cv::warpPerspective(bild, ausschnitt, m, cv::Size(b, h), cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    if (ausschnitt.rows >= 1.5 * ausschnitt.cols)
        cv::rotate(ausschnitt, ausschnitt, cv::ROTATE_90_COUNTERCLOCKWISE);
    return ausschnitt;
}

// Height 48, aspect ratio kept up to `breite`, normalised to [-1, 1], zero padding on the right.
void schreibe_zeilenbild(const cv::Mat& zeile, int breite, float* ziel)
{
    const double verhaeltnis = double(zeile.cols) / std::max(zeile.rows, 1);
    const int b = std::clamp(int(std::ceil(REC_HOEHE * verhaeltnis)), 1, breite);
    cv::Mat klein;
    cv::resize(zeile, klein, cv::Size(b, REC_HOEHE));
    const size_t ebene = size_t(REC_HOEHE) * breite;
    std::fill(ziel, ziel + 3 * ebene, 0.f);
    for (int y = 0; y < REC_HOEHE; ++y) {
        const auto* z = klein.ptr<cv::Vec3b>(y);
        for (int x = 0; x < b; ++x)
            for (int k = 0; k < 3; ++k)
                ziel[k * ebene + size_t(y) * breite + x] = (z[x][k] / 255.f - 0.5f) / 0.5f;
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
    if (!datei.exists())
        return e;
    QJsonParseError fehler;
    const QJsonDocument doc = datei.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(datei.readAll(), &fehler)
                                                              : QJsonDocument();
    if (!doc.isObject())
        throw OcrFehler(QStringLiteral("OCR-Einstellungen sind beschädigt: %1").arg(QDir::toNativeSeparators(pfad)));
    const QJsonObject o = doc.object();
    e.det_max_kante = std::max(32, int(eintrag(o, "det_max_kante", e.det_max_kante)) / 32 * 32);
    e.det_schwelle = eintrag(o, "det_schwelle", e.det_schwelle);
    e.box_schwelle = eintrag(o, "box_schwelle", e.box_schwelle);
    e.unclip_faktor = eintrag(o, "unclip_faktor", e.unclip_faktor);
    e.min_box_kante = eintrag(o, "min_box_kante", e.min_box_kante);
    e.drehung_pruefen = o.value(QLatin1String("drehung_pruefen")).toBool(e.drehung_pruefen);
    e.drehung_schwelle = eintrag(o, "drehung_schwelle", e.drehung_schwelle);
    e.zeilen_schwelle = eintrag(o, "zeilen_schwelle", e.zeilen_schwelle);
    e.leerzeichen_schwelle = eintrag(o, "leerzeichen_schwelle", e.leerzeichen_schwelle);
    e.stapel = std::max(1, int(eintrag(o, "stapel", e.stapel)));
    e.zeilen_toleranz = eintrag(o, "zeilen_toleranz", e.zeilen_toleranz);
    e.verbinden_abstand = eintrag(o, "verbinden_abstand", e.verbinden_abstand);
    e.threads = std::max(0, int(eintrag(o, "threads", e.threads)));
    return e;
}

QStringList _bilde_zeilen(std::vector<Wortkasten> kaesten, const Einstellungen& e)
{
    const auto mitte = [](const Wortkasten& k) { return (k.oben + k.unten) / 2; };
    std::sort(kaesten.begin(), kaesten.end(),
              [&](const Wortkasten& a, const Wortkasten& b) { return mitte(a) < mitte(b); });
    // A box joins the current visual line when its centre lies within the tolerance of the
    // line's first box, measured in the smaller of the two heights.
    std::vector<std::vector<Wortkasten>> sichtzeilen;
    for (auto& k : kaesten) {
        if (!sichtzeilen.empty()) {
            const Wortkasten& erster = sichtzeilen.back().front();
            const double h = std::min(erster.unten - erster.oben, k.unten - k.oben);
            if (std::abs(mitte(k) - mitte(erster)) <= e.zeilen_toleranz * h) {
                sichtzeilen.back().push_back(std::move(k));
                continue;
            }
        }
        sichtzeilen.push_back({std::move(k)});
    }
    QStringList zeilen;
    for (auto& zeile : sichtzeilen) {
        std::sort(zeile.begin(), zeile.end(),
                  [](const Wortkasten& a, const Wortkasten& b) { return a.links < b.links; });
        QString text = zeile.front().text;
        for (size_t i = 1; i < zeile.size(); ++i) {
            const double h = std::max(zeile[i - 1].unten - zeile[i - 1].oben, zeile[i].unten - zeile[i].oben);
            if (zeile[i].links - zeile[i - 1].rechts <= e.verbinden_abstand * h) {
                text += QLatin1Char(' ') + zeile[i].text;
            } else {
                zeilen.append(text);
                text = zeile[i].text;
            }
        }
        zeilen.append(text);
    }
    return zeilen;
}

struct Engine::Innen {
    Einstellungen einstellungen;
    Ort::Env umgebung = neue_umgebung();
    Ort::Session det{nullptr};
    Ort::Session rec{nullptr};
    Ort::Session cls{nullptr};
    QStringList zeichen;
    Ort::MemoryInfo speicher = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);

    Ort::Session sitzung(const QString& ordner, const char* name, const Ort::SessionOptions& optionen)
    {
        const QByteArray modell = lies_modelldatei(ordner, name);
        try {
            return Ort::Session(umgebung, modell.constData(), size_t(modell.size()), optionen);
        } catch (const Ort::Exception& f) {
            throw OcrFehler(QStringLiteral("OCR-Modell kann nicht geladen werden: %1 (%2)")
                                .arg(QDir::toNativeSeparators(QDir(ordner).filePath(QString::fromLatin1(name))),
                                     QString::fromUtf8(f.what())));
        }
    }

    // One output tensor of a single-input model; `form` gives the input's shape.
    std::vector<Ort::Value> rechne(Ort::Session& s, std::vector<float>& eingabe, const std::array<int64_t, 4>& form)
    {
        const char* ein_namen[] = {"x"};
        Ort::AllocatorWithDefaultOptions zuteiler;
        const auto aus_name = s.GetOutputNameAllocated(0, zuteiler);
        const char* aus_namen[] = {aus_name.get()};
        Ort::Value wert = Ort::Value::CreateTensor<float>(speicher, eingabe.data(), eingabe.size(), form.data(), 4);
        return s.Run(Ort::RunOptions{nullptr}, ein_namen, &wert, 1, aus_namen, 1);
    }

    std::vector<Viereck> erkenne_kaesten(const cv::Mat& bgr)
    {
        const int lang = std::max(bgr.cols, bgr.rows);
        const double mass = lang > einstellungen.det_max_kante ? double(einstellungen.det_max_kante) / lang : 1.0;
        const int h = std::max(32, int(std::lround(bgr.rows * mass / 32)) * 32);
        const int b = std::max(32, int(std::lround(bgr.cols * mass / 32)) * 32);
        cv::Mat klein;
        cv::resize(bgr, klein, cv::Size(b, h));
        static constexpr float MITTEL[3] = {0.485f, 0.456f, 0.406f};
        static constexpr float STREUUNG[3] = {0.229f, 0.224f, 0.225f};
        std::vector<float> eingabe(size_t(3) * h * b);
        for (int y = 0; y < h; ++y) {
            const auto* z = klein.ptr<cv::Vec3b>(y);
            for (int x = 0; x < b; ++x)
                for (int k = 0; k < 3; ++k)
                    eingabe[size_t(k) * h * b + size_t(y) * b + x] = (z[x][k] / 255.f - MITTEL[k]) / STREUUNG[k];
        }
        auto aus = rechne(det, eingabe, {1, 3, h, b});
        const auto form = aus[0].GetTensorTypeAndShapeInfo().GetShape();
        const cv::Mat karte(static_cast<int>(form[2]), static_cast<int>(form[3]), CV_32FC1, aus[0].GetTensorMutableData<float>());
        return finde_kaesten(karte, einstellungen, double(bgr.cols) / karte.cols, double(bgr.rows) / karte.rows,
                             bgr.cols, bgr.rows);
    }

    // Lines the classifier finds upside down with enough certainty are turned in place.
    void richte_auf(std::vector<cv::Mat>& zeilen)
    {
        const size_t ebene = size_t(REC_HOEHE) * CLS_BREITE;
        for (size_t start = 0; start < zeilen.size(); start += size_t(einstellungen.stapel)) {
            const size_t n = std::min(zeilen.size() - start, size_t(einstellungen.stapel));
            std::vector<float> eingabe(n * 3 * ebene);
            for (size_t i = 0; i < n; ++i)
                schreibe_zeilenbild(zeilen[start + i], CLS_BREITE, eingabe.data() + i * 3 * ebene);
            auto aus = rechne(cls, eingabe, {int64_t(n), 3, REC_HOEHE, CLS_BREITE});
            const float* p = aus[0].GetTensorData<float>();
            for (size_t i = 0; i < n; ++i)
                if (p[2 * i + 1] > p[2 * i] && p[2 * i + 1] >= einstellungen.drehung_schwelle)
                    cv::rotate(zeilen[start + i], zeilen[start + i], cv::ROTATE_180);
        }
    }

    // CTC greedy decoding: the best class per step, repeats merged, blanks dropped. The model
    // was trained mostly on Chinese and rarely lets the blank space win a step; a gap where the
    // space is likely enough becomes one. Spaces do not count toward the line's certainty.
    std::pair<QString, double> entschluessele(const float* p, int64_t schritte, int64_t klassen) const
    {
        const int64_t leer = klassen - 1;
        QString text;
        double summe = 0;
        int anzahl = 0;
        int64_t vorher = -1;
        for (int64_t t = 0; t < schritte; ++t) {
            const float* zeile = p + t * klassen;
            int64_t k = std::max_element(zeile, zeile + klassen) - zeile;
            if (k == 0 && zeile[leer] >= einstellungen.leerzeichen_schwelle)
                k = leer;
            if (k == leer) {
                if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
                    text += QLatin1Char(' ');
            } else if (k != 0 && k != vorher && k < zeichen.size()) {
                text += zeichen[int(k)];
                summe += zeile[k];
                ++anzahl;
            }
            vorher = k;
        }
        return {text.trimmed(), anzahl ? summe / anzahl : 0.0};
    }

    // Lines sorted by aspect ratio so a batch pads little; results in the original order.
    // A batch holds at most `stapel` lines and, so wide lines do not swell the memory, no
    // more pixels than `stapel` lines of the model's base width.
    std::vector<std::pair<QString, double>> lies_zeilen(const std::vector<cv::Mat>& zeilen)
    {
        std::vector<size_t> folge(zeilen.size());
        std::iota(folge.begin(), folge.end(), 0);
        const auto verhaeltnis = [&](size_t i) { return double(zeilen[i].cols) / std::max(zeilen[i].rows, 1); };
        std::sort(folge.begin(), folge.end(), [&](size_t a, size_t b) { return verhaeltnis(a) < verhaeltnis(b); });
        const auto breite_von = [&](size_t i) {
            return std::max(REC_MIN_BREITE, int(std::ceil(REC_HOEHE * verhaeltnis(i))));
        };
        const size_t stapel = size_t(einstellungen.stapel);
        std::vector<std::pair<QString, double>> ergebnis(zeilen.size());
        for (size_t start = 0; start < folge.size();) {
            size_t n = 1;
            while (start + n < folge.size() && n < stapel &&
                   (n + 1) * size_t(breite_von(folge[start + n])) <= stapel * REC_GRUNDBREITE)
                ++n;
            const int breite = breite_von(folge[start + n - 1]);
            const size_t bild = size_t(3) * REC_HOEHE * breite;
            std::vector<float> eingabe(n * bild);
            for (size_t i = 0; i < n; ++i)
                schreibe_zeilenbild(zeilen[folge[start + i]], breite, eingabe.data() + i * bild);
            auto aus = rechne(rec, eingabe, {int64_t(n), 3, REC_HOEHE, breite});
            const auto form = aus[0].GetTensorTypeAndShapeInfo().GetShape();
            const float* p = aus[0].GetTensorData<float>();
            for (size_t i = 0; i < n; ++i)
                ergebnis[folge[start + i]] = entschluessele(p + i * form[1] * form[2], form[1], form[2]);
            start += n;
        }
        return ergebnis;
    }
};

Engine::Engine()
{
    lade_laufzeit();
    const QString ordner = _modellordner();
    try {
        auto innen = std::make_unique<Innen>();
        innen->einstellungen = _lade_einstellungen(QDir(ordner).filePath(QString::fromLatin1(EINSTELLUNGEN_DATEI)));
        innen->zeichen = lies_zeichen(ordner);
        Ort::SessionOptions optionen;
        optionen.SetIntraOpNumThreads(innen->einstellungen.threads > 0 ? innen->einstellungen.threads
                                                                       : QThread::idealThreadCount());
        optionen.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
        // Idle worker threads sleep instead of spinning: measured faster when other programs
        // share the cores, and it leaves the machine responsive.
        optionen.AddConfigEntry("session.intra_op.allow_spinning", "0");
        // Every page and line batch has its own tensor sizes; an arena keeps the largest of
        // them all. Without it the peak memory falls by about 300 MB at the same speed.
        optionen.DisableCpuMemArena();
        innen->det = innen->sitzung(ordner, DET_MODELL, optionen);
        innen->rec = innen->sitzung(ordner, REC_MODELL, optionen);
        innen->cls = innen->sitzung(ordner, CLS_MODELL, optionen);
        innen_ = std::move(innen);
    } catch (const Ort::Exception& f) {
        throw OcrFehler(QStringLiteral("OCR-Engine kann nicht erstellt werden: %1").arg(QString::fromUtf8(f.what())));
    }
}

Engine::~Engine() = default;

const Einstellungen& Engine::einstellungen() const
{
    return innen_->einstellungen;
}

void Engine::setze_einstellungen(const Einstellungen& e)
{
    innen_->einstellungen = e;
}

std::optional<QStringList> Engine::erkenne(const unsigned char* rgb, int hoehe, int breite)
{
    if (hoehe <= 0 || breite <= 0)
        return std::nullopt;
    // The models were trained on BGR images.
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(hoehe, breite, CV_8UC3, const_cast<unsigned char*>(rgb)), bgr, cv::COLOR_RGB2BGR);
    try {
        const std::vector<Viereck> kaesten = innen_->erkenne_kaesten(bgr);
        if (kaesten.empty())
            return std::nullopt;
        std::vector<cv::Mat> zeilen;
        zeilen.reserve(kaesten.size());
        for (const auto& box : kaesten)
            zeilen.push_back(schneide_aus(bgr, box));
        if (innen_->einstellungen.drehung_pruefen)
            innen_->richte_auf(zeilen);
        const auto texte = innen_->lies_zeilen(zeilen);
        // Boxes are measured in the page's own frame: turned back by its skew, a slightly
        // rotated photo keeps each printed row on one line.
        const double neigung = seitenneigung(kaesten);
        const double c = std::cos(neigung), sn = std::sin(neigung);
        std::vector<Wortkasten> erkannt;
        for (size_t i = 0; i < kaesten.size(); ++i) {
            const QString& text = texte[i].first;
            if (text.isEmpty() || texte[i].second < innen_->einstellungen.zeilen_schwelle)
                continue;
            std::array<double, 4> xs, ys;
            for (size_t k = 0; k < 4; ++k) {
                xs[k] = kaesten[i][k].x * c + kaesten[i][k].y * sn;
                ys[k] = -kaesten[i][k].x * sn + kaesten[i][k].y * c;
            }
            const auto [x0, x1] = std::minmax_element(xs.begin(), xs.end());
            const auto [y0, y1] = std::minmax_element(ys.begin(), ys.end());
            erkannt.push_back({*x0, *y0, *x1, *y1, text});
        }
        return _bilde_zeilen(std::move(erkannt), innen_->einstellungen);
    } catch (const Ort::Exception& f) {
        throw OcrFehler(QStringLiteral("Texterkennung fehlgeschlagen: %1").arg(QString::fromUtf8(f.what())));
    } catch (const cv::Exception& f) {
        throw OcrFehler(QStringLiteral("Texterkennung fehlgeschlagen: %1").arg(QString::fromUtf8(f.what())));
    }
}

}  // namespace tessavon::core::ocrengine
