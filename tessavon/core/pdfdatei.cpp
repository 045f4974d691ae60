/*
 * Moves PDFs between disk and qpdf through memory: lade reads the whole file before qpdf parses
 * it, and speichere lets qpdf finish its output before the target path is touched. What qpdf
 * throws becomes a PdfFehler with a German message and the native path, whereas running out of
 * memory and errors from the datei functions pass through unchanged. The page check is separate,
 * so a caller runs it before using an index.
 */
#include "tessavon/core/pdfdatei.h"

#include "tessavon/core/datei.h"
#include "tessavon/core/fehler.h"

#include <QDir>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <new>

namespace tessavon::core::pdfdatei {

void wirf(Problem problem, const QString& pfad)
{
    QString meldung;
    switch (problem) {
    case Problem::Beschaedigt: meldung = QStringLiteral("Datei ist beschädigt oder kein PDF: "); break;
    case Problem::Passwort: meldung = QStringLiteral("Datei ist passwortgeschützt: "); break;
    case Problem::Verschluesselung: meldung = QStringLiteral("Verschlüsselung des PDFs wird nicht unterstützt: "); break;
    case Problem::KeineSeiten: meldung = QStringLiteral("PDF hat keine Seiten: "); break;
    }
    throw PdfFehler(meldung + QDir::toNativeSeparators(pfad));
}

void pruefe_seite(int seite, int seitenzahl, const QString& pfad)
{
    // Indices count from 0 but the message counts from 1: index 3 in a three-page file reads
    // "Seite 4 ... (3 Seiten)". The path is filled in last, so a "%1" in a file name is not
    // mistaken for a placeholder.
    if (seite < 0 || seite >= seitenzahl)
        throw PdfFehler(QStringLiteral("Seite %1 liegt außerhalb des Dokuments (%2): %3")
                            .arg(seite + 1)
                            .arg(seitenzahl == 1 ? QStringLiteral("1 Seite") : QStringLiteral("%1 Seiten").arg(seitenzahl))
                            .arg(QDir::toNativeSeparators(pfad)));
}

std::unique_ptr<Dokument> lade(const QString& pfad)
{
    auto dok = std::make_unique<Dokument>();
    // Read outside the try, so a file error keeps its own type.
    dok->daten = datei::lies_ganz(pfad);
    const QByteArray name = pfad.toUtf8();
    try {
        dok->pdf.setSuppressWarnings(true);
        dok->pdf.processMemoryFile(name.constData(), dok->daten.constData(), size_t(dok->daten.size()));
        if (QPDFPageDocumentHelper(dok->pdf).getAllPages().empty())
            wirf(Problem::KeineSeiten, pfad);
    } catch (const QPDFExc& e) {
        wirf(e.getErrorCode() == qpdf_e_password ? Problem::Passwort : Problem::Beschaedigt, pfad);
    } catch (const Fehler&) {
        // Must stand before the std::exception handler, which would turn the KeineSeiten error
        // into Beschaedigt.
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        wirf(Problem::Beschaedigt, pfad);
    }
    return dok;
}

void speichere(QPDF& pdf, const QString& pfad)
{
    QByteArray bytes;
    try {
        QPDFWriter w(pdf);
        w.setOutputMemory();
        w.write();
        const auto puffer = w.getBufferSharedPointer();
        // A deep copy, so the bytes outlive the writer and its buffer.
        bytes = QByteArray(reinterpret_cast<const char*>(puffer->getBuffer()), qsizetype(puffer->getSize()));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        throw PdfFehler(QStringLiteral("PDF kann nicht erstellt werden: ") + QDir::toNativeSeparators(pfad));
    }
    datei::schreibe_ganz(pfad, bytes);
}

}  // namespace tessavon::core::pdfdatei
