// Die OCR-Engine neben Tesseract 5 (deu, im selben Prozess, einmal geladen) auf erzeugten
// Belegseiten, abwechselnd Seite für Seite. Gemessen: Wort- und Betragsgenauigkeit gegen den
// gedruckten Text, die drei Felder des Parsers gegen das, was er aus dem gedruckten Text zieht,
// Wand- und CPU-Zeit je Seite, die Zeit jeder Stufe der Engine und der Speicher. Aufruf:
//   bench_ocr [seiten=40] [ohne_tesseract] [zeigen] [bilder=ordner] [texte=ordner] [einstellung=wert ...]
// `bilder` und `texte` legen jede Seite als Bild und ihren gedruckten und gelesenen Text ab.
// `einstellung=wert` überschreibt einen Schlüssel von "einstellungen.json" für diesen Lauf
// (etwa threads=1 det_max_kante=960). Mit threads=1 laufen Engine und Tesseract auf einem Kern.

#include "tessavon/core/ocr.h"
#include "tessavon/core/parser.h"
#include "tessavon/core/text.h"

#include "hilfen/belegbilder.h"
#include "speicher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <tesseract/baseapi.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

using namespace tessavon::core;

namespace {

// Eine Mehrfachmenge von Wörtern: wie oft jedes noch zu vergeben ist.
using Vorrat = QHash<QString, int>;

// Takes one copy of wort out of the pool; false if there is none or none left. This keeps one read
// word from counting for two printed ones: with "7,11" printed twice and read once, the first call
// returns true and the second false.
bool nimm(Vorrat& vorrat, const QString& wort)
{
    auto it = vorrat.find(wort);
    if (it == vorrat.end() || *it == 0)
        return false;
    --*it;
    return true;
}

Vorrat vorrat(const QStringList& woerter)
{
    Vorrat v;
    for (const QString& w : woerter)
        ++v[w];
    return v;
}

// Wörter ohne Satzzeichen an den Rändern.
QStringList woerter(const QString& text)
{
    // Digits, letters and € survive at the edges, and punctuation inside a word is left alone:
    // "(Summe:" becomes "Summe", "12,50" stays whole, and "--" becomes empty and is dropped below.
    static const QRegularExpression rand(QStringLiteral("^[^\\p{L}\\p{N}€]+|[^\\p{L}\\p{N}€]+$"));
    QStringList liste;
    for (QString w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        w.remove(rand);
        if (!w.isEmpty())
            liste.append(w);
    }
    return liste;
}

QStringList alle_betraege(const QString& text, const QRegularExpression& muster)
{
    QStringList liste;
    for (auto it = muster.globalMatch(text); it.hasNext();)
        liste.append(it.next().captured(1));
    return liste;
}

const QRegularExpression& gedruckter_betrag()
{
    // The strict printed form: dots between groups of three, a comma and two cent digits.
    // "1.234,56" fits as a whole; "1234,56" does not, because the lookbehind forbids starting in
    // the middle of a number.
    static const QRegularExpression m(QStringLiteral("(?<![\\d.,])(\\d{1,3}(?:\\.\\d{3})*,\\d{2})(?!\\d)"));
    return m;
}

// Was die OCR als Betrag liest, mit Komma oder Punkt vor den Cent.
const QRegularExpression& gelesener_betrag()
{
    // Looser than the printed form, so that "12.50" read for "12,50" still turns up and can be
    // counted as a swapped separator instead of a lost amount.
    static const QRegularExpression m(QStringLiteral("(?<![\\d])(\\d+(?:[.,]\\d{3})*[.,]\\d{2})(?!\\d)"));
    return m;
}

int treffer(const QRegularExpression& muster, const QString& text)
{
    int n = 0;
    for (auto it = muster.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

// Wie oft ein "€" vor oder nach einem gedruckten Betrag als Ziffer davor oder dahinter gelesen
// wurde: so eine Ziffer in derselben Zeile, wo der gedruckte Text keine hat. Ein "€" direkt nach
// einem anderen Betrag ("7,11 € 7,11 €") gehört zu jenem, und der nächste Betrag ist keine
// gelesene Ziffer; eine Ziffer erst in der nächsten Zeile ist eine verschobene Zeile.
int euro_als_ziffer_gelesen(const QString& gedruckt, const QString& gelesen)
{
    static const QRegularExpression davor(QStringLiteral("(?<![\\d,] )(?<![\\d,])€ ?(\\d+(?:\\.\\d{3})*,\\d{2})(?!\\d)"));
    static const QRegularExpression danach(QStringLiteral("(?<![\\d.,])(\\d+(?:\\.\\d{3})*,\\d{2}) ?€"));
    int anzahl = 0;
    // For a printed amount with a €, a pattern is built that wants an extra digit beside it. "€
    // 12,50" read as "9 12,50" matches once in gelesen and not in gedruckt, which adds 1.
    // Subtracting the printed matches removes digits that really stand there, and max keeps a
    // negative difference from lowering the count.
    for (const auto& [muster, vorne] : {std::pair{&davor, true}, std::pair{&danach, false}}) {
        for (auto it = muster->globalMatch(gedruckt); it.hasNext();) {
            const QString betrag = QRegularExpression::escape(it.next().captured(1));
            const QRegularExpression ziffer(vorne ? QStringLiteral("(?<![\\d.,])\\d ?") + betrag + QStringLiteral("(?!\\d)")
                                                  : QStringLiteral("(?<![\\d.,])") + betrag + QStringLiteral(" ?\\d(?![\\d.]*,\\d{2})"));
            anzahl += std::max(0, treffer(ziffer, gelesen) - treffer(ziffer, gedruckt));
        }
    }
    return anzahl;
}

// Die gelesenen Wörter und Beträge, die nur auf dem angeschnittenen Nachbarbon stehen.
QStringList vom_nachbarn(const testhilfen::Belegbild& b, const QString& ocr)
{
    const QSet<QString> fremd(b.nachbar.begin(), b.nachbar.end());
    QStringList gelesen = woerter(ocr);
    gelesen.removeIf([&](const QString& w) { return !fremd.contains(w); });
    return gelesen;
}

// Sums of seconds over the pages of one kind. max(seiten, 1) turns the mean of no pages into 0
// instead of a division by zero.
struct Zeit {
    double wand = 0, cpu = 0;
    int seiten = 0;
    void zaehle(double w, double c) { wand += w, cpu += c, ++seiten; }
    double wand_je() const { return wand / std::max(seiten, 1); }
    double cpu_je() const { return cpu / std::max(seiten, 1); }
};

// Running counts for one of the two engines; shares and means are formed at printing. Field hits
// are measured against what the parser gets from the printed text, so a field the parser misses on
// both sides still counts as right.
struct Zaehler {
    int datum = 0, brutto = 0, lieferant = 0, alle = 0, seiten = 0;
    int umlautwoerter = 0, umlaut_genau = 0;
    int euro_gedruckt = 0, euro_gelesen = 0, euro_als_ziffer = 0;
    int betraege = 0, betrag_genau = 0, komma_vertauscht = 0;
    int nachbar_seiten = 0, nachbar_sauber = 0;
    Zeit bon, a4;

    void zaehle(const testhilfen::Belegbild& b, const parser::Parserergebnis& soll, const QString& ocr, double wand,
                double cpu)
    {
        const parser::Parserergebnis ist = parser::parse_beleg(ocr, nullptr);
        const bool d = soll.datum == ist.datum;
        // Both missing counts as a hit. If just one is missing, the first comparison is false and
        // the empty one is not dereferenced; otherwise the two values are compared after auf_cent.
        const bool br = soll.brutto.has_value() == ist.brutto.has_value() &&
                        (!soll.brutto || text::auf_cent(*soll.brutto) == text::auf_cent(*ist.brutto));
        const bool l = soll.lieferant == ist.lieferant;
        datum += d, brutto += br, lieferant += l, alle += d && br && l;
        ++seiten;
        (b.a4 ? a4 : bon).zaehle(wand, cpu);

        static const QRegularExpression umlaut(QStringLiteral("[äöüÄÖÜß]"));
        const QStringList gelesen = woerter(ocr);
        // Words must match exactly, case included. The pool is used up while counting, so "Dübel"
        // printed twice and read once gives 1 of 2.
        Vorrat gelesen_vorrat = vorrat(gelesen);
        for (const QString& w : woerter(b.text)) {
            if (w.contains(umlaut)) {
                ++umlautwoerter;
                umlaut_genau += nimm(gelesen_vorrat, w);
            }
        }
        euro_gedruckt += int(b.text.count(QChar(0x20AC)));
        // Capped at the printed number per page, so invented € signs cannot push the share above
        // 100 %.
        euro_gelesen += std::min(int(ocr.count(QChar(0x20AC))), int(b.text.count(QChar(0x20AC))));

        const QStringList soll_betraege = alle_betraege(b.text, gedruckter_betrag());
        const QStringList ist_betraege = alle_betraege(ocr, gelesener_betrag());
        Vorrat ist_vorrat = vorrat(ist_betraege);
        // The exact form is tried first, then the one with a dot for the comma: "1.234,56" also
        // looks for "1.234.56". A read amount is taken from the pool once, so it serves one
        // printed amount at most.
        for (const QString& a : soll_betraege) {
            ++betraege;
            if (nimm(ist_vorrat, a))
                ++betrag_genau;
            else if (nimm(ist_vorrat, QString(a).replace(QLatin1Char(','), QLatin1Char('.'))))
                ++komma_vertauscht;
        }
        euro_als_ziffer += euro_als_ziffer_gelesen(b.text, ocr);

        if (!b.nachbar.isEmpty()) {
            ++nachbar_seiten;
            nachbar_sauber += vom_nachbarn(b, ocr).isEmpty();
        }
    }
};

// 0, wo das System den Speicher nicht nennt.
double belegt_mb()
{
    const auto s = benchhilfen::speicher();
    return s ? s->belegt_mb : 0;
}

double spitze_mb()
{
    const auto s = benchhilfen::speicher();
    return s ? s->spitze_mb : 0;
}

// q must already hold 3 bytes per pixel; nothing is converted here. QImage pads its lines to a
// multiple of 4 bytes while Bild gets them packed, hence the copy line by line: at a width of 101,
// 303 of 304 bytes are taken.
bild::Bild als_bild(const QImage& q)
{
    bild::Bild b{q.width(), q.height(), 3, {}};
    b.pixel.reserve(qsizetype(q.width()) * q.height() * 3);
    for (int y = 0; y < q.height(); ++y)
        b.pixel.append(reinterpret_cast<const char*>(q.constScanLine(y)), qsizetype(q.width()) * 3);
    return b;
}

// Misst Wand- und CPU-Zeit des ganzen Prozesses (alle Threads) um einen Aufruf.
template <typename F>
QString gemessen(F&& f, double& wand, double& cpu)
{
    // The steady clock does not jump when the system time is set. With several busy threads cpu
    // can exceed wand: four threads at full load for 0.5 s give about 2 s. wand and cpu are
    // overwritten, not added to.
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    QString text = f();
    cpu = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    wand = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return text;
}

// Tesseract wie auf der Kommandozeile (automatische Seitengliederung), einmal geladen.
class Tesseract {
public:
    explicit Tesseract(const QString& tessdata)
    {
        // Init returns 0 on success. Without the deu data in tessdata there is nothing to compare
        // with, so the whole benchmark ends here with code 1.
        if (api_.Init(QFile::encodeName(tessdata).constData(), "deu") != 0) {
            std::fprintf(stderr, "Tesseract lässt sich nicht laden (%s)\n", qPrintable(tessdata));
            std::exit(1);
        }
        api_.SetPageSegMode(tesseract::PSM_AUTO);
        api_.SetVariable("debug_file", "/dev/null");
    }
    ~Tesseract() { api_.End(); }

    // Auf einem eigenen Thread: dort gelten Tesseracts eigene OpenMP-Vorgaben, nicht die, die
    // die Engine für ihre Lesethreads setzt.
    QString lies(const QImage& bild)
    {
        QString text;
        std::thread([&] {
            // 3 is the bytes per pixel, and bytesPerLine carries QImage's line padding.
            // GetUTF8Text hands over a buffer from new[], which the unique_ptr<char[]> releases.
            // The lambda writes to text by reference, so join has to come before the return.
            api_.SetImage(bild.constBits(), bild.width(), bild.height(), 3, int(bild.bytesPerLine()));
            const std::unique_ptr<char[]> t(api_.GetUTF8Text());
            text = QString::fromUtf8(t.get());
        }).join();
        return text;
    }

private:
    tesseract::TessBaseAPI api_;
};

// Ein Thread heißt ein Kern: sonst verteilt OpenCV die Bildschritte auf seinen eigenen Pool.
void auf_einem_kern()
{
#ifdef __linux__
    cpu_set_t erlaubt;
    // Starts from the cores this thread may use, since a container or taskset can leave out core
    // 0, and takes the lowest one. Pid 0 means the calling thread; threads started later inherit
    // the mask, so this must run before the engine creates its own. If the query fails, nothing is
    // changed.
    if (sched_getaffinity(0, sizeof erlaubt, &erlaubt) != 0)
        return;
    for (int k = 0; k < CPU_SETSIZE; ++k) {
        if (CPU_ISSET(k, &erlaubt)) {
            cpu_set_t einer;
            CPU_ZERO(&einer);
            CPU_SET(k, &einer);
            sched_setaffinity(0, sizeof einer, &einer);
            return;
        }
    }
#endif
}

// Kopiert, statt zu verknüpfen: auf Windows wäre eine Verknüpfung eine .lnk-Datei.
void kopiere_ordner(const QDir& quelle, const QDir& ziel)
{
    ziel.mkpath(QStringLiteral("."));
    // NoDotAndDotDot is needed: with ".." in the list the recursion would climb out of the folder
    // and not end.
    for (const QFileInfo& eintrag : quelle.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (eintrag.isDir())
            kopiere_ordner(QDir(eintrag.filePath()), QDir(ziel.filePath(eintrag.fileName())));
        else
            QFile::copy(eintrag.filePath(), ziel.filePath(eintrag.fileName()));
    }
}

// Eine Kopie des Modellordners mit den überschriebenen Einstellungen.
void richte_modellordner_ein(const QTemporaryDir& ordner, const QList<std::pair<QString, double>>& ueberschreiben)
{
    const QDir quelle(ocrengine::_modellordner());
    kopiere_ordner(quelle, QDir(ordner.path()));
    QFile datei(quelle.filePath(QStringLiteral("einstellungen.json")));
    datei.open(QIODevice::ReadOnly);
    QJsonObject o = QJsonDocument::fromJson(datei.readAll()).object();
    for (const auto& [schluessel, wert] : ueberschreiben) {
        // An unknown key is reported but still written. An existing bool stays a bool, so 0
        // becomes false and another number true; other keys are written as numbers.
        if (!o.contains(schluessel))
            std::fprintf(stderr, "unbekannte Einstellung: %s\n", qPrintable(schluessel));
        o[schluessel] = o[schluessel].isBool() ? QJsonValue(wert != 0) : QJsonValue(wert);
    }
    const QString pfad = ordner.filePath(QStringLiteral("einstellungen.json"));
    // QFile::copy takes over the permissions, so a write-protected original would give a copy that
    // cannot be opened for writing. Removing it first gives a fresh file.
    QFile::remove(pfad);
    QFile neu(pfad);
    neu.open(QIODevice::WriteOnly);
    neu.write(QJsonDocument(o).toJson());
    // main calls this function before it fetches the engine, so that the engine works with the
    // copy and the original settings stay untouched.
    ocrengine::_setze_modellordner(ordner.path());
}

// Prints nothing if the three fields agree. The amounts are compared as text, and a missing value
// becomes "-", so missing on both sides counts as equal.
void zeige_abweichung(int nr, const char* wer, const parser::Parserergebnis& soll, const QString& text)
{
    const parser::Parserergebnis ist = parser::parse_beleg(text, nullptr);
    const auto betrag = [](const std::optional<double>& b) { return b ? text::zwei_stellen(*b, QLatin1Char(',')) : QStringLiteral("-"); };
    const auto datum = [](const std::optional<QDate>& d) { return d ? d->toString(Qt::ISODate) : QStringLiteral("-"); };
    if (soll.datum == ist.datum && betrag(soll.brutto) == betrag(ist.brutto) && soll.lieferant == ist.lieferant)
        return;
    std::printf("--- Seite %d %s: Datum %s/%s Brutto %s/%s Lieferant \"%s\"/\"%s\"\n%s\n", nr, wer, qPrintable(datum(soll.datum)),
                qPrintable(datum(ist.datum)), qPrintable(betrag(soll.brutto)), qPrintable(betrag(ist.brutto)),
                qPrintable(soll.lieferant), qPrintable(ist.lieferant), qPrintable(text));
}

void lege_texte_ab(const QString& ordner, int nr, const QString& gedruckt, const QString& gelesen)
{
    // Page 7 gives seite007_gedruckt.txt and seite007_gelesen.txt. The folder is not created here;
    // if a file cannot be opened, it is skipped without a message.
    for (const auto& [art, inhalt] : {std::pair{"gedruckt", gedruckt}, std::pair{"gelesen", gelesen}}) {
        QFile datei(QDir(ordner).filePath(QStringLiteral("seite%1_%2.txt").arg(nr, 3, 10, QLatin1Char('0')).arg(QLatin1String(art))));
        if (datei.open(QIODevice::WriteOnly))
            datei.write(inhalt.toUtf8());
    }
}

double anteil(int n, int von)
{
    return 100.0 * n / std::max(von, 1);
}

// The order of the values must match the header line in main. The swapped separators are given per
// thousand: 3 of 1500 amounts print as 2.00‰.
void drucke_genauigkeit(const char* name, const Zaehler& z)
{
    std::printf("%-10s %6.1f%% %6.1f%% %9.1f%% %6.1f%% %8.1f%% (%d/%d) %7.2f‰ (%d/%d) %5d/%d %4d %6d/%d\n", name,
                anteil(z.datum, z.seiten), anteil(z.brutto, z.seiten), anteil(z.lieferant, z.seiten),
                anteil(z.alle, z.seiten), anteil(z.umlaut_genau, z.umlautwoerter), z.umlaut_genau, z.umlautwoerter,
                1000.0 * z.komma_vertauscht / std::max(z.betraege, 1), z.komma_vertauscht, z.betraege, z.euro_gelesen,
                z.euro_gedruckt, z.euro_als_ziffer, z.nachbar_sauber, z.nachbar_seiten);
}

void drucke_zeiten(const char* name, const Zaehler& z, const Zaehler* bezug)
{
    std::printf("%-10s Bon %5.2f s Wand %5.2f s CPU   A4 %5.2f s Wand %5.2f s CPU", name, z.bon.wand_je(), z.bon.cpu_je(),
                z.a4.wand_je(), z.a4.cpu_je());
    // Own time divided by that of bezug, wall before CPU: 0.50 means half the time. Without a
    // second engine, bezug is null and the ratios are left out.
    if (bezug)
        std::printf("   Verhältnis: Bon %.2f/%.2f  A4 %.2f/%.2f", z.bon.wand_je() / bezug->bon.wand_je(),
                    z.bon.cpu_je() / bezug->bon.cpu_je(), z.a4.wand_je() / bezug->a4.wand_je(),
                    z.a4.cpu_je() / bezug->a4.cpu_je());
    std::printf("\n");
}

void drucke_stufen(const ocrengine::Stufenzeiten& s, int seiten)
{
    // The stage times are totals in seconds: 8 s over 40 pages print as 200 ms.
    const auto ms = [&](double x) { return 1000 * x / std::max(seiten, 1); };
    std::printf("Stufen je Seite (ms): Detektion %.0f, Nachbearbeitung %.0f, Zuschnitt %.0f, Ausrichtung %.0f, "
                "Erkennung %.0f, Zeilenbildung %.0f\n",
                ms(s.detektion), ms(s.nachbearbeitung), ms(s.zuschnitt), ms(s.ausrichtung), ms(s.erkennung),
                ms(s.zeilenbildung));
}

}  // namespace

int main(int argc, char** argv)
{
    int seiten = 40;
    bool mit_tesseract = true, zeigen = false;
    QString bilder, texte;
    QList<std::pair<QString, double>> ueberschreiben;
    // bilder= and texte= are tested before the general "=", which would otherwise take them for
    // settings. section from field 1 onwards keeps further "=" signs in a path. What is left over
    // is read as the page count, and toInt turns text that is no number into 0.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == u"ohne_tesseract")
            mit_tesseract = false;
        else if (a == u"zeigen")
            zeigen = true;
        else if (a.startsWith(u"bilder="))
            bilder = a.section(QLatin1Char('='), 1);
        else if (a.startsWith(u"texte="))
            texte = a.section(QLatin1Char('='), 1);
        else if (a.contains(QLatin1Char('=')))
            ueberschreiben.append({a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1).toDouble()});
        else
            seiten = a.toInt();
    }
    // Tesseracts OpenMP liest seine Threadzahl beim Laden: dafür läuft der Benchmark noch einmal.
    const bool ein_thread = ueberschreiben.contains({QStringLiteral("threads"), 1.0});
    // The child has OMP_THREAD_LIMIT set to 1, so this condition is false there and it does not
    // start itself again. Its output goes straight to this console, and its exit code becomes this
    // one's.
    if (ein_thread && qgetenv("OMP_THREAD_LIMIT") != "1") {
        QProcess lauf;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        lauf.setProcessEnvironment(umgebung);
        lauf.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList argumente;
        for (int i = 1; i < argc; ++i)
            argumente.append(QString::fromLocal8Bit(argv[i]));
        lauf.start(QString::fromLocal8Bit(argv[0]), argumente);
        lauf.waitForFinished(-1);
        return lauf.exitCode();
    }
    if (ein_thread)
        auf_einem_kern();
    testhilfen::belegbild(0);  // startet die GUI-Anwendung, die das Zeichnen braucht
    const double vorher_mb = belegt_mb();

