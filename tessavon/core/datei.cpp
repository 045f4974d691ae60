#include "tessavon/core/datei.h"

#include "tessavon/core/fehler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tessavon::core::datei {

QByteArray lies_ganz(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.exists())
        throw DateiFehler(QStringLiteral("Datei nicht gefunden: ") + QDir::toNativeSeparators(pfad));
    QFile f(pfad);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        throw DateiFehler(QStringLiteral("Datei kann nicht gelesen werden: ") + QDir::toNativeSeparators(pfad));
    QByteArray daten = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw DateiFehler(QStringLiteral("Datei kann nicht gelesen werden: ") + QDir::toNativeSeparators(pfad));
    return daten;
}

void schreibe_ganz(const QString& pfad, const QByteArray& daten)
{
    QSaveFile f(pfad);
    // QSaveFile removes its temporary file when the commit does not happen.
    if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit())
        throw DateiFehler(QStringLiteral("Datei kann nicht geschrieben werden: ") + QDir::toNativeSeparators(pfad));
}

}  // namespace tessavon::core::datei
