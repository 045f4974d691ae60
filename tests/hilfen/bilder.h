#pragma once
// Image fixtures: every format the intake reads, EXIF orientation spliced into JPEGs,
// colour modes (grey, palette, RGBA, 16 bits), multi-frame TIFFs, broken files, and
// page images with drawn text for the OCR.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>

namespace testhilfen {

// RGB image whose four quadrants tell turns and mirrors apart:
// top left red, top right green, bottom left blue, bottom right white.
QImage viertelbild(int breite, int hoehe);
inline const QRgb ROT = qRgb(255, 0, 0), GRUEN = qRgb(0, 255, 0), BLAU = qRgb(0, 0, 255),
                  WEISS = qRgb(255, 255, 255);

// Encoded with OpenCV; a Grayscale8 image stays grey, an alpha channel is kept where the
// format has one (PNG, WebP, TIFF).
QByteArray als_jpeg(const QImage& bild, int qualitaet = 95);
QByteArray als_webp(const QImage& bild);
QByteArray als_bmp(const QImage& bild);
// One TIFF file holding every image as its own frame, in order.
QByteArray als_tiff(const QList<QImage>& seiten);
// Qt's own PNG writer: Indexed8 gives a palette PNG, Grayscale8/Grayscale16 grey PNGs,
// ARGB32 an RGBA PNG.
QByteArray als_png(const QImage& bild);

// The image with an 8-bit colour table (Indexed8), for palette PNGs.
QImage als_palette(const QImage& bild);

// The JPEG with an APP1 Exif segment right after SOI whose only tag is the orientation
// (0x0112) with the given value 1..8.
QByteArray mit_exif_orientierung(const QByteArray& jpeg, int orientierung);

// White RGB page with the lines drawn in black DejaVu Sans, `pixel` high, left aligned,
// one and a half line heights apart. Creates an offscreen QGuiApplication when none
// exists (text drawing needs one).
QImage textbild(const QStringList& zeilen, int breite = 1240, int pixel = 32);
void sorge_fuer_gui();

}  // namespace testhilfen
