#pragma once
// A complete, plausible receipt for window tests: 14.03.2026, net 72.83, VAT 14.57, gross 87.40.

#include "tessavon/core/modelle.h"

inline tessavon::core::Beleg testbeleg(const QString& quelle, tessavon::core::Status status,
                                       const QString& lieferant = QStringLiteral("Hornbach"))
{
    tessavon::core::Beleg b;
    b.quelle = quelle;
    b.status = status;
    b.datum = QDate(2026, 3, 14);
    b.lieferant = lieferant;
    b.netto = 72.83;
    b.ust = 14.57;
    b.brutto = 87.4;
    return b;
}
