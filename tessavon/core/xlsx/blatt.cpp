// Das aktive Blatt: Zeilen und Zellen, Titel, Spaltenbreiten.

#include "tessavon/core/xlsx/xlsx.h"
#include "tessavon/core/xlsx/intern.h"

#include "tessavon/core/fehler.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <variant>

namespace tessavon::core::xlsx {

namespace {

// Die Reihenfolge der Kinder nach dem Schema; eine Datei, die sie bricht, will Excel reparieren.
const std::vector<std::string> ORDNUNG_BLATT = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts",
    "extLst"};

// Die Grenzen des Formats; was darüber hinaus zeigt, kommt aus keinem Tabellenprogramm.
constexpr int MAX_ZEILEN = 1048576;
// Column XFD: X, F, D give 24, then 24*26+6 = 630, then 630*26+4 = 16384.
constexpr int MAX_SPALTEN = 16384;

// Spalte eines Zellbezugs wie "AB12"; 0 ohne Buchstaben. Jede Spalte jenseits des Formats
// ergibt MAX_SPALTEN + 1, wie viele Buchstaben auch folgen.
int spalte_aus(const char* ref)
{
    int spalte = 0;
    for (; *ref; ++ref) {
        const char c = *ref;
        int ziffer;
        if (c >= 'A' && c <= 'Z')
            ziffer = c - 'A' + 1;
        else if (c >= 'a' && c <= 'z')
            ziffer = c - 'a' + 1;
        else
            break;
        // The cap also keeps a long run of letters from overflowing: the largest product is
        // 16385*26+26, well inside an int. "AB12" goes 1, then 1*26+2 = 28, and stops at the
        // digit.
        spalte = std::min(spalte * 26 + ziffer, MAX_SPALTEN + 1);
    }
    return spalte;
}

// to_chars gives the shortest text that reads back as the same double, with a point as decimal
// separator whatever the locale: 12.5 becomes "12.5". That is at most 24 characters, so 32 are
// enough. It would also write "inf" or "nan", which haenge_an rejects beforehand.
std::string zahl_text(double wert)
{
    char puffer[32];
    const auto ergebnis = std::to_chars(puffer, puffer + sizeof puffer, wert);
    return std::string(puffer, ergebnis.ptr);
}

std::string zellbezug(int zeile, int spalte)
{
    return (_spaltenname(spalte) + QString::number(zeile)).toStdString();
}

// Rows and columns count from 1, so min_zeile == 0 can stand for "no cell yet". The first cell
// sets all four bounds, later ones only widen them; nothing here shrinks the range.
void umfasse(Inhalt& m, int zeile, int spalte)
{
    if (m.min_zeile == 0) {
        m.min_zeile = m.max_zeile = zeile;
        m.min_spalte = m.max_spalte = spalte;
        return;
    }
    m.min_zeile = std::min(m.min_zeile, zeile);
    m.max_zeile = std::max(m.max_zeile, zeile);
    m.min_spalte = std::min(m.min_spalte, spalte);
    m.max_spalte = std::max(m.max_spalte, spalte);
}

// Brings <dimension> in line with the tracked range; a sheet without that element stays without
// it. Rows 2 to 5 and columns 2 to 4 give "B2:D5", a single cell just "B2", no cells "A1". Call it
// after umfasse, or the old range is written.
void aktualisiere_dimension(Inhalt& m)
{
    auto dimension = m.blatt.wurzel().child(m.blatt.n("dimension").c_str());
    if (!dimension)
        return;
    std::string ref = "A1";
    if (m.min_zeile > 0) {
        ref = zellbezug(m.min_zeile, m.min_spalte);
        if (m.max_zeile != m.min_zeile || m.max_spalte != m.min_spalte)
            ref += ':' + zellbezug(m.max_zeile, m.max_spalte);
    }
    setze_attribut(dimension, "ref", ref.c_str());
}

// Die <row> mit der Nummer `nummer`; fehlt sie, wird sie in Zeilenreihenfolge angelegt.
pugi::xml_node zeile_an(Inhalt& m, int nummer)
{
    // The binary search needs m.zeilen in rising order of number. Inserting at pos keeps that
    // order, and puts the XML row before the same neighbour.
    const auto pos = std::lower_bound(m.zeilen.begin(), m.zeilen.end(), nummer,
                                      [](const Zeile& z, int n) { return z.nummer < n; });
    if (pos != m.zeilen.end() && pos->nummer == nummer)
        return pos->knoten;
    auto knoten = pos == m.zeilen.end() ? m.daten.append_child(m.zeile_name.c_str())
                                        : m.daten.insert_child_before(m.zeile_name.c_str(), pos->knoten);
    knoten.append_attribute("r").set_value(nummer);
    // The list and the XML must gain the row together. The insertion may move the vector's
    // storage, so no reference or iterator into m.zeilen may be held across a call that can create
    // a row.
    m.zeilen.insert(pos, {nummer, knoten});
    return knoten;
}

// Die Zelle von `zeile` in `spalte`; fehlt sie, wird sie in Spaltenreihenfolge angelegt.
pugi::xml_node zelle_an(Inhalt& m, pugi::xml_node zeile, int nummer, int spalte)
{
    int s = 0;
    for (auto zelle : zeile.children(m.zelle_name.c_str())) {
        // s carries the previous column along, because a cell without a reference takes its place
        // from the one before it.
        s = spalte_der(zelle, s);
        if (s == spalte)
            return zelle;
        // The first cell further right marks the gap: with cells in A and D, a request for column
        // 2 reaches D (4 > 2) and inserts B2 before it.
        if (s > spalte) {
            auto neu = zeile.insert_child_before(m.zelle_name.c_str(), zelle);
            neu.append_attribute("r").set_value(zellbezug(nummer, spalte).c_str());
            return neu;
        }
    }
    auto neu = zeile.append_child(m.zelle_name.c_str());
    neu.append_attribute("r").set_value(zellbezug(nummer, spalte).c_str());
    return neu;
}

// Excel's rules for sheet names: 1 to 31 UTF-16 units, no apostrophe at either end, none of [ ] :
// * ? / \, and not "History", which Excel reserves in any case.
bool ist_blattname_erlaubt(const QString& titel)
{
    static const QRegularExpression verboten(QStringLiteral("[\\[\\]:*?/\\\\]"));
    return !titel.isEmpty() && titel.size() <= 31 && !titel.startsWith(u'\'') && !titel.endsWith(u'\'')
        && !titel.contains(verboten) && titel.compare(QStringLiteral("History"), Qt::CaseInsensitive) != 0;
}

}  // namespace

