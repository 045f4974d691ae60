#pragma once
// Finds the receipt pages of a source folder and hands out one page as text or image.

#include "tessavon/core/bild.h"

#include <QSet>
#include <QString>
#include <QList>

namespace tessavon::core::lader {

struct Belegseite {
    QString datei;
    int seite = 0;
    bool aus_mehrseitiger_datei = false;
    bool operator==(const Belegseite&) const = default;
};

inline const QSet<QString> BILD_ENDUNGEN = {
    QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"), QStringLiteral(".tif"),
    QStringLiteral(".tiff"), QStringLiteral(".bmp"), QStringLiteral(".webp")};
inline const QString PDF_ENDUNG = QStringLiteral(".pdf");
inline constexpr int MAX_KANTE = 2200;
inline constexpr double PDF_RENDER_SCALE = 3.0;

// Extension from the last dot, leading dots set aside, in lower case ("" for ".pdf").
QString endung(const QString& pfad);

// Throws DateiFehler when the folder cannot be listed.
QList<Belegseite> finde_belege(const QString& ordner);
// RGB or grey, longer edge at most MAX_KANTE. Throws DateiFehler / PdfFehler.
bild::Bild lade_bild(const QString& pfad, int seite = 0);
// The page's text layer; "" for a file that is not a PDF (not even opened).
QString lese_pdf_text(const QString& pfad, int seite = 0);

}  // namespace tessavon::core::lader
