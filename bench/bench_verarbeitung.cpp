// Stapelverarbeitung von Anfang bis Ende: ein 200-seitiges PDF mit Textebene neben pdftotext auf
// derselben Datei, und ein Bilderstapel von 20 Seiten durch die OCR mit Sekunden je Seite und Arbeitsspeicher.

#include "tessavon/core/lader.h"
#include "tessavon/core/verarbeitung.h"
#include "hilfen/bilder.h"
#include "hilfen/pdf.h"
#include "speicher.h"

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace tessavon::core;

namespace {

const QStringList LIEFERANTEN = {QStringLiteral("Hornbach Baumarkt AG"), QStringLiteral("Würth Handel GmbH"),
                                 QStringLiteral("Malerei Huber e.U."), QStringLiteral("Sonepar Österreich GmbH"),
                                 QStringLiteral("Metro Cash & Carry")};

// Eine A4-Rechnung mit etwa zwanzig Zeilen und stimmigen Beträgen.
QStringList rechnung(int nummer)
{
    // The content follows from nummer alone, so repeated runs see the same pages. For nummer 1: 2
    // January 2026, net 10 + 37 / 10 = 13,70, tax 2,74, total 16,44. The date repeats after 300
    // numbers.
    const QDate datum = QDate(2026, 1, 1).addDays(nummer % 300);
    const double netto = 10.0 + (nummer * 37 % 5000) / 10.0;
    const double ust = netto * 0.2;
    // QString::number writes a dot whatever the locale; the receipts need a comma.
    const auto betrag = [](double wert) { return QString::number(wert, 'f', 2).replace(u'.', u','); };
    QStringList zeilen = {LIEFERANTEN[nummer % LIEFERANTEN.size()],
                          QStringLiteral("Industriestraße %1").arg(nummer % 90 + 1),
                          QStringLiteral("4020 Linz"),
                          QStringLiteral("UID: ATU%1").arg(10000000 + nummer),
                          QStringLiteral("Rechnung Nr. %1").arg(2026000 + nummer),
                          QStringLiteral("Rechnungsdatum: %1").arg(datum.toString(QStringLiteral("dd.MM.yyyy"))),
                          QStringLiteral("Kundennummer 5531"),
                          QStringLiteral("Pos Artikel Menge Preis")};
    for (int i = 1; i <= 8; ++i)
        zeilen << QStringLiteral("%1 Artikel %2 %3 Stk %4").arg(i).arg(nummer * 10 + i).arg(i % 4 + 1).arg(betrag(netto / 8));
    zeilen << QStringLiteral("Netto %1").arg(betrag(netto)) << QStringLiteral("USt 20% %1").arg(betrag(ust))
           << QStringLiteral("Gesamtbetrag EUR %1").arg(betrag(netto + ust))
           << QStringLiteral("Zahlbar binnen 14 Tagen ohne Abzug");
    return zeilen;
}

void textschicht(const QString& ordner)
{
    constexpr int SEITEN = 200;
    QStringList texte;
    for (int i = 0; i < SEITEN; ++i)
        texte << rechnung(i).join(u'\n');
    const QString pfad = testhilfen::schreibe(ordner + QStringLiteral("/stapel.pdf"), testhilfen::pdf_mit_texten(texte));

    QElapsedTimer uhr;
    uhr.start();
    // Finding the pages is part of the measured time here. pdftotext writes stapel.txt into the
    // same folder afterwards, so finde_belege does not meet that file.
    const QList<Beleg> belege = verarbeitung::verarbeite_ordnerseiten(lader::finde_belege(ordner));
    const double eigene = uhr.nsecsElapsed() / 1e9;
    qsizetype erkannt = 0;
    for (const Beleg& b : belege)
        erkannt += b.status == Status::ERKANNT;

    uhr.restart();
    // execute waits for the end and returns the exit code, or a negative value if the program
    // cannot be started. Starting the process is part of its time, and rc decides whether the
    // ratio is printed.
    const int rc = QProcess::execute(QStringLiteral("pdftotext"), {pfad, ordner + QStringLiteral("/stapel.txt")});
    const double pdftotext = uhr.nsecsElapsed() / 1e9;

    std::printf("Textschicht: %d Seiten in %.3f s = %.0f Seiten/s (Ziel >= 50), %lld erkannt\n", SEITEN, eigene,
                SEITEN / eigene, static_cast<long long>(erkannt));
    if (rc == 0)
        std::printf("pdftotext: %.3f s für dieselbe Datei; Verhältnis %.1f\n", pdftotext, eigene / pdftotext);
    else
        std::printf("pdftotext: nicht ausführbar\n");
}

void bilder(const QString& ordner)
{
    constexpr int SEITEN = 20;
    // Two digits with a leading zero, foto00 to foto19, so sorting by name gives the page order.
    for (int i = 0; i < SEITEN; ++i)
        testhilfen::schreibe(ordner + QStringLiteral("/foto%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                             testhilfen::als_jpeg(testhilfen::textbild(rechnung(i), 1240, 28), 90));
    // Outside the clock here, unlike in textschicht: the time covers the processing alone.
    const QList<lader::Belegseite> seiten = lader::finde_belege(ordner);

    QElapsedTimer uhr;
    uhr.start();
    double erste = 0;
    // fertig is the number of finished pages. The lambda holds uhr and erste by reference and
    // stores the time of page 1, which is needed for the mean below. Memory is printed at 1, 5, 10
    // and 20 pages to show whether it grows.
    verarbeitung::verarbeite_ordnerseiten(seiten, nullptr, [&](int fertig, int, const QString&) {
        if (fertig == 1)
            erste = uhr.nsecsElapsed() / 1e9;
        if (fertig == 1 || fertig == 5 || fertig == 10 || fertig == SEITEN)
            std::printf("  nach %2d Seiten: %.1f s, %s\n", fertig, uhr.nsecsElapsed() / 1e9, qPrintable(benchhilfen::speicher_text()));
    });
    const double gesamt = uhr.nsecsElapsed() / 1e9;
    // The first page is taken out together with its start-up, leaving 19: a total of 22 s with 3 s
    // for the first gives 1 s per page.
    std::printf("OCR: %d Bilder in %.1f s; erste Seite (mit Anlauf der Engine) %.2f s, danach %.2f s je Seite\n",
                SEITEN, gesamt, erste, (gesamt - erste) / (SEITEN - 1));
}

}  // namespace

int main()
{
    testhilfen::sorge_fuer_gui();  // das Zeichnen der OCR-Seiten braucht es
    // Two folders, because finde_belege takes a whole folder: in a shared one, the image test
    // would also get the PDF.
    QTemporaryDir pdf_ordner;
    QTemporaryDir bild_ordner;
    textschicht(pdf_ordner.path());
    bilder(bild_ordner.path());
    std::printf("Ende: %s\n", qPrintable(benchhilfen::speicher_text()));
    return 0;
}
