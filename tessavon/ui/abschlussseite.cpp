// Abschlussseite: was abgelegt wurde, der Zielordner zum Öffnen und der Weg zum nächsten Ordner.
#include "tessavon/ui/hauptfenster.h"

#include "tessavon/ui/fensterbau.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tessavon::ui::hauptfenster {

using namespace fensterbau;

// Builds the page once and leaves the result text empty; _zeige_ergebnis fills it in before
// switching here. The stretches above and below keep the content vertically centred.
QWidget* Hauptfenster::_baue_abschluss()
{
    QWidget* seite = nullptr;
    // neue_seite hands the new page back through its reference parameter, so seite is usable only
    // after this call.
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
    connect(oeffnen, &QPushButton::clicked, this, &Hauptfenster::_oeffne_zielordner);
    // Only switches the page; entries and target folder stay as they are until something else
    // replaces them.
    connect(nochmal, &QPushButton::clicked, this, [this] { seiten->setCurrentWidget(seite_start); });
    return seite;
}

// Reads zielordner at the moment of the click, so it opens the folder chosen last.
void Hauptfenster::_oeffne_zielordner()
{
    // The folder is tested first, and only an existing one is handed to the desktop. A missing
    // folder and a refused opening end in the same message, with the path in the platform's own
    // notation.
    if (!QFileInfo(zielordner).isDir() || !QDesktopServices::openUrl(QUrl::fromLocalFile(zielordner)))
        _melde(QStringLiteral("Der Zielordner lässt sich nicht öffnen – gibt es ihn noch?\n")
               + QDir::toNativeSeparators(zielordner));
}

}  // namespace tessavon::ui::hauptfenster
