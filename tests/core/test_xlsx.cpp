/*
 * Tests how xlsx workbooks are created, extended and written. neue_mappe or oeffne yields a Mappe,
 * haenge_an adds rows, the setze_ functions change title, widths and formats, and speichere writes
 * the file. The result is then read back through Python helpers, so the writer is not judged by
 * its own reader. Embedded Python scripts also build workbooks that this writer would not produce
 * itself: foreign, damaged or outside the limits of the format. Errors are expected as DateiFehler
 * for files and WertFehler for values.
 */
#include "tessavon/core/fehler.h"
#include "tessavon/core/xlsx/xlsx.h"

#include "hilfen/dateien.h"
#include "hilfen/erwartungen.h"
#include "hilfen/drucken.h"
#include "hilfen/python.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessavon::core;

namespace {

using testhilfen::zelle;

// Gives the workbook as JSON with title, sheet names, last row, column widths and a list of cells,
// each with reference, value, type and formatting. The file is read anew on each call, so a result
// taken before speichere keeps the old state.
QJsonObject lies(const QString& pfad)
{
    return testhilfen::xlsx_inhalt(pfad);
}

// Joins the references in the order of the cell list. Cells that were left out show up as gaps, as
// in "C2 E2", so one string comparison also catches cells that should not exist.
QString ref_liste(const QJsonObject& mappe)
{
    QStringList refs;
    for (const QJsonValue& z : mappe[QStringLiteral("zellen")].toArray())
        refs.append(z[QStringLiteral("ref")].toString());
    return refs.join(u' ');
}

class Xlsx : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on an invalid
    // folder.
    void SetUp() override { ASSERT_TRUE(ordner.isValid()); }
    QString pfad(const QString& name) const { return ordner.filePath(name); }

