#pragma once
// Eine kleine Schicht für XLSX-Arbeitsmappen: eine Mappe anlegen oder öffnen, Zeilen an ihr
// aktives Blatt hängen, fette Zellen, Spaltenbreiten, das Betragsformat "#,##0.00" und ein
// atomares Speichern. Was die Schicht nicht ändert, bleibt in der Datei, wie es war.

#include <QList>
#include <QString>
#include <memory>
#include <variant>

namespace tessavon::core::xlsx {

// Ein Zellwert: keiner, Text oder Zahl.
using Wert = std::variant<std::monostate, QString, double>;

struct Inhalt;

// Eine Arbeitsmappe im Speicher; was sich ändert, ist ihr aktives Blatt. Zeilen und Spalten zählen
// ab 1. Eine Mappe entsteht nur durch neue_mappe oder oeffne und ist weder kopier- noch
// verschiebbar: eine leere Mappe gibt es nicht.
class Mappe {
public:
    ~Mappe();
    Mappe(const Mappe&) = delete;
    Mappe& operator=(const Mappe&) = delete;

    Inhalt& inhalt() { return *inhalt_; }
    const Inhalt& inhalt() const { return *inhalt_; }

private:
    explicit Mappe(std::unique_ptr<Inhalt> inhalt);
    friend Mappe neue_mappe();
    friend Mappe oeffne(const QString& pfad);

    std::unique_ptr<Inhalt> inhalt_;
};

// Ein leeres Blatt "Tabelle1".
Mappe neue_mappe();
// DateiFehler, wenn die Datei unlesbar oder keine Mappe mit einem Tabellenblatt als aktivem Blatt ist.
Mappe oeffne(const QString& pfad);

// WertFehler für einen Namen, den Excel ablehnt (leer, über 31 Zeichen, []:*?/\, schon vergeben).
void setze_titel(Mappe& mappe, const QString& titel);
// Eine Zeile unter der letzten Zeile, die eine Zelle hält; ein Wert "keiner" lässt seine Zelle aus.
// WertFehler für eine Zahl, die nicht endlich ist.
void haenge_an(Mappe& mappe, const QList<Wert>& werte);
void setze_fett(Mappe& mappe, int zeile, int spalte);
// Breite in den Zeicheneinheiten des Formats.
void setze_breite(Mappe& mappe, int spalte, double breite);
// "#,##0.00" für jede Zelle mit einer Zahl in diesen Spalten, von `ab_zeile` bis zur letzten Zeile.
void setze_betragsformat(Mappe& mappe, int erste_spalte, int letzte_spalte, int ab_zeile);

// Ganz über eine temporäre Datei geschrieben: ein gescheitertes Speichern lässt die alte Datei, wie sie war.
void speichere(const Mappe& mappe, const QString& pfad);

// 1 -> "A", 26 -> "Z", 27 -> "AA".
QString _spaltenname(int spalte);
// Zeichen, die XML nicht fassen kann, und CR als _xHHHH_; bei einem "_x", das sich so läse, wird
// das "_" maskiert, damit Excel den Text genau zeigt.
QString _maskiere(const QString& text);

}  // namespace tessavon::core::xlsx
