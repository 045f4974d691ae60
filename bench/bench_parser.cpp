// Durchsatz des Parsers auf einem Kern: erzeugte Kassenbons und A4-Rechnungen mit 20 bis 80 Zeilen.

#include "tessavon/core/parser.h"
#include "tessavon/core/text.h"

#include <QDate>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <random>

using namespace tessavon::core;

namespace {

constexpr int ANZAHL_TEXTE = 4000;
constexpr int DURCHLAEUFE = 5;

const QStringList LIEFERANTEN = {
    QStringLiteral("HORNBACH Baumarkt"), QStringLiteral("BILLA AG"), QStringLiteral("Würth Handelsges.m.b.H."),
    QStringLiteral("Bäckerei Huber"), QStringLiteral("Elektro Maier GmbH"), QStringLiteral("Tischlerei Gruber e.U."),
    QStringLiteral("Installateur Leitner & Co. KG"), QStringLiteral("Metro Cash & Carry"),
};
const QStringList ARTIKEL = {
    QStringLiteral("Schrauben 4x40"), QStringLiteral("Dübel 8 mm"), QStringLiteral("Silikon weiß"),
    QStringLiteral("Kabel NYM 3x1,5"), QStringLiteral("Milch 1 l"), QStringLiteral("Semmel"),
    QStringLiteral("Arbeitszeit Monteur"), QStringLiteral("Kleinmaterial"), QStringLiteral("Holzleim 750 g"),
};

// One random engine serves both kinds of text, so the order of the draws decides what comes out:
// an added or moved wuerfel call changes the texts after it. The seed is fixed, but the dates hang
// on the current day, so the texts differ from one day to the next.
class Generator {
public:
    QString text()
    {
        return wuerfel(0, 1) == 0 ? kassenbon() : rechnung();
    }

private:
    std::mt19937 zufall{20260320};

    int wuerfel(int von, int bis)
    {
        // Both ends are included, which is why the callers pass size() - 1 for a list.
        return std::uniform_int_distribution<int>(von, bis)(zufall);
    }

    QString betrag(double wert)
    {
        return text::zwei_stellen(wert, u',');
    }

    QString datum()
    {
        // 1 to 700 days back, so the date is never today or in the future.
        return QDate::currentDate().addDays(-wuerfel(1, 700)).toString(QStringLiteral("dd.MM.yyyy"));
    }

    // Postenzeilen, bis der Beleg mit `rest` folgenden Fußzeilen `zeilen` Zeilen hat; gibt die Nettosumme zurück.
    double positionen(QStringList& z, int zeilen, int rest)
    {
        double summe = 0;
        // Leaves room for rest lines. A receipt has 7 header lines and rest 9: with zeilen 20,
        // items are added until z holds 11 lines, which makes 4. If header and footer already fill
        // zeilen, no item is added and the sum is 0.
        while (z.size() + rest < zeilen) {
            const double preis = wuerfel(50, 9999) / 100.0;
            summe += preis;
            z << ARTIKEL[wuerfel(0, ARTIKEL.size() - 1)] + QStringLiteral("   ") + betrag(preis);
        }
        return summe;
    }

    QString kassenbon()
    {
        QStringList z;
        z << LIEFERANTEN[wuerfel(0, LIEFERANTEN.size() - 1)] << QStringLiteral("Hauptstraße %1").arg(wuerfel(1, 99))
          << QStringLiteral("4020 Linz") << QStringLiteral("Tel. 0732 %1").arg(wuerfel(100000, 999999))
          << QStringLiteral("UID ATU%1").arg(wuerfel(10000000, 99999999)) << QString()
          << datum() + QStringLiteral(" %1:%2").arg(wuerfel(7, 19)).arg(wuerfel(10, 59));
        // Here the prices are taken as gross: a sum of 60.00 gives 60 / 1.2 = 50.00 net and 10.00
        // tax. The 9 must match the number of footer lines below, or the length of the text is
        // off.
        const double brutto = text::auf_cent(positionen(z, wuerfel(20, 80), 9));
        const double netto = text::auf_cent(brutto / 1.2);
        // Cash is the total plus 20, which fits the fixed change of 20,00.
        z << QStringLiteral("--------------------------------") << QStringLiteral("SUMME EUR   ") + betrag(brutto)
          << QStringLiteral("Bar   ") + betrag(brutto + 20) << QStringLiteral("Rückgeld   20,00")
          << QStringLiteral("MwSt 20%   Netto ") + betrag(netto) + QStringLiteral("   MwSt ") + betrag(brutto - netto)
          << QString() << QStringLiteral("Vielen Dank für Ihren Einkauf!") << QStringLiteral("Kassa 3  Bon 4711")
          << QStringLiteral("www.example.at");
        return z.join(u'\n');
    }

