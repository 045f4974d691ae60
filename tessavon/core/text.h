#pragma once
// The text rules every module follows: lines, lower case, white space, code points,
// regular expressions with Unicode classes, and amounts with two decimals.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tessavon::core::text {

// Splits at LF, CR, CR LF (one break), VT, FF, U+001C..U+001E, U+0085, U+2028, U+2029.
// Breaks belong to no line; a final break starts no line; nothing is trimmed.
QStringList zeilen(const QString& s);

// Volle Unicode-Kleinschreibung ohne Gebietsschema, mit Endsigma. Sonst fällt kein Zeichen
// weg und keines kommt hinzu (U+FEFF bleibt), die Zeilen bleiben also dieselben.
QString klein(const QString& s);

bool ist_leerraum(char32_t c);
// Removes white space at both ends, nothing else.
QString trimme(const QString& s);

// Schritt um einen Code Point: ein Surrogatpaar ist einer, ein einzelnes Surrogat bleibt einer
// für sich, mit seinem eigenen Wert (nicht U+FFFD wie bei toUcs4).
// Der Code Point ab Stelle i; i rückt dahinter.
inline char32_t naechster_codepunkt(QStringView s, qsizetype& i)
{
    const QChar c = s[i++];
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i++]);
    return c.unicode();
}
// Der Code Point vor Stelle i; i rückt an seinen Anfang.
inline char32_t voriger_codepunkt(QStringView s, qsizetype& i)
{
    const QChar c = s[--i];
    if (c.isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(s[--i], c);
    return c.unicode();
}

// Jedes einzelne Surrogat durch `ersatz` ersetzt (leer: entfernt); Paare bleiben.
QString ersetze_einzelne_surrogate(const QString& s, QStringView ersatz);

// Length and cut in code points (a character outside the BMP counts once).
qsizetype laenge(const QString& s);
QString anfang(const QString& s, qsizetype n);

// Compares by Unicode code point (UTF-16 order differs above U+D7FF).
int vergleiche(const QString& a, const QString& b);

// A digit string of any writing system as its decimal value.
long long ziffernwert(QStringView ziffern);

// Builds a pattern written with \d, \s, \w and \b as the text rules define them:
// \d every decimal digit, \s the white space above, \w letters, numbers and "_",
// \b between a \w character and one that is none (or an end of the text).
QRegularExpression muster(const QString& quelle, bool gross_klein_egal = false);

// Amount with exactly two decimals: the exact binary value rounded to the nearest
// hundredth, ties to even; minus sign kept, no thousands separator, no exponent.
QString zwei_stellen(double wert, QChar dezimalzeichen);
// The same rounding as a number (87.401 -> 87.4).
double auf_cent(double wert);

}  // namespace tessavon::core::text
