// The frame: start-up state, title, constants, settings and the F1 key.
#include "tessavon/ui/hauptfenster.h"

#include "belege.h"
#include "dialoge.h"
#include "einstellungen.h"
#include "ganz.h"
#include "hilfen/drucken.h"
#include "tessavon/app.h"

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

class Fenster : public ::testing::Test {
protected:
    void SetUp() override { einstellungen().clear(); }
};

TEST_F(Fenster, StartetMitVierSeitenAufDerStartseite)
{
    Hauptfenster f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tessavon 0.1.1"));
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(tessavon::APP_NAME) + u' ' + QString::fromUtf8(tessavon::VERSION));
    EXPECT_EQ(f.size(), QSize(1200, 780));
    ASSERT_EQ(f.seiten->count(), 4);
    EXPECT_EQ(f.centralWidget(), f.seiten);
    EXPECT_EQ(f.seiten->widget(0), f.seite_start);
    EXPECT_EQ(f.seiten->widget(1), f.seite_arbeit);
    EXPECT_EQ(f.seiten->widget(2), f.seite_pruefen);
    EXPECT_EQ(f.seiten->widget(3), f.seite_fertig);
    EXPECT_EQ(f.seiten->currentWidget(), f.seite_start);
    EXPECT_TRUE(f.belege.isEmpty());
    EXPECT_EQ(f.aktuell, 0);
    EXPECT_TRUE(f.alias_db.empty());
    EXPECT_FALSE(f.worker);
    EXPECT_EQ(f.einstellungen->organizationName(), QStringLiteral("Palvenor"));
    EXPECT_EQ(f.einstellungen->applicationName(), QStringLiteral("Tessavon"));
    // Eine INI-Datei im temporären Ordner der Tests, nie der Speicher des echten Programms.
    EXPECT_EQ(f.einstellungen->format(), QSettings::IniFormat);
    EXPECT_EQ(f.einstellungen->fileName(), einstellungen().fileName());
    EXPECT_TRUE(f.einstellungen->fileName().startsWith(QDir::tempPath())) << f.einstellungen->fileName().toStdString();
}

TEST(Konstanten, StatussymboleUndBelegarten)
{
    const std::map<Status, QString> erwartet = {
        {Status::NEU, QString(QChar(0x2026))},
        {Status::ERKANNT, QString(QChar(0x2713))},
        {Status::PRUEFEN, QStringLiteral("!")},
        {Status::BESTAETIGT, QString(2, QChar(0x2713))},
        {Status::ABGELEGT, QString::fromUcs4(U"\U0001F4C1")},
        {Status::FEHLER, QString(QChar(0x2717))},
    };
    EXPECT_EQ(STATUS_SYMBOL, erwartet);
    EXPECT_EQ(ART_WERTE, (QStringList{"rechnung", "ausgangsrechnung", "lieferschein"}));
    EXPECT_EQ(ART_NAMEN,
              (QStringList{"Eingangsrechnung", "Ausgangsrechnung (an Kunden)", "Lieferschein (ohne Betrag)"}));
}

TEST_F(Fenster, HakenFuerLieferscheineKommtAusDenEinstellungen)
{
    {
        Hauptfenster f;
        EXPECT_TRUE(f.ls_getrennt->isChecked()) << "ohne Einstellung angehakt";
    }
    einstellungen().setValue("lieferscheine_getrennt", false);
    Hauptfenster f;
    EXPECT_FALSE(f.ls_getrennt->isChecked());
}

