// Die Prüfseite: Liste, Formular, Hinweise, Navigation, Blätterleiste, Vorschau und die Betragstexte.
#include "tessavon/ui/hauptfenster.h"

#include "belege.h"
#include "einstellungen.h"
#include "fensterteile.h"
#include "fensterzugang.h"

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

// Each test gets its own folder with two real picture files, because the preview reads the source
// from disk. A failed ASSERT in SetUp() keeps the test body from running.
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

    // Zeigt die Belege, wie es das Ende eines Laufs tut.
    void zeige(const QList<Beleg>& belege) { zugang.uebergib(belege); }

    // The order of the members matters: t and zugang refer to f and have to be built after it.
    // Destruction runs backwards, so the window is gone before the folder is deleted.
    QTemporaryDir ordner;
    Hauptfenster f;
    const testhilfen::Fensterteile t{f};
    const Fensterzugang zugang{f};
};

TEST_F(Pruefansicht, ZeigtListeZaehlerUndFormular)
{
    // Page numbers count from 0 in the record and from 1 on screen: seite 1 with folgeseiten 2 and
    // 3 appears as "S. 2–4".
    Beleg scan = testbeleg(pfad("scan.pdf"), Status::PRUEFEN, QStringLiteral("Würth"));
    scan.mehrseitig = true;
    scan.seite = 1;
    scan.folgeseiten = {2, 3};
    scan.art = QStringLiteral("lieferschein");
    scan.brutto.reset();
    scan.hinweise = {QStringLiteral("Kein Datum gefunden")};
    scan.datum.reset();
    // The failed record deliberately carries a hint and a further page. Neither may appear: the
    // error text replaces the hints, and the list shows the bare file name.
    Beleg kaputt = testbeleg(pfad("kaputt.pdf"), Status::FEHLER, QString());
    kaputt.fehler = QStringLiteral("PDF-Fehler: Datei ist beschädigt");
    kaputt.hinweise = {QStringLiteral("wird nicht gezeigt")};
    kaputt.folgeseiten = {1};
    // Three special records plus nine confirmed ones make the 12 in the counter, so the total has
    // two digits.
    QList<Beleg> belege = {testbeleg(pfad("foto.png"), Status::ERKANNT), scan, kaputt};
    for (int i = 0; i < 9; ++i)
        belege << testbeleg(pfad(QStringLiteral("weitere%1.png").arg(i)), Status::BESTAETIGT);
    zeige(belege);

    EXPECT_EQ(t.zaehler->text(), QStringLiteral("Beleg 1 von 12 – foto.png"));
    ASSERT_EQ(t.dateiliste->count(), 12);
    EXPECT_EQ(t.dateiliste->item(0)->text(), QStringLiteral("✓  foto.png"));
    EXPECT_EQ(t.dateiliste->item(1)->text(), QStringLiteral("!  scan.pdf · S. 2–4"));
    EXPECT_EQ(t.dateiliste->item(2)->text(), QStringLiteral("✗  kaputt.pdf"));
    EXPECT_EQ(t.dateiliste->item(3)->text(), QStringLiteral("✓✓  weitere0.png"));
    EXPECT_EQ(t.dateiliste->currentRow(), 0);
    EXPECT_EQ(t.f_datum->text(), QStringLiteral("14.03.2026"));
    EXPECT_EQ(t.f_lieferant->text(), QStringLiteral("Hornbach"));
    EXPECT_EQ(t.f_netto->text(), QStringLiteral("72,83"));
    EXPECT_EQ(t.f_ust->text(), QStringLiteral("14,57"));
    EXPECT_EQ(t.f_brutto->text(), QStringLiteral("87,40"));
    EXPECT_EQ(t.hinweis_label->text(), QString());
    EXPECT_TRUE(t.blaetter_leiste->isHidden());
    EXPECT_FALSE(t.bildlabel->pixmap().isNull()) << "Vorschau des Fotos";

    // Selecting a row is enough: the window follows the list and moves record, counter and form
    // along with it.
    t.dateiliste->setCurrentRow(1);
    EXPECT_EQ(zugang.aktuell(), 1);
    EXPECT_EQ(t.zaehler->text(), QStringLiteral("Beleg 2 von 12 – scan.pdf · S. 2–4"));
    // The sentence about the further pages is derived from folgeseiten and put in front of the
    // stored hints, joined by " · ".
    EXPECT_EQ(t.hinweis_label->text(),
              QStringLiteral("Enthält 2 Folgeseite(n) – wird als mehrseitiges PDF abgelegt · Kein Datum gefunden"));
    // The derived sentence must not get into the record, or it would be added again each time the
    // record is shown.
    EXPECT_EQ(zugang.belege()[1].hinweise, QStringList{QStringLiteral("Kein Datum gefunden")}) << "Liste bleibt";
    EXPECT_EQ(t.f_datum->text(), QString());
    EXPECT_EQ(t.f_art->currentIndex(), 2);
    EXPECT_FALSE(t.f_brutto->isEnabled());
    EXPECT_EQ(t.f_brutto->text(), QString());

    t.dateiliste->setCurrentRow(2);
    EXPECT_EQ(t.hinweis_label->text(), QStringLiteral("Datei nicht lesbar: PDF-Fehler: Datei ist beschädigt"));
    EXPECT_EQ(t.bildlabel->text(), QStringLiteral("Vorschau nicht möglich"));
}

