// The OCR engine against Tesseract 5 on generated receipt pages: seconds per page and how
// often the parser gets the same date, gross amount and supplier from the OCR text as from
// the printed text. Usage:
//   bench_ocr [seiten=40] [ohne_tesseract] [zeigen] [einstellung=wert ...]
// `einstellung=wert` overrides a key of "einstellungen.json" for this run (e.g.
// det_max_kante=1280 verbinden_abstand=4), to compare settings side by side.

#include "tessavon/core/ocr.h"
#include "tessavon/core/parser.h"
#include "tessavon/core/text.h"

#include "hilfen/belegbilder.h"
#include "speicher.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace tessavon::core;

namespace {

struct Zaehler {
    int datum = 0, brutto = 0, lieferant = 0, alle = 0, seiten = 0;
    double sekunden = 0, sekunden_a4 = 0;
    int seiten_a4 = 0;

    void zaehle(const parser::Parserergebnis& soll, const parser::Parserergebnis& ist, double s, bool a4)
    {
        const bool d = soll.datum == ist.datum;
        const bool b = soll.brutto.has_value() == ist.brutto.has_value() &&
                       (!soll.brutto || text::auf_cent(*soll.brutto) == text::auf_cent(*ist.brutto));
        const bool l = soll.lieferant == ist.lieferant;
        datum += d, brutto += b, lieferant += l, alle += d && b && l;
        ++seiten;
        sekunden += s;
        if (a4)
            sekunden_a4 += s, ++seiten_a4;
    }
};

bild::Bild als_bild(const QImage& q)
{
    bild::Bild b{q.width(), q.height(), 3, {}};
    b.pixel.reserve(qsizetype(q.width()) * q.height() * 3);
    for (int y = 0; y < q.height(); ++y)
        b.pixel.append(reinterpret_cast<const char*>(q.constScanLine(y)), qsizetype(q.width()) * 3);
    return b;
}

QString tesseract(const QImage& bild, const QString& ordner)
{
    const QString pfad = ordner + QStringLiteral("/seite.png");
    bild.save(pfad);
    QProcess p;
    p.start(QStringLiteral("tesseract"), {pfad, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("deu")});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void setze(ocrengine::Einstellungen& e, const QString& schluessel, double wert)
{
    if (schluessel == u"det_max_kante") e.det_max_kante = int(wert) / 32 * 32;
    else if (schluessel == u"det_schwelle") e.det_schwelle = wert;
    else if (schluessel == u"box_schwelle") e.box_schwelle = wert;
    else if (schluessel == u"unclip_faktor") e.unclip_faktor = wert;
    else if (schluessel == u"drehung_pruefen") e.drehung_pruefen = wert != 0;
    else if (schluessel == u"zeilen_schwelle") e.zeilen_schwelle = wert;
    else if (schluessel == u"leerzeichen_schwelle") e.leerzeichen_schwelle = wert;
    else if (schluessel == u"zeilen_toleranz") e.zeilen_toleranz = wert;
    else if (schluessel == u"verbinden_abstand") e.verbinden_abstand = wert;
    else if (schluessel == u"stapel") e.stapel = int(wert);
    else std::fprintf(stderr, "unbekannte Einstellung: %s\n", qPrintable(schluessel));
}

void drucke(const char* name, const Zaehler& z)
{
    const auto anteil = [&](int n) { return 100.0 * n / std::max(z.seiten, 1); };
    std::printf("%-10s %8.2f %8.2f %7.1f%% %7.1f%% %9.1f%% %7.1f%%\n", name, z.sekunden / std::max(z.seiten, 1),
                z.sekunden_a4 / std::max(z.seiten_a4, 1), anteil(z.datum), anteil(z.brutto), anteil(z.lieferant),
                anteil(z.alle));
}

void zeige_abweichung(int nr, const char* wer, const parser::Parserergebnis& soll, const parser::Parserergebnis& ist,
                      const QString& text)
{
    const auto betrag = [](const std::optional<double>& b) { return b ? text::zwei_stellen(*b, QLatin1Char(',')) : QStringLiteral("-"); };
    const auto datum = [](const std::optional<QDate>& d) { return d ? d->toString(Qt::ISODate) : QStringLiteral("-"); };
    if (soll.datum == ist.datum && betrag(soll.brutto) == betrag(ist.brutto) && soll.lieferant == ist.lieferant)
        return;
    std::printf("--- Seite %d %s: Datum %s/%s Brutto %s/%s Lieferant \"%s\"/\"%s\"\n%s\n", nr, wer, qPrintable(datum(soll.datum)),
                qPrintable(datum(ist.datum)), qPrintable(betrag(soll.brutto)), qPrintable(betrag(ist.brutto)),
                qPrintable(soll.lieferant), qPrintable(ist.lieferant), qPrintable(text));
}

}  // namespace

int main(int argc, char** argv)
{
    int seiten = 40;
    bool mit_tesseract = true, zeigen = false;
    QList<std::pair<QString, double>> ueberschreiben;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == u"ohne_tesseract")
            mit_tesseract = false;
        else if (a == u"zeigen")
            zeigen = true;
        else if (a.contains(QLatin1Char('=')))
            ueberschreiben.append({a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1).toDouble()});
        else
            seiten = a.toInt();
    }
    testhilfen::belegbild(0);  // starts the GUI application the drawing needs
    const QString vorher = benchhilfen::speicher_text();

    QElapsedTimer uhr;
    uhr.start();
    ocrengine::Engine& engine = ocr::_hole_engine();
    const double erstellen = uhr.elapsed() / 1000.0;
    ocrengine::Einstellungen e = engine.einstellungen();
    for (const auto& [schluessel, wert] : ueberschreiben)
        setze(e, schluessel, wert);
    engine.setze_einstellungen(e);

    QTemporaryDir ordner;
    Zaehler eigen, fremd;
    for (int nr = 0; nr < seiten; ++nr) {
        const testhilfen::Belegbild b = testhilfen::belegbild(nr);
        const parser::Parserergebnis soll = parser::parse_beleg(b.text, nullptr);
        const bild::Bild seite = als_bild(b.bild);
        uhr.restart();
        const QString text = ocr::erkenne_text(seite);
        eigen.zaehle(soll, parser::parse_beleg(text, nullptr), uhr.elapsed() / 1000.0, b.a4);
        if (zeigen)
            zeige_abweichung(nr, "Engine", soll, parser::parse_beleg(text, nullptr), text);
        if (mit_tesseract) {
            uhr.restart();
            const QString t = tesseract(b.bild, ordner.path());
            fremd.zaehle(soll, parser::parse_beleg(t, nullptr), uhr.elapsed() / 1000.0, b.a4);
            if (zeigen)
                zeige_abweichung(nr, "Tesseract", soll, parser::parse_beleg(t, nullptr), t);
        }
    }
    std::printf("%d Seiten (%d A4), det_max_kante=%d verbinden_abstand=%g leerzeichen_schwelle=%g box_schwelle=%g\n",
                seiten, eigen.seiten_a4, e.det_max_kante, e.verbinden_abstand, e.leerzeichen_schwelle, e.box_schwelle);
    std::printf("%-10s %8s %8s %8s %8s %10s %8s\n", "", "s/Seite", "s/A4", "Datum", "Brutto", "Lieferant", "alle");
    drucke("Engine", eigen);
    if (mit_tesseract)
        drucke("Tesseract", fremd);
    std::printf("Engine erstellt in %.2f s; %s (vor der Engine %s)\n", erstellen,
                qPrintable(benchhilfen::speicher_text()), qPrintable(vorher));
    return 0;
}
