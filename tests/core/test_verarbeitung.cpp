/*
 * Runs receipt processing on PDFs and images that the tests write into a temporary folder.
 * lader::finde_belege lists the pages, verarbeite_ordnerseiten turns them into Beleg records, and
 * the tests check values, status, hints and attached pages. Text comes from the PDF text layer or
 * from OCR; a null ocr::_engine shows that no engine was created. That pointer and the model
 * folder live outside the fixture, so a test that changes them affects those after it. The
 * Duplikate tests need no files and pass hand-made records straight to markiere_duplikate.
 */
#include "tessavon/core/verarbeitung.h"

#include "tessavon/core/lader.h"
#include "tessavon/core/ocr.h"
#include "tessavon/core/ocrengine/engine.h"
#include "tessavon/core/text.h"
#include "hilfen/bilder.h"
#include "hilfen/pdf.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessavon::core;
using namespace tessavon::core::verarbeitung;

namespace {

// Long enough to be taken from the text layer without OCR, and complete enough for the status
// ERKANNT. The amounts agree: 72,83 + 14,57 = 87,40.
const QString HORNBACH = QStringLiteral(
    "Hornbach Baumarkt AG\nRechnung Nr. 4711\nDatum: 14.03.2026\nNetto 72,83\nUSt 20% 14,57\nSumme 87,40");

// Eine Folgeseite mit eigenen Werten, die das Anhängen nicht überleben dürfen.
QString folgeseite(int nummer, int von)
{
    // The mark "Seite 2 von 3" is what ties the page to the one before it. Date and total differ
    // from those in HORNBACH, so a value that leaked into the first page would show.
    return QStringLiteral("Hornbach Baumarkt AG\nSeite %1 von %2\nDatum: 20.03.2026\nSumme 12,00").arg(nummer).arg(von);
}

// Der Text steht unter einer winzigen Seite: er ist in der Textschicht, wird aber nie gezeichnet;
// so findet die OCR der gezeichneten Seite nichts, und der Text des Belegs zeigt, welche Quelle galt.
QByteArray unsichtbare_textschicht(qsizetype zeichen)
{
    // The full line has 49 characters, so it can be cut to either side of the limit: 40 ends in
    // "4711/", 39 in "4711". Neither cut ends in a blank, so trimming does not change the count.
    const QString zeile = QStringLiteral("Hornbach Baumarkt AG, Rechnung Nr. 4711/2026 Wien").left(zeichen);
    return testhilfen::pdf({{.zeilen = {zeile}, .breite = 40, .hoehe = 40}});
}

// One progress call, kept so that a test can compare the whole sequence of calls at once.
struct Meldung {
    int fertig;
    int gesamt;
    QString name;
    bool operator==(const Meldung&) const = default;
};

// GoogleTest finds this overload through the namespace of Meldung and prints, say, "1/3 scan.pdf ·
// S. 1" in a failed comparison instead of raw bytes.
void PrintTo(const Meldung& m, std::ostream* os)
{
    *os << m.fertig << "/" << m.gesamt << " " << m.name.toStdString();
}

// GoogleTest builds a new fixture for each test, so folder and messages start empty, and
// QTemporaryDir removes the folder at the end. Files must be in place before verarbeite_ordner is
// called, because that is when the folder is listed.
class Verarbeitung : public ::testing::Test {
protected:
    QTemporaryDir ordner;
    QList<Meldung> meldungen;

    QString pfad(const QString& name) const { return ordner.filePath(name); }
    QString lege_an(const QString& name, const QByteArray& daten) { return testhilfen::schreibe(pfad(name), daten); }

    // Appends to meldungen without clearing it first, so a second call within one test would add
    // its messages to those of the first.
    QList<Beleg> verarbeite_ordner(const QString& eigene_firma = QString())
    {
        return verarbeite_ordnerseiten(
            lader::finde_belege(ordner.path()), nullptr,
            [this](int fertig, int gesamt, const QString& name) { meldungen.append({fertig, gesamt, name}); },
            eigene_firma);
    }

