/*
 * Pins how amounts are read from receipt text, from single numbers up to the full set of net, tax
 * and gross. The first tests feed short strings to the number conversion and the amount pattern,
 * the middle ones run whole texts through finde_betraege, and the last one hands ready-made
 * candidates to the combination search. Expected values are literals, and the table tests print
 * the input when a case fails. Doubles are compared exactly, so a result has to be the very double
 * that the literal gives.
 */
#include "tessavon/core/fehler.h"
#include "tessavon/core/parser.h"

#include "hilfen/drucken.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tessavon::core;

namespace {

// The notices are spelled out here instead of being taken from the parser, so a change of wording
// there fails these tests until it is repeated here.
const QString GERATEN = QStringLiteral("Brutto ohne Schlüsselwort übernommen (größter Betrag) – bitte prüfen");
const QString FALSCH = QStringLiteral("Netto + USt ergibt nicht Brutto – bitte prüfen");
const QString KEINER = QStringLiteral("Kein Betrag gefunden");
constexpr std::nullopt_t N = std::nullopt;

// Alle Beträge, die BETRAG_MUSTER in einer Zeile findet.
QList<double> betraege_in(const QString& zeile)
{
    // Capture group 1 has to hold a bare number that _zu_zahl accepts, since that function throws
    // on anything else. "12,50 EUR" gives {12.5}, and a line without a match gives an empty list.
    QList<double> werte;
    for (auto it = parser::BETRAG_MUSTER().globalMatch(zeile); it.hasNext();)
        werte.append(parser::_zu_zahl(it.next().captured(1)));
    return werte;
}

}  // namespace

