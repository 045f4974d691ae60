// Bestätigen auf der Prüfseite: ein Beleg aus dem Formular oder alle sauber erkannten auf einmal.
#include "tessavon/ui/hauptfenster.h"

#include "tessavon/core/aliase.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/text.h"
#include "tessavon/ui/fensterbau.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>

namespace tessavon::ui::hauptfenster {

using core::Beleg;
using core::Status;
using namespace fensterbau;

// Accepts one or two digits for day and month but exactly four for the year: "5.3.2024" is read,
// "5.3.24" is not. Surrounding blanks are trimmed beforehand.
std::optional<QDate> _lies_datum(const QString& text)
{
    static const QRegularExpression datum = core::text::muster(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})$)"));
    const QRegularExpressionMatch m = datum.match(core::text::trimme(text));
    if (!m.hasMatch())
        return std::nullopt;
    // The groups are captured as day, month, year, while QDate expects year, month, day, hence the
    // reversed order.
    const QDate d(int(core::text::ziffernwert(m.capturedView(3))), int(core::text::ziffernwert(m.capturedView(2))),
                  int(core::text::ziffernwert(m.capturedView(1))));
    // The pattern checks only the shape; "31.02.2024" passes it and is turned away here.
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Reads and checks the whole form before the first write to the entry, so a rejected input leaves
// it exactly as it was.
void Hauptfenster::_uebernehmen()
{
    Beleg& b = belege[aktuell];
    const std::optional<QDate> datum = _lies_datum(f_datum->text());
    if (!datum)
        return _melde(QStringLiteral("Bitte das Datum als TT.MM.JJJJ eingeben."));
    const QString lieferant = core::text::trimme(f_lieferant->text());
    if (lieferant.isEmpty())
        return _melde(QStringLiteral("Bitte einen Lieferanten eingeben."));
    const QString art = ART_WERTE.value(f_art->currentIndex());
    // For a delivery note these stay empty, and the assignments below then clear any amounts
    // recognised earlier.
    std::optional<double> netto, ust, brutto;
    if (art != QStringLiteral("lieferschein")) {
        try {
            netto = _betrag_wert(f_netto->text());
            ust = _betrag_wert(f_ust->text());
            brutto = _betrag_wert(f_brutto->text());
        } catch (const core::WertFehler&) {
            return _melde(QStringLiteral("Beträge bitte als Zahl mit Komma eingeben, z. B. 87,40."));
        }
        // Only the gross amount is required; net and tax may stay empty.
        if (!brutto)
            return _melde(QStringLiteral("Ohne Brutto-Betrag kann der Beleg nicht benannt werden.\n"
                                         "Ist es ein Lieferschein? Dann die Belegart umstellen."));
    }
    // Comes after all checks, so a rejected form teaches nothing.
    _lerne_lieferant(art, lieferant);

    b.datum = datum;
    b.lieferant = lieferant;
    b.netto = netto;
    b.ust = ust;
    b.brutto = brutto;
    b.art = art;
    b.status = Status::BESTAETIGT;
    b.hinweise.clear();
    dateiliste->item(aktuell)->setText(_listentext(b));
    // The status is already set and the row updated, so the view can move on to the next entry.
    _zeige_beleg(_naechster_offener());
}

// Learns from the difference between the name first recognised and the one confirmed. For an
// outgoing invoice it stores the recognised name as the own company, which starte_verarbeitung
// reads at the next run; for other types it stores an alias, and only if the names differ.
void Hauptfenster::_lerne_lieferant(const QString& art, const QString& lieferant)
{
    // Taken from the table filled after recognition, not from the entry, whose supplier may
    // already have been overwritten by an earlier confirmation.
    const QString erkannt = _erkannter_lieferant.value(aktuell);
    if (art == QStringLiteral("ausgangsrechnung")) {
        // Auf einer Ausgangsrechnung ist der erkannte Name die eigene Firma.
        if (!erkannt.isEmpty())
            einstellungen->setValue(QStringLiteral("eigene_firma"), erkannt);
    } else if (!erkannt.isEmpty() && erkannt != lieferant) {
        core::aliase::lerne(alias_db, erkannt, lieferant);  // ergänzt alias_db an Ort und Stelle
        try {
            core::aliase::speichere(alias_db);
        } catch (const std::exception& e) {
            // Der Beleg wird trotzdem bestätigt; der Name bleibt bis zum Programmende gelernt.
            _melde(QStringLiteral("Der Beleg wird übernommen, aber „aliase.json“ konnte nicht geschrieben werden – "
                                  "der gelernte Name gilt nur bis zum Programmende.\n")
                   + core::fehlertext(e));
        }
    }
}

// Looks only forward from the current entry, not back to earlier open ones.
int Hauptfenster::_naechster_offener() const
{
    for (int i = aktuell + 1; i < belege.size(); ++i)
        if (belege.at(i).status == Status::ERKANNT || belege.at(i).status == Status::PRUEFEN)
            return i;
    // With nothing open ahead it goes one step on, capped at the last entry: of 5 entries, index 2
    // leads to 3, and index 4 stays at 4.
    return std::min(aktuell + 1, int(belege.size()) - 1);
}

// Confirms the entries with status ERKANNT with their values as recognised; unlike _uebernehmen it
// reads no form and learns no names. Entries marked PRUEFEN are left for a look by hand.
void Hauptfenster::_alle_erkannten_bestaetigen()
{
    const QList<int> erkannte = indizes_mit(belege, {Status::ERKANNT});
    // Kept for the closing messages, because after the loop no entry has the status ERKANNT any
    // more.
    const qsizetype n = erkannte.size();
    if (n == 0)
        return _melde(QStringLiteral("Keine automatisch erkannten Belege offen –\ndie restlichen brauchen deinen Blick."));
    if (!_frage(QStringLiteral("%1 Belege wurden ohne Auffälligkeiten erkannt.\nAlle auf einmal bestätigen?").arg(n)))
        return;
    for (const int i : erkannte) {
        belege[i].status = Status::BESTAETIGT;
        dateiliste->item(i)->setText(_listentext(belege.at(i)));
    }
    const QList<int> zu_pruefen = indizes_mit(belege, {Status::PRUEFEN});
    if (!zu_pruefen.isEmpty()) {
        QMessageBox::information(this, APP,
                                 QStringLiteral("%1 Belege bestätigt.\n%2 Beleg(e) brauchen noch deinen Blick.")
                                     .arg(n)
                                     .arg(zu_pruefen.size()));
        // Jumps to the first entry that needs checking, even if it lies before the current one.
        _zeige_beleg(zu_pruefen.first());
    } else {
        QMessageBox::information(this, APP,
                                 QStringLiteral("%1 Belege bestätigt – alles erledigt, du kannst sortieren.").arg(n));
        // Shows the current entry again, as its status may just have changed.
        _zeige_beleg(aktuell);
    }
}

}  // namespace tessavon::ui::hauptfenster