    // Name, Größe und Prüfsumme jedes Eintrags: der Quellordner wird immer nur gelesen.
    QStringList abdruck() const
    {
        QStringList zeilen;
        QDirIterator it(ordner.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            QFile f(info.filePath());
            // Directories cannot be opened this way and count as empty content, but they still
            // enter the snapshot with name and size.
            const QByteArray inhalt = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            zeilen << info.fileName() + u' ' + QString::number(info.size()) + u' '
                    + QCryptographicHash::hash(inhalt, QCryptographicHash::Sha256).toHex();
        }
        // QDirIterator promises no order; without sorting, two snapshots of an unchanged folder
        // could differ.
        zeilen.sort();
        return zeilen;
    }
};

}  // namespace

TEST_F(Verarbeitung, FolgeseitenHaengenAmErstenBeleg)
{
    lege_an(QStringLiteral("scan.pdf"),
            testhilfen::pdf_mit_texten({HORNBACH + QStringLiteral("\nSeite 1 von 3"), folgeseite(2, 3), folgeseite(3, 3)}));
    // Taken after the file is written, so that the comparison at the end covers the processing run
    // alone.
    const QStringList vorher = abdruck();

    const QList<Beleg> belege = verarbeite_ordner();

    ASSERT_EQ(belege.size(), 1);
    const Beleg& b = belege[0];
    // Page indexes start at 0 while names shown to the user start at 1: the record's own page 0
    // with 1 and 2 attached reads as S. 1–3.
    EXPECT_EQ(b.folgeseiten, QList<int>({1, 2}));
    EXPECT_EQ(b.anzeige_name(), QStringLiteral("scan.pdf · S. 1–3"));
    // Progress counts pages, not receipts: three calls although one record comes out, and each
    // names its own page before pages are joined.
    EXPECT_EQ(meldungen, QList<Meldung>({{1, 3, QStringLiteral("scan.pdf · S. 1")},
                                         {2, 3, QStringLiteral("scan.pdf · S. 2")},
                                         {3, 3, QStringLiteral("scan.pdf · S. 3")}}));
    // Die Werte der ersten Seite stehen; die eigenen Werte der Folgeseiten sind fort.
    EXPECT_EQ(b.status, Status::ERKANNT) << als_text(b).toStdString();
    EXPECT_EQ(b.datum, QDate(2026, 3, 14));
    EXPECT_EQ(b.lieferant, QStringLiteral("Hornbach"));
    EXPECT_EQ(b.brutto, 87.40);
    EXPECT_TRUE(b.hinweise.isEmpty());
    EXPECT_EQ(abdruck(), vorher);
}

TEST_F(Verarbeitung, FolgeseitenmarkeOhneVorgaengerDerselbenDatei)
{
    // Eine Marke auf der ersten Seite des Stapels und auf der ersten Seite der nächsten Datei: zwei
    // eigene Belege, der zweite eine Kopie des ersten.
    lege_an(QStringLiteral("a.pdf"), testhilfen::pdf_mit_texten({HORNBACH + QStringLiteral("\nSeite 2 von 2")}));
    // Same text as a.pdf and therefore the same date, supplier and total, which is what brings the
    // duplicate hint and lowers the status to PRUEFEN.
    lege_an(QStringLiteral("b.pdf"), testhilfen::pdf_mit_texten({HORNBACH + QStringLiteral("\nSeite 2 von 2")}));

    const QList<Beleg> belege = verarbeite_ordner();

    ASSERT_EQ(belege.size(), 2);
    EXPECT_TRUE(belege[0].folgeseiten.isEmpty());
    EXPECT_EQ(belege[0].status, Status::ERKANNT);
    EXPECT_EQ(belege[1].status, Status::PRUEFEN);
    EXPECT_EQ(belege[1].hinweise, QStringList({QStringLiteral("Möglicherweise doppelt – gleiche Werte wie „a.pdf“")}));
    // Also shows that a second run over the same files gives equal records.
    EXPECT_EQ(verarbeite_ordnerseiten(lader::finde_belege(ordner.path())), belege);  // ohne Fortschrittsmeldung
}