    // Eine Mappe, wie ein anderes Programm sie schreibt: geteilte Texte (einer doppelt), Stile mit
    // Füllung und Fett, ein Spaltenbereich, ein verbundener Bereich, eine formatierte leere Zeile
    // unter den Daten und zwei Blätter, von denen das zweite aktiv ist.
    QString fremde_mappe()
    {
        // The later tests count on these positions: headings in A1 to E1, C3 empty, the text "k.
        // A." in E2, numbers in C2, D2, D3 and E3. Data ends in row 3, while row 9 has a height
        // but no cells. Changing the script means changing their expectations.
        const QString ziel = pfad(QStringLiteral("fremd.xlsx"));
        const QJsonValue geteilt = testhilfen::python_json(QStringLiteral(R"PY(
import json, sys, openpyxl
from openpyxl.styles import Font, PatternFill
wb = openpyxl.Workbook()
erstes = wb.active
erstes.title = "Deckblatt"
erstes["A1"] = "bleibt"
ws = wb.create_sheet("Daten")
ws.append(["Datum", "Lieferant", "Netto", "USt", "Brutto"])
ws.append(["2025-01-02", "Hornbach", 10.5, 2, "k. A."])
ws.append(["2025-01-03", "Hornbach", None, 3.25, 1234.5])
ws["C2"].fill = PatternFill("solid", fgColor="FFFFFF00")
ws["A1"].font = Font(bold=True)
ws.column_dimensions.group("A", "F", hidden=False)
ws.column_dimensions["A"].width = 20
ws.merge_cells("F1:G1")
ws.row_dimensions[9].height = 30
wb.active = 1
wb.save(sys.argv[1])

# openpyxl writes text inline; Excel keeps it in shared strings, read by position. The table
# here starts with an unused entry and holds "Hornbach" twice, as tables written over time do.
import re, zipfile
alt = zipfile.ZipFile(sys.argv[1])
teile = {n: alt.read(n) for n in alt.namelist()}
alt.close()
tabelle = ["Hornbach"]
def geteilt(m):
    tabelle.append(m.group(3))
    return '<c %st="s"%s><v>%d</v></c>' % (m.group(1), m.group(2), len(tabelle) - 1)
blatt = teile["xl/worksheets/sheet2.xml"].decode()
teile["xl/worksheets/sheet2.xml"] = re.sub(r'<c ([^>]*?)t="inlineStr"([^>]*)><is><t[^>]*>(.*?)</t></is></c>', geteilt, blatt).encode()
M = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
teile["xl/sharedStrings.xml"] = ('<sst xmlns="%s" count="%d" uniqueCount="%d">' % (M, len(tabelle), len(tabelle))
    + "".join("<si><t>%s</t></si>" % t for t in tabelle) + "</sst>").encode()
teile["xl/_rels/workbook.xml.rels"] = teile["xl/_rels/workbook.xml.rels"].replace(b"</Relationships>",
    b'<Relationship Id="rId99" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
teile["[Content_Types].xml"] = teile["[Content_Types].xml"].replace(b"</Types>",
    b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as neu:
    for n, t in teile.items():
        neu.writestr(n, t)
print(json.dumps(blatt.count('t="inlineStr"')))
)PY"), {ziel});
        // The script prints how many inline texts it found on the data sheet, ten with the rows
        // above. Were openpyxl to store text in another way, the replacement would find nothing
        // and shared strings would go untested without notice. EXPECT is used because ASSERT does
        // not compile in a function that returns a value.
        EXPECT_GT(geteilt.toInt(), 5);
        return ziel;
    }

    QTemporaryDir ordner;
};

}  // namespace

TEST(XlsxNamen, SpaltenUndMaskierung)
{
    // Column names count in base 26 without a zero: after Z comes AA. So 27 is 1·26 + 1, and 703
    // is 1·676 + 1·26 + 1. The pairs sit where a letter or the length changes; 16384 is the last
    // column of the format.
    const std::pair<int, const char*> spalten[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"},
                                                  {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [nummer, name] : spalten)
        EXPECT_EQ(xlsx::_spaltenname(nummer), QString::fromLatin1(name)) << nummer;

    // Characters that XML cannot carry become _xHHHH_, as does \r, which an XML parser would turn
    // into \n. Text that already looks like such an escape has its first underscore escaped, or
    // _x0041_ would read back as A. The pattern needs a small x and four hex digits, so _x41_ and
    // _X0041_ stay as they are.
    const std::pair<QString, QString> texte[] = {
        {QStringLiteral("a\x0B" "b\x01"), QStringLiteral("a_x000B_b_x0001_")},
        {QStringLiteral("a\r\nb\tc"), QStringLiteral("a_x000D_\nb\tc")},
        {QStringLiteral("_x0041_ und _x41_ und _X0041_"), QStringLiteral("_x005F_x0041_ und _x41_ und _X0041_")},
        {QStringLiteral("\uFFFE\uFFFF\uFFFD"), QStringLiteral("_xFFFE__xFFFF_\uFFFD")},
        {QStringLiteral("Bäcker \U0001F9FE"), QStringLiteral("Bäcker \U0001F9FE")},
        {QString(QChar(0xD800)) + u'a', QStringLiteral("_xD800_a")},
    };
    for (const auto& [text, erwartet] : texte)
        EXPECT_EQ(xlsx::_maskiere(text), erwartet) << text.toStdString();
}

TEST_F(Xlsx, NeueMappeMitTypenFettBreitenUndFormat)
{
    xlsx::Mappe m = xlsx::neue_mappe();
    xlsx::setze_titel(m, QStringLiteral("Belege"));
    xlsx::haenge_an(m, {QStringLiteral("Datum"), QStringLiteral("Lieferant"), QStringLiteral("Netto")});
    for (int s = 1; s <= 3; ++s)
        xlsx::setze_fett(m, 1, s);
    // The columns come out of order and leave a gap from 3 to 5. Each must keep its own width, and
    // the gap must get none.
    xlsx::setze_breite(m, 1, 12);
    xlsx::setze_breite(m, 6, 42);
    xlsx::setze_breite(m, 2, 28.5);
    // monostate stands for an empty cell, so row 2 gets no D2 at all. The text with the equals
    // sign has to stay text and not become a formula, and 0.1 + 0.2 has to keep its last digit.
    // Rows may be longer than the heading row.
    xlsx::haenge_an(m, {QStringLiteral("2026-03-14"), QStringLiteral("=SUMME(A1)"), 0.1 + 0.2, std::monostate{}, -5.0});
    xlsx::haenge_an(m, {QStringLiteral(" 1234 "), QStringLiteral("a\x0B" "b"), 1e20, QStringLiteral("Text"), 1234.5});
    // The arguments are first column, last column and first row, here C to E from row 2 on. The
    // heading in C1 lies above that and keeps its format.
    xlsx::setze_betragsformat(m, 3, 5, 2);
    const QString ziel = pfad(QStringLiteral("neu.xlsx"));
    xlsx::speichere(m, ziel);

    EXPECT_EQ(testhilfen::xlsx_maengel(ziel), QStringList());
    const QJsonObject mappe = lies(ziel);
    EXPECT_EQ(mappe[QStringLiteral("titel")].toString(), QStringLiteral("Belege"));
    EXPECT_EQ(mappe[QStringLiteral("max_zeile")].toInt(), 3);
    EXPECT_EQ(ref_liste(mappe), QStringLiteral("A1 B1 C1 A2 B2 C2 E2 A3 B3 C3 D3 E3"));
    EXPECT_EQ(mappe[QStringLiteral("breiten")].toObject(),
              (QJsonObject{{"A", 12}, {"B", 28.5}, {"F", 42}}));

    struct Fall { const char* ref; QJsonValue wert; const char* typ; bool fett; const char* format; };
    // Being inside the formatted columns is not enough: D3 holds text and stays General, while the
    // numbers beside it in C3 and E3 change.
    const Fall faelle[] = {
        {"A1", "Datum", "s", true, "General"},
        {"C1", "Netto", "s", true, "General"},
        {"A2", "2026-03-14", "s", false, "General"},
        {"B2", "=SUMME(A1)", "s", false, "General"},
        {"C2", 0.30000000000000004, "n", false, "#,##0.00"},
        {"E2", -5, "n", false, "#,##0.00"},
        {"A3", " 1234 ", "s", false, "General"},
        // Excel liest die Maskierung als das Steuerzeichen zurück; openpyxl zeigt sie, wie geschrieben.
        {"B3", "a_x000B_b", "s", false, "General"},
        {"C3", 1e20, "n", false, "#,##0.00"},
        {"D3", "Text", "s", false, "General"},
        {"E3", 1234.5, "n", false, "#,##0.00"},
    };
    for (const Fall& f : faelle) {
        const QJsonObject z = zelle(mappe, QString::fromLatin1(f.ref));
        EXPECT_EQ(z[QStringLiteral("wert")], f.wert) << f.ref;
        EXPECT_EQ(z[QStringLiteral("typ")].toString(), QString::fromLatin1(f.typ)) << f.ref;
        EXPECT_EQ(z[QStringLiteral("fett")].toBool(), f.fett) << f.ref;
        EXPECT_EQ(z[QStringLiteral("format")].toString(), QString::fromLatin1(f.format)) << f.ref;
    }
}

TEST_F(Xlsx, FremdeMappeWirdAufIhremAktivenBlattErweitert)
{
    const QString ziel = fremde_mappe();
    const QJsonObject vorher = lies(ziel);

    xlsx::Mappe m = xlsx::oeffne(ziel);
    QList<xlsx::Wert> breit;
    // 28 values run from A to AB, past Z and past the column range A:F of the foreign workbook.
    // Column B holds text so that the new row also uses a string that the shared table already
    // has.
    for (int s = 1; s <= 28; ++s)
        breit.append(s == 2 ? xlsx::Wert(QStringLiteral("Hornbach")) : xlsx::Wert(double(s)));
    xlsx::haenge_an(m, breit);
    xlsx::haenge_an(m, {QStringLiteral("2025-02-01"), QStringLiteral("Hornbach"), 7.0});
    // Starts at row 2 and so reaches the rows that were there before, not just the two new ones.
    xlsx::setze_betragsformat(m, 3, 5, 2);
    xlsx::setze_breite(m, 2, 28);
    xlsx::speichere(m, ziel);

    EXPECT_EQ(testhilfen::xlsx_maengel(ziel), QStringList());
    const QJsonObject nachher = lies(ziel);
    EXPECT_EQ(nachher[QStringLiteral("titel")].toString(), QStringLiteral("Daten"));
    EXPECT_EQ(nachher[QStringLiteral("blaetter")], vorher[QStringLiteral("blaetter")]);
    // Three rows of data plus two new ones; row 9, which has only a height, does not count.
    EXPECT_EQ(nachher[QStringLiteral("max_zeile")].toInt(), 5);
    // Der Bereich A:F wurde geteilt, damit sich nur B änderte; A behält seine eigene Breite.
    EXPECT_EQ(nachher[QStringLiteral("breiten")].toObject()[QStringLiteral("B")].toDouble(), 28);
    EXPECT_EQ(nachher[QStringLiteral("breiten")].toObject()[QStringLiteral("A")].toDouble(), 20);

    // Frühere Zellen lesen sich wie zuvor (geteilte Texte nach Position, "Hornbach" zweimal); Zahlen
    // in C..E bekommen das Betragsformat und behalten ihre Füllung; Text in E bleibt unberührt.
    for (const QString& ref : {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("E2")}) {
        // Compares the whole cell, formatting included. E2 lies in the formatted columns, but it
        // is text and must come back unchanged.
        EXPECT_EQ(zelle(nachher, ref), zelle(vorher, ref)) << ref.toStdString();
    }
    EXPECT_EQ(zelle(nachher, QStringLiteral("B3"))[QStringLiteral("wert")].toString(), QStringLiteral("Hornbach"));
    EXPECT_TRUE(zelle(nachher, QStringLiteral("A1"))[QStringLiteral("fett")].toBool());
    const QJsonObject c2 = zelle(nachher, QStringLiteral("C2"));
    EXPECT_EQ(c2[QStringLiteral("wert")].toDouble(), 10.5);
    EXPECT_EQ(c2[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
    // The amount format has to be added to the style the cell had. Giving all amounts one shared
    // style would lose the yellow fill.
    EXPECT_EQ(c2[QStringLiteral("fuellung")].toString(), QStringLiteral("FFFFFF00"));
    EXPECT_EQ(zelle(nachher, QStringLiteral("E3"))[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));

    // Die neuen Zeilen kommen direkt unter die Daten, vor die formatierte leere Zeile 9.
    EXPECT_EQ(zelle(nachher, QStringLiteral("B4"))[QStringLiteral("wert")].toString(), QStringLiteral("Hornbach"));
    // AB is column 28, from 1·26 + 2, and each number in this row equals its column number.
    EXPECT_EQ(zelle(nachher, QStringLiteral("AB4"))[QStringLiteral("wert")].toDouble(), 28);
    EXPECT_EQ(zelle(nachher, QStringLiteral("AB4"))[QStringLiteral("format")].toString(), QStringLiteral("General"));
    EXPECT_EQ(zelle(nachher, QStringLiteral("E4"))[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(zelle(nachher, QStringLiteral("C5"))[QStringLiteral("wert")].toDouble(), 7);

}

TEST_F(Xlsx, UnveraenderteTeileBleibenByteGleich)
{
    const QString ziel = fremde_mappe();
    // Copied before the workbook is opened, since speichere writes over the same path.
    ASSERT_TRUE(QFile::copy(ziel, pfad(QStringLiteral("vorher.xlsx"))));
    xlsx::Mappe m = xlsx::oeffne(ziel);
    xlsx::haenge_an(m, {QStringLiteral("x"), 1.0});
    xlsx::setze_betragsformat(m, 1, 3, 1);
    xlsx::speichere(m, ziel);
    // Prints the names found in just one of the two archives, then the names in both whose
    // unpacked content differs. The comparison ignores how the parts were compressed.
    const QJsonValue geaendert = testhilfen::python_json(QStringLiteral(R"PY(
import json, sys, zipfile
a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])
print(json.dumps(sorted(set(a.namelist()) ^ set(b.namelist())) + sorted(n for n in a.namelist() if n in b.namelist() and a.read(n) != b.read(n))))
)PY"), {ziel, pfad(QStringLiteral("vorher.xlsx"))});
    // The shared strings are missing from this list although a text was added: new text must not
    // be put into that table. The first sheet and the workbook part stay the same too.
    EXPECT_EQ(geaendert, (QJsonArray{"xl/styles.xml", "xl/worksheets/sheet2.xml"}));
}

TEST_F(Xlsx, WiederholtesFormatierenLaesstStileNichtWachsen)
{
    const QString ziel = pfad(QStringLiteral("runden.xlsx"));
    xlsx::Mappe m = xlsx::neue_mappe();
    xlsx::haenge_an(m, {QStringLiteral("Kopf")});
    xlsx::setze_fett(m, 1, 1);
    xlsx::speichere(m, ziel);
    // Each round opens the file that the last one saved and formats from row 2 again, so cells
    // from earlier rounds are formatted repeatedly.
    for (int lauf = 0; lauf < 3; ++lauf) {
        xlsx::Mappe n = xlsx::oeffne(ziel);
        xlsx::haenge_an(n, {QStringLiteral("a"), 1.5});
        xlsx::setze_betragsformat(n, 2, 2, 2);
        xlsx::speichere(n, ziel);
    }
    EXPECT_EQ(testhilfen::xlsx_maengel(ziel), QStringList());
    // Counting starts after "<cellXfs", because the cellStyleXfs list before it also contains xf
    // elements and would spoil the number.
    const QJsonValue anzahl = testhilfen::python_json(QStringLiteral(R"PY(
import json, sys, zipfile, re
s = zipfile.ZipFile(sys.argv[1]).read("xl/styles.xml").decode()
print(json.dumps([len(re.findall("<font>", s)), s.split("<cellXfs")[1].count("<xf ")]))
)PY"), {ziel});
    // Two fonts, normal and bold, and three cell formats: default, bold heading and amount. If a
    // style were not found again and reused, the numbers would grow with each round.
    EXPECT_EQ(anzahl, (QJsonArray{2, 3}));
    const QJsonObject mappe = lies(ziel);
    // The heading and one row from each of the three rounds.
    EXPECT_EQ(mappe[QStringLiteral("max_zeile")].toInt(), 4);
    EXPECT_TRUE(zelle(mappe, QStringLiteral("A1"))[QStringLiteral("fett")].toBool());
    EXPECT_EQ(zelle(mappe, QStringLiteral("B4"))[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
}

TEST_F(Xlsx, MappeOhneStileBekommtWelche)
{
    // Der Stilteil und seine Beziehung sind fort; sein Inhaltstyp bleibt zurück.
    const QString ziel = fremde_mappe();
    // The script also strips the s attributes from the sheets, as they would point to styles that
    // no longer exist. What remains is a workbook with no styles in use, and the amount format
    // needs both the part and its relationship created.
    testhilfen::python_json(QStringLiteral(R"PY(
import sys, zipfile, re
alt = zipfile.ZipFile(sys.argv[1])
teile = {n: alt.read(n) for n in alt.namelist() if n != "xl/styles.xml"}
teile["xl/_rels/workbook.xml.rels"] = re.sub(rb'<Relationship[^>]*styles"[^>]*/>', b"", teile["xl/_rels/workbook.xml.rels"])
for n, t in list(teile.items()):
    teile[n] = re.sub(rb' s="[0-9]+"', b"", t) if n.startswith("xl/worksheets/") else t
alt.close()
with zipfile.ZipFile(sys.argv[1], "w") as neu:
    for n, t in teile.items():
        neu.writestr(n, t)
print("null")
)PY"), {ziel});
    xlsx::Mappe m = xlsx::oeffne(ziel);
    xlsx::setze_betragsformat(m, 3, 5, 2);
    xlsx::speichere(m, ziel);
    EXPECT_EQ(testhilfen::xlsx_maengel(ziel), QStringList());
    EXPECT_EQ(zelle(lies(ziel), QStringLiteral("E3"))[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
}

TEST_F(Xlsx, KeineMappeGibtDateifehlerMitPfad)
{
    // A valid zip archive, but with no workbook in it.
    const QString zip_ohne_mappe = pfad(QStringLiteral("leer.zip.xlsx"));
    testhilfen::python_json(QStringLiteral("import sys, zipfile\nzipfile.ZipFile(sys.argv[1], 'w').writestr('a.txt', 'a')\nprint('null')"),
                            {zip_ohne_mappe});
    // This file is fremd.xlsx in the list below. The script cuts 20 bytes off the sheet before
    // packing it again, so the archive is intact and just the XML breaks off.
    const QString kaputtes_blatt = fremde_mappe();
    testhilfen::python_json(QStringLiteral(R"PY(
import sys, zipfile
alt = zipfile.ZipFile(sys.argv[1])
teile = {n: alt.read(n) for n in alt.namelist()}
alt.close()
teile["xl/worksheets/sheet2.xml"] = teile["xl/worksheets/sheet2.xml"][:-20]
with zipfile.ZipFile(sys.argv[1], "w") as neu:
    for n, t in teile.items():
        neu.writestr(n, t)
print("null")
)PY"), {kaputtes_blatt});
    testhilfen::schreibe_datei(pfad(QStringLiteral("text.xlsx")), "Datum;Lieferant\r\n");
    testhilfen::schreibe_datei(pfad(QStringLiteral("leer.xlsx")), "");
    // A zip archive keeps its directory at the end, so the first 300 bytes lack it. The file
    // starts like a real workbook all the same.
    testhilfen::schreibe_datei(pfad(QStringLiteral("abgeschnitten.xlsx")),
                               testhilfen::lies_datei(kaputtes_blatt).left(300));
    QDir().mkpath(pfad(QStringLiteral("ordner.xlsx")));

    // The last name was never created. Each of these has to end in the same error type, whether
    // the path, the archive or the XML is at fault.
    for (const QString& name : {QStringLiteral("leer.zip.xlsx"), QStringLiteral("fremd.xlsx"), QStringLiteral("text.xlsx"),
                               QStringLiteral("leer.xlsx"), QStringLiteral("abgeschnitten.xlsx"),
                               QStringLiteral("ordner.xlsx"), QStringLiteral("fehlt.xlsx")}) {
        try {
            xlsx::oeffne(pfad(name));
            // Reached only if oeffne did not throw. Another exception type is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "kein Fehler: " << name.toStdString();
        } catch (const DateiFehler& e) {
            EXPECT_TRUE(e.meldung().contains(pfad(name))) << e.meldung().toStdString();
        }
    }
}

TEST_F(Xlsx, FeindlicheMappenWerdenUnberuehrtAbgewiesen)
{
    // Pakete von Hand: ein Blatt mit den gegebenen Zeilen, danach Leerraum (`polster` MB);
    // `luege` gibt im Paket 10 Bytes weniger an, als das Blatt entpackt ergibt.
    struct Fall { const char* name; const char* zeilen; int polster; bool luege; QString meldung; };
    // The format ends at row 1048576 and column XFD. The message names the number that was read or
    // counted.
    const QString zeile_grenze = QStringLiteral("Zeilennummer außerhalb des Formats: ");
    // A row without a number follows the one before it, so after 1048576 it counts as 1048577.
    // With 2147483647, adding one would overflow an int, and nine letters B would do so when
    // turned into a column number. XFE is one column past XFD. The last two entries have no
    // message because they open normally and only differ in the room left.
    const Fall faelle[] = {
        {"int_max.xlsx", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2147483647"><c r="A2147483647"><v>2</v></c></row>)",
         0, false, zeile_grenze + "2147483647"},
        {"zeile_danach.xlsx", R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)", 0, false, zeile_grenze + "1048577"},
        {"ohne_nummer_danach.xlsx", R"(<row r="1048576"/><row><c><v>1</v></c></row>)", 0, false, zeile_grenze + "1048577"},
        {"zeile_null.xlsx", R"(<row r="0"><c r="A0"><v>1</v></c></row>)", 0, false, zeile_grenze + "0"},
        {"lange_spalte.xlsx", R"(<row r="7"><c r="BBBBBBBBB7"><v>1</v></c></row>)", 0, false,
         "Spalte außerhalb des Formats in Zeile 7"},
        {"spalte_danach.xlsx", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", 0, false, "Spalte außerhalb des Formats in Zeile 1"},
        {"gross.xlsx", "", 210, false, "Teil ist entpackt größer als 200 MB: xl/worksheets/sheet1.xml"},
        {"luegt.xlsx", R"(<row r="1"><c r="A1"><v>1</v></c></row>)", 0, true,
         "Teil lässt sich nicht entpacken: xl/worksheets/sheet1.xml"},
        {"voll.xlsx", R"(<row r="1048576"><c r="A1048576"><v>1</v></c></row>)", 0, false, {}},
        {"am_rand.xlsx", R"(<row r="1048575"><c r="XFD1048575"><v>1</v></c></row>)", 0, false, {}},
    };
    QJsonArray auftrag;
    for (const Fall& f : faelle)
        auftrag.append(QJsonObject{{"name", f.name}, {"zeilen", f.zeilen}, {"polster", f.polster}, {"luege", f.luege}});
    // The padding is written in blocks of 1 MiB, so the script never holds the large sheet in
    // memory. The 20 blanks at the end matter for `luege`: with 10 bytes fewer the XML is still
    // complete, so it cannot be a parser error that rejects the file. The size is changed in the
    // local header and in the central directory, so that both agree.
    testhilfen::python_json(QStringLiteral(R"PY(
import json, struct, sys, zipfile
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
P = "http://schemas.openxmlformats.org/package/2006/relationships"
M = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
BLATT = "xl/worksheets/sheet1.xml"
for f in json.loads(sys.argv[2]):
    pfad = sys.argv[1] + "/" + f["name"]
    with zipfile.ZipFile(pfad, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>')
        z.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (P, R))
        z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Belege" sheetId="1" r:id="rId1"/></sheets></workbook>' % (M, R))
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % (P, R))
        with z.open(BLATT, "w") as blatt:
            blatt.write(('<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (M, f["zeilen"])).encode())
            for _ in range(f["polster"]):
                blatt.write(b" " * (1 << 20))
            blatt.write(b" " * 20)
    if f["luege"]:
        daten = bytearray(open(pfad, "rb").read())
        info = zipfile.ZipFile(pfad).getinfo(BLATT)
        struct.pack_into("<I", daten, info.header_offset + 22, info.file_size - 10)
        zentral = daten.find(b"PK\x01\x02")
        while daten[zentral + 46:zentral + 46 + len(BLATT)] != BLATT.encode():
            zentral = daten.find(b"PK\x01\x02", zentral + 1)
        struct.pack_into("<I", daten, zentral + 24, info.file_size - 10)
        open(pfad, "wb").write(daten)
print("null")
)PY"), {ordner.path(), QString::fromUtf8(QJsonDocument(auftrag).toJson(QJsonDocument::Compact))});

    // Takes the full path of opening, appending and saving and returns the error text, or "(kein
    // Fehler)". A caller need not know which step refused the file.
    const auto anhaengen = [](const QString& p) {
        return testhilfen::fehler_von([&] {
            xlsx::Mappe m = xlsx::oeffne(p);
            xlsx::haenge_an(m, {QStringLiteral("neu")});
            xlsx::speichere(m, p);
        });
    };
    const QString voll = QStringLiteral("Ungültiger Wert: Das Tabellenblatt ist voll: mehr als 1048576 Zeilen fasst das Format nicht");
    for (const Fall& f : faelle) {
        const QString p = pfad(QString::fromLatin1(f.name));
        // Handled apart because its first append succeeds and rewrites the file, so the byte
        // comparison below would not hold for it.
        if (QLatin1String(f.name) == QLatin1String("am_rand.xlsx")) {
            // Die letzte Zeile des Formats ist noch frei, danach ist das Blatt voll.
            EXPECT_EQ(anhaengen(p), QStringLiteral("(kein Fehler)"));
            EXPECT_EQ(anhaengen(p), voll);
            continue;
        }
        const QByteArray vorher = testhilfen::lies_datei(p);
        // A null message marks the sheet that opens but has no row left. It ends in a value error
        // without a path, the others in a file error that names path and cause.
        EXPECT_EQ(anhaengen(p), f.meldung.isNull() ? voll
                      : QStringLiteral("Dateifehler: Keine lesbare Excel-Arbeitsmappe: %1 (%2)").arg(p, f.meldung));
        // A refusal at whatever step must leave the file as it was, byte for byte.
        EXPECT_EQ(testhilfen::lies_datei(p), vorher) << f.name;
    }
}

TEST_F(Xlsx, FehlgeschlagenesSpeichernLaesstAlteDateiStehen)
{
    xlsx::Mappe m = xlsx::neue_mappe();
    xlsx::haenge_an(m, {QStringLiteral("neu")});

    // Die temporäre Datei neben einem Namen von 250 Zeichen bekäme einen für das Dateisystem zu
    // langen Namen; so scheitert das Speichern auch für Root, und die alte Datei bleibt stehen.
    const QString lang = pfad(QString(245, u'a') + QStringLiteral(".xlsx"));
    testhilfen::schreibe_datei(lang, "alte Mappe");
    // The target is a folder with a file in it, so it can be neither written nor simply replaced.
    const QString ordner_statt_datei = pfad(QStringLiteral("ordner.xlsx"));
    testhilfen::schreibe_datei(ordner_statt_datei + QStringLiteral("/darin.txt"), "alt");
    // The parent of this target is a regular file, so no folder can be created there.
    const QString unter_datei = pfad(QStringLiteral("datei/liste.xlsx"));
    testhilfen::schreibe_datei(pfad(QStringLiteral("datei")), "keine Ablage");

    for (const QString& ziel : {lang, ordner_statt_datei, unter_datei}) {
        try {
            xlsx::speichere(m, ziel);
            ADD_FAILURE() << "kein Fehler: " << ziel.toStdString();
        } catch (const DateiFehler& e) {
            // The message has to start with this text and the path; what follows is left open,
            // since it may depend on the system.
            EXPECT_TRUE(e.meldung().startsWith(QStringLiteral("Datei kann nicht geschrieben werden: ") + ziel))
                << e.meldung().toStdString();
        }
    }
    EXPECT_EQ(testhilfen::lies_datei(lang), QByteArray("alte Mappe"));
    EXPECT_EQ(testhilfen::lies_datei(ordner_statt_datei + QStringLiteral("/darin.txt")), QByteArray("alt"));
    EXPECT_EQ(testhilfen::lies_datei(pfad(QStringLiteral("datei"))), QByteArray("keine Ablage"));
    // Counts the long name and "datei"; ordner.xlsx is a folder and does not enter. A temporary
    // file left behind by a failed attempt would be a third, and hidden ones are counted too.
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(Xlsx, UngueltigeWerteWerdenAbgewiesen)
{
    xlsx::Mappe m = xlsx::neue_mappe();
    // Excel's rules for sheet names: not empty, at most 31 characters, no slash or square
    // brackets, no apostrophe at the start, and not the reserved name History in whatever case.
    for (const QString& titel : {QString(), QString(32, u'x'), QStringLiteral("a/b"), QStringLiteral("[x]"),
                                QStringLiteral("'x"), QStringLiteral("history")})
        EXPECT_THROW(xlsx::setze_titel(m, titel), WertFehler) << titel.toStdString();
    // The valid text stands before the infinite number, so a version that wrote cell by cell would
    // leave "a" behind before it failed. Infinity and NaN have no number form in the file.
    EXPECT_THROW(xlsx::haenge_an(m, {QStringLiteral("a"), std::numeric_limits<double>::infinity()}), WertFehler);
    EXPECT_THROW(xlsx::haenge_an(m, {std::nan("")}), WertFehler);
    // Eine abgewiesene Zeile hinterlässt nichts.
    xlsx::haenge_an(m, {QStringLiteral("b")});
    const QString ziel = pfad(QStringLiteral("werte.xlsx"));
    xlsx::speichere(m, ziel);
    // The accepted row is in row 1, so the two refused ones used up no row number either.
    EXPECT_EQ(ref_liste(lies(ziel)), QStringLiteral("A1"));
}
