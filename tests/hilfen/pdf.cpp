/*
 * Builds small PDFs in memory with qpdf and reads facts back from PDF files. Each page description
 * is turned into a content stream and resources, added to a document and finally serialised by
 * als_bytes. Text is encoded and decoded through the same table, so lines within that character
 * set come back as they were written. The reading functions share no state: each opens the file
 * anew.
 */
#include "hilfen/pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <functional>
#include <utility>

namespace testhilfen {
namespace {

// WinAnsiEncoding 0x80..0x9F; der Rest der oberen Hälfte ist Latin-1.
constexpr std::array<std::pair<char16_t, unsigned char>, 27> WINANSI_OBEN = {{
    {u'\u20AC', 0x80}, {u'\u201A', 0x82}, {u'\u0192', 0x83}, {u'\u201E', 0x84}, {u'\u2026', 0x85},
    {u'\u2020', 0x86}, {u'\u2021', 0x87}, {u'\u02C6', 0x88}, {u'\u2030', 0x89}, {u'\u0160', 0x8A},
    {u'\u2039', 0x8B}, {u'\u0152', 0x8C}, {u'\u017D', 0x8E}, {u'\u2018', 0x91}, {u'\u2019', 0x92},
    {u'\u201C', 0x93}, {u'\u201D', 0x94}, {u'\u2022', 0x95}, {u'\u2013', 0x96}, {u'\u2014', 0x97},
    {u'\u02DC', 0x98}, {u'\u2122', 0x99}, {u'\u0161', 0x9A}, {u'\u203A', 0x9B}, {u'\u0153', 0x9C},
    {u'\u017E', 0x9E}, {u'\u0178', 0x9F},
}};

// ASCII and 0xA0..0xFF keep their value, the table covers the rest: the euro sign U+20AC becomes
// 0x80. Anything else turns into '?', and a character outside the BMP into two of them, one per
// surrogate.
unsigned char winansi_byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (const auto& [zeichen, byte] : WINANSI_OBEN)
        if (zeichen == c)
            return byte;
    return '?';
}

// Reverses winansi_byte. Bytes missing from the table, such as 0x81, keep their value as code
// point.
QChar winansi_zeichen(unsigned char b)
{
    for (const auto& [zeichen, byte] : WINANSI_OBEN)
        if (byte == b)
            return QChar(zeichen);
    return QChar(b);
}

// Eine PDF-Zeichenkette "(...)" mit maskierten ( ) \.
std::string pdf_zeichenkette(const QString& s)
{
    std::string aus = "(";
    for (QChar c : s) {
        const unsigned char b = winansi_byte(c.unicode());
        // Unescaped parentheses or backslashes could end or alter the string: a(b is written as
        // (a\(b).
        if (b == '(' || b == ')' || b == '\\')
            aus += '\\';
        aus += static_cast<char>(b);
    }
    return aus + ")";
}

// QString::number ignores the locale and writes a point, as PDF syntax demands: 595 becomes
// 595.00.
std::string zahl(double x)
{
    return QString::number(x, 'f', 2).toStdString();
}

QByteArray als_bytes(QPDF& pdf, const std::function<void(QPDFWriter&)>& einstellen = {})
{
    QPDFWriter w(pdf);
    w.setOutputMemory();
    w.setStaticID(true);  // gleiche Eingabe, gleiche Bytes
    // The hook has to run before write(), or settings such as encryption would come too late.
    if (einstellen)
        einstellen(w);
    w.write();
    const auto puffer = w.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(puffer->getBuffer()), qsizetype(puffer->getSize()));
}

QPDFObjectHandle bild_objekt(QPDF& pdf, const QImage& bild)
{
    const QImage rgb = bild.convertToFormat(QImage::Format_RGB888);
    std::string daten;
    daten.reserve(size_t(rgb.width()) * size_t(rgb.height()) * 3);
    // PDF expects image rows without padding, so only width * 3 bytes of each scan line are taken.
    for (int y = 0; y < rgb.height(); ++y)
        daten.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), size_t(rgb.width()) * 3);
    auto strom = QPDFObjectHandle::newStream(&pdf, daten);  // der Schreiber komprimiert verlustfrei
    // The handle refers to the stream's own dictionary, so the keys set below land in the stream.
    auto dict = strom.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(rgb.width()));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(rgb.height()));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return strom;
}

void fuege_seite_an(QPDF& pdf, const PdfSeite& s, QPDFObjectHandle schrift)
{
    std::string inhalt;
    auto ressourcen = QPDFObjectHandle::parse("<< /Font << >> /XObject << >> >>");
    if (!s.bild.isNull()) {
        ressourcen.getKey("/XObject").replaceKey("/Im1", bild_objekt(pdf, s.bild));
        // An image fills the unit square, which the matrix stretches to the whole page without
        // keeping proportions. q and Q confine that scaling, so the text drawn afterwards on top
        // is unaffected.
        inhalt += "q " + zahl(s.breite) + " 0 0 " + zahl(s.hoehe) + " 0 0 cm /Im1 Do Q\n";
    }
    if (!s.zeilen.isEmpty()) {
        ressourcen.getKey("/Font").replaceKey("/F1", schrift);
        double y = s.hoehe - 60;
        for (const QString& zeile : s.zeilen) {
            // Each line has its own BT/ET pair, which resets the text position and makes Td count
            // from the page origin.
            inhalt += "BT /F1 11 Tf 50 " + zahl(y) + " Td " + pdf_zeichenkette(zeile) + " Tj ET\n";
            y -= 14;
        }
    }
    auto seite = QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 " + zahl(s.breite) + " " + zahl(s.hoehe) + "] >>");
    seite.replaceKey("/Resources", ressourcen);
    seite.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, inhalt));
    if (s.drehung != 0)
        seite.replaceKey("/Rotate", QPDFObjectHandle::newInteger(s.drehung));
    // The page tree refers to pages as indirect objects; false appends the page at the end and so
    // keeps the order of the list.
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(seite)), false);
}

