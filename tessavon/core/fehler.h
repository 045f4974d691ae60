#pragma once
// Fehler, die einen Aufrufer erreichen. Jede Art hat einen lesbaren deutschen Namen; eine
// gescheiterte Seite zeigt "Art: Meldung" (etwa "PDF-Fehler: Datei ist passwortgeschützt: …").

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

// Das Dateisystem: fehlende, unlesbare oder nicht schreibbare Dateien und Ordner, nicht dekodierbare Bilder.
class DateiFehler : public Fehler {
public:
    explicit DateiFehler(QString meldung) : Fehler(QStringLiteral("Dateifehler"), std::move(meldung)) {}
};

// Ein PDF, das sich nicht laden lässt, eine Seite außerhalb des Dokuments, ein gescheitertes Zeichnen oder Speichern.
class PdfFehler : public Fehler {
public:
    explicit PdfFehler(QString meldung) : Fehler(QStringLiteral("PDF-Fehler"), std::move(meldung)) {}
};

// Die OCR-Engine ließ sich nicht anlegen oder scheiterte an einer Seite.
class OcrFehler : public Fehler {
public:
    explicit OcrFehler(QString meldung) : Fehler(QStringLiteral("OCR-Fehler"), std::move(meldung)) {}
};

// Ein Text, der kein gültiger Wert ist (ein Betragsfeld, eine Zelle der Arbeitsmappe).
class WertFehler : public Fehler {
public:
    explicit WertFehler(QString meldung) : Fehler(QStringLiteral("Ungültiger Wert"), std::move(meldung)) {}
};

// "Art: Meldung" für jeden Fehler; Fehler der Standardbibliothek bekommen einen deutschen Namen.
QString fehlertext(const std::exception& e);

}  // namespace tessavon::core
