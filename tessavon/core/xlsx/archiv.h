#pragma once
// Zip archives held in memory: read single entries, and write a copy with some entries
// replaced or added while every other entry is carried over byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace tessavon::core::xlsx::archiv {

// Entry names in a package compare without regard to case.
using Eintraege = std::vector<std::pair<QString, QByteArray>>;

// The named entries of `archiv`, in the order asked for; none when `archiv` is no readable zip
// or one of them is missing or cannot be unpacked.
std::optional<std::vector<QByteArray>> lies(const QByteArray& archiv, const QStringList& namen);

// `archiv` (empty: a new archive) with `neu` put in place of entries of the same name or added
// after them; none when the archive cannot be built.
std::optional<QByteArray> mit(const QByteArray& archiv, const Eintraege& neu);

}  // namespace tessavon::core::xlsx::archiv