TEST_F(Fenster, JederLaufLiestDieEigeneFirmaNeu)
{
    // Missing files: each page ends as FEHLER at once, without OCR.
    const auto seiten = [](int n) {
        QList<tessavon::core::lader::Belegseite> s;
        for (int i = 0; i < n; ++i)
            s.append({QStringLiteral("/gibt/es/nicht/%1.pdf").arg(i), 0, false});
        return s;
    };
    const QString VORBEREITET = QStringLiteral("Texterkennung wird vorbereitet …");
    Hauptfenster f;
    f.starte_verarbeitung(seiten(1));
    EXPECT_EQ(f.worker->eigene_firma, QString()) << "erster Start ohne Einstellung";
    EXPECT_EQ(f.arbeit_datei->text(), VORBEREITET);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.seiten->currentWidget() == f.seite_pruefen; }, 30000));
    EXPECT_EQ(f.balken->value(), 1);
    EXPECT_EQ(f.arbeit_datei->text(), QStringLiteral("0.pdf"));

    einstellungen().setValue("eigene_firma", "Palvenor Bau");
    f.seiten->setCurrentWidget(f.seite_start);
    f.starte_verarbeitung(seiten(2));
    EXPECT_EQ(f.worker->eigene_firma, QStringLiteral("Palvenor Bau"));
    EXPECT_EQ(f.balken->maximum(), 2);
    EXPECT_EQ(f.balken->value(), 0);
    EXPECT_EQ(f.arbeit_datei->text(), VORBEREITET) << "nicht der Name vom letzten Lauf";
    EXPECT_EQ(f.seiten->currentWidget(), f.seite_arbeit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.seiten->currentWidget() == f.seite_pruefen; }, 30000));
    EXPECT_EQ(f.belege.size(), 2) << "die Belege des ersten Laufs sind ersetzt";
}

TEST_F(Fenster, F1OeffnetDieAnleitungAufJederSeite)
{
    Hauptfenster f;
    f.show();
    testhilfen::Dialoge dialoge;
    for (QWidget* seite : {f.seite_start, f.seite_arbeit, f.seite_pruefen, f.seite_fertig}) {
        f.seiten->setCurrentWidget(seite);
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        dialoge.schliessen();
        QTest::keyClick(&f, Qt::Key_F1);
        EXPECT_TRUE(dialoge.alle_beantwortet());
    }
    ASSERT_EQ(dialoge.andere.size(), 4);
    for (const QString& d : dialoge.andere)
        EXPECT_EQ(d, QStringLiteral("tessavon::ui::hilfe::HilfeDialog|Tessavon – Anleitung"));
}

TEST_F(Fenster, JederTextIstGanzAufJederSeite)
{
    const testhilfen::MitStil stil;
    Hauptfenster f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Lange, echte Texte: ein mehrseitiger Stapelscan mit Hinweisen, als Ausgangsrechnung gewählt.
    tessavon::core::Beleg scan = testbeleg(QStringLiteral("/gibt/es/nicht/Stapelscan_Buchhaltung_August.pdf"),
                                           Status::PRUEFEN, QStringLiteral("Malerei und Anstrich Mayr & Co KG"));
    scan.mehrseitig = true;
    scan.folgeseiten = {1, 2};
    scan.hinweise = {QStringLiteral("Netto + USt ergibt nicht Brutto – bitte prüfen"),
                     QStringLiteral("Möglicherweise doppelt – gleiche Werte wie „IMG_20260814_101530.jpg“")};
    f._verarbeitung_fertig({scan, testbeleg(QStringLiteral("/gibt/es/nicht/IMG_4711.jpg"), Status::ERKANNT)});
    f.f_art->setCurrentIndex(1);
    f._fortschritt(12, 15, QStringLiteral("Stapelscan_Buchhaltung_August.pdf · S. 12"));
    f.fertig_text->setText(QStringLiteral(
        "12 Belege abgelegt, Belegliste.xlsx und .csv erstellt.\n1 Beleg(e) konnten nicht kopiert werden.\n"
        "2 ungeprüfte Belege blieben unverändert im Quellordner.\n\nZur Info: Aufbewahrungspflicht 7 Jahre "
        "(§ 132 BAO) – Belege aus 2023 bis Ende 2030, 2024 bis Ende 2031, 2025 bis Ende 2032, 2026 bis Ende 2033."));
    QApplication::processEvents();

    for (const QSize groesse : {f.minimumSize(), QSize(1200, 780)}) {
        f.resize(groesse);
        ASSERT_EQ(f.size(), groesse) << "kein Text macht das Fenster größer";
        for (QWidget* seite : {f.seite_start, f.seite_arbeit, f.seite_pruefen, f.seite_fertig}) {
            f.seiten->setCurrentWidget(seite);
            QApplication::processEvents();
            EXPECT_EQ(testhilfen::abgeschnittene_texte(seite), QStringList())
                << f.width() << "×" << f.height() << ", Seite " << f.seiten->currentIndex();
        }
        EXPECT_EQ(f.balken->width(), 480);
    }

    // Das Formular an seiner Mindestbreite, im kleinsten Fenster: den Teiler ganz nach rechts gezogen.
    f.resize(f.minimumSize());
    f.seiten->setCurrentWidget(f.seite_pruefen);
    auto* teiler = f.seite_pruefen->findChild<QSplitter*>();
    teiler->setSizes({220, 10000, 0});
    QApplication::processEvents();
    ASSERT_EQ(teiler->widget(2)->width(), 280);
    EXPECT_EQ(testhilfen::abgeschnittene_texte(f.seite_pruefen), QStringList());
}