TEST_F(Pruefansicht, GefuellteFelderZeigenDenAnfangIhresTextes)
{
    // After setText() a QLineEdit has its cursor at the end and scrolls there, so a long name
    // would show only its last part. Position 0 keeps the beginning in view.
    zeige({testbeleg(pfad("foto.png"), Status::ERKANNT, QStringLiteral("Malerei und Anstrich Mayr & Co KG"))});
    for (QLineEdit* feld : {t.f_datum, t.f_lieferant, t.f_netto, t.f_ust, t.f_brutto})
        EXPECT_EQ(feld->cursorPosition(), 0) << feld->text().toStdString();
}

TEST_F(Pruefansicht, NavigationOhneUmlauf)
{
    zeige({testbeleg(pfad("foto.png"), Status::ERKANNT), testbeleg(pfad("zweites.png"), Status::PRUEFEN)});

    // The typed text serves as a marker: if the record were loaded again, "Hornbach" would be back
    // in the field.
    t.f_lieferant->setText(QStringLiteral("getippt"));
    t.zurueck->click();
    EXPECT_EQ(zugang.aktuell(), 0);
    EXPECT_EQ(t.f_lieferant->text(), QStringLiteral("getippt")) << "am Anfang passiert nichts";
    t.weiter->click();
    EXPECT_EQ(zugang.aktuell(), 1);
    EXPECT_EQ(t.dateiliste->currentRow(), 1);
    // The second click at the last record stays at index 1 instead of jumping to 0.
    t.weiter->click();
    EXPECT_EQ(zugang.aktuell(), 1);
    t.zurueck->click();
    EXPECT_EQ(zugang.aktuell(), 0);
    EXPECT_EQ(t.f_lieferant->text(), QStringLiteral("Hornbach")) << "ungespeicherte Eingabe verworfen";
    EXPECT_EQ(zugang.belege()[0].status, Status::ERKANNT) << "Überspringen ändert keinen Status";

    // Die Liste ohne aktuelle Zeile, dann die Zeile des gezeigten Belegs, dann eine, die es nicht gibt.
    t.f_lieferant->setText(QStringLiteral("getippt"));
    // None of the three steps may reload the form. -1 means no row, 0 is the record already on
    // show, and 7 lies outside a list of two; the marker text would be lost otherwise.
    t.dateiliste->setCurrentRow(-1);
    t.dateiliste->setCurrentRow(0);
    t.dateiliste->setCurrentRow(7);
    EXPECT_EQ(zugang.aktuell(), 0);
    EXPECT_EQ(t.f_lieferant->text(), QStringLiteral("getippt"));
}