TEST(Betraege, ZuZahl)
{
    struct Fall {
        const char* s;
        double erwartet;
    };
    // A dot or a space groups thousands and the comma starts the decimals, so "1.234.567,89" is
    // 1234567.89. Full-width and Arabic-Indic digits count like ASCII digits.
    const Fall faelle[] = {
        {"87,40", 87.4},         {"1.234,56", 1234.56}, {"1 234,56", 1234.56}, {"1.234.567,89", 1234567.89},
        {"0,00", 0.0},           {"3 100,00", 3100.0},  {"\uFF18\uFF17,\uFF14\uFF10", 87.4},
        {"\u0661.\u0662\u0663\u0664,\u0665\u0666", 1234.56},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(parser::_zu_zahl(QString::fromUtf8(f.s)), f.erwartet) << f.s;
    // Text that is not one complete number must throw and not yield its readable part: "12,5x" is
    // not 12.5, and a second comma is an error.
    for (const char* kaputt : {"", "abc", "12,5x", "1,2,3"})
        EXPECT_THROW(parser::_zu_zahl(QString::fromUtf8(kaputt)), WertFehler) << kaputt;
}

TEST(Betraege, MusterFindetNurBetraege)
{
    struct Fall {
        const char* zeile;
        QList<double> erwartet;
    };
    // An amount needs a comma with exactly two decimals, which rules out "12,345" and "12.50". A
    // percent sign after the number, even behind a space, makes it a rate, so "MwSt 20,00 % 13,95"
    // leaves 13.95. A minus sign is dropped, and letters may touch the number on either side.
    const Fall faelle[] = {
        {"MwSt 20,00 % 13,95", {13.95}},
        {"20,00%", {}},
        {"12,345", {}},
        {"12 und 12.50", {}},
        {"1.234,56", {1234.56}},
        {"1 234,56", {1234.56}},
        {"3 100,00", {3100.0}},
        {"-12,50", {12.5}},
        {"€ 12,50", {12.5}},
        {"12,50 EUR", {12.5}},
        {"12,50€", {12.5}},
        {"Summe10,00 87,40EUR", {10.0, 87.4}},
        {"\uFF11\uFF12,\uFF15\uFF10", {12.5}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(betraege_in(QString::fromUtf8(f.zeile)), f.erwartet) << f.zeile;
}

TEST(Betraege, FindeBetraege)
{
    struct Fall {
        const char* text;
        // The optionals keep a missing amount apart from a real zero: "Summe 120,00" with "MwSt
        // 0,00" expects a tax of 0.0, while equal net and gross expect no tax at all.
        std::optional<double> netto, ust, brutto;
        QStringList hinweise;
    };
    // A missing third amount is derived from the other two: gross 120.00 and net 100.00 give tax
    // 20.00. No tax is derived when the net is zero, equals the gross or exceeds it. When all
    // three are there, a difference of one cent passes (10.00 + 2.01 against 12.00), and two cents
    // bring the notice FALSCH. Without a usable gross label, the largest amount left becomes the
    // gross and GERATEN is added.
    const Fall faelle[] = {
        {"", N, N, N, {KEINER}},
        {"Vielen Dank", N, N, N, {KEINER}},
        {"Netto 73,45\nUSt 13,95\nBrutto 87,40", 73.45, 13.95, 87.4, {}},
        // Beschriftungen nach ihren Beträgen: nur die Arithmetik entscheidet.
        {"73,45\nNetto\n13,95\nMwSt\n87,40\nSumme", 73.45, 13.95, 87.4, {}},
        // Spaltensatz: das Brutto 111,80 teilt seine Zeile mit dem Netto 111,80.
        {"Netto-Summe\n€\n111,80\nMwSt 20%\n22,36\nGesamt\n134,16", 111.8, 22.36, 134.16, {}},
        {"Summe 87,40\nBar 100,00\nRückgeld 12,60", N, N, 87.4, {}},
        // "datum" enthält "atu": die ganze Zeile fällt weg.
        {"Datum 14.03.2026 Summe 87,40", N, N, N, {KEINER}},
        {"Summe 87,40\nHotel 500,00", N, N, 87.4, {}},
        // Ausgeschlossene Zeilen geben auch keinen Ersatzbetrag; " kg" braucht sein Leerzeichen.
        {"Artikel 87,40\nGewicht 999,00", N, N, 87.4, {GERATEN}},
        {"Artikel 87,40\n999,00 3 kg", N, N, 87.4, {GERATEN}},
        {"Artikel 87,40\n999,00 3kg", N, N, 999.0, {GERATEN}},
        {"Netto 100,00\nMwSt 20,00\n120,00", 100.0, 20.0, 120.0, {GERATEN}},
        {"Netto 10,00\nUSt 2,00\nSumme 15,00", 10.0, 2.0, 15.0, {FALSCH}},
        {"Netto 10,00\nUSt 2,01\nSumme 12,00", 10.0, 2.01, 12.0, {}},
        {"Netto 10,00\nUSt 2,02\nSumme 12,00", 10.0, 2.02, 12.0, {FALSCH}},
        {"Summe 120,00\nNetto 100,00", 100.0, 20.0, 120.0, {}},
        {"Summe 87,40\nNetto 73,45", 73.45, 13.95, 87.4, {}},
        {"Summe 120,00\nMwSt 20,00", 100.0, 20.0, 120.0, {}},
        {"Summe 120,00\nMwSt 0,00", 120.0, 0.0, 120.0, {}},
        {"Summe 100,00\nNetto 100,00", 100.0, N, 100.0, {}},
        {"Summe 100,00\nNetto 120,00", 120.0, N, 100.0, {}},
        {"Summe 120,00\nNetto 0,00", 0.0, N, 120.0, {}},
        {"Netto-Summe\n111,80", 111.8, N, 111.8, {}},
        // Eine Zeile hält jeden Kandidaten, also gibt es keine Kombination aus drei Zeilen.
        {"Netto 100,00 MwSt 20,00 Summe 120,00", 120.0, 20.0, 120.0, {FALSCH}},
        {"USt 13,95 69,75", 55.8, 13.95, 69.75, {GERATEN}},
        {"Summe 10,00 87,40", N, N, 87.4, {}},
        // Eine Nachbarzeile muss ein Betrag allein sein; "eur" und "Euro" sind keine Währungszeile.
        {"Summe\n12,50 eur", N, N, 12.5, {GERATEN}},
        {"Summe\nEUR\n12,50", N, N, 12.5, {}},
        {"Summe\nEuro\n12,50", N, N, 12.5, {GERATEN}},
        {"Summe\n\n€\n87,40", N, N, 87.4, {}},
        {"Summe\n\n\n€\n87,40", N, N, 87.4, {GERATEN}},
        {"Summe\nVielen Dank\n87,40", N, N, 87.4, {GERATEN}},
        {"87,40\n\n  \nSumme", N, N, 87.4, {}},
        // "August" enthält "ust".
        {"14. August 2026 12,50", N, 12.5, 12.5, {GERATEN}},
        // Wenn nichts aufgeht, gehen Zeilen mit nur einer Art vor.
        {"Netto-Summe 50,00\nSumme 60,00\nNetto 40,00", 40.0, 20.0, 60.0, {}},
        {"Netto-Summe 50,00\nSumme 60,00", 50.0, 10.0, 60.0, {}},
        // Ein abgeleiteter Betrag wird auf Cent gerundet.
        {"Summe 0,30\nNetto 0,10", 0.1, 0.2, 0.3, {}},
    };
    for (const auto& f : faelle) {
        const parser::Betraege b = parser::finde_betraege(QString::fromUtf8(f.text));
        EXPECT_EQ(b.netto, f.netto) << f.text;
        EXPECT_EQ(b.ust, f.ust) << f.text;
        EXPECT_EQ(b.brutto, f.brutto) << f.text;
        // The whole list is compared, so an extra notice fails a case just as a missing one does.
        EXPECT_EQ(b.hinweise, f.hinweise) << f.text;
    }
}

TEST(Betraege, JedesSchluesselwortAuchImWort)
{
    // Wraps each keyword in letters, as in "xbruttox 87,40", and tries it as listed and in
    // capitals. This proves that keywords match as parts of words and regardless of case,
    // including umlauts such as in "RÜCKGELD".
    const auto pruefe = [](const QStringList& woerter, const QString& betrag, std::optional<double> netto,
                           std::optional<double> ust, std::optional<double> brutto, const QStringList& hinweise) {
        for (const QString& wort : woerter)
            for (const QString& w : {wort, wort.toUpper()}) {
                const parser::Betraege b = parser::finde_betraege(u'x' + w + QStringLiteral("x ") + betrag);
                EXPECT_EQ(b.netto, netto) << w.toStdString();
                EXPECT_EQ(b.ust, ust) << w.toStdString();
                EXPECT_EQ(b.brutto, brutto) << w.toStdString();
                EXPECT_EQ(b.hinweise, hinweise) << w.toStdString();
            }
    };
    const QStringList kein_betrag = {"gegeben", "rückgeld", "retour", "bar", "kartenzahlung", "trinkgeld",
                                     "uid", "atu", "tel", "fax", "kundennr", "plz", "menge", "gewicht",
                                     " kg", "stück", "stueck", "stk"};
    const QStringList brutto = {"zu zahlen", "endbetrag", "gesamtbetrag", "gesamtsumme", "rechnungsbetrag",
                                "bruttobetrag", "brutto", "gesamt", "summe", "total", "zahlbetrag"};
    const QStringList netto = {"netto"};
    const QStringList ust = {"mwst", "ust", "umsatzsteuer", "mehrwertsteuer", "vat", "tax"};
    // The parser's lists must equal these copies, order included. Otherwise a keyword added to the
    // parser would go untested by the loops below.
    EXPECT_EQ(parser::KEIN_BETRAG, kein_betrag);
    EXPECT_EQ(parser::BRUTTO_SCHLUESSEL, brutto);
    EXPECT_EQ(parser::NETTO_SCHLUESSEL, netto);
    EXPECT_EQ(parser::UST_SCHLUESSEL, ust);
    // An excluded line does not even serve as a fallback, so 999.00 vanishes and the text counts
    // as having no amount.
    pruefe(kein_betrag, QStringLiteral("999,00"), N, N, N, {KEINER});
    pruefe(brutto, QStringLiteral("87,40"), N, N, 87.4, {});
    // With only a net label, the same 87.40 is also guessed as the gross. Net and gross are then
    // equal, so no tax is derived. The tax keywords below behave alike: 13.95 is both tax and
    // guessed gross, and the net stays empty.
    pruefe(netto, QStringLiteral("87,40"), 87.4, N, 87.4, {GERATEN});
    pruefe(ust, QStringLiteral("13,95"), N, 13.95, 13.95, {GERATEN});
}

TEST(Betraege, KonsistenteKombination)
{
    using K = parser::Betragskandidat;
    // Takes the candidates in the order gross, net, tax, while gleich expects net, tax, gross. A
    // candidate starts with its amount and the index of its line.
    const auto kombi = [](QList<K> b, QList<K> n, QList<K> u) {
        return parser::_konsistente_kombination({std::move(b), std::move(n), std::move(u)});
    };
    // An empty result is tested first, so a missing combination counts as unequal and is never
    // dereferenced.
    const auto gleich = [](std::optional<parser::Kombination> k, double n, double u, double b) {
        return k && k->netto == n && k->ust == u && k->brutto == b;
    };
    // Drei verschiedene Zeilen, das erste Tripel in der Reihenfolge Brutto, Netto, Steuer.
    EXPECT_TRUE(gleich(kombi({{87.4, 4, true}}, {{73.45, 0, true}}, {{13.95, 2, true}}), 73.45, 13.95, 87.4));
    // Two triples add up here, 10 + 2 = 12 and 20 + 4 = 24. The gross 12.00 comes first in its
    // list, so its triple wins although the tax 2.00 comes second in its own.
    EXPECT_TRUE(gleich(kombi({{12.0, 5, true}, {24.0, 6, true}}, {{10.0, 0, true}, {20.0, 1, true}},
                             {{4.0, 2, true}, {2.0, 3, true}}),
                       10.0, 2.0, 12.0));
    // 10.00 + 2.01 is one cent off 12.00 and still accepted, also when the third field is false in
    // all candidates. The next case is two cents off and is not.
    EXPECT_TRUE(gleich(kombi({{12.0, 5, false}}, {{10.0, 0, false}}, {{2.01, 2, false}}), 10.0, 2.01, 12.0));
    EXPECT_FALSE(kombi({{12.0, 5, true}}, {{10.0, 0, true}}, {{2.02, 2, true}}));
    // Zweimal dieselbe Zeile, Netto über Brutto, Steuer nicht unter Netto.
    EXPECT_FALSE(kombi({{12.0, 0, true}}, {{10.0, 0, true}}, {{2.0, 2, true}}));
    EXPECT_FALSE(kombi({{12.0, 5, true}}, {{10.0, 0, true}}, {{2.0, 5, true}}));
    EXPECT_FALSE(kombi({{12.0, 5, true}}, {{10.0, 0, true}}, {{2.0, 0, true}}));
    // 0 + 0 = 0 adds up, but the tax has to be smaller than the net, and that keeps an all-zero
    // receipt from counting as a match.
    EXPECT_FALSE(kombi({{0.0, 5, true}}, {{0.0, 0, true}}, {{0.0, 2, true}}));
    // Net may equal gross when the tax is zero, as on a receipt without tax.
    EXPECT_TRUE(gleich(kombi({{10.0, 5, true}}, {{10.0, 0, true}}, {{0.0, 2, true}}), 10.0, 0.0, 10.0));
    EXPECT_FALSE(kombi({}, {{10.0, 0, true}}, {{2.0, 2, true}}));
}
