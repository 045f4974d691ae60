/*
 * Checks the table of supplier aliases: how names are learned, how the JSON file is written and
 * read, and when an existing file must stay as it is. A global environment first redirects APPDATA
 * to a temporary folder, then the fixture clears the data folder before each test. Tests write
 * through speichere or place raw bytes themselves, and compare the table from lade or the bytes on
 * disk. Loading tolerates damaged content, while saving refuses to replace it.
 */
#include "tessavon/core/aliase.h"
#include "tessavon/core/fehler.h"

#include "hilfen/dateien.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessavon::core;
using aliase::Aliastabelle;

namespace {

// Die Aliasdatei steht mit dem ersten Aufruf von DATEI() fest; darum zeigt APPDATA schon vor dem
// ersten Test in einen temporären Ordner.
class AppdataUmgebung : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Without a valid temporary folder the tests would work on a path outside it, so the check
        // comes before APPDATA is set.
        ASSERT_TRUE(ordner_.isValid());
        qputenv("APPDATA", ordner_.path().toUtf8());
        // Compares the path and at the same time makes it final, as long as nothing has called
        // DATEI() before.
        ASSERT_EQ(aliase::DATEI(), ordner_.filePath(QStringLiteral("Tessavon/aliase.json")));
    }

private:
    QTemporaryDir ordner_;
};

// The initialiser registers the environment before main runs the tests. GoogleTest takes ownership
// of the object, so it must not be deleted here.
const auto* const umgebung = ::testing::AddGlobalTestEnvironment(new AppdataUmgebung);

QString datenordner()
{
    return QFileInfo(aliase::DATEI()).absolutePath();
}

class Aliase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two steps, because one test leaves a plain file where the folder belongs:
        // removeRecursively clears a folder, remove clears such a file.
        QDir(datenordner()).removeRecursively();
        QFile::remove(datenordner());
    }
};

}  // namespace

TEST_F(Aliase, OrtUnterAppdataOderHeim)
{
    // DATEI() is fixed after its first call, so both cases are checked through the function that
    // takes the value of APPDATA as an argument. An empty value leads to the home folder.
    EXPECT_EQ(aliase::_datei_aus(QStringLiteral("/daten")), QStringLiteral("/daten/Tessavon/aliase.json"));
    EXPECT_EQ(aliase::_datei_aus(QString()), QDir::homePath() + QStringLiteral("/Tessavon/aliase.json"));
}

TEST_F(Aliase, OhneDateiLeerUndErstesSpeichernLegtOrdnerAn)
{
    EXPECT_TRUE(aliase::lade().empty());
    // The fixture has removed the folder, so saving must create it. An empty table becomes exactly
    // "{}", without a line break.
    aliase::speichere({});
    EXPECT_EQ(testhilfen::lies_datei(aliase::DATEI()), QByteArray("{}"));
}

TEST_F(Aliase, LernenTrimmtUndVergleichtMitGrossKlein)
{
    Aliastabelle tabelle;
    // Both names are trimmed, including the tab. The returned reference is the table passed in,
    // which was changed in place.
    Aliastabelle& ergebnis = aliase::lerne(tabelle, QStringLiteral("  HORNBACH BAUMARKT AG \t"), QStringLiteral(" Hornbach"));
    EXPECT_EQ(&ergebnis, &tabelle);
    const Aliastabelle erwartet{{QStringLiteral("Hornbach"), {QStringLiteral("HORNBACH BAUMARKT AG")}}};
    EXPECT_EQ(tabelle, erwartet);

    // The same pair learned again adds no second entry.
    aliase::lerne(tabelle, QStringLiteral("HORNBACH BAUMARKT AG"), QStringLiteral("Hornbach"));
    EXPECT_EQ(tabelle, erwartet);

    // None of these pairs may change the table: names that differ only in case, a recognised name
    // that is empty or only blanks, including the no-break space, and a corrected name that is
    // empty or only blanks.
    struct Fall { const char* erkannt; const char* korrigiert; };
    for (const Fall f : {Fall{"HORNBACH", "Hornbach"}, Fall{"", "Hornbach"}, Fall{"  \u00A0", "Hornbach"},
                         Fall{"Baumarkt", ""}, Fall{"Baumarkt", " \t "}}) {
        aliase::lerne(tabelle, QString::fromUtf8(f.erkannt), QString::fromUtf8(f.korrigiert));
        EXPECT_EQ(tabelle, erwartet) << f.erkannt << " / " << f.korrigiert;
    }

    // Stored names are compared with case. The lower-case spelling therefore becomes a second
    // alias, and "hornbach" becomes a key of its own beside "Hornbach".
    aliase::lerne(tabelle, QStringLiteral("hornbach baumarkt ag"), QStringLiteral("Hornbach"));
    aliase::lerne(tabelle, QStringLiteral("OBI Markt"), QStringLiteral("hornbach"));
    const Aliastabelle danach{
        {QStringLiteral("Hornbach"), {QStringLiteral("HORNBACH BAUMARKT AG"), QStringLiteral("hornbach baumarkt ag")}},
        {QStringLiteral("hornbach"), {QStringLiteral("OBI Markt")}},
    };
    EXPECT_EQ(tabelle, danach);
}

