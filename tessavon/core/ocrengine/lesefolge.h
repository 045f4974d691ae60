#pragma once
// Lesefolge: erkannte Kästen im Rahmen der Seite, zu Zeilen von oben nach unten geordnet.
// Die Zeilenbildung selbst (`_bilde_zeilen`) steht in engine.h.

#include "tessavon/core/ocrengine/detektion.h"

#include <vector>

namespace tessavon::core::ocrengine {

// Der mittlere Winkel der Oberkanten; nur Kästen, die deutlich breiter als hoch sind, zählen.
double seitenneigung(const std::vector<Viereck>& kaesten);

// Der Kasten um `neigung` zurückgedreht, als achsenparalleles Rechteck mit seinem Text.
Wortkasten im_seitenrahmen(const Viereck& box, double neigung, const QString& text);

}  // namespace tessavon::core::ocrengine
