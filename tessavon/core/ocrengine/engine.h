#pragma once
// Die lokale OCR-Engine: Textdetektion (DB, PP-OCRv4) und der 180-Grad-Klassifikator für Zeilen
// auf ONNX Runtime, die Texterkennung jeder gefundenen Zeile mit Tesseracts LSTM und dem deutschen
// Modell. Modelle, Laufzeit und "einstellungen.json" liegen beim Programm; nichts verlässt den Rechner.
// Die Stufen: laufzeit (Laufzeit und Sitzungen), detektion, blatt (nur der Beleg in der Mitte),
// ausrichtung, erkennung mit zeilenleser, wortliste (Akzente und Umlautpunkte), lesefolge.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tessavon::core::ocrengine {

struct Einstellungen {
    int det_max_kante = 832;           // längere Seite der Detektionseingabe (Vielfaches von 32)
    double det_schwelle = 0.3;         // Textwahrscheinlichkeit eines Pixels
    double box_schwelle = 0.6;         // mittlere Wahrscheinlichkeit in einem Kasten
    double unclip_faktor = 1.5;        // wie weit eine geschrumpfte Textfläche wieder wächst
    double min_box_kante = 3.0;        // kürzere Seite in Pixeln, unter der ein Kasten Rauschen ist
    bool drehung_pruefen = false;      // den 180-Grad-Klassifikator auf jede Zeile anwenden
    double drehung_schwelle = 0.9;     // nötige Sicherheit des Klassifikators, um eine Zeile zu drehen
    double zeilen_schwelle = 0.5;      // mittlere Wortsicherheit, unter der eine Zeile verworfen wird
    int stapel = 4;                    // gemeinsam ausgerichtete Textzeilen
    double zeilen_toleranz = 0.5;      // Anteil der Kastenhöhe, um den zwei Mitten einer Zeile abweichen dürfen
    double verbinden_abstand = 1e9;    // Lücke (in Zeilenhöhen), bis zu der Kästen einer Zeile verbunden werden
    int threads = 0;                   // Leser-Threads; 0: die Kerne des Rechners, höchstens sechs
};

// Ein erkannter Textkasten: seine achsenparallele Ausdehnung auf der Seite und sein Text.
struct Wortkasten {
    double links = 0, oben = 0, rechts = 0, unten = 0;
    QString text;
};

// Summierte Sekunden je Stufe seit dem Erstellen der Engine, für Messungen.
struct Stufenzeiten {
    double detektion = 0;         // Eingabe der Seite und Detektionsmodell
    double nachbearbeitung = 0;   // Kästen aus der Karte, nur die auf dem Hauptblatt
    double zuschnitt = 0;         // Zeilen aus der Seite schneiden
    double ausrichtung = 0;       // 180-Grad-Klassifikator
    double erkennung = 0;         // Zeilen lesen
    double zeilenbildung = 0;     // Lesefolge und Zeilen
};

class Engine {
public:
    // Lädt ONNX Runtime und die Modelle aus dem Programmordner mit "einstellungen.json" (das
    // deutsche Modell für Tesseract unter "tessdata", die Wortliste "wortliste.txt"); das Modell
    // des Klassifikators nur, wenn er eingeschaltet ist. Wirft OcrFehler (Laufzeit,
    // Modell oder Einstellungen unbrauchbar) oder DateiFehler (Datei fehlt).
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // `rgb`: hoehe · breite · 3 Bytes, Zeilen von oben nach unten. Die Textzeilen in Lesefolge,
    // oder nichts, wenn die Seite keinen Textkasten hat. Wirft OcrFehler, wenn das Rechnen scheitert.
    std::optional<QStringList> erkenne(const unsigned char* rgb, int hoehe, int breite);

    const Stufenzeiten& stufenzeiten() const;
    const Einstellungen& einstellungen() const;
    // Lädt das Modell des Klassifikators nach, wenn er eingeschaltet wird (wirft wie oben).
    void setze_einstellungen(const Einstellungen& e);

private:
    struct Innen;
    std::unique_ptr<Innen> innen_;
};

// Der Ordner der Modelle und Einstellungen; "" stellt den Standard her (Programmordner + "/ocr").
// Nur für Tests; das Programm ändert ihn nie.
void _setze_modellordner(const QString& ordner);
QString _modellordner();

// Liest die Einstellungen; eine fehlende Datei gibt die Standardwerte. OcrFehler bei beschädigter Datei.
Einstellungen _lade_einstellungen(const QString& pfad);

// Lesefolge: Kästen zu Sichtzeilen gruppiert (von oben nach unten), jede von links nach rechts;
// Nachbarn einer Zeile, die näher als `verbinden_abstand` Zeilenhöhen liegen, werden eine Textzeile.
QStringList _bilde_zeilen(std::vector<Wortkasten> kaesten, const Einstellungen& e);

}  // namespace tessavon::core::ocrengine
