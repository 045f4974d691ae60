/*
 * Checks the receipt parser from raw text to the finished result: kind of document, date,
 * supplier, amounts and the hints shown to the user. Table-driven cases go through parse_beleg,
 * while smaller tests call the individual searches directly. The last tests feed in overlong,
 * generated and malformed Unicode text, where the main demand is that nothing throws. Expected
 * hints are compared as literal text, so rewording one in the parser means changing its constant
 * here.
 */
#include "tessavon/core/parser.h"
#include "tessavon/core/text.h"

#include "hilfen/drucken.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace tessavon::core;

namespace {

const QString KEIN_DATUM = QStringLiteral("Kein Datum gefunden");
const QString KEIN_LIEFERANT = QStringLiteral("Kein Lieferant erkannt");
const QString GERATEN = QStringLiteral("Brutto ohne Schlüsselwort übernommen (größter Betrag) – bitte prüfen");
const QString FALSCH = QStringLiteral("Netto + USt ergibt nicht Brutto – bitte prüfen");
const QString KEINER = QStringLiteral("Kein Betrag gefunden");
// Stands for a missing date or amount in the tables, which is not the same as 0.0.
constexpr std::nullopt_t N = std::nullopt;

// Der Einstieg liest immer gegen den heutigen Tag, darum sind die Belege ein paar Tage zurückdatiert.
const QDate GESTERN = QDate::currentDate().addDays(-1);
// Built from the same constant that the expectations use, so text and expected date agree even if
// midnight passes during the run.
const QString DATUM_ZEILE = QStringLiteral("Datum: ") + GESTERN.toString(QStringLiteral("dd.MM.yyyy"));

// Acht unbrauchbare Kopfzeilen: aus dem Kopf lässt sich kein Lieferant nehmen.
const QString OHNE_KOPF = QStringLiteral("Beleg\n").repeated(8);

}  // namespace

TEST(Parser, AlleMusterGueltig)
{
    // An invalid QRegularExpression does not throw, it merely never matches. Without this check a
    // broken pattern would look like a receipt that lacks the value.
    for (const QRegularExpression* re :
         {&parser::DATUM_MUSTER(), &parser::DATUM_ISO(), &parser::BETRAG_MUSTER(), &parser::WAEHRUNG_ZEILE(),
          &parser::UNBRAUCHBARE_ZEILE(), &parser::FIRMENFORM(), &parser::FOLGESEITE_MUSTER()})
        EXPECT_TRUE(re->isValid()) << re->pattern().toStdString() << ": " << re->errorString().toStdString();
}

