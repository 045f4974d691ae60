// Einstieg des Parsers und Belegart; die gemeinsame Zerlegung des Textes.

#include "tessavon/core/parser.h"
#include "tessavon/core/parser_intern.h"

#include "tessavon/core/text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessavon::core::parser {

namespace {

// Both hints are appended before the amounts are read, so they also stay on a result that ends up
// as a delivery note.
const QString KEIN_DATUM = QStringLiteral("Kein Datum gefunden");
const QString KEIN_LIEFERANT = QStringLiteral("Kein Lieferant erkannt");

bool nennt_lieferschein(const QString& klein)
{
    // Expects text that is already lowercased. The match is a plain substring, so compounds that
    // contain the word count as well.
    return klein.contains(QStringLiteral("lieferschein"));
}

}  // namespace

namespace intern {

// Die Stichwörter sind nach ihrem ersten Zeichen gruppiert (auf 7 Bit gefaltet, ein Zusammenstoß
// kostet nur einen Vergleich): ein Durchgang über die Zeile ersetzt eine Suche je Stichwort.
unsigned stichwort_tabellen(QStringView zeile_klein)
{
    struct Stichwort {
        QString wort;
        unsigned tabelle;
    };
    // Built once, on the first call. Every keyword must be non-empty, because front() picks its
    // group, and lowercase, because it is compared with a lowercased line.
    static const auto nach_anfang = [] {
        std::array<QList<Stichwort>, 128> index;
        const std::pair<const QStringList&, unsigned> tabellen[] = {
            {DATUM_SCHLUESSEL, DATUM}, {KEIN_BETRAG, OHNE_BETRAG}, {BRUTTO_SCHLUESSEL, BRUTTO},
            {NETTO_SCHLUESSEL, NETTO}, {UST_SCHLUESSEL, UST},
        };
        for (const auto& [woerter, tabelle] : tabellen)
            for (const QString& wort : woerter)
                index[wort.front().unicode() & 0x7F].append({wort, tabelle});
        return index;
    }();
    unsigned gefunden = 0;
    for (qsizetype i = 0; i < zeile_klein.size(); ++i) {
        const QStringView rest = zeile_klein.sliced(i);
        // Folding sends "ô" (0xF4) to the group of "t" (0x74), where the full comparison then
        // rejects it. A table already found is skipped. Keywords also match inside words, and one
        // line can set several bits: "netto 100,00 ust 20,00" gives NETTO | UST.
        for (const Stichwort& s : nach_anfang[rest.front().unicode() & 0x7F])
            if (!(gefunden & s.tabelle) && rest.size() >= s.wort.size()
                && std::equal(s.wort.begin(), s.wort.end(), rest.begin()))
                gefunden |= s.tabelle;
    }
    return gefunden;
}

QString ohne_einzelne_surrogate(const QString& text)
{
    // A lone surrogate makes the string invalid UTF-16, and QRegularExpression then finds no match
    // in it at all.
    return text::ersetze_einzelne_surrogate(text, u"\uFFFD");
}

Belegtext zerlege(const QString& roh)
{
    const QString text = ohne_einzelne_surrogate(roh);
    Belegtext t{text::zeilen(text), text::klein(text), {}};
    // Lowercasing happens after the split, so zeilen_klein[i] belongs to zeilen[i]; the date and
    // amount searches index both with the same i.
    t.zeilen_klein.reserve(t.zeilen.size());
    for (const QString& zeile : t.zeilen)
        t.zeilen_klein.append(text::klein(zeile));
    return t;
}

}  // namespace intern

const QRegularExpression& FOLGESEITE_MUSTER()
{
    // "Seite 1 von 3" does not match, since a single digit must be 2 to 9; "Seite 10/12" matches
    // through the second branch.
    static const QRegularExpression re = text::muster(QStringLiteral("seite:?\\s*([2-9]|\\d{2,})\\s*(?:von|/)\\s*\\d"), true);
    return re;
}

bool ist_folgeseite(const QString& text)
{
    return FOLGESEITE_MUSTER().match(intern::ohne_einzelne_surrogate(text)).hasMatch();
}

bool ist_lieferschein(const QString& text)
{
    return nennt_lieferschein(text::klein(text));
}

Parserergebnis parse_beleg(const QString& text, const aliase::Aliastabelle* aliase)
{
    const intern::Belegtext t = intern::zerlege(text);
    Parserergebnis ergebnis{QStringLiteral("rechnung"), intern::datum_in(t, QDate::currentDate()),
                            intern::lieferant_in(t, aliase), {}, {}, {}, {}};
    if (!ergebnis.datum)
        ergebnis.hinweise.append(KEIN_DATUM);
    if (ergebnis.lieferant.isEmpty())
        ergebnis.hinweise.append(KEIN_LIEFERANT);

    const Betraege betraege = intern::betraege_in(t);
    // Doubt is read from the wording of the hints in parser_betraege.cpp, so rewording one there
    // can change the document type here.
    const bool unsicher = std::any_of(betraege.hinweise.begin(), betraege.hinweise.end(), [](const QString& h) {
        return h.contains(QStringLiteral("prüfen")) || h.contains(QStringLiteral("gefunden"));
    });
    // Ein Lieferschein trägt keine Beträge; eine Rechnung, die ihren Lieferschein nennt, behält saubere.
    if (nennt_lieferschein(t.klein) && (!betraege.brutto || unsicher)) {
        // Returning here leaves all three amounts empty and drops their hints.
        ergebnis.art = QStringLiteral("lieferschein");
        return ergebnis;
    }
    ergebnis.netto = betraege.netto;
    ergebnis.ust = betraege.ust;
    ergebnis.brutto = betraege.brutto;
    ergebnis.hinweise.append(betraege.hinweise);
    return ergebnis;
}

}  // namespace tessavon::core::parser
