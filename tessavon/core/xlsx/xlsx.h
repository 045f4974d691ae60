#pragma once
// A small XLSX workbook layer: create a workbook or open one, append rows to its active sheet,
// bold cells, column widths, the amount format "#,##0.00", and an atomic save. Everything the
// layer does not change stays in the file as it was.

#include <QList>
#include <QString>
#include <memory>
#include <variant>

namespace tessavon::core::xlsx {

// A cell value: none, text or number.
using Wert = std::variant<std::monostate, QString, double>;

struct Inhalt;

// One workbook in memory; its active sheet is the one that changes. Rows and columns count from 1.
// Eine Mappe entsteht nur durch neue_mappe oder oeffne und ist weder kopier- noch verschiebbar:
// eine leere Mappe gibt es nicht.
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

// One empty sheet "Tabelle1".
Mappe neue_mappe();
// DateiFehler when the file cannot be read or is no workbook with a worksheet as active sheet.
Mappe oeffne(const QString& pfad);

// WertFehler for a name Excel refuses (empty, over 31 characters, []:*?/\, taken).
void setze_titel(Mappe& mappe, const QString& titel);
// One row below the last row that holds a cell; a value of none leaves its cell out.
// WertFehler for a number that is not finite.
void haenge_an(Mappe& mappe, const QList<Wert>& werte);
void setze_fett(Mappe& mappe, int zeile, int spalte);
// Width in the format's character units.
void setze_breite(Mappe& mappe, int spalte, double breite);
// "#,##0.00" for every cell holding a number in these columns, from `ab_zeile` to the last row.
void setze_betragsformat(Mappe& mappe, int erste_spalte, int letzte_spalte, int ab_zeile);

// Written whole through a temporary file: a failed save leaves the old file as it was.
void speichere(const Mappe& mappe, const QString& pfad);

// 1 -> "A", 26 -> "Z", 27 -> "AA".
QString _spaltenname(int spalte);
// Characters XML cannot hold, and CR, as _xHHHH_; an "_x" that would read as such an escape
// gets its "_" escaped, so Excel shows the text exactly.
QString _maskiere(const QString& text);

}  // namespace tessavon::core::xlsx
