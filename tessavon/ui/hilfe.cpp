/*
 * Assembles the built-in manual as one HTML string and shows it in a dialog with a close button.
 * _html() joins a style block, fixed text, the image paragraphs and the table of status signs. The
 * images come from a folder that is worked out on the first call and then kept for the life of the
 * process, so the application object has to exist before that call. An image that is missing on
 * disk only drops its own paragraph. Each dialog builds the HTML anew, so the images are looked up
 * again every time.
 */
#include "tessavon/ui/hilfe.h"

#include "tessavon/ui/stil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tessavon::ui::hilfe {

using namespace Qt::StringLiterals;

const QString& BILDER()
{
    // The lambda runs once, on the first call. Without an application object Qt cannot name the
    // program folder, and the wrong path would then stay cached until the process ends.
    static const QString ordner = [] {
        const QFileInfo programm(QCoreApplication::applicationDirPath());
        // canonicalFilePath() resolves links but returns an empty string when the path does not
        // exist; the next line then falls back to the plain absolute path. A program folder
        // /opt/app that links to /srv/app gives /srv/app/tessavon/hilfe.
        const QString echt = programm.canonicalFilePath();
        return QDir(echt.isEmpty() ? programm.absoluteFilePath() : echt).filePath(u"tessavon/hilfe"_s);
    }();
    return ordner;
}

QString _bild(const QString& name, int breite)
{
    const QString pfad = QDir(BILDER()).filePath(name);
    if (!QFileInfo::exists(pfad))
        return {};
    // Die URI ist schon prozentkodiert; das Maskieren hält ein „&“ im Ordnernamen gültiges HTML.
    const QString uri = QUrl::fromLocalFile(pfad).toString(QUrl::FullyEncoded).toHtmlEscaped();
    // Both values go into one arg call, which fills the markers in a single pass. Percent codes
    // inside the URI, such as %20 for a space, are therefore not mistaken for markers.
    return u"<p><img src=\"%1\" width=\"%2\"></p>"_s.arg(uri, QString::number(breite));
}

namespace {

QString stilblock()
{
    // The adjacent literals merge before arg is applied, so %1 and %2 are looked for in the whole
    // block. A percent sign followed by a digit in new CSS would be taken for a marker as well.
    return u"<style>"
           "body { font-family: 'Segoe UI'; font-size: 10.5pt; } "
           "h1 { font-size: 16pt; } "
           "h2 { font-size: 12pt; color: %1; margin-top: 22px; } "
           "td { padding: 3px 10px 3px 0; } "
           "code { background: %2; }"
           "</style>"_s.arg(stil::GRUEN, stil::PAPIER_TIEF);
}

// The signs repeat those of STATUS_SYMBOL by hand, so a sign changed there has to be changed here
// too. The status NEU has no row.
QString statustabelle()
{
    return u"<table>"
           "<tr><td><b>✓</b></td><td>erkannt – alle Werte gefunden, Rechenprobe Netto + USt = Brutto stimmt</td></tr>"
           "<tr><td><b><span style=\"color: %1\">!</span></b></td>"
           "<td>prüfen – etwas fehlt oder passt nicht zusammen; der Hinweis rechts sagt, was</td></tr>"
           "<tr><td><b>✓✓</b></td><td>bestätigt – von dir abgenommen</td></tr>"
           "<tr><td><b>✗</b></td><td>Fehler – Datei nicht lesbar</td></tr>"
           "<tr><td><b>📁</b></td><td>abgelegt – fertig einsortiert</td></tr>"
           "</table>"_s.arg(stil::ORANGE);
}

}  // namespace

QString _html()
{
    // The raw strings keep quotes and the backslashes of the sample paths as written. No arg call
    // runs over the joined text, which is why %APPDATA% can stand in it without escaping.
    return stilblock()
        + uR"(<h1>Tessavon – Anleitung</h1>
<p>Tessavon macht aus einem Ordner mit Fotos und Scans deiner Belege sauber benannte PDFs, nach Monaten abgelegt, dazu eine Excel-Liste für die Steuerberatung. <b>Alles passiert auf diesem Rechner</b>: kein Upload, keine Cloud, kein Konto – das Programm funktioniert auch ohne Internet.</p>
<h2>Schritt 1: Ordner wählen</h2>
)"_s
        + _bild(u"start.png"_s)
        + uR"(<p>Wähle den Ordner mit deinen Belegen. Verarbeitet werden Fotos (JPG, PNG und andere) und PDFs, auch <b>Stapel-Scans</b>: Legt der Scanner viele Belege in ein PDF, wird jede Seite ein eigener Beleg. Rückseiten wie „Seite 2 von 2“ werden erkannt und dem richtigen Beleg angehängt.</p>
<h2>Schritt 2: Werte prüfen</h2>
)"_s
        + _bild(u"pruefen.png"_s)
        + uR"(<p>Links siehst du die Liste aller Belege, in der Mitte das Bild des Belegs und rechts die erkannten Werte. Nichts wird ungefragt übernommen: Du bestätigst jeden Beleg, bevor er abgelegt wird.</p>
)"_s
        + statustabelle()
        + uR"(
