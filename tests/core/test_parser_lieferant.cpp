/*
 * Pins how finde_lieferant names the supplier of a receipt. The cases show three sources in order
 * of rank: learned aliases, if a table is passed, then the built-in list of known suppliers, then
 * a usable line from the head of the text. The tests follow that order and also check the helpers
 * behind it, the spelling normalisation and the pattern for legal forms. A text that yields
 * nothing gives an empty string.
 */
#include "tessavon/core/parser.h"

#include "hilfen/drucken.h"

#include <gtest/gtest.h>

#include <random>

using namespace tessavon::core;

namespace {

struct Fall {
    const char* text;
    const char* erwartet;
};

// Without a second argument no alias table takes part, so the result comes from the built-in list
// or the head lines.
void pruefe(std::initializer_list<Fall> faelle, const aliase::Aliastabelle* aliase = nullptr)
{
    for (const Fall& f : faelle)
        EXPECT_EQ(parser::finde_lieferant(QString::fromUtf8(f.text), aliase), QString::fromUtf8(f.erwartet)) << f.text;
}

}  // namespace

TEST(Lieferant, Normalisiere)
{
    // Umlauts and their two-letter spellings fall together, so "Ü", "UE" and "U" all end as "u".
    // The price is that genuine pairs shrink too: "Quelle" becomes "qulle". That does no harm as
    // long as both sides of a comparison are normalised.
    const std::pair<const char*, const char*> faelle[] = {
        {"", ""},           {"Straße", "strasse"},   {"ÄRGER", "arger"},   {"Würth", "wurth"},
        {"WÜRTH", "wurth"}, {"WUERTH", "wurth"},     {"WURTH", "wurth"},   {"Frauenthal", "fraunthal"},
        {"Quelle", "qulle"}, {"OEBB", "obb"},        {"\u1E9E", "ss"},     {"Göße", "gosse"},
    };
    for (const auto& [s, erwartet] : faelle)
        EXPECT_EQ(parser::_normalisiere(QString::fromUtf8(s)), QString::fromUtf8(erwartet)) << s;
}

TEST(Lieferant, NormalisiereWieSiebenErsetzungenNacheinander)
{
    // Mostly vowels and umlauts, so that pairs such as "ae" and runs such as "äe" turn up often in
    // short random strings.
    const QString zeichen = QStringLiteral("aeouAEOUäöüÄÖÜßẞx ");
    // The fixed seed makes the generator deliver the same numbers on each run, so a failing string
    // comes up again.
    std::mt19937 zufall(7);
    for (int n = 0; n < 5000; ++n) {
        QString s;
        for (int i = std::uniform_int_distribution<int>(0, 12)(zufall); i > 0; --i)
            s += zeichen[std::uniform_int_distribution<int>(0, zeichen.size() - 1)(zufall)];
        // The reference result, built with one replacement after another. The order matters: "äe"
        // first becomes "ae" and then "a". Each step passes over the text once, so "aee" ends as
        // "ae" and not as "a".
        QString erwartet = s.toLower();
        for (const auto& [von, nach] : {std::pair{"ä", "a"}, {"ö", "o"}, {"ü", "u"}, {"ß", "ss"}, {"ae", "a"},
                                        {"oe", "o"}, {"ue", "u"}})
            erwartet.replace(QString::fromUtf8(von), QString::fromUtf8(nach));
        ASSERT_EQ(parser::_normalisiere(s), erwartet) << s.toStdString();
    }
}

