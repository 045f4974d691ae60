#include "tessavon/core/parser.h"

#include "tessavon/core/fehler.h"
#include "tessavon/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace tessavon::core::parser {

namespace {

// Net plus tax may miss gross by a cent of rounding.
constexpr double TOLERANZ = 0.011;
constexpr int DATUM_FENSTER_TAGE = 2920;
constexpr int NACHBAR_REICHWEITE = 3;
constexpr int KOPF_ZEILEN = 8;
constexpr int MIN_NAME = 3;
constexpr int MAX_NAME = 40;

const QString KEIN_DATUM = QStringLiteral("Kein Datum gefunden");
const QString KEIN_LIEFERANT = QStringLiteral("Kein Lieferant erkannt");
const QString BRUTTO_GERATEN = QStringLiteral("Brutto ohne Schlüsselwort übernommen (größter Betrag) – bitte prüfen");
const QString SUMME_FALSCH = QStringLiteral("Netto + USt ergibt nicht Brutto – bitte prüfen");
const QString KEIN_BETRAG_GEFUNDEN = QStringLiteral("Kein Betrag gefunden");

bool enthaelt_eines(const QString& zeile_klein, const QStringList& woerter)
{
    return std::any_of(woerter.begin(), woerter.end(),
                       [&](const QString& wort) { return zeile_klein.contains(wort); });
}

long long zahl(const QRegularExpressionMatch& treffer, int gruppe)
{
    return text::ziffernwert(treffer.capturedView(gruppe));
}

const QString BETRAG_QUELLE = QStringLiteral(
    "(?:€\\s*)?(\\d{1,3}(?:[. ]\\d{3})+,\\d{2}|\\d+,\\d{2})(?!\\d)(?!\\s*%)(?:\\s*(?:€|EUR))?");

// Exactly the whole of a trimmed line is one amount.
const QRegularExpression& BETRAG_ALLEIN()
{
    static const QRegularExpression re = text::muster(QRegularExpression::anchoredPattern(BETRAG_QUELLE));
    return re;
}

// One entry per amount kind, in the order brutto, netto, ust.
struct Betragsart {
    const QStringList& schluessel;
    QList<Betragskandidat> Betragskandidaten::*liste;
    bool kleinster;  // a tax line also lists the rate or the net amount, the tax is the smaller one
};

const Betragsart BETRAGSARTEN[] = {
    {BRUTTO_SCHLUESSEL, &Betragskandidaten::brutto, false},
    {NETTO_SCHLUESSEL, &Betragskandidaten::netto, false},
    {UST_SCHLUESSEL, &Betragskandidaten::ust, true},
};

// Known supplier names folded, with ASCII-only word edges: OCR text is folded the same way.
const QList<QRegularExpression>& BEKANNTE_MUSTER()
{
    static const QList<QRegularExpression> muster = [] {
        QList<QRegularExpression> liste;
        for (const QString& name : BEKANNTE_LIEFERANTEN)
            liste.append(text::muster(QStringLiteral("(?<![a-z0-9])") + QRegularExpression::escape(_normalisiere(name))
                                      + QStringLiteral("(?![a-z0-9])")));
        return liste;
    }();
    return muster;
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
    const QList<QRegularExpression>& muster = BEKANNTE_MUSTER();
    for (qsizetype i = 0; i < muster.size(); ++i)
        if (muster[i].match(text_norm).hasMatch())
            return BEKANNTE_LIEFERANTEN[i];
    return QString();
}

QString aus_kopfzeilen(const QString& text)
{
    QStringList brauchbar;
    const QStringList zeilen = text::zeilen(text);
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

// --- Datum ---

const QRegularExpression& DATUM_MUSTER()
{
    static const QRegularExpression re = text::muster(QStringLiteral("\\b(\\d{1,2})[.\\s/-](\\d{1,2})[.\\s/-](\\d{4}|\\d{2})"));
    return re;
}

const QRegularExpression& DATUM_ISO()
{
    static const QRegularExpression re = text::muster(QStringLiteral("\\b(\\d{4})-(\\d{2})-(\\d{2})\\b"));
    return re;
}

std::optional<QDate> _baue_datum(long long tag, long long monat, long long jahr)
{
    if (jahr < 1 || jahr > 9999 || monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    const int j = static_cast<int>(jahr);
    const int m = static_cast<int>(monat);
    const int t = static_cast<int>(tag);
    if (!QDate::isValid(j, m, t))
        return std::nullopt;
    return QDate(j, m, t);
}

std::optional<QDate> finde_datum(const QString& text, std::optional<QDate> heute)
{
    const QDate bis = heute.value_or(QDate::currentDate());
    const QDate fruehestens = bis.addDays(-DATUM_FENSTER_TAGE);
    // Highest weight wins, then the latest date; the order found does not matter.
    std::optional<std::pair<int, QDate>> bester;
    const auto nimm = [&](int gewicht, std::optional<QDate> d) {
        if (!d || *d < fruehestens || *d > bis)
            return;
        if (!bester || std::pair(gewicht, *d) > *bester)
            bester = std::pair(gewicht, *d);
    };

    QString davor;
    for (const QString& zeile : text::zeilen(text)) {
        const QString zeile_klein = text::klein(zeile);
        const int gewicht = enthaelt_eines(zeile_klein, DATUM_SCHLUESSEL) || enthaelt_eines(davor, DATUM_SCHLUESSEL) ? 10 : 0;
        for (auto it = DATUM_ISO().globalMatch(zeile); it.hasNext();) {
            const auto t = it.next();
            nimm(gewicht + 1, _baue_datum(zahl(t, 3), zahl(t, 2), zahl(t, 1)));
        }
        for (auto it = DATUM_MUSTER().globalMatch(zeile); it.hasNext();) {
            const auto t = it.next();
            long long jahr = zahl(t, 3);
            if (jahr < 100)
                jahr += 2000;
            nimm(gewicht, _baue_datum(zahl(t, 1), zahl(t, 2), jahr));
        }
        davor = zeile_klein;
    }
    if (!bester)
        return std::nullopt;
    return bester->second;
}

// --- Beträge ---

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
    if (ascii.empty() || fehler != std::errc() || stelle != ende || !std::isfinite(wert))
        throw WertFehler(QStringLiteral("„%1“ ist kein Betrag").arg(s));
    return wert;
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

Betraege finde_betraege(const QString& text)
{
    const QStringList zeilen = text::zeilen(text);
    Betragskandidaten kandidaten;
    QList<double> alle;

    // The nearest line that is one amount alone, passing over empty and currency-only lines.
    const auto nachbar_betrag = [&zeilen](int start, int richtung) -> std::optional<std::pair<double, int>> {
        for (int j = start + richtung; j >= 0 && j < zeilen.size() && std::abs(j - start) <= NACHBAR_REICHWEITE;
             j += richtung) {
            const QString z = text::trimme(zeilen[j]);
            if (z.isEmpty() || WAEHRUNG_ZEILE().match(z).hasMatch())
                continue;
            const auto treffer = BETRAG_ALLEIN().match(z);
            if (!treffer.hasMatch())
                return std::nullopt;
            return std::pair(_zu_zahl(treffer.captured(1)), j);
        }
        return std::nullopt;
    };
    // The first candidate of a line that named only this kind, else the first of all.
    const auto erster = [](const QList<Betragskandidat>& liste) -> std::optional<double> {
        if (liste.isEmpty())
            return std::nullopt;
        const auto exklusiv = std::find_if(liste.begin(), liste.end(), [](const auto& k) { return k.exklusiv; });
        return exklusiv != liste.end() ? exklusiv->wert : liste.first().wert;
    };

    for (int i = 0; i < zeilen.size(); ++i) {
        const QString zeile_klein = text::klein(zeilen[i]);
        if (enthaelt_eines(zeile_klein, KEIN_BETRAG))
            continue;
        QList<double> inline_betraege;
        for (auto it = BETRAG_MUSTER().globalMatch(zeilen[i]); it.hasNext();)
            inline_betraege.append(_zu_zahl(it.next().captured(1)));
        alle.append(inline_betraege);

        QList<const Betragsart*> felder;
        for (const Betragsart& art : BETRAGSARTEN)
            if (enthaelt_eines(zeile_klein, art.schluessel))
                felder.append(&art);
        const bool exklusiv = felder.size() == 1;
        for (const Betragsart* art : felder) {
            QList<Betragskandidat>& liste = kandidaten.*(art->liste);
            if (!inline_betraege.isEmpty()) {
                const auto [kleinster, groesster] = std::minmax_element(inline_betraege.begin(), inline_betraege.end());
                liste.append({art->kleinster ? *kleinster : *groesster, i, exklusiv});
            }
            for (const int richtung : {+1, -1})
                if (const auto treffer = nachbar_betrag(i, richtung))
                    liste.append({treffer->first, treffer->second, exklusiv});
        }
    }

    Betraege ergebnis;
    if (const auto beste = _konsistente_kombination(kandidaten)) {
        ergebnis.netto = beste->netto;
        ergebnis.ust = beste->ust;
        ergebnis.brutto = beste->brutto;
        return ergebnis;
    }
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

// --- Lieferant ---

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
    static const std::pair<QString, QString> FALTUNG[] = {
        {QStringLiteral("ä"), QStringLiteral("a")}, {QStringLiteral("ö"), QStringLiteral("o")},
        {QStringLiteral("ü"), QStringLiteral("u")}, {QStringLiteral("ß"), QStringLiteral("ss")},
        {QStringLiteral("ae"), QStringLiteral("a")}, {QStringLiteral("oe"), QStringLiteral("o")},
        {QStringLiteral("ue"), QStringLiteral("u")},
    };
    QString ergebnis = text::klein(s);
    for (const auto& [von, nach] : FALTUNG)
        ergebnis.replace(von, nach);
    return ergebnis;
}

QString finde_lieferant(const QString& text, const aliase::Aliastabelle* aliase)
{
    if (aliase && !aliase->empty()) {
        if (auto name = aus_aliasen(text::klein(text), *aliase))
            return *name;
    }
    const QString bekannt = aus_bekannten(_normalisiere(text));
    if (!bekannt.isEmpty())
        return bekannt;
    return aus_kopfzeilen(text);
}

// --- Einstieg ---

const QRegularExpression& FOLGESEITE_MUSTER()
{
    static const QRegularExpression re = text::muster(QStringLiteral("seite:?\\s*([2-9]|\\d{2,})\\s*(?:von|/)\\s*\\d"), true);
    return re;
}

bool ist_folgeseite(const QString& text)
{
    return FOLGESEITE_MUSTER().match(text).hasMatch();
}

bool ist_lieferschein(const QString& text)
{
    return text::klein(text).contains(QStringLiteral("lieferschein"));
}

Parserergebnis parse_beleg(const QString& text, const aliase::Aliastabelle* aliase)
{
    Parserergebnis ergebnis{QStringLiteral("rechnung"), finde_datum(text), finde_lieferant(text, aliase), {}, {}, {}, {}};
    if (!ergebnis.datum)
        ergebnis.hinweise.append(KEIN_DATUM);
    if (ergebnis.lieferant.isEmpty())
        ergebnis.hinweise.append(KEIN_LIEFERANT);

    const Betraege betraege = finde_betraege(text);
    const bool unsicher = std::any_of(betraege.hinweise.begin(), betraege.hinweise.end(), [](const QString& h) {
        return h.contains(QStringLiteral("prüfen")) || h.contains(QStringLiteral("gefunden"));
    });
    // A delivery note carries no amounts; an invoice quoting its delivery note keeps clean ones.
    if (ist_lieferschein(text) && (!betraege.brutto || unsicher)) {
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
