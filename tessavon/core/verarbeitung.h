#pragma once
// Der Weg eines Belegs: laden -> Text holen -> Werte ziehen -> Status setzen.

#include "tessavon/core/aliase.h"
#include "tessavon/core/lader.h"
#include "tessavon/core/modelle.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tessavon::core::verarbeitung {

inline constexpr int MIN_TEXT = 40;

// fertig (ab 1), gesamt, anzeige_name der eben gelesenen Seite.
using Melde = std::function<void(int fertig, int gesamt, const QString& name)>;

// Eine Seite; wirft nie für eine scheiternde Seite, die als FEHLER zurückkommt.
Beleg verarbeite(const QString& pfad, int seite = 0, bool mehrseitig = false,
                 const aliase::Aliastabelle* aliase = nullptr, const QString& eigene_firma = QString());

// Verarbeitet alle Seiten eines Ordners. Folgeseiten werden an den vorigen Beleg derselben
// Datei gehängt statt ein eigener Beleg zu werden; melde(fertig, gesamt, name) meldet den
// Fortschritt.
QList<Beleg> verarbeite_ordnerseiten(const QList<lader::Belegseite>& seiten,
                                     const aliase::Aliastabelle* aliase = nullptr,
                                     const Melde& melde = nullptr,
                                     const QString& eigene_firma = QString());

// Der Schlüssel für Doppelte in einem Stapel: Datum, Lieferant klein geschrieben (ungetrimmt),
// Brutto auf Cent gerundet.
struct Stapelschluessel {
    QDate datum;
    QString lieferant;
    double brutto = 0.0;
    bool operator==(const Stapelschluessel&) const = default;
};

size_t qHash(const Stapelschluessel& s, size_t seed = 0);

// Keiner für einen Beleg ohne Datum, Lieferant oder Bruttobetrag (also jeden Lieferschein).
std::optional<Stapelschluessel> stapelschluessel(const Beleg& b);

// Gleicher Tag, gleicher Lieferant, gleicher Bruttobetrag im selben Stapel: der spätere
// Beleg wird ein Prüffall. Der erste bleibt normal, damit genau einer übrig bleibt, wenn
// der Nutzer die Kopie überspringt. Lieferscheine haben keinen Betrag und werden nicht
// verglichen: zwei Lieferungen desselben Lieferanten am selben Tag sind völlig normal.
void markiere_duplikate(QList<Beleg>& belege);

}  // namespace tessavon::core::verarbeitung
