#pragma once
// The local OCR engine: text detection (DB), the 180-degree line classifier and CTC text
// recognition with the PP-OCRv4 models on ONNX Runtime. Models, the runtime library and
// "einstellungen.json" lie beside the program; nothing leaves the machine.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tessavon::core::ocrengine {

struct Einstellungen {
    int det_max_kante = 1600;          // longer side of the detection input (multiple of 32)
    double det_schwelle = 0.3;         // text probability of a pixel
    double box_schwelle = 0.6;         // mean probability inside a box
    double unclip_faktor = 1.5;        // how far a shrunk text region is grown back
    double min_box_kante = 3.0;        // shorter side in pixels below which a box is noise
    bool drehung_pruefen = true;       // run the 180-degree classifier
    double drehung_schwelle = 0.9;     // classifier certainty needed to turn a line
    double zeilen_schwelle = 0.5;      // mean character certainty below which a line is dropped
    double leerzeichen_schwelle = 0.1; // probability of the blank space that makes a gap a space
    int stapel = 6;                    // text lines recognised together
    double zeilen_toleranz = 0.5;      // share of the box height two centres may differ on one line
    double verbinden_abstand = 1e9;    // gap (in line heights) up to which boxes of a line are joined
    int threads = 0;                   // 0: the machine's cores
};

// A recognised text box: its axis-aligned extent on the page and its text.
struct Wortkasten {
    double links = 0, oben = 0, rechts = 0, unten = 0;
    QString text;
};

class Engine {
public:
    // Loads ONNX Runtime and the models from the program folder with "einstellungen.json".
    // Throws OcrFehler (runtime, model or settings unusable) or DateiFehler (file missing).
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // `rgb`: hoehe * breite * 3 bytes, rows top to bottom. The text lines in reading order,
    // or nothing when the page holds no text box. Throws OcrFehler when inference fails.
    std::optional<QStringList> erkenne(const unsigned char* rgb, int hoehe, int breite);

    const Einstellungen& einstellungen() const;
    void setze_einstellungen(const Einstellungen& e);

private:
    struct Innen;
    std::unique_ptr<Innen> innen_;
};

// The folder of models and settings; "" gives back the default (program folder + "/ocr").
// For tests only; the program never changes it.
void _setze_modellordner(const QString& ordner);
QString _modellordner();

// Reads settings; a missing file gives the defaults. Throws OcrFehler for a broken file.
Einstellungen _lade_einstellungen(const QString& pfad);

// Reading order: boxes grouped into visual lines (top to bottom), each line left to right;
// neighbours on a line closer than `verbinden_abstand` line heights become one text line.
QStringList _bilde_zeilen(std::vector<Wortkasten> kaesten, const Einstellungen& e);

}  // namespace tessavon::core::ocrengine
