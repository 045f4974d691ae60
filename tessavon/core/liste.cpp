#include "tessavon/core/liste.h"

#include "tessavon/core/datei.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/text.h"
#include "tessavon/core/xlsx/xlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <utility>

namespace tessavon::core::liste {

const QStringList SPALTEN = {
    QStringLiteral("Datum"), QStringLiteral("Lieferant"), QStringLiteral("Netto"), QStringLiteral("USt"),
    QStringLiteral("Brutto"), QStringLiteral("Datei"), QStringLiteral("Art"),
};

QString ART_TEXT(const QString& art)
{
    if (art == QStringLiteral("rechnung"))
        return QStringLiteral("Eingangsrechnung");
    if (art == QStringLiteral("ausgangsrechnung"))
        return QStringLiteral("Ausgangsrechnung");
    if (art == QStringLiteral("lieferschein"))
        return QStringLiteral("Lieferschein");
    return art;
}

namespace {

using datei::BOM;

// Die Spalten C bis E halten die Beträge; Breiten von A, B und F in Zeicheneinheiten.
constexpr int ERSTE_BETRAGSSPALTE = 3;
constexpr int LETZTE_BETRAGSSPALTE = 5;
constexpr std::pair<int, double> BREITEN[] = {{1, 12}, {2, 28}, {6, 42}};

xlsx::Wert als_zellwert(const QString& text)
{
    return text.isEmpty() ? xlsx::Wert() : xlsx::Wert(text);
}

xlsx::Wert als_zellwert(const std::optional<double>& betrag)
{
    return betrag ? xlsx::Wert(*betrag) : xlsx::Wert();
}

QList<xlsx::Wert> als_zellwerte(const QStringList& texte)
{
    QList<xlsx::Wert> werte;
    werte.reserve(texte.size());
    for (const QString& t : texte)
        werte.append(als_zellwert(t));
    return werte;
}

QList<xlsx::Wert> als_zellwerte(const Listenzeile& z)
{
    return {als_zellwert(z.datum), als_zellwert(z.lieferant), als_zellwert(z.netto), als_zellwert(z.ust),
            als_zellwert(z.brutto), als_zellwert(z.datei), als_zellwert(z.art)};
}

// In Anführungszeichen nur, wenn das Feld das Trennzeichen, ein Anführungszeichen oder einen Zeilenumbruch enthält.
QString csv_feld(QString t)
{
    if (!t.contains(u';') && !t.contains(u'"') && !t.contains(u'\r') && !t.contains(u'\n'))
        return t;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString csv_betrag(const std::optional<double>& betrag)
{
    return betrag ? text::zwei_stellen(*betrag, u',') : QString();
}

QByteArray csv_satz(const QStringList& felder)
{
    QStringList teile;
    for (const QString& f : felder)
        teile.append(csv_feld(f));
    return (teile.join(u';') + QStringLiteral("\r\n")).toUtf8();
}

QByteArray csv_satz(const Listenzeile& z)
{
    return csv_satz({z.datum, z.lieferant, csv_betrag(z.netto), csv_betrag(z.ust), csv_betrag(z.brutto), z.datei, z.art});
}

qsizetype nach_umbruch(QStringView text, qsizetype i)
{
    return i + (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1);
}

// Ruft `satz` mit den Feldern jedes Satzes im ";"-Dialekt auf, in Dateireihenfolge; eine leere
// Zeile ist ein Satz ohne Felder. Ein Feld in Anführungszeichen reicht bis zu seinem schließenden
// Zeichen, Zeilenumbrüche eingeschlossen; ein Anführungszeichen in einem Feld ohne sie und Text
// nach einem schließenden bleiben, wie geschrieben. Hört vor einem Satz auf, dessen
// Anführungszeichen sich nie schließt. Felder ohne Anführungszeichen sind Sichten in `text`, nur
// die anderen werden kopiert.
template <typename Satz>
void fuer_jeden_satz(QStringView text, Satz&& satz)
{
    const qsizetype n = text.size();
    const auto feldende = [](QChar c) { return c == u';' || c == u'\r' || c == u'\n'; };
    QList<QStringView> felder;
    std::deque<QString> entquotet;  // hält seine Elemente an Ort und Stelle, während es wächst
    qsizetype i = 0;
    while (i < n) {
        felder.clear();
        entquotet.clear();
        const bool leere_zeile = text[i] == u'\r' || text[i] == u'\n';
        while (!leere_zeile) {
            if (i < n && text[i] == u'"') {
                QString& feld = entquotet.emplace_back();
                for (++i;;) {
                    const qsizetype zu = text.indexOf(u'"', i);
                    if (zu < 0)
                        return;
                    feld += text.mid(i, zu - i);
                    i = zu + 1;
                    if (i >= n || text[i] != u'"')
                        break;
                    feld += u'"';
                    ++i;
                }
                const qsizetype anfang = i;
                while (i < n && !feldende(text[i]))
                    ++i;
                feld += text.mid(anfang, i - anfang);
                felder.append(feld);
            } else {
                const qsizetype anfang = i;
                while (i < n && !feldende(text[i]))
                    ++i;
                felder.append(text.mid(anfang, i - anfang));
            }
            if (i >= n || text[i] != u';')
                break;
            ++i;
        }
        satz(felder);
        if (i < n)
            i = nach_umbruch(text, i);
    }
}

// "1.234,50" -> "1234.50": "." fällt als Tausendertrennzeichen weg, "," wird der Dezimalpunkt.
QString als_punktbetrag(QStringView betrag)
{
    QString ergebnis;
    ergebnis.reserve(betrag.size());
    for (const QChar c : betrag)
        if (c != u'.')
            ergebnis += c == u',' ? u'.' : c;
    return ergebnis;
}

// Fehlt dem letzten Satz einer Datei der Zeilenumbruch, wie ein Editor sie speichern oder ein
// von voller Platte abgebrochenes Schreiben sie hinterlassen kann, klebte der erste neue Satz an ihm.
bool endet_offen(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return false;
    // Das letzte Byte; eine Datei, nicht länger als das BOM, wird ganz gelesen.
    datei.seek(datei.size() <= BOM.size() ? 0 : datei.size() - 1);
    const QByteArray ende = datei.read(BOM.size());
    return !ende.isEmpty() && ende != BOM && ende.back() != '\n' && ende.back() != '\r';
}

// Leer oder nichts als das BOM: so eine Datei bekommt den Kopf, sonst hielte das Zurücklesen
// ihre erste Zeile dafür, und dieser Beleg entginge der Prüfung auf Doppelte.
bool ohne_saetze(const QString& pfad)
{
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly)
        && (datei.size() == 0 || (datei.size() == BOM.size() && datei.read(BOM.size()) == BOM));
}

// Eine neue Mappe wird zur Belegliste: Blatt "Belege", fetter Kopf, Spaltenbreiten.
void richte_belegliste_ein(xlsx::Mappe& mappe)
{
    xlsx::setze_titel(mappe, QStringLiteral("Belege"));
    xlsx::haenge_an(mappe, als_zellwerte(SPALTEN));
    for (int spalte = 1; spalte <= SPALTEN.size(); ++spalte)
        xlsx::setze_fett(mappe, 1, spalte);
    for (const auto& [spalte, breite] : BREITEN)
        xlsx::setze_breite(mappe, spalte, breite);
}

}  // namespace

Listenzeile _zeile(const Beleg& b)
{
    return {
        b.datum ? b.datum->toString(Qt::ISODate) : QString(),
        b.lieferant,
        b.netto,
        b.ust,
        b.brutto,
        b.zieldatei ? QFileInfo(*b.zieldatei).fileName() : QString(),
        ART_TEXT(b.art),
    };
}

// Eine Liste pro Jahr wäre für den Anfang zu viel: eine Gesamtliste je Zielordner, deren Zeilen
// erhalten bleiben, während neue Läufe ihre anhängen.
std::pair<QString, QString> schreibe_listen(const QString& basis, const QList<Beleg>& belege)
{
    const QDir ordner(basis);
    const QString xlsx_pfad = ordner.filePath(QStringLiteral("Belegliste.xlsx"));
    const QString csv_pfad = ordner.filePath(QStringLiteral("Belegliste.csv"));
    QList<Listenzeile> zeilen;
    for (const Beleg& b : belege)
        if (b.zieldatei)
            zeilen.append(_zeile(b));
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const Listenzeile& a, const Listenzeile& b) {
        return text::vergleiche(a.datum, b.datum) < 0;
    });
    _schreibe_xlsx(xlsx_pfad, zeilen);
    _schreibe_csv(csv_pfad, zeilen);
    return {xlsx_pfad, csv_pfad};
}

