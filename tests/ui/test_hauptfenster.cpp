// Der Rahmen: Zustand nach dem Start, Titel, Konstanten, Einstellungen und die Taste F1.
#include "tessavon/ui/hauptfenster.h"

#include "belege.h"
#include "dialoge.h"
#include "einstellungen.h"
#include "fensterteile.h"
#include "fensterzugang.h"
#include "ganz.h"
#include "hilfen/drucken.h"
#include "hilfen/pdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace tessavon::ui::hauptfenster;
using tessavon::core::Status;

namespace {

// The shared settings are emptied before each test of this fixture. Tests here write keys such as
// lieferscheine_getrennt and eigene_firma, and without the clearing a value left by one test would
// decide the outcome of the next.
class Fenster : public ::testing::Test {
protected:
    void SetUp() override { einstellungen().clear(); }
};

TEST_F(Fenster, StartetMitVierSeitenAufDerStartseite)
{
    Hauptfenster f;
    const testhilfen::Fensterteile t(f);
    const Fensterzugang zugang{f};
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tessavon 0.1.1"));
    EXPECT_EQ(f.size(), QSize(1200, 780));
    // ASSERT instead of EXPECT, because the following lines dereference the stack; a null pointer
    // has to end the test here.
    ASSERT_NE(t.seiten, nullptr) << "der Seitenstapel ist das zentrale Widget";
    ASSERT_EQ(t.seiten->count(), 4);
    // The position in the stack is checked against the named page, so that a page inserted or
    // moved shows up here and not only in tests that switch pages.
    EXPECT_EQ(t.seiten->widget(0), t.seite_start);
    EXPECT_EQ(t.seiten->widget(1), t.seite_arbeit);
    EXPECT_EQ(t.seiten->widget(2), t.seite_pruefen);
    EXPECT_EQ(t.seiten->widget(3), t.seite_fertig);
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_start);
    EXPECT_TRUE(zugang.belege().isEmpty());
    EXPECT_EQ(zugang.aktuell(), 0);
    EXPECT_TRUE(zugang.alias_db().empty());
    EXPECT_FALSE(zugang.worker());
    // The store is looked up among the children of the window, so these checks cover the very
    // object the window owns and not the one the tests use.
    const auto* speicher = f.findChild<QSettings*>();
    ASSERT_NE(speicher, nullptr);
    EXPECT_EQ(speicher->organizationName(), QStringLiteral("Palvenor"));
    EXPECT_EQ(speicher->applicationName(), QStringLiteral("Tessavon"));
    // Eine INI-Datei im temporären Ordner der Tests, nie der Speicher des echten Programms.
    EXPECT_EQ(speicher->format(), QSettings::IniFormat);
    // Both sides have to meet in the same file: this is how a value that a test sets through
    // einstellungen() reaches the window.
    EXPECT_EQ(speicher->fileName(), einstellungen().fileName());
    EXPECT_TRUE(speicher->fileName().startsWith(QDir::tempPath())) << speicher->fileName().toStdString();
}

TEST(Konstanten, StatussymboleUndBelegarten)
{
    // Comparing whole maps also fails on a status that is missing or has been added. The folder
    // symbol lies above 0xFFFF and does not fit into one QChar, hence fromUcs4, which stores it as
    // two.
    const std::map<Status, QString> erwartet = {
        {Status::NEU, QString(QChar(0x2026))},
        {Status::ERKANNT, QString(QChar(0x2713))},
        {Status::PRUEFEN, QStringLiteral("!")},
        {Status::BESTAETIGT, QString(2, QChar(0x2713))},
        {Status::ABGELEGT, QString::fromUcs4(U"\U0001F4C1")},
        {Status::FEHLER, QString(QChar(0x2717))},
    };
    EXPECT_EQ(STATUS_SYMBOL, erwartet);
    // Both lists have to keep the same order, since the index links them: index 2 is
    // "lieferschein" in the record and "Lieferschein (ohne Betrag)" in the selection.
    EXPECT_EQ(ART_WERTE, (QStringList{"rechnung", "ausgangsrechnung", "lieferschein"}));
    EXPECT_EQ(ART_NAMEN,
              (QStringList{"Eingangsrechnung", "Ausgangsrechnung (an Kunden)", "Lieferschein (ohne Betrag)"}));
}

