// Lieferantenerkennung des Parsers.

#include "tessavon/core/parser.h"
#include "tessavon/core/parser_intern.h"

#include "tessavon/core/text.h"

#include <algorithm>

namespace tessavon::core::parser {

namespace {

constexpr int KOPF_ZEILEN = 8;
constexpr int MIN_NAME = 3;
constexpr int MAX_NAME = 40;

QString bekannter_name_muster(const QString& namen)
{
    return QStringLiteral("(?<![a-z0-9])") + namen + QStringLiteral("(?![a-z0-9])");
}

// Die bekannten Namen gefaltet, mit Wortgrenzen nur aus ASCII: der OCR-Text wird ebenso gefaltet.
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

// Alle bekannten Namen in einem Muster: die meisten Belege nennen keinen, und dann ersetzt eine
// Suche über den Text eine je Name.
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

// Die Faltungstabelle in einem Durchgang über einen klein geschriebenen Text: zuerst ä, ö, ü und ß,
// dann fällt ein "e" nach a, o oder u weg. Das gleicht den sieben Ersetzungen nacheinander, denn
// der Wegfall eines solchen "e" bildet und zerbricht nie ein weiteres der Paare "ae", "oe", "ue".
QString falte(const QString& klein)
{
    QString ergebnis(klein.size() * 2, Qt::Uninitialized);  // Platz für jedes ß als "ss"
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