TEST_F(Pruefansicht, SeitenleisteFuerDreiSeiten)
{
    Beleg scan = testbeleg(pfad("stapel.pdf"), Status::ERKANNT);
    scan.mehrseitig = true;
    scan.folgeseiten = {1, 2};
    zeige({scan, testbeleg(pfad("foto.png"), Status::ERKANNT)});
    // isHidden() and not isVisible(), because the window is never shown in this test and
    // isVisible() would be false for every widget.
    EXPECT_FALSE(t.blaetter_leiste->isHidden());
    // The page of the record itself counts too: 1 + 2 further pages = 3.
    EXPECT_EQ(t.seite_info->text(), QStringLiteral("Seite 1 von 3"));
    EXPECT_FALSE(t.seite_zurueck->isEnabled());
    EXPECT_TRUE(t.seite_vor->isEnabled());
    t.seite_vor->click();
    t.seite_vor->click();
    EXPECT_EQ(t.seite_info->text(), QStringLiteral("Seite 3 von 3"));
    EXPECT_TRUE(t.seite_zurueck->isEnabled());
    EXPECT_FALSE(t.seite_vor->isEnabled());
    // click() on a disabled button has no effect, so the display stays at 3 and does not run past
    // the end.
    t.seite_vor->click();
    EXPECT_EQ(t.seite_info->text(), QStringLiteral("Seite 3 von 3"));
    t.seite_zurueck->click();
    EXPECT_EQ(t.seite_info->text(), QStringLiteral("Seite 2 von 3"));

    t.weiter->click();
    EXPECT_TRUE(t.blaetter_leiste->isHidden());
    t.zurueck->click();
    EXPECT_EQ(t.seite_info->text(), QStringLiteral("Seite 1 von 3")) << "ein anderer Beleg beginnt wieder bei Seite 1";
}

TEST_F(Pruefansicht, BelegartSchaltetBetraegeUndPartner)
{
    // Before any record is handed over, the form already stands as for an incoming invoice.
    EXPECT_TRUE(t.f_brutto->isEnabled());
    EXPECT_EQ(t.l_partner->text(), QStringLiteral("Lieferant"));
    EXPECT_EQ(t.f_art->count(), 3);
    zeige({testbeleg(pfad("foto.png"), Status::ERKANNT)});

    // Changing the index in code triggers the same switching as a choice by the user. The fields
    // are only locked, so the amounts are still there when another kind is chosen.
    t.f_art->setCurrentIndex(2);
    for (QLineEdit* feld : {t.f_netto, t.f_ust, t.f_brutto})
        EXPECT_FALSE(feld->isEnabled());
    EXPECT_EQ(t.f_brutto->text(), QStringLiteral("87,40")) << "nicht geleert";
    EXPECT_EQ(t.l_partner->text(), QStringLiteral("Lieferant"));
    t.f_art->setCurrentIndex(1);
    EXPECT_TRUE(t.f_netto->isEnabled());
    EXPECT_EQ(t.l_partner->text(), QStringLiteral("Kunde"));
    // The selection changes the form alone; the record keeps its kind.
    EXPECT_EQ(zugang.belege()[0].art, QStringLiteral("rechnung")) << "der Datensatz bleibt";

    Beleg aus = testbeleg(pfad("zweites.png"), Status::ERKANNT);
    aus.art = QStringLiteral("ausgangsrechnung");
    Beleg fremd = testbeleg(pfad("zweites.png"), Status::ERKANNT);
    fremd.art = QStringLiteral("gutschrift");
    // A second handover replaces the first list and starts at its first record, which is why
    // "Kunde" shows without any navigation.
    zeige({aus, fremd});
    EXPECT_EQ(t.l_partner->text(), QStringLiteral("Kunde"));
    t.weiter->click();
    EXPECT_EQ(t.f_art->currentIndex(), 0) << "unbekannte Art als Eingangsrechnung";
    EXPECT_EQ(t.l_partner->text(), QStringLiteral("Lieferant"));
}

TEST_F(Pruefansicht, ErsteVorschauPasstInDenBereich)
{
    // Ein hochformatiger Scan im ersten Lauf: die Prüfseite war noch nie zu sehen.
    QImage scan(1240, 1754, QImage::Format_RGB32);
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(pfad("scan.png")));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    zugang.uebergib({testbeleg(pfad("scan.png"), Status::ERKANNT)});
    QApplication::processEvents();
    // The scan is 1240 pixels wide and has to be scaled down. The lower bound catches a preview
    // fitted to the tiny size of a page not yet laid out, the upper one a preview wider than the
    // visible area.
    const int breite = t.bildlabel->pixmap().width();
    EXPECT_GT(breite, 400);
    EXPECT_LE(breite, t.bildbereich->viewport()->width());
    EXPECT_FALSE(t.bildbereich->horizontalScrollBar()->isVisible());
}

