#include "tessavon/core/ocrengine/wortliste.h"

#include "tessavon/core/ocrengine/laufzeit.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tessavon::core::ocrengine {

namespace {

constexpr qsizetype MIN_LAENGE = 3;  // kürzere Wörter sind zu oft Abkürzungen

// Klein und ohne Zeichen über den Buchstaben; "ß" bleibt. Gleich lang wie das Wort, solange es
// aus vorab zusammengesetzten Buchstaben besteht (wie jede Zeile der Liste und jeder Lesetext).
QString gefaltet(const QString& wort)
{
    QString zerlegt = wort.toLower().normalized(QString::NormalizationForm_D);
    zerlegt.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return zerlegt;
}

bool nur_ascii(QStringView wort)
{
    return std::all_of(wort.begin(), wort.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Die Schreibweise des gelesenen Worts auf das Wort der Liste übertragen, Buchstabe für Buchstabe.
QString in_schreibweise(const QString& wort, QStringView gelesen)
{
    QString ergebnis = wort;
    for (qsizetype i = 0; i < ergebnis.size() && i < gelesen.size(); ++i)
        ergebnis[i] = gelesen[i].isUpper() ? ergebnis[i].toUpper() : ergebnis[i].toLower();
    return ergebnis;
}

}  // namespace

Wortliste lade_wortliste(const QString& pfad)
{
    const QByteArray inhalt = lies_modelldatei(pfad);
    const auto zeilen = [&](auto&& tu) {
        for (qsizetype anfang = 0; anfang < inhalt.size();) {
            qsizetype ende = inhalt.indexOf('\n', anfang);
            if (ende < 0)
                ende = inhalt.size();
            const QByteArrayView zeile = QByteArrayView(inhalt).sliced(anfang, ende - anfang).trimmed();
            if (zeile.size() >= MIN_LAENGE)
                tu(zeile, std::all_of(zeile.begin(), zeile.end(), [](char c) { return uchar(c) < 0x80; }));
            anfang = ende + 1;
        }
    };
    // Erst die Wörter mit Zeichen über den Buchstaben, dann fallen die Falten weg, die selbst ein
    // Wort sind ("schon" neben "schön") oder zu zwei Wörtern gehören.
    Wortliste liste;
    QSet<QString> mehrdeutig;
    zeilen([&](QByteArrayView zeile, bool ascii) {
        if (ascii)
            return;
        const QString wort = QString::fromUtf8(zeile);
        const QString falte = gefaltet(wort);
        if (falte.size() != wort.size() || falte == wort.toLower())
            return;
        const auto it = liste.mit_zeichen.constFind(falte);
        if (it == liste.mit_zeichen.cend())
            liste.mit_zeichen.insert(falte, wort);
        else if (it->compare(wort, Qt::CaseInsensitive) != 0)
            mehrdeutig.insert(falte);
    });
    zeilen([&](QByteArrayView zeile, bool ascii) {
        if (ascii)
            liste.mit_zeichen.remove(QString::fromLatin1(zeile).toLower());
    });
    for (const QString& falte : mehrdeutig)
        liste.mit_zeichen.remove(falte);
    liste.mit_zeichen.squeeze();
    return liste;
}

QString _ergaenze_zeichen(const QString& zeile, const Wortliste& liste)
{
    static const QRegularExpression wort(QStringLiteral("\\p{L}+"));
    QString ergebnis = zeile;
    for (auto it = wort.globalMatch(zeile); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QStringView gelesen = m.capturedView();
        if (gelesen.size() < MIN_LAENGE || !nur_ascii(gelesen))
            continue;
        const auto treffer = liste.mit_zeichen.constFind(gelesen.toString().toLower());
        if (treffer != liste.mit_zeichen.cend())
            ergebnis.replace(m.capturedStart(), gelesen.size(), in_schreibweise(*treffer, gelesen));
    }
    return ergebnis;
}

}  // namespace tessavon::core::ocrengine
