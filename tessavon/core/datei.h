#pragma once
// Whole files: a file is read in one go and written whole or not at all.

#include <QByteArray>
#include <QString>

namespace tessavon::core::datei {

// Throws DateiFehler when the file is missing or cannot be read.
QByteArray lies_ganz(const QString& pfad);

// Through a temporary file beside the target, renamed at the end: on any failure the
// target stays as it was and no temporary file is left. Throws DateiFehler.
void schreibe_ganz(const QString& pfad, const QByteArray& daten);

}  // namespace tessavon::core::datei
