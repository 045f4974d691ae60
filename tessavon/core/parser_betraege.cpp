// Betragserkennung des Parsers: Netto, USt und Brutto.

#include "tessavon/core/parser.h"
#include "tessavon/core/parser_intern.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace tessavon::core::parser {

namespace {

// Netto plus Steuer darf das Brutto um einen Rundungscent verfehlen.
constexpr double TOLERANZ = 0.011;

constexpr int NACHBAR_REICHWEITE = 3;

const QString BRUTTO_GERATEN = QStringLiteral("Brutto ohne Schlüsselwort übernommen (größter Betrag) – bitte prüfen");
const QString SUMME_FALSCH = QStringLiteral("Netto + USt ergibt nicht Brutto – bitte prüfen");
const QString KEIN_BETRAG_GEFUNDEN = QStringLiteral("Kein Betrag gefunden");

const QString BETRAG_QUELLE = QStringLiteral(
    "(?:€\\s*)?(\\d{1,3}(?:[. ]\\d{3})+,\\d{2}|\\d+,\\d{2})(?!\\d)(?!\\s*%)(?:\\s*(?:€|EUR))?");

// Genau die ganze getrimmte Zeile ist ein Betrag.
const QRegularExpression& BETRAG_ALLEIN()
{
    static const QRegularExpression re = text::muster(QRegularExpression::anchoredPattern(BETRAG_QUELLE));
    return re;
}

// Ein Eintrag je Betragsart, in der Reihenfolge brutto, netto, ust.
struct Betragsart {
    intern::Stichworttabelle schluessel;
    QList<Betragskandidat> Betragskandidaten::*liste;
    bool kleinster;  // eine Steuerzeile nennt auch Satz oder Nettobetrag; die Steuer ist der kleinere
};

const Betragsart BETRAGSARTEN[] = {
    {intern::BRUTTO, &Betragskandidaten::brutto, false},
    {intern::NETTO, &Betragskandidaten::netto, false},
    {intern::UST, &Betragskandidaten::ust, true},
};

}  // namespace

const QRegularExpression& BETRAG_MUSTER()
{
    static const QRegularExpression re = text::muster(BETRAG_QUELLE);
    return re;
}

const QRegularExpression& WAEHRUNG_ZEILE()
{
    static const QRegularExpression re = text::muster(QStringLiteral("^\\s*(?:€|EUR)\\s*$"));
    return re;
}

double _zu_zahl(const QString& s)
{
    std::string ascii;
    ascii.reserve(s.size());
    for (const char32_t c : s.toUcs4()) {
        if (c == U'.' || c == U' ')
            continue;
        if (c == U',')
            ascii += '.';
        else if (QChar::category(c) == QChar::Number_DecimalDigit)
            ascii += static_cast<char>('0' + QChar::digitValue(c));
        else
            ascii += c < 0x80 ? static_cast<char>(c) : '?';
    }
    double wert = 0;
    const char* ende = ascii.data() + ascii.size();
    const auto [stelle, fehler] = std::from_chars(ascii.data(), ende, wert, std::chars_format::fixed);
    if (ascii.empty() || stelle != ende || (fehler != std::errc() && fehler != std::errc::result_out_of_range))
        throw WertFehler(QStringLiteral("„%1“ ist kein Betrag").arg(s));
    // Mehr als 308 Stellen: das nächste double ist unendlich, und kein Belegtext lässt den Parser scheitern.
    return fehler == std::errc() ? wert : std::numeric_limits<double>::infinity();
}

std::optional<Kombination> _konsistente_kombination(const Betragskandidaten& kandidaten)
{
    for (const Betragskandidat& b : kandidaten.brutto)
        for (const Betragskandidat& n : kandidaten.netto) {
            if (n.zeile == b.zeile || n.wert > b.wert)
                continue;
            for (const Betragskandidat& u : kandidaten.ust) {
                if (u.zeile == b.zeile || u.zeile == n.zeile || u.wert >= n.wert)
                    continue;
                if (std::abs((n.wert + u.wert) - b.wert) <= TOLERANZ)
                    return Kombination{n.wert, u.wert, b.wert};
            }
        }
    return std::nullopt;
}

