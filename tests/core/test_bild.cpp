/*
 * Checks the image functions: reading the header, opening files upright as grey or RGB, scaling
 * down, laying transparency over white and writing a one-page PDF. Most tests start from
 * viertelbild, whose four quarters have different colours, so a turned, mirrored or swapped image
 * shows in four sampled pixels. Lossy formats are compared with a tolerance through etwa, while
 * exact results are compared byte by byte. Error tests expect the full message including the path.
 */
#include "tessavon/core/bild.h"
#include "tessavon/core/fehler.h"

#include "hilfen/bilder.h"
#include "hilfen/erwartungen.h"
#include "hilfen/pdf.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

using namespace tessavon::core;
using namespace testhilfen;

namespace {

// Grey images have one byte per pixel, which is repeated for red, green and blue; this lets both
// modes be compared with the same colours. Rows must follow each other without padding.
QRgb pixel(const bild::Bild& b, int x, int y)
{
    const auto* p = reinterpret_cast<const uchar*>(b.pixel.constData()) + (qsizetype(y) * b.breite + x) * b.kanaele;
    return b.kanaele == 1 ? qRgb(p[0], p[0], p[0]) : qRgb(p[0], p[1], p[2]);
}


// Farben in der Mitte der Viertel: oben links, oben rechts, unten links, unten rechts.
QList<QRgb> viertel(const bild::Bild& b)
{
    // For 40 x 20 pixels the points are x = 10 and 30, y = 5 and 15, as far as possible from the
    // colour edges that JPEG blurs.
    const int x1 = b.breite / 4, x2 = 3 * b.breite / 4, y1 = b.hoehe / 4, y2 = 3 * b.hoehe / 4;
    return {pixel(b, x1, y1), pixel(b, x2, y1), pixel(b, x1, y2), pixel(b, x2, y2)};
}

bool viertel_etwa(const bild::Bild& b, const QList<QRgb>& erwartet)
{
    // The order is that of viertel: upper left, upper right, lower left, lower right. A single
    // colour outside the tolerance is enough for false.
    const QList<QRgb> ist = viertel(b);
    for (qsizetype i = 0; i < 4; ++i)
        if (!etwa(ist[i], erwartet[i]))
            return false;
    return true;
}

class BildTest : public ::testing::Test {
protected:
    QTemporaryDir ordner;
    // Writing under the same name again replaces the file, which the loops below use.
    QString datei(const QString& name, const QByteArray& daten) { return schreibe(ordner.filePath(name), daten); }
};

}  // namespace

