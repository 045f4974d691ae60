/*
 * Pins down the receipt list that is kept twice in one folder, as a CSV file checked byte for byte
 * and as a workbook checked cell by cell. liste::schreibe_listen drops receipts without a target
 * file, orders the rest by date and appends them to both files, the workbook first.
 * lese_vorhandene goes the other way and turns the CSV back into keys of date, supplier and gross
 * amount. Those keys must equal what schluessel computes from the receipt itself, or a receipt
 * already listed would not be recognised, so several tests compare the two directions. The
 * workbooks are read back through helpers outside the code under test.
 */
#include "tessavon/core/fehler.h"
#include "tessavon/core/liste.h"

#include "hilfen/dateien.h"
#include "hilfen/drucken.h"
#include "hilfen/python.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessavon::core;
using liste::Listenschluessel;
using testhilfen::zelle;

namespace {

// Builds a receipt in which absent values stay absent. An empty date string leaves the date
// invalid, and an empty file name leaves the target unset, which marks the receipt as not filed.
Beleg beleg(const char* datum, const QString& lieferant, std::optional<double> netto, std::optional<double> ust,
            std::optional<double> brutto, const QString& datei, const QString& art = QStringLiteral("rechnung"))
{
    Beleg b;
    if (*datum)
        b.datum = QDate::fromString(QString::fromLatin1(datum), Qt::ISODate);
    b.lieferant = lieferant;
    b.netto = netto;
    b.ust = ust;
    b.brutto = brutto;
    b.art = art;
    // The folder in front shows that the list keeps just the file name, since no expected row
    // contains it.
    if (!datei.isEmpty())
        b.zieldatei = QStringLiteral("/ziel/2026/Eingangsrechnungen/03 März/") + datei;
    return b;
}

// The standard receipt, with 73.45 + 13.95 = 87.40. Its row and its key ("87.40", with two
// decimals and a dot) are spelled out in many expectations below.
Beleg hornbach()
{
    return beleg("2026-03-14", QStringLiteral("Hornbach"), 73.45, 13.95, 87.40, QStringLiteral("2026-03-14_Hornbach_87,40.pdf"));
}

// The UTF-8 byte order mark is kept apart from the header because the reader has to accept files
// with and without it.
const QByteArray BOM = "\xEF\xBB\xBF";
const QByteArray KOPF = "Datum;Lieferant;Netto;USt;Brutto;Datei;Art\r\n";

// csv() and xlsx() merely build paths, so a test decides itself whether a list exists beforehand.
// Each test has its own folder, and ASSERT_TRUE in SetUp stops it at once if that could not be
// created.
class Liste : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ordner.isValid()); }
    QString pfad(const QString& name) const { return ordner.filePath(name); }
    QString csv() const { return pfad(QStringLiteral("Belegliste.csv")); }
    QString xlsx() const { return pfad(QStringLiteral("Belegliste.xlsx")); }
    QTemporaryDir ordner;
};

}  // namespace

TEST(ListeZeile, WerteInSpaltenreihenfolge)
{
    // The row takes the last part of the target path and a readable label for the kind: "rechnung"
    // becomes "Eingangsrechnung".
    EXPECT_EQ(liste::_zeile(hornbach()),
              (liste::Listenzeile{"2026-03-14", "Hornbach", 73.45, 13.95, 87.40, "2026-03-14_Hornbach_87,40.pdf",
                                  "Eingangsrechnung"}));
    // Missing values stay empty instead of becoming 0, and the blanks around the supplier are
    // kept. Trimming belongs to the key, not to the row.
    const Beleg lieferschein = beleg("", QStringLiteral("  OBI "), {}, {}, {}, QString(), QStringLiteral("lieferschein"));
    EXPECT_EQ(liste::_zeile(lieferschein), (liste::Listenzeile{"", "  OBI ", {}, {}, {}, "", "Lieferschein"}));
    EXPECT_EQ(liste::_zeile(beleg("", {}, {}, {}, {}, {}, QStringLiteral("ausgangsrechnung"))).art, "Ausgangsrechnung");
    // A kind without a label of its own passes through unchanged.
    EXPECT_EQ(liste::_zeile(beleg("", {}, {}, {}, {}, {}, QStringLiteral("quittung"))).art, "quittung");
}