namespace {

// Die nächste Zeile, die nur ein Betrag ist; leere Zeilen und solche nur mit Währung werden übergangen.
std::optional<std::pair<double, int>> nachbar_betrag(const QStringList& zeilen, int start, int richtung)
{
    for (int j = start + richtung; j >= 0 && j < zeilen.size() && std::abs(j - start) <= NACHBAR_REICHWEITE;
         j += richtung) {
        const QString z = text::trimme(zeilen[j]);
        // Eine getrimmte Währungszeile ist "€" oder "EUR", ein Betrag braucht sein Komma.
        if (z.isEmpty() || (z.size() <= 3 && WAEHRUNG_ZEILE().match(z).hasMatch()))
            continue;
        const auto treffer = z.contains(u',') ? BETRAG_ALLEIN().match(z) : QRegularExpressionMatch();
        if (!treffer.hasMatch())
            return std::nullopt;
        return std::pair(_zu_zahl(treffer.captured(1)), j);
    }
    return std::nullopt;
}

// Der erste Kandidat einer Zeile, die nur diese Art nannte, sonst der erste überhaupt.
std::optional<double> erster(const QList<Betragskandidat>& liste)
{
    if (liste.isEmpty())
        return std::nullopt;
    const auto exklusiv = std::find_if(liste.begin(), liste.end(), [](const auto& k) { return k.exklusiv; });
    return exklusiv != liste.end() ? exklusiv->wert : liste.first().wert;
}

// Zeile für Zeile: die Beträge jeder betrachteten Zeile in `alle`, dazu die Kandidaten jeder Art
// aus den Zeilen, die sie nennen, und aus deren Nachbarzeilen.
void sammle_kandidaten(const intern::Belegtext& t, Betragskandidaten& kandidaten, QList<double>& alle)
{
    const QStringList& zeilen = t.zeilen;
    for (int i = 0; i < zeilen.size(); ++i) {
        const unsigned stichwoerter = intern::stichwort_tabellen(t.zeilen_klein[i]);
        if (stichwoerter & intern::OHNE_BETRAG)
            continue;
        QList<double> inline_betraege;
        if (zeilen[i].contains(u','))
            for (auto it = BETRAG_MUSTER().globalMatch(zeilen[i]); it.hasNext();)
                inline_betraege.append(_zu_zahl(it.next().captured(1)));
        alle.append(inline_betraege);

        QList<const Betragsart*> felder;
        for (const Betragsart& art : BETRAGSARTEN)
            if (stichwoerter & art.schluessel)
                felder.append(&art);
        const bool exklusiv = felder.size() == 1;
        for (const Betragsart* art : felder) {
            QList<Betragskandidat>& liste = kandidaten.*(art->liste);
            if (!inline_betraege.isEmpty()) {
                const auto [kleinster, groesster] = std::minmax_element(inline_betraege.begin(), inline_betraege.end());
                liste.append({art->kleinster ? *kleinster : *groesster, i, exklusiv});
            }
            for (const int richtung : {+1, -1})
                if (const auto treffer = nachbar_betrag(zeilen, i, richtung))
                    liste.append({treffer->first, treffer->second, exklusiv});
        }
    }
}

// Ohne stimmige Kombination: je Art der erste Kandidat, notfalls der größte Betrag als Brutto;
// ein fehlender Netto- oder Steuerbetrag ergibt sich aus den beiden anderen.
Betraege ohne_kombination(const Betragskandidaten& kandidaten, const QList<double>& alle)
{
    Betraege ergebnis;
    auto& [netto, ust, brutto, hinweise] = ergebnis;
    brutto = erster(kandidaten.brutto);
    netto = erster(kandidaten.netto);
    ust = erster(kandidaten.ust);
    if (!brutto && !alle.isEmpty()) {
        brutto = *std::max_element(alle.begin(), alle.end());
        hinweise.append(BRUTTO_GERATEN);
    }
    if (brutto && netto && ust) {
        if (std::abs((*netto + *ust) - *brutto) > TOLERANZ)
            hinweise.append(SUMME_FALSCH);
    } else if (brutto && netto) {
        const double diff = text::auf_cent(*brutto - *netto);
        if (diff > 0 && diff < *brutto)
            ust = diff;
    } else if (brutto && ust) {
        const double diff = text::auf_cent(*brutto - *ust);
        if (diff > 0)
            netto = diff;
    }
    if (!brutto)
        hinweise.append(KEIN_BETRAG_GEFUNDEN);
    return ergebnis;
}

}  // namespace

Betraege intern::betraege_in(const Belegtext& t)
{
    Betragskandidaten kandidaten;
    QList<double> alle;
    sammle_kandidaten(t, kandidaten, alle);
    if (const auto beste = _konsistente_kombination(kandidaten))
        return {beste->netto, beste->ust, beste->brutto, {}};
    return ohne_kombination(kandidaten, alle);
}

Betraege finde_betraege(const QString& text)
{
    return intern::betraege_in(intern::zerlege(text));
}

}  // namespace tessavon::core::parser
