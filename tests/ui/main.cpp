// Fenstertests: eine QApplication für den ganzen Lauf, auf der Offscreen-Plattform, mit den
// Einstellungen, der Aliasdatei und dem Heimordner in einem eigenen temporären Ordner. Die
// Einstellungen sind auf jedem System eine INI-Datei, unter Windows sonst die Registry.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir eigenes;
    if (!eigenes.isValid())
        return 2;
    for (const char* name : {"APPDATA", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString ordner = eigenes.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(ordner);
        QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(ordner));
    }
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, eigenes.filePath(QStringLiteral("einstellungen")));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