void _schreibe_xlsx(const QString& pfad, const QList<Listenzeile>& zeilen)
{
    const bool vorhanden = QFileInfo::exists(pfad);
    xlsx::Mappe mappe = vorhanden ? xlsx::oeffne(pfad) : xlsx::neue_mappe();
    if (!vorhanden)
        richte_belegliste_ein(mappe);
    for (const Listenzeile& z : zeilen)
        xlsx::haenge_an(mappe, als_zellwerte(z));
    xlsx::setze_betragsformat(mappe, ERSTE_BETRAGSSPALTE, LETZTE_BETRAGSSPALTE, 2);
    xlsx::speichere(mappe, pfad);
}

void _schreibe_csv(const QString& pfad, const QList<Listenzeile>& zeilen)
{
    const QFileInfo info(pfad);
    const bool vorhanden = info.exists();
    QByteArray block;
    if (!vorhanden || info.size() == 0)
        block += BOM;
    if (endet_offen(pfad))
        block += QByteArrayLiteral("\r\n");
    if (!vorhanden || ohne_saetze(pfad))
        block += csv_satz(SPALTEN);
    for (const Listenzeile& z : zeilen)
        block += csv_satz(z);

    QFile csv(pfad);
    errno = 0;
    if (!csv.open(QIODevice::Append | QIODevice::Unbuffered))
        throw datei::schreibfehler(pfad, block.size());
    const qint64 laenge = csv.size();
    if (csv.write(block) == block.size())
        return;
    // Alles oder nichts: kein halber Satz bleibt stehen, und eine neue Datei ohne Kopf auch nicht.
    const DateiFehler fehler = datei::schreibfehler(pfad, block.size());
    if (vorhanden)
        csv.resize(laenge);
    else
        csv.remove();
    throw fehler;
}

