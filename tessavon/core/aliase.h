#pragma once
// Learned supplier names: canonical name -> spellings seen for it, kept in "aliase.json".

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tessavon::core::aliase {

// Keys and variants compare exactly; insertion order is kept.
using Aliastabelle = std::vector<std::pair<QString, QStringList>>;

// %APPDATA%/Tessavon/aliase.json (home folder when APPDATA is unset), fixed at start.
const QString& DATEI();
// The file below `appdata`, or below the home folder when `appdata` is empty.
QString _datei_aus(const QString& appdata);

Aliastabelle lade();
// Rewrites the whole file atomically; a file-system error throws DateiFehler, and so does
// a file holding something that is no table, which is left as it is.
void speichere(const Aliastabelle& aliase);
// Remembers `erkannt` as a variant of `korrigiert`; returns the same table.
Aliastabelle& lerne(Aliastabelle& aliase, const QString& erkannt, const QString& korrigiert);

}  // namespace tessavon::core::aliase
