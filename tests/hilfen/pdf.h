#pragma once
// PDF fixtures made on the fly with qpdf: text layers, scanned pages, rotation,
// page sizes, and the broken kinds (damaged, password-protected, without pages).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testhilfen {

inline constexpr double A4_BREITE = 595.0;  // points
inline constexpr double A4_HOEHE = 842.0;

struct PdfSeite {
    // Lines of the text layer, top to bottom, Helvetica 11 pt with WinAnsiEncoding
    // (umlauts, "ß" and "€" work; characters outside WinAnsi become "?").
    QStringList zeilen = {};
    // When set, drawn over the whole page as a lossless RGB image (a "scan"):
    // with no `zeilen` the page has no text layer at all.
    QImage bild = {};
    double breite = A4_BREITE;
    double hoehe = A4_HOEHE;
    int drehung = 0;  // /Rotate: 0, 90, 180 or 270
};

// A PDF with the given pages.
QByteArray pdf(const QList<PdfSeite>& seiten);
// One page per text; each text is split into lines at "\n".
QByteArray pdf_mit_texten(const QStringList& seitentexte);
// A valid PDF with zero pages (/Count 0).
QByteArray pdf_ohne_seiten();
// A one-page PDF encrypted with a user password (AES-256); cannot be opened without it.
QByteArray geschuetztes_pdf(const QString& passwort = QStringLiteral("geheim"));
// "%PDF-" header followed by garbage: no object, no cross-reference table.
QByteArray kaputtes_pdf();
// The first `anteil` of the bytes (0..1): a file cut off while it was written.
QByteArray abgeschnitten(const QByteArray& daten, double anteil = 0.5);

// Writes the bytes to `pfad` (folders created) and returns `pfad`.
QString schreibe(const QString& pfad, const QByteArray& daten);

// Page count and per-page text as qpdf sees them, to check written PDFs independently.
int pdf_seitenzahl(const QString& pfad);
// The literal strings of the page's content stream in order, decoded from WinAnsi.
QStringList pdf_seitenzeilen(const QString& pfad, int seite);
// Width and height in points of the page's MediaBox (before /Rotate).
QSizeF pdf_seitengroesse(const QString& pfad, int seite);

// The first image XObject of the page: pixel size, colour space and filter names.
struct PdfBild {
    int breite = 0;
    int hoehe = 0;
    QString farbraum;  // "/DeviceRGB", "/DeviceGray", ...
    QString filter;    // "/DCTDecode", ...
};
PdfBild pdf_bildinfo(const QString& pfad, int seite);

}  // namespace testhilfen