TEST_F(Pruefansicht, GeloeschteQuelleZeigtKeineVorschau)
{
    zeige({testbeleg(pfad("foto.png"), Status::ERKANNT), testbeleg(pfad("zweites.png"), Status::PRUEFEN)});
    ASSERT_FALSE(t.bildlabel->pixmap().isNull());
    // Deleted only after the handover: the picture is read when its record is shown, not in
    // advance.
    ASSERT_TRUE(QFile::remove(pfad("zweites.png")));
    t.weiter->click();
    EXPECT_EQ(t.bildlabel->text(), QStringLiteral("Vorschau nicht möglich"));
    EXPECT_TRUE(t.bildlabel->pixmap().isNull());
    // The form comes from the record and stays filled without the file.
    EXPECT_EQ(t.f_brutto->text(), QStringLiteral("87,40"));
    t.zurueck->click();
    // Going back loads the first picture again, so the failure does not stick to the preview.
    EXPECT_FALSE(t.bildlabel->pixmap().isNull());
}

TEST(Betraege, AlsText)
{
    // A missing amount and an amount of zero have to stay distinguishable: empty text against
    // "0,00".
    EXPECT_EQ(_betrag_text(std::nullopt), QString());
    EXPECT_EQ(_betrag_text(87.4), QStringLiteral("87,40"));
    EXPECT_EQ(_betrag_text(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(_betrag_text(0.0), QStringLiteral("0,00"));
    EXPECT_EQ(_betrag_text(-12.3), QStringLiteral("-12,30"));
    // 0.125 is exact in binary and so lies precisely between 0,12 and 0,13; the tie goes to the
    // even digit.
    EXPECT_EQ(_betrag_text(0.125), QStringLiteral("0,12"));
}

TEST(Betraege, AusText)
{
    // Currency sign and outer spaces do not count, and if nothing else is left there is no amount.
    // Dots are thousands separators wherever they stand: "1.234,56" gives 1234.56, but "87.40"
    // gives 8740.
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
    // An error is thrown instead of returning an empty amount, so a typing mistake cannot pass for
    // "no amount". "inf" and "nan" are words that number parsers often accept, and "1e999" exceeds
    // the range of double.
    for (const char* falsch : {"1,2,3", "87 40", "abc", "12a", "inf", "nan", "-", "1e999"})
        EXPECT_THROW(_betrag_wert(QString::fromUtf8(falsch)), tessavon::core::WertFehler) << falsch;
}

TEST(Vorschau, PixmapMitUngeraderBreite)
{
    // Breite 5: Zeilen von 15 Bytes, kein Vielfaches von 4; ein QImage ohne ausdrückliche Bytes je
    // Zeile läse die Zeilen schief.
    tessavon::core::bild::Bild rgb{5, 3, 3, {}};
    // The red value depends on the column and the green one on the row, while blue is always 7. A
    // shifted row, swapped axes or swapped channels would therefore change the colours. The
    // largest value is 200 and fits into one byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (const int wert : {x * 50, y * 100, 7})
                rgb.pixel.append(char(wert));
    const QImage bild = bild_zu_pixmap(rgb).toImage();
    ASSERT_EQ(bild.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bild.pixel(x, y), qRgb(x * 50, y * 100, 7)) << x << "," << y;

    // The length 6 is required because the data starts with a zero byte, at which a plain C string
    // would end. Pixel (2, 1) is byte 1 * 3 + 2 = 5, that is 0xff, and the single channel fills
    // red, green and blue alike.
    tessavon::core::bild::Bild grau{3, 2, 1, QByteArray("\x00\x40\x80\xc0\xe0\xff", 6)};
    const QImage grau_bild = bild_zu_pixmap(grau).toImage();
    EXPECT_EQ(grau_bild.pixel(2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(grau_bild.pixel(1, 0), qRgb(0x40, 0x40, 0x40));
}

}  // namespace
