/*
 * Exercises the loader against real files that the tests write into temporary folders.
 * lader::finde_belege turns a folder into a sorted list of pages, and a file and page number from
 * such a list are what lese_pdf_text and lade_bild take to return the text layer or the image.
 * Listing tolerates PDFs it cannot open, while the two readers report them, so the broken samples
 * appear in tests of both sides. Failures are compared by their complete message, which makes the
 * wording and the path in it part of the contract.
 */
#include "tessavon/core/lader.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/text.h"

#include "hilfen/bilder.h"
#include "hilfen/erwartungen.h"
#include "hilfen/pdf.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessavon::core;
using namespace testhilfen;
using lader::Belegseite;

namespace {

// Reads one pixel for colour checks. The coordinates are not tested against the size, so callers
// must stay inside the image.
QRgb pixel(const bild::Bild& b, int x, int y)
{
    // Rows lie packed without padding: in an RGB image 1555 wide, pixel (300, 500) starts at byte
    // (500 * 1555 + 300) * 3 = 2333400. Widening y first keeps the product out of int range
    // trouble, and reading as uchar keeps 255 from turning into -1 where char is signed.
    const auto* p = reinterpret_cast<const uchar*>(b.pixel.constData()) + (qsizetype(y) * b.breite + x) * b.kanaele;
    return b.kanaele == 1 ? qRgb(p[0], p[0], p[0]) : qRgb(p[0], p[1], p[2]);
}


// GoogleTest builds a new fixture per test, so the folder starts empty and disappears with it.
// pfad() builds a path without creating anything, which the tests for missing files rely on;
// datei() writes the file and hands back its path.
class LaderTest : public ::testing::Test {
protected:
    QTemporaryDir ordner;
    QString pfad(const QString& name) const { return ordner.filePath(name); }
    QString datei(const QString& name, const QByteArray& daten) const { return schreibe(pfad(name), daten); }
};

}  // namespace