TEST_F(Fenster, HakenFuerLieferscheineKommtAusDenEinstellungen)
{
    {
        // The inner block ends this window before the setting changes. The second window is then
        // built with the stored false, which shows that the default of true applies only while the
        // key is missing.
        Hauptfenster f;
        EXPECT_TRUE(testhilfen::Fensterteile(f).ls_getrennt->isChecked()) << "ohne Einstellung angehakt";
    }
    einstellungen().setValue("lieferscheine_getrennt", false);
    Hauptfenster f;
    EXPECT_FALSE(testhilfen::Fensterteile(f).ls_getrennt->isChecked());
}

TEST_F(Fenster, JederLaufLiestDieEigeneFirmaNeu)
{
    // Kaputte PDFs: jede Seite endet sofort als FEHLER, ohne Texterkennung.
    QTemporaryDir eins, zwei;
    // One file in the first folder and two in the second give the runs different sizes, so that
    // leftover progress or records of the first run can be told apart from those of the second.
    testhilfen::schreibe(eins.filePath("0.pdf"), testhilfen::kaputtes_pdf());
    testhilfen::schreibe(zwei.filePath("0.pdf"), testhilfen::kaputtes_pdf());
    testhilfen::schreibe(zwei.filePath("1.pdf"), testhilfen::kaputtes_pdf());
    const QString VORBEREITET = QStringLiteral("Texterkennung wird vorbereitet …");
    Hauptfenster f;
    f.show();
    const testhilfen::Fensterteile t(f);
    const Fensterzugang zugang{f};
    testhilfen::Dialoge dialoge;
    // The answer has to be ready before the click, because the click opens the folder dialog and
    // goes on only once that has been answered.
    dialoge.ordner(eins.path());
    t.waehlen->click();
    ASSERT_TRUE(zugang.worker());
    EXPECT_EQ(zugang.worker()->eigene_firma, QString()) << "erster Start ohne Einstellung";
    EXPECT_EQ(t.arbeit_datei->text(), VORBEREITET);
    // qWaitFor keeps the event loop running while it polls, so the run can report back and the
    // window can change its page. A plain sleep would block both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.seiten->currentWidget() == t.seite_pruefen; }, 30000));
    EXPECT_EQ(t.balken->value(), 1);
    EXPECT_EQ(t.arbeit_datei->text(), QStringLiteral("0.pdf"));

    // The setting changes while the same window stays open. A value read once in the constructor
    // would still be empty in the second run.
    einstellungen().setValue("eigene_firma", "Palvenor Bau");
    t.seiten->setCurrentWidget(t.seite_start);
    dialoge.ordner(zwei.path());
    t.waehlen->click();
    EXPECT_EQ(zugang.worker()->eigene_firma, QStringLiteral("Palvenor Bau"));
    // The first run left the bar at 1 and the label at "0.pdf". The new run has to set the maximum
    // to 2, the value to 0 and the label to the preparation text before its first page is done.
    EXPECT_EQ(t.balken->maximum(), 2);
    EXPECT_EQ(t.balken->value(), 0);
    EXPECT_EQ(t.arbeit_datei->text(), VORBEREITET) << "nicht der Name vom letzten Lauf";
    EXPECT_EQ(t.seiten->currentWidget(), t.seite_arbeit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.seiten->currentWidget() == t.seite_pruefen; }, 30000));
    // Two records and not three: 1 from the first run plus 2 from the second would mean that the
    // list had been appended to.
    EXPECT_EQ(zugang.belege().size(), 2) << "die Belege des ersten Laufs sind ersetzt";
    EXPECT_TRUE(dialoge.alle_beantwortet());
}

TEST_F(Fenster, F1OeffnetDieAnleitungAufJederSeite)
{
    Hauptfenster f;
    f.show();
    const testhilfen::Fensterteile t(f);
    testhilfen::Dialoge dialoge;
    for (QWidget* seite : {t.seite_start, t.seite_arbeit, t.seite_pruefen, t.seite_fertig}) {
        // Each page is brought to the front first, so that a shortcut bound to a single page would
        // fail on the others. The window must be active as well, because Qt triggers window
        // shortcuts only in the active window.
        t.seiten->setCurrentWidget(seite);
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // One answer is registered per round and checked right after the key press, so a page on
        // which F1 does nothing fails in its own round.
        dialoge.schliessen();
        QTest::keyClick(&f, Qt::Key_F1);
        EXPECT_TRUE(dialoge.alle_beantwortet());
    }
    // Four entries, one per page: a key press that opened the manual twice would be noticed here.
    ASSERT_EQ(dialoge.andere.size(), 4);
    for (const QString& d : dialoge.andere)
        EXPECT_EQ(d, QStringLiteral("tessavon::ui::hilfe::HilfeDialog|Tessavon – Anleitung"));
}

