// The road of a run: confirming receipts, bulk confirmation, the filing flow and the done page.
#include "tessavon/ui/hauptfenster.h"

#include "dialoge.h"
#include "hilfen/dateien.h"
#include "tessavon/core/aliase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessavon::ui::hauptfenster;
using tessavon::core::Beleg;
using tessavon::core::Status;
namespace aliase = tessavon::core::aliase;

namespace {

const QString WARNUNG_DATUM = QStringLiteral("Bitte das Datum als TT.MM.JJJJ eingeben.");
const QString WARNUNG_LIEFERANT = QStringLiteral("Bitte einen Lieferanten eingeben.");
const QString WARNUNG_BETRAG = QStringLiteral("Beträge bitte als Zahl mit Komma eingeben, z. B. 87,40.");
const QString WARNUNG_BRUTTO = QStringLiteral(
    "Ohne Brutto-Betrag kann der Beleg nicht benannt werden.\nIst es ein Lieferschein? Dann die Belegart umstellen.");

QSettings einstellungen()
{
    return QSettings(QStringLiteral("Palvenor"), QStringLiteral("Tessavon"));
}

Beleg beleg(const QString& name, Status status, const QString& lieferant = QStringLiteral("Hornbach"))
{
    Beleg b;
    b.quelle = QStringLiteral("/gibt/es/nicht/") + name;
    b.status = status;
    b.datum = QDate(2026, 3, 14);
    b.lieferant = lieferant;
    b.netto = 72.83;
    b.ust = 14.57;
    b.brutto = 87.4;
    return b;
}

QList<Status> statusliste(const Hauptfenster& f)
{
    QList<Status> s;
    for (const Beleg& b : f.belege)
        s << b.status;
    return s;
}

class Ablauf : public ::testing::Test {
protected:
    void SetUp() override
    {
        einstellungen().clear();
        QFile::remove(aliase::DATEI());
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialoge.alle_beantwortet()) << "erwarteter Dialog kam nicht";
        QFile::remove(aliase::DATEI());
    }

    // Hands the receipts over the way the worker does at the end of a run.
    void uebergib(const QList<Beleg>& belege) { f._verarbeitung_fertig(belege); }

    void formular(const QString& datum, const QString& lieferant, int art, const QString& netto,
                  const QString& ust, const QString& brutto)
    {
        f.f_datum->setText(datum);
        f.f_lieferant->setText(lieferant);
        f.f_art->setCurrentIndex(art);
        f.f_netto->setText(netto);
        f.f_ust->setText(ust);
        f.f_brutto->setText(brutto);
    }

    Hauptfenster f;
    testhilfen::Dialoge dialoge;
};

TEST_F(Ablauf, UebergabeZeigtDenErstenBeleg)
{
    uebergib({beleg("a.png", Status::PRUEFEN, QStringLiteral("HORNBACH AG")), beleg("b.png", Status::ERKANNT)});
    EXPECT_EQ(f.seiten->currentWidget(), f.seite_pruefen);
    EXPECT_EQ(f.aktuell, 0);
    EXPECT_EQ(f.dateiliste->count(), 2);
    EXPECT_EQ(f.f_lieferant->text(), QStringLiteral("HORNBACH AG"));
    EXPECT_EQ(f._erkannter_lieferant.value(0), QStringLiteral("HORNBACH AG"));
    EXPECT_EQ(f._erkannter_lieferant.value(1), QStringLiteral("Hornbach"));
}

