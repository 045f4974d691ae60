// Der Weg eines Laufs: Belege bestätigen, Sammelbestätigung, die Ablage und die Abschlussseite.
#include "tessavon/ui/hauptfenster.h"

#include "belege.h"
#include "dialoge.h"
#include "einstellungen.h"
#include "fensterteile.h"
#include "fensterzugang.h"
#include "hilfen/dateien.h"
#include "hilfen/drucken.h"
#include "hilfen/pdf.h"
#include "tessavon/core/aliase.h"
#include "tessavon/core/liste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace tessavon::ui::hauptfenster;
using tessavon::core::Beleg;
using tessavon::core::Status;
namespace aliase = tessavon::core::aliase;

namespace {

// The expected warnings, compared with the whole text of the message box, so a change of wording
// in the window has to be repeated here.
const QString WARNUNG_DATUM = QStringLiteral("Bitte das Datum als TT.MM.JJJJ eingeben.");
const QString WARNUNG_LIEFERANT = QStringLiteral("Bitte einen Lieferanten eingeben.");
const QString WARNUNG_BETRAG = QStringLiteral("Beträge bitte als Zahl mit Komma eingeben, z. B. 87,40.");
const QString WARNUNG_BRUTTO = QStringLiteral(
    "Ohne Brutto-Betrag kann der Beleg nicht benannt werden.\nIst es ein Lieferschein? Dann die Belegart umstellen.");

// The path leads nowhere. That is enough for tests that only use the list and the form; a record
// that is really to be copied comes from bestaetigter instead.
Beleg beleg(const QString& name, Status status, const QString& lieferant = QStringLiteral("Hornbach"))
{
    return testbeleg(QStringLiteral("/gibt/es/nicht/") + name, status, lieferant);
}

// The statuses in batch order, so that one comparison covers the whole batch and a failure shows
// the position that differs.
QList<Status> statusliste(const Fensterzugang& zugang)
{
    QList<Status> s;
    for (const Beleg& b : zugang.belege())
        s << b.status;
    return s;
}

// Common ground of the tests here: a fresh window for each test, its widgets, the access to its
// inner state and the prepared answers to its dialogs. Tests queue the answers first and then
// click, because a click that opens a modal dialog returns only after the dialog has closed.
class Ablauf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings and alias file outlive a window, so both are emptied to keep one test from
        // seeing what another has stored.
        einstellungen().clear();
        QFile::remove(aliase::DATEI());
    }
    void TearDown() override
    {
        // An answer left in the queue means that a dialog did not open. The opposite case does not
        // fail here: a dialog without an answer stays open, since the timer of Dialoge does
        // nothing while the queue is empty.
        EXPECT_TRUE(dialoge.alle_beantwortet()) << "erwarteter Dialog kam nicht";
        // The next test builds its window as a member of the fixture, before its own SetUp runs,
        // so the file must be gone by then.
        QFile::remove(aliase::DATEI());
    }

    // Übergibt die Belege, wie es der Arbeiter am Ende eines Laufs tut.
    void uebergib(const QList<Beleg>& belege) { zugang.uebergib(belege); }

    // Fills the widgets without confirming anything. `art` is the index in the selection box; the
    // tests below show 0 giving "rechnung" and 2 giving "lieferschein".
    void formular(const QString& datum, const QString& lieferant, int art, const QString& netto,
                  const QString& ust, const QString& brutto)
    {
        t.f_datum->setText(datum);
        t.f_lieferant->setText(lieferant);
        t.f_art->setCurrentIndex(art);
        t.f_netto->setText(netto);
        t.f_ust->setText(ust);
        t.f_brutto->setText(brutto);
    }

    // Must come before `t` and `zugang`, which are initialised from it. Members are destroyed in
    // reverse order, so the window outlives the pointers and references held by the others.
    Hauptfenster f;
    const testhilfen::Fensterteile t{f};
    const Fensterzugang zugang{f};
    testhilfen::Dialoge dialoge;
};

TEST_F(Ablauf, UebergabeZeigtDenErstenBeleg)
{
    // Two different suppliers, so the checks can tell that the form shows record 0 and that the
    // recognised names are kept for both records right at the handover, not only once a record is
    // opened.
    uebergib({beleg("a.png", Status::PRUEFEN, QStringLiteral("HORNBACH AG")), beleg("b.png", Status::ERKANNT)});
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_pruefen);
    EXPECT_EQ(zugang.aktuell(), 0);
    EXPECT_EQ(t.dateiliste->count(), 2);
    EXPECT_EQ(t.f_lieferant->text(), QStringLiteral("HORNBACH AG"));
    EXPECT_EQ(zugang.erkannter_lieferant().value(0), QStringLiteral("HORNBACH AG"));
    EXPECT_EQ(zugang.erkannter_lieferant().value(1), QStringLiteral("Hornbach"));
}

TEST_F(Ablauf, EingabenWerdenInDerReihenfolgeGeprueft)
{
    // The rows that break several fields at once pin down the order of the checks: with
    // 31.02.2026, no supplier and "x" as net amount the date is reported, and with a valid date
    // but a blank supplier the supplier is. The row with kind 2 passes although its amounts are
    // letters, because a delivery note's amounts are not read.
    const struct {
        const char* datum;
        const char* lieferant;
        int art;
        const char* netto;
        const char* ust;
        const char* brutto;
        QString meldung;  // "" = angenommen
    } faelle[] = {
        {"  14.03.2026 ", "Hornbach", 0, "72,83", "14,57", "87,40", ""},
        {"14.3.2026", "Hornbach", 0, "", "", "87,40", ""},
        {"1.3.2026", "Hornbach", 1, "", "", "87,40", ""},
        {"14.03.26", "Hornbach", 0, "", "", "87,40", WARNUNG_DATUM},
        {"30.02.2026", "Hornbach", 0, "", "", "87,40", WARNUNG_DATUM},
        {"14-03-2026", "Hornbach", 0, "", "", "87,40", WARNUNG_DATUM},
        {"14.03.2026 12:00", "Hornbach", 0, "", "", "87,40", WARNUNG_DATUM},
        {"", "Hornbach", 0, "", "", "87,40", WARNUNG_DATUM},
        {"31.02.2026", "", 0, "x", "", "", WARNUNG_DATUM},
        {"14.03.2026", "   ", 0, "x", "", "", WARNUNG_LIEFERANT},
        {"14.03.2026", "Würth", 2, "abc", "def", "ghi", ""},
        {"14.03.2026", "Hornbach", 0, "abc", "", "", WARNUNG_BETRAG},
        {"14.03.2026", "Hornbach", 0, "", "1,2,3", "87,40", WARNUNG_BETRAG},
        {"14.03.2026", "Hornbach", 0, "72,83", "14,57", "  ", WARNUNG_BRUTTO},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.datum) + " | " + fall.lieferant + " | " + fall.netto);
        Beleg vorher = beleg("a.png", Status::PRUEFEN, QString());
        // The hint is there so that its absence after an accepted entry proves something. The
        // empty supplier means nothing was recognised, so the accepted rows do not teach an alias
        // either.
        vorher.hinweise = {QStringLiteral("Kein Lieferant erkannt")};
        uebergib({vorher});
        formular(QString::fromUtf8(fall.datum), QString::fromUtf8(fall.lieferant), fall.art,
                 QString::fromUtf8(fall.netto), QString::fromUtf8(fall.ust), QString::fromUtf8(fall.brutto));
        // The window and the list of seen boxes are shared by the whole table, so each row
        // compares with the count before its own click.
        const qsizetype boxen = dialoge.boxen.size();
        // The answer has to be queued before the click, which otherwise would wait in the message
        // box without end. Accepted rows queue nothing, and TearDown would notice a leftover.
        if (!fall.meldung.isEmpty())
            dialoge.box(QMessageBox::Ok);
        t.uebernehmen->click();
        if (fall.meldung.isEmpty()) {
            EXPECT_EQ(dialoge.boxen.size(), boxen);
            EXPECT_EQ(zugang.belege()[0].status, Status::BESTAETIGT);
            EXPECT_TRUE(zugang.belege()[0].hinweise.isEmpty());
            // Four characters cover the two ticks and the two spaces, the mark of a confirmed
            // record in the list.
            EXPECT_EQ(t.dateiliste->item(0)->text().left(4), QStringLiteral("✓✓  "));
        } else {
            ASSERT_EQ(dialoge.boxen.size(), boxen + 1);
            EXPECT_EQ(dialoge.boxen.last().text, fall.meldung);
            EXPECT_EQ(dialoge.boxen.last().titel, QStringLiteral("Tessavon"));
            EXPECT_EQ(dialoge.boxen.last().icon, QMessageBox::Warning);
            // The whole record is compared, not just the status, so a value written before a later
            // check refuses the entry would show up.
            EXPECT_EQ(zugang.belege()[0], vorher) << "nichts geändert";
            EXPECT_EQ(t.dateiliste->item(0)->text(), QStringLiteral("!  a.png"));
        }
    }
}

