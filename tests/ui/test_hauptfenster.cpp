// The frame: start-up state, title, constants, settings and the F1 key.
#include "tessavon/ui/hauptfenster.h"

#include "dialoge.h"
#include "einstellungen.h"
#include "tessavon/app.h"

#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>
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
    Hauptfenster f;
    f.starte_verarbeitung(seiten(1));
    EXPECT_EQ(f.worker->eigene_firma, QString()) << "erster Start ohne Einstellung";
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.seiten->currentWidget() == f.seite_pruefen; }, 30000));
    EXPECT_EQ(f.balken->value(), 1);

    einstellungen().setValue("eigene_firma", "Palvenor Bau");
    f.seiten->setCurrentWidget(f.seite_start);
    f.starte_verarbeitung(seiten(2));
    EXPECT_EQ(f.worker->eigene_firma, QStringLiteral("Palvenor Bau"));
    EXPECT_EQ(f.balken->maximum(), 2);
    EXPECT_EQ(f.balken->value(), 0);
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

}  // namespace