TEST_F(Aliase, DateiaufbauByteGenau)
{
    // Hornbach stands before Bäckerei on purpose: the file keeps the order of the table and does
    // not sort.
    aliase::speichere({{QStringLiteral("Hornbach"), {QStringLiteral("HORNBACH BAUMARKT AG")}},
                       {QStringLiteral("Bäckerei Müller"), {QStringLiteral("BAECKEREI MUELLER")}}});
    // Lines end in CRLF, the indent is two spaces, umlauts stay as UTF-8 and nothing follows the
    // last brace. The literal is split after \xA4 because the "c" behind it would otherwise be
    // read as another hex digit.
    EXPECT_EQ(testhilfen::lies_datei(aliase::DATEI()),
              QByteArray("{\r\n"
                         "  \"Hornbach\": [\r\n"
                         "    \"HORNBACH BAUMARKT AG\"\r\n"
                         "  ],\r\n"
                         "  \"B\xC3\xA4" "ckerei M\xC3\xBC" "ller\": [\r\n"
                         "    \"BAECKEREI MUELLER\"\r\n"
                         "  ]\r\n"
                         "}"));

    aliase::speichere({{QStringLiteral("Leer"), {}},
                       {QStringLiteral("Zeichen"), {QStringLiteral("a\"b\\c/\b\f\n\r\t\x01\x1F\x7F\u00A0€")}}});
    EXPECT_EQ(testhilfen::lies_datei(aliase::DATEI()),
              QByteArray("{\r\n"
                         "  \"Leer\": [],\r\n"
                         "  \"Zeichen\": [\r\n"
                         "    \"a\\\"b\\\\c/\\b\\f\\n\\r\\t\\u0001\\u001f\x7F\xC2\xA0\xE2\x82\xAC\"\r\n"
                         "  ]\r\n"
                         "}"));
}

TEST_F(Aliase, SpeichernUndLadenGebenDieselbeTabelle)
{
    // The order is deliberately not alphabetical. The last alias contains a zero character, so its
    // length of 5 bytes is given explicitly; otherwise the string would end after the "a".
    const Aliastabelle tabelle{
        {QStringLiteral("Zeta"), {QStringLiteral("ZETA GMBH"), QStringLiteral("zeta gmbh")}},
        {QStringLiteral("Alpha"), {}},
        {QStringLiteral("Öl & Gas \"Nord\""), {QString::fromUtf8("a\0b\tc", 5)}},
    };
    aliase::speichere(tabelle);
    EXPECT_EQ(aliase::lade(), tabelle);

    // Eine BOM davor, wie manche Editoren sie speichern, wird übergangen.
    testhilfen::schreibe_datei(aliase::DATEI(), "\xEF\xBB\xBF" + testhilfen::lies_datei(aliase::DATEI()));
    EXPECT_EQ(aliase::lade(), tabelle);
}

TEST_F(Aliase, LadenBehaeltWasWohlgeformtIst)
{
    struct Fall { QByteArray inhalt; Aliastabelle erwartet; };
    // Broken JSON, invalid UTF-8 or a top level that is not an object gives an empty table. Inside
    // an object the loss is smaller: in "A" the number, null and inner list drop out and "a1" and
    // "a2" remain, while "B" and "C" vanish because their values are not lists. For a repeated key
    // the last list counts.
    const Fall faelle[] = {
        {"kein JSON", {}},
        {"{\"Hornbach\": [\"HORNBACH\"]", {}},
        {"{\"M\xFC" "ller\": [\"M\"]}", {}},
        {"", {}},
        {"[\"Hornbach\"]", {}},
        {"42", {}},
        {"\"Hornbach\"", {}},
        {"{\"A\": [\"a1\", 7, null, [\"x\"], \"a2\"], \"B\": \"b\", \"C\": {\"c\": [\"d\"]}, \"D\": []}",
         {{QStringLiteral("A"), {QStringLiteral("a1"), QStringLiteral("a2")}}, {QStringLiteral("D"), {}}}},
        {"{\"A\": [\"a1\"], \"A\": [\"a2\"]}", {{QStringLiteral("A"), {QStringLiteral("a2")}}}},
    };
    for (const auto& f : faelle) {
        testhilfen::schreibe_datei(aliase::DATEI(), f.inhalt);
        EXPECT_EQ(aliase::lade(), f.erwartet) << f.inhalt.toStdString();
    }

    QFile::remove(aliase::DATEI());
    // A folder at the path of the file cannot be read as one; loading then gives an empty table
    // instead of an error.
    QDir().mkpath(aliase::DATEI());
    EXPECT_TRUE(aliase::lade().empty());
}