TEST(Lieferant, GelernteAliase)
{
    // Each entry pairs the name to return with the variants learned for it. The name itself is
    // searched for as well, regardless of case, and the result is the name as stored, not as found
    // in the text.
    const aliase::Aliastabelle tabelle = {
        {QStringLiteral("Malerei Huber"), {QStringLiteral("M. HUBER KG")}},
        {QStringLiteral("Zweite Firma"), {QStringLiteral("zweite")}},
    };
    pruefe(
        {
            {"Rechnung\nm. huber kg\nHornbach", "Malerei Huber"},
            {"MALEREI HUBER\nLinz", "Malerei Huber"},
            {"M. Huber KG", "Malerei Huber"},
            // Der erste Eintrag der Tabelle gewinnt, wo die beiden auch im Text stehen.
            {"Zweite Firma\nMalerei Huber", "Malerei Huber"},
            {"ZWEITE\nHornbach", "Zweite Firma"},
            // Keine Faltung für gelernte Namen: ein Umlaut muss so geschrieben sein wie gelernt.
            {"Hornbach\nM. HÜBER KG", "Hornbach"},
        },
        &tabelle);

    const aliase::Aliastabelle leere_variante = {{QStringLiteral("Immer"), {QString()}}};
    pruefe({{"Hornbach", "Immer"}, {"", "Immer"}}, &leere_variante);
    const aliase::Aliastabelle leerer_name = {{QString(), {}}, {QStringLiteral("Hornbach"), {}}};
    pruefe({{"Hornbach", ""}}, &leerer_name);
    // An empty table has to behave like no table at all and leave the decision to the built-in
    // list.
    const aliase::Aliastabelle leer;
    pruefe({{"Hornbach", "Hornbach"}}, &leer);
}

TEST(Lieferant, BekannteLieferanten)
{
    // A full copy of the parser's list, order included. Order matters because the first entry
    // found anywhere in the text wins, not the one standing first in the text.
    const QStringList bekannte = {
        "Hornbach", "Bauhaus", "Obi", "Hagebau", "Lagerhaus", "Zgonc", "Würth", "Sonepar", "Rexel", "Schäcke",
        "Holter", "Frauenthal", "Sikla", "Metro", "Transgourmet", "Billa", "Spar", "Hofer", "Lidl", "Penny",
        "MPreis", "Ikea", "Media Markt", "Saturn", "Conrad", "Amazon", "Libro", "Pagro", "Thalia", "OMV",
        "Shell", "BP", "Eni", "Jet", "Avanti", "Turmöl", "Asfinag", "ÖBB", "Westbahn", "A1",
        "Magenta", "Drei", "Post", "DHL", "DPD", "GLS",
    };
    EXPECT_EQ(bekannte.size(), 46);
    EXPECT_EQ(parser::BEKANNTE_LIEFERANTEN, bekannte);
    // The name goes in as capitals with a full stop behind it and must come back in the spelling
    // of the list.
    for (const QString& name : bekannte)
        EXPECT_EQ(parser::finde_lieferant(QStringLiteral("Einkauf bei ") + name.toUpper() + u'.'), name);
    // Known names match as whole words after normalisation. Where a letter or digit touches the
    // name, it does not count, and the result is then the head line itself. That is why several
    // cases expect their input back unchanged, double space included.
    pruefe({
        {"WURTH", "Würth"},
        {"WÜRTH Handel", "Würth"},
        {"Rechnung\nWUERTH", "Würth"},
        {"OEBB", "ÖBB"},
        {"Turmoel", "Turmöl"},
        {"FRAUENTHAL", "Frauenthal"},
        {"Post\nHornbach", "Hornbach"},
        {"SPAR-Markt", "Spar"},
        {"Sparkasse", "Sparkasse"},
        {"MediaMarkt", "MediaMarkt"},
        {"Media Markt", "Media Markt"},
        {"Media  Markt", "Media  Markt"},
        {"OBI2 Markt", "OBI2 Markt"},
        {"4OBI Markt", "4OBI Markt"},
        // Nur a-z und 0-9 verbinden ein Wort: "_", "é" und Zeilenumbrüche trennen.
        {"_obi_", "Obi"},
        {"Caféobi", "Obi"},
        {"A1 Telekom", "A1"},
        // Der ganze Text, nicht nur der Kopf.
        {"Kassenbon\n\n\n\n\n\n\n\n\nDanke für Ihren Einkauf bei HOFER", "Hofer"},
    });
}

