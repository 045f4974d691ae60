/*
 * Writes and reads whole test files in one go.
 */
#include "hilfen/dateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testhilfen {

void schreibe_datei(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
    // A short write also fails the test.
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

QByteArray lies_datei(const QString& pfad)
{
    QFile f(pfad);
    // To the caller, an unreadable file looks the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace testhilfen
