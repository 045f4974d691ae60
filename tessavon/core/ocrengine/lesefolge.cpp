#include "tessavon/core/ocrengine/lesefolge.h"

#include <algorithm>
#include <cmath>

namespace tessavon::core::ocrengine {

namespace {

// Liegt der Fluchtpunkt weiter als so viele Bildkanten von der Schrift, sind die Zeilen parallel.
constexpr double FLUCHT_WEITE = 15;

bool ist_breit(const Viereck& b)
{
    return cv::norm(b[1] - b[0]) >= 2 * cv::norm(b[3] - b[0]);
}

cv::Point2d mitte(const Viereck& b)
{
    return cv::Point2d((b[0] + b[1] + b[2] + b[3]) / 4);
}

double median_winkel(const std::vector<Viereck>& kaesten)
{
    std::vector<double> winkel;
    for (const auto& b : kaesten) {
        if (ist_breit(b)) {
            const cv::Point2f oben = b[1] - b[0];
            winkel.push_back(std::atan2(double(oben.y), double(oben.x)));
        }
    }
    return winkel.empty() ? 0 : median(std::move(winkel));
}

}  // namespace

// Auf einem schräg fotografierten Blatt laufen die Zeilen auf einen Punkt neben dem Bild zu:
// ihre Steigung ändert sich von oben nach unten gleichmäßig. Die Gerade durch die Steigungen
// der Kästen über ihrer Höhe (nach Breite gewichtet) gibt diesen Punkt; ohne Änderung sind die
// Zeilen parallel, und die Drehung allein richtet sie aus.
Seitenrahmen seitenrahmen(const std::vector<Viereck>& kaesten, int kante)
{
    Seitenrahmen r;
    r.neigung = median_winkel(kaesten);
    struct Kante {
        cv::Point2d mitte;
        double steigung, gewicht;
    };
    std::vector<Kante> kanten;
    double summe = 0;
    for (const auto& b : kaesten) {
        const cv::Point2d richtung((b[1] - b[0]) + (b[2] - b[3]));
        if (ist_breit(b) && richtung.x > 0) {
            kanten.push_back({mitte(b), richtung.y / richtung.x, cv::norm(b[1] - b[0])});
            summe += kanten.back().gewicht;
            r.bezug += kanten.back().mitte * kanten.back().gewicht;
        }
    }
    if (kanten.size() < 3)
        return r;
    r.bezug /= summe;
    double steigung = 0;
    for (const Kante& k : kanten)
        steigung += k.gewicht * k.steigung / summe;
    double streuung = 0, zusammen = 0;
    for (const Kante& k : kanten) {
        streuung += k.gewicht * (k.mitte.y - r.bezug.y) * (k.mitte.y - r.bezug.y);
        zusammen += k.gewicht * (k.mitte.y - r.bezug.y) * (k.steigung - steigung);
    }
    // Steigung = (y - Fluchtpunkt.y) / (Bezug.x - Fluchtpunkt.x) für jede Zeile.
    const double aenderung = streuung > 0 ? zusammen / streuung : 0;
    if (std::abs(aenderung) * FLUCHT_WEITE * kante <= 1)
        return r;
    const double y0 = r.bezug.y - steigung / aenderung;
    r.fluchtpunkt = cv::Point2d(r.bezug.x - 1 / aenderung, y0);
    return r;
}

// Kästen werden im Rahmen der Seite gemessen: um ihre Neigung zurückgedreht behält ein leicht
// schräges Foto jede gedruckte Zeile auf einer Zeile. Läuft das Blatt auf einen Fluchtpunkt zu,
// liegt ein Kasten so hoch wie sein Winkel vom Fluchtpunkt aus (in Pixeln an der Mitte der Schrift).
Wortkasten im_seitenrahmen(const Viereck& box, const Seitenrahmen& rahmen, const QString& text)
{
    const double c = std::cos(rahmen.neigung), sn = std::sin(rahmen.neigung);
    std::array<double, 4> xs, ys;
    for (size_t k = 0; k < 4; ++k) {
        xs[k] = box[k].x * c + box[k].y * sn;
        ys[k] = -box[k].x * sn + box[k].y * c;
    }
    const auto [x0, x1] = std::minmax_element(xs.begin(), xs.end());
    const auto [y0, y1] = std::minmax_element(ys.begin(), ys.end());
    Wortkasten k{*x0, *y0, *x1, *y1, text};
    if (rahmen.fluchtpunkt) {
        const cv::Point2d zur_mitte = rahmen.bezug - *rahmen.fluchtpunkt;
        const double weite = cv::norm(zur_mitte);
        const cv::Point2d u = zur_mitte / weite;
        const cv::Point2d n = u.x >= 0 ? cv::Point2d(-u.y, u.x) : cv::Point2d(u.y, -u.x);  // nach unten
        const cv::Point2d a = mitte(box) - *rahmen.fluchtpunkt;
        const double lage = weite * std::atan2(a.dot(n), a.dot(u));
        const double h = k.unten - k.oben;
        k.oben = lage - h / 2, k.unten = lage + h / 2;
    }
    return k;
}

QStringList _bilde_zeilen(std::vector<Wortkasten> kaesten, const Einstellungen& e)
{
    const auto mitte = [](const Wortkasten& k) { return (k.oben + k.unten) / 2; };
    std::sort(kaesten.begin(), kaesten.end(),
              [&](const Wortkasten& a, const Wortkasten& b) { return mitte(a) < mitte(b); });
    // Ein Kasten gehört zur laufenden Sichtzeile, wenn seine Mitte innerhalb der Toleranz um die
    // des ersten Kastens der Zeile liegt, gemessen an der kleineren der beiden Höhen.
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
        std::sort(zeile.begin(), zeile.end(), [](const Wortkasten& a, const Wortkasten& b) { return a.links < b.links; });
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

}  // namespace tessavon::core::ocrengine
