/*
 * Turns exceptions into one line of "kind: message", both for what() and for display.
 */
#include "tessavon/core/fehler.h"

#include <new>

namespace tessavon::core {

// The base is initialised first, so it reads both strings before the members move them away.
Fehler::Fehler(QString art, QString meldung)
    : std::runtime_error((art + QStringLiteral(": ") + meldung).toStdString()),
      art_(std::move(art)),
      meldung_(std::move(meldung))
{
}

QString fehlertext(const std::exception& e)
{
    // Skips what(): its UTF-8 could be garbled by fromLocal8Bit.
    if (const auto* f = dynamic_cast<const Fehler*>(&e))
        return f->art() + QStringLiteral(": ") + f->meldung();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Speichermangel: nicht genug Arbeitsspeicher");
    return QStringLiteral("Programmfehler: ") + QString::fromLocal8Bit(e.what());
}

}  // namespace tessavon::core