QSet<Listenschluessel> lese_vorhandene(const QString& basis)
{
    QSet<Listenschluessel> vorhanden;
    QFile datei(QDir(basis).filePath(QStringLiteral("Belegliste.csv")));
    if (!datei.open(QIODevice::ReadOnly))
        return vorhanden;
    QByteArray daten = datei.readAll();
    // Nach einem Lesefehler zählen nur die bis dahin ganz gelesenen Zeilen.
    if (datei.error() != QFileDevice::NoError)
        daten.truncate(daten.lastIndexOf('\n') + 1);
    daten = datei::ohne_bom(std::move(daten));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(daten);
    // UTF-8 angehängt an eine Datei in anderer Kodierung verdürbe beide; UTF-16 ohne BOM ist
    // gültiges UTF-8 voller Nullzeichen.
    if (utf8.hasError() || text.contains(QChar(u'\0')))
        throw DateiFehler(
            QStringLiteral("Belegliste ist kein gültiges UTF-8: %1\nVermutlich wurde sie mit einem Tabellenprogramm "
                           "in einer anderen Kodierung gespeichert. Bitte dort erneut als „CSV UTF-8“ speichern oder "
                           "die Datei beiseitelegen (umbenennen oder verschieben). Die Belegliste.xlsx ist davon "
                           "nicht betroffen.")
                .arg(QDir::toNativeSeparators(datei.fileName())));

    vorhanden.reserve(daten.count('\n'));
    bool kopf = true;
    fuer_jeden_satz(text, [&](const QList<QStringView>& f) {
        // Der erste Satz ist der Kopf, was immer er enthält.
        if (std::exchange(kopf, false) || f.size() < 5 || f[4].isEmpty())
            return;
        vorhanden.insert({f[0].toString(), text::klein(text::trimme(f[1].toString())), als_punktbetrag(f[4])});
    });
    return vorhanden;
}

std::optional<Listenschluessel> schluessel(const Beleg& b)
{
    if (!b.datum || b.lieferant.isEmpty() || !b.brutto)
        return std::nullopt;
    return Listenschluessel{b.datum->toString(Qt::ISODate), text::klein(text::trimme(b.lieferant)),
                            text::zwei_stellen(*b.brutto, u'.')};
}

}  // namespace tessavon::core::liste
