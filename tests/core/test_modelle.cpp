/*
 * Pins down the rules of Beleg: defaults, display name, completeness, target file name and
 * equality. Records come from the local beleg() helper, which sets only source, page and
 * multi-page flag, so the other fields start at their defaults. Several tests change one record
 * step by step, so an expectation depends on the assignments above it and reordering them changes
 * what is checked.
 */
#include "tessavon/core/modelle.h"

#include <gtest/gtest.h>

using namespace tessavon::core;

namespace {

Beleg beleg(const QString& quelle, int seite = 0, bool mehrseitig = false)
{
    Beleg b;
    b.quelle = quelle;
    b.seite = seite;
    b.mehrseitig = mehrseitig;
    return b;
}

}  // namespace

TEST(Beleg, Voreinstellungen)
{
    const Beleg b = beleg(QStringLiteral("/x/scan.pdf"));
    EXPECT_EQ(b.art, QStringLiteral("rechnung"));
    EXPECT_EQ(b.status, Status::NEU);
    // The optionals are tested for presence, not value: a stored 0.0 would count as set and fail
    // here.
    EXPECT_FALSE(b.datum || b.netto || b.ust || b.brutto || b.zieldatei);
    EXPECT_TRUE(b.folgeseiten.isEmpty() && b.hinweise.isEmpty() && b.lieferant.isEmpty());
    EXPECT_EQ(status_text(Status::PRUEFEN), QStringLiteral("prüfen"));
}

TEST(Beleg, AnzeigeName)
{
    EXPECT_EQ(beleg(QStringLiteral("/x/scan.pdf")).anzeige_name(), QStringLiteral("scan.pdf"));
    EXPECT_EQ(beleg(QStringLiteral("/x/scan.pdf"), 0, true).anzeige_name(), QStringLiteral("scan.pdf · S. 1"));
    Beleg b = beleg(QStringLiteral("/x/scan.pdf"), 2, true);
    // Stored pages count from 0, shown ones from 1. The list is unsorted, yet the range runs from
    // 2 + 1 = 3 to the largest entry, 4 + 1 = 5; taking the last entry would give 4.
    b.folgeseiten = {4, 3};
    EXPECT_EQ(b.anzeige_name(), QStringLiteral("scan.pdf · S. 3–5"));
    b.mehrseitig = false;
    EXPECT_EQ(b.anzeige_name(), QStringLiteral("scan.pdf"));
}

TEST(Beleg, Vollstaendig)
{
    Beleg b = beleg(QStringLiteral("a.jpg"));
    b.datum = QDate(2026, 3, 14);
    // Blanks count as no supplier. That is the only gap here, because a gross amount of 0.0 counts
    // as present, as the next expectation shows.
    b.lieferant = QStringLiteral("  ");
    b.brutto = 0.0;
    EXPECT_FALSE(b.vollstaendig());
    b.lieferant = QStringLiteral("Hornbach");
    EXPECT_TRUE(b.vollstaendig());
    b.art = QStringLiteral("ausgangsrechnung");
    b.brutto.reset();
    EXPECT_FALSE(b.vollstaendig());
    // A delivery note is complete without a gross amount but still needs its date.
    b.art = QStringLiteral("lieferschein");
    EXPECT_TRUE(b.vollstaendig());
    b.datum.reset();
    EXPECT_FALSE(b.vollstaendig());
}

TEST(Beleg, Dateiname)
{
    Beleg b = beleg(QStringLiteral("a.jpg"));
    b.datum = QDate(2026, 3, 14);
    b.lieferant = QStringLiteral("Hornbach");
    b.brutto = 87.4;
    EXPECT_EQ(b.dateiname(), QStringLiteral("2026-03-14_Hornbach_87,40.pdf"));
    b.brutto = -12.5;
    EXPECT_EQ(b.dateiname(), QStringLiteral("2026-03-14_Hornbach_-12,50.pdf"));
    b.brutto = 1234567.891;
    EXPECT_EQ(b.dateiname(), QStringLiteral("2026-03-14_Hornbach_1234567,89.pdf"));
    // For this kind the word replaces the amount, although brutto is still set.
    b.art = QStringLiteral("lieferschein");
    EXPECT_EQ(b.dateiname(), QStringLiteral("2026-03-14_Hornbach_Lieferschein.pdf"));
    b.art = QStringLiteral("rechnung");
    b.datum.reset();
    b.brutto.reset();
    // Without the forbidden characters only dots and blanks remain; these are trimmed to nothing,
    // so the placeholder name steps in.
    b.lieferant = QStringLiteral(" ./. :*? ");
    EXPECT_EQ(b.dateiname(), QStringLiteral("0000-00-00_Unbekannt_0,00.pdf"));
}

TEST(Beleg, BereinigeDateiname)
{
    // With " y" appended the name has 61 characters. The length cap cuts off the y, and the blank
    // left at the end must go too.
    const QString neun_und_fuenfzig(59, u'x');
    struct Fall { QString roh; QString erwartet; };
    const Fall faelle[] = {
        {QStringLiteral("A/B: Test?"), QStringLiteral("AB Test")},
        {QStringLiteral("Foo\tBar"), QStringLiteral("FooBar")},
        {QStringLiteral("Foo\nBar"), QStringLiteral("FooBar")},
        {QStringLiteral("Foo\u00A0Bar"), QStringLiteral("FooBar")},
        {QStringLiteral("Foo   Bar"), QStringLiteral("Foo Bar")},
        {QStringLiteral("...Foo..."), QStringLiteral("Foo")},
        {QStringLiteral("Café & Söhne (Wien)-Süd"), QStringLiteral("Café & Söhne (Wien)-Süd")},
        {QStringLiteral("So\u00ADft\u200Bly"), QStringLiteral("Softly")},
        {neun_und_fuenfzig + QStringLiteral(" y"), neun_und_fuenfzig},
        {QStringLiteral("\U0001003C\U0001F4C1"), QStringLiteral("\U0001003C\U0001F4C1")},
        {QStringLiteral(" . . "), QString()},
        {QStringLiteral("Foo") + QChar(0xD800) + QStringLiteral("Bar") + QChar(0xDC00), QStringLiteral("FooBar")},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(bereinige_dateiname(f.roh), f.erwartet) << f.roh.toStdString();
}

TEST(Beleg, GleichheitUeberAlleFelder)
{
    const Beleg a = beleg(QStringLiteral("/x/a.pdf"), 1, true);
    EXPECT_EQ(a, beleg(QStringLiteral("/x/a.pdf"), 1, true));
    // Copies a and applies one change, so each comparison below differs in a single field.
    auto geaendert = [&](auto aendere) { Beleg b = a; aendere(b); return b; };
    EXPECT_NE(a, geaendert([](Beleg& b) { b.folgeseiten.append(2); }));
    EXPECT_NE(a, geaendert([](Beleg& b) { b.status = Status::FEHLER; }));
    EXPECT_NE(a, geaendert([](Beleg& b) { b.zieldatei = QStringLiteral("z.pdf"); }));
    // An absent tax amount and a tax of 0.0 are different values.
    EXPECT_NE(a, geaendert([](Beleg& b) { b.ust = 0.0; }));
    EXPECT_NE(a, geaendert([](Beleg& b) { b.ocr_text = QStringLiteral("x"); }));
    EXPECT_TRUE(als_text(a).contains(QStringLiteral("quelle=/x/a.pdf")));
}