TEST_F(Verarbeitung, OcrFehlerSeiteNimmtFolgeseitenAuf)
{
    // Ohne Modelle lässt sich die Engine nicht anlegen: jede Seite, die OCR braucht, scheitert.
    QTemporaryDir ohne_modelle;
    // An empty folder stands in for the models. The setting outlives this test and has to be
    // undone below.
    ocrengine::_setze_modellordner(ohne_modelle.path());
    // A page without text lines has no text layer and so has to go to OCR.
    const testhilfen::PdfSeite gescannt{.breite = 40, .hoehe = 40};
    lege_an(QStringLiteral("scan.pdf"),
            testhilfen::pdf({gescannt, {.zeilen = folgeseite(2, 2).split(u'\n')}, {.zeilen = HORNBACH.split(u'\n')}, gescannt}));

    const QList<Beleg> belege = verarbeite_ordner();
    // Undone before the first ASSERT, which leaves the function on failure and would carry the
    // empty model folder into later tests.
    ocrengine::_setze_modellordner(QString());

    // Die Folgeseite gehört zur gescheiterten ersten Seite; die scheiternde letzte Seite wird nie an
    // den guten Beleg davor gehängt.
    ASSERT_EQ(belege.size(), 3);
    EXPECT_EQ(belege[0].status, Status::FEHLER);
    EXPECT_EQ(belege[0].folgeseiten, QList<int>({1}));
    EXPECT_TRUE(belege[0].fehler.startsWith(QStringLiteral("OCR-Fehler: "))
                || belege[0].fehler.startsWith(QStringLiteral("Dateifehler: ")))
        << belege[0].fehler.toStdString();
    EXPECT_EQ(belege[1].status, Status::ERKANNT);
    EXPECT_EQ(belege[2].status, Status::FEHLER);
    EXPECT_EQ(belege[2].fehler, belege[0].fehler);
    // The failed attempt to create the engine leaves no pointer behind.
    EXPECT_EQ(ocr::_engine, nullptr);
}

TEST_F(Verarbeitung, KaputteDateienWerdenFehlerUndDerStapelGehtWeiter)
{
    struct Fall {
        QString name;
        QByteArray daten;
        QString art;
    };
    // The digit in front of each name fixes the order of the listing. The checks below rely on it,
    // since they pair belege[i] with faelle[i].
    const QList<Fall> faelle = {
        {QStringLiteral("1 kaputt.pdf"), testhilfen::kaputtes_pdf(), QStringLiteral("PDF-Fehler")},
        {QStringLiteral("2 geschuetzt.pdf"), testhilfen::geschuetztes_pdf(), QStringLiteral("PDF-Fehler")},
        {QStringLiteral("3 abgeschnitten.pdf"),
         testhilfen::abgeschnitten(testhilfen::pdf_mit_texten({HORNBACH, HORNBACH}), 0.3), QStringLiteral("PDF-Fehler")},
        {QStringLiteral("4 leer.jpg"), QByteArray(), QStringLiteral("Dateifehler")},
        {QStringLiteral("5 abgeschnitten.jpg"), testhilfen::abgeschnitten(testhilfen::als_jpeg(testhilfen::viertelbild(400, 300))),
         QStringLiteral("Dateifehler")},
    };
    for (const Fall& f : faelle)
        lege_an(f.name, f.daten);
    lege_an(QStringLiteral("6 gut.pdf"), testhilfen::pdf_mit_texten({HORNBACH}));
    // Eine Datei, die zwischen Auflisten und Lesen verschwand.
    const QList<lader::Belegseite> seiten =
        lader::finde_belege(ordner.path()) + QList<lader::Belegseite>{{pfad(QStringLiteral("7 weg.pdf")), 0, false}};

    const QList<Beleg> belege = verarbeite_ordnerseiten(seiten);

    // Five broken files, the good one at index 5 and the vanished one at index 6.
    ASSERT_EQ(belege.size(), faelle.size() + 2);
    for (qsizetype i = 0; i < belege.size(); ++i) {
        const Beleg& b = belege[i];
        SCOPED_TRACE(b.anzeige_name().toStdString() + " -> " + b.fehler.toStdString());
        if (i == faelle.size()) {
            EXPECT_EQ(b.status, Status::ERKANNT);
            continue;
        }
        // The vanished file lies past the end of the table, so its expected prefix is given here.
        const QString art = i < faelle.size() ? faelle[i].art : QStringLiteral("Dateifehler");
        EXPECT_EQ(b.status, Status::FEHLER);
        EXPECT_TRUE(b.fehler.startsWith(art + QStringLiteral(": ")));
        EXPECT_GT(b.fehler.size(), art.size() + 2);  // sagt, was falsch ist
        EXPECT_EQ(b.art, QStringLiteral("rechnung"));
        // A failed record carries no values, text or hints; art still reads "rechnung", so code
        // that uses it must look at the status first.
        EXPECT_FALSE(b.datum || b.brutto);
        EXPECT_TRUE(b.ocr_text.isEmpty() && b.hinweise.isEmpty());
    }
    EXPECT_TRUE(belege[1].fehler.contains(QStringLiteral("passwort"), Qt::CaseInsensitive));
    EXPECT_EQ(ocr::_engine, nullptr);
}