TEST_F(BildTest, KopfNenntGroesseUndOrientierungJedesFormats)
{
    // Width and height differ so that swapped values would be noticed.
    const QImage b = viertelbild(40, 20);
    struct Fall { const char* name; QByteArray daten; bild::Kopf erwartet; };
    // The header reports the stored size: with orientation 6 it is still 40 x 20, and turning is
    // left to oeffne. The cut JPEG still yields its size but sets the last field. For a TIFF the
    // first page counts, and unknown or too short data gives an empty header.
    const Fall faelle[] = {
        {"jpeg", als_jpeg(b), {40, 20, 1, false}},
        {"jpeg exif 6", mit_exif_orientierung(als_jpeg(b), 6), {40, 20, 6, false}},
        {"jpeg abgeschnitten", abgeschnitten(als_jpeg(b), 0.8), {40, 20, 1, true}},
        {"png", als_png(b), {40, 20, 1, false}},
        {"webp", als_webp(b), {40, 20, 1, false}},
        {"tiff", als_tiff({b, viertelbild(10, 10)}), {40, 20, 1, false}},
        {"bmp", als_bmp(b), {40, 20, 1, false}},
        {"leer", QByteArray(), {}},
        {"text", QByteArray("kein Bild"), {}},
        {"nur jpeg-anfang", QByteArray("\xFF\xD8\xFF", 3), {}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(bild::_lies_kopf(f.daten), f.erwartet) << f.name;
}

// OpenCVs eigener Dekoder wendet unter IMREAD_ANYCOLOR die EXIF-Ausrichtung an; oeffne muss für
// jeden Wert dasselbe ergeben, obwohl es ohne sie dekodiert, um die Transparenz zu behalten.
TEST_F(BildTest, JedeExifOrientierungWieOpenCv)
{
    const QByteArray jpeg = als_jpeg(viertelbild(40, 20));
    // The values 1 to 8 are all that EXIF defines; from 5 on, width and height change places.
    for (int o = 1; o <= 8; ++o) {
        const QByteArray daten = mit_exif_orientierung(jpeg, o);
        const bild::Bild b = bild::oeffne(datei(QStringLiteral("o%1.jpg").arg(o), daten));
        // The matrix only wraps the bytes without copying them, so daten must outlive the call.
        // The const_cast is needed for the constructor; imdecode just reads.
        cv::Mat bgr = cv::imdecode(cv::Mat(1, int(daten.size()), CV_8U, const_cast<char*>(daten.constData())),
                                   cv::IMREAD_ANYCOLOR | cv::IMREAD_ANYDEPTH);
        // OpenCV delivers BGR, while the pixels of Bild are RGB.
        cv::cvtColor(bgr, bgr, cv::COLOR_BGR2RGB);
        // Size is checked first and ends the test, since a byte comparison of different shapes
        // would say nothing.
        ASSERT_EQ(b.breite, bgr.cols) << o;
        ASSERT_EQ(b.hoehe, bgr.rows) << o;
        EXPECT_EQ(b.pixel, QByteArray(reinterpret_cast<const char*>(bgr.data), qsizetype(bgr.total() * 3))) << o;
    }
}

TEST_F(BildTest, Orientierung6StehtAufrecht)
{
    // Stored are red and green above, blue and white below. After the turn the lower left quarter
    // is at the upper left, which gives blue, red, white, green.
    const bild::Bild b = bild::oeffne(datei("foto.jpg", mit_exif_orientierung(als_jpeg(viertelbild(40, 20)), 6)));
    EXPECT_EQ(b.breite, 20);
    EXPECT_EQ(b.hoehe, 40);
    // Eine Vierteldrehung im Uhrzeigersinn: die linke Spalte ist jetzt die oberste Zeile.
    EXPECT_TRUE(viertel_etwa(b, {BLAU, ROT, WEISS, GRUEN}));
}

TEST_F(BildTest, FormateUndFarbmodi)
{
    const QImage b = viertelbild(40, 20);
    QImage durchsichtig = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            durchsichtig.setPixel(x, y, qRgba(0, 0, 0, 0));  // das rote Viertel ganz durchsichtig
    // The 16-bit value 0x8080 corresponds to 0x80 = 128 in eight bits, the grey expected below.
    QImage grau16(40, 20, QImage::Format_Grayscale16);
    grau16.fill(QColor::fromRgba64(0x8080, 0x8080, 0x8080));

    struct Fall { const char* name; QByteArray daten; QString modus; QList<QRgb> viertel; };
    const QList<QRgb> farben{ROT, GRUEN, BLAU, WEISS};
    const QRgb g = qRgb(128, 128, 128);
    const auto grau_von = [](QRgb c) { return qRgb(qGray(c), qGray(c), qGray(c)); };
    // The transparent quarter must turn white although its hidden colour is black. The second TIFF
    // page is mirrored both ways, so reading the wrong page would show in the colours as well as
    // in the size.
    const Fall faelle[] = {
        {"jpeg", als_jpeg(b), "RGB", farben},
        {"png", als_png(b), "RGB", farben},
        {"palette", als_png(als_palette(b)), "RGB", farben},
        {"rgba über weiß", als_png(durchsichtig), "RGB", {WEISS, GRUEN, BLAU, WEISS}},
        {"webp", als_webp(b), "RGB", farben},
        {"bmp", als_bmp(b), "RGB", farben},
        {"tiff erste seite", als_tiff({b, viertelbild(10, 10).mirrored(true, true)}), "RGB", farben},
        {"grau", als_png(b.convertToFormat(QImage::Format_Grayscale8)), "L",
         {grau_von(ROT), grau_von(GRUEN), grau_von(BLAU), WEISS}},
        {"grau 16 bit", als_png(grau16), "L", {g, g, g, g}},
    };
    for (const auto& f : faelle) {
        // The name has no extension, so the format has to be recognised from the content.
        const bild::Bild ergebnis = bild::oeffne(datei(QStringLiteral("bild"), f.daten));
        EXPECT_EQ(ergebnis.modus(), f.modus) << f.name;
        EXPECT_EQ(QSize(ergebnis.breite, ergebnis.hoehe), QSize(40, 20)) << f.name;
        // Rules out padding at the end of rows: 2400 bytes for RGB, 800 for grey.
        EXPECT_EQ(ergebnis.pixel.size(), 40 * 20 * ergebnis.kanaele) << f.name;
        EXPECT_TRUE(viertel_etwa(ergebnis, f.viertel)) << f.name;
    }
}

TEST_F(BildTest, UnlesbareDateienGebenDateifehler)
{
    const QByteArray jpeg = als_jpeg(viertelbild(400, 300));
    QByteArray riesig = als_png(viertelbild(4, 4));
    // Width and height start at byte 16 of a PNG, after 8 bytes of signature, 4 of length and 4 of
    // chunk type. 0x4E20 is 20000, so the header claims 400 megapixels although the data holds 4 x
    // 4 pixels.
    riesig.replace(16, 8, QByteArray("\x00\x00\x4E\x20\x00\x00\x4E\x20", 8));  // 20000 x 20000 im IHDR
    struct Fall { const char* name; QByteArray daten; QString meldung; };
    // A JPEG cut at 0.6 is reported as incomplete, while one cut down to almost nothing, or a cut
    // PNG, counts as unreadable.
    const Fall faelle[] = {
        {"leer", QByteArray(), "Bild kann nicht gelesen werden: "},
        {"kein bild", QByteArray("%PDF-1.7 ist kein Bild"), "Bild kann nicht gelesen werden: "},
        {"jpeg abgeschnitten", abgeschnitten(jpeg, 0.6), "Bild ist unvollständig (Datei abgeschnitten): "},
        {"jpeg nur kopf", abgeschnitten(jpeg, 0.05), "Bild kann nicht gelesen werden: "},
        {"png abgeschnitten", abgeschnitten(als_png(viertelbild(400, 300)), 0.6), "Bild kann nicht gelesen werden: "},
        {"zu groß", riesig, "Bild ist zu groß (20000 × 20000 Pixel, höchstens 100 Megapixel): "},
    };
    for (const auto& f : faelle) {
        const QString pfad = datei(QStringLiteral("x.png"), f.daten);
        EXPECT_EQ(fehler_von([&] { bild::oeffne(pfad); }), QStringLiteral("Dateifehler: ") + f.meldung + pfad) << f.name;
    }
    const QString fehlt = ordner.filePath(QStringLiteral("fehlt.jpg"));
    EXPECT_EQ(fehler_von([&] { bild::oeffne(fehlt); }), QStringLiteral("Dateifehler: Datei nicht gefunden: ") + fehlt);
    // A folder exists but cannot be read as a file, so its message differs from that for a path
    // that is not there.
    EXPECT_EQ(fehler_von([&] { bild::oeffne(ordner.path()); }),
              QStringLiteral("Dateifehler: Datei kann nicht gelesen werden: ") + ordner.path());
}

TEST(Bild, VerkleinerteGroesse)
{
    struct Fall { int b, h, kante; QSize erwartet; };
    // The longer side is brought to the limit and the other is scaled and rounded: 1785 * 2200 /
    // 2526 = 1554.6 becomes 1555. For 100000 x 3 the short side would round to 0 and is kept at 1.
    // Images within the limit keep their size.
    const Fall faelle[] = {
        {2200, 1000, 2200, {2200, 1000}}, {4400, 3000, 2200, {2200, 1500}}, {3000, 4000, 2200, {1650, 2200}},
        {1785, 2526, 2200, {1555, 2200}}, {2201, 2201, 2200, {2200, 2200}}, {100000, 3, 2200, {2200, 1}},
        {10, 20, 2200, {10, 20}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(bild::_verkleinerte_groesse(f.b, f.h, f.kante), f.erwartet) << f.b << "x" << f.h;
}

TEST(Bild, VerkleinernBehaeltModusUndInhalt)
{
    bild::Bild grau = bild::aus_seitenbild(viertelbild(400, 300));
    // Replaces the colours with one grey channel of value 200 throughout. Scaling an even area
    // must not change its value, so the result can be compared exactly.
    grau = {grau.breite, grau.hoehe, 1, QByteArray(qsizetype(grau.breite) * grau.hoehe, char(200))};
    bild::verkleinere(grau, 100);
    EXPECT_EQ(grau.modus(), "L");
    EXPECT_EQ(QSize(grau.breite, grau.hoehe), QSize(100, 75));
    EXPECT_EQ(grau.pixel, QByteArray(100 * 75, char(200)));

    bild::Bild farbe = bild::aus_seitenbild(viertelbild(400, 300));
    bild::verkleinere(farbe, 100);
    EXPECT_EQ(QSize(farbe.breite, farbe.hoehe), QSize(100, 75));
    EXPECT_TRUE(viertel_etwa(farbe, {ROT, GRUEN, BLAU, WEISS}));

    const bild::Bild vorher = farbe;
    bild::verkleinere(farbe, 2200);  // vergrößert nie
    EXPECT_EQ(farbe, vorher);
}

TEST(Bild, SeitenbildUeberWeiss)
{
    QImage seite(3, 1, QImage::Format_ARGB32);
    seite.setPixel(0, 0, qRgba(0, 0, 0, 0));        // leere Seite: durchsichtig
    seite.setPixel(1, 0, qRgba(255, 0, 0, 128));    // halb von Rot bedeckt
    seite.setPixel(2, 0, qRgba(10, 20, 30, 255));   // deckend
    // For the half-covered pixel red stays 255, while green and blue are 255 * (255 - 128) / 255 =
    // 127, or 0x7F. The opaque pixel passes through unchanged.
    const bild::Bild b = bild::aus_seitenbild(seite);
    EXPECT_EQ(b.modus(), "RGB");
    EXPECT_EQ(b.pixel, QByteArray("\xFF\xFF\xFF" "\xFF\x7F\x7F" "\x0A\x14\x1E", 9));
    // The premultiplied format stores its colours differently, but a fully transparent pixel must
    // become white there too.
    EXPECT_EQ(bild::aus_seitenbild(seite.convertToFormat(QImage::Format_ARGB32_Premultiplied)).pixel.left(3),
              QByteArray("\xFF\xFF\xFF"));
}

TEST(Bild, InRgb)
{
    // The grey value 0xC8 is repeated three times. Below, a transparent black pixel turns white,
    // so the alpha channel is applied and not merely dropped.
    const bild::Bild grau{2, 1, 1, QByteArray("\x00\xC8", 2)};
    EXPECT_EQ(bild::in_rgb(grau), (bild::Bild{2, 1, 3, QByteArray("\x00\x00\x00\xC8\xC8\xC8", 6)}));
    const bild::Bild rgba{1, 1, 4, QByteArray("\x00\x00\x00\x00", 4)};
    EXPECT_EQ(bild::in_rgb(rgba), (bild::Bild{1, 1, 3, QByteArray("\xFF\xFF\xFF", 3)}));
}

TEST_F(BildTest, SchreibePdfMitSeitengroesseAusAufloesung)
{
    const bild::Bild b = bild::aus_seitenbild(viertelbild(300, 150));
    const QString pfad = ordner.filePath(QStringLiteral("bild.pdf"));
    // The resolution sets only the page size: 300 pixels at 150 dpi are two inches, or 144 points.
    // The image itself keeps its 300 x 150 pixels and is embedded as JPEG, which PDF calls
    // DCTDecode.
    bild::schreibe_pdf(b, pfad, 150);
    EXPECT_EQ(pdf_seitenzahl(pfad), 1);
    EXPECT_EQ(pdf_seitengroesse(pfad, 0), QSizeF(144, 72));
    const PdfBild info = pdf_bildinfo(pfad, 0);
    EXPECT_EQ(info.breite, 300);
    EXPECT_EQ(info.hoehe, 150);
    EXPECT_EQ(info.farbraum, "/DeviceRGB");
    EXPECT_EQ(info.filter, "/DCTDecode");
    // At 72 dpi one pixel is one point, so the size read back shows that the second file took the
    // place of the first.
    bild::schreibe_pdf(b, pfad, 72);  // ersetzt die Datei ganz
    EXPECT_EQ(pdf_seitengroesse(pfad, 0), QSizeF(300, 150));
}

TEST_F(BildTest, SchreibePdfOhneOrdnerLaesstNichtsZurueck)
{
    const bild::Bild b = bild::aus_seitenbild(viertelbild(30, 15));
    // The folder "fehlt" does not exist, and schreibe_pdf must report this instead of creating it;
    // the listing at the end would show a new folder as well as a stray file.
    const QString pfad = ordner.filePath(QStringLiteral("fehlt/bild.pdf"));
    EXPECT_EQ(fehler_von([&] { bild::schreibe_pdf(b, pfad, 150); }),
              QStringLiteral("Dateifehler: Datei kann nicht geschrieben werden: ") + pfad);
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}
