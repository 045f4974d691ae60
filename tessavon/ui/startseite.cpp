// Startseite: der Ordner mit den Belegen wird gewählt.
#include "tessavon/ui/hauptfenster.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/lader.h"
#include "tessavon/ui/fensterbau.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavon::ui::hauptfenster {

using namespace fensterbau;

// The page is a column of labels and buttons. The two stretches, before the title and after the
// last button, share the spare height equally, so the block stays vertically centred when the
// window is resized.
QWidget* Hauptfenster::_baue_start()
{
    QWidget* seite = nullptr;
    auto* lay = neue_seite(seite);
    lay->addStretch();
    lay->addWidget(zentriertes_label(QStringLiteral("Belege sortieren"), QStringLiteral("titel")));
    lay->addSpacing(8);
    lay->addWidget(zentriertes_label(
        QStringLiteral("Wähle den Ordner mit deinen Fotos und PDFs.\n"
                       "Alles wird auf diesem Rechner verarbeitet – nichts wird hochgeladen."),
        QStringLiteral("untertitel")));
    lay->addSpacing(24);
    auto* waehlen = knopf(QStringLiteral("Ordner wählen …"), QStringLiteral("primaer"));
    lay->addWidget(waehlen, 0, Qt::AlignHCenter);
    lay->addSpacing(10);
    auto* hilfe_knopf = knopf(QStringLiteral("Anleitung  (F1)"));
    lay->addWidget(hilfe_knopf, 0, Qt::AlignHCenter);
    lay->addStretch();
    connect(waehlen, &QPushButton::clicked, this, &Hauptfenster::ordner_waehlen);
    connect(hilfe_knopf, &QPushButton::clicked, this, &Hauptfenster::zeige_hilfe);
    return seite;
}

// Runs from the folder dialog through the search to starte_verarbeitung. Processing starts only if
// the search threw nothing and found at least one entry.
void Hauptfenster::ordner_waehlen()
{
    const QString ordner = QFileDialog::getExistingDirectory(this, QStringLiteral("Ordner mit Belegen wählen"));
    // A cancelled dialog returns an empty string; leaving here keeps the previous quellordner.
    if (ordner.isEmpty())
        return;
    // Set before the search, so after a read error or an empty result quellordner already names
    // the new folder.
    quellordner = ordner;
    QList<core::lader::Belegseite> gefunden;
    // Covers the search only; an exception from starte_verarbeitung is not caught here.
    try {
        gefunden = core::lader::finde_belege(quellordner);
    } catch (const std::exception& e) {
        return _melde(QStringLiteral("Der Ordner konnte nicht gelesen werden.\n") + core::fehlertext(e));
    }
    if (gefunden.isEmpty()) {
        QMessageBox::information(this, APP, QStringLiteral("In diesem Ordner wurden keine Bilder oder PDFs gefunden."));
        return;
    }
    starte_verarbeitung(gefunden);
}

}  // namespace tessavon::ui::hauptfenster