// spalte_aus gives 0 for a missing reference or one without letters, and then the position
// decides. Callers walk a row from its start with vorige = 0, so a first cell without a reference
// is column 1.
int spalte_der(const pugi::xml_node& zelle, int vorige)
{
    const int s = spalte_aus(zelle.attribute("r").as_string());
    return s > 0 ? s : vorige + 1;
}

// Runs once on a fresh Inhalt, after m.blatt is loaded: the rows are appended to m.zeilen without
// clearing it. The other functions of the sheet depend on the element names, m.daten and the
// bounds set here.
void bereite_blatt_vor(Inhalt& m, const QString& pfad)
{
    const Teil& b = m.blatt;
    m.zeile_name = b.n("row");
    m.zelle_name = b.n("c");
    m.wert_name = b.n("v");
    m.formel_name = b.n("f");
    m.text_name = b.n("t");
    m.inline_name = b.n("is");
    m.daten = kind(b.wurzel(), b, "sheetData", ORDNUNG_BLATT);
    int nummer = 0;
    for (auto zeile : m.daten.children(m.zeile_name.c_str())) {
        const auto r = zeile.attribute("r");
        // A row without a number follows the one before it: after row 5 comes 6, and the first is
        // 1.
        nummer = r ? r.as_int() : nummer + 1;  // pugixml kappt, was kein int fasst
        if (nummer < 1 || nummer > MAX_ZEILEN)
            keine_mappe(pfad, QStringLiteral("Zeilennummer außerhalb des Formats: %1").arg(nummer));
        m.zeilen.push_back({nummer, zeile});
        int spalte = 0;
        for (auto zelle : zeile.children(m.zelle_name.c_str())) {
            spalte = spalte_der(zelle, spalte);
            // The cap in spalte_aus makes any reference that is too wide arrive here as 16385, and
            // a cell counted on past the last column is caught as well.
            if (spalte > MAX_SPALTEN)
                keine_mappe(pfad, QStringLiteral("Spalte außerhalb des Formats in Zeile %1").arg(nummer));
            umfasse(m, nummer, spalte);
            // Only rows with cells count. If row 3 holds the last cell and row 10 is an empty
            // formatted row, letzte stays 3 and haenge_an goes on in row 4.
            m.letzte = std::max(m.letzte, nummer);
        }
    }
}

// The cell may be new and empty, and still counts as used: asking for row 7 in a sheet that ends
// at row 3 makes haenge_an continue in row 8.
pugi::xml_node zelle(Inhalt& m, int zeile, int spalte)
{
    auto z = zelle_an(m, zeile_an(m, zeile), zeile, spalte);
    umfasse(m, zeile, spalte);
    m.letzte = std::max(m.letzte, zeile);
    aktualisiere_dimension(m);
    m.blatt.geaendert = true;
    return z;
}

QString _spaltenname(int spalte)
{
    QString name;
    // There is no digit for zero, hence the -1 in both places: 28 gives 27 % 26 = 1, "B", then 27
    // / 26 = 1, "A", so "AB". For 0 the name is empty.
    for (; spalte > 0; spalte = (spalte - 1) / 26)
        name.prepend(QChar(u'A' + (spalte - 1) % 26));
    return name;
}

