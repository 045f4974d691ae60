#include "tessavon/core/ocrengine/detektion.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/ocrengine/laufzeit.h"

#include <opencv2/imgproc.hpp>
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace tessavon::core::ocrengine {

namespace {

// Zeichenhöhe auf Modellgröße (Median, px), ab der die Detektion auf weniger Pixeln rechnet:
// so groß findet sie Zeilen, Kommas und Punkte noch so sicher wie in voller Größe (gemessen:
// Kassenbons im Foto haben 11 bis 17 px, A4-Seiten 6 bis 9).
constexpr double SCHRIFTHOEHE = 11.5;
constexpr double MIN_MASS = 0.5;       // höchstens auf die Hälfte
constexpr int STRICHKERN = 15;         // breiter als der Strich jeder Schrift auf Modellgröße
constexpr int STRICHKONTRAST = 30;     // so viel dunkler als der Grund ist ein Strich
constexpr int MIN_ZEICHEN = 4, MAX_ZEICHEN = 80;
constexpr size_t MIN_FLECKEN = 20;     // weniger ergibt keine verlässliche Höhe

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

// Die vier Ecken eines gedrehten Rechtecks, oben links beginnend im Uhrzeigersinn.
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

// DB schrumpft Textflächen beim Training; jede wird um Fläche · Faktor / Umfang wieder vergrößert.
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

// Behält die `n` sichersten Kästen in ihrer Reihenfolge.
void behalte_sicherste(std::vector<Viereck>& kaesten, std::vector<double>& sicherheit, size_t n)
{
    if (kaesten.size() <= n)
        return;
    std::vector<size_t> folge(kaesten.size());
    std::iota(folge.begin(), folge.end(), 0);
    std::nth_element(folge.begin(), folge.begin() + long(n), folge.end(),
                     [&](size_t a, size_t b) { return sicherheit[a] > sicherheit[b]; });
    folge.resize(n);
    std::sort(folge.begin(), folge.end());
    std::vector<Viereck> behalten;
    behalten.reserve(n);
    for (const size_t i : folge)
        behalten.push_back(kaesten[i]);
    kaesten = std::move(behalten);
}

// Die Seite `bgr` um `mass` auf Modellgröße: beide Seiten ein Vielfaches von 32.
cv::Size modellgroesse(const cv::Mat& bgr, double mass)
{
    return {std::max(32, int(std::lround(bgr.cols * mass / 32)) * 32),
            std::max(32, int(std::lround(bgr.rows * mass / 32)) * 32)};
}

// Das Bild als Tensor 3 × H × B, jeder Farbkanal auf Mittel und Streuung des Trainings gebracht.
std::vector<float> als_tensor(const cv::Mat& bgr)
{
    static constexpr double MITTEL[3] = {0.485, 0.456, 0.406};
    static constexpr double STREUUNG[3] = {0.229, 0.224, 0.225};
    const size_t ebene = size_t(bgr.rows) * size_t(bgr.cols);
    std::vector<float> tensor(3 * ebene);
    std::vector<cv::Mat> kanaele;
    cv::split(bgr, kanaele);
    for (size_t k = 0; k < 3; ++k) {
        cv::Mat ziel(bgr.rows, bgr.cols, CV_32FC1, tensor.data() + k * ebene);
        kanaele[k].convertTo(ziel, CV_32F, 1 / (255 * STREUUNG[k]), -MITTEL[k] / STREUUNG[k]);
    }
    return tensor;
}

}  // namespace

double median(std::vector<double> werte)
{
    const auto mitte = werte.begin() + long(werte.size() / 2);
    std::nth_element(werte.begin(), mitte, werte.end());
    return *mitte;
}

// Dunkle Striche, schmaler als der Kern, heben sich im Black-Hat vom Grund ab; jeder
// zusammenhängende Fleck ist ein Zeichen oder ein Teil davon. Flecken, die zu klein, zu flach
// oder zu breit für ein Zeichen sind (Rauschen, Linien), zählen nicht. Die äußeren Konturen
// umranden genau die Flecken (8er-Nachbarschaft) und sind schneller gefunden als ihre Marken.
double _schrifthoehe(const cv::Mat& bgr)
{
    cv::Mat grau, striche;
    cv::cvtColor(bgr, grau, cv::COLOR_BGR2GRAY);
    cv::morphologyEx(grau, striche, cv::MORPH_BLACKHAT,
                     cv::getStructuringElement(cv::MORPH_RECT, {STRICHKERN, STRICHKERN}));
    cv::threshold(striche, striche, STRICHKONTRAST, 255, cv::THRESH_BINARY);
    std::vector<std::vector<cv::Point>> konturen;
    std::vector<cv::Vec4i> ebenen;
    cv::findContours(striche, konturen, ebenen, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    std::vector<double> hoehen;
    for (size_t k = 0; k < konturen.size(); ++k) {
        if (ebenen[k][3] >= 0)
            continue;  // Rand eines Lochs
        const cv::Rect r = cv::boundingRect(konturen[k]);
        if (r.height >= MIN_ZEICHEN && r.height <= MAX_ZEICHEN && r.width <= 3 * r.height)
            hoehen.push_back(r.height);
    }
    return hoehen.size() < MIN_FLECKEN ? 0 : median(std::move(hoehen));
}

std::vector<Viereck> _finde_kaesten(const cv::Mat& karte, const Einstellungen& e, double sx, double sy, int breite,
                                    int hoehe)
{
    cv::Mat maske = karte > e.det_schwelle;
    std::vector<std::vector<cv::Point>> konturen;
    cv::findContours(maske, konturen, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Viereck> kaesten;
    std::vector<double> sicherheit;
    for (const auto& kontur : konturen) {
        if (kontur.size() < 4)
            continue;
        const cv::RotatedRect r = cv::minAreaRect(kontur);
        if (std::min(r.size.width, r.size.height) < e.min_box_kante)
            continue;
        const Viereck innen = ecken(r);
        const double p = mittlere_wahrscheinlichkeit(karte, innen);
        if (p < e.box_schwelle)
            continue;
        const auto gross = vergroessere(innen, e.unclip_faktor);
        if (!gross || std::min(gross->size.width, gross->size.height) < e.min_box_kante + 2)
            continue;
        Viereck box = ecken(*gross);
        for (auto& q : box) {
            q.x = std::clamp(float(q.x * sx), 0.f, float(breite - 1));
            q.y = std::clamp(float(q.y * sy), 0.f, float(hoehe - 1));
        }
        if (cv::norm(box[1] - box[0]) <= 3 || cv::norm(box[3] - box[0]) <= 3)
            continue;
        kaesten.push_back(box);
        sicherheit.push_back(p);
    }
    behalte_sicherste(kaesten, sicherheit, MAX_KAESTEN);
    return kaesten;
}

std::vector<Viereck> erkenne_kaesten(Sitzung& det, const cv::Mat& bgr, const Einstellungen& e, Stufenzeiten& zeiten)
{
    Stoppuhr uhr;
    const int lang = std::max(bgr.cols, bgr.rows);
    double mass = lang > e.det_max_kante ? double(e.det_max_kante) / lang : 1.0;
    cv::Mat klein;
    cv::resize(bgr, klein, modellgroesse(bgr, mass), 0, 0, cv::INTER_LINEAR);
    // Große Schrift, wie auf einem fotografierten Kassenbon, braucht nicht alle Pixel. Gemittelt
    // wird aus der schon verkleinerten Seite: halb so viele Pixel, gleich genau (gemessen).
    const double schrift = _schrifthoehe(klein);
    if (schrift > SCHRIFTHOEHE) {
        mass *= std::max(MIN_MASS, SCHRIFTHOEHE / schrift);
        cv::resize(klein, klein, modellgroesse(bgr, mass), 0, 0, cv::INTER_AREA);
    }
    std::vector<float> eingabe = als_tensor(klein);
    const int h = klein.rows, b = klein.cols;
    Ort::Value aus = det.rechne(eingabe, {1, 3, h, b});
    // Erwartet: eine Karte 1 × 1 × H × B.
    const auto form = form_von(aus, 4, det);
    if (form[0] != 1 || form[1] != 1)
        throw OcrFehler(QStringLiteral("OCR-Modell %1 liefert keine Textkarte").arg(det.name));
    const cv::Mat karte(static_cast<int>(form[2]), static_cast<int>(form[3]), CV_32FC1, aus.GetTensorMutableData<float>());
    zeiten.detektion += uhr.runde();
    auto kaesten = _finde_kaesten(karte, e, double(bgr.cols) / karte.cols, double(bgr.rows) / karte.rows, bgr.cols, bgr.rows);
    zeiten.nachbearbeitung += uhr.runde();
    return kaesten;
}

}  // namespace tessavon::core::ocrengine