TEST_F(Fenster, JederTextIstGanzAufJederSeite)
{
    // Declared before the window and therefore destroyed after it, so the style is in place for as
    // long as the window exists.
    const testhilfen::MitStil stil;
    Hauptfenster f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const testhilfen::Fensterteile t(f);
    // Lange, echte Texte: ein mehrseitiger Stapelscan mit Hinweisen, als Ausgangsrechnung gewählt.
    tessavon::core::Beleg scan = testbeleg(QStringLiteral("/gibt/es/nicht/Stapelscan_Buchhaltung_August.pdf"),
                                           Status::PRUEFEN, QStringLiteral("Malerei und Anstrich Mayr & Co KG"));
    scan.mehrseitig = true;
    scan.folgeseiten = {1, 2};
    scan.hinweise = {QStringLiteral("Netto + USt ergibt nicht Brutto – bitte prüfen"),
                     QStringLiteral("Möglicherweise doppelt – gleiche Werte wie „IMG_20260814_101530.jpg“")};
    // Neither file exists, so the preview area shows its message instead of a picture and that
    // text is measured too.
    Fensterzugang{f}.uebergib({scan, testbeleg(QStringLiteral("/gibt/es/nicht/IMG_4711.jpg"), Status::ERKANNT)});
    // Index 1 is the longest of the three names, "Ausgangsrechnung (an Kunden)".
    t.f_art->setCurrentIndex(1);
    // The progress and final texts are set directly, because no run takes place in this test that
    // could fill them.
    t.balken->setValue(12);
    t.arbeit_datei->setText(QStringLiteral("Stapelscan_Buchhaltung_August.pdf · S. 12"));
    t.fertig_text->setText(QStringLiteral(
        "12 Belege abgelegt, Belegliste.xlsx und .csv erstellt.\n1 Beleg(e) konnten nicht kopiert werden.\n"
        "2 ungeprüfte Belege blieben unverändert im Quellordner.\n\nZur Info: Aufbewahrungspflicht 7 Jahre "
        "(§ 132 BAO) – Belege aus 2023 bis Ende 2030, 2024 bis Ende 2031, 2025 bis Ende 2032, 2026 bis Ende 2033."));
    QApplication::processEvents();

    for (const QSize groesse : {f.minimumSize(), QSize(1200, 780)}) {
        f.resize(groesse);
        // If the content needed more room than the minimum size grants, the layout would push the
        // window beyond the requested size and the measurements below would apply to a different
        // one.
        ASSERT_EQ(f.size(), groesse) << "kein Text macht das Fenster größer";
        for (QWidget* seite : {t.seite_start, t.seite_arbeit, t.seite_pruefen, t.seite_fertig}) {
            t.seiten->setCurrentWidget(seite);
            // The layout of a page that has just come to the front is settled only when its events
            // are processed; measuring earlier would use old geometry.
            QApplication::processEvents();
            EXPECT_EQ(testhilfen::abgeschnittene_texte(seite), QStringList())
                << f.width() << "×" << f.height() << ", Seite " << t.seiten->currentIndex();
        }
        // The bar has the same width at both window sizes, so it does not grow with the window.
        EXPECT_EQ(t.balken->width(), 480);
    }

    // Das Formular an seiner Mindestbreite, im kleinsten Fenster: den Teiler ganz nach rechts gezogen.
    f.resize(f.minimumSize());
    t.seiten->setCurrentWidget(t.seite_pruefen);
    auto* teiler = t.seite_pruefen->findChild<QSplitter*>();
    // The splitter scales the sizes to the room it has. The 0 for the form does not collapse it:
    // it stops at its minimum width of 280, which the assertion below confirms before the texts
    // are measured.
    teiler->setSizes({220, 10000, 0});
    QApplication::processEvents();
    ASSERT_EQ(teiler->widget(2)->width(), 280);
    EXPECT_EQ(testhilfen::abgeschnittene_texte(t.seite_pruefen), QStringList());
}

