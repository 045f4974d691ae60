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
    // With 11 lines the text holds the first 8 and then "… und 3 weitere"; with exactly 8 nothing
    // is added. This keeps message boxes and the final page at a bounded height however many
    // entries there are.
    QString text = zeilen.mid(0, 8).join(u'\n');
    if (zeilen.size() > 8)
        text += QStringLiteral("\n… und %1 weitere").arg(zeilen.size() - 8);
    return text;
}

// Die Aufbewahrungsfrist je Jahr der Belege, aufsteigend; "" für Belege ohne Datum.
QString aufbewahrung(const QList<Beleg>& belege)
{
    // The set both removes duplicate years and sorts them, which gives the ascending order of the
    // sentence.
    std::set<int> jahre;
    for (const Beleg& b : belege)
        if (b.datum)
            jahre.insert(b.datum->year());
    // Without a single dated entry the result is empty, so the caller can append it
    // unconditionally.
    if (jahre.empty())
        return {};
    QStringList spannen;
    // The period runs to the end of the seventh year after the document's own: 2023 becomes "2023
    // bis Ende 2030".
    for (const int j : jahre)
        spannen << QStringLiteral("%1 bis Ende %2").arg(j).arg(j + 7);
    return QStringLiteral("\n\nZur Info: Aufbewahrungspflicht 7 Jahre (§ 132 BAO) – Belege aus ")
           + spannen.join(QStringLiteral(", ")) + u'.';
}

}  // namespace

// Was eine Ablage ergab: die Belege nach dem Versuch (gescheiterte ohne Zieldatei), je
// gescheitertem eine Zeile mit dem Grund, und der Fehler der Belegliste ("" wenn sie geschrieben ist).
struct Hauptfenster::Ablageergebnis {
    QList<Beleg> belege;
    QStringList fehlgeschlagen;
    QString listenfehler;
};

// Runs the whole filing as a chain of questions, each of which can end it before anything is
// copied. The order matters: the target folder must be known before its list can be searched for
// duplicates, and only what remains in bestaetigt after that is filed.
void Hauptfenster::_zur_ablage()
{
    // Not const, because _frage_nach_doppelten takes skipped entries out of this list.
    QList<int> bestaetigt = indizes_mit(belege, {Status::BESTAETIGT});
    const QList<int> offen = indizes_mit(belege, {Status::ERKANNT, Status::PRUEFEN});
    if (bestaetigt.isEmpty())
        return _melde(QStringLiteral("Noch kein Beleg bestätigt – bitte zuerst Werte prüfen und übernehmen."));
    if (!offen.isEmpty()
        && !_frage(QStringLiteral("%1 Beleg(e) sind noch nicht geprüft und werden NICHT abgelegt.\n"
                                  "Trotzdem %2 bestätigte Belege sortieren?")
                       .arg(offen.size())
                       .arg(bestaetigt.size())))
        return;
    const QString ordner = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Zielordner für die sortierten Belege wählen"), quellordner);
    if (ordner.isEmpty())
        return;
    // Set before the duplicate search, because that search, the filing and the final page's open
    // button all read the member. It keeps the new folder even if a later question is cancelled.
    zielordner = ordner;

    // No value means the list could not be read and the user has already been told; an empty list
    // means there are no duplicates and no question is needed.
    const std::optional<QList<int>> dubletten = _finde_schon_gelistete(bestaetigt);
    if (!dubletten || (!dubletten->isEmpty() && !_frage_nach_doppelten(*dubletten, bestaetigt)))
        return;
    // Checked a second time, since skipping duplicates may have emptied the list.
    if (bestaetigt.isEmpty())
        return _melde(QStringLiteral("Alle Belege waren bereits abgelegt – nichts zu tun."));
    // The choice is stored only once filing really goes ahead, so a cancelled attempt leaves the
    // setting alone.
    const bool getrennt = ls_getrennt->isChecked();
    einstellungen->setValue(QStringLiteral("lieferscheine_getrennt"), getrennt);
    // offen was counted before the duplicates were skipped. Skipped entries now have the status
    // PRUEFEN too, but are not reported as unchecked.
    _zeige_ergebnis(_lege_bestaetigte_ab(bestaetigt, getrennt), offen.size());
}

// Compares each confirmed entry with the keys already in the target folder's list and returns
// indices into belege, not positions in bestaetigt. Two equal entries within the same run are not
// compared with each other.
std::optional<QList<int>> Hauptfenster::_finde_schon_gelistete(const QList<int>& bestaetigt)
{
    QSet<core::liste::Listenschluessel> vorhandene;
    try {
        vorhandene = core::liste::lese_vorhandene(zielordner);
    } catch (const std::exception& e) {
        _melde(QStringLiteral("Die Belegliste im Zielordner konnte nicht gelesen werden.\n") + core::fehlertext(e));
        return std::nullopt;
    }
    QList<int> dubletten;
    for (const int i : bestaetigt) {
        const auto schluessel = core::liste::schluessel(belege.at(i));
        // An entry that yields no key cannot be matched and therefore never counts as a duplicate.
        if (schluessel && vorhandene.contains(*schluessel))
            dubletten << i;
    }
    return dubletten;
}

