#pragma once
// Der Einstellungsspeicher des Fensters. main.cpp lenkt ihn für die Tests auf jedem System in eine
// INI-Datei im eigenen temporären Ordner um, unter Windows also weg von der Registry.

#include <QSettings>

inline QSettings einstellungen()
{
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Palvenor"),
                     QStringLiteral("Tessavon"));
}