TEST(Lieferant, Kopfzeilen)
{
    // The head covers the first eight lines, blank ones included: seven line breaks before the
    // name still find it, eight do not. A line with a legal form beats an earlier usable line
    // without one. Results are cut to 40 characters and then trimmed, so a cut just after "Holzbau
    // " leaves 39. Characters are counted as code points: the mathematical letters take two UTF-16
    // units each, and 40 of them survive.
    pruefe({
        {"", ""},
        {"\nRECHNUNG\nMuster Bau GmbH\nHauptstraße 1", "Muster Bau GmbH"},
        {"Bäckerei Muster\nHauptstraße 1\nMuster Handel e.U.", "Muster Handel e.U."},
        {"  Tischlerei Maier  \nLinz", "Tischlerei Maier"},
        {"LIEFERSCHEIN\nNr. 4711", "LIEFERSCHEIN"},
        {"Kassenbon\nBeleg\nDatum\n\n\n\n\n\nMuster Bau GmbH", ""},
        {"\n\n\n\n\n\n\n\nMuster Bau GmbH", ""},
        {"\n\n\n\n\n\n\nMuster Bau GmbH", "Muster Bau GmbH"},
        {"Tischlerei Mustermann und Söhne Holzbau A 1234 Wien 5", "Tischlerei Mustermann und Söhne Holzbau"},
        {"Installationen Oberösterreich Mitte Weißkirchen", "Installationen Oberösterreich Mitte Weiß"},
        {"\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         "\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         "\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         "\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         "\U0001D401\U0001D401",
         "\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         "\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         "\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         "\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"},
    });
}

TEST(Lieferant, UnbrauchbareZeilen)
{
    struct Zeile {
        const char* zeile;
        bool brauchbar;
    };
    // Mostly pairs at the edge of a rule. "Ab" is too short while "Abc" passes, and an accented
    // letter counts as a letter. "Atu1" is rejected, but "ATU" followed by a space is not. "Tel"
    // disqualifies a line before a dot and a number, not as the start of a name.
    const Zeile zeilen[] = {
        {"Tel. 01 234 56", false}, {"14.03.2026", false},      {"01 234 56 78", false},     {"Ab", false},
        {"Beleg Nr. 5", false},    {"Kassenbeleg", false},     {"RECHNUNG", false},         {"Rechnungsnummer 5", false},
        {"Datum", false},          {"info@huber.at", false},   {"www.huber.at", false},     {"UID ATU12345678", false},
        {"Atu1 Handel", false},    {"Steuernr. 12", false},    {"Telefon 0732", false},     {"KASSENBON", false},
        {"Quittung", false},       {"4020/12-3", false},       {"Ábc", true},               {"ATU Handel", true},
        {"Tel Aviv Import", true}, {"1a Installateur", true},  {"Abc", true},               {"Huber & Söhne", true},
    };
    for (const auto& z : zeilen) {
        const QString zeile = QString::fromUtf8(z.zeile);
        // The second line acts as a detector: if the first line is unusable, the parser moves on
        // and returns "Ersatzname".
        EXPECT_EQ(parser::finde_lieferant(zeile + QStringLiteral("\nErsatzname")),
                  z.brauchbar ? zeile : QStringLiteral("Ersatzname"))
            << z.zeile;
    }
}

TEST(Lieferant, Firmenform)
{
    struct Zeile {
        const char* zeile;
        bool form;
    };
    // The form has to stand as a word of its own, in any case. An underscore or digit next to it
    // joins the word and prevents the match, unlike in the search for known suppliers. "e.U."
    // needs its final dot. A weight such as "5 kg" matches too, since it reads like the form KG.
    const Zeile zeilen[] = {
        {"Huber GmbH", true},        {"HUBER KG", true},           {"Huber & Co.", true},     {"Muster Handel e.U.", true},
        {"Huber Ges.m.b.H., Linz", true}, {"Maier OG", true},      {"Stahl AG", true},        {"Sack 5 kg", true},
        {"(gmbh)", true},            {"Agrar Huber", false},       {"Logo Design", false},    {"Cobra Security", false},
        {"Huber GmbH2", false},      {"Huber_AG", false},          {"Muster e.U", false},     {"Muster e.U.x", false},
    };
    for (const auto& z : zeilen)
        EXPECT_EQ(parser::FIRMENFORM().match(QString::fromUtf8(z.zeile)).hasMatch(), z.form) << z.zeile;
}
