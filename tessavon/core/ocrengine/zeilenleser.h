#pragma once
// Tesseracts LSTM-Zeilenerkenner mit dem deutschen Modell, auf den Zeilen der eigenen Detektion:
// er liest Umlaute, ß, € und das Komma in Beträgen wie gedruckt. Mehrere Leser arbeiten
// nebeneinander, jeder mit seinem eigenen Modell.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

#include <memory>

namespace tessavon::core::ocrengine {

struct Zeilentext {
    QString text;
    double sicherheit = 0;  // mittlere Sicherheit der Wörter, 0 bis 1
};

// Die Wörter einer Zeile ohne das tiefe Anführungszeichen "‚", das das Modell für einen Fleck
// vor einem Wort liest; zwischen Zahl und zwei Ziffern wird es zum Dezimalkomma.
void _ohne_tiefe_anfuehrung(QStringList& woerter);

// Das letzte Wort `wort` einer Zeile als "OG", wenn es ihm gleicht ("06", "0G", "06G", "0OG")
// und `davor` ein Wort aus Buchstaben ist; sonst `wort`.
QString _ziffern_als_rechtsform(const QString& wort, const QString& davor);

class Zeilenleser {
public:
    // Das Modell kommt als Inhalt, nicht als Pfad: Tesseract öffnet Dateien mit dem schmalen
    // Zeichensatz, auf Windows also keine Pfade mit Umlauten. `pfad` nennt es in Meldungen;
    // OcrFehler wenn es unbrauchbar ist.
    Zeilenleser(const QByteArray& modell, const QString& pfad);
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
