#pragma once
// Zip archives held in memory: read single entries, and write a copy with some entries
// replaced or added while every other entry is carried over byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tessavon::core::xlsx::archiv {

// Entry names in a package compare without regard to case.
using Eintraege = std::vector<std::pair<QString, QByteArray>>;

// Größer entpackt wird kein Teil gelesen: eine Tabelle von 200 MB ist weit über jeder Belegliste,
// und ein kleines Paket, das zu Gigabytes aufgeht, soll den Speicher nicht füllen.
inline constexpr qint64 GROESSTER_TEIL = 200LL * 1024 * 1024;

// Die genannten Einträge von `archiv` in der verlangten Reihenfolge, oder warum nicht: kein
// lesbares ZIP, ein Eintrag fehlt, lässt sich nicht entpacken oder ergibt mehr als GROESSTER_TEIL.
using Gelesen = std::variant<std::vector<QByteArray>, QString>;
Gelesen lies(const QByteArray& archiv, const QStringList& namen);

// `archiv` (empty: a new archive) with `neu` put in place of entries of the same name or added
// after them; none when the archive cannot be built.
std::optional<QByteArray> mit(const QByteArray& archiv, const Eintraege& neu);

}  // namespace tessavon::core::xlsx::archiv