TEST_F(Ablauf, UebernehmenSchreibtDenDatensatz)
{
    Beleg lieferschein = beleg("ls.png", Status::PRUEFEN);
    uebergib({beleg("a.png", Status::ERKANNT), lieferschein, beleg("c.png", Status::PRUEFEN)});
    // Checks the clean-up of typed values: the spaces around the supplier go, "1.234,50 €" becomes
    // 1234.5 with the dot as thousands separator, and empty net and tax fields become "no value"
    // instead of zero.
    formular(QStringLiteral("1.3.2026"), QStringLiteral("  Bauhaus "), 0, QString(), QString(),
             QStringLiteral("1.234,50 €"));
    t.uebernehmen->click();
    const Beleg& a = zugang.belege()[0];
    EXPECT_EQ(a.datum, QDate(2026, 3, 1));
    EXPECT_EQ(a.lieferant, QStringLiteral("Bauhaus"));
    EXPECT_EQ(a.netto, std::nullopt);
    EXPECT_EQ(a.ust, std::nullopt);
    EXPECT_EQ(a.brutto, 1234.5);
    EXPECT_EQ(a.art, QStringLiteral("rechnung"));

    ASSERT_EQ(zugang.aktuell(), 1);
    // The form still shows the amounts of this record when the kind changes, so the empty amounts
    // checked below come from the confirmation and not from an empty form.
    t.f_art->setCurrentIndex(2);
    t.uebernehmen->click();
    const Beleg& ls = zugang.belege()[1];
    EXPECT_EQ(ls.art, QStringLiteral("lieferschein"));
    EXPECT_EQ(ls.brutto, std::nullopt) << "Betrag im Formular fällt weg";
    EXPECT_EQ(ls.netto, std::nullopt);
    EXPECT_EQ(zugang.aktuell(), 2);

    t.uebernehmen->click();  // Formular unverändert: die Werte wie gezeigt, mit zwei Nachkommastellen
    EXPECT_EQ(zugang.belege()[2].netto, 72.83);
    EXPECT_EQ(zugang.belege()[2].brutto, 87.4);
    EXPECT_EQ(statusliste(zugang), (QList<Status>{Status::BESTAETIGT, Status::BESTAETIGT, Status::BESTAETIGT}));
}

TEST_F(Ablauf, WeiterZumNaechstenOffenenBeleg)
{
    // Hands over a batch with the given statuses, confirms row `von` and returns the row the
    // window has moved to.
    const auto lauf = [&](QList<Status> status, int von) {
        QList<Beleg> belege;
        for (int i = 0; i < status.size(); ++i)
            belege << beleg(QStringLiteral("%1.png").arg(i), status[i]);
        uebergib(belege);
        t.dateiliste->setCurrentRow(von);
        t.uebernehmen->click();
        return zugang.aktuell();
    };
    using S = Status;
    // The search goes forward from the confirmed row 2. Here it passes over row 3, already
    // confirmed, and stops at row 4.
    EXPECT_EQ(lauf({S::ERKANNT, S::ERKANNT, S::PRUEFEN, S::BESTAETIGT, S::PRUEFEN}, 2), 4);
    // Nothing is open behind row 2, so the window just moves on by one to row 3. The recognised
    // rows 0 and 1 lie before it and are not visited again.
    EXPECT_EQ(lauf({S::ERKANNT, S::ERKANNT, S::PRUEFEN, S::BESTAETIGT, S::BESTAETIGT}, 2), 3);
    // A failed record is passed over like a confirmed one, and a recognised one counts as open:
    // row 3 is skipped and row 4 taken.
    EXPECT_EQ(lauf({S::ERKANNT, S::ERKANNT, S::PRUEFEN, S::FEHLER, S::ERKANNT}, 2), 4);
    EXPECT_EQ(lauf({S::PRUEFEN, S::ERKANNT, S::PRUEFEN}, 2), 2) << "der letzte bleibt";
    // The counter starts at 1 while the rows start at 0, so row 2 is shown as 3.
    EXPECT_EQ(t.zaehler->text(), QStringLiteral("Beleg 3 von 3 – 2.png"));
}

TEST_F(Ablauf, KorrigierterLieferantWirdGelernt)
{
    // Three starting points for learning: a recognised name that will be changed, one that will
    // differ only in case, and none at all.
    uebergib({beleg("a.png", Status::ERKANNT, QStringLiteral("HORNBACH BAUMARKT AG")),
              beleg("b.png", Status::ERKANNT, QStringLiteral("Hornbach")),
              beleg("c.png", Status::PRUEFEN, QString())});
    t.f_lieferant->setText(QStringLiteral("Hornbach"));
    t.uebernehmen->click();
    // The typed name is the key, and the recognised one is entered under it as its other spelling.
    const aliase::Aliastabelle erwartet = {{QStringLiteral("Hornbach"), {QStringLiteral("HORNBACH BAUMARKT AG")}}};
    EXPECT_EQ(zugang.alias_db(), erwartet);
    // lade reads the file again, so this checks the disk apart from the table in memory.
    EXPECT_EQ(aliase::lade(), erwartet) << "gespeichert";

    // Nur die Schreibweise: wieder gespeichert, nichts hinzugefügt.
    ASSERT_TRUE(QFile::remove(aliase::DATEI()));
    // The file was removed just before, so its existence further down shows whether this
    // confirmation has saved.
    t.f_lieferant->setText(QStringLiteral("hornbach"));
    t.uebernehmen->click();
    EXPECT_EQ(zugang.alias_db(), erwartet);
    EXPECT_TRUE(QFile::exists(aliase::DATEI()));

    // Nichts erkannt: nichts gelernt, nichts gespeichert.
    ASSERT_TRUE(QFile::remove(aliase::DATEI()));
    t.f_lieferant->setText(QStringLiteral("Obi"));
    t.uebernehmen->click();
    EXPECT_EQ(zugang.alias_db(), erwartet);
    EXPECT_FALSE(QFile::exists(aliase::DATEI()));
    // The company's own name is learnt from outgoing invoices, which the next test covers. Other
    // records must leave the setting unset.
    EXPECT_FALSE(einstellungen().contains(QStringLiteral("eigene_firma")));

    // Erneutes Bestätigen vergleicht weiter mit dem Namen, der am Ende des Stapels erkannt war.
    t.dateiliste->setCurrentRow(0);
    t.f_lieferant->setText(QStringLiteral("Hornbach Baumarkt"));
    t.uebernehmen->click();
    // Looks at the last entry only: the later correction is expected at the end of the table, with
    // the name recognised at the handover and not the one confirmed in between.
    EXPECT_EQ(zugang.alias_db().back().first, QStringLiteral("Hornbach Baumarkt"));
    EXPECT_EQ(zugang.alias_db().back().second, QStringList{QStringLiteral("HORNBACH BAUMARKT AG")});
}

TEST_F(Ablauf, AusgangsrechnungMerktDieEigeneFirma)
{
    // An old value is in place so that the first confirmation, for a record without a recognised
    // name, can show that it does not overwrite it with nothing.
    einstellungen().setValue(QStringLiteral("eigene_firma"), QStringLiteral("Alt GmbH"));
    Beleg aus = beleg("a.png", Status::PRUEFEN, QStringLiteral("Palvenor Tischlerei"));
    aus.art = QStringLiteral("ausgangsrechnung");
    Beleg leer = aus;
    leer.lieferant.clear();
    // The record without a supplier comes first, so that the old value can be checked before the
    // second record replaces it.
    uebergib({leer, aus});
    t.f_lieferant->setText(QStringLiteral("Kunde Maier"));
    t.uebernehmen->click();
    EXPECT_EQ(einstellungen().value(QStringLiteral("eigene_firma")).toString(), QStringLiteral("Alt GmbH"));
    ASSERT_EQ(zugang.aktuell(), 1);
    t.f_lieferant->setText(QStringLiteral("Kunde Huber"));
    t.uebernehmen->click();
    // On an outgoing invoice the recognised name is taken as the own company and goes into the
    // setting, while the typed customer goes into the record.
    EXPECT_EQ(einstellungen().value(QStringLiteral("eigene_firma")).toString(), QStringLiteral("Palvenor Tischlerei"));
    EXPECT_EQ(zugang.belege()[1].lieferant, QStringLiteral("Kunde Huber"));
    // Typed and recognised name differ here too, but they are two different parties and not two
    // spellings of one, so no alias may come of it.
    EXPECT_TRUE(zugang.alias_db().empty());
    EXPECT_FALSE(QFile::exists(aliase::DATEI()));
}

