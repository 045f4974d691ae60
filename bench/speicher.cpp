/*
 * Asks the operating system for the current and peak resident memory of this process and turns
 * both into MB. Windows answers through a process query, Linux through a text file under /proc,
 * and other systems yield no value. The text form is built on the same query and replaces a
 * missing value with a fixed phrase.
 */
#include "speicher.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>
#elif defined(Q_OS_LINUX)
#include <QFile>
#endif

namespace benchhilfen {

std::optional<Speicher> speicher()
{
#if defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS zaehler;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &zaehler, sizeof zaehler))
        return std::nullopt;
    constexpr double MB = 1024.0 * 1024.0;
    return Speicher{double(zaehler.WorkingSetSize) / MB, double(zaehler.PeakWorkingSetSize) / MB};
#elif defined(Q_OS_LINUX)
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> zeilen = status.readAll().split('\n');
    // Takes the first word after the colon and divides kB by 1024: 123456 kB becomes about 120.6
    // MB. A missing line gives nullopt, which makes the whole measurement fail below.
    const auto wert = [&](const QByteArray& feld) -> std::optional<double> {
        for (const QByteArray& zeile : zeilen)
            if (zeile.startsWith(feld + ':'))  // "VmRSS:    123456 kB"
                return zeile.mid(feld.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        return std::nullopt;
    };
    const auto belegt = wert("VmRSS");
    const auto spitze = wert("VmHWM");
    if (!belegt || !spitze)
        return std::nullopt;
    return Speicher{*belegt, *spitze};
#else
    return std::nullopt;
#endif
}

QString speicher_text()
{
    const auto s = speicher();
    if (!s)
        return QStringLiteral("Speicher nicht gemessen");
    return QStringLiteral("RSS %1 MB, Spitze %2 MB").arg(s->belegt_mb, 0, 'f', 0).arg(s->spitze_mb, 0, 'f', 0);
}

}  // namespace benchhilfen