TEST_F(Verarbeitung, VierzigZeichenTextschichtBrauchenKeineOcr)
{
    const QString pfad = lege_an(QStringLiteral("vierzig.pdf"), unsichtbare_textschicht(40));
    const QString schicht = lader::lese_pdf_text(pfad);
    // Secures the premise: if extraction added or lost a character, the test would no longer sit
    // on the limit. Counted are code points after trimming.
    ASSERT_EQ(text::laenge(text::trimme(schicht)), 40);

    const QList<Beleg> belege = verarbeite_ordner();

    ASSERT_EQ(belege.size(), 1);
    // The drawn page shows no text, so OCR would have given an empty string; equality proves that
    // the text layer was used.
    EXPECT_EQ(belege[0].ocr_text, schicht);
    EXPECT_EQ(belege[0].status, Status::PRUEFEN);
    EXPECT_EQ(ocr::_engine, nullptr);  // ein Lauf aus Textschichten startet die Engine nie
}

TEST_F(Verarbeitung, SeitenOhneGenugTextGehenZurOcr)
{
    const QString kurz = lege_an(QStringLiteral("kurz.pdf"), unsichtbare_textschicht(39));
    // One character below the limit, which is enough to send the page to OCR.
    ASSERT_EQ(text::laenge(text::trimme(lader::lese_pdf_text(kurz))), 39);
    lege_an(QStringLiteral("foto.png"),
            testhilfen::als_png(testhilfen::textbild(
                {QStringLiteral("Hornbach"), QStringLiteral("Datum: 14.03.2026"), QStringLiteral("Summe 87,40")})));

    const QList<Beleg> belege = verarbeite_ordner();

    ASSERT_EQ(belege.size(), 2);
    // foto.png is listed before kurz.pdf, although it was written second.
    const Beleg& foto = belege[0];
    EXPECT_TRUE(foto.ocr_text.contains(QStringLiteral("Hornbach"))) << foto.ocr_text.toStdString();
    EXPECT_EQ(foto.lieferant, QStringLiteral("Hornbach"));
    EXPECT_EQ(foto.datum, QDate(2026, 3, 14));
    EXPECT_EQ(foto.brutto, 87.40);
    // Die OCR der leeren Seite ersetzt die kurze Textschicht, obwohl sie nichts fand.
    EXPECT_EQ(belege[1].ocr_text, QString());
    EXPECT_EQ(belege[1].status, Status::PRUEFEN);
    EXPECT_TRUE(belege[1].hinweise.contains(QStringLiteral("Kein Datum gefunden")));
}

TEST_F(Verarbeitung, LeereSeitenlisteMeldetNichts)
{
    // An empty folder is no error and triggers no progress call, not even one for 0 of 0.
    EXPECT_TRUE(verarbeite_ordner().isEmpty());
    EXPECT_TRUE(meldungen.isEmpty());
}

