#pragma once
// Kleine Dateihilfen für Tests.

#include <QByteArray>
#include <QString>

namespace testhilfen {

// Schreibt `inhalt` nach `pfad` und legt fehlende Ordner an; ein Fehler lässt den Test scheitern.
void schreibe_datei(const QString& pfad, const QByteArray& inhalt);
QByteArray lies_datei(const QString& pfad);

}  // namespace testhilfen
