#pragma once
// Was die Suchen des Parsers teilen: den einmal zerlegten Belegtext und die Stichwortsuche.
// Nur für die Quelldateien des Parsers.

#include "tessavon/core/aliase.h"
#include "tessavon/core/parser.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace tessavon::core::parser::intern {

// Die Stichworttabellen, gegen die eine Zeile geprüft wird, je ein Bit.
enum Stichworttabelle : unsigned { DATUM = 1, OHNE_BETRAG = 2, BRUTTO = 4, NETTO = 8, UST = 16 };
// Die Tabellen, von denen ein Eintrag in der klein geschriebenen Zeile steht, als Bits.
unsigned stichwort_tabellen(QStringView zeile_klein);

// Ein Belegtext in Zeilen, wie geschrieben und klein geschrieben. Jede Suche liest diese Zeilen;
// einmal klein zu schreiben statt in jeder Suche spart viel Zeit. Die kleinen Zeilen entstehen
// Zeile für Zeile, so gehört zu jeder Zeile genau eine, was immer ein Text enthält.
struct Belegtext {
    QStringList zeilen;
    QString klein;
    QStringList zeilen_klein;
};

// Die Mustersuche weist einen Text mit einem einzelnen Surrogat ab und findet dann gar nichts in
// ihm. U+FFFD fällt in dieselben Klassen (kein Buchstabe, keine Ziffer, kein Leerraum), so liest
// jede Suche den Rest eines solchen Textes wie sonst auch.
QString ohne_einzelne_surrogate(const QString& text);
Belegtext zerlege(const QString& roh);

// Die drei Suchen auf einem schon zerlegten Text: parse_beleg zerlegt ihn einmal für alle.
std::optional<QDate> datum_in(const Belegtext& t, QDate bis);
Betraege betraege_in(const Belegtext& t);
QString lieferant_in(const Belegtext& t, const aliase::Aliastabelle* aliase);

}  // namespace tessavon::core::parser::intern
