#include "tessavon/core/ocrengine/lesefolge.h"

#include <algorithm>
#include <cmath>

namespace tessavon::core::ocrengine {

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

// Kästen werden im Rahmen der Seite gemessen: um ihre Neigung zurückgedreht behält ein leicht
// schräges Foto jede gedruckte Zeile auf einer Zeile.
Wortkasten im_seitenrahmen(const Viereck& box, double neigung, const QString& text)
{
    const double c = std::cos(neigung), sn = std::sin(neigung);
    std::array<double, 4> xs, ys;
    for (size_t k = 0; k < 4; ++k) {
        xs[k] = box[k].x * c + box[k].y * sn;
        ys[k] = -box[k].x * sn + box[k].y * c;
    }
    const auto [x0, x1] = std::minmax_element(xs.begin(), xs.end());
    const auto [y0, y1] = std::minmax_element(ys.begin(), ys.end());
    return {*x0, *y0, *x1, *y1, text};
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
