#pragma once
// PDFs für Tests, im Lauf mit qpdf erzeugt: Textebenen, gescannte Seiten, Drehung,
// Seitengrößen und die kaputten Arten (beschädigt, passwortgeschützt, ohne Seiten).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testhilfen {

inline constexpr double A4_BREITE = 595.0;  // Punkte
inline constexpr double A4_HOEHE = 842.0;

struct PdfSeite {
    // Zeilen der Textebene von oben nach unten, Helvetica 11 pt mit WinAnsiEncoding
    // (Umlaute, "ß" und "€" gehen; Zeichen außerhalb von WinAnsi werden "?").
    QStringList zeilen = {};
    // Wenn gesetzt, über die ganze Seite als verlustfreies RGB-Bild gezeichnet (ein "Scan"):
    // ohne `zeilen` hat die Seite gar keine Textebene.
    QImage bild = {};
    double breite = A4_BREITE;
    double hoehe = A4_HOEHE;
    int drehung = 0;  // /Rotate: 0, 90, 180 oder 270
};

// Ein PDF mit den gegebenen Seiten.
QByteArray pdf(const QList<PdfSeite>& seiten);
// Eine Seite je Text; jeder Text wird an "\n" in Zeilen geteilt.
QByteArray pdf_mit_texten(const QStringList& seitentexte);
// Ein gültiges PDF ohne Seiten (/Count 0).
QByteArray pdf_ohne_seiten();
// Ein einseitiges PDF, mit Benutzerpasswort verschlüsselt (AES-256); ohne es nicht zu öffnen.
QByteArray geschuetztes_pdf(const QString& passwort = QStringLiteral("geheim"));
// Kopf "%PDF-", danach Unsinn: kein Objekt, keine Querverweistabelle.
QByteArray kaputtes_pdf();
// Der erste `anteil` der Bytes (0..1): eine Datei, beim Schreiben abgeschnitten.
QByteArray abgeschnitten(const QByteArray& daten, double anteil = 0.5);

// Schreibt die Bytes nach `pfad` (Ordner werden angelegt) und gibt `pfad` zurück.
QString schreibe(const QString& pfad, const QByteArray& daten);

// Seitenzahl und Text je Seite, wie qpdf sie sieht: geschriebene PDFs unabhängig prüfen.
int pdf_seitenzahl(const QString& pfad);
// Die Zeichenketten des Inhaltsstroms der Seite in Reihenfolge, aus WinAnsi dekodiert.
QStringList pdf_seitenzeilen(const QString& pfad, int seite);
// Breite und Höhe der MediaBox der Seite in Punkten (vor /Rotate).
QSizeF pdf_seitengroesse(const QString& pfad, int seite);

// Das erste Bild-XObject der Seite: Pixelgröße, Farbraum und Filternamen.
struct PdfBild {
    int breite = 0;
    int hoehe = 0;
    QString farbraum;  // "/DeviceRGB", "/DeviceGray", ...
    QString filter;    // "/DCTDecode", ...
};
PdfBild pdf_bildinfo(const QString& pfad, int seite);

}  // namespace testhilfen
