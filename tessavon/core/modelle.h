#pragma once
// Datenmodell: ein Beleg auf seinem Weg durch das Programm.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tessavon::core {

enum class Status { NEU, ERKANNT, PRUEFEN, BESTAETIGT, ABGELEGT, FEHLER };

// Der Textwert eines Status ("neu", "erkannt", "prüfen", ...).
QString status_text(Status s);

// Fällt aus dem Lieferantenteil eines Dateinamens weg.
inline const QString VERBOTENE_ZEICHEN = QStringLiteral("<>:\"/\\|?*");

struct Beleg {
    QString quelle;
    int seite = 0;
    bool mehrseitig = false;
    QList<int> folgeseiten;
    QString art = QStringLiteral("rechnung");
    Status status = Status::NEU;
    std::optional<QDate> datum;
    QString lieferant;
    std::optional<double> netto;
    std::optional<double> ust;
    std::optional<double> brutto;
    QString ocr_text;
    QStringList hinweise;
    QString fehler;
    std::optional<QString> zieldatei;

    // "scan.pdf", "scan.pdf · S. 3" oder "scan.pdf · S. 3–5".
    QString anzeige_name() const;
    // Was für Dateiname und Liste mindestens da sein muss.
    bool vollstaendig() const;
    // Zielname nach dem Schema 2026-03-14_Hornbach_87,40.pdf
    QString dateiname() const;

    bool operator==(const Beleg&) const = default;
};

QString bereinige_dateiname(const QString& text);

// Jedes Feld mit Namen, für Diagnose und Testmeldungen.
QString als_text(const Beleg& b);

}  // namespace tessavon::core