TEST_F(Ablauf, AliasdateiNichtSchreibbarBestaetigtTrotzdem)
{
    // Eine Datei, wo der Ordner "Tessavon" hin soll: der Ordner lässt sich nicht anlegen.
    const QString ordner = QFileInfo(aliase::DATEI()).absolutePath();
    // Stands before the recursive deletion on purpose: if the path lay outside the test folder,
    // the test would stop here instead of deleting a real settings folder.
    ASSERT_TRUE(ordner.startsWith(qEnvironmentVariable("APPDATA"))) << "nur im Testordner";
    QDir(ordner).removeRecursively();
    testhilfen::schreibe_datei(ordner, "im Weg");
    uebergib({beleg("a.png", Status::ERKANNT, QStringLiteral("HORNBACH BAUMARKT AG")), beleg("b.png", Status::PRUEFEN)});
    // The name has to differ from the recognised one, because only a correction makes the window
    // write the alias file and run into the obstacle.
    t.f_lieferant->setText(QStringLiteral("Hornbach"));
    dialoge.box(QMessageBox::Ok);
    t.uebernehmen->click();
    // Cleared away before the first ASSERT, which could end the test early and leave the obstacle
    // behind for later tests.
    QFile::remove(ordner);
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_TRUE(dialoge.boxen[0].text.startsWith(QStringLiteral(
        "Der Beleg wird übernommen, aber „aliase.json“ konnte nicht geschrieben werden")))
        << dialoge.boxen[0].text.toStdString();
    EXPECT_TRUE(dialoge.boxen[0].text.contains(QStringLiteral("Dateifehler: ")));
    EXPECT_EQ(zugang.belege()[0].status, Status::BESTAETIGT);
    EXPECT_EQ(zugang.belege()[0].lieferant, QStringLiteral("Hornbach"));
    EXPECT_EQ(zugang.alias_db().size(), 1u) << "bleibt im Speicher gelernt";
    // The failed save does not hold up the work: the window moves on to the next record as after
    // any confirmation.
    EXPECT_EQ(zugang.aktuell(), 1);
}

TEST_F(Ablauf, SammelbestaetigungFragtUndMeldet)
{
    // No record here has the status ERKANNT, so the bulk button has nothing to confirm and only
    // explains itself.
    uebergib({beleg("a.png", Status::PRUEFEN), beleg("b.png", Status::FEHLER)});
    dialoge.box(QMessageBox::Ok);
    t.sammel_knopf->click();
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_EQ(dialoge.boxen[0].text,
              QStringLiteral("Keine automatisch erkannten Belege offen –\ndie restlichen brauchen deinen Blick."));

    using S = Status;
    Beleg mit_hinweis = beleg("c.png", S::ERKANNT);
    // The hint has to survive: the bulk confirmation changes the status only, whereas confirming a
    // single record clears its hints.
    mit_hinweis.hinweise = {QStringLiteral("bleibt")};
    uebergib({beleg("a.png", S::FEHLER), beleg("b.png", S::ERKANNT), mit_hinweis, beleg("d.png", S::PRUEFEN),
              beleg("e.png", S::ERKANNT), beleg("f.png", S::PRUEFEN)});
    dialoge.box(QMessageBox::No);
    t.sammel_knopf->click();
    // The seen boxes add up over the whole test. Index 0 belongs to the first batch, 1 is this
    // question, 2 the repeated question and 3 its result; the last batch adds 4 and 5.
    EXPECT_EQ(dialoge.boxen[1].text,
              QStringLiteral("3 Belege wurden ohne Auffälligkeiten erkannt.\nAlle auf einmal bestätigen?"));
    EXPECT_EQ(dialoge.boxen[1].icon, QMessageBox::Question);
    EXPECT_EQ(statusliste(zugang), (QList<S>{S::FEHLER, S::ERKANNT, S::ERKANNT, S::PRUEFEN, S::ERKANNT, S::PRUEFEN}));

    // Typed but not confirmed. The bulk confirmation must not read the form, so record 0 has to
    // keep its supplier.
    t.f_lieferant->setText(QStringLiteral("wird nicht gelesen"));
    // One click opens two boxes in a row, the question and then the result, so both answers are
    // queued in that order.
    dialoge.box(QMessageBox::Yes);
    dialoge.box(QMessageBox::Ok);
    t.sammel_knopf->click();
    EXPECT_EQ(statusliste(zugang), (QList<S>{S::FEHLER, S::BESTAETIGT, S::BESTAETIGT, S::PRUEFEN, S::BESTAETIGT, S::PRUEFEN}));
    // The two still open are those with status PRUEFEN; the failed record is not counted.
    EXPECT_EQ(dialoge.boxen[3].text, QStringLiteral("3 Belege bestätigt.\n2 Beleg(e) brauchen noch deinen Blick."));
    EXPECT_EQ(dialoge.boxen[3].icon, QMessageBox::Information);
    // The window goes to the first record that needs a look, row 3. The failed row 0 is not
    // chosen.
    EXPECT_EQ(zugang.aktuell(), 3);
    EXPECT_EQ(zugang.belege()[2].hinweise, QStringList{QStringLiteral("bleibt")});
    EXPECT_EQ(zugang.belege()[0].lieferant, QStringLiteral("Hornbach"));
    EXPECT_EQ(t.dateiliste->item(4)->text(), QStringLiteral("✓✓  e.png"));

    uebergib({beleg("a.png", S::ERKANNT), beleg("b.png", S::FEHLER), beleg("c.png", S::ERKANNT)});
    // This batch has nothing left to check after the bulk confirmation, so the selection stays on
    // row 1. The form is filled again all the same, and the typed text disappears.
    t.dateiliste->setCurrentRow(1);
    t.f_lieferant->setText(QStringLiteral("getippt"));
    dialoge.box(QMessageBox::Yes);
    dialoge.box(QMessageBox::Ok);
    t.sammel_knopf->click();
    EXPECT_EQ(dialoge.boxen[5].text, QStringLiteral("2 Belege bestätigt – alles erledigt, du kannst sortieren."));
    EXPECT_EQ(zugang.aktuell(), 1);
    EXPECT_EQ(t.f_lieferant->text(), QStringLiteral("Hornbach")) << "neu gezeichnet";
}

// ---------------------------------------------------------------- Ablage

const QString RECHNUNG = QStringLiteral(
    "Hornbach Baumarkt AG\nRechnung Nr. 4711\nDatum: 14.03.2026\nNetto 72,83\nUSt 20% 14,57\nSumme 87,40");
// Like the other sample texts it adds up, 100,00 + 20,00 = 120,00, so that a run can recognise it
// without remarks.
const QString MAIER = QStringLiteral(
    "Tischlerei Maier GmbH\nRechnung Nr. 12\nDatum: 02.04.2026\nNetto 100,00\nUSt 20% 20,00\nSumme 120,00");
const QString BAUHAUS = QStringLiteral(
    "Bauhaus\nRechnung Nr. 99\nDatum: 20.05.2025\nNetto 10,00\nUSt 20% 2,00\nSumme 12,00\nSeite 1 von 2");
// Follow-up page without date or amounts. "Seite 2 von 2" belongs to "Seite 1 von 2" in the text
// before, and a run is expected to make one record of both.
const QString BAUHAUS_2 = QStringLiteral("Bauhaus\nSeite 2 von 2\nVielen Dank");
// The fixed start of the note on the last page. The tests append the years, each with its end
// seven years later: 2026 gives 2033.
const QString AUFBEWAHRUNG = QStringLiteral("\n\nZur Info: Aufbewahrungspflicht 7 Jahre (§ 132 BAO) – Belege aus ");

