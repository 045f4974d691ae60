#pragma once
// Files a confirmed receipt as a named PDF under year, kind and month of the target folder.

#include "tessavon/core/modelle.h"

#include <QString>
#include <QStringList>

namespace tessavon::core::ablage {

extern const QStringList MONATSNAMEN;

// basis/2026/Eingangsrechnungen/03 März; touches nothing. `beleg.datum` must be set.
QString zielordner(const QString& basis, const Beleg& beleg, bool lieferscheine_getrennt = false);
// Writes the PDF and returns its path; never overwrites. Throws DateiFehler / PdfFehler.
QString lege_ab(const QString& basis, const Beleg& beleg, bool lieferscheine_getrennt = false);
// `pfad` when free, else "name (2).pdf", "name (3).pdf", ...
QString _freier_name(const QString& pfad);

}  // namespace tessavon::core::ablage