// One indirect font object serves all pages of a document. Helvetica is a standard PDF font and
// needs no embedding, and its encoding must match winansi_byte.
QPDFObjectHandle helvetica(QPDF& pdf)
{
    return pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
}

// Collects the string operands of a content stream in drawing order, one entry per string. Strings
// inside an array, as the TJ operator uses them, are passed over.
class Zeichenketten : public QPDFObjectHandle::ParserCallbacks {
public:
    QStringList gefunden;
    void handleObject(QPDFObjectHandle obj) override
    {
        if (!obj.isString())
            return;
        QString s;
        for (unsigned char b : obj.getStringValue())
            s += winansi_zeichen(b);
        gefunden << s;
    }
    void handleEOF() override {}
};

// Pages count from 0. The expectation only records the failure; at() then throws for an index out
// of range. The page belongs to the given document, so callers keep that alive while using it.
QPDFPageObjectHelper seite_von(QPDF& pdf, int seite)
{
    const auto seiten = QPDFPageDocumentHelper(pdf).getAllPages();
    EXPECT_LT(seite, int(seiten.size()));
    return seiten.at(size_t(seite));
}

}  // namespace

QByteArray pdf(const QList<PdfSeite>& seiten)
{
    QPDF dok;
    dok.emptyPDF();
    const auto schrift = helvetica(dok);
    for (const auto& s : seiten)
        fuege_seite_an(dok, s, schrift);
    return als_bytes(dok);
}

QByteArray pdf_mit_texten(const QStringList& seitentexte)
{
    QList<PdfSeite> seiten;
    // An empty text splits into one empty line, so its page still holds one empty string.
    for (const QString& t : seitentexte)
        seiten.append(PdfSeite{.zeilen = t.split(QLatin1Char('\n'))});
    return pdf(seiten);
}

QByteArray pdf_ohne_seiten()
{
    return pdf({});
}

QByteArray geschuetztes_pdf(const QString& passwort)
{
    QPDF dok;
    dok.emptyPDF();
    fuege_seite_an(dok, PdfSeite{.zeilen = {QStringLiteral("Geheime Rechnung")}}, helvetica(dok));
    const QByteArray pw = passwort.toUtf8();
    return als_bytes(dok, [&](QPDFWriter& w) {
        // The given password opens the file as user, in UTF-8 as this encryption revision expects.
        // All permissions are granted.
        w.setR6EncryptionParameters(pw.constData(), "besitzer", true, true, true, true, true, true,
                                    qpdf_r3p_full, true);
    });
}

QByteArray kaputtes_pdf()
{
    QByteArray daten("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    // The filler is computed, not random, so the bytes are the same on each run: 11, 84, 157, 230,
    // 52 and so on.
    for (int i = 0; i < 400; ++i)
        daten += char((i * 73 + 11) % 251);
    return daten + "\nkein Objekt, keine Tabelle\n";
}

QByteArray abgeschnitten(const QByteArray& daten, double anteil)
{
    // The length is rounded down: half of 1001 bytes is 500.
    return daten.left(qsizetype(double(daten.size()) * anteil));
}

QString schreibe(const QString& pfad, const QByteArray& daten)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    // GoogleTest's ASSERT macros need a void function; with EXPECT the path can be returned for
    // use in the same expression.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
    EXPECT_EQ(f.write(daten), daten.size());
    return pfad;
}

int pdf_seitenzahl(const QString& pfad)
{
    QPDF dok;
    // qpdf throws when it cannot open or read the file, and the exception reaches the caller.
    dok.processFile(QFile::encodeName(pfad).constData());
    return int(QPDFPageDocumentHelper(dok).getAllPages().size());
}

QStringList pdf_seitenzeilen(const QString& pfad, int seite)
{
    QPDF dok;
    dok.processFile(QFile::encodeName(pfad).constData());
    Zeichenketten z;
    seite_von(dok, seite).parseContents(&z);
    return z.gefunden;
}

QSizeF pdf_seitengroesse(const QString& pfad, int seite)
{
    QPDF dok;
    dok.processFile(QFile::encodeName(pfad).constData());
    const auto box = seite_von(dok, seite).getMediaBox().getArrayAsRectangle();
    // Differences of the corners, so a box that does not start at 0 is measured correctly.
    // Rotation is not applied: 595 x 842 turned by 90 degrees stays 595 x 842.
    return {box.urx - box.llx, box.ury - box.lly};
}

PdfBild pdf_bildinfo(const QString& pfad, int seite)
{
    QPDF dok;
    dok.processFile(QFile::encodeName(pfad).constData());
    const auto bilder = seite_von(dok, seite).getImages();
    EXPECT_FALSE(bilder.empty()) << pfad.toStdString();
    if (bilder.empty())
        return {};
    // The images are keyed by resource name, so with several on a page the first name in sort
    // order wins.
    QPDFObjectHandle bild = bilder.begin()->second;
    auto dict = bild.getDict();
    // Names keep their slash, as in /DeviceRGB; a missing entry or an array yields an empty
    // QString.
    const auto name = [](QPDFObjectHandle o) { return o.isName() ? QString::fromStdString(o.getName()) : QString(); };
    return {int(dict.getKey("/Width").getIntValue()), int(dict.getKey("/Height").getIntValue()),
            name(dict.getKey("/ColorSpace")), name(dict.getKey("/Filter"))};
}

}  // namespace testhilfen
