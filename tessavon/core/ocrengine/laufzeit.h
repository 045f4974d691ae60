#pragma once
// Laufzeit und Sitzungen: ONNX Runtime wird einmal je Prozess aus dem Programmordner geladen,
// ohne Telemetrie; jede Sitzung kennt die Namen ihres Ein- und Ausgangs aus dem Modell.

#include <QByteArray>
#include <QString>

#include <onnxruntime_cxx_api.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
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

// Ruft `arbeit(i, k)` für i = 0 .. anzahl-1 auf `arbeiter` Threads auf (k: Nummer des Threads).
// Der erste Fehler eines Threads wird nach dem Ende aller im Aufrufer wieder geworfen.
template <typename F>
void verteile(size_t anzahl, int arbeiter, F&& arbeit)
{
    const size_t n = std::min(anzahl, size_t(std::max(arbeiter, 1)));
    if (n <= 1) {
        for (size_t i = 0; i < anzahl; ++i)
            arbeit(i, size_t(0));
        return;
    }
    std::atomic<size_t> naechste{0};
    std::exception_ptr fehler;
    std::mutex schutz;
    const auto schleife = [&](size_t k) {
        try {
            for (size_t i = naechste++; i < anzahl; i = naechste++)
                arbeit(i, k);
        } catch (...) {
            const std::lock_guard<std::mutex> sperre(schutz);
            if (!fehler)
                fehler = std::current_exception();
            naechste = anzahl;
        }
    };
    std::vector<std::thread> threads;
    for (size_t k = 1; k < n; ++k)
        threads.emplace_back(schleife, k);
    schleife(0);
    for (auto& t : threads)
        t.join();
    if (fehler)
        std::rethrow_exception(fehler);
}

// Lädt die Laufzeit beim ersten Aufruf; schlägt das fehl, versucht es der nächste erneut.
void lade_laufzeit();

Ort::Env neue_umgebung();

// Große Puffer einer Seite bleiben für die nächste in der Halde, statt jedes Mal vom System
// geholt und ihm zurückgegeben zu werden.
void behalte_seitenspeicher();
Ort::SessionOptions sitzungsoptionen(int threads);

// Der Inhalt einer Datei der Engine (Modell, Wortliste); DateiFehler wenn sie fehlt oder nicht
// lesbar ist, OcrFehler wenn sie leer ist.
QByteArray lies_modelldatei(const QString& pfad);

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