TEST(Lader, Endung)
{
    struct Fall { QString name; QString endung; };
    // The last dot decides, but dots at the start of the name do not open an ending: "..pdf" has
    // none, ".hidden.pdf" has ".pdf". A trailing dot is returned as ".", and a dot in a folder
    // name does not count.
    const Fall faelle[] = {
        {"scan.pdf", ".pdf"}, {"Rechnung.PDF", ".pdf"}, {"scan.TIFF", ".tiff"}, {"a.b.JPeg", ".jpeg"},
        {".pdf", ""}, {"..pdf", ""}, {".hidden.pdf", ".pdf"}, {"ohne", ""}, {"punkt.", "."},
        {"/ordner.pdf/datei", ""}, {"/ordner/ÄRGER.PNG", ".png"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(lader::endung(f.name), f.endung) << f.name.toStdString();
}

TEST_F(LaderTest, FindeBelegeOrdnetUndZaehltSeiten)
{
    datei("b.pdf", pdf_mit_texten({"1", "2", "3"}));
    datei("A.jpg", QByteArray());  // das Auflisten öffnet keine Bilder
    datei("notes.txt", "x");
    // A folder whose name ends like an image must not be listed.
    QDir(ordner.path()).mkdir("x.png");
    // The flag is true for the three pages of b.pdf and false for the image, which still gets page
    // 0.
    EXPECT_EQ(lader::finde_belege(ordner.path()),
              (QList<Belegseite>{{pfad("A.jpg"), 0, false}, {pfad("b.pdf"), 0, true}, {pfad("b.pdf"), 1, true},
                                 {pfad("b.pdf"), 2, true}}));
}

TEST_F(LaderTest, FindeBelegeSortiertKleinNachCodepunkt)
{
    // "beleg (2).pdf" comes before "beleg.pdf" and that before "beleg1.pdf", because space (0x20)
    // is below the dot (0x2E) and the dot below "1" (0x31). "ä" (U+00E4) lies beyond "z" and goes
    // last, unlike in a dictionary. The last two spellings of zz need a file system that tells
    // upper from lower case.
    const QStringList namen{"zz.png", "äpfel.png", "beleg1.pdf", "beleg.pdf", "B.jpg", "beleg (2).pdf", "a.pdf", "1.png",
                            "Zz.PNG"};
    // One page per PDF gives one entry per name, so the result can be compared name by name.
    for (const QString& n : namen)
        datei(n, n.endsWith("pdf") ? pdf_mit_texten({"x"}) : QByteArray());
    QStringList reihenfolge;
    for (const auto& s : lader::finde_belege(ordner.path()))
        reihenfolge << QFileInfo(s.datei).fileName();
    // Namen, die klein geschrieben gleich sind, behalten eine feste Reihenfolge: nach ihren eigenen Code Points.
    EXPECT_EQ(reihenfolge, (QStringList{"1.png", "a.pdf", "B.jpg", "beleg (2).pdf", "beleg.pdf", "beleg1.pdf", "Zz.PNG",
                                        "zz.png", "äpfel.png"}));
}

TEST_F(LaderTest, FindeBelegeNachEndung)
{
    // GIF and HEIC are left out, as are names without an ending (".pdf", "pdf") and "s.png.txt",
    // where the last ending counts.
    for (const char* n : {"scan.TIFF", "scan.Jpeg", "s.webp", "s.bmp", "s.tif", "s.jpeg", "scan.gif", "scan.heic",
                          ".pdf", "pdf", "s.png.txt"})
        datei(n, QByteArray());
    QStringList gefunden;
    for (const auto& s : lader::finde_belege(ordner.path()))
        gefunden << QFileInfo(s.datei).fileName();
    EXPECT_EQ(gefunden, (QStringList{"s.bmp", "s.jpeg", "s.tif", "s.webp", "scan.Jpeg", "scan.TIFF"}));
}

TEST_F(LaderTest, UnlesbarePdfsZaehlenAlsEineSeite)
{
    // The leading digits fix the sort order, so the expected list can be built in the same
    // sequence. A PDF that fails to open is listed exactly like a one-page PDF; the error shows up
    // when the page is read.
    datei("1 einseitig.pdf", pdf_mit_texten({"nur eine"}));
    datei("2 kaputt.pdf", kaputtes_pdf());
    datei("3 geschuetzt.pdf", geschuetztes_pdf());
    datei("4 ohne seiten.pdf", pdf_ohne_seiten());
    datei("5 abgeschnitten.pdf", abgeschnitten(pdf_mit_texten({"a", "b"}), 0.5));
    datei("6 leer.pdf", QByteArray());
    QList<Belegseite> erwartet;
    for (const char* n : {"1 einseitig.pdf", "2 kaputt.pdf", "3 geschuetzt.pdf", "4 ohne seiten.pdf",
                          "5 abgeschnitten.pdf", "6 leer.pdf"})
        erwartet.append({pfad(n), 0, false});
    EXPECT_EQ(lader::finde_belege(ordner.path()), erwartet);
}

TEST_F(LaderTest, FindeBelegeLeerOderFehlend)
{
    EXPECT_EQ(lader::finde_belege(ordner.path()), QList<Belegseite>{});
    datei("liesmich.txt", "x");
    EXPECT_EQ(lader::finde_belege(ordner.path()), QList<Belegseite>{});
    // This path is not created: a missing folder is an error, whereas an empty one gives an empty
    // list.
    const QString fehlt = pfad("fehlt");
    EXPECT_EQ(fehler_von([&] { lader::finde_belege(fehlt); }),
              QStringLiteral("Dateifehler: Ordner kann nicht gelesen werden: ") + fehlt);
}

TEST_F(LaderTest, TextschichtMitZeilenUmlautenUndEuro)
{
    const QString p = datei("r.pdf", pdf_mit_texten({"Hornbach Baumarkt\nSumme 87,40 €\nÄÖÜ äöü ß", "Seite 2 von 2"}));
    EXPECT_EQ(text::zeilen(lader::lese_pdf_text(p, 0)),
              (QStringList{"Hornbach Baumarkt", "Summe 87,40 €", "ÄÖÜ äöü ß"}));
    // Page numbers count from 0, so 1 is the second page.
    EXPECT_EQ(lader::lese_pdf_text(p, 1), "Seite 2 von 2");
    // A page holding nothing but an image has no text, and that is not an error.
    const QString scan = datei("scan.pdf", pdf({PdfSeite{.bild = viertelbild(40, 40), .breite = 100, .hoehe = 100}}));
    EXPECT_EQ(text::trimme(lader::lese_pdf_text(scan)), QString());
}

TEST_F(LaderTest, TextKeinesPdfsOhneDateizugriff)
{
    // The file does not exist, yet no error comes: the ending settles the matter before the path
    // is opened.
    EXPECT_EQ(lader::lese_pdf_text(pfad("fehlt.jpg")), QString());
    EXPECT_EQ(lader::lese_pdf_text(datei("bild.PNG", als_png(viertelbild(4, 4)))), QString());
}

TEST_F(LaderTest, PdfFehlerMitPfad)
{
    const QString zwei = datei("zwei.pdf", pdf_mit_texten({"a", "b"}));
    const QString eins = datei("eins.pdf", pdf_mit_texten({"a"}));
    struct Fall { QString pfad; int seite; QString meldung; };
    // Messages count pages from 1: index 2 is reported as "Seite 3" and -1 as "Seite 0". The page
    // total switches between "1 Seite" and "2 Seiten".
    const Fall faelle[] = {
        {zwei, 2, "PDF-Fehler: Seite 3 liegt außerhalb des Dokuments (2 Seiten): " + zwei},
        {eins, 1, "PDF-Fehler: Seite 2 liegt außerhalb des Dokuments (1 Seite): " + eins},
        {zwei, -1, "PDF-Fehler: Seite 0 liegt außerhalb des Dokuments (2 Seiten): " + zwei},
        {datei("k.pdf", kaputtes_pdf()), 0, "PDF-Fehler: Datei ist beschädigt oder kein PDF: " + pfad("k.pdf")},
        {datei("g.pdf", geschuetztes_pdf()), 0, "PDF-Fehler: Datei ist passwortgeschützt: " + pfad("g.pdf")},
        {datei("o.pdf", pdf_ohne_seiten()), 0, "PDF-Fehler: PDF hat keine Seiten: " + pfad("o.pdf")},
        {pfad("fehlt.pdf"), 0, "Dateifehler: Datei nicht gefunden: " + pfad("fehlt.pdf")},
    };
    // Text and image reading must fail with the same message for the same input.
    for (const auto& f : faelle) {
        EXPECT_EQ(fehler_von([&] { lader::lese_pdf_text(f.pfad, f.seite); }), f.meldung);
        EXPECT_EQ(fehler_von([&] { lader::lade_bild(f.pfad, f.seite); }), f.meldung);
    }
}

TEST_F(LaderTest, PdfSeiteGerendertUndVerkleinert)
{
    // A4 bei 3 px/pt ist 1785 x 2526, verkleinert auf 1555 x 2200; der Scan bedeckt die ganze Seite.
    const QString p = datei("a4.pdf", pdf({PdfSeite{.bild = viertelbild(40, 40)}, PdfSeite{.drehung = 90}}));
    // The long side is cut to 2200, and the short one follows: 1785 * 2200 / 2526 = 1554.6,
    // rounded to 1555.
    const bild::Bild hoch = lader::lade_bild(p, 0);
    EXPECT_EQ(hoch.modus(), "RGB");
    EXPECT_EQ(QSize(hoch.breite, hoch.hoehe), QSize(1555, 2200));
    // The sample points sit well inside the quarters, whose borders run near x = 777 and y = 1100,
    // so blurred edges from scaling do not matter.
    EXPECT_TRUE(etwa(pixel(hoch, 300, 500), ROT));
    EXPECT_TRUE(etwa(pixel(hoch, 1200, 500), GRUEN));
    EXPECT_TRUE(etwa(pixel(hoch, 300, 1700), BLAU));
    const bild::Bild quer = lader::lade_bild(p, 1);  // /Rotate 90: die Seite, wie angezeigt
    EXPECT_EQ(QSize(quer.breite, quer.hoehe), QSize(2200, 1555));
    EXPECT_EQ(pixel(quer, 1100, 700), WEISS);  // leere Seite über Weiß, nicht durchsichtiges Schwarz
}

TEST_F(LaderTest, KleineSeiteWirdAufgerundetNichtVergroessert)
{
    const QString p = datei("klein.pdf", pdf({PdfSeite{.zeilen = {"x"}, .breite = 100.2, .hoehe = 50}}));
    const bild::Bild b = lader::lade_bild(p);
    // 100.2 * 3 = 300.6 becomes 301, and 50 * 3 = 150 stays. The 2200 limit only shrinks.
    EXPECT_EQ(QSize(b.breite, b.hoehe), QSize(301, 150));
}

TEST_F(LaderTest, RiesigeSeiteWirdNichtGezeichnet)
{
    // 4000 x 4000 Punkt bei 3 px/pt ergäben eine Bitmap von 12000 x 12000; ihre Textschicht liest sich trotzdem.
    const QString p = datei("plan.pdf", pdf({PdfSeite{.zeilen = {"Plan"}, .breite = 4000, .hoehe = 4000}}));
    // The limit applies to the bitmap before shrinking: 12000 * 12000 is 144 megapixels, although
    // the final image would be just 2200 wide.
    EXPECT_EQ(fehler_von([&] { lader::lade_bild(p); }),
              "PDF-Fehler: Seite 1 ist zu groß (12000 × 12000 Pixel, höchstens 100 Megapixel): " + p);
    EXPECT_EQ(lader::lese_pdf_text(p), "Plan");
}

TEST_F(LaderTest, FotosAufrechtUndAufMaxKante)
{
    struct Fall { const char* name; QByteArray daten; QSize erwartet; };
    // The limit is 2200 on the longer side: 4400 x 3000 is halved, 3000 x 4000 is scaled by 0.55
    // to 1650 x 2200.
    const Fall faelle[] = {
        {"klein.png", als_png(viertelbild(2200, 1000)), {2200, 1000}},
        {"quer.jpg", als_jpeg(viertelbild(4400, 3000)), {2200, 1500}},
        {"hoch.jpg", als_jpeg(viertelbild(3000, 4000)), {1650, 2200}},
        // Aufrecht misst das Foto 2000 x 4400; diese Größe entscheidet über das Verkleinern.
        {"exif6.jpg", mit_exif_orientierung(als_jpeg(viertelbild(4400, 2000)), 6), {1000, 2200}},
    };
    for (const auto& f : faelle) {
        const bild::Bild b = lader::lade_bild(datei(f.name, f.daten));
        EXPECT_EQ(QSize(b.breite, b.hoehe), f.erwartet) << f.name;
        EXPECT_EQ(b.modus(), "RGB") << f.name;
    }
    // Both files were written by the loop above and are still in the folder.
    const bild::Bild klein = lader::lade_bild(pfad("klein.png"));
    EXPECT_EQ(klein, bild::oeffne(pfad("klein.png")));  // 2200 Pixel: unberührt
    const bild::Bild gedreht = lader::lade_bild(pfad("exif6.jpg"));
    // Orientation 6 means a quarter turn clockwise for display: the blue lower left corner moves
    // to the upper left, and the red upper left to the upper right.
    EXPECT_TRUE(etwa(pixel(gedreht, 250, 550), BLAU));
    EXPECT_TRUE(etwa(pixel(gedreht, 750, 550), ROT));
}

TEST_F(LaderTest, FarbmodiNachDemLaden)
{
    const QImage b = viertelbild(40, 20);
    // Palette and alpha images are converted to RGB; grey PNG and JPEG files keep their single
    // channel.
    EXPECT_EQ(lader::lade_bild(datei("p.png", als_png(als_palette(b)))).modus(), "RGB");
    EXPECT_EQ(lader::lade_bild(datei("a.png", als_png(b.convertToFormat(QImage::Format_ARGB32)))).modus(), "RGB");
    EXPECT_EQ(lader::lade_bild(datei("g.png", als_png(b.convertToFormat(QImage::Format_Grayscale8)))).modus(), "L");
    const QString grau = datei("g.jpg", als_jpeg(b.convertToFormat(QImage::Format_Grayscale8)));
    EXPECT_EQ(lader::lade_bild(grau).modus(), "L");
    EXPECT_EQ(fehler_von([&] { lader::lade_bild(datei("leer.jpg", QByteArray())); }),
              "Dateifehler: Bild kann nicht gelesen werden: " + pfad("leer.jpg"));
}

// Der Worker-Thread liest Seiten ohne jedes Anwendungsobjekt.
TEST_F(LaderTest, ArbeitetAufEinemArbeitsthread)
{
    const QString p = datei("t.pdf", pdf_mit_texten({"Rechnung"}));
    QString text;
    QSize groesse;
    std::unique_ptr<QThread> faden(QThread::create([&] {
        text = lader::lese_pdf_text(p);
        const bild::Bild b = lader::lade_bild(p);
        groesse = {b.breite, b.hoehe};
    }));
    faden->start();
    // The lambda writes to locals by reference, so the results may be read only after wait() has
    // returned.
    faden->wait();
    EXPECT_EQ(text, "Rechnung");
    EXPECT_EQ(groesse, QSize(1555, 2200));
}
