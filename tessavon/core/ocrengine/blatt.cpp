#include "tessavon/core/ocrengine/blatt.h"

#include "tessavon/core/ocrengine/lesefolge.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace tessavon::core::ocrengine {

namespace {

constexpr double MAX_WINKEL = 10 * CV_PI / 180;        // so schräg liegt ein Nachbarbon höchstens
constexpr double WINKELSCHRITT = 0.5 * CV_PI / 180;
constexpr double MIN_RINNE = 1.0;                      // Breite einer Rinne in Kastenhöhen
constexpr double MIN_NEBENEINANDER = 3.0;              // gemeinsame Höhe zweier Blöcke in Kastenhöhen
constexpr double DUNKEL = 0.7;                         // so viel des Papiers daneben erreicht der Grund höchstens
constexpr double MIN_SPALT = 0.25;                     // Breite des Grunds in Kastenhöhen; eine Linie ist schmaler
constexpr double MIN_GRUND = 0.3;                      // Anteil der gemeinsamen Höhe, auf dem die Rinne Grund zeigt

// Eine Lücke ohne Text quer durch alle Kästen, längs der um `winkel` gedrehten Senkrechten.
struct Rinne {
    double winkel = 0;
    double links = 0, rechts = 0;  // ihre Ränder quer zur Richtung, in Seitenpixeln
};

double kastenhoehe(const std::vector<Viereck>& kaesten)
{
    std::vector<double> hoehen;
    for (const Viereck& k : kaesten)
        hoehen.push_back(std::min(cv::norm(k[1] - k[0]), cv::norm(k[3] - k[0])));
    return std::max(1.0, median(std::move(hoehen)));
}

double textflaeche(const std::vector<Viereck>& kaesten)
{
    return std::accumulate(kaesten.begin(), kaesten.end(), 0.0, [](double s, const Viereck& k) {
        return s + cv::norm(k[1] - k[0]) * cv::norm(k[3] - k[0]);
    });
}

// Die Kästen um `winkel` zurückgedreht. Blätter nebeneinander liegen gegeneinander gedreht; der
// Fluchtpunkt einer Seite gilt hier nicht.
std::vector<Wortkasten> im_rahmen(const std::vector<Viereck>& kaesten, double winkel)
{
    Seitenrahmen gedreht;
    gedreht.neigung = winkel;
    std::vector<Wortkasten> rahmen;
    rahmen.reserve(kaesten.size());
    for (const Viereck& k : kaesten)
        rahmen.push_back(im_seitenrahmen(k, gedreht, {}));
    return rahmen;
}

// Auf welchem Anteil der Höhe von `oben` bis `unten` die Rinne Grund zeigt: einen Streifen,
// deutlich dunkler als das Papier zu beiden Seiten und breiter als eine gedruckte Linie.
// Stichproben im Abstand einer achtel Kastenhöhe quer und einer halben längs genügen.
double grundanteil(const cv::Mat& bgr, const Rinne& r, double oben, double unten, double hoehe)
{
    const double c = std::cos(r.winkel), s = std::sin(r.winkel), schritt = hoehe / 8;
    const auto helligkeit = [&](double quer, double laengs) -> int {
        const int x = int(quer * c - laengs * s), y = int(quer * s + laengs * c);
        if (x < 0 || y < 0 || x >= bgr.cols || y >= bgr.rows)
            return -1;
        const cv::Vec3b& p = bgr.at<cv::Vec3b>(y, x);
        return (p[0] + p[1] + p[2]) / 3;
    };
    std::vector<int> rinne;
    int zeilen = 0, mit_grund = 0;
    for (double laengs = oben; laengs <= unten; laengs += hoehe / 2) {
        // Das Papier: das Hellste bis eine Kastenhöhe in die Blöcke hinein.
        int papier = 0;
        rinne.clear();
        for (double quer = r.links - hoehe; quer <= r.rechts + hoehe; quer += schritt) {
            const int v = helligkeit(quer, laengs);
            papier = std::max(papier, v);
            if (quer > r.links && quer < r.rechts)
                rinne.push_back(v);
        }
        int lauf = 0, breitester = 0;
        for (const int v : rinne) {
            lauf = v >= 0 && v < DUNKEL * papier ? lauf + 1 : 0;
            breitester = std::max(breitester, lauf);
        }
        ++zeilen;
        mit_grund += (breitester - 1) * schritt >= MIN_SPALT * hoehe;
    }
    return zeilen ? double(mit_grund) / zeilen : 0;
}

// Die breiteste Rinne, an der zwei nebeneinanderstehende Blöcke auf verschiedenem Papier liegen.
std::optional<Rinne> papierkante(const cv::Mat& bgr, const std::vector<Viereck>& kaesten, double hoehe)
{
    std::optional<Rinne> beste;
    for (double winkel = -MAX_WINKEL; winkel <= MAX_WINKEL + 1e-9; winkel += WINKELSCHRITT) {
        const std::vector<Wortkasten> rahmen = im_rahmen(kaesten, winkel);
        std::vector<size_t> folge(rahmen.size());
        std::iota(folge.begin(), folge.end(), size_t(0));
        std::sort(folge.begin(), folge.end(), [&](size_t a, size_t b) { return rahmen[a].links < rahmen[b].links; });
        // Links der Lücke: die Kästen bis `i` in der Folge; ihre gemeinsame Höhe mit dem Rest.
        double rand = -1e18, oben_l = 1e18, unten_l = -1e18;
        std::vector<double> oben_r(folge.size() + 1, 1e18), unten_r(folge.size() + 1, -1e18);
        for (size_t i = folge.size(); i-- > 0;) {
            oben_r[i] = std::min(oben_r[i + 1], rahmen[folge[i]].oben);
            unten_r[i] = std::max(unten_r[i + 1], rahmen[folge[i]].unten);
        }
        for (size_t i = 0; i + 1 < folge.size(); ++i) {
            const Wortkasten& k = rahmen[folge[i]];
            rand = std::max(rand, k.rechts);
            oben_l = std::min(oben_l, k.oben);
            unten_l = std::max(unten_l, k.unten);
            const Rinne r{winkel, rand, rahmen[folge[i + 1]].links};
            const double oben = std::max(oben_l, oben_r[i + 1]), unten = std::min(unten_l, unten_r[i + 1]);
            if (r.rechts - r.links < MIN_RINNE * hoehe || unten - oben < MIN_NEBENEINANDER * hoehe)
                continue;
            if ((!beste || r.rechts - r.links > beste->rechts - beste->links) &&
                grundanteil(bgr, r, oben, unten, hoehe) >= MIN_GRUND)
                beste = r;
        }
    }
    return beste;
}

}  // namespace

std::vector<Viereck> _nur_hauptblatt(const cv::Mat& bgr, const std::vector<Viereck>& kaesten)
{
    if (kaesten.size() < 2)
        return kaesten;
    const double hoehe = kastenhoehe(kaesten);
    std::vector<Viereck> behalten = kaesten;
    while (const std::optional<Rinne> r = papierkante(bgr, behalten, hoehe)) {
        const std::vector<Wortkasten> rahmen = im_rahmen(behalten, r->winkel);
        std::vector<Viereck> links, rechts;
        for (size_t i = 0; i < behalten.size(); ++i)
            (rahmen[i].rechts <= r->links ? links : rechts).push_back(behalten[i]);
        // Fotografiert wird der Beleg in der Mitte; liegt die Mitte in der Rinne, zählt der Text.
        const double mitte = (bgr.cols * std::cos(r->winkel) + bgr.rows * std::sin(r->winkel)) / 2;
        const bool links_bleibt = mitte <= r->links || (mitte < r->rechts && textflaeche(links) >= textflaeche(rechts));
        behalten = links_bleibt ? std::move(links) : std::move(rechts);
    }
    return behalten;
}

}  // namespace tessavon::core::ocrengine
