#pragma once
// Die Textregeln, denen jedes Modul folgt: Zeilen, Kleinschreibung, Leerraum, Code Points,
// reguläre Ausdrücke mit Unicode-Klassen und Beträge mit zwei Nachkommastellen.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tessavon::core::text {

// Trennt an LF, CR, CR LF (ein Umbruch), VT, FF, U+001C..U+001E, U+0085, U+2028, U+2029.
// Umbrüche gehören zu keiner Zeile; ein Umbruch am Ende beginnt keine; nichts wird getrimmt.
QStringList zeilen(const QString& s);

// Volle Unicode-Kleinschreibung ohne Gebietsschema, mit Endsigma. Sonst fällt kein Zeichen
// weg und keines kommt hinzu (U+FEFF bleibt), die Zeilen bleiben also dieselben.
QString klein(const QString& s);

bool ist_leerraum(char32_t c);
// Entfernt Leerraum an beiden Enden, sonst nichts.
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

// Länge und Schnitt in Code Points (ein Zeichen außerhalb der BMP zählt einmal).
qsizetype laenge(const QString& s);
QString anfang(const QString& s, qsizetype n);

// Vergleicht nach Unicode-Code-Point (die UTF-16-Reihenfolge weicht oberhalb U+D7FF ab).
int vergleiche(const QString& a, const QString& b);

// Eine Ziffernfolge jeder Schrift als ihr Dezimalwert.
long long ziffernwert(QStringView ziffern);

// Baut ein Muster mit \d, \s, \w und \b, wie die Textregeln sie bestimmen: \d jede
// Dezimalziffer, \s der Leerraum oben, \w Buchstaben, Zahlzeichen und "_", \b zwischen einem
// \w-Zeichen und einem, das keines ist (oder einem Ende des Textes).
QRegularExpression muster(const QString& quelle, bool gross_klein_egal = false);

// Betrag mit genau zwei Nachkommastellen: der genaue Binärwert auf das nächste Hundertstel
// gerundet, bei Gleichstand zur geraden Ziffer; Minus bleibt, kein Tausendertrenner, kein Exponent.
QString zwei_stellen(double wert, QChar dezimalzeichen);
// Dieselbe Rundung als Zahl (87.401 -> 87.4).
double auf_cent(double wert);

}  // namespace tessavon::core::text