// Name, Größe und Inhaltsprüfsumme von allem unter `ordner`, sortiert.
QStringList abdruck(const QString& ordner)
{
    QStringList zeilen;
    // Hidden entries and folders are included so that a leftover temporary file or an empty folder
    // changes the fingerprint as well.
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        zeilen << QDir(ordner).relativeFilePath(info.filePath()) + u' ' + QString::number(info.size()) + u' '
                + QCryptographicHash::hash(testhilfen::lies_datei(info.filePath()), QCryptographicHash::Sha256).toHex();
    }
    // QDirIterator promises no order; without sorting, two equal folders could give different
    // lists.
    zeilen.sort();
    return zeilen;
}

// Jede Datei unter `ordner` als relativer Pfad, sortiert.
QStringList dateien(const QString& ordner)
{
    QStringList namen;
    QDirIterator it(ordner, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        namen << QDir(ordner).relativeFilePath(it.next());
    // Plain character order puts digits before letters, which is why the year folders come before
    // "Belegliste" in the expected lists.
    namen.sort();
    return namen;
}

// Die Sätze von "Belegliste.csv" ohne die Bytereihenfolgemarke.
QStringList csv_saetze(const QString& ordner)
{
    QString text = QString::fromUtf8(testhilfen::lies_datei(QDir(ordner).filePath(QStringLiteral("Belegliste.csv"))));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The empty piece after the last line break is dropped, so the size is the header plus one for
    // each record: 3 means two records.
    return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

const QString CSV_KOPF = QStringLiteral("Datum;Lieferant;Netto;USt;Brutto;Datei;Art");

// Adds a source and a target folder on disk to the fixture. Its uebergib hides the inherited one
// and also sets the source folder, which the tests need for real filing.
class Ablage : public Ablauf {
protected:
    void SetUp() override
    {
        Ablauf::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with a
        // folder that could not be created.
        ASSERT_TRUE(quelle.isValid() && ziel.isValid());
    }

    // Wie am Ende eines Laufs aus dem Ordner `quelle`: der Zielordnerdialog beginnt dort.
    void uebergib(const QList<Beleg>& belege) { zugang.uebergib(belege, quelle.path()); }

    // Ein bestätigter Beleg, dessen Quelle ein eigenes einseitiges Text-PDF ist.
    Beleg bestaetigter(const QString& name, const QDate& datum, const QString& lieferant = QStringLiteral("Hornbach"),
                       double brutto = 87.4)
    {
        Beleg b = beleg(name, Status::BESTAETIGT, lieferant);
        // A real file, because filing copies it. Its text is the same each time and may contradict
        // the record: the values are set here and not read from the page.
        b.quelle = testhilfen::schreibe(quelle.filePath(name), testhilfen::pdf_mit_texten({RECHNUNG}));
        b.datum = datum;
        b.brutto = brutto;
        return b;
    }

    // Trägt die Belege in die Liste des Zielordners ein, als hätte ein früherer Lauf sie abgelegt.
    void schon_abgelegt(QList<Beleg> belege)
    {
        // The list needs a target file for each record. Nothing is copied, so the folder
        // afterwards holds just the two list files while the list claims the records are there.
        for (Beleg& b : belege)
            b.zieldatei = ziel.filePath(b.dateiname());
        tessavon::core::liste::schreibe_listen(ziel.path(), belege);
    }

    QTemporaryDir quelle;
    QTemporaryDir ziel;
};

TEST_F(Ablage, OhneBestaetigteBelegeNurDieWarnung)
{
    // One record of each status that is not confirmed. None of them may lead to the folder dialog.
    uebergib({beleg("a.pdf", Status::ERKANNT), beleg("b.pdf", Status::PRUEFEN), beleg("c.pdf", Status::FEHLER)});
    dialoge.box(QMessageBox::Ok);
    t.sortieren_knopf->click();
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_EQ(dialoge.boxen[0].text,
              QStringLiteral("Noch kein Beleg bestätigt – bitte zuerst Werte prüfen und übernehmen."));
    EXPECT_TRUE(dialoge.dialog_titel.isEmpty());
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_pruefen);
}

TEST_F(Ablage, FrageNachUngeprueftenUndAbbrechen)
{
    QList<Beleg> belege;
    for (int i = 0; i < 4; ++i)
        belege << bestaetigter(QStringLiteral("b%1.pdf").arg(i), QDate(2026, 3, 1 + i));
    // Three of these count as unchecked, the two recognised ones and the one to check. The failed
    // one does not appear in the question.
    belege << beleg("e1.pdf", Status::ERKANNT) << beleg("e2.pdf", Status::ERKANNT) << beleg("p.pdf", Status::PRUEFEN)
           << beleg("x.pdf", Status::FEHLER);
    uebergib(belege);
    const QList<Beleg> vorher = zugang.belege();

    dialoge.box(QMessageBox::No);
    t.sortieren_knopf->click();
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_EQ(dialoge.boxen[0].text, QStringLiteral("3 Beleg(e) sind noch nicht geprüft und werden NICHT abgelegt.\n"
                                                    "Trotzdem 4 bestätigte Belege sortieren?"));
    EXPECT_EQ(dialoge.boxen[0].icon, QMessageBox::Question);
    EXPECT_TRUE(dialoge.dialog_titel.isEmpty()) << "kein Ordnerdialog nach Nein";

    dialoge.box(QMessageBox::Yes);
    // An empty folder name makes the prepared answer cancel the dialog.
    dialoge.ordner(QString());
    t.sortieren_knopf->click();
    EXPECT_EQ(dialoge.dialog_titel, QStringList{QStringLiteral("Zielordner für die sortierten Belege wählen")});
    EXPECT_EQ(dialoge.dialog_start, QStringList{QDir(quelle.path()).absolutePath()});
    // Cancelling in the folder dialog leaves no trace: the records, the target folder and the
    // stored setting are as before.
    EXPECT_EQ(zugang.belege(), vorher);
    EXPECT_TRUE(zugang.zielordner().isEmpty());
    EXPECT_TRUE(dateien(ziel.path()).isEmpty());
    EXPECT_FALSE(einstellungen().contains(QStringLiteral("lieferscheine_getrennt")));
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_pruefen);
}

TEST_F(Ablage, ElfDoppelteNennenAchtNamenUndAbbrechenAendertNichts)
{
    QList<Beleg> belege;
    // Each record gets its own day, so that there are eleven different entries; otherwise they
    // could not be told apart in the list.
    for (int i = 0; i < 11; ++i)
        belege << bestaetigter(QStringLiteral("b%1.pdf").arg(i, 2, 10, QChar(u'0')), QDate(2026, 1, 1 + i));
    schon_abgelegt(belege);
    // A twelfth record that is not in the list. The message must count eleven and not the whole
    // batch.
    belege << bestaetigter(QStringLiteral("neu.pdf"), QDate(2026, 2, 1));
    uebergib(belege);
    const QList<Beleg> vorher = zugang.belege();
    const QStringList liste_vorher = csv_saetze(ziel.path());

    // Both rounds are queued in advance: folder and cancel button for the first click, folder and
    // Escape for the second. Escape must have the same effect as the button.
    dialoge.ordner(ziel.path());
    dialoge.box_knopf(QStringLiteral("Abbrechen"));
    dialoge.ordner(ziel.path());
    dialoge.box_escape();
    t.sortieren_knopf->click();
    t.sortieren_knopf->click();

    ASSERT_EQ(dialoge.boxen.size(), 2);
    QStringList namen;
    // Eight names are spelled out and the rest is a number: 11 - 8 = 3.
    for (int i = 0; i < 8; ++i)
        namen << QStringLiteral("• 2026-01-%1_Hornbach_87,40.pdf").arg(i + 1, 2, 10, QChar(u'0'));
    const QString text = QStringLiteral("11 Beleg(e) stehen laut Belegliste schon im Zielordner:\n\n")
                         + namen.join(u'\n') + QStringLiteral("\n… und 3 weitere\n\nWie soll damit umgegangen werden?");
    for (const auto& box : dialoge.boxen) {
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.titel, QStringLiteral("Tessavon"));
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        // Die Knopfleiste ordnet sie nach Rolle; es zählt die Rolle jedes Textes.
        EXPECT_EQ(box.rollen, (QMap<QString, QMessageBox::ButtonRole>{{"Doppelte überspringen", QMessageBox::AcceptRole},
                                                                      {"Trotzdem ablegen", QMessageBox::DestructiveRole},
                                                                      {"Abbrechen", QMessageBox::RejectRole}}));
    }
    EXPECT_EQ(zugang.belege(), vorher);
    EXPECT_EQ(zugang.zielordner(), ziel.path()) << "bleibt gewählt";
    EXPECT_EQ(csv_saetze(ziel.path()), liste_vorher);
    // Just the two list files that were there before, so nothing was copied.
    EXPECT_EQ(dateien(ziel.path()), (QStringList{"Belegliste.csv", "Belegliste.xlsx"}));
    EXPECT_FALSE(einstellungen().contains(QStringLiteral("lieferscheine_getrennt")));
}