    QString rechnung()
    {
        QStringList z;
        z << LIEFERANTEN[wuerfel(0, LIEFERANTEN.size() - 1)] << QStringLiteral("Industriezeile %1").arg(wuerfel(1, 99))
          << QStringLiteral("4020 Linz") << QStringLiteral("Telefon 0732 %1").arg(wuerfel(100000, 999999)) << QString()
          << QStringLiteral("RECHNUNG Nr. 2026-%1").arg(wuerfel(1000, 9999))
          << QStringLiteral("Rechnungsdatum: ") + datum() << QStringLiteral("Lieferdatum: ") + datum()
          << QStringLiteral("Kunde: Muster Bau GmbH, Kundennr. %1").arg(wuerfel(1000, 9999))
          << QStringLiteral("Lieferschein-Nr. %1").arg(wuerfel(10000, 99999)) << QString()
          << QStringLiteral("Pos  Bezeichnung              Betrag");
        // On the invoice the prices are net: 100.00 gives 20.00 tax and a total of 120.00. The 12
        // is again the number of lines that follow.
        const double netto = text::auf_cent(positionen(z, wuerfel(20, 80), 12));
        const double ust = text::auf_cent(netto * 0.2);
        // Labels, the € and the amounts stand on lines of their own, unlike on the receipt, so the
        // parser has to look beyond the label's line.
        z << QStringLiteral("Netto-Summe") << QStringLiteral("€") << betrag(netto) << QStringLiteral("MwSt 20%")
          << betrag(ust) << QStringLiteral("Gesamt") << betrag(netto + ust) << QString()
          << QStringLiteral("Zahlbar binnen 14 Tagen ohne Abzug.") << QStringLiteral("IBAN AT12 3456 7890 1234 5678")
          << QStringLiteral("Seite 1 von 1") << QStringLiteral("Vielen Dank für Ihren Auftrag.");
        return z.join(u'\n');
    }
};

}  // namespace

int main()
{
    Generator generator;
    QStringList texte;
    long long zeilen = 0;
    for (int i = 0; i < ANZAHL_TEXTE; ++i) {
        texte << generator.text();
        zeilen += text::zeilen(texte.last()).size();
    }

    parser::parse_beleg(texte.first());  // baut die Muster einmal

    const auto start = std::chrono::steady_clock::now();
    long long vollstaendig = 0;
    for (int d = 0; d < DURCHLAEUFE; ++d)
        for (const QString& t : texte) {
            const parser::Parserergebnis e = parser::parse_beleg(t);
            // Counts 1 if date, supplier and gross were found and there is no hint. The sum runs
            // over the 5 passes and is divided by them when printed.
            vollstaendig += e.datum && !e.lieferant.isEmpty() && e.brutto && e.hinweise.isEmpty();
        }
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // 20000 calls in 2 s, for example, give 10000 texts per second and 100 µs per text.
    const double pro_sekunde = ANZAHL_TEXTE * DURCHLAEUFE / sekunden;
    std::printf("Texte: %d (im Mittel %.1f Zeilen), vollständig ohne Hinweis erkannt: %lld\n", ANZAHL_TEXTE,
                double(zeilen) / ANZAHL_TEXTE, vollstaendig / DURCHLAEUFE);
    std::printf("parse_beleg auf einem Kern: %.0f Texte pro Sekunde (%.1f µs je Text, Ziel: mindestens 5000)\n",
                pro_sekunde, 1e6 / pro_sekunde);
    return 0;
}
