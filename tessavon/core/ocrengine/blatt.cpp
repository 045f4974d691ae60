#include "tessavon/core/ocrengine/blatt.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace tessavon::core::ocrengine {

namespace {

constexpr int KANTE = 400;             // so grob genügt es, Papier vom Grund zu trennen
constexpr double MIN_BLATT = 0.03;     // Anteil am Bild, ab dem eine helle Fläche ein Blatt ist
constexpr double GEMEINSAME_BREITE = 0.5;  // so viel waagrechte Überdeckung macht Flächen übereinander

struct Blatt {
    std::vector<cv::Point2f> huelle;  // in Seitenpixeln
    cv::Rect2f rahmen;
    double text = 0;                  // Fläche der Kästen auf dem Blatt
};

std::vector<Blatt> finde_blaetter(const cv::Mat& bgr)
{
    const double mass = double(KANTE) / std::max(bgr.cols, bgr.rows);
    cv::Mat grau, klein, hell;
    cv::cvtColor(bgr, grau, cv::COLOR_BGR2GRAY);
    cv::resize(grau, klein, cv::Size(), mass, mass, cv::INTER_AREA);
    cv::threshold(klein, hell, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // Schmale helle Brücken über den Spalt zwischen zwei Blättern fallen weg.
    cv::morphologyEx(hell, hell, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    cv::Mat marken, werte, mitten;
    const int n = cv::connectedComponentsWithStats(hell, marken, werte, mitten, 4);
    std::vector<Blatt> blaetter;
    for (int i = 1; i < n; ++i) {
        if (werte.at<int>(i, cv::CC_STAT_AREA) < MIN_BLATT * double(klein.total()))
            continue;
        std::vector<std::vector<cv::Point>> konturen;
        cv::findContours(marken == i, konturen, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
        std::vector<cv::Point2f> punkte;
        for (const auto& k : konturen)
            for (const auto& p : k)
                punkte.emplace_back(float(p.x / mass), float(p.y / mass));
        Blatt b;
        cv::convexHull(punkte, b.huelle);
        b.rahmen = cv::boundingRect(b.huelle);
        blaetter.push_back(std::move(b));
    }
    return blaetter;
}

double waagrechte_ueberdeckung(const cv::Rect2f& a, const cv::Rect2f& b)
{
    const float gemeinsam = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    return std::max(0.f, gemeinsam) / std::max(1.f, std::min(a.width, b.width));
}

}  // namespace

std::vector<Viereck> _nur_hauptblatt(const cv::Mat& bgr, const std::vector<Viereck>& kaesten)
{
    std::vector<Blatt> blaetter = finde_blaetter(bgr);
    if (blaetter.size() < 2)
        return kaesten;
    std::vector<int> blatt_von(kaesten.size(), -1);
    for (size_t i = 0; i < kaesten.size(); ++i) {
        const Viereck& k = kaesten[i];
        const cv::Point2f mitte = (k[0] + k[1] + k[2] + k[3]) * 0.25f;
        for (size_t j = 0; j < blaetter.size(); ++j) {
            if (cv::pointPolygonTest(blaetter[j].huelle, mitte, false) >= 0) {
                blatt_von[i] = int(j);
                blaetter[j].text += cv::norm(k[1] - k[0]) * cv::norm(k[3] - k[0]);
                break;
            }
        }
    }
    const auto haupt = size_t(std::max_element(blaetter.begin(), blaetter.end(),
                                               [](const Blatt& a, const Blatt& b) { return a.text < b.text; }) -
                              blaetter.begin());
    // Flächen über- oder untereinander sind eher ein Blatt, das ein dunkler Balken teilt.
    std::vector<Viereck> behalten;
    for (size_t i = 0; i < kaesten.size(); ++i) {
        const int j = blatt_von[i];
        if (j < 0 || size_t(j) == haupt ||
            waagrechte_ueberdeckung(blaetter[size_t(j)].rahmen, blaetter[haupt].rahmen) >= GEMEINSAME_BREITE)
            behalten.push_back(kaesten[i]);
    }
    return behalten;
}

}  // namespace tessavon::core::ocrengine