TEST_F(Ablage, AchtDoppelteOhneWeitereZeile)
{
    // Exactly at the limit: with eight names there is no rest to count, and the question follows
    // the last name after one blank line.
    QList<Beleg> belege;
    for (int i = 0; i < 8; ++i)
        belege << bestaetigter(QStringLiteral("b%1.pdf").arg(i), QDate(2026, 1, 1 + i));
    schon_abgelegt(belege);
    uebergib(belege);
    dialoge.ordner(ziel.path());
    dialoge.box_knopf(QStringLiteral("Abbrechen"));
    t.sortieren_knopf->click();
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_FALSE(dialoge.boxen[0].text.contains(QStringLiteral("weitere")));
    EXPECT_TRUE(dialoge.boxen[0].text.contains(QStringLiteral("• 2026-01-08_Hornbach_87,40.pdf\n\nWie soll")));
}

TEST_F(Ablage, DoppelteUeberspringen)
{
    Beleg alt = bestaetigter(QStringLiteral("alt.pdf"), QDate(2026, 3, 14));
    Beleg lieferschein = bestaetigter(QStringLiteral("ls.pdf"), QDate(2026, 3, 15), QStringLiteral("Würth"));
    // A delivery note without a gross amount. It stands in the list like the other record but must
    // not be reported as a duplicate.
    lieferschein.art = QStringLiteral("lieferschein");
    lieferschein.brutto.reset();
    schon_abgelegt({alt, lieferschein});
    // Mit anderen Leerzeichen und anderer Schreibweise eingetragen: der Schlüssel kürzt und senkt den Namen.
    Beleg gleich = alt;
    gleich.lieferant = QStringLiteral(" HORNBACH ");
    uebergib({gleich, lieferschein, bestaetigter(QStringLiteral("neu.pdf"), QDate(2026, 3, 16)),
              beleg("offen.pdf", Status::PRUEFEN)});

    // The answers follow the order of the dialogs: the question about the unchecked record, the
    // folder, then the duplicates.
    dialoge.box(QMessageBox::Yes);
    dialoge.ordner(ziel.path());
    dialoge.box_knopf(QStringLiteral("Doppelte überspringen"));
    t.sortieren_knopf->click();

    ASSERT_EQ(dialoge.boxen.size(), 2);
    EXPECT_TRUE(dialoge.boxen[1].text.startsWith(QStringLiteral("1 Beleg(e) stehen laut Belegliste schon im Zielordner:")))
        << "ein Lieferschein hat keinen Schlüssel";
    // Skipping takes the confirmation back and leaves a hint with the reason, so the record can be
    // recognised on the checking page.
    EXPECT_EQ(zugang.belege()[0].status, Status::PRUEFEN);
    EXPECT_EQ(zugang.belege()[0].hinweise,
              QStringList{QStringLiteral("Bereits im Zielordner abgelegt (laut Belegliste) – übersprungen")});
    EXPECT_FALSE(zugang.belege()[0].zieldatei);
    EXPECT_EQ(t.dateiliste->item(0)->text(), QStringLiteral("!  alt.pdf"));
    EXPECT_EQ(zugang.belege()[1].status, Status::ABGELEGT);
    EXPECT_EQ(zugang.belege()[2].status, Status::ABGELEGT);
    // The skipped record now has the status PRUEFEN too, yet the text speaks of one unchecked
    // record: the count refers to the batch before skipping. Two were filed, the delivery note and
    // the new one.
    EXPECT_EQ(t.fertig_text->text(), QStringLiteral("2 Belege abgelegt, Belegliste.xlsx und .csv erstellt.\n"
                                                    "1 ungeprüfte Belege blieben unverändert im Quellordner.")
                                         + AUFBEWAHRUNG + QStringLiteral("2026 bis Ende 2033."));
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_fertig);
}

TEST_F(Ablage, AlleDoppeltUebersprungenNichtsZuTun)
{
    QList<Beleg> belege = {bestaetigter(QStringLiteral("a.pdf"), QDate(2026, 3, 14)),
                           bestaetigter(QStringLiteral("b.pdf"), QDate(2026, 3, 15))};
    schon_abgelegt(belege);
    uebergib(belege);
    // Differs from the ticked state, so a stored value would be easy to see; the test expects
    // none, because nothing is filed.
    t.ls_getrennt->setChecked(false);
    dialoge.ordner(ziel.path());
    dialoge.box_knopf(QStringLiteral("Doppelte überspringen"));
    // After skipping, no record is left, and a second box says so instead of the final page.
    dialoge.box(QMessageBox::Ok);
    t.sortieren_knopf->click();
    ASSERT_EQ(dialoge.boxen.size(), 2);
    EXPECT_EQ(dialoge.boxen[1].text, QStringLiteral("Alle Belege waren bereits abgelegt – nichts zu tun."));
    EXPECT_EQ(statusliste(zugang), (QList<Status>{Status::PRUEFEN, Status::PRUEFEN}));
    EXPECT_EQ(t.dateiliste->item(1)->text(), QStringLiteral("!  b.pdf"));
    EXPECT_EQ(dateien(ziel.path()), (QStringList{"Belegliste.csv", "Belegliste.xlsx"}));
    EXPECT_FALSE(einstellungen().contains(QStringLiteral("lieferscheine_getrennt")));
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_pruefen);
}

TEST_F(Ablage, TrotzdemAblegenGibtFreieNamen)
{
    QList<Beleg> belege = {bestaetigter(QStringLiteral("a.pdf"), QDate(2026, 3, 14))};
    schon_abgelegt(belege);
    // The target name is also taken on disk, with other content, so that overwriting would be
    // noticed.
    testhilfen::schreibe(ziel.filePath(QStringLiteral("2026/Eingangsrechnungen/03 März/2026-03-14_Hornbach_87,40.pdf")),
                         "schon da");
    uebergib(belege);
    dialoge.ordner(ziel.path());
    dialoge.box_knopf(QStringLiteral("Trotzdem ablegen"));
    t.sortieren_knopf->click();
    EXPECT_EQ(zugang.belege()[0].status, Status::ABGELEGT);
    // The new copy gets " (2)" before the extension, and the existing file keeps its content.
    EXPECT_EQ(zugang.belege()[0].zieldatei,
              ziel.filePath(QStringLiteral("2026/Eingangsrechnungen/03 März/2026-03-14_Hornbach_87,40 (2).pdf")));
    EXPECT_EQ(testhilfen::lies_datei(ziel.filePath(
                  QStringLiteral("2026/Eingangsrechnungen/03 März/2026-03-14_Hornbach_87,40.pdf"))),
              QByteArray("schon da"));
    // Header, the old entry and the new one.
    EXPECT_EQ(csv_saetze(ziel.path()).size(), 3);
}

TEST_F(Ablage, FehlgeschlageneAblageWirdGezaehlt)
{
    QList<Beleg> belege;
    // The years are out of order and 2026 occurs three times; the final text must name each year
    // once, in ascending order.
    const QList<QDate> tage = {QDate(2026, 1, 5), QDate(2024, 2, 5), QDate(2026, 3, 5), QDate(2023, 4, 5),
                               QDate(2026, 5, 5)};
    for (int i = 0; i < tage.size(); ++i)
        belege << bestaetigter(QStringLiteral("b%1.pdf").arg(i), tage[i]);
    // Nach der Verarbeitung verschwunden: dieser lässt sich nicht kopieren; sein Jahr zählt trotzdem.
    ASSERT_TRUE(QFile::remove(belege[3].quelle));
    uebergib(belege);
    dialoge.ordner(ziel.path());
    t.sortieren_knopf->click();

    EXPECT_EQ(t.fertig_text->text(),
              QStringLiteral("4 Belege abgelegt, Belegliste.xlsx und .csv erstellt.\n1 Beleg(e) konnten nicht kopiert werden.\n"
                             "• b3.pdf – Dateifehler: Datei nicht gefunden: ")
                  + belege[3].quelle + AUFBEWAHRUNG
                  + QStringLiteral("2023 bis Ende 2030, 2024 bis Ende 2031, 2026 bis Ende 2033."));
    // The failed record stays confirmed and gets no target file, while the other four are filed.
    // One failure does not stop the batch.
    EXPECT_EQ(zugang.belege()[3].status, Status::BESTAETIGT);
    EXPECT_FALSE(zugang.belege()[3].zieldatei);
    EXPECT_EQ(statusliste(zugang).count(Status::ABGELEGT), 4);
    // The failed record is not entered in the list.
    EXPECT_EQ(csv_saetze(ziel.path()).size(), 5) << "Kopf und vier Zeilen";
    // Four copies and the two list files.
    EXPECT_EQ(dateien(ziel.path()).size(), 6);
}