TEST_F(Verarbeitung, EigeneFirmaMachtAusgangsrechnung)
{
    const QString rechnung_mueller =
        QStringLiteral("Müller\nHauptplatz 3\n4020 Linz\nRechnung Nr. 12\nDatum: 02.02.2026\nSumme 120,00");
    const QString rechnung_muster =
        QStringLiteral("Muster AG\nHauptplatz 3\n4020 Linz\nRechnung Nr. 12\nDatum: 02.02.2026\nSumme 120,00");
    const QString lieferschein_mueller =
        QStringLiteral("Müller\nLieferschein Nr. 7\nDatum: 02.02.2026\n10 Sack Zement");
    // Acht Kopfzeilen, die keinen Lieferanten nennen können: der Lieferant bleibt leer.
    const QString ohne_lieferant = QStringLiteral(
        "Rechnung\nBeleg 1\nDatum: 02.02.2026\nUID ATU12345678\nTel. 0732 1234\nwww.example.at\ninfo@example.at\n"
        "02.02.2026\nSumme 120,00");
    // Pages 0 to 3 follow the order of this list; the seite column below refers to it.
    const QString scan = lege_an(QStringLiteral("scan.pdf"),
                                 testhilfen::pdf_mit_texten({rechnung_mueller, rechnung_muster, lieferschein_mueller, ohne_lieferant}));
    struct Fall {
        int seite;
        QString eigene_firma;
        QString art;
    };
    // Either name may contain the other for a match. A delivery note keeps its kind even then.
    // Page 3 guards the empty supplier: an empty string is contained in any other, so a plain
    // substring test would wrongly make it an outgoing invoice.
    const QList<Fall> faelle = {
        {0, QStringLiteral("Mueller Bau"), QStringLiteral("ausgangsrechnung")},  // gefaltet "muller" in "muller bau"
        {1, QStringLiteral("Muster"), QStringLiteral("ausgangsrechnung")},       // eigener Name im Lieferanten
        {0, QString(), QStringLiteral("rechnung")},
        {0, QStringLiteral("Hornbach"), QStringLiteral("rechnung")},
        {2, QStringLiteral("Mueller Bau"), QStringLiteral("lieferschein")},
        {3, QStringLiteral("Mueller Bau"), QStringLiteral("rechnung")},
    };
    for (const Fall& f : faelle) {
        const Beleg b = verarbeite(scan, f.seite, true, nullptr, f.eigene_firma);
        SCOPED_TRACE(als_text(b).toStdString());
        EXPECT_EQ(b.art, f.art);
        EXPECT_NE(b.status, Status::FEHLER);
    }
    const Beleg ausgang = verarbeite(scan, 0, true, nullptr, QStringLiteral("Mueller Bau"));
    EXPECT_EQ(ausgang.lieferant, QStringLiteral("Müller"));  // den Kunden trägt der Benutzer später ein
    EXPECT_TRUE(verarbeite(scan, 3, true, nullptr, QStringLiteral("Mueller Bau")).lieferant.isEmpty());
}

TEST(Duplikate, KopienNennenDenErsten)
{
    Beleg erster;
    erster.quelle = QStringLiteral("/q/scan.pdf");
    erster.mehrseitig = true;
    erster.folgeseiten = {1};
    erster.status = Status::ERKANNT;
    erster.datum = QDate(2026, 3, 14);
    erster.lieferant = QStringLiteral("Hornbach");
    erster.brutto = 87.4;
    // Copied so that date, supplier and total agree; seite, status and hints are then set apart.
    Beleg zweiter = erster;
    zweiter.seite = 2;
    zweiter.folgeseiten = {};
    zweiter.status = Status::PRUEFEN;
    zweiter.hinweise = {QStringLiteral("Kein Datum gefunden")};
    Beleg dritter = erster;
    dritter.quelle = QStringLiteral("/q/foto.jpg");
    dritter.mehrseitig = false;
    QList<Beleg> belege = {erster, zweiter, dritter};

    // Changes the list in place and compares in list order, so the first record with given values
    // is the one that later copies name.
    markiere_duplikate(belege);

    // Both copies name the first record and its page range. The third does not name the second,
    // though that one matches as well.
    const QString hinweis = QStringLiteral("Möglicherweise doppelt – gleiche Werte wie „scan.pdf · S. 1–2“");
    EXPECT_EQ(belege[0], erster);
    // The new hint goes after those already present, so earlier findings are kept.
    EXPECT_EQ(belege[1].hinweise, QStringList({QStringLiteral("Kein Datum gefunden"), hinweis}));
    EXPECT_EQ(belege[2].hinweise, QStringList({hinweis}));
    EXPECT_EQ(belege[1].status, Status::PRUEFEN);
    EXPECT_EQ(belege[2].status, Status::PRUEFEN);
}

