#include "tessavon/core/text.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace tessavon::core::text {

namespace {

constexpr char16_t SIGMA_GROSS = u'\u03A3';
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

bool ist_gross_oder_klein(char32_t c)
{
    const QChar::Category k = QChar::category(c);
    return k == QChar::Letter_Uppercase || k == QChar::Letter_Lowercase || k == QChar::Letter_Titlecase;
}

bool ist_fallneutral(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing: case QChar::Mark_Enclosing: case QChar::Other_Format:
    case QChar::Letter_Modifier: case QChar::Symbol_Modifier:
        return true;
    default:
        return c == U'\'' || c == U'.' || c == U':' || c == U'\u00B7' || c == U'\u2019';
    }
}

// Capital sigma at the end of a word: preceded by a cased letter, not followed by one.
bool ist_endsigma(const QList<uint>& cps, qsizetype i)
{
    qsizetype v = i - 1;
    while (v >= 0 && ist_fallneutral(cps[v]))
        --v;
    if (v < 0 || !ist_gross_oder_klein(cps[v]))
        return false;
    qsizetype n = i + 1;
    while (n < cps.size() && ist_fallneutral(cps[n]))
        ++n;
    return n >= cps.size() || !ist_gross_oder_klein(cps[n]);
}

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
        if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
            ++i;
        anfang_zeile = i + 1;
    }
    if (anfang_zeile < n)
        ergebnis.append(s.mid(anfang_zeile));
    return ergebnis;
}

QString klein(const QString& s)
{
    if (!s.contains(QChar(SIGMA_GROSS)))
        return s.toLower();
    const QList<uint> cps = s.toUcs4();
    QString ergebnis;
    ergebnis.reserve(s.size());
    for (qsizetype i = 0; i < cps.size(); ++i) {
        if (cps[i] == SIGMA_GROSS)
            ergebnis.append(QChar(ist_endsigma(cps, i) ? SIGMA_END : u'\u03C3'));
        else
            ergebnis.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cps[i]), 1).toLower());
    }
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
    while (a < e && ist_leerraum(s[a].unicode()))
        ++a;
    while (e > a && ist_leerraum(s[e - 1].unicode()))
        --e;
    return (a == 0 && e == s.size()) ? s : s.mid(a, e - a);
}

qsizetype laenge(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s[i].isLowSurrogate() || i == 0 || !s[i - 1].isHighSurrogate())
            ++n;
    return n;
}

QString anfang(const QString& s, qsizetype n)
{
    qsizetype gezaehlt = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const bool zweite_haelfte = s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate();
        if (zweite_haelfte)
            continue;
        if (gezaehlt == n)
            return s.left(i);
        ++gezaehlt;
    }
    return s;
}

int vergleiche(const QString& a, const QString& b)
{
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
        if (c == u'[' && !in_klasse)
            in_klasse = true;
        else if (c == u']' && in_klasse)
            in_klasse = false;
        p += c;
    }
    QRegularExpression::PatternOptions optionen = QRegularExpression::UseUnicodePropertiesOption;
    if (gross_klein_egal)
        optionen |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(p, optionen);
    re.optimize();
    return re;
}

QString zwei_stellen(double wert, QChar dezimalzeichen)
{
    char puffer[400];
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