TEST_F(Aliase, FehlgeschlagenesSpeichernMeldetUndLaesstAltesStehen)
{
    const Aliastabelle tabelle{{QStringLiteral("Hornbach"), {QStringLiteral("HORNBACH")}}};

    // Ein Ordner, wo die Datei hingehört: nichts darf ihn ersetzen oder neben ihm liegen bleiben.
    const QString darin = aliase::DATEI() + QStringLiteral("/alt.txt");
    testhilfen::schreibe_datei(darin, "alt");
    try {
        aliase::speichere(tabelle);
        FAIL() << "kein Fehler";
    } catch (const DateiFehler& e) {
        // Only the beginning is compared, so the message may carry further detail after the path.
        EXPECT_TRUE(e.meldung().startsWith(QStringLiteral("Datei kann nicht geschrieben werden: ") + aliase::DATEI()))
            << e.meldung().toStdString();
    }
    EXPECT_EQ(testhilfen::lies_datei(darin), QByteArray("alt"));
    // Hidden entries are listed too, so a temporary file from the failed attempt would be noticed.
    EXPECT_EQ(QDir(datenordner()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("aliase.json")});

    // Eine gewöhnliche Datei, wo der Ordner hingehört.
    QDir(datenordner()).removeRecursively();
    testhilfen::schreibe_datei(datenordner(), "keine Ablage");
    try {
        aliase::speichere(tabelle);
        FAIL() << "kein Fehler";
    } catch (const DateiFehler& e) {
        // Here saving fails one step earlier, when the folder is created, and the message names
        // the folder instead of the file.
        EXPECT_EQ(e.meldung(), QStringLiteral("Ordner kann nicht angelegt werden: ") + datenordner());
    }
    EXPECT_EQ(testhilfen::lies_datei(datenordner()), QByteArray("keine Ablage"));
}

TEST_F(Aliase, UnlesbareDateiWirdNichtUeberschrieben)
{
    // For such content lade returns an empty table, so a save that simply wrote the new table
    // would erase the names still in the file. The three contents are a trailing comma, a valid
    // list where an object is expected, and a byte that is not UTF-8.
    const Aliastabelle tabelle{{QStringLiteral("Hornbach"), {QStringLiteral("HORNBACH")}}};
    // Ein Versehen beim Bearbeiten von Hand: die Namen darin bleiben, damit der Benutzer sie reparieren kann.
    for (const QByteArray& inhalt : {QByteArray("{\"OBI\": [\"OBI Markt\"],}"), QByteArray("\xEF\xBB\xBF[\"OBI\"]"),
                                     QByteArray("{\"M\xFCller\": []}")}) {
        testhilfen::schreibe_datei(aliase::DATEI(), inhalt);
        try {
            aliase::speichere(tabelle);
            FAIL() << "kein Fehler: " << inhalt.toStdString();
        } catch (const DateiFehler& e) {
            EXPECT_EQ(e.meldung(), QStringLiteral("Datei ist beschädigt und wird nicht überschrieben: ") + aliase::DATEI());
        }
        EXPECT_EQ(testhilfen::lies_datei(aliase::DATEI()), inhalt);
    }

    // Nichts zu verlieren: eine leere Datei, oder eine nur aus Leerzeichen, wird ersetzt.
    for (const QByteArray& inhalt : {QByteArray(), QByteArray("\xEF\xBB\xBF \r\n")}) {
        // A byte order mark followed only by blanks counts as empty, so saving goes ahead.
        testhilfen::schreibe_datei(aliase::DATEI(), inhalt);
        aliase::speichere(tabelle);
        EXPECT_EQ(aliase::lade(), tabelle);
    }
}
