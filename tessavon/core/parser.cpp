// Einstieg des Parsers und Belegart; die gemeinsame Zerlegung des Textes.

#include "tessavon/core/parser.h"
#include "tessavon/core/parser_intern.h"

#include "tessavon/core/text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessavon::core::parser {

namespace {

const QString KEIN_DATUM = QStringLiteral("Kein Datum gefunden");
const QString KEIN_LIEFERANT = QStringLiteral("Kein Lieferant erkannt");

bool nennt_lieferschein(const QString& klein)
{
    return klein.contains(QStringLiteral("lieferschein"));
}

}  // namespace

namespace intern {

// The tables with an entry contained in the lower-case line. Keywords are grouped by their
// first character (folded to 7 bits, a collision only costs one comparison), so one pass
// over the line replaces a substring search per keyword.
unsigned stichwort_tabellen(QStringView zeile_klein)
{
    struct Stichwort {
        QString wort;
        unsigned tabelle;
    };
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
        for (const Stichwort& s : nach_anfang[rest.front().unicode() & 0x7F])
            if (!(gefunden & s.tabelle) && rest.size() >= s.wort.size()
                && std::equal(s.wort.begin(), s.wort.end(), rest.begin()))
                gefunden |= s.tabelle;
    }
    return gefunden;
}

QString ohne_einzelne_surrogate(const QString& text)
{
    return text::ersetze_einzelne_surrogate(text, u"\uFFFD");
}

Belegtext zerlege(const QString& roh)
{
    const QString text = ohne_einzelne_surrogate(roh);
    Belegtext t{text::zeilen(text), text::klein(text), {}};
    t.zeilen_klein.reserve(t.zeilen.size());
    for (const QString& zeile : t.zeilen)
        t.zeilen_klein.append(text::klein(zeile));
    return t;
}

}  // namespace intern

const QRegularExpression& FOLGESEITE_MUSTER()
{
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
    const bool unsicher = std::any_of(betraege.hinweise.begin(), betraege.hinweise.end(), [](const QString& h) {
        return h.contains(QStringLiteral("prüfen")) || h.contains(QStringLiteral("gefunden"));
    });
    // A delivery note carries no amounts; an invoice quoting its delivery note keeps clean ones.
    if (nennt_lieferschein(t.klein) && (!betraege.brutto || unsicher)) {
        ergebnis.art = QStringLiteral("lieferschein");
        return ergebnis;
    }
    ergebnis.netto = betraege.netto;
    ergebnis.ust = betraege.ust;
    ergebnis.brutto = betraege.brutto;
    ergebnis.hinweise.append(betraege.hinweise);
    return ergebnis;
}

