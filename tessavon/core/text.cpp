/*
 * Implements the text rules on UTF-16 strings, stepping by code point wherever a surrogate pair
 * could matter. Lower-casing walks the text once and leaves all but capital sigma and lone
 * surrogates to Qt; the sigma form is decided by scanning its neighbours. Patterns are rewritten
 * before they are compiled, so that whitespace, word characters and word boundaries mean the same
 * there as in the plain functions. Amounts are rounded through their decimal text, and the numeric
 * variant parses that text back. Apart from constant tables there is no shared state.
 */
#include "tessavon/core/text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <string>

namespace tessavon::core::text {

namespace {

constexpr char16_t SIGMA_GROSS = u'\u03A3';
constexpr char16_t SIGMA_KLEIN = u'\u03C3';
constexpr char16_t SIGMA_END = u'\u03C2';

bool ist_zeilenumbruch(char16_t c)
{
    switch (c) {
    case u'\n': case u'\r': case u'\v': case u'\f':
    case u'\x1C': case u'\x1D': case u'\x1E':
    case u'\u0085': case u'\u2028': case u'\u2029':
        return true;
    default:
        return false;
    }
}

// Zeichen mit Groß-/Kleinschreibung, die keine Buchstaben der Kategorien Lu, Ll oder Lt sind:
// Other_Lowercase und Other_Uppercase aus Unicodes PropList.txt (Unicode 14, wie Qts Tabellen).
struct Bereich {
    char32_t von;
    char32_t bis;
};
constexpr Bereich SONST_KLEIN_GROSS[] = {
    {0x00AA, 0x00AA}, {0x00BA, 0x00BA}, {0x02B0, 0x02B8}, {0x02C0, 0x02C1}, {0x02E0, 0x02E4},
    {0x0345, 0x0345}, {0x037A, 0x037A}, {0x1D2C, 0x1D6A}, {0x1D78, 0x1D78}, {0x1D9B, 0x1DBF},
    {0x2071, 0x2071}, {0x207F, 0x207F}, {0x2090, 0x209C}, {0x2160, 0x217F}, {0x24B6, 0x24E9},
    {0x2C7C, 0x2C7D}, {0xA69C, 0xA69D}, {0xA770, 0xA770}, {0xA7F8, 0xA7F9}, {0xAB5C, 0xAB5F},
    {0x10780, 0x10780}, {0x10783, 0x10785}, {0x10787, 0x107B0}, {0x107B2, 0x107BA},
    {0x1F130, 0x1F149}, {0x1F150, 0x1F169}, {0x1F170, 0x1F189},
};

// Satzzeichen innerhalb eines Wortes: Word_Break MidLetter, MidNumLet und Single_Quote aus
// Unicodes WordBreakProperty.txt (Unicode 14).
constexpr char32_t WORTINNERES[] = {
    0x0027, 0x002E, 0x003A, 0x00B7, 0x0387, 0x055F, 0x05F4, 0x2018, 0x2019,
    0x2024, 0x2027, 0xFE13, 0xFE52, 0xFE55, 0xFF07, 0xFF0E, 0xFF1A,
};

// Unicodes Cased: Lowercase, Uppercase oder Lt.
bool hat_fall(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase: case QChar::Letter_Lowercase: case QChar::Letter_Titlecase:
        return true;
    default:
        return std::any_of(std::begin(SONST_KLEIN_GROSS), std::end(SONST_KLEIN_GROSS),
                           [c](Bereich b) { return b.von <= c && c <= b.bis; });
    }
}

// Unicodes Case_Ignorable: Mn, Me, Cf, Lm, Sk und die Satzzeichen im Wortinneren.
bool ist_fallneutral(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing: case QChar::Mark_Enclosing: case QChar::Other_Format:
    case QChar::Letter_Modifier: case QChar::Symbol_Modifier:
        return true;
    default:
        return std::find(std::begin(WORTINNERES), std::end(WORTINNERES), c) != std::end(WORTINNERES);
    }
}

