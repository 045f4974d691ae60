#pragma once
// Tesseracts LSTM-Zeilenerkenner mit dem deutschen Modell, auf den Zeilen der eigenen Detektion:
// er liest Umlaute, ß, € und das Komma in Beträgen wie gedruckt. Mehrere Leser arbeiten
// nebeneinander, jeder mit seinem eigenen Modell.

#include <QString>

#include <opencv2/core.hpp>

#include <memory>

namespace tessavon::core::ocrengine {

struct Zeilentext {
    QString text;
    double sicherheit = 0;  // mittlere Sicherheit der Wörter, 0 bis 1
};

class Zeilenleser {
public:
    // Lädt "deu.traineddata" aus `tessdata`; DateiFehler wenn es fehlt, OcrFehler wenn es unbrauchbar ist.
    explicit Zeilenleser(const QString& tessdata);
    ~Zeilenleser();
    Zeilenleser(const Zeilenleser&) = delete;
    Zeilenleser& operator=(const Zeilenleser&) = delete;

    // Eine waagrechte Zeile (BGR) als Text.
    Zeilentext lies(const cv::Mat& zeile);

private:
    struct Innen;
    std::unique_ptr<Innen> innen_;
};

}  // namespace tessavon::core::ocrengine
