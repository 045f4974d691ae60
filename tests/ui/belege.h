#pragma once
// Ein vollständiger, stimmiger Beleg für die Fenstertests: 14.03.2026, netto 72,83, USt 14,57, brutto 87,40.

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