TEST_F(Ablage, AlleFehlgeschlagen)
{
    // Acht mit ihrem Grund, dann die Zahl der übrigen.
    QList<Beleg> belege;
    QStringList zeilen;
    for (int i = 0; i < 10; ++i) {
        belege << bestaetigter(QStringLiteral("weg%1.pdf").arg(i), QDate(2026, 1, 5));
        // Deleted after creation, so the path is real but copying fails for each of the ten.
        ASSERT_TRUE(QFile::remove(belege.last().quelle));
        zeilen << QStringLiteral("• weg%1.pdf – Dateifehler: Datei nicht gefunden: %2").arg(i).arg(belege.last().quelle);
    }
    uebergib(belege);
    dialoge.ordner(ziel.path());
    t.sortieren_knopf->click();
    // The first eight are named with their reason, the rest is 10 - 8 = 2. The year still appears,
    // although no copy was made.
    EXPECT_EQ(t.fertig_text->text(),
              QStringLiteral("0 Belege abgelegt, Belegliste.xlsx und .csv erstellt.\n10 Beleg(e) konnten nicht kopiert werden.\n")
                  + zeilen.mid(0, 8).join(u'\n') + QStringLiteral("\n… und 2 weitere") + AUFBEWAHRUNG
                  + QStringLiteral("2026 bis Ende 2033."));
    EXPECT_EQ(csv_saetze(ziel.path()), QStringList{CSV_KOPF}) << "die Liste wird trotzdem geschrieben";
}

TEST_F(Ablage, OhneGetrennteLieferscheineUndEinstellungGemerkt)
{
    Beleg ls = bestaetigter(QStringLiteral("ls.pdf"), QDate(2026, 8, 26), QStringLiteral("Würth"));
    ls.art = QStringLiteral("lieferschein");
    // Without an amount the file name ends in the word for a delivery note instead of the gross
    // sum.
    ls.brutto.reset();
    ls.netto.reset();
    ls.ust.reset();
    uebergib({ls, beleg("kaputt.pdf", Status::FEHLER)});
    // With the box unticked the delivery note goes to the folder of the incoming invoices, under
    // year and month.
    t.ls_getrennt->setChecked(false);
    dialoge.ordner(ziel.path());
    t.sortieren_knopf->click();
    EXPECT_EQ(dateien(ziel.path()),
              (QStringList{"2026/Eingangsrechnungen/08 August/2026-08-26_Würth_Lieferschein.pdf", "Belegliste.csv",
                           "Belegliste.xlsx"}));
    EXPECT_EQ(einstellungen().value(QStringLiteral("lieferscheine_getrennt")).toBool(), false);
    EXPECT_EQ(t.fertig_text->text(), QStringLiteral("1 Belege abgelegt, Belegliste.xlsx und .csv erstellt.")
                                         + AUFBEWAHRUNG + QStringLiteral("2026 bis Ende 2033."))
        << "kein Satz über ungeprüfte Belege";
    // A second window, built after filing has stored the setting, has to start with the box
    // unticked.
    Hauptfenster neu;
    EXPECT_FALSE(testhilfen::Fensterteile(neu).ls_getrennt->isChecked());
}

TEST_F(Ablage, BeleglisteNichtSchreibbar)
{
    // Ein Ordner, wo die Arbeitsmappe hin soll: die Belege werden abgelegt, die Liste nicht.
    ASSERT_TRUE(QDir(ziel.path()).mkdir(QStringLiteral("Belegliste.xlsx")));
    uebergib({bestaetigter(QStringLiteral("a.pdf"), QDate(2026, 3, 14))});
    dialoge.ordner(ziel.path());
    t.sortieren_knopf->click();
    const QString text = t.fertig_text->text();
    // Only the start and the end are fixed; the reason in between comes from the failed write and
    // may differ between systems.
    EXPECT_TRUE(text.startsWith(QStringLiteral("1 Belege abgelegt, aber die Belegliste konnte nicht geschrieben werden:\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("erstellt")));
    EXPECT_TRUE(text.endsWith(AUFBEWAHRUNG + QStringLiteral("2026 bis Ende 2033.")));
    // The copy was made before the list failed, so the record counts as filed and the final page
    // is still reached.
    EXPECT_EQ(zugang.belege()[0].status, Status::ABGELEGT);
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_fertig);
}

TEST_F(Ablage, BeleglisteNichtLesbar)
{
    // The bytes 0xFF and 0xFE do not occur in valid UTF-8, so the list cannot be decoded.
    testhilfen::schreibe(ziel.filePath(QStringLiteral("Belegliste.csv")), QByteArray(CSV_KOPF.toUtf8() + "\r\n\xff\xfe;x\r\n"));
    uebergib({bestaetigter(QStringLiteral("a.pdf"), QDate(2026, 3, 14))});
    dialoge.ordner(ziel.path());
    dialoge.box(QMessageBox::Ok);
    t.sortieren_knopf->click();
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_TRUE(dialoge.boxen[0].text.startsWith(QStringLiteral("Die Belegliste im Zielordner konnte nicht gelesen werden.\n")));
    // Without a readable list duplicates cannot be told, so nothing is copied and the unreadable
    // file stays as it is.
    EXPECT_EQ(zugang.belege()[0].status, Status::BESTAETIGT);
    EXPECT_EQ(dateien(ziel.path()), QStringList{"Belegliste.csv"});
}

TEST_F(Ablage, FertigseiteKnoepfe)
{
    uebergib({bestaetigter(QStringLiteral("a.pdf"), QDate(2026, 3, 14))});
    // A folder of its own inside the target, so that the test can delete it after filing and make
    // the open button fail.
    const QString weg = ziel.filePath(QStringLiteral("gleich weg"));
    ASSERT_TRUE(QDir().mkpath(weg));
    dialoge.ordner(weg);
    t.sortieren_knopf->click();
    ASSERT_EQ(t.seiten->currentWidget(), t.seite_fertig);
    EXPECT_EQ(t.fertig_titel->text(), QStringLiteral("Fertig!"));
    ASSERT_TRUE(QDir(weg).removeRecursively());

    dialoge.box(QMessageBox::Ok);
    t.oeffnen->click();
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_EQ(dialoge.boxen[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(dialoge.boxen[0].text.startsWith(QStringLiteral("Der Zielordner lässt sich nicht öffnen")));
    t.nochmal->click();
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_start);
}

// ---------------------------------------------------------------- ein ganzer Lauf

class Lauf : public Ablage {
protected:
    // The window is shown here, because the closing tests depend on its visibility.
    void SetUp() override
    {
        Ablage::SetUp();
        f.show();
    }

    // Wählt den Ordner auf der Startseite und wartet auf die Prüfseite.
    void verarbeite(const QString& ordner)
    {
        dialoge.ordner(ordner);
        t.waehlen->click();
        // The click starts the work and returns at once; the working page must be there before the
        // wait begins.
        ASSERT_EQ(t.seiten->currentWidget(), t.seite_arbeit);
        // The wait keeps the event loop running, without which the worker's signals would not
        // reach the window. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.seiten->currentWidget() == t.seite_pruefen; }, 120000));
    }

    void lege_quellen_an()
    {
        // The leading letters fix the order of the records. The fourth file has the same text as
        // the first, the fifth is no readable PDF and the text file must be ignored.
        testhilfen::schreibe(quelle.filePath("a_hornbach.pdf"), testhilfen::pdf_mit_texten({RECHNUNG}));
        testhilfen::schreibe(quelle.filePath("b_maier.pdf"), testhilfen::pdf_mit_texten({MAIER}));
        testhilfen::schreibe(quelle.filePath("c_bauhaus.pdf"), testhilfen::pdf_mit_texten({BAUHAUS, BAUHAUS_2}));
        testhilfen::schreibe(quelle.filePath("d_kopie.pdf"), testhilfen::pdf_mit_texten({RECHNUNG}));
        testhilfen::schreibe(quelle.filePath("e_kaputt.pdf"), testhilfen::kaputtes_pdf());
        testhilfen::schreibe(quelle.filePath("notiz.txt"), "keine Belegseite");
    }
};

TEST_F(Lauf, OrdnerAbbrechenUndOrdnerOhneBelege)
{
    dialoge.ordner(QString());
    t.waehlen->click();
    EXPECT_EQ(dialoge.dialog_titel, QStringList{QStringLiteral("Ordner mit Belegen wählen")});
    EXPECT_TRUE(dialoge.boxen.isEmpty());
    EXPECT_TRUE(zugang.quellordner().isEmpty());
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_start);

    testhilfen::schreibe(quelle.filePath("notiz.txt"), "x");
    // A usable PDF, but in a subfolder: the search covers the chosen folder only, so the message
    // still appears.
    testhilfen::schreibe(quelle.filePath("unter/beleg.pdf"), testhilfen::pdf_mit_texten({RECHNUNG}));
    dialoge.ordner(quelle.path());
    dialoge.box(QMessageBox::Ok);
    t.waehlen->click();
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_EQ(dialoge.boxen[0].text, QStringLiteral("In diesem Ordner wurden keine Bilder oder PDFs gefunden."));
    EXPECT_EQ(dialoge.boxen[0].icon, QMessageBox::Information);
    EXPECT_EQ(dialoge.boxen[0].titel, QStringLiteral("Tessavon"));
    // The folder is remembered even though nothing was found. QDir compares the folders and not
    // the spelling of the paths.
    EXPECT_EQ(QDir(zugang.quellordner()), QDir(quelle.path()));
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_start);
    // No worker may have been created for an empty batch.
    EXPECT_FALSE(zugang.worker());
}

TEST_F(Lauf, GescheiterterStapelFuehrtZurStartseite)
{
    // A batch fails while the working page is showing, so that page is set by hand before the
    // failure is reported.
    t.seiten->setCurrentWidget(t.seite_arbeit);
    dialoge.box(QMessageBox::Ok);
    zugang.scheitere(QStringLiteral("Speichermangel: nicht genug Arbeitsspeicher"));
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_EQ(dialoge.boxen[0].text, QStringLiteral("Die Belege konnten nicht verarbeitet werden.\n"
                                                    "Speichermangel: nicht genug Arbeitsspeicher"));
    EXPECT_EQ(dialoge.boxen[0].icon, QMessageBox::Warning);
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_start);
}

