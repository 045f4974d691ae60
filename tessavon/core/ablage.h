#pragma once
// Legt einen bestätigten Beleg als benanntes PDF unter Jahr, Art und Monat des Zielordners ab.

#include "tessavon/core/modelle.h"

#include <QString>
#include <QStringList>

namespace tessavon::core::ablage {

extern const QStringList MONATSNAMEN;

// basis/2026/Eingangsrechnungen/03 März; rührt nichts an. `beleg.datum` muss gesetzt sein.
QString zielordner(const QString& basis, const Beleg& beleg, bool lieferscheine_getrennt = false);
// Schreibt das PDF und gibt seinen Pfad zurück; überschreibt nie. Wirft DateiFehler / PdfFehler.
QString lege_ab(const QString& basis, const Beleg& beleg, bool lieferscheine_getrennt = false);
// `pfad`, wenn frei, sonst "name (2).pdf", "name (3).pdf", ...
QString _freier_name(const QString& pfad);

}  // namespace tessavon::core::ablage
