#include "tessavon/core/ocrengine/erkennung.h"

#include "tessavon/core/ocrengine/laufzeit.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <numeric>

namespace tessavon::core::ocrengine {

namespace {

constexpr float ZUGABE = 0.15f;  // gemessen: weniger verliert Umlautpunkte, mehr holt Nachbarzeilen herein

}  // namespace

// Die Punkte über Ä, Ö und Ü ragen über den Kasten der Detektion hinaus: er wächst nach oben
// und unten um diesen Anteil seiner Höhe.
cv::Mat schneide_aus(const cv::Mat& bild, Viereck box)
{
    const cv::Point2f links = (box[3] - box[0]) * ZUGABE, rechts = (box[2] - box[1]) * ZUGABE;
    box[0] -= links, box[3] += links, box[1] -= rechts, box[2] += rechts;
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
