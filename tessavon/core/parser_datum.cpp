// Datumserkennung des Parsers.

#include "tessavon/core/parser.h"
#include "tessavon/core/parser_intern.h"

#include "tessavon/core/text.h"

#include <algorithm>
#include <utility>

namespace tessavon::core::parser {

namespace {

// Both ends of the window count: a date exactly this many days before `bis` is still accepted, and
// so is `bis` itself.
constexpr int DATUM_FENSTER_TAGE = 2920;

// Falsch nur, wenn die Zeile keine Dezimalziffer hält; ein Surrogat kann die Hälfte einer sein.
bool kann_ziffer_haben(QStringView zeile)
{
    return std::any_of(zeile.begin(), zeile.end(), [](QChar c) { return c.isDigit() || c.isSurrogate(); });
}

long long zahl(const QRegularExpressionMatch& treffer, int gruppe)
{
    return text::ziffernwert(treffer.capturedView(gruppe));
}

}  // namespace

const QRegularExpression& DATUM_MUSTER()
{
    // Four digits are tried before two, otherwise "2026" would be read as year 20. Each separator
    // is exactly one character, so "14. 03. 2026" does not match.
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
    // The range check comes before the narrowing to int. It lets 31.02. through, which
    // QDate::isValid then rejects.
    if (jahr < 1 || jahr > 9999 || monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    const int j = static_cast<int>(jahr);
    const int m = static_cast<int>(monat);
    const int t = static_cast<int>(tag);
    if (!QDate::isValid(j, m, t))
        return std::nullopt;
    return QDate(j, m, t);
}

std::optional<QDate> intern::datum_in(const Belegtext& t, QDate bis)
{
    const QDate fruehestens = bis.addDays(-DATUM_FENSTER_TAGE);
    // Das höchste Gewicht gewinnt, dann das späteste Datum; die Fundreihenfolge zählt nicht.
    std::optional<std::pair<int, QDate>> bester;
    const auto nimm = [&](int gewicht, std::optional<QDate> d) {
        if (!d || *d < fruehestens || *d > bis)
            return;
        // The pair compares weight first: 01.03. beside a keyword (10) beats a later 15.03.
        // without one (0).
        if (!bester || std::pair(gewicht, *d) > *bester)
            bester = std::pair(gewicht, *d);
    };

    bool davor_stichwort = false;
    for (qsizetype i = 0; i < t.zeilen.size(); ++i) {
        const QString& zeile = t.zeilen[i];
        const bool stichwort = stichwort_tabellen(t.zeilen_klein[i]) & DATUM;
        // A label also lifts the line directly below it, for "Datum" with the date printed
        // underneath.
        const int gewicht = stichwort || davor_stichwort ? 10 : 0;
        // Eine Suche kostet mehr als der Blick nach einem Zeichen, ohne das sie nichts findet.
        if (zeile.contains(u'-'))
            for (auto it = DATUM_ISO().globalMatch(zeile); it.hasNext();) {
                const auto d = it.next();
                // The extra point settles lines that both patterns read: in "2026-03-04 24" the
                // other one sees 03-04 24, that is 3 April 2024, with weight 0.
                nimm(gewicht + 1, _baue_datum(zahl(d, 3), zahl(d, 2), zahl(d, 1)));
            }
        if (kann_ziffer_haben(zeile))
            for (auto it = DATUM_MUSTER().globalMatch(zeile); it.hasNext();) {
                const auto d = it.next();
                long long jahr = zahl(d, 3);
                // 26 becomes 2026. There is no 19xx: 99 becomes 2099, which is dropped if it lies
                // after `bis`.
                if (jahr < 100)
                    jahr += 2000;
                nimm(gewicht, _baue_datum(zahl(d, 1), zahl(d, 2), jahr));
            }
        // Carries only this line's own keyword, not the inherited one, so the bonus reaches one
        // line and no further.
        davor_stichwort = stichwort;
    }
    if (!bester)
        return std::nullopt;
    return bester->second;
}

std::optional<QDate> finde_datum(const QString& text, std::optional<QDate> heute)
{
    return intern::datum_in(intern::zerlege(text), heute.value_or(QDate::currentDate()));
}

}  // namespace tessavon::core::parser