<p><b>Sammelbestätigung:</b> Der Knopf „✓✓ Alle erkannten bestätigen“ hakt alle grünen Belege auf einmal ab und springt dann zum ersten Fall zum Prüfen. So klickst du bei 300 Belegen nur die zweifelhaften von Hand durch.</p>
<p><b>Belegart:</b> Das Programm unterscheidet Eingangsrechnungen, Ausgangsrechnungen (deine Rechnungen an Kunden) und Lieferscheine und erkennt sie meist selbst. Die Art kannst du jederzeit im Auswahlfeld ändern. <b>Lieferscheine</b> haben keinen Betrag und heißen z. B. <code>2026-08-26_Würth_Lieferschein.pdf</code>. Sobald du eine <b>Ausgangsrechnung</b> bestätigst, merkt sich das Programm deine Firma als Ausstellerin und erkennt künftige Ausgangsrechnungen selbst.</p>
<p><b>Mehrseitige Belege:</b> Unter dem Bild erscheint dann „◀ Seite 1 von 2 ▶“ zum Durchblättern.</p>
<p><b>Das Programm lernt mit:</b> Korrigierst du einen erkannten Lieferanten (etwa von „HORNBACH BAUMARKT AG“ auf „Hornbach“), merkt sich das Programm das dauerhaft und trägt beim nächsten Mal gleich den richtigen Namen ein.</p>
<h2>Schritt 3: Sortieren</h2>
<p>Beim Klick auf „Sortieren …“ wählst du den Zielordner. Dort entsteht diese Struktur:</p>
<p><code>Zielordner\2026\Eingangsrechnungen\08 August\2026-08-17_Hornbach_87,40.pdf<br>Zielordner\2026\Ausgangsrechnungen\08 August\…&nbsp; (deine Rechnungen an Kunden, immer getrennt)<br>Zielordner\2026\Lieferscheine\08 August\…&nbsp; (wenn „Lieferscheine getrennt ablegen“ angehakt ist)<br>Zielordner\Belegliste.xlsx&nbsp;und&nbsp;.csv</code></p>
<p><b>Originale bleiben unverändert</b> im Quellordner. Fotos werden im Ziel zu PDFs, aus Stapel-Scans werden die richtigen Seiten herausgeschnitten. Gleichnamige Dateien werden nie überschrieben, sondern bekommen „(2)“ angehängt. Die Belegliste (Datum, Lieferant, Netto, USt, Brutto, Datei) wächst mit jedem Lauf.</p>
<h2>Doppelte Belege</h2>
<p>Das Programm warnt doppelt: Steckt derselbe Beleg zweimal in einem Stapel (gleiches Datum, gleicher Lieferant, gleicher Betrag), wird der zweite zum Fall zum Prüfen. Und beim Sortieren wird die Belegliste im Zielordner befragt – so wird auch ein Beleg erkannt, der schon vor Monaten abgelegt wurde. <b>Tipp:</b> Sortiere immer in denselben Zielordner, dann wirkt dieses Gedächtnis über alle Läufe hinweg.</p>
<h2>Papierarchiv digitalisieren</h2>
<p>Das Programm eignet sich auch, um ein bestehendes Papierarchiv zu digitalisieren: Stapel einscannen, sortieren lassen – und das digitale Archiv ist nach Jahr, Belegart und Monat geordnet. In Österreich dürfen Belege digital aufbewahrt werden (§ 132 BAO, 7 Jahre ab Jahresende). Nach dem Sortieren zeigt das Programm an, bis wann die Belege aufzubewahren sind. Ob das Papier danach weg darf, klärst du am besten mit deiner Steuerberatung, denn für manche Unterlagen gelten längere Fristen (z. B. rund um Grundstücke: 22 Jahre).</p>
<h2>Gut zu wissen</h2>
<p>Gelernte Lieferantennamen liegen in der Datei <code>%APPDATA%\Tessavon\aliase.json</code>. Deine Belege verlassen den Rechner nie – auch nicht für die Texterkennung, die komplett lokal läuft.</p>
)"_s;
}

HilfeDialog::HilfeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(u"Tessavon – Anleitung"_s);
    // The default image width of 680 leaves 100 pixels of the initial 780 for margins and a scroll
    // bar.
    resize(780, 680);

    // A layout built on the dialog makes it the parent of every widget added below, so browser and
    // button are deleted together with it.
    auto* layout = new QVBoxLayout(this);
    auto* browser = new QTextBrowser;
    browser->setOpenExternalLinks(false);
    browser->setHtml(_html());
    layout->addWidget(browser);

    auto* schliessen = new QPushButton(u"Schließen"_s);
    // accept() ends the exec() call that Hauptfenster::zeige_hilfe() is waiting in.
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    // The alignment keeps the button at its natural width; without it the layout would stretch it
    // across the dialog.
    layout->addWidget(schliessen, 0, Qt::AlignRight);
}

}  // namespace tessavon::ui::hilfe
