#pragma once
// Bildoperationen auf OpenCV. Bilder sind im Programm 8-Bit-RGB oder Grau ("L"), Zeilen von
// oben nach unten, dicht gepackt; OpenCVs BGR verlässt dieses Modul nie.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace tessavon::core::bild {

struct Bild {
    int breite = 0;
    int hoehe = 0;
    int kanaele = 0;    // 1 Grau, 3 RGB, 4 RGBA
    QByteArray pixel;   // hoehe * breite * kanaele Bytes

    // "L", "RGB", "RGBA".
    QString modus() const;
    bool operator==(const Bild&) const = default;
};

// Größere Bilder werden abgewiesen: vor dem Dekodieren, wenn der Kopf die Größe nennt, sonst danach.
inline constexpr qint64 MAX_PIXEL = 100'000'000;

// Dekodiert das erste Bild einer JPEG-, PNG-, TIFF-, BMP- oder WebP-Datei (am Inhalt erkannt)
// und dreht es, wie seine EXIF-Ausrichtung sagt. 16-Bit-Bilder kommen als 8 Bit heraus, ein
// transparentes Bild über Weiß gelegt. Wirft DateiFehler für eine fehlende, unlesbare, nicht
// dekodierbare oder unsinnig große Datei.
Bild oeffne(const QString& pfad);

// Ein neues RGB-Bild derselben Größe (Grau: drei gleiche Kanäle; RGBA: über Weiß).
Bild in_rgb(const Bild& bild);

// An Ort und Stelle, Lanczos: die längere Seite wird `kante`, das Seitenverhältnis bleibt. Vergrößert nie.
void verkleinere(Bild& bild, int kante);

// Eine gezeichnete PDF-Seite (jedes QImage-Format, auch transparent) über deckendem Weiß, als RGB.
Bild aus_seitenbild(const QImage& seite);

// Schreibt ein RGB-Bild als einseitiges PDF mit einem JPEG (DCTDecode); die Seite misst
// Pixel * 72 / dpi Punkt. Ganz oder gar nicht geschrieben. Wirft DateiFehler, wenn die Datei
// nicht geschrieben werden kann.
void schreibe_pdf(const Bild& rgb, const QString& pfad, double dpi);

// Was der Dateikopf vor dem Dekodieren verrät: Größe (0, wenn unbekannt) und EXIF-Ausrichtung
// (1 ohne Eintrag). Liest die Köpfe von JPEG, PNG, WebP, TIFF und BMP; traut keiner Länge.
struct Kopf {
    int breite = 0;
    int hoehe = 0;
    int orientierung = 1;
    // Ein JPEG, dessen Bilddaten ohne Endmarke aufhören: der Dekoder füllte den fehlenden Teil
    // grau und meldete Erfolg.
    bool abgeschnitten = false;
    bool operator==(const Kopf&) const = default;
};
Kopf _lies_kopf(const QByteArray& daten);

// Die Größe nach dem Verkleinern: die längere Seite wird `kante`, die andere gerundet, mindestens 1.
QSize _verkleinerte_groesse(int breite, int hoehe, int kante);

}  // namespace tessavon::core::bild
