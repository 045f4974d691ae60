#pragma once
// ZIP-Archive im Speicher: einzelne Einträge lesen und eine Kopie schreiben, in der einige
// Einträge ersetzt oder hinzugefügt sind, während jeder andere Byte für Byte mitkommt.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tessavon::core::xlsx::archiv {

// Eintragsnamen eines Pakets vergleichen sich ohne Rücksicht auf Groß- und Kleinschreibung.
using Eintraege = std::vector<std::pair<QString, QByteArray>>;

// Größer entpackt wird kein Teil gelesen: eine Tabelle von 200 MB ist weit über jeder Belegliste,
// und ein kleines Paket, das zu Gigabytes aufgeht, soll den Speicher nicht füllen.
inline constexpr qint64 GROESSTER_TEIL = 200LL * 1024 * 1024;

// Die genannten Einträge von `archiv` in der verlangten Reihenfolge, oder warum nicht: kein
// lesbares ZIP, ein Eintrag fehlt, lässt sich nicht entpacken oder ergibt mehr als GROESSTER_TEIL.
using Gelesen = std::variant<std::vector<QByteArray>, QString>;
Gelesen lies(const QByteArray& archiv, const QStringList& namen);

// `archiv` (leer: ein neues Archiv) mit `neu` an der Stelle gleichnamiger Einträge oder nach ihnen
// angefügt; keines, wenn sich das Archiv nicht bauen lässt.
std::optional<QByteArray> mit(const QByteArray& archiv, const Eintraege& neu);

}  // namespace tessavon::core::xlsx::archiv
