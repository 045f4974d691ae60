/*
 * Checks the helpers in the text namespace on small QString inputs: splitting lines, lower-casing,
 * trimming, walking code points, building regular expressions and formatting amounts. The larger
 * tests run a table of input and expected output and print the input when a row fails. QString
 * stores UTF-16 units, so many cases turn on surrogate pairs, lone surrogates and Unicode white
 * space.
 */
#include "tessavon/core/text.h"

#include <gtest/gtest.h>

using namespace tessavon::core;

// A break ends a line instead of separating two: "a\n" gives one line, "\n" one empty line, a null
// string none. \r\n counts as one break but \n\r as two, hence the empty line between a and b.
// \x1F does not split, unlike \x1C to \x1E.
TEST(Text, ZeilenTrennenAnAllenUmbruechen)
{
    struct Fall { QString text; QStringList erwartet; };
    const Fall faelle[] = {
        {QString(), {}},
        {QStringLiteral("a"), {"a"}},
        {QStringLiteral("a\n"), {"a"}},
        {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\n\rb"), {"a", "", "b"}},
        {QStringLiteral("a\n\nb\n"), {"a", "", "b"}},
        {QStringLiteral("\n"), {""}},
        {QStringLiteral("a\vb\fc\x1C" "d\x1D" "e\x1E" "f"), {"a", "b", "c", "d", "e", "f"}},
        {QStringLiteral("a\u0085b\u2028c\u2029d"), {"a", "b", "c", "d"}},
        {QStringLiteral("  a \tb  "), {"  a \tb  "}},
        {QStringLiteral("a\x1F" "b"), {"a\x1F" "b"}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(text::zeilen(f.text), f.erwartet) << f.text.toStdString();
}

// The mapping may change the length: U+0130 becomes i plus U+0307. For a sigma, neutral characters
// are skipped in both directions: in ΑΣ‘Β the quote is passed over and Β has case, so σ stays. A
// blank is not neutral, so the first word of ΟΔΟΣ ΣΑ ends in ς.
TEST(Text, KleinschreibungVoll)
{
    struct Fall { QString text; QString erwartet; };
    const Fall faelle[] = {
        {QStringLiteral("ÄÖÜ STRASSE"), QStringLiteral("äöü strasse")},
        {QStringLiteral("\u1E9E"), QStringLiteral("ß")},
        {QStringLiteral("\u0130"), QStringLiteral("i\u0307")},
        {QStringLiteral("\U00010400"), QStringLiteral("\U00010428")},
        // Nichts fällt weg oder wird ersetzt: U+FEFF neben einem Sigma, ein einzelnes Surrogat.
        {QStringLiteral("Σ\n\n\uFEFF"), QStringLiteral("σ\n\n\uFEFF")},
        {QStringLiteral("A\uFEFFΣ"), QStringLiteral("a\uFEFFς")},
        {QStringLiteral("B") + QChar(0xDC00) + u'A', QStringLiteral("b") + QChar(0xDC00) + u'a'},
        // Endsigma: davor ein Zeichen mit Fall, danach keines, dazwischen nur fallneutrale Zeichen.
        {QStringLiteral("ΟΔΟΣ ΣΑ"), QStringLiteral("οδος σα")},
        {QStringLiteral("Σ"), QStringLiteral("σ")},
        {QStringLiteral("'Σ"), QStringLiteral("'σ")},
        {QStringLiteral("ⅠΣ"), QStringLiteral("ⅰς")},
        {QStringLiteral("ªΣ"), QStringLiteral("ªς")},
        {QStringLiteral("\u02B0Σ"), QStringLiteral("\u02B0ς")},
        {QStringLiteral("\U00010400Σ"), QStringLiteral("\U00010428ς")},
        {QStringLiteral("Α\u0301Σ."), QStringLiteral("α\u0301ς.")},
        {QStringLiteral("ΟΔΟΣⒶ"), QStringLiteral("οδοσⓐ")},
        {QStringLiteral("ΑΣ\u2018Β"), QStringLiteral("ασ\u2018β")},
        {QStringLiteral("ΑΣ\uFF1AΒ"), QStringLiteral("ασ\uFF1Aβ")},
        {QStringLiteral("ΑΣ\U00010400"), QStringLiteral("ασ\U00010428")},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(text::klein(f.text), f.erwartet) << f.text.toStdString();
}

TEST(Text, LeerraumUndTrimmen)
{
    EXPECT_EQ(text::trimme(QStringLiteral("\u00A0\u3000 a b\t\u2028\u202F")), QStringLiteral("a b"));
    // U+200B and U+FEFF do not count as white space and stay, while the \x1F in the next case does
    // and goes.
    EXPECT_EQ(text::trimme(QStringLiteral("\u200Ba\uFEFF")), QStringLiteral("\u200Ba\uFEFF"));
    EXPECT_EQ(text::trimme(QStringLiteral(" \x1F ")), QString());
}

TEST(Text, CodepunkteZaehlenUndSchneiden)
{
    // Three code points in four UTF-16 units, because U+1F4C1 takes a surrogate pair.
    const QString s = QStringLiteral("a\U0001F4C1b");
    EXPECT_EQ(text::laenge(s), 3);
    EXPECT_EQ(text::anfang(s, 2), QStringLiteral("a\U0001F4C1"));
    EXPECT_EQ(text::anfang(s, 1), QStringLiteral("a"));
    EXPECT_EQ(text::anfang(s, 9), s);
    // Order goes by code point. By UTF-16 unit the result would flip, since the pair starts with
    // 0xD83D, which is below 0xFFFD.
    EXPECT_LT(text::vergleiche(QStringLiteral("\uFFFD"), QStringLiteral("\U0001F4C1")), 0);
    EXPECT_LT(text::vergleiche(QStringLiteral("ab"), QStringLiteral("abc")), 0);
    EXPECT_EQ(text::vergleiche(QStringLiteral("ab"), QStringLiteral("ab")), 0);
}

TEST(Text, CodepunkteMitEinzelnenSurrogaten)
{
    // a, ein Paar, ein tiefes und ein hohes Surrogat allein, ein verdrehtes Paar, ein hohes am Ende.
    const QString s = u'a' + QStringLiteral("\U0001F4C1") + QChar(0xDC00) + QChar(0xD800) + u'b' + QChar(0xDC01)
        + QChar(0xD801) + QChar(0xD802);
    // Eight entries from nine units: just the well-formed pair is joined.
    const QList<char32_t> erwartet = {U'a', 0x1F4C1, 0xDC00, 0xD800, U'b', 0xDC01, 0xD801, 0xD802};
    QList<char32_t> vor, zurueck;
    // No increment here: naechster_codepunkt moves i past what it read, by one unit or two.
    for (qsizetype i = 0; i < s.size();)
        vor.append(text::naechster_codepunkt(s, i));
    for (qsizetype i = s.size(); i > 0;)
        zurueck.prepend(text::voriger_codepunkt(s, i));
    EXPECT_EQ(vor, erwartet);
    EXPECT_EQ(zurueck, erwartet);
    EXPECT_EQ(text::laenge(s), 8);
    EXPECT_EQ(text::anfang(s, 3), u'a' + QStringLiteral("\U0001F4C1") + QChar(0xDC00));

    // One replacement for each lone surrogate; an empty one drops them.
    EXPECT_EQ(text::ersetze_einzelne_surrogate(s, u"?"), QStringLiteral("a\U0001F4C1??b???"));
    EXPECT_EQ(text::ersetze_einzelne_surrogate(s, {}), QStringLiteral("a\U0001F4C1b"));
    EXPECT_EQ(text::ersetze_einzelne_surrogate(QStringLiteral("ab"), u"?"), QStringLiteral("ab"));
}

TEST(Text, MusterKlassen)
{
    const auto s = text::muster(QStringLiteral("^a\\sb$"));
    EXPECT_TRUE(s.match(QStringLiteral("a\u00A0b")).hasMatch());
    EXPECT_TRUE(s.match(QStringLiteral("a\x1F" "b")).hasMatch());
    EXPECT_FALSE(s.match(QStringLiteral("a\u200Bb")).hasMatch());
    EXPECT_TRUE(s.match(QStringLiteral("a b\n")).hasMatch());

    const auto grenze = text::muster(QStringLiteral("\\b(\\d+)[.\\s]x"));
    // A letter before the digits leaves no \b there, and é in the next case counts as a letter
    // too.
    EXPECT_FALSE(grenze.match(QStringLiteral("a12.x")).hasMatch());
    EXPECT_FALSE(grenze.match(QStringLiteral("é12.x")).hasMatch());
    EXPECT_EQ(grenze.match(QStringLiteral("-12\tx")).captured(1), QStringLiteral("12"));
    EXPECT_EQ(text::ziffernwert(grenze.match(QStringLiteral("\uFF11\uFF14 x")).capturedView(1)), 14);

    const auto wort = text::muster(QStringLiteral("^\\w+$"));
    EXPECT_TRUE(wort.match(QStringLiteral("Äb_2²")).hasMatch());
    EXPECT_FALSE(wort.match(QStringLiteral("a-b")).hasMatch());

    const auto egal = text::muster(QStringLiteral("straße"), true);
    EXPECT_TRUE(egal.match(QStringLiteral("STRAßE")).hasMatch());
    EXPECT_FALSE(egal.match(QStringLiteral("STRASSE")).hasMatch());
    // Einfache Faltung: İ und ı sind kein i.
    const auto i = text::muster(QStringLiteral("^i$"), true);
    EXPECT_TRUE(i.match(QStringLiteral("I")).hasMatch());
    EXPECT_FALSE(i.match(QStringLiteral("\u0130")).hasMatch());
    EXPECT_FALSE(i.match(QStringLiteral("\u0131")).hasMatch());
}

TEST(Text, ZweiNachkommastellenRundenExakt)
{
    struct Fall { double wert; const char* erwartet; };
    // 0.125 and 0.375 are exact in binary and lie halfway, so they go to the even digit: 0,12 and
    // 0,38. 2.675 is stored slightly below its decimal value and gives 2,67.
    const Fall faelle[] = {
        {87.4, "87,40"}, {0.125, "0,12"}, {0.375, "0,38"}, {-12.5, "-12,50"},
        {1234567.891, "1234567,89"}, {0.0, "0,00"}, {1e20, "100000000000000000000,00"}, {2.675, "2,67"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(text::zwei_stellen(f.wert, u','), QString::fromUtf8(f.erwartet)) << f.wert;
    EXPECT_EQ(text::zwei_stellen(87.4, u'.'), QStringLiteral("87.40"));
    EXPECT_EQ(text::auf_cent(87.401), 87.4);
    // The raw difference is not the double nearest to 13.95; auf_cent has to return exactly that
    // one, as EXPECT_EQ allows no tolerance.
    EXPECT_EQ(text::auf_cent(87.40 - 73.45), 13.95);
}
