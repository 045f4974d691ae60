#pragma once
// Unabhängige Prüfung geschriebener Arbeitsmappen mit Python und openpyxl.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace testhilfen {

// Führt `skript` mit dem Python aus, das CMake mit openpyxl gefunden hat (TESSAVON_PYTHON),
// `argumente` in sys.argv[1:], und gibt seine Ausgabe als JSON zurück; scheitert das Skript,
// scheitert der Test.
QJsonValue python_json(const QString& skript, const QStringList& argumente = {});

// Was openpyxl von einer Arbeitsmappe sieht: "titel" und "max_zeile" des aktiven Blatts,
// "blaetter" (alle Blattnamen), "breiten" (eigene Spaltenbreiten nach Buchstabe) und "zellen",
// jede Zelle mit Wert, Fettdruck oder Zahlenformat, in Zeilenfolge: "ref", "wert", "typ"
// (openpyxls Datentyp), "fett", "format", "fuellung".
QJsonObject xlsx_inhalt(const QString& pfad);
// Die Zelle `ref` eines xlsx_inhalt oder ein leeres Objekt.
QJsonObject zelle(const QJsonObject& inhalt, const QString& ref);

// Was ein Tabellenprogramm an der Arbeitsmappe unter `pfad` bemängeln würde: XML, das nicht
// wohlgeformt ist, Kinder des Blatts außerhalb der Schemafolge, Zeilen oder Zellen außer der
// Reihe, Stilnummern außerhalb von cellXfs, eine Dimension, die Zellen auslässt, falsche
// count-Attribute.
QStringList xlsx_maengel(const QString& pfad);

}  // namespace testhilfen
