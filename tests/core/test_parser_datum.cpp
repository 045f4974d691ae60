/*
 * Pins which date finde_datum picks from a receipt text and which spellings it accepts. Most tests
 * pass a fixed reference day, so the accepted time window does not move with the clock; one test
 * leaves it out and follows the real date. The tables go through a shared helper that compares
 * optionals, where an empty one means that no date was found. The last test calls _baue_datum
 * directly to check its limits for day, month and year.
 */
#include "tessavon/core/parser.h"

#include "hilfen/drucken.h"

#include <gtest/gtest.h>

#include <span>

using namespace tessavon::core;

namespace {

// The reference day closes the window: dates after it are rejected, and so are those more than
// 2920 days before it. From 2026-03-20 that makes 2018-03-22 the oldest date accepted.
const QDate HEUTE(2026, 3, 20);

// Takes year, month, day, the reverse of _baue_datum. An impossible date would give an optional
// holding an invalid QDate, which does not equal std::nullopt, so tables must write std::nullopt
// for "no date".
std::optional<QDate> tag(int j, int m, int t)
{
    return QDate(j, m, t);
}

struct Fall {
    const char* text;
    std::optional<QDate> erwartet;
};

void pruefe(std::span<const Fall> faelle)
{
    for (const Fall& f : faelle)
        EXPECT_EQ(parser::finde_datum(QString::fromUtf8(f.text), HEUTE), f.erwartet) << f.text;
}

}  // namespace

TEST(Datum, SchluesselzeilenUndGewichte)
{
    // Three rules show in these cases. A date on a keyword line beats one elsewhere, even a later
    // one or one in ISO form. Between dates of equal standing there, ISO form beats the dotted
    // form: "01.03.2026" and "2026-02-01" give February 1. After that the later date wins, which
    // is why "Fällig am 15.03.2026" directly below a keyword line is chosen, but not with another
    // line in between.
    const Fall faelle[] = {
        {"", std::nullopt},
        {"Vielen Dank für Ihren Einkauf", std::nullopt},
        {"Rechnungsdatum: 14.03.2026", tag(2026, 3, 14)},
        // Die Zeile nach einer Stichwortzeile zählt als Stichwortzeile; eine leere Zeile unterbricht das.
        {"Datum\n01.03.2026\nKunde\n15.03.2026", tag(2026, 3, 1)},
        {"Datum\n\n01.03.2026\nKunde\n15.03.2026", tag(2026, 3, 15)},
        {"Datum\n  \n01.03.2026\nKunde\n15.03.2026", tag(2026, 3, 15)},
        {"Lieferdatum 02.03.2026\nRechnungsdatum 05.03.2026", tag(2026, 3, 5)},
        {"Rechnungsdatum 01.03.2026\nKunde Huber\nFällig am 15.03.2026", tag(2026, 3, 1)},
        {"Rechnungsdatum 01.03.2026\nFällig am 15.03.2026", tag(2026, 3, 15)},
        // Ein Stichwort nach dem Datum in derselben Zeile zählt, eines in der nächsten Zeile nicht.
        {"01.03.2026 Datum\n15.03.2026 x\nKunde\n16.03.2026", tag(2026, 3, 15)},
        {"16.03.2026\nDatum\n01.03.2026", tag(2026, 3, 1)},
        // Test auf Teilzeichenketten: Update und Bankdaten enthalten ein Stichwort.
        {"Update 01.03.2026\n\n15.03.2026", tag(2026, 3, 1)},
        {"Bankdaten 01.03.2026\n\n15.03.2026", tag(2026, 3, 1)},
        {"DATUM 01.03.2026\n\n15.03.2026", tag(2026, 3, 1)},
        {"Datum: 2026-03-01, Lieferung 05.03.2026", tag(2026, 3, 1)},
        {"Datum 2026-03-01 05.03.2026", tag(2026, 3, 1)},
        {"01.03.2026\n2026-02-01", tag(2026, 2, 1)},
        {"Datum 01.03.2026\n\n\n2026-03-10", tag(2026, 3, 1)},
        // Eine Stichwortzeile ohne gültiges Datum lässt das unbeschriftete gelten.
        {"Datum 31.02.2026\n\n10.03.2026", tag(2026, 3, 10)},
    };
    pruefe(faelle);
}

TEST(Datum, JedesSchluesselwortAuchImWort)
{
    const QStringList schluessel = {"rechnungsdatum", "belegdatum", "datum", "kaufdatum", "date"};
    EXPECT_EQ(parser::DATUM_SCHLUESSEL, schluessel);
    // The second date is later, so it would win if the keyword in "xdatumx" went unnoticed. The
    // blank line keeps that date from counting as part of the keyword line.
    for (const QString& wort : schluessel)
        for (const QString& w : {wort, wort.toUpper()})
            EXPECT_EQ(parser::finde_datum(u'x' + w + QStringLiteral("x 01.03.2026\n\n15.03.2026"), HEUTE), tag(2026, 3, 1))
                << w.toStdString();
}

