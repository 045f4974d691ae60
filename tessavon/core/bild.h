#pragma once
// Image operations on top of OpenCV. Images in the program are 8-bit RGB or grey
// ("L"), rows top to bottom, tightly packed; OpenCV's BGR never leaves this module.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace tessavon::core::bild {

struct Bild {
    int breite = 0;
    int hoehe = 0;
    int kanaele = 0;    // 1 grey, 3 RGB, 4 RGBA
    QByteArray pixel;   // hoehe * breite * kanaele bytes

    // "L", "RGB", "RGBA".
    QString modus() const;
    bool operator==(const Bild&) const = default;
};

// Larger images are refused before decoding (when the header tells the size) or after.
inline constexpr qint64 MAX_PIXEL = 100'000'000;

// Decodes the first frame of a JPEG, PNG, TIFF, BMP or WebP file (told by content) and
// turns it as its EXIF orientation says. 16-bit images come out as 8 bits; a transparent
// image comes out composited over white. Throws DateiFehler for a missing, unreadable,
// undecodable or absurdly large file.
Bild oeffne(const QString& pfad);

// A new RGB image of the same size (grey: three equal channels; RGBA: over white).
Bild in_rgb(const Bild& bild);

// In place, Lanczos: the longer side becomes `kante`, aspect ratio kept. Never enlarges.
void verkleinere(Bild& bild, int kante);

// A rendered PDF page (any QImage format, possibly transparent) over opaque white, as RGB.
Bild aus_seitenbild(const QImage& seite);

// Writes an RGB image as a one-page PDF holding a JPEG (DCTDecode); page size is
// pixels * 72 / dpi points. Written whole or not at all. Throws DateiFehler when the
// file cannot be written.
void schreibe_pdf(const Bild& rgb, const QString& pfad, double dpi);

// What the file header tells before decoding: size (0 when unknown) and EXIF orientation
// (1 without a tag). Reads JPEG, PNG, WebP, TIFF and BMP headers; never trusts lengths.
struct Kopf {
    int breite = 0;
    int hoehe = 0;
    int orientierung = 1;
    // A JPEG whose image data ends without its end marker: the decoder would fill the
    // missing part with grey and report success.
    bool abgeschnitten = false;
    bool operator==(const Kopf&) const = default;
};
Kopf _lies_kopf(const QByteArray& daten);

// The size of a reduction: the longer side becomes `kante`, the other rounded, at least 1.
QSize _verkleinerte_groesse(int breite, int hoehe, int kante);

}  // namespace tessavon::core::bild
