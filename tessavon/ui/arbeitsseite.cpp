// Arbeitsseite: der Arbeiter liest die Seiten im Hintergrund, die Seite zeigt den Fortschritt.
#include "tessavon/ui/hauptfenster.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/verarbeitung.h"
#include "tessavon/ui/fensterbau.h"

#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessavon::ui::hauptfenster {

using core::Beleg;
using namespace fensterbau;

Verarbeiter::Verarbeiter(QList<core::lader::Belegseite> seiten, const core::aliase::Aliastabelle* alias_db,
                         QString eigene_firma)
    : seiten(std::move(seiten)), alias_db(alias_db), eigene_firma(std::move(eigene_firma))
{
    qRegisterMetaType<QList<Beleg>>();
}

void Verarbeiter::run()
{
    // Den Fehler einer Seite fängt die Verarbeitung selbst; was dennoch hierher kommt, beendete den
    // Thread sonst still und ließe das Fenster für immer auf der Arbeitsseite.
    try {
        const auto melde = [this](int fertig, int gesamt, const QString& name) {
            emit fortschritt(fertig, gesamt, name);
        };
        emit alles_fertig(core::verarbeitung::verarbeite_ordnerseiten(seiten, alias_db, melde, eigene_firma));
    } catch (const std::exception& e) {
        emit fehlgeschlagen(core::fehlertext(e));
    }
}

QWidget* Hauptfenster::_baue_verarbeitung()
{
    QWidget* seite = nullptr;
    auto* lay = neue_seite(seite);
    lay->addStretch();
    arbeit_label = zentriertes_label(QStringLiteral("Belege werden gelesen …"), QStringLiteral("titel"));
    lay->addWidget(arbeit_label);
    lay->addSpacing(6);
    arbeit_datei = zentriertes_label(QString(), QStringLiteral("untertitel"));
    lay->addWidget(arbeit_datei);
    lay->addSpacing(18);
    balken = new QProgressBar;
    balken->setFixedWidth(480);
    lay->addWidget(balken, 0, Qt::AlignHCenter);
    lay->addStretch();
    return seite;
}

void Hauptfenster::starte_verarbeitung(const QList<core::lader::Belegseite>& seiten)
{
    balken->setMaximum(int(seiten.size()));
    balken->setValue(0);
    // Bis die erste Seite gemeldet wird, lädt die Texterkennung; der Name vom letzten Lauf gilt nicht mehr.
    arbeit_datei->setText(QStringLiteral("Texterkennung wird vorbereitet …"));
    this->seiten->setCurrentWidget(seite_arbeit);
    const QString eigene_firma = einstellungen->value(QStringLiteral("eigene_firma"), QString()).toString();
    // Der Thread des letzten Laufs hat schon übergeben; wait() stellt nur sicher, dass er zurück ist.
    if (worker)
        worker->wait();
    worker = std::make_unique<Verarbeiter>(seiten, &alias_db, eigene_firma);
    connect(worker.get(), &Verarbeiter::fortschritt, this, &Hauptfenster::_fortschritt);
    connect(worker.get(), &Verarbeiter::alles_fertig, this, &Hauptfenster::_verarbeitung_fertig);
    connect(worker.get(), &Verarbeiter::fehlgeschlagen, this, &Hauptfenster::_verarbeitung_gescheitert);
    worker->start();
}

void Hauptfenster::_fortschritt(int fertig, int /*gesamt*/, const QString& name)
{
    balken->setValue(fertig);
    arbeit_datei->setText(name);
}

void Hauptfenster::_verarbeitung_fertig(const QList<Beleg>& belege)
{
    // Zuerst zeigen: dabei bekommt die Seite ihre Geometrie, und die Vorschau wird auf die Breite
    // des fertigen Bereichs skaliert, nicht auf die einer nie gezeigten Seite.
    seiten->setCurrentWidget(seite_pruefen);
    this->belege = belege;
    _erkannter_lieferant.clear();
    for (int i = 0; i < this->belege.size(); ++i)
        _erkannter_lieferant.insert(i, this->belege.at(i).lieferant);
    _fuelle_liste();
    aktuell = 0;
    _zeige_beleg(0);
}

void Hauptfenster::_verarbeitung_gescheitert(const QString& meldung)
{
    _melde(QStringLiteral("Die Belege konnten nicht verarbeitet werden.\n") + meldung);
    seiten->setCurrentWidget(seite_start);
}

}  // namespace tessavon::ui::hauptfenster
