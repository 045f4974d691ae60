// Rahmen des Hauptfensters: Aufbau, Titel, F1, Meldungen, Schließen und der Start des Programms.
#include "tessavon/ui/hauptfenster.h"

#include "tessavon/core/aliase.h"
#include "tessavon/core/ocr.h"
#include "tessavon/ui/fensterbau.h"
#include "tessavon/ui/hilfe.h"
#include "tessavon/ui/stil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QTranslator>
#include <cstdlib>

namespace tessavon::ui::hauptfenster {

using namespace fensterbau;

Hauptfenster::Hauptfenster()
    : QMainWindow(nullptr)
{
    _aktualisiere_titel();
    resize(1200, 780);
    // Kleiner nicht: darüber bleiben Fußzeile, Formular samt mehrzeiligem Hinweis und jede Seite ganz.
    setMinimumSize(1000, 660);
    // Der Speicher des Systems (unter Windows die Registry); Tests lenken ihn über das
    // Standardformat in eine INI-Datei um.
    einstellungen = new QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Palvenor"),
                                  QStringLiteral("Tessavon"), this);
    alias_db = core::aliase::lade();
    belege.clear();
    aktuell = 0;
    _erkannter_lieferant.clear();
    seiten = new QStackedWidget;
    setCentralWidget(seiten);
    seite_start = _baue_start();
    seite_arbeit = _baue_verarbeitung();
    seite_pruefen = _baue_pruefansicht();
    seite_fertig = _baue_abschluss();
    for (QWidget* seite : {seite_start, seite_arbeit, seite_pruefen, seite_fertig})
        seiten->addWidget(seite);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &Hauptfenster::zeige_hilfe);
}

Hauptfenster::~Hauptfenster()
{
    if (worker)
        worker->wait();
}

void Hauptfenster::closeEvent(QCloseEvent* ereignis)
{
    if (worker && worker->isRunning()) {
        if (!_frage(QStringLiteral("Die Verarbeitung läuft noch. Jetzt beenden? Es wurde noch nichts abgelegt.")))
            return ereignis->ignore();
        // Der Arbeiter liest nur, während eines Laufs wird nichts geschrieben: nicht auf ihn warten.
        // Nur Einstellungen aus der Prüfung davor, die Qt noch nicht geschrieben hat, kommen noch auf die Platte.
        einstellungen->sync();
        std::_Exit(0);
    }
    QMainWindow::closeEvent(ereignis);
}

void Hauptfenster::zeige_hilfe()
{
    hilfe::HilfeDialog dialog(this);
    dialog.exec();
}

void Hauptfenster::_aktualisiere_titel()
{
    setWindowTitle(APP + u' ' + QString::fromUtf8(VERSION));
}

void Hauptfenster::_melde(const QString& text)
{
    QMessageBox::warning(this, APP, text);
}

bool Hauptfenster::_frage(const QString& text)
{
    return QMessageBox::question(this, APP, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QStringList _uebersetzungsordner()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString _lade_uebersetzung(QTranslator& uebersetzer, const QStringList& ordner)
{
    for (const QString& o : ordner)
        if (uebersetzer.load(QStringLiteral("qtbase_de"), o))
            return uebersetzer.filePath();
    return {};
}

void main(int& argc, char** argv)
{
    QApplication app(argc, argv);
    // Beide brauchen den Programmordner, darum zuerst das Anwendungsobjekt.
    core::aliase::DATEI();
    hilfe::BILDER();
    // Ohne die Datei bleiben nur Qts eigene Knöpfe und Dialoge englisch.
    QTranslator qt_deutsch;
    if (!_lade_uebersetzung(qt_deutsch, _uebersetzungsordner()).isEmpty())
        app.installTranslator(&qt_deutsch);
    app.setStyleSheet(stil::QSS);
    {
        Hauptfenster fenster;  // wartet beim Abbau auf den Arbeiter
        fenster.show();
        app.exec();
    }
    core::ocr::gib_engine_frei();
}

}  // namespace tessavon::ui::hauptfenster