void setze_titel(Mappe& mappe, const QString& titel)
{
    Inhalt& m = mappe.inhalt();
    if (!ist_blattname_erlaubt(titel))
        throw WertFehler(QStringLiteral("Ungültiger Blattname: %1").arg(titel));
    const std::string blatt_name = m.mappe.n("sheet");
    // The sheet's own entry is skipped, so a title may be changed in nothing but its case. Both
    // checks come before the write, and a refused title leaves the workbook as it was.
    for (auto blatt : m.mappe.wurzel().child(m.mappe.n("sheets").c_str()).children(blatt_name.c_str()))
        if (blatt != m.blatt_eintrag
            && QString::fromUtf8(blatt.attribute("name").as_string()).compare(titel, Qt::CaseInsensitive) == 0)
            throw WertFehler(QStringLiteral("Blattname schon vergeben: %1").arg(titel));
    setze_attribut(m.blatt_eintrag, "name", titel.toUtf8().constData());
    m.mappe.geaendert = true;
}

void haenge_an(Mappe& mappe, const QList<Wert>& werte)
{
    Inhalt& m = mappe.inhalt();
    // All numbers are checked before the first node is created, so an exception leaves no
    // half-written row behind.
    for (const Wert& w : werte)
        if (const double* zahl = std::get_if<double>(&w); zahl && !std::isfinite(*zahl))
            throw WertFehler(QStringLiteral("Zahl lässt sich nicht in die Arbeitsmappe schreiben: %1").arg(*zahl));
    if (m.letzte >= MAX_ZEILEN)
        throw WertFehler(QStringLiteral("Das Tabellenblatt ist voll: mehr als %1 Zeilen fasst das Format nicht").arg(MAX_ZEILEN));
    const int nummer = m.letzte + 1;
    // The row may exist already, but then without cells, since it lies below m.letzte. That is why
    // the cells can simply be appended from left to right.
    auto zeile = zeile_an(m, nummer);
    int spalte = 0;
    for (const Wert& w : werte) {
        // Empty values advance the column but create no cell: "a", empty, 5 fills A and C.
        ++spalte;
        if (std::holds_alternative<std::monostate>(w))
            continue;
        auto zelle = zeile.append_child(m.zelle_name.c_str());
        zelle.append_attribute("r").set_value(zellbezug(nummer, spalte).c_str());
        if (const double* zahl = std::get_if<double>(&w)) {
            zelle.append_child(m.wert_name.c_str()).text().set(zahl_text(*zahl).c_str());
        } else {
            const QString& text = std::get<QString>(w);
            // The text stands in the cell itself, so the shared string table need not be read or
            // changed.
            zelle.append_attribute("t").set_value("inlineStr");
            auto t = zelle.append_child(m.inline_name.c_str()).append_child(m.text_name.c_str());
            // Without xml:space="preserve" Excel may drop blanks at the start or end of the text.
            if (text != text.trimmed())
                t.append_attribute("xml:space").set_value("preserve");
            t.text().set(_maskiere(text).toUtf8().constData());
        }
        umfasse(m, nummer, spalte);
    }
    // Set even when no value produced a cell: an empty list leaves a blank row, and the next call
    // writes below it.
    m.letzte = nummer;
    aktualisiere_dimension(m);
    m.blatt.geaendert = true;
}

void setze_breite(Mappe& mappe, int spalte, double breite)
{
    Inhalt& m = mappe.inhalt();
    const Teil& b = m.blatt;
    // A <cols> that is missing is created ahead of <sheetData>, where the schema wants it.
    auto spalten = kind(b.wurzel(), b, "cols", ORDNUNG_BLATT);
    const std::string col = b.n("col");
    const auto setze = [&](pugi::xml_node k) {
        setze_attribut(k, "width", zahl_text(breite).c_str());
        setze_attribut(k, "customWidth", "1");
    };
    const auto neu = [&](pugi::xml_node k) {
        k.append_attribute("min").set_value(spalte);
        k.append_attribute("max").set_value(spalte);
        setze(k);
    };
    m.blatt.geaendert = true;
    for (auto k : spalten.children(col.c_str())) {
        const int von = k.attribute("min").as_int();
        const int bis = k.attribute("max").as_int(von);
        // The search takes the <col> ranges as rising and not overlapping. The first one that does
        // not end before the column either covers it or lies behind the gap where the new entry
        // goes.
        if (bis < spalte)
            continue;
        if (von > spalte)
            return neu(spalten.insert_child_before(col.c_str(), k));
        // Ein Spaltenbereich wird geteilt, damit sich nur diese eine Spalte ändert.
        if (von < spalte) {
            // Column 4 in a range 2 to 6: the copy in front becomes 2 to 3 and k becomes 4 to 6.
            // Below, the copy behind becomes 5 to 6 and k shrinks to 4 to 4.
            spalten.insert_copy_before(k, k).attribute("max").set_value(spalte - 1);
            k.attribute("min").set_value(spalte);
        }
        if (bis > spalte) {
            auto rest = spalten.insert_copy_after(k, k);
            rest.attribute("min").set_value(spalte + 1);
            setze_attribut(rest, "max", std::to_string(bis).c_str());
            setze_attribut(k, "max", std::to_string(spalte).c_str());
        }
        // The width is set last, so both copies have taken over the old width and the other
        // attributes of the range.
        return setze(k);
    }
    neu(spalten.append_child(col.c_str()));
}

}  // namespace tessavon::core::xlsx