TEST(Start, QtSiehtDieArgumenteDesProgramms)
{
    // Eine Plattform, die es nicht gibt: nur wenn Qt das Argument "-platform offscreen" sieht,
    // kommt das Programm über den Start hinaus.
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    // The command line outranks this variable in Qt. If the arguments did not get through, "keine"
    // would apply and the program would end at once.
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("keine"));
    QProcess programm;
    programm.setProcessEnvironment(umgebung);
    programm.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tessavon")),
                   {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(programm.waitForStarted());
    // Here the timeout is the success: false means that the program is still running after two
    // seconds. If it has ended, its error output explains why.
    EXPECT_FALSE(programm.waitForFinished(2000)) << programm.readAllStandardError().toStdString();
    programm.kill();
    // Waits for the killed process to end, so that the QProcess object is not destroyed while it
    // is still running.
    programm.waitForFinished();
}

// Alle Texte der Beschriftungen und Knöpfe eines Dialogs.
QStringList texte_in(QWidget* dialog)
{
    // findChildren searches the whole tree, so nested labels and buttons are included.
    // QAbstractButton also covers check boxes and tool buttons.
    QStringList texte;
    for (auto* l : dialog->findChildren<QLabel*>())
        texte << l->text();
    for (auto* k : dialog->findChildren<QAbstractButton*>())
        texte << k->text();
    return texte;
}

TEST_F(Fenster, QtsEigeneTexteSindDeutsch)
{
    const QString neben_dem_programm = QDir(QCoreApplication::applicationDirPath()).filePath("translations");
    const QString von_qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The order is the search order: the copy next to the program comes before the one of the Qt
    // installation.
    ASSERT_EQ(_uebersetzungsordner(), (QStringList{neben_dem_programm, von_qt}));
    const QTemporaryDir leer;
    {
        // Without a match the result is an empty string and the translator stays empty; a folder
        // that does not exist counts like one without the file.
        QTranslator fehlt;
        EXPECT_EQ(_lade_uebersetzung(fehlt, {leer.path(), QStringLiteral("/gibt/es/nicht")}), QString());
        EXPECT_TRUE(fehlt.isEmpty());
        // The first folder is skipped because it is empty. The result names the file that was
        // really loaded, which makes the choice testable.
        QTranslator ersatz;
        EXPECT_EQ(_lade_uebersetzung(ersatz, {leer.path(), von_qt}), QDir(von_qt).filePath("qtbase_de.qm"));
    }
    QTranslator deutsch;
    ASSERT_EQ(_lade_uebersetzung(deutsch, _uebersetzungsordner()), QDir(neben_dem_programm).filePath("qtbase_de.qm"))
        << "die Kopie im Build-Baum";
    // Installed before the dialogs open, because Qt looks up their texts when it creates them. The
    // translator removes itself from the application when it is destroyed at the end of the test.
    qApp->installTranslator(&deutsch);

    Hauptfenster f;
    f.show();
    const testhilfen::Fensterteile t(f);
    Fensterzugang{f}.uebergib({testbeleg(QStringLiteral("/gibt/es/nicht/a.png"), Status::ERKANNT)});
    testhilfen::Dialoge dialoge;
    QStringList frage;
    // Runs while the box is open. The texts have to be collected before the click, which closes
    // the box.
    dialoge.eigene([&](QWidget* box) {
        frage = texte_in(box);
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    t.sammel_knopf->click();
    // The "&" belongs to the text: it marks the shortcut letter, and text() returns it unchanged.
    EXPECT_TRUE(frage.contains(QStringLiteral("&Ja")) && frage.contains(QStringLiteral("&Nein")))
        << frage.join(u'|').toStdString();

    QStringList ordnerdialog;
    // The texts can be read only because Qt draws this dialog itself; a native folder dialog has
    // no Qt labels or buttons to find.
    dialoge.eigene([&](QWidget* dialog) {
        ordnerdialog = texte_in(dialog);
        dialog->close();
    });
    t.seiten->setCurrentWidget(t.seite_start);
    t.waehlen->click();
    EXPECT_TRUE(dialoge.alle_beantwortet());
    for (const char* text : {"Suchen in:", "Verzeichnis:", "Dateien des Typs:", "&Auswählen", "Abbrechen"})
        EXPECT_TRUE(ordnerdialog.contains(QString::fromUtf8(text))) << text << ": " << ordnerdialog.join(u'|').toStdString();
}

}  // namespace
