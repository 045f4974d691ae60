/*
 * Draws synthetic receipts and invoices and returns each image together with the facts printed on
 * it. belegbild picks the kind by the parity of the number. A layout function then fills a Seite
 * with positioned rows and their text while it records supplier, date and amounts in the
 * Belegbild. QPainter draws the rows, and OpenCV adds distortion, uneven light, blur, noise and
 * JPEG traces. One generator, seeded from the number, passes by reference through these steps, so
 * adding, removing or reordering a draw changes the values that follow it.
 */
#include "hilfen/belegbilder.h"

#include "hilfen/bilder.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

namespace testhilfen {

namespace {

using Zufall = std::mt19937;

// Both ends are included, so zahl(z, 0, 1) is a coin toss and zahl(z, 1, 4) can give 4. von must
// not be greater than bis.
int zahl(Zufall& z, int von, int bis)
{
    return std::uniform_int_distribution<int>(von, bis)(z);
}

// Unlike zahl this covers a half-open range: von can occur, bis is the excluded end.
double reell(Zufall& z, double von, double bis)
{
    return std::uniform_real_distribution<double>(von, bis)(z);
}

// The result refers into the list that was passed. A list built in place lives only until the end
// of the full expression, so such callers must use or copy the entry within the same statement.
// The list must not be empty, because zahl would then be asked for the range 0 to -1.
template <typename T>
const T& eines(Zufall& z, const std::vector<T>& liste)
{
    return liste[size_t(zahl(z, 0, int(liste.size()) - 1))];
}

// Two decimals, a comma and no thousands separator: 1234.5 becomes "1234,50". The pattern in
// nur_beim_nachbarn depends on this form to find amounts.
QString betrag(double wert)
{
    return QString::number(wert, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Applied after each calculation step, so the recorded numbers equal the printed ones and binary
// remainders do not build up over a sum.
double cent(double wert)
{
    return std::round(wert * 100) / 100;
}

// A printed piece of one row: its text, where it sits and in which font.
struct Stueck {
    QString text;
    double x = 0;                  // share of the usable width
    // Also decides which point of the text x refers to: its left edge, its centre or its right
    // edge. A right-aligned piece with x = 1 therefore ends exactly at the right margin.
    Qt::Alignment ausrichtung = Qt::AlignLeft;
    int groesse = 0;               // pixels; 0 = the page's body size
    bool fett = false;
};

// One printed row. Rows are listed in reading order: a header drawn in two columns lists
// the left column's rows before the right one's, as a text layer holds them.
struct Reihe {
    std::vector<Stueck> stuecke;
    double y = 0;  // pixels from the top of the paper
};

// reihe fills both lists in step, one text line for each drawn row. Their order is the order of
// the calls, not that of y.
struct Seite {
    std::vector<Reihe> reihen;        // drawn
    std::vector<QString> textzeilen;  // true text in reading order
};

struct Lieferant {
    QString name;
    QString strasse;
    QString ort;
};

// The list is built on the first call and lives until the program ends, so references that eines
// returns into it stay valid. kassenbon prints the part of the name before the first space as a
// headline, so each entry should begin with a word that can stand alone.
const std::vector<Lieferant>& bekannte_maerkte()
{
    static const std::vector<Lieferant> liste = {
        {QStringLiteral("HORNBACH Baumarkt GmbH"), QStringLiteral("Industriestraße 12"), QStringLiteral("1230 Wien")},
        {QStringLiteral("BILLA AG"), QStringLiteral("Hauptplatz 4"), QStringLiteral("3100 St. Pölten")},
        {QStringLiteral("SPAR Österreich GmbH"), QStringLiteral("Europastraße 3"), QStringLiteral("5015 Salzburg")},
        {QStringLiteral("HOFER KG"), QStringLiteral("Hofer Straße 1"), QStringLiteral("4642 Sattledt")},
        {QStringLiteral("OBI Bau- und Heimwerkermarkt GmbH"), QStringLiteral("Triester Straße 40"), QStringLiteral("8020 Graz")},
        {QStringLiteral("BAUHAUS Depot GmbH"), QStringLiteral("Wienerbergstraße 7"), QStringLiteral("1100 Wien")},
        {QStringLiteral("LIDL Österreich GmbH"), QStringLiteral("Unter Au 1"), QStringLiteral("5202 Neumarkt")},
        {QStringLiteral("METRO Cash & Carry GmbH"), QStringLiteral("Metro-Platz 1"), QStringLiteral("2355 Wiener Neudorf")},
        {QStringLiteral("Würth Handelsges.m.b.H."), QStringLiteral("Würth Straße 1"), QStringLiteral("3071 Böheimkirchen")},
        {QStringLiteral("MEDIA MARKT TV-HiFi-Elektro GmbH"), QStringLiteral("Shopping City Süd"), QStringLiteral("2334 Vösendorf")},
        {QStringLiteral("Müller Drogeriemarkt GmbH"), QStringLiteral("Kärntner Straße 12"), QStringLiteral("1010 Wien")},
        {QStringLiteral("Kastner & Öhler Warenhaus AG"), QStringLiteral("Sackstraße 7"), QStringLiteral("8010 Graz")},
        {QStringLiteral("Bäckerei Ströck GmbH"), QStringLiteral("Grünbergstraße 15"), QStringLiteral("1120 Wien")},
        {QStringLiteral("Möbelix Möbelhandel GmbH"), QStringLiteral("Brünner Straße 250"), QStringLiteral("1210 Wien")},
        {QStringLiteral("Turmöl Tankstelle Mödling"), QStringLiteral("Grenzgasse 40"), QStringLiteral("2340 Mödling")},
        {QStringLiteral("Schäcke Elektrogroßhandel GmbH"), QStringLiteral("Slamastraße 23"), QStringLiteral("1230 Wien")},
        {QStringLiteral("Fleischerei Größ OG"), QStringLiteral("Fürstenweg 9"), QStringLiteral("6020 Innsbruck")},
        {QStringLiteral("Drogerie Rößler GmbH"), QStringLiteral("Königstraße 3"), QStringLiteral("70173 Stuttgart")},
        {QStringLiteral("Bäckerei Büsching KG"), QStringLiteral("Schloßstraße 8"), QStringLiteral("50667 Köln")},
    };
    return liste;
}

// rechnung prints the whole name in bold at 1.7 times the body size, and zeichne does not wrap
// text, so a new name has to fit the page width at that size.
const std::vector<Lieferant>& betriebe()
{
    static const std::vector<Lieferant> liste = {
        {QStringLiteral("Elektro Gruber GmbH"), QStringLiteral("Hauptstraße 5"), QStringLiteral("4020 Linz")},
        {QStringLiteral("Tischlerei Mayr KG"), QStringLiteral("Gewerbepark 8"), QStringLiteral("4600 Wels")},
        {QStringLiteral("Malerei Huber e.U."), QStringLiteral("Kirchengasse 14"), QStringLiteral("6020 Innsbruck")},
        {QStringLiteral("Bäckerei Fuchs GmbH"), QStringLiteral("Marktplatz 2"), QStringLiteral("8010 Graz")},
        {QStringLiteral("Installateur Wimmer GmbH"), QStringLiteral("Bahnhofstraße 21"), QStringLiteral("3500 Krems")},
        {QStringLiteral("Gasthaus Kogler OG"), QStringLiteral("Dorfstraße 9"), QStringLiteral("9020 Klagenfurt")},
        {QStringLiteral("Fliesen Berger GmbH"), QStringLiteral("Industriezeile 33"), QStringLiteral("4030 Linz")},
        {QStringLiteral("Schlosserei Lang e.U."), QStringLiteral("Mühlweg 6"), QStringLiteral("2700 Wiener Neustadt")},
        {QStringLiteral("Druckerei Steiner GmbH"), QStringLiteral("Lastenstraße 17"), QStringLiteral("5020 Salzburg")},
        {QStringLiteral("Tischlerei Höller GmbH"), QStringLiteral("Am Anger 3"), QStringLiteral("3300 Amstetten")},
        {QStringLiteral("Dachdeckerei Pichler KG"), QStringLiteral("Feldgasse 11"), QStringLiteral("7000 Eisenstadt")},
        {QStringLiteral("Kanzlei Dr. Wagner & Partner OG"), QStringLiteral("Ringstraße 2"), QStringLiteral("1010 Wien")},
        {QStringLiteral("Gärtnerei Mühlbacher KG"), QStringLiteral("Lärchenweg 4"), QStringLiteral("8401 Kalsdorf")},
        {QStringLiteral("Möbeltischlerei Fürst GmbH"), QStringLiteral("Fürstenfelder Straße 9"), QStringLiteral("8280 Fürstenfeld")},
        {QStringLiteral("Gebäudetechnik Köllner GmbH"), QStringLiteral("Schönbrunner Straße 61"), QStringLiteral("1050 Wien")},
        {QStringLiteral("Eisenwaren Strauß e.U."), QStringLiteral("Bräuhausgasse 2"), QStringLiteral("4840 Vöcklabruck")},
        {QStringLiteral("Café-Konditorei Süß OG"), QStringLiteral("Färbergasse 5"), QStringLiteral("6900 Bregenz")},
        {QStringLiteral("Elektro Schönböck GmbH"), QStringLiteral("Mühlbachstraße 18"), QStringLiteral("5020 Salzburg")},
        {QStringLiteral("Steuerberatung Jäger & Söhne OG"), QStringLiteral("Kärntner Ring 14"), QStringLiteral("1010 Wien")},
        {QStringLiteral("Zimmerei Weißenböck GmbH"), QStringLiteral("Grüner Weg 3"), QStringLiteral("3580 Horn")},
        {QStringLiteral("Heizungsbau Grünwald GmbH"), QStringLiteral("Maximilianstraße 21"), QStringLiteral("80539 München")},
        {QStringLiteral("Malerbetrieb Köhler GmbH & Co. KG"), QStringLiteral("Düsseldorfer Straße 77"), QStringLiteral("40545 Düsseldorf")},
        {QStringLiteral("Glaserei Müßig GmbH"), QStringLiteral("Nürnberger Straße 5"), QStringLiteral("90402 Nürnberg")},
    };
    return liste;
}

struct Posten {
    QString name;
    double preis;
};

// The prices are base values that rechne varies. Some names carry numbers of their own, such as
// "3x1,5". With one decimal these do not match the amount pattern in nur_beim_nachbarn; a name
// with two decimals would.
const std::vector<Posten>& waren()
{
    static const std::vector<Posten> liste = {
        {QStringLiteral("Schrauben 4x40 Spax"), 6.49},   {QStringLiteral("Dübel 8 mm 50er"), 3.99},
        {QStringLiteral("Kabel NYM-J 3x1,5"), 1.29},     {QStringLiteral("Abdeckband 50 m"), 4.79},
        {QStringLiteral("Silikon transparent"), 7.99},   {QStringLiteral("Milch 3,5% 1 l"), 1.49},
        {QStringLiteral("Vollkornbrot"), 2.89},          {QStringLiteral("Kaffee Bohnen 1 kg"), 14.99},
        {QStringLiteral("Wandfarbe weiß 10 l"), 49.90},  {QStringLiteral("Pinselset 5-teilig"), 9.99},
        {QStringLiteral("Arbeitshandschuhe"), 5.49},     {QStringLiteral("LED-Lampe E27 9 W"), 4.29},
        {QStringLiteral("Druckerpapier A4"), 5.99},      {QStringLiteral("Batterien AA 8er"), 8.49},
        {QStringLiteral("Mineralwasser 6x1,5 l"), 3.54}, {QStringLiteral("Steckdosenleiste 5-fach"), 12.99},
        {QStringLiteral("Holzleim 750 g"), 8.79},        {QStringLiteral("Montagearbeit"), 65.00},
        {QStringLiteral("Türscharnier verzinkt"), 7.49}, {QStringLiteral("Schlüsselrohling"), 3.20},
        {QStringLiteral("Gemüsemischung 750 g"), 2.99}, {QStringLiteral("Vollkornbrötchen 6er"), 2.49},
        {QStringLiteral("Äpfel Gala"), 2.79},           {QStringLiteral("Kürbiskernöl 0,5 l"), 12.90},
        {QStringLiteral("Süßrahm 250 ml"), 1.69},       {QStringLiteral("Glühbirne E14 warmweiß"), 3.49},
        {QStringLiteral("Müllsäcke 60 l"), 4.99},       {QStringLiteral("Fußmatte Kokos"), 14.99},
        {QStringLiteral("Grießkoch 500 g"), 1.29},      {QStringLiteral("Bergkäse gerieben"), 3.69},
        {QStringLiteral("Holzlasur Eiche 2,5 l"), 24.90}, {QStringLiteral("Wärmepumpe Wartung"), 145.00},
        {QStringLiteral("Überstunden Geselle"), 58.00}, {QStringLiteral("Öffnungsmechanik für Tür"), 36.50},
    };
    return liste;
}

// The lower bound keeps the first digit from being zero, so the number has eight digits without
// padding.
QString uid(Zufall& z)
{
    return QStringLiteral("ATU%1").arg(zahl(z, 10000000, 99999999));
}

QString telefon(Zufall& z)
{
    return QStringLiteral("0%1 %2 %3").arg(zahl(z, 1, 7)).arg(zahl(z, 100, 999)).arg(zahl(z, 1000, 9999));
}

// Adding days to a fixed start gives a valid calendar date for every draw, with no special
// handling of month lengths.
QDate datum(Zufall& z)
{
    return QDate(2025, 1, 1).addDays(zahl(z, 0, 600));
}

struct Summe {
    QString name;
    QString menge;  // "2 x 3,15" bei mehr als einem Stück, sonst leer
    double wert = 0;
};

// netto and ust add up to brutto to the cent, and brutto is the sum of the printed item amounts.
struct Summen {
    std::vector<Summe> posten;
    double brutto = 0, netto = 0, ust = 0;
};

// Picks the items with replacement, so the same article can appear more than once. Without
// mit_menge each quantity is 1 and no random number is spent on it.
Summen rechne(Zufall& z, int anzahl, bool mit_menge)
{
    Summen s;
    for (int i = 0; i < anzahl; ++i) {
        const Posten& p = eines(z, waren());
        const int menge = mit_menge ? zahl(z, 1, 4) : 1;
        // The unit price is rounded before it is multiplied, so the printed line can be
        // recalculated: 2 x 3,15 gives 6,30. A base price of 10.00 lands between 8.00 and 13.00.
        const double preis = cent(p.preis * reell(z, 0.8, 1.3));
        s.posten.push_back({p.name, menge > 1 ? QStringLiteral("%1 x %2").arg(menge).arg(betrag(preis)) : QString(),
                            cent(menge * preis)});
        s.brutto = cent(s.brutto + cent(menge * preis));
    }
    // Prices include 20 % tax, so a total of 12.00 splits into 10.00 and 2.00.
    s.netto = cent(s.brutto / 1.2);
    // The tax is the difference, not a second rounded share. For 10.05 the exact parts are 8.375
    // and 1.675; rounding both up would give 10.06 in sum.
    s.ust = cent(s.brutto - s.netto);
    return s;
}

// Adds a row to the drawing and its text, pieces joined by one space, to the true text. Adding to
// only one of the two lists would make the image and the expected text disagree.
void reihe(Seite& seite, double y, std::vector<Stueck> stuecke)
{
    QStringList teile;
    for (const Stueck& s : stuecke)
        teile.append(s.text);
    seite.textzeilen.push_back(teile.join(QLatin1Char(' ')));
    // The pieces are moved away here, so their texts have to be collected before this line.
    seite.reihen.push_back({std::move(stuecke), y});
}

// A till receipt: everything in one column, labels left and amounts right.
Seite kassenbon(Zufall& z, Belegbild& b, int zeile)
{
    const Lieferant& l = eines(z, bekannte_maerkte());
    b.lieferant = l.name;
    b.datum = datum(z);
    Seite s;
    double y = zeile * 1.5;
    // Moves down by 1.35 line heights times the factor. At zeile 24 a normal row takes 32.4
    // pixels; the 48-pixel headline passes 48 / 24 = 2 and takes 64.8.
    const auto weiter = [&](double faktor = 1.0) { y += zeile * 1.35 * faktor; };
    const auto mitte = [&](const QString& t, bool fett = false, int groesse = 0) {
        reihe(s, y, {{t, 0.5, Qt::AlignHCenter, groesse, fett}});
        weiter(groesse ? double(groesse) / zeile : 1.0);
    };
    const auto links_rechts = [&](const QString& a, const QString& r, bool fett = false) {
        reihe(s, y, {{a, 0, Qt::AlignLeft, 0, fett}, {r, 1, Qt::AlignRight, 0, fett}});
        weiter();
    };
    // The short name comes first as a headline of double size, and the full name, the one stored
    // in b.lieferant, follows below it.
    mitte(l.name.section(QLatin1Char(' '), 0, 0), true, zeile * 2);
    mitte(l.name);
    mitte(l.strasse);
    mitte(l.ort);
    mitte(QStringLiteral("UID: ") + uid(z));
    mitte(QStringLiteral("Tel. ") + telefon(z));
    weiter(0.6);
    // Only the minutes are padded to two digits, so an early time reads "7:05".
    const QString zeit = QStringLiteral("%1:%2").arg(zahl(z, 7, 19)).arg(zahl(z, 0, 59), 2, 10, QLatin1Char('0'));
    // Two layouts: a labelled date with the time at the right edge, or date and time together on
    // the left with the till number on the right.
    if (zahl(z, 0, 1))
        links_rechts(QStringLiteral("Datum: ") + b.datum.toString(QStringLiteral("dd.MM.yyyy")), zeit);
    else
        links_rechts(b.datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + zeit,
                     QStringLiteral("Kasse %1").arg(zahl(z, 1, 9)));
    links_rechts(QStringLiteral("Bon-Nr. %1").arg(zahl(z, 1000, 99999)), QStringLiteral("Filiale %1").arg(zahl(z, 10, 999)));
    // The dashes are a row like the others and so also appear in the true text.
    mitte(QString(32, QLatin1Char('-')));
    const Summen summen = rechne(z, zahl(z, 3, 10), true);
    // Wie an der Kasse steht die Menge in einer eigenen, eingerückten Zeile unter dem Posten.
    for (const Summe& p : summen.posten) {
        links_rechts(p.name, betrag(p.wert) + QStringLiteral(" A"));
        // A single piece gets no quantity row. The two leading spaces of the indent are kept in
        // the true text.
        if (!p.menge.isEmpty()) {
            reihe(s, y, {{QStringLiteral("  ") + p.menge, 0, Qt::AlignLeft}});
            weiter();
        }
    }
    mitte(QString(32, QLatin1Char('-')));
    // Word and amount form are drawn separately, which gives 16 combinations. One form has no
    // currency mark, so the total cannot be found by looking for a euro sign alone.
    const std::vector<QString> summe_form = {QStringLiteral("EUR %1"), QStringLiteral("€ %1"), QStringLiteral("%1 €"),
                                             QStringLiteral("%1")};
    const std::vector<QString> summe_wort = {QStringLiteral("SUMME"), QStringLiteral("Summe"), QStringLiteral("Zu zahlen"),
                                             QStringLiteral("GESAMT")};
    links_rechts(eines(z, summe_wort), eines(z, summe_form).arg(betrag(summen.brutto)), true);
    links_rechts(QStringLiteral("MwSt 20%"), betrag(summen.ust));
    links_rechts(QStringLiteral("Netto"), betrag(summen.netto));
    if (zahl(z, 0, 1)) {
        // Cash is rounded up to the next full ten: a total of 23.40 is paid with 30.00 and leaves
        // 6.60. A total of exactly 30.00 leaves 0,00, which is still printed.
        const double gegeben = std::ceil(summen.brutto / 10) * 10;
        links_rechts(QStringLiteral("Bar"), betrag(gegeben));
        links_rechts(QStringLiteral("Rückgeld"), betrag(cent(gegeben - summen.brutto)));
    } else {
        links_rechts(QStringLiteral("Kartenzahlung"), betrag(summen.brutto));
    }
    weiter(0.6);
    mitte(QStringLiteral("Vielen Dank für Ihren Einkauf!"));
    // These are the same rounded values that were printed above, so they can be compared to the
    // cent.
    b.brutto = summen.brutto;
    b.netto = summen.netto;
    b.ust = summen.ust;
    return s;
}

// An A4 invoice: supplier head left with the invoice data in a right column, a table of
// items and the totals right-aligned.
Seite rechnung(Zufall& z, Belegbild& b, int zeile)
{
    const Lieferant& l = eines(z, betriebe());
    b.lieferant = l.name;
    b.datum = datum(z);
    Seite s;
    const double abstand = zeile * 1.45;
    double y = zeile * 2;
    reihe(s, y, {{l.name, 0, Qt::AlignLeft, zeile * 17 / 10, true}});
    // Both header columns start at this height. The left one is listed completely before the right
    // one, which goes back up to kopf, so y is not rising through the list of rows.
    const double kopf = y + zeile * 2.4;
    const QStringList links = {l.strasse, l.ort, QStringLiteral("Tel. ") + telefon(z), QStringLiteral("UID: ") + uid(z)};
    for (int i = 0; i < links.size(); ++i)
        reihe(s, kopf + i * abstand, {{links[i], 0, Qt::AlignLeft}});
    const QStringList rechts = {QStringLiteral("Rechnung Nr. %1-%2").arg(b.datum.year()).arg(zahl(z, 1, 999), 4, 10, QLatin1Char('0')),
                                QStringLiteral("Rechnungsdatum: ") + b.datum.toString(QStringLiteral("dd.MM.yyyy")),
                                QStringLiteral("Kundennr.: %1").arg(zahl(z, 10000, 99999)),
                                QStringLiteral("Seite 1 von 1")};
    for (int i = 0; i < rechts.size(); ++i)
        reihe(s, kopf + i * abstand, {{rechts[i], 0.62, Qt::AlignLeft}});
    // Each column has four rows, the last at kopf + 3 * abstand, so 5.5 steps leave a clear gap
    // before the address block.
    y = kopf + 5.5 * abstand;
    // The recipient is a second company name and address on the page; b.lieferant holds the issuer
    // from the page head.
    for (const QString& t : {QStringLiteral("An"), QStringLiteral("Palvenor Handels GmbH"), QStringLiteral("Ringstraße 3"),
                             QStringLiteral("1010 Wien")}) {
        reihe(s, y, {{t, 0, Qt::AlignLeft}});
        y += abstand;
    }
    y += abstand;
    reihe(s, y, {{QStringLiteral("Rechnung"), 0, Qt::AlignLeft, zeile * 3 / 2, true}});
    y += abstand * 1.5;
    reihe(s, y, {{QStringLiteral("Pos"), 0, Qt::AlignLeft, 0, true}, {QStringLiteral("Bezeichnung"), 0.08, Qt::AlignLeft, 0, true},
                 {QStringLiteral("Menge"), 0.62, Qt::AlignRight, 0, true}, {QStringLiteral("Einzelpreis"), 0.8, Qt::AlignRight, 0, true},
                 {QStringLiteral("Betrag"), 1, Qt::AlignRight, 0, true}});
    y += abstand;
    // Quantities are switched off, which is why the table can print a fixed 1 and use the same
    // amount as unit price and as line total.
    const Summen summen = rechne(z, zahl(z, 2, 8), false);
    for (size_t i = 0; i < summen.posten.size(); ++i) {
        reihe(s, y, {{QString::number(i + 1), 0, Qt::AlignLeft}, {summen.posten[i].name, 0.08, Qt::AlignLeft},
                     {QStringLiteral("1"), 0.62, Qt::AlignRight}, {betrag(summen.posten[i].wert) + QStringLiteral(" €"), 0.8, Qt::AlignRight},
                     {betrag(summen.posten[i].wert) + QStringLiteral(" €"), 1, Qt::AlignRight}});
        y += abstand;
    }
    y += abstand;
    const std::vector<QString> gesamt = {QStringLiteral("Gesamtbetrag"), QStringLiteral("Summe"), QStringLiteral("Rechnungsbetrag"),
                                         QStringLiteral("Zu zahlen")};
    reihe(s, y, {{QStringLiteral("Netto"), 0.6, Qt::AlignLeft}, {betrag(summen.netto) + QStringLiteral(" €"), 1, Qt::AlignRight}});
    y += abstand;
    reihe(s, y, {{QStringLiteral("MwSt 20%"), 0.6, Qt::AlignLeft}, {betrag(summen.ust) + QStringLiteral(" €"), 1, Qt::AlignRight}});
    y += abstand;
    reihe(s, y, {{eines(z, gesamt), 0.6, Qt::AlignLeft, 0, true}, {betrag(summen.brutto) + QStringLiteral(" €"), 1, Qt::AlignRight, 0, true}});
    y += abstand * 2;
    reihe(s, y, {{QStringLiteral("Zahlbar innerhalb von 14 Tagen ohne Abzug."), 0, Qt::AlignLeft}});
    y += abstand;
    // The size is an integer division: at zeile 24 this line is 19 pixels high.
    reihe(s, y, {{QStringLiteral("Bankverbindung: Raiffeisenbank, IBAN AT%1 3200 0000 %2 %3")
                      .arg(zahl(z, 10, 99)).arg(zahl(z, 1000, 9999)).arg(zahl(z, 1000, 9999)), 0, Qt::AlignLeft, zeile * 4 / 5}});
    b.brutto = summen.brutto;
    b.netto = summen.netto;
    b.ust = summen.ust;
    b.a4 = true;
    return s;
}

// Places each piece by measuring its text in the very font it is drawn with. Row heights are
// relative to the top of flaeche and widths are shares of it, so the same Seite can go on any
// paper. Nothing is wrapped or clipped to flaeche.
void zeichne(QPainter& maler, const Seite& seite, const QRectF& flaeche, const QString& familie, int zeile)
{
    for (const Reihe& r : seite.reihen) {
        for (const Stueck& s : r.stuecke) {
            QFont schrift(familie);
            schrift.setPixelSize(s.groesse ? s.groesse : zeile);
            schrift.setBold(s.fett);
            maler.setFont(schrift);
            const double breite = QFontMetricsF(schrift).horizontalAdvance(s.text);
            double x = flaeche.left() + s.x * flaeche.width();
            if (s.ausrichtung & Qt::AlignRight)
                x -= breite;
            else if (s.ausrichtung & Qt::AlignHCenter)
                x -= breite / 2;
            // drawText takes the baseline, while r.y is the top of the row, so the ascent is
            // added. Pieces of different size in one row would share their top, not their
            // baseline.
            maler.drawText(QPointF(x, flaeche.top() + r.y + QFontMetricsF(schrift).ascent()), s.text);
        }
    }
}

// Scan- und Fotofehler. Ein Scan ist leicht gedreht, ein Foto perspektivisch verzerrt, unschärfer
// und ungleicher beleuchtet; beide rauschen und tragen JPEG-Spuren.
QImage verschlechtere(const QImage& sauber, Zufall& z, bool foto)
{
    const QImage q = sauber.convertToFormat(QImage::Format_RGB888);
    // This Mat only borrows the pixels of q and needs its line length, because QImage pads rows.
    // The clone below gives it memory of its own, so the const data is never written.
    cv::Mat bild(q.height(), q.width(), CV_8UC3, const_cast<uchar*>(q.constBits()), size_t(q.bytesPerLine()));
    bild = bild.clone();
    const float b = float(bild.cols), h = float(bild.rows);
    if (foto) {
        const std::array<cv::Point2f, 4> von = {cv::Point2f(0, 0), cv::Point2f(b, 0), cv::Point2f(b, h), cv::Point2f(0, h)};
        std::array<cv::Point2f, 4> nach = von;
        // Each corner moves by at most this share of the image size: at 0.06 and a width of 1555
        // that is about 93 pixels. Corners in von and nach are paired by index, so both lists must
        // keep the same order.
        const double s = reell(z, 0.02, 0.06);
        for (auto& p : nach) {
            p.x += float(reell(z, -s, s) * b);
            p.y += float(reell(z, -s, s) * h);
        }
        cv::warpPerspective(bild, bild, cv::getPerspectiveTransform(von.data(), nach.data()), bild.size(),
                            cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    } else {
        // A turn of at most 1.5 degrees about the centre without scaling. BORDER_REPLICATE
        // continues the edge pixels into the uncovered corners, which would otherwise turn black.
        const cv::Mat drehung = cv::getRotationMatrix2D(cv::Point2f(b / 2, h / 2), reell(z, -1.5, 1.5), 1.0);
        cv::warpAffine(bild, bild, drehung, bild.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    }
    cv::Mat licht(bild.size(), CV_32FC1);
    const double staerke = foto ? reell(z, 0.25, 0.45) : reell(z, 0.1, 0.3), wx = reell(z, -1, 1), wy = reell(z, -1, 1);
    const double rand_abfall = foto ? reell(z, 0.1, 0.3) : 0, mx = reell(z, 0.3, 0.7), my = reell(z, 0.3, 0.7);
    for (int y = 0; y < licht.rows; ++y) {
        for (int x = 0; x < licht.cols; ++x) {
            const double u = double(x) / licht.cols, v = double(y) / licht.rows;
            // wx and wy give the slope of the light. The result stays within 0 and 1: with wx = 1
            // and wy = 0 it runs from 0.25 at the left to 0.75 at the right.
            const double verlauf = 0.5 + 0.5 * (wx * (2 * u - 1) + wy * (2 * v - 1)) / 2;
            const double abstand = (u - mx) * (u - mx) + (v - my) * (v - my);
            // Combines the slope with a falloff around the point (mx, my), which scans do not
            // have. Even the strongest photo values, 0.45 and 0.3 with a squared distance below
            // 0.98, leave a factor above 0.25, so the page never goes black.
            licht.at<float>(y, x) = float(1 - staerke * verlauf - rand_abfall * abstand);
        }
    }
    cv::Mat f;
    bild.convertTo(f, CV_32FC3);
    cv::Mat licht3;
    // The same factor goes to the three channels, so the light changes brightness and not hue.
    cv::merge(std::vector<cv::Mat>{licht, licht, licht}, licht3);
    f = f.mul(licht3);
    // Size(0, 0) lets OpenCV derive the kernel from the sigma. The blur comes before the noise, so
    // the noise stays sharp from pixel to pixel.
    cv::GaussianBlur(f, f, cv::Size(0, 0), foto ? reell(z, 0.9, 1.6) : reell(z, 0.5, 1.1));
    cv::Mat rauschen(f.size(), CV_32FC3);
    // z sets only the strength here; the noise itself comes from OpenCV's own generator.
    cv::randn(rauschen, 0, reell(z, 3, 9));
    f += rauschen;
    // Up to here the values are floats. The conversion saturates to 0 to 255, so noise on white
    // paper stays white instead of wrapping to black.
    f.convertTo(bild, CV_8UC3);
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", bild, jpeg, {cv::IMWRITE_JPEG_QUALITY, zahl(z, 55, 85)});
    // Encoding and decoding assume the same channel order, so the channels come back in the places
    // they had before.
    bild = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    QImage ergebnis(bild.cols, bild.rows, QImage::Format_RGB888);
    // Copied row by row because QImage aligns rows to four bytes: 1555 pixels take 4665 bytes, but
    // a row occupies 4668.
    for (int y = 0; y < bild.rows; ++y)
        std::memcpy(ergebnis.scanLine(y), bild.ptr(y), size_t(bild.cols) * 3);
    return ergebnis;
}

// Returns a copy, since the list it picks from ends with the statement.
QString schrift_des_bons(Zufall& z)
{
    return eines(z, std::vector<QString>{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
}

// Ein Bon auf seinem Papier, `zeile` Pixel Schrifthöhe, an `papier` gezeichnet.
void zeichne_bon(QPainter& maler, Zufall& z, const Seite& seite, const QRectF& papier, int zeile)
{
    maler.fillRect(papier, QColor(250, 248, 240));
    maler.setPen(QColor(zahl(z, 20, 70), zahl(z, 20, 70), zahl(z, 20, 70)));
    // Leaves a margin of 1.5 line heights on both sides: at zeile 24 the paper is 600 pixels wide
    // and the text area 528.
    zeichne(maler, seite, papier.adjusted(zeile * 1.5, 0, -zeile * 1.5, 0), schrift_des_bons(z), zeile);
}

// Die Wörter (ab fünf Buchstaben) und Beträge des Nachbarbons, die auf dem eigenen Bon nicht
// stehen: ohne die Beträge fiele ein Nachbar desselben Markts nicht auf.
QStringList nur_beim_nachbarn(const Seite& nachbar, const QString& eigener_text)
{
    // Matches runs of five or more letters, umlauts included, or a complete amount with exactly
    // two decimals. The checks on both sides keep it from cutting a piece out of a longer number:
    // "12,99" matches, "1,5" and "1,500" do not.
    static const QRegularExpression wort_oder_betrag(QStringLiteral("\\p{L}{5,}|(?<![\\d,])\\d+,\\d\\d(?![\\d,])"));
    QSet<QString> eigene;
    for (auto it = wort_oder_betrag.globalMatch(eigener_text); it.hasNext();)
        eigene.insert(it.next().captured().toLower());
    QStringList woerter;
    for (const QString& zeile : nachbar.textzeilen)
        for (auto it = wort_oder_betrag.globalMatch(zeile); it.hasNext();) {
            const QString w = it.next().captured();
            // The comparison with the own receipt ignores case, while the check for repeats does
            // not, so two spellings of one word can both be listed.
            if (!eigene.contains(w.toLower()) && !woerter.contains(w))
                woerter.append(w);
        }
    return woerter;
}

// Lays out the receipt first, because paper and image size follow from its last row, then paints
// it and, for some numbers, a neighbour beside it.
Belegbild kassenbon_bild(int nummer, Zufall& z)
{
    Belegbild b;
    b.foto = nummer % 4 == 2;
    // Every number that gets a neighbour is also a photo: 2 and 10 have both, 6 is a photo alone,
    // 0 and 4 are scans.
    const bool mit_nachbar = nummer % 8 == 2;
    const int zeile = zahl(z, 24, 30);
    const Seite seite = kassenbon(z, b, zeile);
    b.text = QStringList(seite.textzeilen.begin(), seite.textzeilen.end()).join(QLatin1Char('\n'));
    const int papier_b = zeile * 25;
    // Relies on the last row of kassenbon also being the lowest one; four line heights leave room
    // for its text and a lower margin.
    const int papier_h = int(seite.reihen.back().y) + zeile * 4;
    const int rand = zeile * 3;
    // Vom Nachbarbon ragt ein Drittel bis die Hälfte ins Bild, links oder rechts.
    const int sichtbar = mit_nachbar ? int(papier_b * reell(z, 0.3, 0.5)) : 0;
    const int luecke = mit_nachbar ? int(zeile * reell(z, 0.6, 2.0)) : 0;
    // Drawn for every receipt. Without a neighbour both sides lead to the same position, as
    // sichtbar and luecke are 0.
    const bool nachbar_links = zahl(z, 0, 1) == 1;
    QImage bild(papier_b + 2 * rand + sichtbar + luecke, std::min(2200, papier_h + zeile * 4), QImage::Format_RGB888);
    bild.fill(QColor(zahl(z, 90, 140), zahl(z, 80, 120), zahl(z, 70, 100)));
    QPainter maler(&bild);
    maler.setRenderHint(QPainter::Antialiasing);
    const double links = nachbar_links ? rand + sichtbar + luecke : rand;
    zeichne_bon(maler, z, seite, QRectF(links, zeile * 2, papier_b, papier_h), zeile);
    if (mit_nachbar) {
        // The neighbour's content and font come from a generator of their own, so its layout takes
        // no draws from z. anderer collects its facts and is dropped, which keeps those in b
        // untouched.
        Zufall zn(std::uint32_t(nummer) * 104729u + 3u);
        Belegbild anderer;
        const int zeile_n = zahl(zn, 24, 30);
        const Seite nachbar = kassenbon(zn, anderer, zeile_n);
        const double breite_n = zeile_n * 25, hoehe_n = nachbar.reihen.back().y + zeile_n * 4;
        // On the left the neighbour ends at rand + sichtbar and starts outside the image. With
        // rand 72, sichtbar 240, luecke 30 and 600-pixel paper it reaches from -288 to 312, and
        // the own receipt begins at 342.
        const double x = nachbar_links ? rand + sichtbar - breite_n : links + papier_b + luecke;
        const double y = zeile * reell(z, -4, 4);
        maler.save();
        // Moves the origin to the middle of the paper before the turn and back afterwards, so the
        // neighbour tilts about its own centre instead of swinging away from its place.
        maler.translate(x + breite_n / 2, y + hoehe_n / 2);
        maler.rotate(reell(z, -4, 4));
        maler.translate(-breite_n / 2, -hoehe_n / 2);
        zeichne_bon(maler, zn, nachbar, QRectF(0, 0, breite_n, hoehe_n), zeile_n);
        maler.restore();
        // Needs the finished b.text to leave out words that both receipts share.
        b.nachbar = nur_beim_nachbarn(nachbar, b.text);
    }
    maler.end();
    b.bild = verschlechtere(bild, z, b.foto);
    return b;
}

// The page size is fixed, unlike that of a receipt. Among the odd numbers that arrive here 5, 11
// and 17 are photos.
Belegbild rechnung_bild(int nummer, Zufall& z)
{
    Belegbild b;
    b.foto = nummer % 6 == 5;
    const int zeile = zahl(z, 24, 30);
    const Seite seite = rechnung(z, b, zeile);
    b.text = QStringList(seite.textzeilen.begin(), seite.textzeilen.end()).join(QLatin1Char('\n'));
    // The longest layout fits: at zeile 30 with eight items the last row starts about 1307 pixels
    // below the margin of 120.
    QImage bild(1555, 2200, QImage::Format_RGB888);
    bild.fill(Qt::white);
    QPainter maler(&bild);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.setPen(QColor(zahl(z, 0, 50), zahl(z, 0, 50), zahl(z, 0, 50)));
    // The list of fonts lives until this call has finished, so passing the reference from eines
    // straight on is enough.
    zeichne(maler, seite, QRectF(150, 120, 1555 - 300, 2200 - 240),
            eines(z, std::vector<QString>{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                          QStringLiteral("Liberation Serif")}),
            zeile);
    maler.end();
    b.bild = verschlechtere(bild, z, b.foto);
    return b;
}

}  // namespace

Belegbild belegbild(int nummer)
{
    // Comes before any drawing, because Qt needs a QGuiApplication for fonts and text.
    sorge_fuer_gui();
    // Each number seeds a generator of its own, so the choices for one image do not depend on
    // which others were made before. The unsigned arithmetic wraps for large numbers instead of
    // overflowing.
    Zufall z(std::uint32_t(nummer) * 7919u + 17u);
    // Die Farbfolge von cv::Mat spielt hier keine Rolle: die Seite ist grau auf weiß.
    return nummer % 2 == 0 ? kassenbon_bild(nummer, z) : rechnung_bild(nummer, z);
}

// Returns the numbers 0 to anzahl - 1, receipts and invoices in turn. A larger anzahl only appends
// entries; zero or a negative value gives an empty list.
std::vector<Belegbild> belegbilder(int anzahl)
{
    std::vector<Belegbild> liste;
    for (int i = 0; i < anzahl; ++i)
        liste.push_back(belegbild(i));
    return liste;
}

}  // namespace testhilfen
