#pragma once
// Small file helpers for tests.

#include <QByteArray>
#include <QString>

namespace testhilfen {

// Writes `inhalt` to `pfad`, creating missing folders; fails the test on error.
void schreibe_datei(const QString& pfad, const QByteArray& inhalt);
QByteArray lies_datei(const QString& pfad);

}  // namespace testhilfen
