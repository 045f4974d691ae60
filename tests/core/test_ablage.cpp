/*
 * Checks how documents are filed: which folder and file name they get, how PDFs, single pages and
 * photos arrive there, and what remains after a failure. Most tests write a source into one
 * temporary folder, call lege_ab with another as target, and then read the result back from disk.
 * The helper beleg supplies fixed invoice data, so the expected names follow from the date,
 * supplier and amount. Error tests compare the text from fehler_von and then look for leftover
 * files in the target.
 */
#include "tessavon/core/ablage.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/lader.h"

#include "hilfen/bilder.h"
#include "hilfen/dateien.h"
#include "hilfen/drucken.h"
#include "hilfen/erwartungen.h"
#include "hilfen/pdf.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessavon::core;
using namespace testhilfen;

namespace {

// Supplier and amount are fixed, so two documents with the same date compete for the same file
// name: 14 March 2026 gives 2026-03-14_Hornbach_87,40. Page fields keep their defaults, and tests
// for scans set them afterwards.
Beleg beleg(const QString& quelle, QDate datum, const QString& art = QStringLiteral("rechnung"))
{
    Beleg b;
    b.quelle = quelle;
    b.art = art;
    b.datum = datum;
    b.lieferant = QStringLiteral("Hornbach");
    b.brutto = 87.40;
    return b;
}

// Expects at least three channels and rows without padding. In an RGB image 100 pixels wide, pixel
// (2, 1) starts at byte (1 * 100 + 2) * 3 = 306. The cast to qsizetype keeps the product from
// overflowing int on large images.
QRgb pixel(const bild::Bild& b, int x, int y)
{
    const auto* p = reinterpret_cast<const uchar*>(b.pixel.constData()) + (qsizetype(y) * b.breite + x) * b.kanaele;
    return qRgb(p[0], p[1], p[2]);
}


// Each test gets a new pair of folders. Sources and target are kept apart so that a listing of the
// target shows only what filing, or the test itself, put there.
class AblageTest : public ::testing::Test {
protected:
    QTemporaryDir quellen, ziel;
    const QDate tag{2026, 3, 14};