TEST_F(Ablauf, EingabenWerdenInDerReihenfolgeGeprueft)
{
    const struct {
        const char* datum;
        const char* lieferant;
        int art;
        const char* netto;
        const char* ust;
        const char* brutto;
        QString meldung;  // "" = accepted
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
        vorher.hinweise = {QStringLiteral("Kein Lieferant erkannt")};
        uebergib({vorher});
        formular(QString::fromUtf8(fall.datum), QString::fromUtf8(fall.lieferant), fall.art,
                 QString::fromUtf8(fall.netto), QString::fromUtf8(fall.ust), QString::fromUtf8(fall.brutto));
        const qsizetype boxen = dialoge.boxen.size();
        if (!fall.meldung.isEmpty())
            dialoge.box(QMessageBox::Ok);
        f._uebernehmen();
        if (fall.meldung.isEmpty()) {
            EXPECT_EQ(dialoge.boxen.size(), boxen);
            EXPECT_EQ(f.belege[0].status, Status::BESTAETIGT);
            EXPECT_TRUE(f.belege[0].hinweise.isEmpty());
            EXPECT_EQ(f.dateiliste->item(0)->text().left(4), QStringLiteral("✓✓  "));
        } else {
            ASSERT_EQ(dialoge.boxen.size(), boxen + 1);
            EXPECT_EQ(dialoge.boxen.last().text, fall.meldung);
            EXPECT_EQ(dialoge.boxen.last().titel, QStringLiteral("Tessavon"));
            EXPECT_EQ(dialoge.boxen.last().icon, QMessageBox::Warning);
            EXPECT_EQ(f.belege[0], vorher) << "nichts geändert";
            EXPECT_EQ(f.dateiliste->item(0)->text(), QStringLiteral("!  a.png"));
        }
    }
}

TEST_F(Ablauf, UebernehmenSchreibtDenDatensatz)
{
    Beleg lieferschein = beleg("ls.png", Status::PRUEFEN);
    uebergib({beleg("a.png", Status::ERKANNT), lieferschein, beleg("c.png", Status::PRUEFEN)});
    formular(QStringLiteral("1.3.2026"), QStringLiteral("  Bauhaus "), 0, QString(), QString(),
             QStringLiteral("1.234,50 €"));
    f._uebernehmen();
    const Beleg& a = f.belege[0];
    EXPECT_EQ(a.datum, QDate(2026, 3, 1));
    EXPECT_EQ(a.lieferant, QStringLiteral("Bauhaus"));
    EXPECT_EQ(a.netto, std::nullopt);
    EXPECT_EQ(a.ust, std::nullopt);
    EXPECT_EQ(a.brutto, 1234.5);
    EXPECT_EQ(a.art, QStringLiteral("rechnung"));

    ASSERT_EQ(f.aktuell, 1);
    f.f_art->setCurrentIndex(2);
    f._uebernehmen();
    const Beleg& ls = f.belege[1];
    EXPECT_EQ(ls.art, QStringLiteral("lieferschein"));
    EXPECT_EQ(ls.brutto, std::nullopt) << "Betrag im Formular fällt weg";
    EXPECT_EQ(ls.netto, std::nullopt);
    EXPECT_EQ(f.aktuell, 2);

    f._uebernehmen();  // unchanged form: the values as shown, with two decimals
    EXPECT_EQ(f.belege[2].netto, 72.83);
    EXPECT_EQ(f.belege[2].brutto, 87.4);
    EXPECT_EQ(statusliste(f), (QList<Status>{Status::BESTAETIGT, Status::BESTAETIGT, Status::BESTAETIGT}));
}

TEST_F(Ablauf, WeiterZumNaechstenOffenenBeleg)
{
    const auto lauf = [&](QList<Status> status, int von) {
        QList<Beleg> belege;
        for (int i = 0; i < status.size(); ++i)
            belege << beleg(QStringLiteral("%1.png").arg(i), status[i]);
        uebergib(belege);
        f._zeige_beleg(von);
        f._uebernehmen();
        return f.aktuell;
    };
    using S = Status;
    EXPECT_EQ(lauf({S::ERKANNT, S::ERKANNT, S::PRUEFEN, S::BESTAETIGT, S::PRUEFEN}, 2), 4);
    EXPECT_EQ(lauf({S::ERKANNT, S::ERKANNT, S::PRUEFEN, S::BESTAETIGT, S::BESTAETIGT}, 2), 3);
    EXPECT_EQ(lauf({S::ERKANNT, S::ERKANNT, S::PRUEFEN, S::FEHLER, S::ERKANNT}, 2), 4);
    EXPECT_EQ(lauf({S::PRUEFEN, S::ERKANNT, S::PRUEFEN}, 2), 2) << "der letzte bleibt";
    EXPECT_EQ(f.zaehler->text(), QStringLiteral("Beleg 3 von 3 – 2.png"));
}

