#pragma once
// Bilder für Tests: jedes Format, das der Eingang liest, EXIF-Ausrichtung in JPEGs eingesetzt,
// Farbarten (grau, Palette, RGBA, 16 Bit), TIFFs mit mehreren Bildern, kaputte Dateien und
// Seitenbilder mit gezeichnetem Text für die OCR.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>

namespace testhilfen {

// RGB-Bild, dessen vier Viertel Drehungen und Spiegelungen unterscheiden:
// oben links rot, oben rechts grün, unten links blau, unten rechts weiß.
QImage viertelbild(int breite, int hoehe);
inline const QRgb ROT = qRgb(255, 0, 0), GRUEN = qRgb(0, 255, 0), BLAU = qRgb(0, 0, 255),
                  WEISS = qRgb(255, 255, 255);

// Mit OpenCV kodiert; ein Grayscale8-Bild bleibt grau, ein Alphakanal bleibt, wo das Format
// einen hat (PNG, WebP, TIFF).
QByteArray als_jpeg(const QImage& bild, int qualitaet = 95);
QByteArray als_webp(const QImage& bild);
QByteArray als_bmp(const QImage& bild);
// Eine TIFF-Datei mit jedem Bild als eigenem Einzelbild, in Reihenfolge.
QByteArray als_tiff(const QList<QImage>& seiten);
// Qts eigener PNG-Schreiber: Indexed8 ergibt ein Paletten-PNG, Grayscale8/Grayscale16 graue
// PNGs, ARGB32 ein RGBA-PNG.
QByteArray als_png(const QImage& bild);

// Das Bild mit einer 8-Bit-Farbtabelle (Indexed8), für Paletten-PNGs.
QImage als_palette(const QImage& bild);

// Das JPEG mit einem APP1-Exif-Segment gleich nach SOI, dessen einziger Eintrag die
// Ausrichtung (0x0112) mit dem Wert 1..8 ist.
QByteArray mit_exif_orientierung(const QByteArray& jpeg, int orientierung);

// Weiße RGB-Seite mit den Zeilen in schwarzer DejaVu Sans, `pixel` hoch, linksbündig, im
// Abstand von anderthalb Zeilenhöhen. Legt eine Offscreen-QGuiApplication an, wenn keine
// besteht (Text zeichnen braucht eine).
QImage textbild(const QStringList& zeilen, int breite = 1240, int pixel = 32);
void sorge_fuer_gui();

}  // namespace testhilfen