// Steht neben s[i], höchstens durch fallneutrale Zeichen getrennt, ein Zeichen mit Fall?
// Ein Zeichen, das beides ist (etwa U+02B0), zählt als Zeichen mit Fall.
bool fall_daneben(QStringView s, qsizetype i, bool davor)
{
    // Looking back starts at i because voriger_codepunkt steps before it reads; looking ahead
    // starts at i + 1 to skip the sigma, which is a single UTF-16 unit.
    qsizetype j = davor ? i : i + 1;
    while (davor ? j > 0 : j < s.size()) {
        const char32_t c = davor ? voriger_codepunkt(s, j) : naechster_codepunkt(s, j);
        if (hat_fall(c))
            return true;
        if (!ist_fallneutral(c))
            return false;
    }
    return false;
}

// Unicodes Final_Sigma: ein Zeichen mit Fall davor, keines danach.
bool ist_endsigma(QStringView s, qsizetype i)
{
    // The last sigma of "ΟΔΟΣ." becomes ς: a letter precedes it, and the full stop is skipped
    // until the text ends. A sigma standing alone has no cased neighbour before it and becomes σ.
    return fall_daneben(s, i, true) && !fall_daneben(s, i, false);
}

// Class contents without brackets, so muster can also splice them into a class that is already
// open. They must list the same characters as ist_leerraum, or patterns and trimming would
// disagree about whitespace.
const QString LEER_INNEN = QStringLiteral(
    "\\x{09}-\\x{0D}\\x{1C}-\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
    "\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}");
const QString WORT_INNEN = QStringLiteral("\\p{L}\\p{N}_");

}  // namespace

QStringList zeilen(const QString& s)
{
    QStringList ergebnis;
    qsizetype anfang_zeile = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (!ist_zeilenumbruch(c))
            continue;
        ergebnis.append(s.mid(anfang_zeile, i - anfang_zeile));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line: "a\r\nb"
        // gives two lines, "a\n\nb" three.
        if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
            ++i;
        anfang_zeile = i + 1;
    }
    // Only a non-empty rest counts as a line, so "a\n" gives one line and an empty text gives
    // none.
    if (anfang_zeile < n)
        ergebnis.append(s.mid(anfang_zeile));
    return ergebnis;
}

QString klein(const QString& s)
{
    // toLower bildet jeden Code Point für sich ab; nur das große Sigma hängt von seinen Nachbarn ab.
    // Ein einzelnes Surrogat bleibt wie es ist (toLower setzte mitunter U+FFFD dafür ein).
    QString ergebnis;
    // Start of the run not yet converted. Runs go to toLower in one piece, and each special
    // character ends one.
    qsizetype von = 0;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype stelle = i;
        const char32_t c = naechster_codepunkt(s, i);
        if (c != SIGMA_GROSS && !QChar::isSurrogate(c))
            continue;
        ergebnis += s.sliced(von, stelle - von).toLower();
        // The sigma check gets the whole of s, not just the current run, since the neighbours that
        // decide may lie in an earlier or later run.
        ergebnis += c == SIGMA_GROSS ? QChar(ist_endsigma(s, stelle) ? SIGMA_END : SIGMA_KLEIN) : QChar(char16_t(c));
        von = i;
    }
    // von is still 0 only if no special character occurred, because handling one moves it to at
    // least 1.
    return von == 0 ? s.toLower() : ergebnis + s.sliced(von).toLower();
}

QString ersetze_einzelne_surrogate(const QString& s, QStringView ersatz)
{
    QString ergebnis;
    qsizetype von = 0;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype stelle = i;
        if (!QChar::isSurrogate(naechster_codepunkt(s, i)))
            continue;
        ergebnis += QStringView(s).sliced(von, stelle - von);
        ergebnis += ersatz;
        von = i;
    }
    if (von == 0)
        return s;
    ergebnis += QStringView(s).sliced(von);
    return ergebnis;
}

