#pragma once
// Findet die Belegseiten eines Quellordners und gibt eine Seite als Text oder Bild heraus.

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

// Die Endung ab dem letzten Punkt, führende Punkte beiseite, klein geschrieben ("" für ".pdf").
QString endung(const QString& pfad);

// Wirft DateiFehler, wenn sich der Ordner nicht auflisten lässt.
QList<Belegseite> finde_belege(const QString& ordner);
// RGB oder Grau, die längere Kante höchstens MAX_KANTE. Wirft DateiFehler / PdfFehler.
bild::Bild lade_bild(const QString& pfad, int seite = 0);
// Die Textschicht der Seite; "" für eine Datei, die kein PDF ist (nicht einmal geöffnet).
QString lese_pdf_text(const QString& pfad, int seite = 0);

}  // namespace tessavon::core::lader
