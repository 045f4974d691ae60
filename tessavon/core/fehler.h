#pragma once
// Errors that reach a caller. Each kind has a readable German name; a failed page
// shows "Art: Meldung" (for example "PDF-Fehler: Datei ist passwortgeschützt: …").

#include <QString>
#include <stdexcept>

namespace tessavon::core {

class Fehler : public std::runtime_error {
public:
    Fehler(QString art, QString meldung);
    const QString& art() const { return art_; }
    const QString& meldung() const { return meldung_; }

private:
    QString art_;
    QString meldung_;
};

// The file system: missing, unreadable or unwritable files and folders, undecodable images.
class DateiFehler : public Fehler {
public:
    explicit DateiFehler(QString meldung) : Fehler(QStringLiteral("Dateifehler"), std::move(meldung)) {}
};

// A PDF that cannot be loaded, a page outside the document, a failed render or save.
class PdfFehler : public Fehler {
public:
    explicit PdfFehler(QString meldung) : Fehler(QStringLiteral("PDF-Fehler"), std::move(meldung)) {}
};

// The OCR engine could not be created or failed on a page.
class OcrFehler : public Fehler {
public:
    explicit OcrFehler(QString meldung) : Fehler(QStringLiteral("OCR-Fehler"), std::move(meldung)) {}
};

// A text that is not a valid value (an amount field, a workbook cell).
class WertFehler : public Fehler {
public:
    explicit WertFehler(QString meldung) : Fehler(QStringLiteral("Ungültiger Wert"), std::move(meldung)) {}
};

// "Art: Meldung" for any error; errors of the standard library get a German kind name.
QString fehlertext(const std::exception& e);

}  // namespace tessavon::core
