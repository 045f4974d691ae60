#pragma once
// PDF-Dateien über qpdf: eine Quelle in einem Zug gelesen und zerlegt, ein neues Dokument ganz
// oder gar nicht gespeichert, und die Fehler, die jeder PDF-Weg gleich meldet, welche Bibliothek
// auch gelesen hat.

#include <QByteArray>
#include <QString>
#include <qpdf/QPDF.hh>

#include <memory>

namespace tessavon::core::pdfdatei {

enum class Problem { Beschaedigt, Passwort, Verschluesselung, KeineSeiten };

// PdfFehler, der das Problem und den Pfad nennt.
[[noreturn]] void wirf(Problem problem, const QString& pfad);
// PdfFehler, außer wenn 0 <= seite < seitenzahl.
void pruefe_seite(int seite, int seitenzahl, const QString& pfad);

// qpdf liest aus dem Puffer, solange das Dokument lebt; darum bleiben beide zusammen.
struct Dokument {
    QByteArray daten;
    QPDF pdf;
};

// DateiFehler für eine fehlende oder unlesbare Datei; PdfFehler für eine beschädigte, eine
// passwortgeschützte oder eine Datei ohne Seiten.
std::unique_ptr<Dokument> lade(const QString& pfad);

// Schreibt das Dokument atomar. DateiFehler, wenn die Datei nicht geschrieben werden kann,
// PdfFehler, wenn qpdf das Dokument nicht ausgeben kann.
void speichere(QPDF& pdf, const QString& pfad);

}  // namespace tessavon::core::pdfdatei
