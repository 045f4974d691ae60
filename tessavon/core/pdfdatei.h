#pragma once
// PDF files through qpdf: a source read in one go and parsed, a new document saved whole
// or not at all, and the errors every PDF path reports alike, whichever library read it.

#include <QByteArray>
#include <QString>
#include <qpdf/QPDF.hh>

#include <memory>

namespace tessavon::core::pdfdatei {

enum class Problem { Beschaedigt, Passwort, Verschluesselung, KeineSeiten };

// PdfFehler naming the problem and the path.
[[noreturn]] void wirf(Problem problem, const QString& pfad);
// PdfFehler unless 0 <= seite < seitenzahl.
void pruefe_seite(int seite, int seitenzahl, const QString& pfad);

// qpdf reads from the buffer for as long as the document lives, so both stay together.
struct Dokument {
    QByteArray daten;
    QPDF pdf;
};

// DateiFehler for a missing or unreadable file; PdfFehler for a damaged or
// password-protected file or one without pages.
std::unique_ptr<Dokument> lade(const QString& pfad);

// Writes the document atomically. DateiFehler when the file cannot be written,
// PdfFehler when qpdf cannot serialise the document.
void speichere(QPDF& pdf, const QString& pfad);

}  // namespace tessavon::core::pdfdatei