    QString quelle(const QString& name, const QByteArray& daten) const { return schreibe(quellen.filePath(name), daten); }
    // Belongs to the date in tag and to the kind "rechnung"; if tag moves to another month, this
    // path must move with it.
    QString monat() const { return ziel.filePath(QStringLiteral("2026/Eingangsrechnungen/03 März")); }
    // Jede Datei unter dem Zielordner, relativ zu ihm.
    QStringList dateien_im_ziel() const
    {
        // Hidden and system entries are included so that a temporary file left behind is noticed
        // too. Folders are not listed, so an empty month folder does not count as a leftover.
        // Sorting is needed because the iterator promises no order.
        QStringList liste;
        QDirIterator it(ziel.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            liste << QDir(ziel.path()).relativeFilePath(it.next());
        liste.sort();
        return liste;
    }
};

}  // namespace

TEST(Ablage, Monatsnamen)
{
    // The position decides the month: the entry at index 2 belongs to March and appears in the
    // folder name as "03 März". January has its Austrian form.
    EXPECT_EQ(ablage::MONATSNAMEN, (QStringList{"Jänner", "Februar", "März", "April", "Mai", "Juni", "Juli", "August",
                                                "September", "Oktober", "November", "Dezember"}));
}

TEST(Ablage, ZielordnerNachJahrArtUndMonat)
{
    // The flag getrennt matters only for "lieferschein", which without it goes to
    // Eingangsrechnungen. An unknown kind such as "quittung" lands there as well. The month is
    // padded to two digits, the year is not: 987 stays "987".
    struct Fall { QString art; QDate datum; bool getrennt; QString erwartet; };
    const Fall faelle[] = {
        {"rechnung", {2026, 1, 5}, false, "/z/2026/Eingangsrechnungen/01 Jänner"},
        {"rechnung", {2026, 1, 5}, true, "/z/2026/Eingangsrechnungen/01 Jänner"},
        {"ausgangsrechnung", {2025, 8, 31}, false, "/z/2025/Ausgangsrechnungen/08 August"},
        {"ausgangsrechnung", {2025, 8, 31}, true, "/z/2025/Ausgangsrechnungen/08 August"},
        {"lieferschein", {2026, 12, 1}, true, "/z/2026/Lieferscheine/12 Dezember"},
        {"lieferschein", {2026, 12, 1}, false, "/z/2026/Eingangsrechnungen/12 Dezember"},
        {"quittung", {2026, 3, 14}, true, "/z/2026/Eingangsrechnungen/03 März"},
        {"rechnung", {987, 10, 2}, false, "/z/987/Eingangsrechnungen/10 Oktober"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ablage::zielordner("/z", beleg("q.pdf", f.datum, f.art), f.getrennt), f.erwartet) << f.erwartet.toStdString();
    // Without the third argument the result is the same as with false.
    EXPECT_EQ(ablage::zielordner("/z", beleg("q.pdf", {2026, 12, 1}, "lieferschein")), "/z/2026/Eingangsrechnungen/12 Dezember");
    // An empty QDate would still be a value inside the optional, so reset() is needed to get a
    // document that really has no date.
    Beleg ohne = beleg("q.pdf", {});
    ohne.datum.reset();
    EXPECT_EQ(fehler_von([&] { ablage::zielordner("/z", ohne); }),
              "Ungültiger Wert: Beleg ohne Datum kann nicht abgelegt werden: q.pdf");
}

TEST_F(AblageTest, FreierNameZaehltHoch)
{
    // The comma in the amount is part of the name; only the last dot starts the extension, and the
    // counter goes in front of it.
    const QString p = ziel.filePath("2026-03-14_Hornbach_87,40.pdf");
    EXPECT_EQ(ablage::_freier_name(p), p);
    // Counting starts at 2, because the file without a number is the first one.
    schreibe(p, "1");
    EXPECT_EQ(ablage::_freier_name(p), ziel.filePath("2026-03-14_Hornbach_87,40 (2).pdf"));
    QDir(ziel.path()).mkdir("2026-03-14_Hornbach_87,40 (2).pdf");  // auch ein Ordner dieses Namens belegt ihn
    EXPECT_EQ(ablage::_freier_name(p), ziel.filePath("2026-03-14_Hornbach_87,40 (3).pdf"));
    // Without an extension the counter goes at the very end.
    const QString ohne_endung = schreibe(ziel.filePath("liste"), "x");
    EXPECT_EQ(ablage::_freier_name(ohne_endung), ziel.filePath("liste (2)"));
    // The link points to a target that does not exist. QFile::exists follows links and would
    // report the name as free, yet the entry is there, so the name must count as taken.
    ASSERT_TRUE(QFile::link(ziel.filePath("weg"), ziel.filePath("verwaist.pdf")));
    EXPECT_EQ(ablage::_freier_name(ziel.filePath("verwaist.pdf")), ziel.filePath("verwaist (2).pdf"));
}

TEST_F(AblageTest, GleicherNameZweimalAbgelegt)
{
    // The two sources differ in content but agree in date, supplier and amount. The byte
    // comparisons below therefore show both that the second filing left the first file alone and
    // that the two were not swapped.
    const Beleg b = beleg(quelle("a.pdf", pdf_mit_texten({"A"})), tag);
    const Beleg c = beleg(quelle("b.pdf", pdf_mit_texten({"B"})), tag);
    EXPECT_EQ(ablage::lege_ab(ziel.path(), b), monat() + "/2026-03-14_Hornbach_87,40.pdf");
    EXPECT_EQ(ablage::lege_ab(ziel.path(), c), monat() + "/2026-03-14_Hornbach_87,40 (2).pdf");
    EXPECT_EQ(lies_datei(monat() + "/2026-03-14_Hornbach_87,40.pdf"), lies_datei(b.quelle));
    EXPECT_EQ(lies_datei(monat() + "/2026-03-14_Hornbach_87,40 (2).pdf"), lies_datei(c.quelle));
}

TEST_F(AblageTest, SeitenAusMehrseitigemScanInReihenfolge)
{
    // Each page carries its own text, and two of them differ in rotation or size, so a wrong page,
    // a wrong order or a lost page attribute shows up in the result.
    const QString scan = quelle("scan.pdf", pdf({PdfSeite{.zeilen = {"S1"}}, PdfSeite{.zeilen = {"S2"}},
                                                 PdfSeite{.zeilen = {"S3"}, .drehung = 90},
                                                 PdfSeite{.zeilen = {"S4"}, .breite = 300, .hoehe = 400},
                                                 PdfSeite{.zeilen = {"S5"}}}));
    const QByteArray vorher = lies_datei(scan);
    Beleg b = beleg(scan, tag);
    b.mehrseitig = true;
    // Page numbers count from zero: 2 followed by 3 and 4 selects the texts S3, S4 and S5.
    b.seite = 2;
    b.folgeseiten = {3, 4};
    const QString drei = ablage::lege_ab(ziel.path(), b);
    // Ends the test on a wrong count, since the checks below address pages 0 to 2.
    ASSERT_EQ(pdf_seitenzahl(drei), 3);
    EXPECT_EQ(pdf_seitenzeilen(drei, 0), QStringList{"S3"});
    EXPECT_EQ(pdf_seitenzeilen(drei, 1), QStringList{"S4"});
    EXPECT_EQ(pdf_seitenzeilen(drei, 2), QStringList{"S5"});
    // The page keeps its own size instead of taking that of its neighbours.
    EXPECT_EQ(pdf_seitengroesse(drei, 1), QSizeF(300, 400));
    EXPECT_EQ(lader::lese_pdf_text(drei, 0), "S3");  // auch mit Qt PDF lesbar
    EXPECT_EQ(lader::lade_bild(drei, 0).breite, 2200);  // die Drehung kam mit

    // Since mehrseitig stays true, page 0 is extracted alone and the five-page file is not copied
    // whole. The name is already taken by the first result, so this one gets a counter.
    b.seite = 0;
    b.folgeseiten.clear();
    const QString eine = ablage::lege_ab(ziel.path(), b);
    EXPECT_EQ(pdf_seitenzahl(eine), 1);
    EXPECT_EQ(pdf_seitenzeilen(eine, 0), QStringList{"S1"});
    // Taking pages out twice must not have changed the scan itself.
    EXPECT_EQ(lies_datei(scan), vorher);
}

TEST_F(AblageTest, UnlesbarePdfsLassenKeineDateiZurueck)
{
    Beleg b = beleg(quelle("scan.pdf", pdf_mit_texten({"1", "2", "3"})), tag);
    b.mehrseitig = true;
    b.seite = 1;
    // Index 3 is one past the end of three pages. The message counts from one and therefore speaks
    // of page 4.
    b.folgeseiten = {3};
    EXPECT_EQ(fehler_von([&] { ablage::lege_ab(ziel.path(), b); }),
              "PDF-Fehler: Seite 4 liegt außerhalb des Dokuments (3 Seiten): " + b.quelle);

    // Auch ein einseitiges PDF, das sich seit dem Einlesen geändert hat, wird nicht kopiert.
    struct Fall { const char* name; QByteArray daten; QString meldung; };
    // Each message ends with the source path, which the loop appends.
    const Fall faelle[] = {
        {"kaputt.pdf", kaputtes_pdf(), "PDF-Fehler: Datei ist beschädigt oder kein PDF: "},
        {"geheim.pdf", geschuetztes_pdf(), "PDF-Fehler: Datei ist passwortgeschützt: "},
        {"leer.pdf", pdf_ohne_seiten(), "PDF-Fehler: PDF hat keine Seiten: "},
        {"abgeschnitten.pdf", abgeschnitten(pdf_mit_texten({"R"}), 0.3), "PDF-Fehler: Datei ist beschädigt oder kein PDF: "},
        {"platzhalter.pdf", QByteArray(), "PDF-Fehler: Datei ist beschädigt oder kein PDF: "},
    };
    for (const auto& f : faelle) {
        // Extracting pages and copying a whole file are different ways through lege_ab; both must
        // refuse the same input with the same message.
        for (const bool mehrseitig : {true, false}) {
            Beleg k = beleg(quelle(f.name, f.daten), tag);
            k.mehrseitig = mehrseitig;
            EXPECT_EQ(fehler_von([&] { ablage::lege_ab(ziel.path(), k); }), f.meldung + k.quelle) << f.name << mehrseitig;
        }
    }
    Beleg fehlt = beleg(quellen.filePath("fehlt.pdf"), tag);
    fehlt.mehrseitig = true;
    EXPECT_EQ(fehler_von([&] { ablage::lege_ab(ziel.path(), fehlt); }), "Dateifehler: Datei nicht gefunden: " + fehlt.quelle);
    fehlt.mehrseitig = false;
    EXPECT_EQ(fehler_von([&] { ablage::lege_ab(ziel.path(), fehlt); }), "Dateifehler: Datei nicht gefunden: " + fehlt.quelle);
    // Checked once for all failed calls above: none of them may leave a file, not even a partial
    // one.
    EXPECT_EQ(dateien_im_ziel(), QStringList{});
}

TEST_F(AblageTest, EinzelseitigesPdfByteGleichMitZeitUndSchreibschutz)
{
    // The extension in capitals must still be recognised as PDF, and the filed name gets it in
    // lower case.
    const QString q = quelle("SCAN.PDF", pdf_mit_texten({"Rechnung"}));
    // The 123 milliseconds make the comparison fail if the time is only carried over in whole
    // seconds.
    const QDateTime zeit(QDate(2021, 6, 7), QTime(8, 9, 10, 123), Qt::UTC);
    {
        // Setting the time needs an open file. The block closes it before filing starts, and the
        // write protection comes only afterwards, because a read-only file could not be opened for
        // writing.
        QFile f(q);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
    }
    const QFile::Permissions nur_lesen = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(q, nur_lesen));

    const QString p = ablage::lege_ab(ziel.path(), beleg(q, tag));
    EXPECT_EQ(p, monat() + "/2026-03-14_Hornbach_87,40.pdf");
    EXPECT_EQ(lies_datei(p), lies_datei(q));
    EXPECT_EQ(QFileInfo(p).lastModified().toUTC(), zeit);
    EXPECT_EQ(QFile::permissions(p), QFile::permissions(q));
    EXPECT_FALSE(QFile::permissions(p) & QFile::WriteOwner);
    EXPECT_EQ(QFileInfo(q).lastModified().toUTC(), zeit);  // die Quelle ist unberührt
    // Gives write access back so that the temporary folders can be removed; Windows does not
    // delete read-only files.
    QFile::setPermissions(p, nur_lesen | QFile::WriteOwner);
    QFile::setPermissions(q, nur_lesen | QFile::WriteOwner);
}

TEST_F(AblageTest, FotosAlsPdfInVollerGroesse)
{
    // 4000 x 3000 Pixel bei 150 dpi: 1920 x 1440 Punkt.
    const QString gross = quelle("gross.jpg", als_jpeg(viertelbild(4000, 3000)));
    // The scaling is done by the page, not by the pixels: the embedded image keeps its width of
    // 4000.
    const QString p = ablage::lege_ab(ziel.path(), beleg(gross, tag));
    EXPECT_EQ(pdf_seitengroesse(p, 0), QSizeF(1920, 1440));
    EXPECT_EQ(pdf_bildinfo(p, 0).breite, 4000);

    // At 150 dpi, 300 x 150 pixels become 300 / 150 * 72 = 144 by 72 points.
    const QImage b = viertelbild(300, 150);
    struct Fall { const char* name; QByteArray daten; QSizeF seite; QRgb oben_links; };
    // Orientation 6 turns the photo by a quarter, so the page is 72 x 144 and the blue lower left
    // quarter moves to the upper left. The TIFF has a second, larger page that must not appear.
    // Grey and palette images are embedded as RGB too.
    const Fall faelle[] = {
        {"exif6.jpg", mit_exif_orientierung(als_jpeg(b), 6), {72, 144}, BLAU},
        {"grau.png", als_png(b.convertToFormat(QImage::Format_Grayscale8)), {144, 72}, qRgb(qGray(ROT), qGray(ROT), qGray(ROT))},
        {"zwei.tiff", als_tiff({b, viertelbild(600, 600)}), {144, 72}, ROT},
        {"palette.png", als_png(als_palette(b)), {144, 72}, ROT},
    };
    for (const auto& f : faelle) {
        const QString pdf = ablage::lege_ab(ziel.path(), beleg(quelle(f.name, f.daten), tag));
        EXPECT_EQ(pdf_seitenzahl(pdf), 1) << f.name;
        EXPECT_EQ(pdf_seitengroesse(pdf, 0), f.seite) << f.name;
        EXPECT_EQ(pdf_bildinfo(pdf, 0).farbraum, "/DeviceRGB") << f.name;
        const bild::Bild gerendert = lader::lade_bild(pdf);
        EXPECT_EQ(gerendert.modus(), "RGB") << f.name;
        // An eighth of width and height lies well inside the upper left quarter, away from blurred
        // colour edges; etwa allows for the loss from JPEG and rendering.
        EXPECT_TRUE(etwa(pixel(gerendert, gerendert.breite / 8, gerendert.hoehe / 8), f.oben_links)) << f.name;
    }
    const QString kein_bild = quelle("kaputt.jpg", "kein Bild");
    // A year not used above gives this document its own month folder, so the files filed earlier
    // do not disturb the check that it holds none.
    EXPECT_EQ(fehler_von([&] { ablage::lege_ab(ziel.path(), beleg(kein_bild, {2027, 1, 1})); }),
              "Dateifehler: Bild kann nicht gelesen werden: " + kein_bild);
    EXPECT_FALSE(QDir(ziel.filePath("2027/Eingangsrechnungen/01 Jänner")).entryList(QDir::Files).size());
}

TEST_F(AblageTest, VersperrtesZielGibtDateifehler)
{
    const QString q = quelle("r.pdf", pdf_mit_texten({"R"}));
    // A file in place of the year folder keeps the path below it from being created. The message
    // names the whole month folder, not the part that is in the way.
    schreibe(ziel.filePath("2026"), "eine Datei, wo der Jahresordner hingehört");
    EXPECT_EQ(fehler_von([&] { ablage::lege_ab(ziel.path(), beleg(q, tag)); }),
              "Dateifehler: Ordner kann nicht angelegt werden: " + monat());
    EXPECT_EQ(dateien_im_ziel(), QStringList{"2026"});
}

TEST_F(AblageTest, SchreibgeschuetzterMonatsordnerLaesstNichtsZurueck)
{
    // The folder exists beforehand, so creating it cannot fail and the error has to come from
    // writing into it.
    QDir().mkpath(monat());
    QFile::setPermissions(monat(), QFile::ReadOwner | QFile::ExeOwner);
    // Some users, such as root, may write despite the permissions. The probe detects this; it is
    // removed and the permissions are restored before the test is skipped.
    if (QFile probe(monat() + "/probe"); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(monat(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "folder permissions do not apply to this user";
    }
    Beleg mehrseitig = beleg(quelle("scan.pdf", pdf_mit_texten({"1", "2"})), tag);
    mehrseitig.mehrseitig = true;
    // One document for each way of writing: copying a PDF, extracting a page, and turning a photo
    // into a PDF.
    const Beleg belege[] = {beleg(quelle("r.pdf", pdf_mit_texten({"R"})), tag), mehrseitig,
                            beleg(quelle("f.jpg", als_jpeg(viertelbild(30, 20))), tag)};
    for (const Beleg& b : belege)
        EXPECT_TRUE(fehler_von([&] { ablage::lege_ab(ziel.path(), b); }).startsWith("Dateifehler: ")) << b.quelle.toStdString();
    // Write access comes back before the check, so the temporary folder can still be cleared if
    // something was left in it.
    QFile::setPermissions(monat(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(dateien_im_ziel(), QStringList{});
}