TEST_F(Ablauf, KorrigierterLieferantWirdGelernt)
{
    uebergib({beleg("a.png", Status::ERKANNT, QStringLiteral("HORNBACH BAUMARKT AG")),
              beleg("b.png", Status::ERKANNT, QStringLiteral("Hornbach")),
              beleg("c.png", Status::PRUEFEN, QString())});
    f.f_lieferant->setText(QStringLiteral("Hornbach"));
    f._uebernehmen();
    const aliase::Aliastabelle erwartet = {{QStringLiteral("Hornbach"), {QStringLiteral("HORNBACH BAUMARKT AG")}}};
    EXPECT_EQ(f.alias_db, erwartet);
    EXPECT_EQ(aliase::lade(), erwartet) << "gespeichert";

    // Case only: saved again, nothing added.
    ASSERT_TRUE(QFile::remove(aliase::DATEI()));
    f.f_lieferant->setText(QStringLiteral("hornbach"));
    f._uebernehmen();
    EXPECT_EQ(f.alias_db, erwartet);
    EXPECT_TRUE(QFile::exists(aliase::DATEI()));

    // Nothing recognised: nothing learned or saved.
    ASSERT_TRUE(QFile::remove(aliase::DATEI()));
    f.f_lieferant->setText(QStringLiteral("Obi"));
    f._uebernehmen();
    EXPECT_EQ(f.alias_db, erwartet);
    EXPECT_FALSE(QFile::exists(aliase::DATEI()));
    EXPECT_FALSE(einstellungen().contains(QStringLiteral("eigene_firma")));

    // Confirming again still compares with the name recognised at the end of the batch.
    f._zeige_beleg(0);
    f.f_lieferant->setText(QStringLiteral("Hornbach Baumarkt"));
    f._uebernehmen();
    EXPECT_EQ(f.alias_db.back().first, QStringLiteral("Hornbach Baumarkt"));
    EXPECT_EQ(f.alias_db.back().second, QStringList{QStringLiteral("HORNBACH BAUMARKT AG")});
}

TEST_F(Ablauf, AusgangsrechnungMerktDieEigeneFirma)
{
    einstellungen().setValue(QStringLiteral("eigene_firma"), QStringLiteral("Alt GmbH"));
    Beleg aus = beleg("a.png", Status::PRUEFEN, QStringLiteral("Palvenor Tischlerei"));
    aus.art = QStringLiteral("ausgangsrechnung");
    Beleg leer = aus;
    leer.lieferant.clear();
    uebergib({leer, aus});
    f.f_lieferant->setText(QStringLiteral("Kunde Maier"));
    f._uebernehmen();
    EXPECT_EQ(einstellungen().value(QStringLiteral("eigene_firma")).toString(), QStringLiteral("Alt GmbH"));
    ASSERT_EQ(f.aktuell, 1);
    f.f_lieferant->setText(QStringLiteral("Kunde Huber"));
    f._uebernehmen();
    EXPECT_EQ(einstellungen().value(QStringLiteral("eigene_firma")).toString(), QStringLiteral("Palvenor Tischlerei"));
    EXPECT_EQ(f.belege[1].lieferant, QStringLiteral("Kunde Huber"));
    EXPECT_TRUE(f.alias_db.empty());
    EXPECT_FALSE(QFile::exists(aliase::DATEI()));
}

TEST_F(Ablauf, AliasdateiNichtSchreibbarBestaetigtTrotzdem)
{
    // A file where the folder "Tessavon" should be: the folder cannot be made.
    const QString ordner = QFileInfo(aliase::DATEI()).absolutePath();
    ASSERT_TRUE(ordner.startsWith(qEnvironmentVariable("APPDATA"))) << "nur im Testordner";
    QDir(ordner).removeRecursively();
    testhilfen::schreibe_datei(ordner, "im Weg");
    uebergib({beleg("a.png", Status::ERKANNT, QStringLiteral("HORNBACH BAUMARKT AG")), beleg("b.png", Status::PRUEFEN)});
    f.f_lieferant->setText(QStringLiteral("Hornbach"));
    dialoge.box(QMessageBox::Ok);
    f._uebernehmen();
    QFile::remove(ordner);
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_TRUE(dialoge.boxen[0].text.startsWith(QStringLiteral(
        "Der Beleg wird übernommen, aber „aliase.json“ konnte nicht geschrieben werden")))
        << dialoge.boxen[0].text.toStdString();
    EXPECT_TRUE(dialoge.boxen[0].text.contains(QStringLiteral("Dateifehler: ")));
    EXPECT_EQ(f.belege[0].status, Status::BESTAETIGT);
    EXPECT_EQ(f.belege[0].lieferant, QStringLiteral("Hornbach"));
    EXPECT_EQ(f.alias_db.size(), 1u) << "bleibt im Speicher gelernt";
    EXPECT_EQ(f.aktuell, 1);
}

