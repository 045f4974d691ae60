#include "tessavon/core/datei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <system_error>

namespace tessavon::core::datei {

namespace {

enum class Grund { Platz, Recht, Anderes };

// Qt 6.4 unterscheidet das nicht verlässlich: ResourceError nur, wenn schon der erste Block
// an ENOSPC scheitert, sonst WriteError oder OpenError für alles. Unter Unix sagt es die
// Fehlernummer des Systems; unter Windows setzt Qt keine, dort zeigen es der freie Platz
// und der Schreibschutz der Datei.
Grund grund(const std::error_code& ursache, const QString& pfad, qint64 benoetigt)
{
    if (ursache == std::errc::no_space_on_device || ursache == std::errc::file_too_large)
        return Grund::Platz;
    if (ursache == std::errc::permission_denied || ursache == std::errc::operation_not_permitted
        || ursache == std::errc::read_only_file_system)
        return Grund::Recht;
    const QStorageInfo platte(QFileInfo(pfad).absolutePath());
    if (platte.isValid() && platte.bytesAvailable() >= 0 && platte.bytesAvailable() < benoetigt + platte.blockSize())
        return Grund::Platz;
    const QFileInfo info(pfad);
    if (info.isFile() && !info.isWritable())
        return Grund::Recht;
    return Grund::Anderes;
}

}  // namespace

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

QByteArray ohne_bom(QByteArray inhalt)
{
    if (inhalt.startsWith(BOM))
        inhalt.remove(0, BOM.size());
    return inhalt;
}

void schreibe_ganz(const QString& pfad, const QByteArray& daten)
{
    errno = 0;
    QSaveFile f(pfad);
    // Qt 6.4 meldet einen gescheiterten letzten Puffer nicht an commit(), das dann eine leere
    // oder halbe Datei an die Stelle der alten setzt: darum erst flush(). Ohne commit() löscht
    // QSaveFile die temporäre Datei.
    if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.flush() || !f.commit())
        throw schreibfehler(pfad, daten.size());
}

DateiFehler schreibfehler(const QString& pfad, qint64 benoetigt)
{
    const QString ziel = QDir::toNativeSeparators(pfad);
    switch (grund(std::error_code(errno, std::generic_category()), pfad, benoetigt)) {
    case Grund::Platz: return DateiFehler(QStringLiteral("Kein Speicherplatz mehr: ") + ziel);
    case Grund::Recht: return DateiFehler(QStringLiteral("Keine Schreibberechtigung: ") + ziel);
    case Grund::Anderes: break;
    }
    return DateiFehler(QStringLiteral("Datei kann nicht geschrieben werden: ") + ziel);
}

}  // namespace tessavon::core::datei
