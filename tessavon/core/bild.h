#pragma once
// Image operations on top of OpenCV. Images in the program are 8-bit RGB or grey
// ("L"), rows top to bottom, tightly packed; OpenCV's BGR never leaves this module.

#include <QByteArray>
#include <QImage>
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

// Decodes the first frame of a JPEG, PNG, TIFF, BMP or WebP file (told by content) and
// turns it as its EXIF orientation says. 16-bit images come out as 8 bits. Throws
// DateiFehler for a missing, unreadable, undecodable or absurdly large file.
Bild oeffne(const QString& pfad);

// A new RGB image of the same size (grey: three equal channels; RGBA: alpha dropped).
Bild in_rgb(const Bild& bild);

// In place, Lanczos: the longer side becomes `kante`, aspect ratio kept. Never enlarges.
void verkleinere(Bild& bild, int kante);

// A rendered PDF page (any QImage format, possibly transparent) over opaque white, as RGB.
Bild aus_seitenbild(const QImage& seite);

// Writes an RGB image as a one-page PDF holding a JPEG (DCTDecode); page size is
// pixels * 72 / dpi points. Throws DateiFehler when the file cannot be written.
void schreibe_pdf(const Bild& rgb, const QString& pfad, double dpi);

}  // namespace tessavon::core::bild
