#pragma once
// Gelernte Lieferantennamen: Name -> die dafür gesehenen Schreibweisen, gespeichert in "aliase.json".

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tessavon::core::aliase {

// Namen und Varianten vergleichen sich genau; die Reihenfolge des Einfügens bleibt.
using Aliastabelle = std::vector<std::pair<QString, QStringList>>;

// %APPDATA%/Tessavon/aliase.json (der Benutzerordner, wenn APPDATA fehlt), beim Start festgelegt.
const QString& DATEI();
// Die Datei unter `appdata`, oder unter dem Benutzerordner, wenn `appdata` leer ist.
QString _datei_aus(const QString& appdata);

Aliastabelle lade();
// Schreibt die ganze Datei atomar neu; ein Dateisystemfehler wirft DateiFehler, ebenso eine
// Datei, die etwas anderes als eine Tabelle hält: sie bleibt, wie sie ist.
void speichere(const Aliastabelle& aliase);
// Merkt sich `erkannt` als Variante von `korrigiert`; gibt dieselbe Tabelle zurück.
Aliastabelle& lerne(Aliastabelle& aliase, const QString& erkannt, const QString& korrigiert);

}  // namespace tessavon::core::aliase
