#pragma once
// Das Innere einer Arbeitsmappe, geteilt von den Quelldateien der Schicht: die XML-Teile des
// Pakets, die Zeilen des aktiven Blatts und die Hilfen, die Paket, Blatt und Stile einander leihen.

#include "tessavon/core/xlsx/xlsx.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace tessavon::core::xlsx {

// One XML part of the package.
struct Teil {
    QString name;
    pugi::xml_document xml;
    std::string praefix;  // namespace prefix of the root element with its ":", or empty
    bool geaendert = false;

    std::string n(const char* lokal) const { return praefix + lokal; }
    pugi::xml_node wurzel() const { return xml.document_element(); }
};

struct Zeile {
    int nummer;
    pugi::xml_node knoten;
};

enum class Aenderung { FETT, BETRAG };

struct Inhalt {
    QByteArray archiv;  // the file as read; empty for a new workbook
    Teil typen, paket_bez, mappe, mappe_bez, blatt, stile;
    pugi::xml_node blatt_eintrag;  // <sheet> of the active sheet in the workbook part
    pugi::xml_node daten;          // <sheetData>
    std::vector<Zeile> zeilen;     // every <row>, in file order
    int letzte = 0;                // append below this row
    int min_zeile = 0, max_zeile = 0, min_spalte = 0, max_spalte = 0;  // cells held, 0: none
    std::string zeile_name, zelle_name, wert_name, formel_name, text_name, inline_name;
    std::map<std::pair<int, Aenderung>, int> xf_fuer;
    std::map<int, bool> datumsstil;  // cell style -> shows its number as a date or time
};

// --- Paket und XML-Teile (xlsx.cpp) ---

[[noreturn]] void keine_mappe(const QString& pfad, const QString& grund);
// Ein Knoten als Text: so vergleichen sich zwei Einträge einer Liste.
QByteArray serialisiert(const pugi::xml_node& knoten);
// The child `name` of `eltern`, made where the schema order puts it when missing.
pugi::xml_node kind(pugi::xml_node eltern, const Teil& teil, const char* name, const std::vector<std::string>& ordnung);
void setze_attribut(pugi::xml_node k, const char* name, const char* wert);
// Die Kinder `name` von `liste` der Reihe nach.
std::vector<pugi::xml_node> eintraege(const pugi::xml_node& liste, const std::string& name);

// --- Das aktive Blatt (blatt.cpp) ---

// `pfad` nennt die Datei im Fehler für eine Zeile oder Spalte jenseits des Formats.
void bereite_blatt_vor(Inhalt& m, const QString& pfad);
// A cell's column: from its reference, else the one after the previous cell.
int spalte_der(const pugi::xml_node& zelle, int vorige);
// Die Zelle in `zeile` und `spalte`, angelegt, wo sie fehlt; Umfang und Dimension des Blatts
// schließen sie danach ein.
pugi::xml_node zelle(Inhalt& m, int zeile, int spalte);

}  // namespace tessavon::core::xlsx
