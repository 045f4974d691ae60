#include "tessavon/core/fehler.h"

#include <QFileDevice>
#include <new>

namespace tessavon::core {

Fehler::Fehler(QString art, QString meldung)
    : std::runtime_error((art + QStringLiteral(": ") + meldung).toStdString()),
      art_(std::move(art)),
      meldung_(std::move(meldung))
{
}

QString grund(const QFileDevice& datei)
{
    switch (datei.error()) {
    case QFileDevice::NoError: return QStringLiteral("kein Fehler gemeldet");
    case QFileDevice::ReadError: return QStringLiteral("Lesefehler");
    case QFileDevice::WriteError: return QStringLiteral("Schreibfehler");
    case QFileDevice::FatalError: return QStringLiteral("schwerer Fehler des Dateisystems");
    case QFileDevice::ResourceError: return QStringLiteral("kein Speicherplatz oder zu wenig Systemmittel");
    case QFileDevice::OpenError: return QStringLiteral("lässt sich nicht öffnen");
    case QFileDevice::AbortError: return QStringLiteral("Vorgang abgebrochen");
    case QFileDevice::TimeOutError: return QStringLiteral("Zeitüberschreitung");
    case QFileDevice::RemoveError: return QStringLiteral("lässt sich nicht löschen");
    case QFileDevice::RenameError: return QStringLiteral("lässt sich nicht ersetzen");
    case QFileDevice::PositionError: return QStringLiteral("Position nicht erreichbar");
    case QFileDevice::ResizeError: return QStringLiteral("Größe lässt sich nicht ändern");
    case QFileDevice::PermissionsError: return QStringLiteral("keine Berechtigung");
    case QFileDevice::CopyError: return QStringLiteral("lässt sich nicht kopieren");
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("unbekannter Fehler");
}

QString fehlertext(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const Fehler*>(&e))
        return f->art() + QStringLiteral(": ") + f->meldung();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Speichermangel: nicht genug Arbeitsspeicher");
    return QStringLiteral("Programmfehler: ") + QString::fromLocal8Bit(e.what());
}

}  // namespace tessavon::core