TEST(Parser, ArtBetraegeUndHinweise)
{
    struct Fall {
        QString text;
        parser::Parserergebnis erwartet;
    };
    const QString rechnung = QStringLiteral("rechnung");
    // The word alone does not decide the kind. "Lieferschein 4711" with "Summe 87,40" stays an
    // invoice, because a keyword backs the amount and nothing contradicts it. "Zement 87,40" has
    // no keyword, and 10,00 + 2,00 does not give 15,00, so those texts become delivery notes and
    // their amounts are dropped.
    const QString lieferschein = QStringLiteral("lieferschein");
    const QString bau = QStringLiteral("Muster Bau GmbH");
    // The expected fields are kind, date, supplier, net, tax, gross and hints. A failed sum only
    // adds a hint: 10 + 2 = 12 against 15 keeps all three amounts, whereas 73.45 + 13.95 = 87.40
    // adds none. Without a keyword the largest amount becomes the gross amount and is marked as a
    // guess.
    const Fall faelle[] = {
        {QString(), {rechnung, N, QString(), N, N, N, {KEIN_DATUM, KEIN_LIEFERANT, KEINER}}},
        {OHNE_KOPF + QStringLiteral("Netto 10,00\nUSt 2,00\nSumme 15,00"),
         {rechnung, N, QString(), 10.0, 2.0, 15.0, {KEIN_DATUM, KEIN_LIEFERANT, FALSCH}}},
        {QStringLiteral("Muster Bau GmbH\n") + DATUM_ZEILE + QStringLiteral("\nNetto 73,45\nUSt 13,95\nBrutto 87,40"),
         {rechnung, GESTERN, bau, 73.45, 13.95, 87.4, {}}},
        {QStringLiteral("Muster Bau GmbH\nArtikel 12,00"), {rechnung, N, bau, N, N, 12.0, {KEIN_DATUM, GERATEN}}},
        {QStringLiteral("Muster Bau GmbH\nDanke"), {rechnung, N, bau, N, N, N, {KEIN_DATUM, KEINER}}},
        // Lieferscheine: keine Beträge und keine Betragshinweise.
        {QStringLiteral("LIEFERSCHEIN\nMuster Bau GmbH\n") + DATUM_ZEILE + QStringLiteral("\n5 Sack Zement"),
         {lieferschein, GESTERN, bau, N, N, N, {}}},
        {QStringLiteral("Lieferschein\nMuster Bau GmbH\n") + DATUM_ZEILE + QStringLiteral("\nZement 87,40"),
         {lieferschein, GESTERN, bau, N, N, N, {}}},
        {OHNE_KOPF + QStringLiteral("Lieferschein\nNetto 10,00\nUSt 2,00\nSumme 15,00"),
         {lieferschein, N, QString(), N, N, N, {KEIN_DATUM, KEIN_LIEFERANT}}},
        // Eine Rechnung, die ihren Lieferschein nennt, behält saubere Beträge.
        {QStringLiteral("Muster Bau GmbH\nLieferschein-Nr. 4711\n") + DATUM_ZEILE
             + QStringLiteral("\nNetto 73,45\nUSt 13,95\nBrutto 87,40"),
         {rechnung, GESTERN, bau, 73.45, 13.95, 87.4, {}}},
        {QStringLiteral("Muster Bau GmbH\nLieferschein 4711\nSumme 87,40"), {rechnung, N, bau, N, N, 87.4, {KEIN_DATUM}}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(parser::parse_beleg(f.text), f.erwartet) << f.text.toStdString();
}

TEST(Parser, AliaseWerdenDurchgereicht)
{
    const aliase::Aliastabelle tabelle = {{QStringLiteral("Malerei Huber"), {QStringLiteral("M. HUBER KG")}}};
    // Both lines could name the supplier. With the table the alias wins, matched regardless of
    // case; without it the known name Hornbach beats the first line, even though that line carries
    // a company form.
    const QString text = QStringLiteral("M. Huber KG\nHornbach\nSumme 10,00");
    EXPECT_EQ(parser::parse_beleg(text, &tabelle).lieferant, QStringLiteral("Malerei Huber"));
    EXPECT_EQ(parser::parse_beleg(text).lieferant, QStringLiteral("Hornbach"));
}

TEST(Parser, Lieferschein)
{
    // The word is found in any case and inside longer words, but a hyphen or blank within it
    // breaks the match.
    for (const char* ja : {"Lieferscheinnummer 5", "LIEFERSCHEIN", "Sammellieferschein", "x\nlieferschein"})
        EXPECT_TRUE(parser::ist_lieferschein(QString::fromUtf8(ja))) << ja;
    for (const char* nein : {"", "Liefer-schein", "Lieferung", "Liefer schein"})
        EXPECT_FALSE(parser::ist_lieferschein(QString::fromUtf8(nein))) << nein;
}

TEST(Parser, Folgeseite)
{
    // The search does not need a word boundary, so "Rückseite" matches too, and the number may
    // follow on the next line. Two full-width digits are accepted as a page number.
    for (const char* ja : {"Seite 2 von 2", "SEITE 2/3", "Seite: 3 / 4", "Seite 10 von 12", "Seite 01 von 02",
                           "Rückseite 2/3", "Rechnung\nSeite\n2 von 3", "seite2VON3", "Seite \uFF11\uFF10 von 12"})
        EXPECT_TRUE(parser::ist_folgeseite(QString::fromUtf8(ja))) << ja;
    // Page 1 is not a following page. A single full-width 2 is rejected, although the two-digit
    // full-width 10 above is accepted.
    for (const char* nein : {"", "Seite 1 von 2", "Seite 2 of 3", "Seite 2 von X", "Seite 1/2", "Seite \uFF12 von 3",
                             "Seite - 2 von 3"})
        EXPECT_FALSE(parser::ist_folgeseite(QString::fromUtf8(nein))) << nein;
}

TEST(Parser, KeinTextFuehrtZuEinemFehler)
{
    const QString riesig = QStringLiteral("1").repeated(400) + QStringLiteral(",00");
    // QStringLiteral takes its length from the literal, so the embedded null characters really
    // reach the parser instead of ending the text.
    const QString texte[] = {
        QStringLiteral("Summe ") + riesig,
        QStringLiteral("Hornbach\nSumme 87,40 ") + QChar(0xD800) + QStringLiteral("\n14.03.2026") + QChar(0xDC00),
        QStringLiteral("\0\0Summe\0 87,40"),
        QStringLiteral("\n").repeated(5000),
        QStringLiteral("Summe 87,40 ").repeated(20000),
        QStringLiteral("1.").repeated(20000) + QStringLiteral("234,56"),
    };
    for (const QString& text : texte)
        EXPECT_NO_THROW(parser::parse_beleg(text)) << text.left(40).toStdString();
    // 400 digits exceed the range of a double (about 1.8e308). The amount becomes infinity; it is
    // neither dropped nor reported as an exception.
    EXPECT_EQ(parser::parse_beleg(texte[0]).brutto, std::numeric_limits<double>::infinity());
}

// Texte aus jeder Art Zeilenumbruch, U+FEFF, großen Sigmas, Zeichen außerhalb der BMP (Buchstaben
// mit und ohne Kleinform, Ziffern) und Stücken, die die Suchen ansprechen.
TEST(Parser, ErzeugteTexteMitAllenUmbruechen)
{
    const QString stuecke[] = {
        QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("\v"),
        QStringLiteral("\f"), QStringLiteral("\x1C"), QStringLiteral("\x1D"), QStringLiteral("\x1E"),
        QStringLiteral("\u0085"), QStringLiteral("\u2028"), QStringLiteral("\u2029"),
        QStringLiteral("\uFEFF"), QStringLiteral("Σ"), QStringLiteral("ΟΔΟΣ"), QStringLiteral("\u0130"),
        QStringLiteral("\u2018"), QStringLiteral("\u0301"), QStringLiteral("Ⅰ"), QString(QChar(0xD800)),
        QStringLiteral("\U00010400"), QStringLiteral("\U0001D400"), QStringLiteral("\U0001D7D9"),
        QStringLiteral("\U000104A4"), QStringLiteral(" "), QStringLiteral("7"), QStringLiteral("12,50"),
        QStringLiteral("€"), QStringLiteral("Summe"), QStringLiteral("Netto"), QStringLiteral("MwSt"),
        QStringLiteral("Datum"), QStringLiteral("14.03.2026"), QStringLiteral("2026-03-14"),
        QStringLiteral("Lieferschein"), QStringLiteral("Seite 2 von 3"), QStringLiteral("Huber GmbH"),
    };
    // The fixed seed and the plain modulo below give the same texts on every platform; the
    // standard distributions may differ between libraries.
    std::mt19937 zufall(20260320);
    for (int nr = 0; nr < 3000; ++nr) {
        QString t;
        // The count is drawn once per text and lies between 0 and 39, so empty texts can occur as
        // well.
        for (auto n = zufall() % 40; n > 0; --n)
            t += stuecke[zufall() % std::size(stuecke)];
        // Lowercasing each line separately must equal lowercasing the whole text and then
        // splitting it. This fails if lowercasing adds or removes a line break, or if a letter's
        // small form depends on its neighbour across a break, as with a capital sigma at the end
        // of a line.
        QStringList einzeln;
        for (const QString& zeile : text::zeilen(t))
            einzeln.append(text::klein(zeile));
        ASSERT_EQ(text::zeilen(text::klein(t)), einzeln) << testing::PrintToString(t);
        // ASSERT stops at the first failing text and prints it, so the case can be rebuilt.
        ASSERT_NO_THROW(parser::parse_beleg(t)) << testing::PrintToString(t);
        ASSERT_NO_THROW(parser::ist_folgeseite(t)) << testing::PrintToString(t);
        ASSERT_NO_THROW(parser::ist_lieferschein(t)) << testing::PrintToString(t);
    }
}

TEST(Parser, EinzelnesSurrogatVerdecktNichtDenRest)
{
    // Half of a surrogate pair is not a valid character on its own. Placed directly beside a
    // value, it must not keep the search from finding that value.
    const QString hoch = QString(QChar(0xD800));
    const QString tief = QString(QChar(0xDC00));
    EXPECT_EQ(parser::finde_betraege(QStringLiteral("Summe 87,40 ") + hoch).brutto, 87.4);
    // finde_datum takes its reference day as an argument, so a fixed date works here, unlike in
    // the tests that go through parse_beleg.
    EXPECT_EQ(parser::finde_datum(tief + QStringLiteral("14.03.2026"), QDate(2026, 3, 20)), QDate(2026, 3, 14));
    EXPECT_EQ(parser::finde_lieferant(QStringLiteral("Rechnung\nBILLA") + hoch), QStringLiteral("Billa"));
    // A supplier name taken from the text keeps its length: the lone half becomes U+FFFD. The
    // known name above comes back in its own spelling, without any trace of it.
    EXPECT_EQ(parser::finde_lieferant(QStringLiteral("Tischlerei") + hoch), QStringLiteral("Tischlerei\uFFFD"));
    EXPECT_TRUE(parser::ist_folgeseite(QStringLiteral("Seite 2 von 3") + tief));
    // Ein Paar außerhalb der BMP bleibt, wie es ist, seine Ziffern eingeschlossen.
    EXPECT_EQ(parser::finde_betraege(QStringLiteral("Summe \U0001D7D7,\U0001D7CE\U0001D7CE")).brutto, 9.0);
}
