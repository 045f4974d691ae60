#pragma once
// Ganze Dateien: eine Datei wird in einem Zug gelesen und ganz oder gar nicht geschrieben.

#include "tessavon/core/fehler.h"

#include <QByteArray>
#include <QString>

namespace tessavon::core::datei {

// Die Byte-Order-Mark von UTF-8, die manche Programme einer Textdatei voranstellen.
inline const QByteArray BOM = QByteArrayLiteral("\xEF\xBB\xBF");
// `inhalt` ohne eine BOM am Anfang.
QByteArray ohne_bom(QByteArray inhalt);

// Wirft DateiFehler, wenn die Datei fehlt oder nicht gelesen werden kann.
QByteArray lies_ganz(const QString& pfad);

// Über eine temporäre Datei neben dem Ziel, am Ende umbenannt: bei jedem Fehler bleibt das Ziel,
// wie es war, und keine temporäre Datei zurück. Wirft DateiFehler.
void schreibe_ganz(const QString& pfad, const QByteArray& daten);

// Warum `pfad` nicht geschrieben werden konnte, als Meldung mit dem Pfad: "Kein Speicherplatz
// mehr", "Keine Schreibberechtigung" oder allgemein. Gleich nach dem gescheiterten Aufruf zu
// bilden, solange errno noch dessen Fehlernummer hält (errno vor dem Schreiben auf 0 setzen);
// `benoetigt` ist, was noch auf die Platte sollte.
DateiFehler schreibfehler(const QString& pfad, qint64 benoetigt);

}  // namespace tessavon::core::datei