// Date, supplier and total in cents decide; art does not. Letter case is ignored but a trailing
// blank is not. 87.401 rounds to 87.40 and matches, 87.41 does not. If one of the three is
// missing, the record is compared with nothing, so incomplete receipts are not reported as copies
// of each other.
TEST(Duplikate, WasAlsGleichGilt)
{
    struct Fall {
        const char* name;
        std::optional<QDate> datum;
        QString lieferant;
        std::optional<double> brutto;
        QString art;
        bool doppelt;
    };
    const QDate tag(2026, 3, 14);
    const QString hornbach = QStringLiteral("Hornbach");
    const QString rechnung = QStringLiteral("rechnung");
    // Jeder Fall wird mit Hornbach, 14.03.2026, 87.40 verglichen.
    const QList<Fall> faelle = {
        {"Grossschreibung", tag, QStringLiteral("HORNBACH"), 87.4, rechnung, true},
        {"auf Cent gerundet", tag, hornbach, 87.401, rechnung, true},
        {"Ausgangsrechnung", tag, hornbach, 87.4, QStringLiteral("ausgangsrechnung"), true},
        {"Blank am Ende", tag, QStringLiteral("Hornbach "), 87.4, rechnung, false},
        {"anderer Tag", QDate(2026, 3, 15), hornbach, 87.4, rechnung, false},
        {"anderer Cent", tag, hornbach, 87.41, rechnung, false},
        {"ohne Datum", std::nullopt, hornbach, 87.4, rechnung, false},
        {"ohne Lieferant", tag, QString(), 87.4, rechnung, false},
        {"Lieferschein ohne Betrag", tag, hornbach, std::nullopt, QStringLiteral("lieferschein"), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Beleg a;
        a.quelle = QStringLiteral("a.pdf");
        a.status = Status::ERKANNT;
        a.datum = tag;
        a.lieferant = hornbach;
        a.brutto = 87.4;
        // Starts as a full copy, so that a difference can come only from the source name and the
        // fields of the table row.
        Beleg b = a;
        b.quelle = QStringLiteral("b.pdf");
        b.datum = f.datum;
        b.lieferant = f.lieferant;
        b.brutto = f.brutto;
        b.art = f.art;
        QList<Beleg> belege = {a, b};
        markiere_duplikate(belege);
        EXPECT_EQ(belege[0], a);
        EXPECT_EQ(belege[1].status == Status::PRUEFEN, f.doppelt);
        EXPECT_EQ(belege[1].hinweise.size(), f.doppelt ? 1 : 0);
    }
}

TEST(Duplikate, BlankeLieferantenHabenEinenSchluessel)
{
    Beleg a;
    a.quelle = QStringLiteral("a.pdf");
    a.datum = QDate(2026, 3, 14);
    // Blanks are not an empty supplier: they still count as a value and match each other, while
    // the empty string in the table above does not.
    a.lieferant = QStringLiteral("  ");
    a.brutto = 5.0;
    Beleg b = a;
    b.quelle = QStringLiteral("b.pdf");
    QList<Beleg> belege = {a, b};
    markiere_duplikate(belege);
    EXPECT_EQ(belege[1].status, Status::PRUEFEN);
}