bool ist_leerraum(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0
        || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

QString trimme(const QString& s)
{
    qsizetype a = 0;
    qsizetype e = s.size();
    // Testing single UTF-16 units is enough: every whitespace character lies in the BMP, so no
    // surrogate matches and no pair is split.
    while (a < e && ist_leerraum(s[a].unicode()))
        ++a;
    while (e > a && ist_leerraum(s[e - 1].unicode()))
        --e;
    return (a == 0 && e == s.size()) ? s : s.mid(a, e - a);
}

qsizetype laenge(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++n)
        naechster_codepunkt(s, i);
    return n;
}

QString anfang(const QString& s, qsizetype n)
{
    qsizetype i = 0;
    // Counting by code point keeps the cut from splitting a pair: for an emoji followed by "ab", n
    // = 2 keeps three UTF-16 units. With n at 0 or below the result is empty.
    for (qsizetype gezaehlt = 0; gezaehlt < n && i < s.size(); ++gezaehlt)
        naechster_codepunkt(s, i);
    return i == s.size() ? s : s.left(i);
}

int vergleiche(const QString& a, const QString& b)
{
    // U+1F600 starts with the unit 0xD83D and would sort before U+FF5E in UTF-16; as code points
    // it sorts after. If one text begins the other, the shorter comes first.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

long long ziffernwert(QStringView ziffern)
{
    long long wert = 0;
    // Expects digits only, as digitValue gives -1 for anything else, and a value that fits long
    // long. Decoding first matters for digits outside the BMP, which take two units. "42" runs 4,
    // then 4 * 10 + 2.
    for (const char32_t c : ziffern.toUcs4())
        wert = wert * 10 + QChar::digitValue(c);
    return wert;
}

QRegularExpression muster(const QString& quelle, bool gross_klein_egal)
{
    QString p;
    p.reserve(quelle.size() * 2);
    bool in_klasse = false;
    for (qsizetype i = 0; i < quelle.size(); ++i) {
        const QChar c = quelle[i];
        // An escape is consumed as a pair, so an escaped bracket never opens or closes a class.
        // Escapes not rewritten here, \d among them, go through unchanged, as does \b inside a
        // class, where it means backspace.
        if (c == u'\\' && i + 1 < quelle.size()) {
            const QChar n = quelle[++i];
            if (n == u's')
                p += in_klasse ? LEER_INNEN : u'[' + LEER_INNEN + u']';
            else if (n == u'w')
                p += in_klasse ? WORT_INNEN : u'[' + WORT_INNEN + u']';
            else if (n == u'b' && !in_klasse)
                p += QStringLiteral("(?:(?<=[%1])(?![%1])|(?<![%1])(?=[%1]))").arg(WORT_INNEN);
            else
                p += QString(c) + n;
            continue;
        }
        // A "[" inside an open class is literal and leaves the state alone.
        if (c == u'[' && !in_klasse)
            in_klasse = true;
        else if (c == u']' && in_klasse)
            in_klasse = false;
        p += c;
    }
    // Makes \d match the decimal digits of every script instead of ASCII alone.
    QRegularExpression::PatternOptions optionen = QRegularExpression::UseUnicodePropertiesOption;
    if (gross_klein_egal)
        optionen |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(p, optionen);
    re.optimize();
    return re;
}

QString zwei_stellen(double wert, QChar dezimalzeichen)
{
    // Fixed notation of the largest double needs 309 digits, plus sign, point and two decimals, so
    // 400 is enough.
    char puffer[400];
    // to_chars ignores the locale and rounds the exact binary value: 2.675 is stored slightly
    // below that and gives 2.67, while 0.125 is a true tie and gives 0.12.
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed, 2);
    QString s = QString::fromLatin1(puffer, fehler == std::errc() ? ende - puffer : 0);
    s.replace(u'.', dezimalzeichen);
    return s;
}

double auf_cent(double wert)
{
    return zwei_stellen(wert, u'.').toDouble();
}

}  // namespace tessavon::core::text