TEST_F(Ablauf, SammelbestaetigungFragtUndMeldet)
{
    uebergib({beleg("a.png", Status::PRUEFEN), beleg("b.png", Status::FEHLER)});
    dialoge.box(QMessageBox::Ok);
    f._alle_erkannten_bestaetigen();
    ASSERT_EQ(dialoge.boxen.size(), 1);
    EXPECT_EQ(dialoge.boxen[0].text,
              QStringLiteral("Keine automatisch erkannten Belege offen –\ndie restlichen brauchen deinen Blick."));

    using S = Status;
    Beleg mit_hinweis = beleg("c.png", S::ERKANNT);
    mit_hinweis.hinweise = {QStringLiteral("bleibt")};
    uebergib({beleg("a.png", S::FEHLER), beleg("b.png", S::ERKANNT), mit_hinweis, beleg("d.png", S::PRUEFEN),
              beleg("e.png", S::ERKANNT), beleg("f.png", S::PRUEFEN)});
    dialoge.box(QMessageBox::No);
    f._alle_erkannten_bestaetigen();
    EXPECT_EQ(dialoge.boxen[1].text,
              QStringLiteral("3 Belege wurden ohne Auffälligkeiten erkannt.\nAlle auf einmal bestätigen?"));
    EXPECT_EQ(dialoge.boxen[1].icon, QMessageBox::Question);
    EXPECT_EQ(statusliste(f), (QList<S>{S::FEHLER, S::ERKANNT, S::ERKANNT, S::PRUEFEN, S::ERKANNT, S::PRUEFEN}));

    f.f_lieferant->setText(QStringLiteral("wird nicht gelesen"));
    dialoge.box(QMessageBox::Yes);
    dialoge.box(QMessageBox::Ok);
    f._alle_erkannten_bestaetigen();
    EXPECT_EQ(statusliste(f), (QList<S>{S::FEHLER, S::BESTAETIGT, S::BESTAETIGT, S::PRUEFEN, S::BESTAETIGT, S::PRUEFEN}));
    EXPECT_EQ(dialoge.boxen[3].text, QStringLiteral("3 Belege bestätigt.\n2 Beleg(e) brauchen noch deinen Blick."));
    EXPECT_EQ(dialoge.boxen[3].icon, QMessageBox::Information);
    EXPECT_EQ(f.aktuell, 3);
    EXPECT_EQ(f.belege[2].hinweise, QStringList{QStringLiteral("bleibt")});
    EXPECT_EQ(f.belege[0].lieferant, QStringLiteral("Hornbach"));
    EXPECT_EQ(f.dateiliste->item(4)->text(), QStringLiteral("✓✓  e.png"));

    uebergib({beleg("a.png", S::ERKANNT), beleg("b.png", S::FEHLER), beleg("c.png", S::ERKANNT)});
    f._zeige_beleg(1);
    f.f_lieferant->setText(QStringLiteral("getippt"));
    dialoge.box(QMessageBox::Yes);
    dialoge.box(QMessageBox::Ok);
    f._alle_erkannten_bestaetigen();
    EXPECT_EQ(dialoge.boxen[5].text, QStringLiteral("2 Belege bestätigt – alles erledigt, du kannst sortieren."));
    EXPECT_EQ(f.aktuell, 1);
    EXPECT_EQ(f.f_lieferant->text(), QStringLiteral("Hornbach")) << "neu gezeichnet";
}

}  // namespace
