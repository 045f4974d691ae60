#include "tessavon/core/ocrengine/erkennung.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/ocrengine/laufzeit.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace tessavon::core::ocrengine {

namespace {

const char* const ZEICHEN_DATEI = "ppocr_keys_v1.txt";
constexpr int REC_GRUNDBREITE = 320;  // die Breite, auf der das Modell trainiert wurde
constexpr int REC_MIN_BREITE = 160;   // schmaler aufgefüllt für kurze Wörter: gemessen schneller, gleich genau

// Gierige CTC-Entschlüsselung: je Schritt die beste Klasse, Wiederholungen zusammengefasst,
// Leerklassen verworfen. Das Modell lernte vor allem Chinesisch und lässt das Leerzeichen
// selten gewinnen; eine Lücke, an der es wahrscheinlich genug ist, wird eines. Leerzeichen
// zählen nicht zur Sicherheit der Zeile.
Zeilentext entschluessele(const float* p, int64_t schritte, int64_t klassen, const QStringList& zeichen,
                          const Einstellungen& e)
{
    const int64_t leer = klassen - 1;
    QString text;
    double summe = 0;
    int anzahl = 0;
    int64_t vorher = -1;
    for (int64_t t = 0; t < schritte; ++t) {
        const float* zeile = p + t * klassen;
        int64_t k = std::max_element(zeile, zeile + klassen) - zeile;
        if (k == 0 && zeile[leer] >= e.leerzeichen_schwelle)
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

}  // namespace

// Die chinesische Zeichenliste enthält auch Vollbreitenformen von ASCII ("，" für ","), die das
// Modell auf lateinischem Text ab und zu ausgibt; sie werden als ihr ASCII-Zeichen gelesen.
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

// Zeilen nach Seitenverhältnis sortiert, damit ein Stapel wenig auffüllt; Ergebnisse in der
// ursprünglichen Folge. Ein Stapel hält höchstens `stapel` Zeilen und, damit breite Zeilen den
// Speicher nicht aufblähen, nicht mehr Pixel als `stapel` Zeilen der Grundbreite. Die Stapel
// laufen nebeneinander auf `arbeiter` Threads, jeder Lauf des Modells auf einem einzigen: das
// spart das Warten der Threads aufeinander, das bei diesen kleinen Tensoren überwiegt.
std::vector<Zeilentext> lies_zeilen(Sitzung& rec, const std::vector<cv::Mat>& zeilen, const QStringList& zeichen,
                                    const Einstellungen& e, int arbeiter, Stufenzeiten& zeiten)
{
    Stoppuhr uhr;
    std::vector<size_t> folge(zeilen.size());
    std::iota(folge.begin(), folge.end(), 0);
    const auto verhaeltnis = [&](size_t i) { return double(zeilen[i].cols) / std::max(zeilen[i].rows, 1); };
    std::sort(folge.begin(), folge.end(), [&](size_t a, size_t b) { return verhaeltnis(a) < verhaeltnis(b); });
    const auto breite_von = [&](size_t i) { return std::max(REC_MIN_BREITE, int(std::ceil(REC_HOEHE * verhaeltnis(i)))); };
    const size_t stapel = size_t(e.stapel);
    std::vector<std::pair<size_t, size_t>> stapelliste;  // Beginn in `folge`, Anzahl
    for (size_t start = 0; start < folge.size();) {
        size_t n = 1;
        while (start + n < folge.size() && n < stapel &&
               (n + 1) * size_t(breite_von(folge[start + n])) <= stapel * REC_GRUNDBREITE)
            ++n;
        stapelliste.emplace_back(start, n);
        start += n;
    }
    std::vector<Zeilentext> ergebnis(zeilen.size());
    std::mutex schutz;
    double entschluesselung = 0;
    // Die breitesten Stapel zuerst, damit am Ende keiner allein rechnet.
    verteile(stapelliste.size(), arbeiter, [&](size_t j, size_t) {
        const auto [start, n] = stapelliste[stapelliste.size() - 1 - j];
        const int breite = breite_von(folge[start + n - 1]);
        const size_t bild = size_t(3) * REC_HOEHE * breite;
        std::vector<float> eingabe(n * bild);
        for (size_t i = 0; i < n; ++i)
            schreibe_zeilenbild(zeilen[folge[start + i]], breite, eingabe.data() + i * bild);
        const Ort::Value aus = rec.rechne(eingabe, {int64_t(n), 3, REC_HOEHE, breite});
        // Erwartet: N × Schritte × Klassen, eine Klasse je Zeichen der Liste.
        const auto form = form_von(aus, 3, rec);
        if (form[0] != int64_t(n) || form[2] != zeichen.size())
            throw OcrFehler(QStringLiteral("OCR-Modell %1 passt nicht zur Zeichenliste (%2 Klassen, %3 Zeichen)")
                                .arg(rec.name).arg(form[2]).arg(zeichen.size()));
        Stoppuhr dauer;
        const float* p = aus.GetTensorData<float>();
        for (size_t i = 0; i < n; ++i)
            ergebnis[folge[start + i]] = entschluessele(p + i * form[1] * form[2], form[1], form[2], zeichen, e);
        const double d = dauer.runde();
        const std::lock_guard<std::mutex> sperre(schutz);
        entschluesselung += d;
    });
    zeiten.erkennung += uhr.runde();
    zeiten.entschluesselung += entschluesselung;
    return ergebnis;
}

}  // namespace tessavon::core::ocrengine
