#include "tessavon/core/ocrengine/erkennung.h"

#include "tessavon/core/ocrengine/laufzeit.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <numeric>

namespace tessavon::core::ocrengine {

namespace {

constexpr float ZUGABE = 0.15f;     // gemessen: weniger verliert Umlautpunkte, mehr holt Nachbarzeilen herein
constexpr float SUCHWEITE = 0.4f;   // so weit wird an den Enden nach abgeschnittener Schrift gesucht
constexpr float LUECKE = 0.15f;     // so viel Leere beendet die Schrift (weniger als ein Wortabstand)
constexpr double MIN_SPALTE = 0.05;   // so viel einer Spalte muss dunkel sein, damit sie Schrift trägt
constexpr double VOLLE_SPALTE = 0.6;  // dunkler ist eine Spalte nur, wo der Grund beginnt

// Der Kasten entlang seiner Oberkante an beiden Enden um `weite` verlängert.
Viereck verlaengert(Viereck box, float weite)
{
    const cv::Point2f oben = box[1] - box[0];
    const float laenge = float(cv::norm(oben));
    if (laenge <= 0)
        return box;
    const cv::Point2f s = oben * (weite / laenge);
    box[0] -= s, box[3] -= s, box[1] += s, box[2] += s;
    return box;
}

cv::Mat entzerrt(const cv::Mat& bild, const Viereck& box)
{
    const int b = std::max(1, int(std::max(cv::norm(box[0] - box[1]), cv::norm(box[2] - box[3]))));
    const int h = std::max(1, int(std::max(cv::norm(box[0] - box[3]), cv::norm(box[1] - box[2]))));
    const std::array<cv::Point2f, 4> ziel = {cv::Point2f(0, 0), cv::Point2f(float(b), 0),
                                             cv::Point2f(float(b), float(h)), cv::Point2f(0, float(h))};
    const cv::Mat m = cv::getPerspectiveTransform(box.data(), ziel.data());
    cv::Mat ausschnitt;
    cv::warpPerspective(bild, ausschnitt, m, cv::Size(b, h), cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    return ausschnitt;
}

// Wie viele Pixel jeder Spalte Schrift tragen, im Band des gefundenen Kastens ohne die Zugabe,
// in die Nachbarzeilen ragen.
Tintenspalten tinte_im_band(const cv::Mat& ausschnitt)
{
    cv::Mat grau, tinte;
    cv::cvtColor(ausschnitt, grau, cv::COLOR_BGR2GRAY);
    const int rand = int(std::lround(ausschnitt.rows * ZUGABE / (1 + 2 * ZUGABE)));
    cv::threshold(grau.rowRange(rand, std::max(rand + 1, ausschnitt.rows - rand)), tinte, 0, 1,
                  cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat spalten;
    cv::reduce(tinte, spalten, 0, cv::REDUCE_SUM, CV_32S);
    return {std::vector<int>(spalten.begin<int>(), spalten.end<int>()), tinte.rows};
}

}  // namespace

bool Tintenspalten::schrift(int x) const
{
    const int n = dunkel[size_t(x)];
    return n >= std::max(2, int(MIN_SPALTE * hoehe)) && n < VOLLE_SPALTE * hoehe;
}

bool Tintenspalten::grund(int x) const
{
    return dunkel[size_t(x)] >= VOLLE_SPALTE * hoehe;
}

// Nur wenn Schrift an den Rand stößt, läuft sie über ihn hinaus; dann bis zur ersten Lücke,
// samt einem Rand von bis zu `luecke` leeren Spalten, und nie in dunklen Grund.
std::pair<int, int> _schriftenden(const Tintenspalten& t, int links, int rechts, int luecke)
{
    const auto ende = [&](int rand, int schritt, int grenze) {
        if (!t.schrift(rand))
            return rand;
        int x = rand, letzte = rand;
        for (; x != grenze && x - letzte != schritt * (luecke + 1) && !t.grund(x); x += schritt)
            if (t.schrift(x))
                letzte = x;
        return x - schritt;
    };
    return {ende(links, -1, -1), ende(rechts, 1, int(t.dunkel.size()))};
}

// Die Punkte über Ä, Ö und Ü ragen über den Kasten der Detektion hinaus: er wächst nach oben
// und unten um diesen Anteil seiner Höhe. An den Enden schneidet die Detektion gern einen
// Schlusspunkt ("e.U.") oder den ersten Buchstaben an: stößt Schrift an ein Ende, reicht der
// Ausschnitt bis zu ihrem Ende. Sonst bleibt er, wie die Detektion ihn fand.
cv::Mat schneide_aus(const cv::Mat& bild, Viereck box)
{
    const cv::Point2f links = (box[3] - box[0]) * ZUGABE, rechts = (box[2] - box[1]) * ZUGABE;
    const float hoehe = float(std::max(cv::norm(box[0] - box[3]), cv::norm(box[1] - box[2])));
    box[0] -= links, box[3] += links, box[1] -= rechts, box[2] += rechts;
    cv::Mat ausschnitt = entzerrt(bild, box);
    if (ausschnitt.rows >= 1.5 * ausschnitt.cols) {
        cv::rotate(ausschnitt, ausschnitt, cv::ROTATE_90_COUNTERCLOCKWISE);
        return ausschnitt;
    }
    const Tintenspalten t = tinte_im_band(ausschnitt);
    if (!t.schrift(0) && !t.schrift(ausschnitt.cols - 1))
        return ausschnitt;
    const int weite = int(SUCHWEITE * hoehe);
    const cv::Mat weiter = entzerrt(bild, verlaengert(box, float(weite)));
    const int innen_links = std::min(weite, weiter.cols - 1);
    const int innen_rechts = std::max(innen_links, weiter.cols - 1 - weite);
    const auto [von, bis] =
        _schriftenden(tinte_im_band(weiter), innen_links, innen_rechts, std::max(1, int(LUECKE * hoehe)));
    return weiter.colRange(von, bis + 1).clone();
}

// Die breitesten Zeilen zuerst, damit am Ende keine allein gelesen wird.
std::vector<Zeilentext> lies_zeilen(std::vector<std::unique_ptr<Zeilenleser>>& leser, const std::vector<cv::Mat>& zeilen)
{
    std::vector<size_t> folge(zeilen.size());
    std::iota(folge.begin(), folge.end(), 0);
    std::sort(folge.begin(), folge.end(), [&](size_t a, size_t b) {
        return zeilen[a].cols * zeilen[b].rows > zeilen[b].cols * zeilen[a].rows;
    });
    std::vector<Zeilentext> texte(zeilen.size());
    verteile(zeilen.size(), int(leser.size()),
             [&](size_t i, size_t k) { texte[folge[i]] = leser[k]->lies(zeilen[folge[i]]); });
    return texte;
}

}  // namespace tessavon::core::ocrengine
