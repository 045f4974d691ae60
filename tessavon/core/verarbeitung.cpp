/*
 * Turns pages into Beleg records: text is fetched from the PDF layer or by OCR, parsed, and copied
 * into the record together with a status. The batch run handles pages in the given order, folds
 * continuation pages into the record before them, and looks for duplicates once the list is
 * complete. A page that throws becomes a record with status FEHLER, so the loop carries on. Apart
 * from the list being built, nothing is carried from page to page.
 */
#include "tessavon/core/verarbeitung.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/ocr.h"
#include "tessavon/core/parser.h"
#include "tessavon/core/text.h"

#include <QHash>
#include <exception>
#include <utility>

namespace tessavon::core::verarbeitung {

namespace {

// Die Textschicht, wenn sie genug hält, sonst der OCR-Text des Seitenbilds, der die Schicht
// ersetzt, auch wenn er kürzer oder leer ist.
QString hole_text(const QString& pfad, int seite)
{
    const QString schicht = lader::lese_pdf_text(pfad, seite);
    // Length is measured in code points without outer whitespace, yet the layer is returned
    // untrimmed. 40 characters suffice; 39 lead to OCR.
    if (text::laenge(text::trimme(schicht)) >= MIN_TEXT)
        return schicht;
    return ocr::erkenne_text(lader::lade_bild(pfad, seite));
}

// Auf einer eigenen Rechnung des Benutzers ist der erkannte Name seine eigene Firma.
bool ist_eigene_firma(const QString& lieferant, const QString& eigene_firma)
{
    const QString eigen = parser::_normalisiere(eigene_firma);
    const QString fremd = parser::_normalisiere(lieferant);
    // Containment is tested both ways because either name may carry extras: "Müller GmbH" folds to
    // "muller gmbh" and contains "muller", from "MUELLER". An empty string is contained in every
    // text, hence the check on eigen here and on the supplier name in lies_seite.
    return !eigen.isEmpty() && (eigen.contains(fremd) || fremd.contains(eigen));
}

void lies_seite(Beleg& b, const aliase::Aliastabelle* aliase, const QString& eigene_firma)
{
    // Stored before parsing, so the record keeps its text even if the parser throws.
    b.ocr_text = hole_text(b.quelle, b.seite);
    parser::Parserergebnis werte = parser::parse_beleg(b.ocr_text, aliase);
    if (werte.art == QStringLiteral("rechnung") && !eigene_firma.isEmpty() && !werte.lieferant.isEmpty()
        && ist_eigene_firma(werte.lieferant, eigene_firma))
        werte.art = QStringLiteral("ausgangsrechnung");
    b.art = std::move(werte.art);
    b.datum = werte.datum;
    b.lieferant = std::move(werte.lieferant);
    b.netto = werte.netto;
    b.ust = werte.ust;
    b.brutto = werte.brutto;
    b.hinweise = std::move(werte.hinweise);
    // Comes last, since completeness can only be judged once the values are in place. A single
    // hint is enough for PRUEFEN.
    b.status = b.vollstaendig() && b.hinweise.isEmpty() ? Status::ERKANNT : Status::PRUEFEN;
}

bool ist_fortsetzung(const QList<Beleg>& ergebnis, const Beleg& neu)
{
    // Only the last record is compared, so the pages of a file must arrive in order and together.
    // A failed page is never folded in and stays visible as its own record.
    return !ergebnis.isEmpty() && ergebnis.last().quelle == neu.quelle && neu.status != Status::FEHLER
        && parser::ist_folgeseite(neu.ocr_text);
}

QString duplikat_hinweis(const Beleg& erster)
{
    return QStringLiteral("Möglicherweise doppelt – gleiche Werte wie „") + erster.anzeige_name()
        + QStringLiteral("“");
}

}  // namespace

Beleg verarbeite(const QString& pfad, int seite, bool mehrseitig, const aliase::Aliastabelle* aliase,
                 const QString& eigene_firma)
{
    Beleg b;
    b.quelle = pfad;
    b.seite = seite;
    b.mehrseitig = mehrseitig;
    // Eine schlechte Seite darf den Stapel nie anhalten: was auch schiefgeht, dieser Beleg trägt es.
    try {
        lies_seite(b, aliase, eigene_firma);
    } catch (const std::exception& e) {
        b.status = Status::FEHLER;
        b.fehler = fehlertext(e);
    } catch (...) {
        b.status = Status::FEHLER;
        b.fehler = QStringLiteral("Programmfehler: unbekannter Fehler");
    }
    return b;
}

QList<Beleg> verarbeite_ordnerseiten(const QList<lader::Belegseite>& seiten, const aliase::Aliastabelle* aliase,
                                     const Melde& melde, const QString& eigene_firma)
{
    QList<Beleg> ergebnis;
    for (qsizetype i = 0; i < seiten.size(); ++i) {
        const lader::Belegseite& s = seiten[i];
        const Beleg neu = verarbeite(s.datei, s.seite, s.aus_mehrseitiger_datei, aliase, eigene_firma);
        // Just the page number of a continuation is kept; its text and values are dropped.
        if (ist_fortsetzung(ergebnis, neu))
            ergebnis.last().folgeseiten.append(neu.seite);
        else
            ergebnis.append(neu);
        // Runs for folded pages too, so the count reaches the total even when the result has fewer
        // records.
        if (melde)
            melde(int(i + 1), int(seiten.size()), neu.anzeige_name());
    }
    markiere_duplikate(ergebnis);
    return ergebnis;
}

size_t qHash(const Stapelschluessel& s, size_t seed)
{
    // Covers the same three fields as operator==, as QHash needs equal keys to hash alike.
    return qHashMulti(seed, s.datum, s.lieferant, s.brutto);
}

std::optional<Stapelschluessel> stapelschluessel(const Beleg& b)
{
    if (!b.datum || b.lieferant.isEmpty() || !b.brutto)
        return std::nullopt;
    // "MUSTER" with 87.401 and "Muster" with 87.4 on one day share a key. Umlauts are not folded
    // here, so "Müller" and "Mueller" stay apart.
    return Stapelschluessel{*b.datum, text::klein(b.lieferant), text::auf_cent(*b.brutto)};
}

void markiere_duplikate(QList<Beleg>& belege)
{
    // Jede spätere Kopie nennt den ersten Beleg mit diesen Werten; der selbst bleibt, wie er ist.
    QHash<Stapelschluessel, qsizetype> erste;
    for (qsizetype i = 0; i < belege.size(); ++i) {
        const std::optional<Stapelschluessel> schluessel = stapelschluessel(belege[i]);
        if (!schluessel)
            continue;
        const auto gefunden = erste.constFind(*schluessel);
        if (gefunden == erste.cend()) {
            // Only the first index is stored: with equal records at 0, 2 and 5, both later ones
            // name record 0. Hints are appended on every call, so one list should be marked once.
            erste.insert(*schluessel, i);
            continue;
        }
        belege[i].hinweise.append(duplikat_hinweis(belege[*gefunden]));
        belege[i].status = Status::PRUEFEN;
    }
}

}  // namespace tessavon::core::verarbeitung