TEST_F(Lauf, AbbauWaehrendDesLaufsWartetAufDenArbeiter)
{
    // Twenty files give the worker enough to do that it should still be running when the window is
    // destroyed; the check before the reset makes sure of it.
    for (int i = 0; i < 20; ++i)
        testhilfen::schreibe(quelle.filePath(QStringLiteral("b%1.pdf").arg(i)), testhilfen::pdf_mit_texten({RECHNUNG}));
    auto fenster = std::make_unique<Hauptfenster>();
    fenster->show();
    dialoge.ordner(quelle.path());
    testhilfen::Fensterteile(*fenster).waehlen->click();
    ASSERT_TRUE(Fensterzugang{*fenster}.worker());
    ASSERT_TRUE(Fensterzugang{*fenster}.worker()->isRunning());
    fenster.reset();  // wartet auf den Arbeiter, der die Aliastabelle des Fensters bis zum Ende liest
}

const QString NOCH_IM_LAUF = QStringLiteral("Die Verarbeitung läuft noch. Jetzt beenden? Es wurde noch nichts abgelegt.");

// Ein Lauf, dessen Arbeiter nach der ersten Seite wartet, bis `frei` ihn weiterlässt.
void starte_wartenden_lauf(const Fensterzugang& zugang, QSemaphore& frei)
{
    auto& worker = zugang.worker();
    // Replaces the window's worker with one that has a single page. The alias table is passed as a
    // pointer into the window, so the window must outlive the run.
    worker = std::make_unique<Verarbeiter>(
        QList<tessavon::core::lader::Belegseite>{{QStringLiteral("/gibt/es/nicht/a.pdf"), 0, false}}, &zugang.alias_db());
    // The direct connection makes the lambda run in the thread that emits the signal, the
    // worker's. A queued one would block the thread of the window instead. `frei` starts at zero,
    // so acquire waits for a release.
    QObject::connect(worker.get(), &Verarbeiter::fortschritt, worker.get(), [&frei] { frei.acquire(); },
                     Qt::DirectConnection);
    worker->start();
}

TEST_F(Lauf, SchliessenWaehrendDesLaufsFragtUndNeinLaesstIhnWeiterlaufen)
{
    // The semaphore dies at the end of the test body, before the window does. The worker must
    // therefore be released and finished within the test.
    QSemaphore frei;
    starte_wartenden_lauf(zugang, frei);
    dialoge.box(QMessageBox::No);
    // close returns false when the window refuses to close, which is the effect of the answer No.
    EXPECT_FALSE(f.close());
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_EQ(dialoge.boxen[0].text, NOCH_IM_LAUF);
    EXPECT_EQ(dialoge.boxen[0].titel, QStringLiteral("Tessavon"));
    EXPECT_EQ(dialoge.boxen[0].icon, QMessageBox::Question);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(zugang.worker()->isRunning());

    frei.release();
    // The second close may come only after the thread has really ended, or the window would ask
    // again.
    ASSERT_TRUE(zugang.worker()->wait(30000));
    EXPECT_TRUE(f.close()) << "ohne Lauf keine Frage";
    EXPECT_EQ(dialoge.boxen.size(), 1);
}

using SchliessenDeathTest = Lauf;