TEST(Datum, SchreibweisenUndFenster)
{
    // Years below 100 are moved into the 2000s, even when written "0026"; "99" gives nothing, as
    // neither 1999 nor 2099 lies in the window. ISO form needs two digits for month and day and no
    // letter on either side. In the dotted form a digit or letter in front blocks the match, but a
    // digit behind does not: "14.03.20261" is read as 2026.
    const Fall faelle[] = {
        {"14.03.26", tag(2026, 3, 14)},
        {"14.03.0026", tag(2026, 3, 14)},
        {"14.03.99", std::nullopt},
        {"1.3.2026", tag(2026, 3, 1)},
        {"2026-03-20", tag(2026, 3, 20)},
        {"2026-03-21", std::nullopt},
        {"20.03.2026", tag(2026, 3, 20)},
        {"21.03.2026", std::nullopt},
        {"2018-03-22", tag(2018, 3, 22)},
        {"2018-03-21", std::nullopt},
        {"22.03.2018", tag(2018, 3, 22)},
        {"31.02.2026", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"00.03.2026", std::nullopt},
        {"14.13.2026", std::nullopt},
        {"14/03/2026", tag(2026, 3, 14)},
        {"14-03-2026", tag(2026, 3, 14)},
        {"14 03 2026", tag(2026, 3, 14)},
        {"14\t03\u00A02026", tag(2026, 3, 14)},
        {"14.03/2026", tag(2026, 3, 14)},
        {"14. 03. 2026", std::nullopt},
        {"114.03.2026", std::nullopt},
        {"a14.03.2026", std::nullopt},
        {"-14.03.2026", tag(2026, 3, 14)},
        {"2026-3-14", std::nullopt},
        {"2026-03-14T10:00", std::nullopt},
        {"x2026-03-14", std::nullopt},
        {"14.03.20261", tag(2026, 3, 14)},
        {"29.02.2024", tag(2024, 2, 29)},
        {"29.02.2025", std::nullopt},
        // Ziffern in voller Breite, arabisch-indische und (außerhalb der BMP) mathematische.
        {"\uFF11\uFF14.\uFF10\uFF13.\uFF12\uFF10\uFF12\uFF16", tag(2026, 3, 14)},
        {"\u0661\u0664.\u0660\u0663.\u0662\u0660\u0662\u0666", tag(2026, 3, 14)},
        {"\uFF12\uFF10\uFF12\uFF16-\uFF10\uFF13-\uFF11\uFF14", tag(2026, 3, 14)},
        {"\U0001D7CF\U0001D7D2.\U0001D7CE\U0001D7D1.\U0001D7D0\U0001D7CE\U0001D7D0\U0001D7D4", tag(2026, 3, 14)},
    };
    pruefe(faelle);
}

TEST(Datum, OhneBezugstagGiltHeute)
{
    // Without a second argument the parser must take the current day as its limit. Today and the
    // day 2920 days back are accepted, while tomorrow and day 2921 are not.
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(parser::finde_datum(heute.toString(QStringLiteral("dd.MM.yyyy"))), heute);
    EXPECT_EQ(parser::finde_datum(heute.addDays(1).toString(Qt::ISODate)), std::nullopt);
    EXPECT_EQ(parser::finde_datum(heute.addDays(-2920).toString(Qt::ISODate)), heute.addDays(-2920));
    EXPECT_EQ(parser::finde_datum(heute.addDays(-2921).toString(Qt::ISODate)), std::nullopt);
}

TEST(Datum, BaueDatum)
{
    // The fields are long long so that a huge day reaches the function unchanged. 4294967297 is
    // 2^32 + 1 and would turn into day 1 if it were cut to 32 bits.
    struct DatumFall {
        long long t, m, j;
        std::optional<QDate> erwartet;
    };
    // 2100 is no leap year but 2000 is, since full centuries need to be divisible by 400. Years
    // run from 1 to 9999, and zero or negative parts give an empty result, not an exception.
    const DatumFall faelle[] = {
        {14, 3, 2026, tag(2026, 3, 14)}, {29, 2, 2024, tag(2024, 2, 29)}, {29, 2, 2100, std::nullopt},
        {29, 2, 2000, tag(2000, 2, 29)}, {31, 4, 2026, std::nullopt},     {0, 1, 2026, std::nullopt},
        {1, 0, 2026, std::nullopt},      {1, 13, 2026, std::nullopt},     {1, 1, 0, std::nullopt},
        {1, 1, 1, tag(1, 1, 1)},         {31, 12, 9999, tag(9999, 12, 31)}, {1, 1, 10000, std::nullopt},
        {-1, 1, 2026, std::nullopt},     {4294967297LL, 1, 2026, std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(parser::_baue_datum(f.t, f.m, f.j), f.erwartet) << f.t << "." << f.m << "." << f.j;
}