namespace {

constexpr int KOPF_ZEILEN = 8;
constexpr int MIN_NAME = 3;
constexpr int MAX_NAME = 40;

QString bekannter_name_muster(const QString& namen)
{
    return QStringLiteral("(?<![a-z0-9])") + namen + QStringLiteral("(?![a-z0-9])");
}

// Known supplier names folded, with ASCII-only word edges: OCR text is folded the same way.
const QList<QRegularExpression>& BEKANNTE_MUSTER()
{
    static const QList<QRegularExpression> muster = [] {
        QList<QRegularExpression> liste;
        for (const QString& name : BEKANNTE_LIEFERANTEN)
            liste.append(text::muster(bekannter_name_muster(QRegularExpression::escape(_normalisiere(name)))));
        return liste;
    }();
    return muster;
}

// All known names in one pattern: most receipts name none of them, and then one search over
// the text replaces one per name.
const QRegularExpression& EIN_BEKANNTER()
{
    static const QRegularExpression re = [] {
        QStringList namen;
        for (const QString& name : BEKANNTE_LIEFERANTEN)
            namen.append(QRegularExpression::escape(_normalisiere(name)));
        return text::muster(bekannter_name_muster(QStringLiteral("(?:") + namen.join(u'|') + u')'));
    }();
    return re;
}

// The folding table in one pass over a lower-case text: ä, ö, ü and ß first, then an "e" after
// a, o or u is dropped. This equals the seven replacements in turn, since dropping such an "e"
// never forms nor breaks another of the pairs "ae", "oe", "ue".
QString falte(const QString& klein)
{
    QString ergebnis(klein.size() * 2, Qt::Uninitialized);  // room for every ß as "ss"
    QChar* aus = ergebnis.data();
    for (qsizetype i = 0; i < klein.size(); ++i) {
        char16_t c = klein[i].unicode();
        switch (c) {
        case u'ä': c = u'a'; break;
        case u'ö': c = u'o'; break;
        case u'ü': c = u'u'; break;
        case u'ß': *aus++ = u's'; c = u's'; break;
        default: break;
        }
        *aus++ = c;
        if ((c == u'a' || c == u'o' || c == u'u') && i + 1 < klein.size() && klein[i + 1] == u'e')
            ++i;
    }
    ergebnis.truncate(aus - ergebnis.constData());
    return ergebnis;
}

std::optional<QString> aus_aliasen(const QString& text_klein, const aliase::Aliastabelle& aliase)
{
    for (const auto& [name, varianten] : aliase) {
        if (text_klein.contains(text::klein(name)))
            return name;
        for (const QString& variante : varianten)
            if (text_klein.contains(text::klein(variante)))
                return name;
    }
    return std::nullopt;
}

QString aus_bekannten(const QString& text_norm)
{
    if (!EIN_BEKANNTER().match(text_norm).hasMatch())
        return QString();
    const QList<QRegularExpression>& muster = BEKANNTE_MUSTER();
    for (qsizetype i = 0; i < muster.size(); ++i)
        if (muster[i].match(text_norm).hasMatch())
            return BEKANNTE_LIEFERANTEN[i];
    return QString();
}

QString aus_kopfzeilen(const QStringList& zeilen)
{
    QStringList brauchbar;
    for (const QString& zeile : zeilen.mid(0, KOPF_ZEILEN)) {
        const QString z = text::trimme(zeile);
        if (text::laenge(z) >= MIN_NAME && !UNBRAUCHBARE_ZEILE().match(z).hasMatch())
            brauchbar.append(z);
    }
    if (brauchbar.isEmpty())
        return QString();
    const auto mit_form = std::find_if(brauchbar.begin(), brauchbar.end(),
                                       [](const QString& z) { return FIRMENFORM().match(z).hasMatch(); });
    const QString& kandidat = mit_form != brauchbar.end() ? *mit_form : brauchbar.first();
    return text::trimme(text::anfang(kandidat, MAX_NAME));
}

}  // namespace

const QRegularExpression& UNBRAUCHBARE_ZEILE()
{
    static const QRegularExpression re = text::muster(
        QStringLiteral("^\\s*$|rechnung|kassenbon|beleg|quittung|datum|uid|atu\\d|steuernr|tel\\.|telefon|www\\.|@|"
                       "^\\d[\\d\\s./-]*$"),
        true);
    return re;
}

const QRegularExpression& FIRMENFORM()
{
    static const QRegularExpression re =
        text::muster(QStringLiteral("\\b(?:gmbh|ag|kg|og|e\\.u\\.|ges\\.m\\.b\\.h\\.|co)(?!\\w)"), true);
    return re;
}

QString _normalisiere(const QString& s)
{
    return falte(text::klein(s));
}

QString intern::lieferant_in(const Belegtext& t, const aliase::Aliastabelle* aliase)
{
    if (aliase && !aliase->empty()) {
        if (auto name = aus_aliasen(t.klein, *aliase))
            return *name;
    }
    const QString bekannt = aus_bekannten(falte(t.klein));
    if (!bekannt.isEmpty())
        return bekannt;
    return aus_kopfzeilen(t.zeilen);
}

QString finde_lieferant(const QString& text, const aliase::Aliastabelle* aliase)
{
    return intern::lieferant_in(intern::zerlege(text), aliase);
}

}  // namespace tessavon::core::parser
