// Seiteneingang und Ablage: eine A4-Seite rendern und verkleinern, ein 12-Megapixel-Foto laden,
// 200 Belege aus einem 200-seitigen Scan ablegen.

#include "tessavon/core/ablage.h"
#include "tessavon/core/lader.h"

#include "hilfen/bilder.h"
#include "hilfen/pdf.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessavon::core;
using namespace testhilfen;

namespace {

// One clock runs over the whole loop and the total is divided by laeufe, so the result is a mean
// that includes the first run. laeufe must be above 0. Example: 20 runs taking 500,000,000 ns
// together give 500 ms / 20 = 25 ms.
template <typename F>
double millisekunden_je_lauf(int laeufe, F&& f)
{
    QElapsedTimer uhr;
    uhr.start();
    for (int i = 0; i < laeufe; ++i)
        f(i);
    return double(uhr.nsecsElapsed()) / 1e6 / laeufe;
}

// Builds 34 lines: three header lines, 30 items priced 3,90 to 32,90, and a total. The total is
// fixed text and not the sum of the items; nummer changes just the invoice line.
QStringList rechnungszeilen(int nummer)
{
    QStringList zeilen{QStringLiteral("Hornbach Baumarkt AG"), QStringLiteral("Rechnung Nr. %1").arg(nummer),
                       QStringLiteral("Datum: 14.03.2026")};
    for (int i = 0; i < 30; ++i)
        zeilen << QStringLiteral("Position %1  Schrauben, Dübel, Kleinteile  %2,90 €").arg(i + 1).arg(i + 3);
    return zeilen << QStringLiteral("Summe brutto 87,40 €");
}

}  // namespace

int main()
{
    QTemporaryDir ordner;
    const QString a4 = schreibe(ordner.filePath("a4.pdf"), pdf({PdfSeite{.zeilen = rechnungszeilen(1)}}));
    const double render = millisekunden_je_lauf(20, [&](int) { lader::lade_bild(a4); });
    std::printf("A4-Seite rendern und auf 2200 px verkleinern: %.1f ms je Seite\n", render);

    const QString foto = schreibe(ordner.filePath("foto.jpg"), als_jpeg(viertelbild(4000, 3000), 90));
    const double foto_ms = millisekunden_je_lauf(10, [&](int) { lader::lade_bild(foto); });
    std::printf("Foto 4000 x 3000 laden und verkleinern: %.1f ms je Foto\n", foto_ms);

    QList<PdfSeite> seiten;
    for (int i = 0; i < 200; ++i)
        seiten.append(PdfSeite{.zeilen = rechnungszeilen(i + 1)});
    const QString scan = schreibe(ordner.filePath("stapel.pdf"), pdf(seiten));
    const QString ziel = ordner.filePath("ziel");
    QElapsedTimer uhr;
    uhr.start();
    // The clock starts after the PDF has been written, so the loop times lege_ab and little else.
    // The receipts share source, date, supplier and amount and differ in seite alone, which counts
    // from 0 to 199.
    for (int i = 0; i < 200; ++i) {
        Beleg b;
        b.quelle = scan;
        b.seite = i;
        b.mehrseitig = true;
        b.datum = QDate(2026, 3, 14);
        b.lieferant = QStringLiteral("Hornbach");
        b.brutto = 87.40;
        ablage::lege_ab(ziel, b);
    }
    std::printf("200 Belege aus einem 200-seitigen PDF ablegen: %.0f ms (%.1f ms je Beleg)\n",
                double(uhr.elapsed()), double(uhr.elapsed()) / 200);
    return 0;
}
