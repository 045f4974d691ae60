// Zeiten der Belegliste: 100 Zeilen an eine Arbeitsmappe mit 20.000 angehängt (Ziel <= 0,5 s),
// und eine Belegliste.csv mit 20.000 Zeilen für die Dublettenprüfung zurückgelesen (Ziel <= 50 ms).

#include "tessavon/core/liste.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessavon::core;

namespace {

// versatz moves date, supplier and target file, while netto depends on i alone. Row 0 with versatz
// 20000 gets 2020-01-01 (20000 % 2500 = 0), Lieferant 400 (20000 % 700) and /ziel/20000.pdf, so
// its target does not clash with rows 0 to 19999 of the template.
QList<liste::Listenzeile> zeilen(int anzahl, int versatz)
{
    QList<liste::Listenzeile> z;
    const QDate anfang(2020, 1, 1);
    for (int i = 0; i < anzahl; ++i) {
        Beleg b;
        b.datum = anfang.addDays((i + versatz) % 2500);
        b.lieferant = QStringLiteral("Lieferant %1 GmbH").arg((i + versatz) % 700);
        b.netto = 10.0 + (i % 997);
        // ust and brutto are derived from netto, so netto has to be set first.
        b.ust = b.netto.value() * 0.19;
        b.brutto = b.netto.value() + b.ust.value();
        b.zieldatei = QStringLiteral("/ziel/%1.pdf").arg(i + versatz);
        z.append(liste::_zeile(b));
    }
    return z;
}

// ms comes by value, so sorting leaves the caller's order alone. It must not be empty. With 7 or
// 15 runs, index 3 or 7 is the true middle.
void zeige(const char* was, std::vector<double> ms, double ziel)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s Median %8.1f ms  Bestwert %8.1f ms  Ziel <= %.0f ms\n", was, ms[ms.size() / 2], ms.front(), ziel);
}

}  // namespace

int main()
{
    QTemporaryDir ordner;
    const QString vorlage = ordner.filePath(QStringLiteral("vorlage.xlsx"));
    const QString mappe = ordner.filePath(QStringLiteral("Belegliste.xlsx"));
    const QString csv = ordner.filePath(QStringLiteral("Belegliste.csv"));
    liste::_schreibe_xlsx(vorlage, zeilen(20000, 0));
    liste::_schreibe_csv(csv, zeilen(20000, 0));
    std::printf("Arbeitsmappe mit 20000 Zeilen: %lld Bytes, CSV: %lld Bytes\n",
                static_cast<long long>(QFile(vorlage).size()), static_cast<long long>(QFile(csv).size()));

    const QList<liste::Listenzeile> neue = zeilen(100, 20000);
    std::vector<double> anhaengen;
    for (int lauf = 0; lauf < 7; ++lauf) {
        // QFile::copy does not overwrite, so the old workbook has to go first. Starting from a
        // fresh copy keeps each run at 20000 rows plus 100; otherwise the file would grow from run
        // to run. Both steps stay outside the clock.
        QFile::remove(mappe);
        QFile::copy(vorlage, mappe);
        QElapsedTimer uhr;
        uhr.start();
        liste::_schreibe_xlsx(mappe, neue);
        anhaengen.push_back(uhr.nsecsElapsed() / 1e6);
    }
    zeige("100 Zeilen an 20000 anhaengen (oeffnen..speichern)", anhaengen, 500);

    std::vector<double> lesen;
    qsizetype schluessel = 0;
    for (int lauf = 0; lauf < 15; ++lauf) {
        QElapsedTimer uhr;
        uhr.start();
        schluessel = liste::lese_vorhandene(ordner.path()).size();
        lesen.push_back(uhr.nsecsElapsed() / 1e6);
    }
    zeige("lese_vorhandene, 20000 Zeilen", lesen, 50);
    std::printf("gelesene Schluessel: %lld\n", static_cast<long long>(schluessel));
    return 0;
}
