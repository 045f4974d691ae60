// The review page: list, form, hints, navigation, page bar, preview and the amount texts.
#include "tessavon/ui/hauptfenster.h"

#include "belege.h"
#include "einstellungen.h"

#include "hilfen/drucken.h"
#include "tessavon/core/fehler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using namespace tessavon::ui::hauptfenster;
using tessavon::core::Beleg;
using tessavon::core::Status;

namespace {

QPushButton* knopf_mit_text(QWidget* seite, const QString& text)
{
    for (auto* k : seite->findChildren<QPushButton*>())
        if (k->text() == text)
            return k;
    ADD_FAILURE() << "kein Knopf " << text.toStdString();
    return nullptr;
}

class Pruefansicht : public ::testing::Test {
protected:
    void SetUp() override
    {
        einstellungen().clear();
        ASSERT_TRUE(ordner.isValid());
        QImage bild(150, 100, QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        ASSERT_TRUE(bild.save(pfad("foto.png")));
        ASSERT_TRUE(bild.save(pfad("zweites.png")));
    }

    QString pfad(const QString& name) const { return ordner.filePath(name); }

    // Shows the receipts the way the end of a run does.
    void zeige(const QList<Beleg>& belege)
    {
        f.belege = belege;
        f._fuelle_liste();
        f.aktuell = 0;
        f._zeige_beleg(0);
        f.seiten->setCurrentWidget(f.seite_pruefen);
    }

    QTemporaryDir ordner;
    Hauptfenster f;
};

TEST_F(Pruefansicht, ZeigtListeZaehlerUndFormular)
{
    Beleg scan = testbeleg(pfad("scan.pdf"), Status::PRUEFEN, QStringLiteral("Würth"));
    scan.mehrseitig = true;
    scan.seite = 1;
    scan.folgeseiten = {2, 3};
    scan.art = QStringLiteral("lieferschein");
    scan.brutto.reset();
    scan.hinweise = {QStringLiteral("Kein Datum gefunden")};
    scan.datum.reset();
    Beleg kaputt = testbeleg(pfad("kaputt.pdf"), Status::FEHLER, QString());
    kaputt.fehler = QStringLiteral("PDF-Fehler: Datei ist beschädigt");
    kaputt.hinweise = {QStringLiteral("wird nicht gezeigt")};
    kaputt.folgeseiten = {1};
    QList<Beleg> belege = {testbeleg(pfad("foto.png"), Status::ERKANNT), scan, kaputt};
    for (int i = 0; i < 9; ++i)
        belege << testbeleg(pfad(QStringLiteral("weitere%1.png").arg(i)), Status::BESTAETIGT);
    zeige(belege);

    EXPECT_EQ(f.zaehler->text(), QStringLiteral("Beleg 1 von 12 – foto.png"));
    ASSERT_EQ(f.dateiliste->count(), 12);
    EXPECT_EQ(f.dateiliste->item(0)->text(), QStringLiteral("✓  foto.png"));
    EXPECT_EQ(f.dateiliste->item(1)->text(), QStringLiteral("!  scan.pdf · S. 2–4"));
    EXPECT_EQ(f.dateiliste->item(2)->text(), QStringLiteral("✗  kaputt.pdf"));
    EXPECT_EQ(f.dateiliste->item(3)->text(), QStringLiteral("✓✓  weitere0.png"));
    EXPECT_EQ(f.dateiliste->currentRow(), 0);
    EXPECT_EQ(f.f_datum->text(), QStringLiteral("14.03.2026"));
    EXPECT_EQ(f.f_lieferant->text(), QStringLiteral("Hornbach"));
    EXPECT_EQ(f.f_netto->text(), QStringLiteral("72,83"));
    EXPECT_EQ(f.f_ust->text(), QStringLiteral("14,57"));
    EXPECT_EQ(f.f_brutto->text(), QStringLiteral("87,40"));
    EXPECT_EQ(f.hinweis_label->text(), QString());
    EXPECT_TRUE(f.blaetter_leiste->isHidden());
    EXPECT_FALSE(f.bildlabel->pixmap().isNull()) << "Vorschau des Fotos";

    f.dateiliste->setCurrentRow(1);
    EXPECT_EQ(f.aktuell, 1);
    EXPECT_EQ(f.zaehler->text(), QStringLiteral("Beleg 2 von 12 – scan.pdf · S. 2–4"));
    EXPECT_EQ(f.hinweis_label->text(),
              QStringLiteral("Enthält 2 Folgeseite(n) – wird als mehrseitiges PDF abgelegt · Kein Datum gefunden"));
    EXPECT_EQ(f.belege[1].hinweise, QStringList{QStringLiteral("Kein Datum gefunden")}) << "Liste bleibt";
    EXPECT_EQ(f.f_datum->text(), QString());
    EXPECT_EQ(f.f_art->currentIndex(), 2);
    EXPECT_FALSE(f.f_brutto->isEnabled());
    EXPECT_EQ(f.f_brutto->text(), QString());

    f.dateiliste->setCurrentRow(2);
    EXPECT_EQ(f.hinweis_label->text(), QStringLiteral("Datei nicht lesbar: PDF-Fehler: Datei ist beschädigt"));
    EXPECT_EQ(f.bildlabel->text(), QStringLiteral("Vorschau nicht möglich"));
}

TEST_F(Pruefansicht, GefuellteFelderZeigenDenAnfangIhresTextes)
{
    zeige({testbeleg(pfad("foto.png"), Status::ERKANNT, QStringLiteral("Malerei und Anstrich Mayr & Co KG"))});
    for (QLineEdit* feld : {f.f_datum, f.f_lieferant, f.f_netto, f.f_ust, f.f_brutto})
        EXPECT_EQ(feld->cursorPosition(), 0) << feld->text().toStdString();
}

TEST_F(Pruefansicht, NavigationOhneUmlauf)
{
    zeige({testbeleg(pfad("foto.png"), Status::ERKANNT), testbeleg(pfad("zweites.png"), Status::PRUEFEN)});
    QPushButton* zurueck = knopf_mit_text(f.seite_pruefen, QStringLiteral("← Zurück"));
    QPushButton* weiter = knopf_mit_text(f.seite_pruefen, QStringLiteral("Überspringen →"));
    ASSERT_TRUE(zurueck && weiter);

    f.f_lieferant->setText(QStringLiteral("getippt"));
    zurueck->click();
    EXPECT_EQ(f.aktuell, 0);
    EXPECT_EQ(f.f_lieferant->text(), QStringLiteral("getippt")) << "am Anfang passiert nichts";
    weiter->click();
    EXPECT_EQ(f.aktuell, 1);
    EXPECT_EQ(f.dateiliste->currentRow(), 1);
    weiter->click();
    EXPECT_EQ(f.aktuell, 1);
    zurueck->click();
    EXPECT_EQ(f.aktuell, 0);
    EXPECT_EQ(f.f_lieferant->text(), QStringLiteral("Hornbach")) << "ungespeicherte Eingabe verworfen";
    EXPECT_EQ(f.belege[0].status, Status::ERKANNT) << "Überspringen ändert keinen Status";

    f.f_lieferant->setText(QStringLiteral("getippt"));
    f._liste_gewechselt(0);
    f._liste_gewechselt(7);
    f._liste_gewechselt(-1);
    f._springe(2);
    EXPECT_EQ(f.aktuell, 0);
    EXPECT_EQ(f.f_lieferant->text(), QStringLiteral("getippt"));
}

TEST_F(Pruefansicht, SeitenleisteFuerDreiSeiten)
{
    Beleg scan = testbeleg(pfad("stapel.pdf"), Status::ERKANNT);
    scan.mehrseitig = true;
    scan.folgeseiten = {1, 2};
    zeige({scan, testbeleg(pfad("foto.png"), Status::ERKANNT)});
    EXPECT_FALSE(f.blaetter_leiste->isHidden());
    EXPECT_EQ(f.seite_info->text(), QStringLiteral("Seite 1 von 3"));
    EXPECT_FALSE(f.seite_zurueck->isEnabled());
    EXPECT_TRUE(f.seite_vor->isEnabled());
    f.seite_vor->click();
    f.seite_vor->click();
    EXPECT_EQ(f.vorschau_nr, 2);
    EXPECT_EQ(f.seite_info->text(), QStringLiteral("Seite 3 von 3"));
    EXPECT_TRUE(f.seite_zurueck->isEnabled());
    EXPECT_FALSE(f.seite_vor->isEnabled());
    f._blaettere(+1);
    EXPECT_EQ(f.vorschau_nr, 2);
    f._blaettere(-1);
    EXPECT_EQ(f.seite_info->text(), QStringLiteral("Seite 2 von 3"));

    f._springe(1);
    EXPECT_EQ(f.vorschau_nr, 0);
    EXPECT_TRUE(f.blaetter_leiste->isHidden());
    f._springe(0);
    EXPECT_EQ(f.vorschau_nr, 0) << "ein anderer Beleg beginnt wieder bei Seite 1";
    EXPECT_EQ(f.seite_info->text(), QStringLiteral("Seite 1 von 3"));
}

TEST_F(Pruefansicht, BelegartSchaltetBetraegeUndPartner)
{
    EXPECT_TRUE(f.f_brutto->isEnabled());
    EXPECT_EQ(f.l_partner->text(), QStringLiteral("Lieferant"));
    EXPECT_EQ(f.f_art->count(), 3);
    zeige({testbeleg(pfad("foto.png"), Status::ERKANNT)});

    f.f_art->setCurrentIndex(2);
    for (QLineEdit* feld : {f.f_netto, f.f_ust, f.f_brutto})
        EXPECT_FALSE(feld->isEnabled());
    EXPECT_EQ(f.f_brutto->text(), QStringLiteral("87,40")) << "nicht geleert";
    EXPECT_EQ(f.l_partner->text(), QStringLiteral("Lieferant"));
    f.f_art->setCurrentIndex(1);
    EXPECT_TRUE(f.f_netto->isEnabled());
    EXPECT_EQ(f.l_partner->text(), QStringLiteral("Kunde"));
    EXPECT_EQ(f.belege[0].art, QStringLiteral("rechnung")) << "der Datensatz bleibt";

    Beleg aus = testbeleg(pfad("zweites.png"), Status::ERKANNT);
    aus.art = QStringLiteral("ausgangsrechnung");
    Beleg fremd = testbeleg(pfad("zweites.png"), Status::ERKANNT);
    fremd.art = QStringLiteral("gutschrift");
    zeige({aus, fremd});
    EXPECT_EQ(f.l_partner->text(), QStringLiteral("Kunde"));
    f._springe(1);
    EXPECT_EQ(f.f_art->currentIndex(), 0) << "unbekannte Art als Eingangsrechnung";
    EXPECT_EQ(f.l_partner->text(), QStringLiteral("Lieferant"));
}

TEST_F(Pruefansicht, ErsteVorschauPasstInDenBereich)
{
    // Ein hochformatiger Scan im ersten Lauf: die Prüfseite war noch nie zu sehen.
    QImage scan(1240, 1754, QImage::Format_RGB32);
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(pfad("scan.png")));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f._verarbeitung_fertig({testbeleg(pfad("scan.png"), Status::ERKANNT)});
    QApplication::processEvents();
    const int breite = f.bildlabel->pixmap().width();
    EXPECT_GT(breite, 400);
    EXPECT_LE(breite, f.bildbereich->viewport()->width());
    EXPECT_FALSE(f.bildbereich->horizontalScrollBar()->isVisible());
}

TEST_F(Pruefansicht, GeloeschteQuelleZeigtKeineVorschau)
{
    zeige({testbeleg(pfad("foto.png"), Status::ERKANNT), testbeleg(pfad("zweites.png"), Status::PRUEFEN)});
    ASSERT_FALSE(f.bildlabel->pixmap().isNull());
    ASSERT_TRUE(QFile::remove(pfad("zweites.png")));
    f._springe(1);
    EXPECT_EQ(f.bildlabel->text(), QStringLiteral("Vorschau nicht möglich"));
    EXPECT_TRUE(f.bildlabel->pixmap().isNull());
    EXPECT_EQ(f.f_brutto->text(), QStringLiteral("87,40"));
    f._springe(0);
    EXPECT_FALSE(f.bildlabel->pixmap().isNull());
}

TEST(Betraege, AlsText)
{
    EXPECT_EQ(_betrag_text(std::nullopt), QString());
    EXPECT_EQ(_betrag_text(87.4), QStringLiteral("87,40"));
    EXPECT_EQ(_betrag_text(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(_betrag_text(0.0), QStringLiteral("0,00"));
    EXPECT_EQ(_betrag_text(-12.3), QStringLiteral("-12,30"));
    EXPECT_EQ(_betrag_text(0.125), QStringLiteral("0,12"));
}

TEST(Betraege, AusText)
{
    const struct {
        const char* text;
        std::optional<double> wert;
    } gut[] = {
        {"", std::nullopt}, {"   ", std::nullopt}, {"€", std::nullopt}, {" € ", std::nullopt},
        {"87,40", 87.4}, {"87,40 €", 87.4}, {"€ 87,40", 87.4}, {"1.234,56", 1234.56},
        {"87.40", 8740.0}, {"-5,10", -5.1}, {"+3", 3.0}, {",5", 0.5}, {"1e3", 1000.0},
    };
    for (const auto& fall : gut)
        EXPECT_EQ(_betrag_wert(QString::fromUtf8(fall.text)), fall.wert) << fall.text;
    for (const char* falsch : {"1,2,3", "87 40", "abc", "12a", "inf", "nan", "-", "1e999"})
        EXPECT_THROW(_betrag_wert(QString::fromUtf8(falsch)), tessavon::core::WertFehler) << falsch;
}

TEST(Vorschau, PixmapMitUngeraderBreite)
{
    // Width 5: rows of 15 bytes, not a multiple of 4; a QImage without explicit bytes
    // per line would read the rows skewed.
    tessavon::core::bild::Bild rgb{5, 3, 3, {}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (const int wert : {x * 50, y * 100, 7})
                rgb.pixel.append(char(wert));
    const QImage bild = bild_zu_pixmap(rgb).toImage();
    ASSERT_EQ(bild.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bild.pixel(x, y), qRgb(x * 50, y * 100, 7)) << x << "," << y;

    tessavon::core::bild::Bild grau{3, 2, 1, QByteArray("\x00\x40\x80\xc0\xe0\xff", 6)};
    const QImage grau_bild = bild_zu_pixmap(grau).toImage();
    EXPECT_EQ(grau_bild.pixel(2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(grau_bild.pixel(1, 0), qRgb(0x40, 0x40, 0x40));
}

}  // namespace