TEST_F(SchliessenDeathTest, JaBeendetDenProzessSofortMitCodeNull)
{
    // In this style the child process starts the test program anew and runs this one test, instead
    // of forking a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Code 0 has to come from the window ending the process itself: the block ends with 2 if close
    // returns, and with 3 if close hangs for 30 seconds.
    EXPECT_EXIT(
        {
            QSemaphore frei;
            starte_wartenden_lauf(zugang, frei);
            // Wartete das Schließen auf den Arbeiter, käme es nie zurück: dann endet der Prozess hier mit 3.
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(30));
                std::_Exit(3);
            }).detach();
            dialoge.box(QMessageBox::Yes);
            f.close();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Lauf, VomOrdnerBisZurZweitenAblage)
{
    lege_quellen_an();
    einstellungen().setValue(QStringLiteral("eigene_firma"), QStringLiteral("Palvenor Bau"));
    // Fingerprint of the source folder, compared at the very end after three runs.
    const QStringList quelle_vorher = abdruck(quelle.path());

    // Lauf 1: sechs Seiten in fünf Dateien (eine Folgeseite, eine Textdatei bleibt außen vor).
    verarbeite(quelle.path());
    EXPECT_EQ(zugang.worker()->eigene_firma, QStringLiteral("Palvenor Bau"));
    // The progress bar counts pages: four files with one page each and one with two. The
    // unreadable file counts as one.
    EXPECT_EQ(t.balken->maximum(), 6);
    EXPECT_EQ(t.balken->value(), 6);
    EXPECT_EQ(t.arbeit_datei->text(), QStringLiteral("e_kaputt.pdf"));
    QStringList zeilen;
    for (int i = 0; i < t.dateiliste->count(); ++i)
        zeilen << t.dateiliste->item(i)->text();
    // Five records from six pages, since the two pages of the third file are joined. The copy of
    // the first file is marked for checking and the broken one as failed.
    EXPECT_EQ(zeilen, (QStringList{"✓  a_hornbach.pdf", "✓  b_maier.pdf", "✓  c_bauhaus.pdf · S. 1–2",
                                   "!  d_kopie.pdf", "✗  e_kaputt.pdf"}));
    EXPECT_EQ(t.zaehler->text(), QStringLiteral("Beleg 1 von 5 – a_hornbach.pdf"));
    EXPECT_FALSE(t.bildlabel->pixmap().isNull()) << "Vorschau der PDF-Seite";
    t.dateiliste->setCurrentRow(2);
    EXPECT_EQ(t.seite_info->text(), QStringLiteral("Seite 1 von 2"));
    EXPECT_TRUE(t.hinweis_label->text().startsWith(QStringLiteral("Enthält 1 Folgeseite(n)")));
    t.seite_vor->click();
    EXPECT_FALSE(t.bildlabel->pixmap().isNull());
    t.dateiliste->setCurrentRow(4);
    EXPECT_TRUE(t.hinweis_label->text().startsWith(QStringLiteral("Datei nicht lesbar: PDF-Fehler: ")))
        << t.hinweis_label->text().toStdString();
    EXPECT_EQ(t.bildlabel->text(), QStringLiteral("Vorschau nicht möglich"));

    // Sammelbestätigung, dann ein korrigierter Lieferant.
    dialoge.box(QMessageBox::Yes);
    dialoge.box(QMessageBox::Ok);
    t.sammel_knopf->click();
    // The three ticked records are confirmed. The one left over is the copy; the broken file is
    // not counted.
    EXPECT_EQ(dialoge.boxen[1].text, QStringLiteral("3 Belege bestätigt.\n1 Beleg(e) brauchen noch deinen Blick."));
    EXPECT_EQ(zugang.aktuell(), 3);
    EXPECT_TRUE(t.hinweis_label->text().contains(QStringLiteral("a_hornbach.pdf"))) << "Hinweis auf das Original";
    // Going back to a confirmed record and confirming it again is allowed and teaches the shorter
    // name.
    t.dateiliste->setCurrentRow(1);
    EXPECT_EQ(t.f_lieferant->text(), QStringLiteral("Tischlerei Maier GmbH"));
    t.f_lieferant->setText(QStringLiteral("Maier"));
    t.uebernehmen->click();
    // The next record, row 2, is already confirmed, so the window goes on to the copy in row 3.
    EXPECT_EQ(zugang.aktuell(), 3);
    const aliase::Aliastabelle gelernt = {{QStringLiteral("Maier"), {QStringLiteral("Tischlerei Maier GmbH")}}};
    EXPECT_EQ(aliase::lade(), gelernt);

    // Ablage in einen leeren Zielordner.
    dialoge.box(QMessageBox::Yes);
    dialoge.ordner(ziel.path());
    t.sortieren_knopf->click();
    EXPECT_EQ(dialoge.boxen[2].text, QStringLiteral("1 Beleg(e) sind noch nicht geprüft und werden NICHT abgelegt.\n"
                                                    "Trotzdem 3 bestätigte Belege sortieren?"));
    ASSERT_EQ(t.seiten->currentWidget(), t.seite_fertig);
    EXPECT_EQ(dialoge.boxen.size(), 3) << "keine Doppelten-Frage";
    EXPECT_EQ(t.fertig_text->text(), QStringLiteral("3 Belege abgelegt, Belegliste.xlsx und .csv erstellt.\n"
                                                    "1 ungeprüfte Belege blieben unverändert im Quellordner.")
                                         + AUFBEWAHRUNG + QStringLiteral("2025 bis Ende 2032, 2026 bis Ende 2033."));
    EXPECT_EQ(dateien(ziel.path()), (QStringList{"2025/Eingangsrechnungen/05 Mai/2025-05-20_Bauhaus_12,00.pdf",
                                                 "2026/Eingangsrechnungen/03 März/2026-03-14_Hornbach_87,40.pdf",
                                                 "2026/Eingangsrechnungen/04 April/2026-04-02_Maier_120,00.pdf",
                                                 "Belegliste.csv", "Belegliste.xlsx"}));
    // The joined record is filed as one PDF that holds both pages.
    EXPECT_EQ(testhilfen::pdf_seitenzahl(ziel.filePath("2025/Eingangsrechnungen/05 Mai/2025-05-20_Bauhaus_12,00.pdf")), 2);
    // The record from 2025 stands first in the list although it was filed third.
    EXPECT_EQ(csv_saetze(ziel.path()),
              (QStringList{CSV_KOPF, "2025-05-20;Bauhaus;10,00;2,00;12,00;2025-05-20_Bauhaus_12,00.pdf;Eingangsrechnung",
                           "2026-03-14;Hornbach;72,83;14,57;87,40;2026-03-14_Hornbach_87,40.pdf;Eingangsrechnung",
                           "2026-04-02;Maier;100,00;20,00;120,00;2026-04-02_Maier_120,00.pdf;Eingangsrechnung"}))
        << "neue Zeilen nach Datum";
    EXPECT_EQ(statusliste(zugang), (QList<Status>{Status::ABGELEGT, Status::ABGELEGT, Status::ABGELEGT, Status::PRUEFEN,
                                                  Status::FEHLER}));
    EXPECT_EQ(einstellungen().value(QStringLiteral("lieferscheine_getrennt")).toBool(), true);
    // Taken after the first filing. The cancelled and the skipped attempt below must leave the
    // target exactly like this.
    const QStringList ziel_nach_eins = abdruck(ziel.path());

    // Läufe 2 und 3 in denselben Zielordner: der gelernte Name gilt, und alle drei stehen schon in der Liste.
    const auto nochmal = [&] {
        // Repeats a run up to the filing but does not click the sort button. Two answers stay in
        // the queue, Yes for the unchecked record and the target folder, so the caller adds its
        // answer about the duplicates and then clicks.
        t.nochmal->click();
        ASSERT_EQ(t.seiten->currentWidget(), t.seite_start);
        verarbeite(quelle.path());
        EXPECT_EQ(zugang.belege()[1].lieferant, QStringLiteral("Maier")) << "gelernter Name";
        EXPECT_EQ(t.balken->value(), 6);
        dialoge.box(QMessageBox::Yes);
        dialoge.box(QMessageBox::Ok);
        t.sammel_knopf->click();
        dialoge.box(QMessageBox::Yes);
        dialoge.ordner(ziel.path());
    };
    // The names come in the order of the records, not by date: the one from 2025 is last.
    const QString doppelt = QStringLiteral(
        "3 Beleg(e) stehen laut Belegliste schon im Zielordner:\n\n"
        "• 2026-03-14_Hornbach_87,40.pdf\n• 2026-04-02_Maier_120,00.pdf\n• 2025-05-20_Bauhaus_12,00.pdf"
        "\n\nWie soll damit umgegangen werden?");

    nochmal();
    dialoge.box_knopf(QStringLiteral("Abbrechen"));
    t.sortieren_knopf->click();
    EXPECT_EQ(dialoge.boxen.last().text, doppelt);
    // After cancelling, the three are still confirmed, so the next attempt needs no new run, only
    // a new set of answers.
    EXPECT_EQ(statusliste(zugang).count(Status::BESTAETIGT), 3);
    EXPECT_EQ(abdruck(ziel.path()), ziel_nach_eins);

    dialoge.box(QMessageBox::Yes);
    dialoge.ordner(ziel.path());
    dialoge.box_knopf(QStringLiteral("Doppelte überspringen"));
    dialoge.box(QMessageBox::Ok);
    t.sortieren_knopf->click();
    EXPECT_EQ(dialoge.boxen.last().text, QStringLiteral("Alle Belege waren bereits abgelegt – nichts zu tun."));
    // Skipping has set the three back to PRUEFEN. They could not be filed without another
    // confirmation, hence the third run.
    EXPECT_EQ(statusliste(zugang), (QList<Status>{Status::PRUEFEN, Status::PRUEFEN, Status::PRUEFEN, Status::PRUEFEN,
                                                  Status::FEHLER}));
    EXPECT_EQ(t.dateiliste->item(0)->text(), QStringLiteral("!  a_hornbach.pdf"));
    EXPECT_EQ(abdruck(ziel.path()), ziel_nach_eins);

    // Lauf 3: die dritte Antwort legt sie noch einmal unter freien Namen ab. Von der Prüfseite führt
    // nichts zurück; neu beginnen wie nach einer Ablage.
    t.seiten->setCurrentWidget(t.seite_fertig);
    nochmal();
    dialoge.box_knopf(QStringLiteral("Trotzdem ablegen"));
    t.sortieren_knopf->click();
    // Only the first line is compared; the rest was checked after the first run.
    EXPECT_EQ(t.fertig_text->text().section(u'\n', 0, 0), QStringLiteral("3 Belege abgelegt, Belegliste.xlsx und .csv erstellt."));
    EXPECT_TRUE(QFile::exists(ziel.filePath("2026/Eingangsrechnungen/03 März/2026-03-14_Hornbach_87,40 (2).pdf")));
    EXPECT_TRUE(QFile::exists(ziel.filePath("2026/Eingangsrechnungen/04 April/2026-04-02_Maier_120,00 (2).pdf")));
    // The header, three entries from the first run and three from the third.
    EXPECT_EQ(csv_saetze(ziel.path()).size(), 7);
    // Six copies and the two list files.
    EXPECT_EQ(dateien(ziel.path()).size(), 8);

    EXPECT_EQ(abdruck(quelle.path()), quelle_vorher) << "Quellen nur gelesen";
}

}  // namespace
