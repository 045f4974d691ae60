#pragma once
// Whole files: a file is read in one go and written whole or not at all.

#include "tessavon/core/fehler.h"

#include <QByteArray>
#include <QString>

namespace tessavon::core::datei {

// Die Byte-Order-Mark von UTF-8, die manche Programme einer Textdatei voranstellen.
inline const QByteArray BOM = QByteArrayLiteral("\xEF\xBB\xBF");
// `inhalt` ohne eine BOM am Anfang.
QByteArray ohne_bom(QByteArray inhalt);

// Throws DateiFehler when the file is missing or cannot be read.
QByteArray lies_ganz(const QString& pfad);

// Through a temporary file beside the target, renamed at the end: on any failure the
// target stays as it was and no temporary file is left. Throws DateiFehler.
void schreibe_ganz(const QString& pfad, const QByteArray& daten);

// Warum `pfad` nicht geschrieben werden konnte, als Meldung mit dem Pfad: "Kein Speicherplatz
// mehr", "Keine Schreibberechtigung" oder allgemein. Gleich nach dem gescheiterten Aufruf zu
// bilden, solange errno noch dessen Fehlernummer hält (errno vor dem Schreiben auf 0 setzen);
// `benoetigt` ist, was noch auf die Platte sollte.
DateiFehler schreibfehler(const QString& pfad, qint64 benoetigt);

}  // namespace tessavon::core::datei
