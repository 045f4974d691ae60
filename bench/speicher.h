#pragma once
// Arbeitsspeicher dieses Prozesses, wie das System ihn sieht, für die Benchmarks.

#include <QString>

#include <optional>

namespace benchhilfen {

struct Speicher {
    double belegt_mb = 0;  // jetzt im Arbeitsspeicher (Linux: VmRSS, Windows: Arbeitssatz)
    double spitze_mb = 0;  // höchster Wert seit dem Start (VmHWM, höchster Arbeitssatz)
};

// Nichts auf Systemen, die es nicht nennen.
std::optional<Speicher> speicher();

// "RSS 812 MB, Spitze 1034 MB" oder "Speicher nicht gemessen".
QString speicher_text();

}  // namespace benchhilfen
