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

// Ein XML-Teil des Pakets.
struct Teil {
    QString name;
    pugi::xml_document xml;
    std::string praefix;  // Namensraumpräfix des Wurzelelements mit seinem ":", oder leer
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
    QByteArray archiv;  // die Datei, wie gelesen; leer für eine neue Mappe
    Teil typen, paket_bez, mappe, mappe_bez, blatt, stile;
    pugi::xml_node blatt_eintrag;  // <sheet> des aktiven Blatts im Teil der Mappe
    pugi::xml_node daten;          // <sheetData>
    std::vector<Zeile> zeilen;     // jede <row>, in Dateireihenfolge
    int letzte = 0;                // angehängt wird unter dieser Zeile
    int min_zeile = 0, max_zeile = 0, min_spalte = 0, max_spalte = 0;  // Umfang der Zellen, 0: keine
    std::string zeile_name, zelle_name, wert_name, formel_name, text_name, inline_name;
    std::map<std::pair<int, Aenderung>, int> xf_fuer;
    std::map<int, bool> datumsstil;  // Zellstil -> zeigt seine Zahl als Datum oder Zeit
};

// --- Paket und XML-Teile (xlsx.cpp) ---

[[noreturn]] void keine_mappe(const QString& pfad, const QString& grund);
// Ein Knoten als Text: so vergleichen sich zwei Einträge einer Liste.
QByteArray serialisiert(const pugi::xml_node& knoten);
// Das Kind `name` von `eltern`; fehlt es, wird es angelegt, wo die Ordnung des Schemas es hinstellt.
pugi::xml_node kind(pugi::xml_node eltern, const Teil& teil, const char* name, const std::vector<std::string>& ordnung);
void setze_attribut(pugi::xml_node k, const char* name, const char* wert);
// Die Kinder `name` von `liste` der Reihe nach.
std::vector<pugi::xml_node> eintraege(const pugi::xml_node& liste, const std::string& name);

// --- Das aktive Blatt (blatt.cpp) ---

// `pfad` nennt die Datei im Fehler für eine Zeile oder Spalte jenseits des Formats.
void bereite_blatt_vor(Inhalt& m, const QString& pfad);
// Die Spalte einer Zelle: aus ihrem Bezug, sonst die nach der vorigen Zelle.
int spalte_der(const pugi::xml_node& zelle, int vorige);
// Die Zelle in `zeile` und `spalte`, angelegt, wo sie fehlt; Umfang und Dimension des Blatts
// schließen sie danach ein.
pugi::xml_node zelle(Inhalt& m, int zeile, int spalte);

}  // namespace tessavon::core::xlsx