// Returns false only when the whole filing is to stop. Skipping shortens bestaetigt in place;
// filing anyway leaves it untouched, and both return true.
bool Hauptfenster::_frage_nach_doppelten(const QList<int>& dubletten, QList<int>& bestaetigt)
{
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
    // No clicked button is treated like cancelling, so filing needs an explicit choice.
    if (!gewaehlt || gewaehlt == abbrechen)
        return false;
    if (gewaehlt == ueberspringen)
        _ueberspringe(dubletten, bestaetigt);
    return true;
}

// Sets the duplicates back to PRUEFEN with a single note that replaces the earlier ones, so a
// later filing leaves them out until they are confirmed again. Each index serves both belege and
// the rows of dateiliste, so the two must keep the same order.
void Hauptfenster::_ueberspringe(const QList<int>& dubletten, QList<int>& bestaetigt)
{
    for (const int i : dubletten) {
        belege[i].status = Status::PRUEFEN;
        belege[i].hinweise = {QStringLiteral("Bereits im Zielordner abgelegt (laut Belegliste) – übersprungen")};
        dateiliste->item(i)->setText(_listentext(belege.at(i)));
        // removeOne searches for the value i, not the position i. The loop runs over dubletten, so
        // shrinking bestaetigt does not disturb it.
        bestaetigt.removeOne(i);
    }
}

// Files one entry after another; a failure is noted and the loop goes on. The list is written once
// at the end, from the state after all attempts.
Hauptfenster::Ablageergebnis Hauptfenster::_lege_bestaetigte_ab(const QList<int>& bestaetigt, bool getrennt)
{
    Ablageergebnis ergebnis;
    for (const int i : bestaetigt) {
        // A reference, so that path and status land in the window's own list and not in a copy.
        Beleg& b = belege[i];
        // Ein gescheiterter Beleg bleibt bestätigt, für einen neuen Versuch.
        try {
            // If lege_ab throws, neither this assignment nor the status change below takes place.
            b.zieldatei = core::ablage::lege_ab(zielordner, b, getrennt);
            b.status = Status::ABGELEGT;
        } catch (const std::exception& e) {
            // Both values go into one arg call, so a "%2" inside the name is not mistaken for a
            // placeholder.
            ergebnis.fehlgeschlagen << QStringLiteral("• %1 – %2").arg(b.anzeige_name(), core::fehlertext(e));
        } catch (...) {
            ergebnis.fehlgeschlagen << QStringLiteral("• ") + b.anzeige_name();
        }
        // Copied after the attempt so that the copy carries the new path and status. Failed
        // entries are included, which _zeige_ergebnis relies on for its count.
        ergebnis.belege << b;
    }
    // A failure here does not undo the filing: the entries stay ABGELEGT and only the error text
    // is passed on.
    try {
        core::liste::schreibe_listen(zielordner, ergebnis.belege);
    } catch (const std::exception& e) {
        ergebnis.listenfehler = core::fehlertext(e);
    }
    return ergebnis;
}

void Hauptfenster::_zeige_ergebnis(const Ablageergebnis& ergebnis, qsizetype offen)
{
    // Every attempt adds one entry to belege and each failure one line to fehlgeschlagen, so 5
    // attempts with 2 failures give 3.
    const qsizetype erfolgreich = ergebnis.belege.size() - ergebnis.fehlgeschlagen.size();
    QString text = ergebnis.listenfehler.isEmpty()
                       ? QStringLiteral("%1 Belege abgelegt, Belegliste.xlsx und .csv erstellt.").arg(erfolgreich)
                       : QStringLiteral("%1 Belege abgelegt, aber die Belegliste konnte nicht geschrieben werden:\n%2")
                             .arg(erfolgreich)
                             .arg(ergebnis.listenfehler);
    if (!ergebnis.fehlgeschlagen.isEmpty())
        text += QStringLiteral("\n%1 Beleg(e) konnten nicht kopiert werden.\n").arg(ergebnis.fehlgeschlagen.size())
                + kurzliste(ergebnis.fehlgeschlagen);
    if (offen > 0)
        text += QStringLiteral("\n%1 ungeprüfte Belege blieben unverändert im Quellordner.").arg(offen);
    fertig_text->setText(text + aufbewahrung(ergebnis.belege));
    seiten->setCurrentWidget(seite_fertig);
}

}  // namespace tessavon::ui::hauptfenster
