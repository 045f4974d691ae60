// Wie lange die Prüfseite den GUI-Thread belegt, wenn ein Beleg gezeigt oder eine Seite umgeblättert
// wird: die Vorschau lädt synchron, für eine Text-PDF-Seite und für ein großes Foto.
#include "hilfen/bilder.h"
#include "hilfen/pdf.h"
#include "tessavon/ui/hauptfenster.h"
#include "ui/fensterteile.h"
#include "ui/fensterzugang.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tessavon::ui::hauptfenster;
using tessavon::core::Beleg;

namespace {

// Takes the list by value, so sorting leaves the caller's order alone. The result is the element
// at index size / 2: for 15 values index 7, the eighth smallest. The list must not be empty.
double median_ms(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, because Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir ordner;
    // Also set early: the path of the alias table is fixed at the first call of DATEI() and would
    // otherwise point into the real user profile.
    qputenv("APPDATA", QFile::encodeName(ordner.path()));
    QApplication app(argc, argv);

    const QString pdf = testhilfen::schreibe(
        ordner.filePath("scan.pdf"),
        testhilfen::pdf_mit_texten({"Hornbach Baumarkt AG\nRechnung\nSumme 87,40", "Seite 2 von 3", "Seite 3 von 3"}));
    const QString foto = testhilfen::schreibe(ordner.filePath("foto.jpg"),
                                              testhilfen::als_jpeg(testhilfen::viertelbild(4000, 3000), 90));
    Beleg seiten;
    seiten.quelle = pdf;
    seiten.mehrseitig = true;
    // Page indices count from zero, so 1 and 2 are the second and third page of the PDF above.
    seiten.folgeseiten = {1, 2};
    Beleg bild;
    bild.quelle = foto;

    Hauptfenster f;
    f.show();
    const testhilfen::Fensterteile t(f);
    Fensterzugang{f}.uebergib({seiten, bild});
    t.dateiliste->setCurrentRow(1);  // jede Runde beginnt beim Foto, damit die erste das PDF auch zeigt
    // Handles the pending show and paint events now, so they don't count towards the first round.
    QApplication::processEvents();

    constexpr int RUNDEN = 15;
    QList<double> pdf_zeiten, foto_zeiten, blaettern;
    QElapsedTimer uhr;
    // Ends on row 1 so that selecting row 0 in the next round is a real change; selecting the
    // current row again would signal nothing.
    for (int i = 0; i < RUNDEN; ++i) {
        uhr.start();
        t.dateiliste->setCurrentRow(0);
        pdf_zeiten << uhr.nsecsElapsed() / 1e6;
        uhr.start();
        t.seite_vor->click();
        blaettern << uhr.nsecsElapsed() / 1e6;
        uhr.start();
        t.dateiliste->setCurrentRow(1);
        foto_zeiten << uhr.nsecsElapsed() / 1e6;
    }
    std::printf("Vorschau, Median aus %d Runden (GUI-Thread blockiert):\n", RUNDEN);
    std::printf("  Beleg zeigen, A4-PDF-Seite (Render-Faktor 3):  %7.1f ms\n", median_ms(pdf_zeiten));
    std::printf("  Seite weiterblättern, A4-PDF-Seite:            %7.1f ms\n", median_ms(blaettern));
    std::printf("  Beleg zeigen, Foto 4000 x 3000 JPEG:           %7.1f ms\n", median_ms(foto_zeiten));
    return 0;
}