TEST(Start, QtSiehtDieArgumenteDesProgramms)
{
    // Eine Plattform, die es nicht gibt: nur wenn Qt das Argument "-platform offscreen" sieht,
    // kommt das Programm über den Start hinaus.
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("keine"));
    QProcess programm;
    programm.setProcessEnvironment(umgebung);
    programm.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tessavon")),
                   {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(programm.waitForStarted());
    EXPECT_FALSE(programm.waitForFinished(2000)) << programm.readAllStandardError().toStdString();
    programm.kill();
    programm.waitForFinished();
}

// Alle Texte der Beschriftungen und Knöpfe eines Dialogs.
QStringList texte_in(QWidget* dialog)
{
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
    ASSERT_EQ(_uebersetzungsordner(), (QStringList{neben_dem_programm, von_qt}));
    const QTemporaryDir leer;
    {
        QTranslator fehlt;
        EXPECT_EQ(_lade_uebersetzung(fehlt, {leer.path(), QStringLiteral("/gibt/es/nicht")}), QString());
        EXPECT_TRUE(fehlt.isEmpty());
        QTranslator ersatz;
        EXPECT_EQ(_lade_uebersetzung(ersatz, {leer.path(), von_qt}), QDir(von_qt).filePath("qtbase_de.qm"));
    }
    QTranslator deutsch;
    ASSERT_EQ(_lade_uebersetzung(deutsch, _uebersetzungsordner()), QDir(neben_dem_programm).filePath("qtbase_de.qm"))
        << "die Kopie im Build-Baum";
    qApp->installTranslator(&deutsch);

    Hauptfenster f;
    f.show();
    f._verarbeitung_fertig({testbeleg(QStringLiteral("/gibt/es/nicht/a.png"), Status::ERKANNT)});
    testhilfen::Dialoge dialoge;
    QStringList frage;
    dialoge.eigene([&](QWidget* box) {
        frage = texte_in(box);
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    f._alle_erkannten_bestaetigen();
    EXPECT_TRUE(frage.contains(QStringLiteral("&Ja")) && frage.contains(QStringLiteral("&Nein")))
        << frage.join(u'|').toStdString();

    QStringList ordnerdialog;
    dialoge.eigene([&](QWidget* dialog) {
        ordnerdialog = texte_in(dialog);
        dialog->close();
    });
    f.ordner_waehlen();
    EXPECT_TRUE(dialoge.alle_beantwortet());
    for (const char* text : {"Suchen in:", "Verzeichnis:", "Dateien des Typs:", "&Auswählen", "Abbrechen"})
        EXPECT_TRUE(ordnerdialog.contains(QString::fromUtf8(text))) << text << ": " << ordnerdialog.join(u'|').toStdString();
}

}  // namespace
