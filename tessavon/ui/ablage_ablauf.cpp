// Ablage: „Sortieren …“ legt die bestätigten Belege im Zielordner ab und zeigt die Abschlussseite.
#include "tessavon/ui/hauptfenster.h"

#include "tessavon/core/ablage.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/liste.h"
#include "tessavon/ui/fensterbau.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <set>

namespace tessavon::ui::hauptfenster {

using core::Beleg;
using core::Status;
using namespace fensterbau;

namespace {

// Höchstens acht Zeilen, dann eine mit der Zahl der übrigen.
QString kurzliste(const QStringList& zeilen)
{
    QString text = zeilen.mid(0, 8).join(u'\n');
    if (zeilen.size() > 8)
        text += QStringLiteral("\n… und %1 weitere").arg(zeilen.size() - 8);
    return text;
}

}  // namespace

void Hauptfenster::_zur_ablage()
{
    QList<int> bestaetigt;
    QList<int> offen;
    for (int i = 0; i < belege.size(); ++i) {
        const Status s = belege.at(i).status;
        if (s == Status::BESTAETIGT)
            bestaetigt << i;
        else if (s == Status::ERKANNT || s == Status::PRUEFEN)
            offen << i;
    }
    if (bestaetigt.isEmpty())
        return _melde(QStringLiteral("Noch kein Beleg bestätigt – bitte zuerst Werte prüfen und übernehmen."));
    if (!offen.isEmpty()) {
        const auto antwort = QMessageBox::question(
            this, APP,
            QStringLiteral("%1 Beleg(e) sind noch nicht geprüft und werden NICHT abgelegt.\n"
                           "Trotzdem %2 bestätigte Belege sortieren?")
                .arg(offen.size())
                .arg(bestaetigt.size()),
            QMessageBox::Yes | QMessageBox::No);
        if (antwort != QMessageBox::Yes)
            return;
    }
    const QString ordner = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Zielordner für die sortierten Belege wählen"), quellordner);
    if (ordner.isEmpty())
        return;
    zielordner = ordner;

    QSet<core::liste::Listenschluessel> vorhandene;
    try {
        vorhandene = core::liste::lese_vorhandene(zielordner);
    } catch (const std::exception& e) {
        return _melde(QStringLiteral("Die Belegliste im Zielordner konnte nicht gelesen werden.\n")
                      + core::fehlertext(e));
    }
    QList<int> dubletten;
    for (const int i : bestaetigt) {
        const auto schluessel = core::liste::schluessel(belege.at(i));
        if (schluessel && vorhandene.contains(*schluessel))
            dubletten << i;
    }
    if (!dubletten.isEmpty()) {
        QStringList namen;
        for (const int i : dubletten)
            namen << QStringLiteral("• ") + belege.at(i).dateiname();
        QMessageBox box(this);
        box.setWindowTitle(APP);
        box.setText(QStringLiteral("%1 Beleg(e) stehen laut Belegliste schon im Zielordner:\n\n").arg(dubletten.size())
                    + kurzliste(namen) + QStringLiteral("\n\nWie soll damit umgegangen werden?"));
        QPushButton* ueberspringen = box.addButton(QStringLiteral("Doppelte überspringen"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Trotzdem ablegen"), QMessageBox::DestructiveRole);
        QPushButton* abbrechen = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.exec();
        const QAbstractButton* gewaehlt = box.clickedButton();
        if (!gewaehlt || gewaehlt == abbrechen)
            return;
        if (gewaehlt == ueberspringen) {
            for (const int i : dubletten) {
                belege[i].status = Status::PRUEFEN;
                belege[i].hinweise = {QStringLiteral("Bereits im Zielordner abgelegt (laut Belegliste) – übersprungen")};
                dateiliste->item(i)->setText(_listentext(belege.at(i)));
                bestaetigt.removeOne(i);
            }
            if (bestaetigt.isEmpty())
                return _melde(QStringLiteral("Alle Belege waren bereits abgelegt – nichts zu tun."));
        }
    }

    const bool getrennt = ls_getrennt->isChecked();
    einstellungen->setValue(QStringLiteral("lieferscheine_getrennt"), getrennt);
    // Je gescheitertem Beleg eine Zeile mit dem Grund; er bleibt bestätigt für einen neuen Versuch.
    QStringList fehlgeschlagen;
    QList<Beleg> abgelegte;
    for (const int i : bestaetigt) {
        Beleg& b = belege[i];
        try {
            b.zieldatei = core::ablage::lege_ab(zielordner, b, getrennt);
            b.status = Status::ABGELEGT;
        } catch (const std::exception& e) {
            fehlgeschlagen << QStringLiteral("• %1 – %2").arg(b.anzeige_name(), core::fehlertext(e));
        } catch (...) {
            fehlgeschlagen << QStringLiteral("• ") + b.anzeige_name();
        }
        abgelegte << b;
    }
    QString listenfehler;
    try {
        core::liste::schreibe_listen(zielordner, abgelegte);
    } catch (const std::exception& e) {
        listenfehler = core::fehlertext(e);
    }

    const qsizetype erfolgreich = bestaetigt.size() - fehlgeschlagen.size();
    QString text = listenfehler.isEmpty()
                       ? QStringLiteral("%1 Belege abgelegt, Belegliste.xlsx und .csv erstellt.").arg(erfolgreich)
                       : QStringLiteral("%1 Belege abgelegt, aber die Belegliste konnte nicht geschrieben werden:\n%2")
                             .arg(erfolgreich)
                             .arg(listenfehler);
    if (!fehlgeschlagen.isEmpty())
        text += QStringLiteral("\n%1 Beleg(e) konnten nicht kopiert werden.\n").arg(fehlgeschlagen.size())
                + kurzliste(fehlgeschlagen);
    if (!offen.isEmpty())
        text += QStringLiteral("\n%1 ungeprüfte Belege blieben unverändert im Quellordner.").arg(offen.size());
    std::set<int> jahre;
    for (const Beleg& b : abgelegte)
        if (b.datum)
            jahre.insert(b.datum->year());
    if (!jahre.empty()) {
        QStringList spannen;
        for (const int j : jahre)
            spannen << QStringLiteral("%1 bis Ende %2").arg(j).arg(j + 7);
        text += QStringLiteral("\n\nZur Info: Aufbewahrungspflicht 7 Jahre (§ 132 BAO) – Belege aus ")
                + spannen.join(QStringLiteral(", ")) + u'.';
    }
    fertig_text->setText(text);
    seiten->setCurrentWidget(seite_fertig);
}

}  // namespace tessavon::ui::hauptfenster
