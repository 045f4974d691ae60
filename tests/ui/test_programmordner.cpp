// Der Ordner des Programms, wie ihn der Bau oder die Installation hinterlässt. Dieser Test liegt
// neben dem Programm und findet dort, was das Programm dort sucht: OCR-Modelle und ONNX Runtime,
// die Bilder der Anleitung und Qts deutsche Übersetzung. Kein Pfad wird umgelenkt.
#include "tessavon/ui/hauptfenster.h"
#include "tessavon/ui/hilfe.h"

#include "dialoge.h"
#include "fensterteile.h"
#include "fensterzugang.h"
#include "hilfen/bilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace tessavon::ui;
using tessavon::core::Status;

// Runs the whole way from the image file through the folder dialog and real text recognition to
// the finished record, using only what lies next to the program.
TEST(Programmordner, FensterErkenntEineFotografierteSeite)
{
    QTemporaryDir ordner;
    // Spaces and an umlaut in the folder name, and a space in the file name, have to survive every
    // step that passes the path on.
    const QString quelle = ordner.filePath(QStringLiteral("Belege März 2026"));
    ASSERT_TRUE(QDir().mkpath(quelle));
    // The amounts agree with each other: 72,83 + 14,57 = 87,40, and 20 % of 72,83 is 14,57 when
    // rounded. ERKANNT is expected below for that reason.
    const QImage seite = testhilfen::textbild({QStringLiteral("HORNBACH Baumarkt AG"), QStringLiteral("Rechnung Nr. 4711"),
                                               QStringLiteral("Datum: 14.03.2026"), QStringLiteral("Netto 72,83"),
                                               QStringLiteral("USt 20% 14,57"), QStringLiteral("Summe 87,40")});
    ASSERT_TRUE(seite.save(QDir(quelle).filePath(QStringLiteral("Kassa Bon.png"))));

    hauptfenster::Hauptfenster f;
    f.show();
    const testhilfen::Fensterteile t(f);
    testhilfen::Dialoge dialoge;
    dialoge.ordner(quelle);
    t.waehlen->click();
    // Far longer than for broken PDFs, because the text really is recognised here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.seiten->currentWidget() == t.seite_pruefen; }, 120000));
    const QList<tessavon::core::Beleg>& belege = hauptfenster::Fensterzugang{f}.belege();
    ASSERT_EQ(belege.size(), 1);
    const tessavon::core::Beleg& b = belege[0];
    EXPECT_EQ(b.status, Status::ERKANNT) << b.fehler.toStdString() << b.hinweise.join(u'|').toStdString();
    // The printed "HORNBACH Baumarkt AG" is reduced to the short name, and the date is read day
    // first.
    EXPECT_EQ(b.lieferant, QStringLiteral("Hornbach"));
    EXPECT_EQ(b.datum, QDate(2026, 3, 14));
    EXPECT_EQ(b.brutto, 87.40);
}

TEST(Programmordner, AnleitungZeigtIhreBilder)
{
    const hilfe::HilfeDialog dialog;
    const QTextBrowser* browser = dialog.findChild<QTextBrowser*>();
    for (const QString& name : {QStringLiteral("start.png"), QStringLiteral("pruefen.png")}) {
        const QUrl bild = QUrl::fromLocalFile(QDir(hilfe::BILDER()).filePath(name));
        // The name in the HTML proves only that the manual refers to the picture. The second check
        // loads it through the document; a missing or unreadable file would give a null image.
        EXPECT_TRUE(browser->toHtml().contains(name)) << name.toStdString();
        EXPECT_FALSE(browser->document()->resource(QTextDocument::ImageResource, bild).value<QImage>().isNull())
            << name.toStdString();
    }
}

TEST(Programmordner, QtsDeutscheUebersetzungLiegtBereit)
{
    QTranslator qt;
    // load() adds the ending .qm itself and returns false if it finds nothing in the folder.
    EXPECT_TRUE(qt.load(QStringLiteral("qtbase_de"), QCoreApplication::applicationDirPath() + QStringLiteral("/translations")));
}
