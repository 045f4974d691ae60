/*
 * Decodes image files into upright 8-bit grey or RGB pixels, shrinks them and writes them as
 * single-page PDFs. Opening a file first parses its header by hand for size, orientation and
 * truncation, then lets OpenCV decode the same bytes, and finally converts depth, orientation and
 * channels in that order. The format parsers share one bounds-checked reader. Pixel rows are
 * packed without padding, and the OpenCV matrices made from an image are views into its buffer, so
 * the image must outlive them.
 */
#include "tessavon/core/bild.h"

#include "tessavon/core/datei.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/pdfdatei.h"

#include <QDir>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <new>
#include <vector>

namespace tessavon::core::bild {
namespace {

// Felder des Dateikopfs mit Grenzprüfung gelesen; alles außerhalb der Daten liest sich als 0.
struct Leser {
    // Held by reference: the byte array must outlive the reader.
    const QByteArray& d;
    bool le = false;  // Little Endian (TIFF "II", WebP, BMP)

    // The cast to quint8 matters where char is signed: 0xFF would otherwise widen to 0xFFFFFFFF
    // and spoil the shifts and comparisons.
    quint32 byte(qsizetype i) const { return i >= 0 && i < d.size() ? quint8(d[i]) : 0; }
    quint32 u16(qsizetype i) const
    {
        return le ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
    }
    quint32 u24(qsizetype i) const { return byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16; }
    quint32 u32(qsizetype i) const
    {
        return le ? u16(i) | u16(i + 2) << 16 : u16(i) << 16 | u16(i + 2);
    }
    // `text` ist ein Literal und darf NUL-Bytes enthalten.
    template <size_t N>
    bool hat(qsizetype i, const char (&text)[N]) const
    {
        // Drops only the terminating NUL that the compiler appends: "Exif\0\0" has N = 7 and
        // compares 6 bytes.
        const qsizetype n = qsizetype(N) - 1;
        return i >= 0 && d.size() >= i + n && QByteArrayView(d).sliced(i, n) == QByteArrayView(text, n);
    }
};

// Das erste IFD einer TIFF-Struktur ab `start`: die Einträge 256, 257 und 274 (0x0112).
Kopf lies_tiff(const QByteArray& d, qsizetype start)
{
    Leser l{d};
    if (l.hat(start, "II"))
        l.le = true;
    else if (!l.hat(start, "MM"))
        return {};
    if (l.u16(start + 2) != 42)
        return {};
    Kopf w;
    // TIFF offsets count from the start of the TIFF structure, not of the file, which matters when
    // it is embedded in a JPEG or WebP.
    const qsizetype ifd = start + qsizetype(l.u32(start + 4));
    const quint32 anzahl = l.u16(ifd);
    // Each entry takes 12 bytes after the 2-byte count. The loop ends before an entry that would
    // reach past the data, whatever count the file claims.
    for (quint32 i = 0; i < anzahl && ifd + 2 + qsizetype(i) * 12 + 12 <= d.size(); ++i) {
        const qsizetype e = ifd + 2 + qsizetype(i) * 12;
        const quint32 tag = l.u16(e), typ = l.u16(e + 2);
        // Type 3 is a 16-bit value, type 4 a 32-bit one. In big-endian files a short fills the
        // first two bytes of the field, so reading orientation 6 as 32 bits would give 6 << 16.
        // Other types become 0.
        const quint32 wert = typ == 3 ? l.u16(e + 8) : typ == 4 ? l.u32(e + 8) : 0;
        if (tag == 256)
            w.breite = int(qMin<quint32>(wert, INT_MAX));
        else if (tag == 257)
            w.hoehe = int(qMin<quint32>(wert, INT_MAX));
        else if (tag == 0x0112 && wert >= 1 && wert <= 8)
            w.orientierung = int(wert);
    }
    return w;
}

// Walks from segment to segment, starting behind the two-byte start marker. A segment length
// includes its own two bytes but not the marker, hence the step of 2 + length; a length below 2 is
// invalid and ends the walk.
Kopf lies_jpeg(const QByteArray& d)
{
    Kopf k;
    const Leser l{d};
    qsizetype i = 2;
    while (i + 4 <= d.size() && l.byte(i) == 0xFF) {
        const quint32 marke = l.byte(i + 1);
        if (marke == 0xFF) {  // Füllbyte
            ++i;
            continue;
        }
        if (marke == 0xD9)
            break;
        if (marke == 0xDA) {  // Beginn des Scans: komprimierte Daten bis zur Endmarke FF D9
            k.abgeschnitten = d.indexOf("\xFF\xD9", i + 2) < 0;
            break;
        }
        const qsizetype laenge = l.u16(i + 2);
        if (laenge < 2)
            break;
        const qsizetype inhalt = i + 4;
        // Once an orientation other than 1 has been found, later Exif segments are not read.
        if (marke == 0xE1 && l.hat(inhalt, "Exif\0\0") && k.orientierung == 1)
            k.orientierung = lies_tiff(d, inhalt + 6).orientierung;
        // C4, C8 and CC lie in the range of the frame markers but don't introduce a frame, so
        // their contents must not be read as a size.
        const bool sof = marke >= 0xC0 && marke <= 0xCF && marke != 0xC4 && marke != 0xC8 && marke != 0xCC;
        if (sof && k.breite == 0) {
            // The frame header holds one byte of sample precision, then the height, then the
            // width.
            k.hoehe = int(l.u16(inhalt + 1));
            k.breite = int(l.u16(inhalt + 3));
        }
        i += 2 + laenge;
    }
    return k;
}

Kopf lies_png(const QByteArray& d)
{
    const Leser l{d};
    // The first chunk is IHDR, so its width sits behind 8 signature, 4 length and 4 type bytes, at
    // 16. Clamping to INT_MAX keeps the value positive after the cast.
    Kopf k{int(qMin<quint32>(l.u32(16), INT_MAX)), int(qMin<quint32>(l.u32(20), INT_MAX))};
    for (qsizetype i = 8; i + 8 <= d.size();) {
        const qsizetype laenge = l.u32(i);
        if (l.hat(i + 4, "eXIf")) {
            // Cutting the chunk out keeps the TIFF parser from reading on into the chunks behind
            // it.
            k.orientierung = lies_tiff(d.mid(i + 8, laenge), 0).orientierung;
            break;
        }
        if (l.hat(i + 4, "IEND"))
            break;
        // The 12 bytes are length, type and checksum, which the stored length leaves out.
        i += 12 + laenge;
    }
    return k;
}

Kopf lies_webp(const QByteArray& d)
{
    const Leser l{d, true};
    Kopf k;
    for (qsizetype i = 12; i + 8 <= d.size();) {
        const qsizetype laenge = l.u32(i + 4);
        const qsizetype inhalt = i + 8;
        if (l.hat(i, "VP8X")) {
            // The canvas size is stored minus one, in 24 bits: 3999 means 4000 pixels. Having set
            // the width, this chunk keeps a later VP8 or VP8L chunk from replacing the size.
            k.breite = int(l.u24(inhalt + 4)) + 1;
            k.hoehe = int(l.u24(inhalt + 7)) + 1;
        } else if (l.hat(i, "VP8 ") && k.breite == 0) {
            // The size takes the lower 14 bits; the upper two hold a scaling hint.
            k.breite = int(l.u16(inhalt + 6) & 0x3FFF);
            k.hoehe = int(l.u16(inhalt + 8) & 0x3FFF);
        } else if (l.hat(i, "VP8L") && k.breite == 0) {
            // After one signature byte, width minus one fills bits 0 to 13 and height minus one
            // bits 14 to 27.
            const quint32 bits = l.u32(inhalt + 1);
            k.breite = int(bits & 0x3FFF) + 1;
            k.hoehe = int((bits >> 14) & 0x3FFF) + 1;
        } else if (l.hat(i, "EXIF")) {
            // The "Exif" prefix may or may not be there. Cutting the data on the right only leaves
            // the start offset valid and still ends reading at the chunk's end.
            const qsizetype tiff = l.hat(inhalt, "Exif\0\0") ? inhalt + 6 : inhalt;
            k.orientierung = lies_tiff(d.left(inhalt + laenge), tiff).orientierung;
        }
        // Chunks are padded to an even length: 5 bytes of content occupy 6.
        i = inhalt + laenge + (laenge & 1);
    }
    return k;
}

Kopf lies_bmp(const QByteArray& d)
{
    const Leser l{d, true};
    const qint32 hoehe = qint32(l.u32(22));  // negativ: Zeilen von oben nach unten
    // INT_MIN has no positive counterpart in an int, so it is replaced before qAbs could overflow.
    return {int(qMin<quint32>(l.u32(18), INT_MAX)), hoehe == INT_MIN ? INT_MAX : qAbs(hoehe)};
}

[[noreturn]] void nicht_lesbar(const QString& pfad)
{
    throw DateiFehler(QStringLiteral("Bild kann nicht gelesen werden: ") + QDir::toNativeSeparators(pfad));
}

// The 64-bit parameters keep the product of two int sides from overflowing. Exactly MAX_PIXEL is
// still accepted, and so is a size of 0.
void pruefe_groesse(qint64 breite, qint64 hoehe, const QString& pfad)
{
    if (breite * hoehe > MAX_PIXEL)
        throw DateiFehler(QStringLiteral("Bild ist zu groß (%1 × %2 Pixel, höchstens %3 Megapixel): %4")
                              .arg(breite)
                              .arg(hoehe)
                              .arg(MAX_PIXEL / 1'000'000)
                              .arg(QDir::toNativeSeparators(pfad)));
}

// Dreht und spiegelt, wie es die EXIF-Ausrichtung 2..8 verlangt, damit das Bild aufrecht steht.
cv::Mat aufrichten(const cv::Mat& m, int orientierung)
{
    cv::Mat aus;
    switch (orientierung) {
    case 2: cv::flip(m, aus, 1); break;
    case 3: cv::rotate(m, aus, cv::ROTATE_180); break;
    case 4: cv::flip(m, aus, 0); break;
    case 5: cv::transpose(m, aus); break;
    case 6: cv::rotate(m, aus, cv::ROTATE_90_CLOCKWISE); break;
    // Transposing and then flipping both axes mirrors along the other diagonal, while orientation
    // 5 needs the transpose alone.
    case 7: cv::transpose(m, aus); cv::flip(aus, aus, -1); break;
    case 8: cv::rotate(m, aus, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: aus = m;
    }
    return aus;
}

cv::Mat auf_8_bit(const cv::Mat& m)
{
    if (m.depth() == CV_8U)
        return m;
    cv::Mat aus;
    // 65535 / 257 is exactly 255, so 16-bit white stays white. Floating-point samples are taken as
    // 0 to 1; convertTo clamps what lies outside the 8-bit range.
    const double faktor = m.depth() == CV_16U ? 1.0 / 257.0
                        : m.depth() == CV_32F || m.depth() == CV_64F ? 255.0 : 1.0;
    m.convertTo(aus, CV_8U, faktor);
    return aus;
}

Bild leeres_bild(int breite, int hoehe, int kanaele)
{
    // The buffer is uninitialised, so the caller has to write every pixel. The size is multiplied
    // as qsizetype, since it can exceed an int.
    return {breite, hoehe, kanaele, QByteArray(qsizetype(breite) * hoehe * kanaele, Qt::Uninitialized)};
}

cv::Mat als_mat(Bild& b)
{
    // The non-const data() detaches a shared buffer first, so writing through the matrix doesn't
    // change other copies of the image.
    return cv::Mat(b.hoehe, b.breite, CV_8UC(b.kanaele), b.pixel.data());
}

// Nur lesende Sicht, ohne den geteilten Pixelpuffer abzukoppeln; OpenCV kennt keine konstante Matrix.
cv::Mat lese_mat(const Bild& b)
{
    return cv::Mat(b.hoehe, b.breite, CV_8UC(b.kanaele), const_cast<char*>(b.pixel.constData()));
}

// Nicht vormultipliziertes RGBA über deckendem Weiß.
Bild rgba_ueber_weiss(const uchar* rgba, int breite, int hoehe, qsizetype zeilenlaenge)
{
    Bild aus = leeres_bild(breite, hoehe, 3);
    auto* ziel = reinterpret_cast<uchar*>(aus.pixel.data());
    for (int y = 0; y < hoehe; ++y) {
        // Source rows may be padded and are reached by their own stride; the target is packed and
        // simply runs on.
        const uchar* q = rgba + y * zeilenlaenge;
        for (int x = 0; x < breite; ++x, q += 4, ziel += 3) {
            const int a = q[3];
            // Adding 127 rounds to the nearest value: black at alpha 128 gives (0 + 255 * 127 +
            // 127) / 255 = 127, and alpha 0 gives 255, pure white.
            for (int c = 0; c < 3; ++c)
                ziel[c] = uchar((q[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return aus;
}

// Eine 8-Bit-Matrix von OpenCV (Grau, BGR oder BGRA) als Bild des Programms: Grau bleibt Grau,
// Farbe wird RGB, Transparenz wird über Weiß gelegt.
Bild aus_mat(const cv::Mat& m)
{
    if (m.channels() == 4) {
        cv::Mat rgba;
        cv::cvtColor(m, rgba, cv::COLOR_BGRA2RGBA);
        return rgba_ueber_weiss(rgba.ptr(), rgba.cols, rgba.rows, qsizetype(rgba.step));
    }
    Bild aus = leeres_bild(m.cols, m.rows, m.channels() == 1 ? 1 : 3);
    // Size and type must match what copyTo and cvtColor produce. Otherwise OpenCV would allocate a
    // buffer of its own and the image would keep its uninitialised pixels.
    cv::Mat ziel = als_mat(aus);
    if (m.channels() == 1)
        m.copyTo(ziel);
    else
        cv::cvtColor(m, ziel, cv::COLOR_BGR2RGB);
    return aus;
}

}  // namespace

QString Bild::modus() const
{
    switch (kanaele) {
    case 1: return QStringLiteral("L");
    case 3: return QStringLiteral("RGB");
    case 4: return QStringLiteral("RGBA");
    default: return QStringLiteral("%1 Kanäle").arg(kanaele);
    }
}

// Chooses the parser by the leading bytes, not by the file extension. An unknown signature gives a
// default Kopf, and it is left to the decoder whether the file can be read.
Kopf _lies_kopf(const QByteArray& d)
{
    const Leser l{d};
    if (l.hat(0, "\xFF\xD8"))
        return lies_jpeg(d);
    if (l.hat(0, "\x89PNG\r\n\x1A\n"))
        return lies_png(d);
    if (l.hat(0, "RIFF") && l.hat(8, "WEBP"))
        return lies_webp(d);
    if (l.hat(0, "II*\0") || l.hat(0, "MM\0*"))
        return lies_tiff(d, 0);
    if (l.hat(0, "BM"))
        return lies_bmp(d);
    return {};
}

// Scales so that the longer side becomes `kante`, and never enlarges. 4000 x 3000 with edge 1000
// gives (2 * 3000 * 1000 + 4000) / 8000 = 750 for the short side. At least one pixel remains: 4000
// x 1 becomes 1000 x 1, not 1000 x 0.
QSize _verkleinerte_groesse(int breite, int hoehe, int kante)
{
    const qint64 lang = qMax(breite, hoehe);
    if (lang <= kante)
        return {breite, hoehe};
    // Auf das nächste Pixel gerundet, Hälften aufwärts.
    const auto skaliere = [&](qint64 seite) { return int(qMax<qint64>(1, (2 * seite * kante + lang) / (2 * lang))); };
    return {skaliere(breite), skaliere(hoehe)};
}

Bild oeffne(const QString& pfad)
{
    const QByteArray daten = datei::lies_ganz(pfad);
    if (daten.isEmpty())
        nicht_lesbar(pfad);
    const Kopf kopf = _lies_kopf(daten);
    // Checked before decoding, so an oversized image is refused before memory for its pixels is
    // needed.
    pruefe_groesse(kopf.breite, kopf.hoehe, pfad);
    if (kopf.abgeschnitten)
        throw DateiFehler(QStringLiteral("Bild ist unvollständig (Datei abgeschnitten): ") + QDir::toNativeSeparators(pfad));

    // IMREAD_UNCHANGED behält den Alphakanal, den IMREAD_ANYCOLOR ungesehen fallen ließe; es
    // übergeht aber die EXIF-Ausrichtung, die darum hier aus dem Dateikopf kommt.
    cv::Mat roh;
    try {
        const cv::Mat puffer(1, int(qMin<qsizetype>(daten.size(), INT_MAX)), CV_8U,
                             const_cast<char*>(daten.constData()));
        roh = cv::imdecode(puffer, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception&) {
        nicht_lesbar(pfad);
    }
    if (roh.empty() || (roh.channels() != 1 && roh.channels() != 3 && roh.channels() != 4))
        nicht_lesbar(pfad);
    // Checked again on the decoded size, because the header parser may not know the format or may
    // have found no size.
    pruefe_groesse(roh.cols, roh.rows, pfad);
    return aus_mat(aufrichten(auf_8_bit(roh), kopf.orientierung));
}

Bild in_rgb(const Bild& bild)
{
    if (bild.kanaele == 4)
        return rgba_ueber_weiss(reinterpret_cast<const uchar*>(bild.pixel.constData()), bild.breite,
                                bild.hoehe, qsizetype(bild.breite) * 4);
    // Returns a copy that shares the pixel buffer until one side writes to it.
    if (bild.kanaele == 3)
        return bild;
    Bild aus = leeres_bild(bild.breite, bild.hoehe, 3);
    cv::cvtColor(lese_mat(bild), als_mat(aus), cv::COLOR_GRAY2RGB);
    return aus;
}

void verkleinere(Bild& bild, int kante)
{
    const QSize neu = _verkleinerte_groesse(bild.breite, bild.hoehe, kante);
    if (neu == QSize(bild.breite, bild.hoehe))
        return;
    Bild aus = leeres_bild(neu.width(), neu.height(), bild.kanaele);
    cv::resize(lese_mat(bild), als_mat(aus), cv::Size(neu.width(), neu.height()), 0, 0, cv::INTER_LANCZOS4);
    // Replaced only after scaling has succeeded; if resize throws, the caller keeps the old image.
    bild = std::move(aus);
}

Bild aus_seitenbild(const QImage& seite)
{
    const QImage rgba = seite.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull() && !seite.isNull())
        throw std::bad_alloc();  // QImage meldet fehlenden Speicher nur mit einem leeren Bild
    return rgba_ueber_weiss(rgba.constBits(), rgba.width(), rgba.height(), rgba.bytesPerLine());
}

void schreibe_pdf(const Bild& rgb, const QString& pfad, double dpi)
{
    cv::Mat bgr;
    // The temporary from in_rgb lives until the end of this statement, just long enough for the
    // view into it. The conversion is needed because imencode expects BGR.
    cv::cvtColor(lese_mat(rgb.kanaele == 3 ? rgb : in_rgb(rgb)), bgr, cv::COLOR_RGB2BGR);
    std::vector<uchar> jpeg;
    if (!cv::imencode(".jpg", bgr, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90}))
        throw DateiFehler(QStringLiteral("Bild kann nicht kodiert werden: ") + QDir::toNativeSeparators(pfad));

    // PDF lengths are in points, 72 to the inch: 1500 pixels at 150 dpi give 720 points. `dpi`
    // must be greater than 0.
    const double breite = rgb.breite * 72.0 / dpi;
    const double hoehe = rgb.hoehe * 72.0 / dpi;
    // Fixed notation, because PDF numbers don't allow an exponent.
    const auto zahl = [](double x) { return QString::number(x, 'f', 4).toStdString(); };
    QPDF pdf;
    pdf.emptyPDF();
    auto bildstrom = QPDFObjectHandle::newStream(&pdf);
    // The JPEG bytes go in as they are; the filter name tells the reader to decode them.
    bildstrom.replaceStreamData(std::string(jpeg.begin(), jpeg.end()), QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());
    auto dict = bildstrom.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(rgb.breite));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(rgb.hoehe));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));

    auto seite = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + zahl(breite) + " " + zahl(hoehe) +
                                         "] /Resources << /XObject << >> >> >>");
    seite.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", bildstrom);
    // An image is drawn into the unit square, so the matrix stretches it to the full page.
    seite.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                      &pdf, "q " + zahl(breite) + " 0 0 " + zahl(hoehe) + " 0 0 cm /Im0 Do Q\n"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(seite)), false);
    pdfdatei::speichere(pdf, pfad);
}

}  // namespace tessavon::core::bild