    // Read before the next call redirects the model folder, so Tesseract loads from the original
    // folder.
    const QString tessdata = QDir(ocrengine::_modellordner()).filePath(QStringLiteral("tessdata"));
    QTemporaryDir ordner;
    richte_modellordner_ein(ordner, ueberschreiben);
    const auto start = std::chrono::steady_clock::now();
    ocrengine::Engine& engine = ocr::_hole_engine();
    const double erstellen = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double engine_mb = belegt_mb();
    std::unique_ptr<Tesseract> tess;
    if (mit_tesseract)
        tess = std::make_unique<Tesseract>(tessdata);

    Zaehler eigen, fremd;
    QList<std::tuple<int, double, double>> speicherverlauf;  // Seite, jetzt, Spitze bis dahin
    for (int nr = 0; nr < seiten; ++nr) {
        const testhilfen::Belegbild b = testhilfen::belegbild(nr);
        if (!bilder.isEmpty())
            b.bild.save(QDir(bilder).filePath(QStringLiteral("seite%1.png").arg(nr, 3, 10, QLatin1Char('0'))));
        const parser::Parserergebnis soll = parser::parse_beleg(b.text, nullptr);
        const bild::Bild seite = als_bild(b.bild);
        double wand = 0, cpu = 0;
        const QString text = gemessen([&] { return ocr::erkenne_text(seite); }, wand, cpu);
        eigen.zaehle(b, soll, text, wand, cpu);
        if (!texte.isEmpty())
            lege_texte_ab(texte, nr, b.text, text);
        if (zeigen) {
            zeige_abweichung(nr, "Engine", soll, text);
            // This fremd is a word list and hides the Tesseract counter of the same name within
            // this if.
            if (const QStringList fremd = vom_nachbarn(b, text); !fremd.isEmpty())
                std::printf("--- Seite %d Engine: vom Nachbarbon gelesen: %s\n", nr, qPrintable(fremd.join(QLatin1Char(' '))));
        }
        if (tess) {
            const QString t = gemessen([&] { return tess->lies(b.bild); }, wand, cpu);
            fremd.zaehle(b, soll, t, wand, cpu);
            if (zeigen)
                zeige_abweichung(nr, "Tesseract", soll, t);
        }
        // Samples memory about every quarter: after 10, 20, 30 and 40 of 40 pages. Below 4 pages
        // seiten / 4 is 0, and max makes it every page, which also avoids a modulo by zero.
        if ((nr + 1) % std::max(1, seiten / 4) == 0)
            speicherverlauf.append({nr + 1, belegt_mb(), spitze_mb()});
    }