TEST(ListeZeile, Schluessel)
{
    EXPECT_EQ(liste::schluessel(hornbach()), (Listenschluessel{"2026-03-14", "hornbach", "87.40"}));
    struct Fall { Beleg b; std::optional<Listenschluessel> erwartet; };
    // Without date, supplier or gross amount there is no key, and a net amount does not stand in
    // for the gross one. A supplier of blanks is present, though, and gives a key with an empty
    // middle part. Trimming also removes the no-break space, and lower case reaches "Ä". 0.125 is
    // exact in binary, a true tie, and goes to the even digit: "0.12".
    const Fall faelle[] = {
        {beleg("", QStringLiteral("Hornbach"), {}, {}, 1.0, {}), std::nullopt},
        {beleg("2026-03-14", QString(), {}, {}, 1.0, {}), std::nullopt},
        {beleg("2026-03-14", QStringLiteral("Hornbach"), 1.0, {}, {}, {}), std::nullopt},
        {beleg("2026-03-14", QStringLiteral(" \t"), {}, {}, 1.0, {}), Listenschluessel{"2026-03-14", "", "1.00"}},
        {beleg("2026-01-02", QStringLiteral("\u00A0ÄPFEL Markt "), {}, {}, 1234.5, {}),
         Listenschluessel{"2026-01-02", "äpfel markt", "1234.50"}},
        {beleg("2026-01-02", QStringLiteral("x"), {}, {}, -5.0, {}), Listenschluessel{"2026-01-02", "x", "-5.00"}},
        {beleg("2026-01-02", QStringLiteral("x"), {}, {}, 0.125, {}), Listenschluessel{"2026-01-02", "x", "0.12"}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(liste::schluessel(f.b), f.erwartet) << als_text(f.b).toStdString();
}

TEST_F(Liste, CsvByteGenauUeberZweiLaeufe)
{
    // The dates are out of order, one receipt has no target file and one has no date, so filtering
    // and sorting both show in the result.
    const QList<Beleg> erster = {
        beleg("2026-03-20", QStringLiteral("Müller; \"Söhne\""), 10.0, 1.9, 11.9, QStringLiteral("b.pdf")),
        beleg("2026-03-14", QStringLiteral("Zeile\r\nzwei"), {}, {}, 1234.5, QStringLiteral("a.pdf")),
        beleg("2026-03-20", QStringLiteral(" OBI "), {}, {}, -5.0, QStringLiteral("c.pdf"), QStringLiteral("ausgangsrechnung")),
        beleg("2026-01-01", QStringLiteral("nicht abgelegt"), {}, {}, 1.0, QString()),
        beleg("", QStringLiteral("Ohne Datum"), {}, {}, {}, QStringLiteral("d.pdf"), QStringLiteral("lieferschein")),
    };
    const auto [xlsx_pfad, csv_pfad] = liste::schreibe_listen(ordner.path(), erster);
    EXPECT_EQ(xlsx_pfad, xlsx());
    EXPECT_EQ(csv_pfad, csv());
    // The undated row comes first, and the two rows of 2026-03-20 stay in the order given. Fields
    // with a semicolon, quote or line break are quoted and inner quotes doubled, while the blanks
    // around OBI need no quotes. The receipt that was not filed is gone.
    const QByteArray block1 =
        ";Ohne Datum;;;;d.pdf;Lieferschein\r\n"
        "2026-03-14;\"Zeile\r\nzwei\";;;1234,50;a.pdf;Eingangsrechnung\r\n"
        "2026-03-20;\"Müller; \"\"Söhne\"\"\";10,00;1,90;11,90;b.pdf;Eingangsrechnung\r\n"
        "2026-03-20; OBI ;;;-5,00;c.pdf;Ausgangsrechnung\r\n";
    EXPECT_EQ(testhilfen::lies_datei(csv()), BOM + KOPF + block1);

    // Sorting covers one run only: 2026-02-01 comes before March within this call but lands below
    // the rows of the first.
    liste::schreibe_listen(ordner.path(), {hornbach(), beleg("2026-02-01", QStringLiteral("A"), 0.125, {}, 0.135, QStringLiteral("e.pdf"))});
    // What stood in the file stays untouched, with no second header. 0.125 is an exact tie and
    // gives 0,12; 0.135 is stored slightly above its tie and gives 0,14.
    EXPECT_EQ(testhilfen::lies_datei(csv()), BOM + KOPF + block1
                  + "2026-02-01;A;0,12;;0,14;e.pdf;Eingangsrechnung\r\n"
                    "2026-03-14;Hornbach;73,45;13,95;87,40;2026-03-14_Hornbach_87,40.pdf;Eingangsrechnung\r\n");
}

TEST_F(Liste, OhneAbgelegteBelegeEntstehenNurKoepfe)
{
    // The single receipt is not filed, yet both files are created with their header.
    liste::schreibe_listen(ordner.path(), {beleg("2026-01-01", QStringLiteral("x"), {}, {}, 1.0, QString())});
    EXPECT_EQ(testhilfen::lies_datei(csv()), BOM + KOPF);
    // The first pass checks the workbook just created, the second the one left by a call with an
    // empty list. It must still have its header as the one row.
    for (int lauf = 0; lauf < 2; ++lauf) {
        const QJsonObject mappe = testhilfen::xlsx_inhalt(xlsx());
        EXPECT_EQ(mappe[QStringLiteral("titel")].toString(), QStringLiteral("Belege"));
        EXPECT_EQ(mappe[QStringLiteral("max_zeile")].toInt(), 1);
        liste::schreibe_listen(ordner.path(), {});
    }
    EXPECT_EQ(testhilfen::lies_datei(csv()), BOM + KOPF);
}

TEST_F(Liste, LeereVorhandeneCsvGiltAlsNeu)
{
    // Ohne Kopf hielte das Zurücklesen die erste Zeile dafür, und der Beleg entginge der Prüfung.
    const QByteArray zeile = "2026-03-14;Hornbach;73,45;13,95;87,40;2026-03-14_Hornbach_87,40.pdf;Eingangsrechnung\r\n";
    // A file of zero bytes and one holding just the byte order mark both have to end up with one
    // mark and one header.
    for (const QByteArray& vorher : {QByteArray(""), BOM}) {
        testhilfen::schreibe_datei(csv(), vorher);
        // Calls the CSV writer directly, so neither the filter nor the workbook plays a part.
        liste::_schreibe_csv(csv(), {liste::_zeile(hornbach())});
        EXPECT_EQ(testhilfen::lies_datei(csv()), BOM + KOPF + zeile) << vorher.size();
        EXPECT_EQ(liste::lese_vorhandene(ordner.path()), (QSet<Listenschluessel>{*liste::schluessel(hornbach())}));
    }
}

TEST_F(Liste, AnhaengenSchliesstEinenOffenenLetztenSatz)
{
    const QByteArray zeile = "2026-03-14;Hornbach;73,45;13,95;87,40;2026-03-14_Hornbach_87,40.pdf;Eingangsrechnung\r\n";
    struct Fall { QByteArray vorher; QByteArray nachher; };
    // The first case gets the missing CRLF before the new record. The second already ends in a
    // line feed, so nothing is inserted, and its lack of a byte order mark and its LF ending are
    // left as found.
    const Fall faelle[] = {
        // Von einem Editor ohne letzten Zeilenumbruch gespeichert: der neue Satz beginnt eine eigene Zeile.
        {BOM + KOPF + "2026-01-01;OBI;;;1,00", BOM + KOPF + "2026-01-01;OBI;;;1,00\r\n" + zeile},
        {KOPF + "2026-01-01;OBI;;;1,00\n", KOPF + "2026-01-01;OBI;;;1,00\n" + zeile},
    };
    for (const Fall& f : faelle) {
        testhilfen::schreibe_datei(csv(), f.vorher);
        liste::_schreibe_csv(csv(), {liste::_zeile(hornbach())});
        EXPECT_EQ(testhilfen::lies_datei(csv()), f.nachher) << f.vorher.toStdString();
    }
    // The loop left the second case in the file, so the first is set up again. Two separate keys
    // prove that the new record was not glued to "1,00".
    testhilfen::schreibe_datei(csv(), faelle[0].vorher);
    liste::_schreibe_csv(csv(), {liste::_zeile(hornbach())});
    EXPECT_EQ(liste::lese_vorhandene(ordner.path()),
              (QSet<Listenschluessel>{{"2026-01-01", "obi", "1.00"}, {"2026-03-14", "hornbach", "87.40"}}));
}

TEST_F(Liste, LesenDerVorhandenenSchluessel)
{
    using Menge = QSet<Listenschluessel>;
    // The key that most cases must yield however the line is written, whether with blanks, in
    // capitals, or cut off after the gross amount.
    const Listenschluessel a{"2026-03-14", "hornbach", "87.40"};
    // Amounts come from the text and are not rounded or padded: "1.234,50" loses its thousands dot
    // and gives "1234.50", but "87,4" gives "87.4", which is a different key from "87.40".
    struct Fall { QByteArray inhalt; Menge erwartet; };
    // The first record is taken as the header whatever it says, so "Erster Satz" yields no key.
    // Records that are too short or have an empty gross amount are passed over, and reading goes
    // on behind them. CRLF, LF, a lone CR and the end of the file close a record, while a line
    // break inside quotes belongs to the field. A quote opens quoting only at the start of a
    // field: "Horn"bach reads as Hornbach, but in Ho"rn it is an ordinary character.
    const Fall faelle[] = {
        {BOM + KOPF + "2026-03-14; HORNBACH ;73,45;13,95;87,40;x.pdf;Eingangsrechnung\r\n", {a}},
        {KOPF + "2026-03-14;Hornbach;;;87,40\r\n", {a}},
        {"2026-01-01;Erster Satz;;;1,00\r\n2026-03-14;Hornbach;;;87,40", {a}},
        {BOM + KOPF + "2026-03-14;Hornbach;;;1.234,50;;\r\n2026-03-15;Hornbach;;;87,4\r\n",
         {{"2026-03-14", "hornbach", "1234.50"}, {"2026-03-15", "hornbach", "87.4"}}},
        {KOPF + "2026-03-14;Hornbach;;\r\n2026-03-14;Hornbach;;;;x.pdf\r\n\r\n2026-03-14;Hornbach;;;87,40\r\n", {a}},
        {KOPF + "2026-03-14;\"Müller; \"\"Söhne\"\"\r\nGmbH\";;;1,00\n2026-03-14;Hornbach;;;87,40\r",
         {{"2026-03-14", "müller; \"söhne\"\r\ngmbh", "1.00"}, a}},
        {KOPF + "2026-03-14;Hornbach;;;\r\n2026-03-14;Hornbach;;;;\r\n2026-03-14;Hornbach;;;87,40;", {a}},
        {KOPF + "2026-03-14;\"Horn\"bach;;;87,40\r\n2026-03-14;Ho\"rn;;;1,00\r\n",
         {{"2026-03-14", "hornbach", "87.40"}, {"2026-03-14", "ho\"rn", "1.00"}}},
        // Ein Anführungszeichen, das sich nie schließt, beendet das Lesen; was davor kam, zählt.
        {KOPF + "2026-03-14;Hornbach;;;87,40\r\n2026-03-15;\"offen;;;1,00\r\n2026-03-16;OBI;;;2,00\r\n", {a}},
        {"", {}},
        {BOM, {}},
    };
    for (const Fall& f : faelle) {
        testhilfen::schreibe_datei(csv(), f.inhalt);
        EXPECT_EQ(liste::lese_vorhandene(ordner.path()), f.erwartet) << f.inhalt.toStdString();
    }
}

TEST_F(Liste, LesenOhneDateiOderMitKaputtenBytes)
{
    // No CSV yet, or no folder at all, means that nothing is listed; neither is an error.
    EXPECT_TRUE(liste::lese_vorhandene(ordner.path()).isEmpty());
    EXPECT_TRUE(liste::lese_vorhandene(pfad(QStringLiteral("gibt es nicht"))).isEmpty());

    // Von einem Tabellenprogramm als ANSI oder UTF-16 gespeichert, mit und ohne BOM.
    const QString text = QString::fromUtf8(KOPF + "2026-03-14;Müller;;;1,00\r\n");
    // utf16() counts in units of two bytes, hence the factor. The bytes have the order of the
    // machine, which fits the mark FF FE on little-endian ones.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The "ü" makes these inputs invalid. As Latin-1 it is the byte FC, which UTF-8 does not
    // allow, and UTF-16 without a mark contains FC too. With plain ASCII text both would pass as
    // UTF-8, zero bytes included.
    for (const QByteArray& inhalt : {text.toLatin1(), QByteArray("\xFF\xFE") + utf16, utf16}) {
        testhilfen::schreibe_datei(csv(), inhalt);
        try {
            liste::lese_vorhandene(ordner.path());
            // ADD_FAILURE lets the remaining encodings run, where FAIL would leave the test.
            ADD_FAILURE() << "kein Fehler: " << inhalt.toStdString();
        } catch (const DateiFehler& e) {
            EXPECT_EQ(e.meldung(), QStringLiteral("Belegliste ist kein gültiges UTF-8: ") + csv()
                          + QStringLiteral("\nVermutlich wurde sie mit einem Tabellenprogramm in einer anderen Kodierung "
                                           "gespeichert. Bitte dort erneut als „CSV UTF-8“ speichern oder die Datei "
                                           "beiseitelegen (umbenennen oder verschieben). Die Belegliste.xlsx ist davon "
                                           "nicht betroffen."));
        }
    }

    // The file has to go first, since mkpath cannot create a folder under a name that is taken. A
    // folder in place of the CSV counts as no list.
    QFile::remove(csv());
    QDir().mkpath(csv());
    EXPECT_TRUE(liste::lese_vorhandene(ordner.path()).isEmpty());
}

TEST_F(Liste, SchluesselUeberstehenDenWegDurchDieCsv)
{
    QList<Beleg> belege;
    // Suppliers that strain quoting and trimming: outer blanks, the separator, quotes, nothing but
    // blanks, and a mix with a no-break space and a line break in the middle.
    const QString lieferanten[] = {
        QStringLiteral("  Hornbach Baumarkt AG "), QStringLiteral("OBI"), QStringLiteral("Müller; Söhne"),
        QStringLiteral("\"Zum Anker\" GmbH"), QStringLiteral(" \t "), QStringLiteral("Ä\u00A0Ö;\"Ü\"\r\nß"),
    };
    // Amounts with thousands, minus signs and more than two decimals. Writer and key must round
    // alike: 1234567.891 has to become 1234567,89 in the file and 1234567.89 in the key.
    const double betraege[] = {87.4, 1000.0, 1234567.891, -5.0, -1234.505, 0.005};
    int i = 0;
    for (const QString& l : lieferanten)
        for (const double brutto : betraege)
            belege.append(beleg("2026-03-14", l, {}, {}, brutto, QStringLiteral("f%1.pdf").arg(++i)));
    liste::schreibe_listen(ordner.path(), belege);

    QSet<Listenschluessel> erwartet;
    for (const Beleg& b : belege)
        erwartet.insert(*liste::schluessel(b));
    // Six suppliers times six amounts must give 36 different keys. If two fell together, the set
    // comparison below could miss a lost row.
    EXPECT_EQ(erwartet.size(), belege.size());
    EXPECT_EQ(liste::lese_vorhandene(ordner.path()), erwartet);
}

TEST_F(Liste, ArbeitsmappeMitKopfBreitenFormatenUndTypen)
{
    const QList<Beleg> erster = {
        hornbach(),
        beleg("2026-03-15", QStringLiteral("=SUMME(A1)"), 1000.0, {}, 1190.0, QStringLiteral("s.pdf")),
        beleg("2026-03-16", QStringLiteral("OBI"), {}, {}, {}, QStringLiteral("l.pdf"), QStringLiteral("lieferschein")),
    };
    liste::schreibe_listen(ordner.path(), erster);
    // The second run reopens the workbook and has to append to it without disturbing the first
    // three rows.
    liste::schreibe_listen(ordner.path(), {beleg("2026-01-02", QStringLiteral("Bauhaus"), {}, 3.0, 4.0, QStringLiteral("b.pdf"))});

    EXPECT_EQ(testhilfen::xlsx_maengel(xlsx()), QStringList());
    const QJsonObject mappe = testhilfen::xlsx_inhalt(xlsx());
    EXPECT_EQ(mappe[QStringLiteral("titel")].toString(), QStringLiteral("Belege"));
    EXPECT_EQ(mappe[QStringLiteral("blaetter")], (QJsonArray{"Belege"}));
    // One header, three rows from the first run and one from the second.
    EXPECT_EQ(mappe[QStringLiteral("max_zeile")].toInt(), 5);
    EXPECT_EQ(mappe[QStringLiteral("breiten")].toObject(), (QJsonObject{{"A", 12}, {"B", 28}, {"F", 42}}));
    const QStringList titel = {"Datum", "Lieferant", "Netto", "USt", "Brutto", "Datei", "Art"};
    for (int s = 0; s < titel.size(); ++s) {
        // The column letter is counted up from A, so the seven titles stand in A1 to G1.
        const QJsonObject kopf = zelle(mappe, QChar(u'A' + s) + QStringLiteral("1"));
        EXPECT_EQ(kopf[QStringLiteral("wert")].toString(), titel[s]);
        EXPECT_TRUE(kopf[QStringLiteral("fett")].toBool()) << s;
    }

    struct Fall { const char* ref; QJsonValue wert; const char* typ; const char* format; };
    // Rows 2 to 4 come from the first run and row 5 from the second, although its date is the
    // earliest. Dates are stored as text ("s"), amounts as numbers ("n") with the amount format. A
    // supplier that begins with "=" must remain text and not become a formula.
    const Fall faelle[] = {
        {"A2", "2026-03-14", "s", "General"},
        {"B2", "Hornbach", "s", "General"},
        {"C2", 73.45, "n", "#,##0.00"},
        {"D2", 13.95, "n", "#,##0.00"},
        {"E2", 87.4, "n", "#,##0.00"},
        {"F2", "2026-03-14_Hornbach_87,40.pdf", "s", "General"},
        {"G2", "Eingangsrechnung", "s", "General"},
        {"B3", "=SUMME(A1)", "s", "General"},
        {"C3", 1000, "n", "#,##0.00"},
        {"E3", 1190, "n", "#,##0.00"},
        {"A4", "2026-03-16", "s", "General"},
        {"G4", "Lieferschein", "s", "General"},
        {"A5", "2026-01-02", "s", "General"},
        {"D5", 3, "n", "#,##0.00"},
        {"E5", 4, "n", "#,##0.00"},
    };
    for (const Fall& f : faelle) {
        const QJsonObject z = zelle(mappe, QString::fromLatin1(f.ref));
        EXPECT_EQ(z[QStringLiteral("wert")], f.wert) << f.ref;
        EXPECT_EQ(z[QStringLiteral("typ")].toString(), QString::fromLatin1(f.typ)) << f.ref;
        EXPECT_EQ(z[QStringLiteral("format")].toString(), QString::fromLatin1(f.format)) << f.ref;
        EXPECT_FALSE(z[QStringLiteral("fett")].toBool()) << f.ref;
    }
    // Leere Werte lassen ihre Zellen ohne Wert.
    for (const char* leer : {"D3", "C4", "D4", "E4", "C5"})
        EXPECT_TRUE(zelle(mappe, QString::fromLatin1(leer)).isEmpty()) << leer;
}

TEST_F(Liste, VorhandeneMappeBekommtZeilenAufIhremAktivenBlatt)
{
    // Prepares a workbook as a user might have it, with two sheets of which the second is active.
    // Its amount columns mix plain numbers with a text, a date, a time (0.5 of a day shown as
    // h:mm) and a number in a format of its own.
    testhilfen::python_json(QStringLiteral(R"PY(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
wb.active.title = "Belege"
wb.active["A1"] = "nicht hier"
ws = wb.create_sheet("Eigene")
ws.append(["Datum", "Lieferant", "Netto", "USt", "Brutto", "Datei", "Art"])
ws.append(["2025-12-01", "Von Hand", "siehe Beleg", 19, 119])
ws.append(["2025-12-02", "Von Hand", datetime.date(2025, 12, 2), 0.5, 12])
ws["D3"].number_format = "h:mm"
ws["E3"].number_format = '0.0 "Tage"'
wb.active = 1
wb.save(sys.argv[1])
print("null")
)PY"), {xlsx()});
    liste::schreibe_listen(ordner.path(), {hornbach()});

    EXPECT_EQ(testhilfen::xlsx_maengel(xlsx()), QStringList());
    const QJsonObject mappe = testhilfen::xlsx_inhalt(xlsx());
    // The active sheet remains "Eigene", and the receipt goes there as row 4, below the header and
    // the two rows entered by hand.
    EXPECT_EQ(mappe[QStringLiteral("titel")].toString(), QStringLiteral("Eigene"));
    EXPECT_EQ(mappe[QStringLiteral("max_zeile")].toInt(), 4);
    EXPECT_EQ(zelle(mappe, QStringLiteral("B4"))[QStringLiteral("wert")].toString(), QStringLiteral("Hornbach"));
    EXPECT_EQ(zelle(mappe, QStringLiteral("E4"))[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
    // Von Hand eingetippte Zahlen bekommen das Format ebenso; Text und Datum oder Zeit in den
    // Betragsspalten, in der Datei auch Zahlen, behalten ihres.
    struct Fall { const char* ref; const char* format; };
    // E3 had the format 0.0 "Tage". The quoted word does not make it a date or time, so it counts
    // as a number and is reformatted, while D3 with h:mm is left alone.
    for (const Fall& f : {Fall{"D2", "#,##0.00"}, Fall{"E3", "#,##0.00"}, Fall{"C2", "General"},
                          Fall{"C3", "yyyy-mm-dd"}, Fall{"D3", "h:mm"}})
        EXPECT_EQ(zelle(mappe, QString::fromLatin1(f.ref))[QStringLiteral("format")].toString(), QString::fromLatin1(f.format))
            << f.ref;
    EXPECT_EQ(zelle(mappe, QStringLiteral("C2"))[QStringLiteral("wert")].toString(), QStringLiteral("siehe Beleg"));
}

TEST_F(Liste, FehlerErreichenDenAufruferInDerRichtigenReihenfolge)
{
    // Eine unlesbare Mappe hält den Lauf an, bevor die CSV-Datei Zeilen bekommt.
    testhilfen::schreibe_datei(xlsx(), "keine Arbeitsmappe");
    // The CSV is valid and writable, so if it stays unchanged, the order of the steps is the
    // reason.
    testhilfen::schreibe_datei(csv(), BOM + KOPF);
    try {
        liste::schreibe_listen(ordner.path(), {hornbach()});
        FAIL() << "kein Fehler";
    } catch (const DateiFehler& e) {
        EXPECT_TRUE(e.meldung().contains(xlsx())) << e.meldung().toStdString();
    }
    // The unreadable workbook must be left as it is, not replaced by a new one.
    EXPECT_EQ(testhilfen::lies_datei(xlsx()), QByteArray("keine Arbeitsmappe"));
    EXPECT_EQ(testhilfen::lies_datei(csv()), BOM + KOPF);

    // Ein CSV-Pfad, der sich nicht schreiben lässt, scheitert, nachdem die Mappe gespeichert ist.
    QFile::remove(xlsx());
    QFile::remove(csv());
    // A folder under the CSV name cannot be opened for writing, which forces the second step to
    // fail.
    QDir().mkpath(csv());
    try {
        liste::schreibe_listen(ordner.path(), {hornbach()});
        FAIL() << "kein Fehler";
    } catch (const DateiFehler& e) {
        // Only the beginning of the message is compared; what follows the path is left open.
        EXPECT_TRUE(e.meldung().startsWith(QStringLiteral("Datei kann nicht geschrieben werden: ") + csv()))
            << e.meldung().toStdString();
    }
    // Header plus one row: the workbook keeps the receipt even though the call ended with an
    // error, and it is not rolled back.
    EXPECT_EQ(testhilfen::xlsx_inhalt(xlsx())[QStringLiteral("max_zeile")].toInt(), 2);
}
