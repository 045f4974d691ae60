#pragma once
// Laufzeit und Sitzungen: ONNX Runtime wird einmal je Prozess aus dem Programmordner geladen,
// ohne Telemetrie; jede Sitzung kennt die Namen ihres Ein- und Ausgangs aus dem Modell.

#include <QByteArray>
#include <QString>

#include <onnxruntime_cxx_api.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tessavon::core::ocrengine {

QString programmordner();

// Misst die Zeit seit dem Start oder der letzten Runde.
class Stoppuhr {
public:
    double runde()
    {
        const auto jetzt = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(jetzt - start_).count();
        start_ = jetzt;
        return s;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Lädt die Laufzeit beim ersten Aufruf; schlägt das fehl, versucht es der nächste erneut.
void lade_laufzeit();

Ort::Env neue_umgebung();
Ort::SessionOptions sitzungsoptionen(int threads);

// Der Inhalt einer Modelldatei; DateiFehler wenn sie fehlt oder nicht lesbar ist.
QByteArray lies_modelldatei(const QString& ordner, const char* name);

// Ein Modell mit einem Eingang und einem Ausgang.
struct Sitzung {
    Ort::Session session{nullptr};
    std::string eingang, ausgang;
    QString name;  // die Modelldatei, für Meldungen

    explicit operator bool() const { return bool(session); }

    // Rechnet einmal; `form` ist die Form der Eingabe (N, C, H, B).
    Ort::Value rechne(std::vector<float>& eingabe, const std::array<int64_t, 4>& form);
};

Sitzung oeffne_sitzung(Ort::Env& umgebung, const QString& ordner, const char* name,
                       const Ort::SessionOptions& optionen);

// Die Form eines Ausgangs; OcrFehler, wenn sie nicht `rang` Achsen hat oder eine Achse leer ist.
std::vector<int64_t> form_von(const Ort::Value& wert, size_t rang, const Sitzung& s);

}  // namespace tessavon::core::ocrengine
