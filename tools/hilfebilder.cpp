// Macht die beiden Bilder der Anleitung aus dem echten Fenster: die Startseite und die Prüfseite mit
// ein paar erfundenen Belegen, offscreen mit dem Stylesheet des Programms gezeichnet.
//   hilfebilder <Ordner>   schreibt <Ordner>/start.png und <Ordner>/pruefen.png
#include "tessavon/core/fehler.h"
#include "tessavon/ui/hauptfenster.h"
#include "tessavon/ui/stil.h"
#include "tests/ui/fensterzugang.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;
using tessavon::core::Beleg;
using tessavon::core::Status;

namespace {

// Matches the default width that hilfe::_bild writes into the image tag. If only one of them
// changes, the guide has to scale the pictures.
constexpr int BILDBREITE = 680;

// Eine Seite eines Stapelscans: eine Überschrift und ihre Zeilen; ein Betrag nach einem Tabulator steht rechtsbündig.
void schreibe_seite(QPainter& maler, const QStringList& zeilen)
{
    // The list must hold at least the heading, since first() needs an element.
    QFont schrift(u"DejaVu Sans"_s);
    schrift.setPointSize(26);
    schrift.setBold(true);
    maler.setFont(schrift);
    maler.drawText(QPoint(150, 260), zeilen.first());
    schrift.setPointSize(15);
    schrift.setBold(false);
    maler.setFont(schrift);
    int y = 400;
    // An empty string draws nothing but still moves y on, which makes the gaps between blocks. At
    // 150 dpi, 15 pt are about 31 dots, so a step of 62 is roughly double spacing.
    for (const QString& zeile : zeilen.mid(1)) {
        const QStringList teile = zeile.split(u'\t');
        maler.drawText(QPoint(150, y), teile.first());
        // The amount ends at x = 1090: one that is 100 dots wide starts at 990. For "\t87,40" the
        // first part is empty and only the amount appears.
        if (teile.size() > 1)
            maler.drawText(QPoint(1090 - maler.fontMetrics().horizontalAdvance(teile.last()), y), teile.last());
        y += 62;
    }
}

// Ein vierseitiger Stapelscan: ein Kassenbon, eine zweiseitige Rechnung und ein Lieferschein.
QString schreibe_stapel(const QString& ordner)
{
    const QString pfad = QDir(ordner).filePath(u"Stapel_August.pdf"_s);
    QPdfWriter pdf(pfad);
    // Size and resolution are set before the painter opens the first page, so they hold for that
    // page too.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(150);
    QPainter maler(&pdf);
    const QList<QStringList> seiten = {
        {u"Tankstelle Moser"_s, u"05.08.2026  14:32"_s, u"Super 95, 36,21 l\t63,00"_s, u""_s, u"Netto\t52,50"_s,
         u"MwSt 20 %\t10,50"_s, u"Summe EUR\t63,00"_s},
        {u"Baumarkt Lindner GmbH"_s, u"Industriestraße 12, 4020 Linz"_s, u""_s, u"Rechnung Nr. 2026-4417"_s,
         u"Datum: 17.08.2026"_s, u""_s, u"2 × Schraubzwinge 300 mm\t31,96"_s, u"1 × Holzleim D3, 750 g\t12,49"_s,
         u"3 × Schleifpapier K120\t28,38"_s, u""_s, u"Nettobetrag\t72,83"_s, u"USt 20 %\t14,57"_s,
         u"\t87,40"_s, u""_s, u""_s, u"Seite 1 von 2"_s},
        {u"Baumarkt Lindner GmbH"_s, u"Rechnung Nr. 2026-4417"_s, u""_s,
         u"Zahlbar innerhalb von 14 Tagen ohne Abzug."_s, u"IBAN AT12 3456 7890 1234 5678"_s, u""_s,
         u"Seite 2 von 2"_s},
        {u"LIEFERSCHEIN"_s, u"Holzhandel Brunner"_s, u"Lieferdatum: 26.08.2026"_s, u""_s,
         u"12 × Fichte 4 m, 5/10 cm"_s, u""_s, u"Übernommen: __________"_s},
    };
    for (qsizetype i = 0; i < seiten.size(); ++i) {
        // The painter has already begun the first page; a call for i = 0 would put a blank page in
        // front and shift all page numbers.
        if (i > 0)
            pdf.newPage();
        schreibe_seite(maler, seiten[i]);
    }
    // On return the painter is destroyed before the writer, which finishes the PDF before the
    // caller uses the path.
    return pfad;
}

Beleg beleg(const QString& quelle, int seite, bool mehrseitig, Status status, const QString& lieferant,
            QDate datum, std::optional<double> netto, std::optional<double> ust, std::optional<double> brutto)
{
    // Fields without a parameter keep their defaults; beispielbelege fills in follow-up pages,
    // hints, kind and error text afterwards. An empty optional stands for an amount that is not
    // there.
    Beleg b;
    b.quelle = quelle;
    b.seite = seite;
    b.mehrseitig = mehrseitig;
    b.status = status;
    b.lieferant = lieferant;
    b.datum = datum;
    b.netto = netto;
    b.ust = ust;
    b.brutto = brutto;
    return b;
}

// Ein Lauf, wie er mitten in der Prüfung aussieht; gezeigt ist Beleg 2 (eine zweiseitige Rechnung).
QList<Beleg> beispielbelege(const QString& ordner, const QString& stapel)
{
    const auto datei = [&](const char* name) { return QDir(ordner).filePath(QString::fromUtf8(name)); };
    // The order counts: the lines below and the row chosen in main address these entries by index.
    // Pages count from 0 and follow schreibe_stapel, so the receipt is page 0, the invoice starts
    // on 1 and the delivery note is 3.
    QList<Beleg> belege = {
        beleg(datei("IMG_4711.jpg"), 0, false, Status::BESTAETIGT, u"Elektro Haberl"_s, {2026, 8, 3}, 40.0, 8.0, 48.0),
        beleg(stapel, 0, true, Status::ERKANNT, u"Tankstelle Moser"_s, {2026, 8, 5}, 52.5, 10.5, 63.0),
        beleg(stapel, 1, true, Status::PRUEFEN, u"Baumarkt Lindner"_s, {2026, 8, 17}, 72.83, 14.57, 87.4),
        beleg(stapel, 3, true, Status::ERKANNT, u"Holzhandel Brunner"_s, {2026, 8, 26}, {}, {}, {}),
        beleg(datei("Rechnung_2026-031.pdf"), 0, false, Status::ERKANNT, u"Gasthof Sonne"_s, {2026, 8, 12}, 350.0,
              70.0, 420.0),
        beleg(datei("IMG_4712.jpg"), 0, false, Status::PRUEFEN, u"Elektro Haberl"_s, {2026, 8, 3}, 40.0, 8.0, 48.0),
        beleg(datei("Scan_0007.pdf"), 0, false, Status::FEHLER, {}, {}, {}, {}, {}),
    };
    // The invoice starts on page 1 and goes on to page 2. Its amounts match the drawn page: 72.83
    // + 14.57 = 87.40.
    belege[2].folgeseiten = {2};
    // Fits the drawn page, where 87,40 stands alone without a word such as "Summe" before it.
    belege[2].hinweise = {u"Brutto ohne Schlüsselwort übernommen (größter Betrag) – bitte prüfen"_s};
    belege[3].art = u"lieferschein"_s;
    belege[4].art = u"ausgangsrechnung"_s;
    // Entry 5 repeats supplier, date and amounts of entry 0, so the hint has to name the file of
    // entry 0.
    belege[5].hinweise = {u"Möglicherweise doppelt – gleiche Werte wie „IMG_4711.jpg“"_s};
    belege[6].fehler = tessavon::core::fehlertext(tessavon::core::PdfFehler(
        u"Datei ist beschädigt oder kein PDF: "_s + QDir::toNativeSeparators(belege[6].quelle)));
    return belege;
}

// In der Breite geschrieben, in der die Anleitung sie zeigt: so zeichnet sie sie ohne Skalieren.
bool speichere(QWidget* seite, const QString& pfad)
{
    // The height follows the width: a page of 1360 x 1000 becomes 680 x 500.
    const QImage bild = seite->grab().toImage().convertToFormat(QImage::Format_RGB32).scaledToWidth(
        BILDBREITE, Qt::SmoothTransformation);
    QSaveFile datei(pfad);
    // QSaveFile replaces the target only on commit(), and that is reached only after the whole PNG
    // is written. If a step fails, an existing picture stays as it was.
    if (datei.open(QIODevice::WriteOnly) && bild.save(&datei, "PNG") && datei.commit()) {
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(pfad)));
        return true;
    }
    std::fprintf(stderr, "Bild konnte nicht geschrieben werden: %s\n", qPrintable(pfad));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means a wrong call, 1 a missing folder or a picture that was not written, 0 that
    // both are there.
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: hilfebilder <Zielordner>\n");
        return 2;
    }
    // Das Fenster liest seine Einstellungen und die gelernten Lieferanten: die des Benutzers bleiben außer Reichweite.
    QTemporaryDir arbeit;
    qputenv("APPDATA", QDir(arbeit.path()).filePath(u"appdata"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(arbeit.path()).filePath(u"config"_s).toLocal8Bit());
    QSettings::setDefaultFormat(QSettings::IniFormat);  // auch unter Windows eine Datei, nicht die Registry
    // setPath() affects only QSettings objects created later, so it must come before the window is
    // built.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(arbeit.path()).filePath(u"config"_s));
    // Qt reads the platform when QApplication is constructed; set later, this would have no
    // effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    const QDir ziel(QString::fromLocal8Bit(argv[1]));
    if (!ziel.exists()) {
        std::fprintf(stderr, "Zielordner fehlt: %s\n", argv[1]);
        return 1;
    }
    app.setStyleSheet(tessavon::ui::stil::QSS);

    tessavon::ui::hauptfenster::Hauptfenster fenster;
    fenster.show();
    // Lets pending layout and paint events run, so the page has its final size when it is
    // captured.
    QApplication::processEvents();
    // Die Seiten in der Reihenfolge des Stapels: Start, Arbeit, Prüfen, Fertig.
    const auto* seiten = qobject_cast<QStackedWidget*>(fenster.centralWidget());
    bool gut = speichere(seiten->widget(0), ziel.filePath(u"start.png"_s));

    const QString quellordner = QDir(arbeit.path()).filePath(u"Belege August"_s);
    // The folder must exist before schreibe_stapel, because the PDF writer does not create it.
    QDir().mkpath(quellordner);
    const QList<Beleg> belege = beispielbelege(quellordner, schreibe_stapel(quellordner));
    tessavon::ui::hauptfenster::Fensterzugang{fenster}.uebergib(belege);
    QApplication::processEvents();
    // Rows count from 0, so 2 is meant for the two-page invoice, belege[2]. The events that follow
    // let the page catch up with the selection before it is captured.
    fenster.findChild<QListWidget*>()->setCurrentRow(2);
    QApplication::processEvents();
    // The call stands left of &&, so the second picture is attempted even if the first failed, and
    // the earlier failure still decides the exit code.
    gut = speichere(seiten->widget(2), ziel.filePath(u"pruefen.png"_s)) && gut;
    return gut ? 0 : 1;
}