    const ocrengine::Einstellungen& e = engine.einstellungen();
    std::printf("%d Seiten (%d Kassenbons, davon %d mit Nachbarbon; %d A4), threads=%d det_max_kante=%d stapel=%d\n", seiten,
                eigen.bon.seiten, eigen.nachbar_seiten, eigen.a4.seiten, e.threads, e.det_max_kante, e.stapel);
    std::printf("%-10s %7s %7s %10s %7s %20s %18s %7s %4s %9s\n", "", "Datum", "Brutto", "Lieferant", "alle",
                "Umlautwörter genau", "Komma↔Punkt", "€ ges.", "€→9", "Nachbar");
    drucke_genauigkeit("Engine", eigen);
    if (tess)
        drucke_genauigkeit("Tesseract", fremd);
    std::printf("Beträge genau: Engine %d/%d", eigen.betrag_genau, eigen.betraege);
    if (tess)
        std::printf(", Tesseract %d/%d", fremd.betrag_genau, fremd.betraege);
    std::printf("\n");
    drucke_zeiten("Engine", eigen, tess ? &fremd : nullptr);
    if (tess)
        drucke_zeiten("Tesseract", fremd, nullptr);
    drucke_stufen(engine.stufenzeiten(), seiten);
    std::printf("Engine erstellt in %.2f s; Speicher vor der Engine %.0f MB, danach %.0f MB; nach Seite (jetzt/Spitze)",
                erstellen, vorher_mb, engine_mb);
    for (const auto& [nr, mb, spitze] : speicherverlauf)
        std::printf(" %d: %.0f/%.0f", nr, mb, spitze);
    std::printf(" MB%s\n", tess ? " (mit Tesseract im Prozess)" : "");
    // The settings and stage times above come through the reference engine, so the release has to
    // follow the last use.
    ocr::gib_engine_frei();
    return 0;
}
