#include "tessavon/ui/hauptfenster.h"

#include "tessavon/app.h"
#include "tessavon/core/ablage.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/lader.h"
#include "tessavon/core/liste.h"
#include "tessavon/core/ocr.h"
#include "tessavon/core/text.h"
#include "tessavon/core/verarbeitung.h"
#include "tessavon/ui/fensterbau.h"
#include "tessavon/ui/hilfe.h"
#include "tessavon/ui/stil.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLibraryInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <set>

namespace tessavon::ui::hauptfenster {

using core::Beleg;
using core::Status;
using namespace fensterbau;

// ---------------------------------------------------------------- frame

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
        const auto antwort = QMessageBox::question(
            this, APP, QStringLiteral("Die Verarbeitung läuft noch. Jetzt beenden? Es wurde noch nichts abgelegt."),
            QMessageBox::Yes | QMessageBox::No);
        if (antwort != QMessageBox::Yes)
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

// ---------------------------------------------------------------- done page

QWidget* Hauptfenster::_baue_abschluss()
{
    QWidget* seite = nullptr;
    auto* lay = neue_seite(seite);
    lay->addStretch();
    fertig_titel = zentriertes_label(QStringLiteral("Fertig!"), QStringLiteral("titel"));
    lay->addWidget(fertig_titel);
    lay->addSpacing(8);
    fertig_text = zentriertes_label(QString(), QStringLiteral("untertitel"));
    // Die Aufbewahrungszeile eines Archivs über viele Jahre bricht um, statt abgeschnitten zu werden.
    fertig_text->setWordWrap(true);
    lay->addWidget(fertig_text);
    lay->addSpacing(20);
    auto* oeffnen = knopf(QStringLiteral("Zielordner öffnen"), QStringLiteral("primaer"));
    lay->addWidget(oeffnen, 0, Qt::AlignHCenter);
    lay->addSpacing(8);
    auto* nochmal = knopf(QStringLiteral("Weiteren Ordner verarbeiten"));
    lay->addWidget(nochmal, 0, Qt::AlignHCenter);
    lay->addStretch();
    connect(oeffnen, &QPushButton::clicked, this, [this] {
        if (!QFileInfo(zielordner).isDir() || !QDesktopServices::openUrl(QUrl::fromLocalFile(zielordner)))
            _melde(QStringLiteral("Der Zielordner lässt sich nicht öffnen – gibt es ihn noch?\n")
                   + QDir::toNativeSeparators(zielordner));
    });
    connect(nochmal, &QPushButton::clicked, this, [this] { seiten->setCurrentWidget(seite_start); });
    return seite;
}

// ---------------------------------------------------------------- program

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
    // Both need the program folder, so the application object comes first.
    core::aliase::DATEI();
    hilfe::BILDER();
    // Ohne die Datei bleiben nur Qts eigene Knöpfe und Dialoge englisch.
    QTranslator qt_deutsch;
    if (!_lade_uebersetzung(qt_deutsch, _uebersetzungsordner()).isEmpty())
        app.installTranslator(&qt_deutsch);
    app.setStyleSheet(stil::QSS);
    {
        Hauptfenster fenster;  // wartet beim Abbau auf den Worker
        fenster.show();
        app.exec();
    }
    core::ocr::gib_engine_frei();
}

}  // namespace tessavon::ui::hauptfenster
