#include "tessavon/core/lader.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/pdfdatei.h"
#include "tessavon/core/text.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfSelection>

#include <algorithm>
#include <cmath>

namespace tessavon::core::lader {
namespace {

// Öffnet das Dokument für einen Vorgang; es schließt, wenn `dok` den Gültigkeitsbereich verlässt,
// auch bei einem Fehler. Ein Pfad, der keine Datei ist, ist ein Dateifehler, alles, was Qt PDF
// (PDFium) nicht laden kann, ein PDF-Fehler.
void oeffne_pdf(QPdfDocument& dok, const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.exists())
        throw DateiFehler(QStringLiteral("Datei nicht gefunden: ") + QDir::toNativeSeparators(pfad));
    switch (dok.load(pfad)) {
    case QPdfDocument::Error::None: break;
    case QPdfDocument::Error::FileNotFound:
        throw DateiFehler(QStringLiteral("Datei kann nicht gelesen werden: ") + QDir::toNativeSeparators(pfad));
    case QPdfDocument::Error::IncorrectPassword: pdfdatei::wirf(pdfdatei::Problem::Passwort, pfad);
    case QPdfDocument::Error::UnsupportedSecurityScheme: pdfdatei::wirf(pdfdatei::Problem::Verschluesselung, pfad);
    default: pdfdatei::wirf(pdfdatei::Problem::Beschaedigt, pfad);
    }
    if (dok.pageCount() < 1)
        pdfdatei::wirf(pdfdatei::Problem::KeineSeiten, pfad);
}

int seitenzahl(const QString& pfad)
{
    try {
        QPdfDocument dok;
        oeffne_pdf(dok, pfad);
        return dok.pageCount();
    } catch (const Fehler&) {
        return 1;  // als eine Seite aufgeführt; ihre Verarbeitung meldet den Fehler
    }
}

// Pfade klein geschrieben, Bestandteil für Bestandteil, nach Code Points; bei Gleichstand
// entscheidet der ursprüngliche Text, damit die Reihenfolge nicht von der Auflistung abhängt.
bool kommt_vor(const QString& a, const QString& b)
{
    const QStringList ta = text::klein(a).split(QLatin1Char('/'));
    const QStringList tb = text::klein(b).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < qMin(ta.size(), tb.size()); ++i)
        if (const int c = text::vergleiche(ta[i], tb[i]); c != 0)
            return c < 0;
    if (ta.size() != tb.size())
        return ta.size() < tb.size();
    return text::vergleiche(a, b) < 0;
}

bild::Bild seite_als_bild(const QString& pfad, int seite)
{
    QPdfDocument dok;
    oeffne_pdf(dok, pfad);
    pdfdatei::pruefe_seite(seite, dok.pageCount(), pfad);
    const QSizeF punkte = dok.pagePointSize(seite);  // wie angezeigt, /Rotate angewandt
    const double breite = std::ceil(punkte.width() * PDF_RENDER_SCALE);
    const double hoehe = std::ceil(punkte.height() * PDF_RENDER_SCALE);
    // Eine Seite im Posterformat bräuchte Gigabytes, bevor sie auf MAX_KANTE verkleinert wird.
    if (breite * hoehe > double(bild::MAX_PIXEL))
        throw PdfFehler(QStringLiteral("Seite %1 ist zu groß (%2 × %3 Pixel, höchstens %4 Megapixel): %5")
                            .arg(seite + 1)
                            .arg(breite, 0, 'f', 0)
                            .arg(hoehe, 0, 'f', 0)
                            .arg(bild::MAX_PIXEL / 1'000'000)
                            .arg(QDir::toNativeSeparators(pfad)));
    const QSize pixel{int(breite), int(hoehe)};
    QPdfDocumentRenderOptions optionen;
    optionen.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    const QImage bild = pixel.isEmpty() ? QImage() : dok.render(seite, pixel, optionen);
    if (bild.isNull())
        throw PdfFehler(QStringLiteral("Seite %1 kann nicht gezeichnet werden: %2")
                            .arg(seite + 1)
                            .arg(QDir::toNativeSeparators(pfad)));
    return bild::aus_seitenbild(bild);  // Qt PDF lässt leere Stellen durchsichtig
}

}  // namespace

QString endung(const QString& pfad)
{
    QString name = QFileInfo(pfad).fileName();
    qsizetype start = 0;
    while (start < name.size() && name[start] == QLatin1Char('.'))
        ++start;
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    return punkt < start ? QString() : text::klein(name.mid(punkt));
}

QList<Belegseite> finde_belege(const QString& ordner)
{
    const QDir dir(ordner);
    if (!dir.exists() || !dir.isReadable())
        throw DateiFehler(QStringLiteral("Ordner kann nicht gelesen werden: ") + QDir::toNativeSeparators(ordner));
    QStringList pfade;
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort))
        pfade.append(dir.filePath(name));
    std::sort(pfade.begin(), pfade.end(), kommt_vor);

    QList<Belegseite> seiten;
    for (const QString& pfad : pfade) {
        if (!QFileInfo(pfad).isFile())  // ein Link zählt als das, worauf er zeigt
            continue;
        const QString e = endung(pfad);
        if (BILD_ENDUNGEN.contains(e)) {
            seiten.append({pfad, 0, false});
        } else if (e == PDF_ENDUNG) {
            const int n = seitenzahl(pfad);
            for (int i = 0; i < n; ++i)
                seiten.append({pfad, i, n > 1});
        }
    }
    return seiten;
}

bild::Bild lade_bild(const QString& pfad, int seite)
{
    bild::Bild b = endung(pfad) == PDF_ENDUNG ? seite_als_bild(pfad, seite) : bild::oeffne(pfad);
    if (b.modus() != QLatin1String("RGB") && b.modus() != QLatin1String("L"))
        b = bild::in_rgb(b);
    bild::verkleinere(b, MAX_KANTE);
    return b;
}

QString lese_pdf_text(const QString& pfad, int seite)
{
    if (endung(pfad) != PDF_ENDUNG)
        return {};
    QPdfDocument dok;
    oeffne_pdf(dok, pfad);
    pdfdatei::pruefe_seite(seite, dok.pageCount(), pfad);
    // PDFium gibt UTF-16-Einheiten aus; eine Hälfte eines Paares ohne ihr Gegenstück fällt weg.
    return text::ersetze_einzelne_surrogate(dok.getAllText(seite).text(), {});
}

}  // namespace tessavon::core::lader
