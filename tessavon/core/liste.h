#pragma once
// Belegliste als Excel- und CSV-Datei schreiben.

#include "tessavon/core/modelle.h"

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>
#include <utility>

namespace tessavon::core::liste {

extern const QStringList SPALTEN;
// "rechnung" -> "Eingangsrechnung", ...
QString ART_TEXT(const QString& art);

// (ISO-Datum, Lieferant getrimmt und klein geschrieben, Brutto "87.40").
using Listenschluessel = std::tuple<QString, QString, QString>;
// Eine Zeile der Liste, ihre sieben Spalten in ihrer Reihenfolge. Ein leerer Text und ein
// fehlender Betrag lassen ihr Feld leer.
struct Listenzeile {
    QString datum;  // ISO-Form, leer ohne Datum
    QString lieferant;
    std::optional<double> netto, ust, brutto;
    QString datei;  // Name der abgelegten Datei
    QString art;    // ART_TEXT der Belegart

    bool operator==(const Listenzeile&) const = default;
};

// Hängt die abgelegten Belege (die mit zieldatei) an Belegliste.xlsx und .csv in `basis` an.
std::pair<QString, QString> schreibe_listen(const QString& basis, const QList<Beleg>& belege);
// Die laut Liste im Zielordner schon abgelegten Belege, als Menge von Tripeln, für die Prüfung
// auf Doppelte über frühere Läufe hinweg.
QSet<Listenschluessel> lese_vorhandene(const QString& basis);
std::optional<Listenschluessel> schluessel(const Beleg& b);

Listenzeile _zeile(const Beleg& b);
void _schreibe_xlsx(const QString& pfad, const QList<Listenzeile>& zeilen);
void _schreibe_csv(const QString& pfad, const QList<Listenzeile>& zeilen);

}  // namespace tessavon::core::liste

// Für QSet: gefunden über QString, den Namensraum der Elemente des Tripels.
inline size_t qHash(const tessavon::core::liste::Listenschluessel& k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, std::get<0>(k), std::get<1>(k), std::get<2>(k));
}
