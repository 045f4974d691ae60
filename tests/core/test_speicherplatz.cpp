// Schreiben auf eine volle Platte und in gesperrte Ordner, in echt: ein Kindprozess dieses
// Testprogramms schreibt mit einer Größengrenze für Dateien (RLIMIT_FSIZE, SIGXFSZ ignoriert,
// so scheitert ein Schreiben darüber mit EFBIG) oder ohne Root-Rechte. Nur unter Linux.

#include <QtGlobal>

#ifdef Q_OS_LINUX

#include "tessavon/core/ablage.h"
#include "tessavon/core/aliase.h"
#include "tessavon/core/datei.h"
#include "tessavon/core/fehler.h"
#include "tessavon/core/liste.h"

#include "hilfen/bilder.h"
#include "hilfen/dateien.h"
#include "hilfen/drucken.h"
#include "hilfen/erwartungen.h"
#include "hilfen/pdf.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessavon::core;

namespace {

// Der Auftrag an den Kindprozess, Zeile für Zeile: Grenze in Bytes (-1: keine), "gast" oder
// nicht, der Schreiber und seine Argumente.
const char* const AUFTRAG = "TESSAVON_TEST_AUFTRAG";
// Marks the result in the child's output, because the test framework may print lines of its own to
// the same stream first.
const QByteArray ERGEBNIS = "ERGEBNIS:";

// Date, supplier and gross agree with the target name set below, and the date also decides the
// month folder used in the tests. With mehrseitig set, the receipt gets one following page, so
// that filing has to take an extract from a longer scan.
Beleg beleg(const QString& quelle, bool mehrseitig)
{
    Beleg b;
    b.quelle = quelle;
    b.mehrseitig = mehrseitig;
    if (mehrseitig)
        b.folgeseiten = {1};
    b.datum = QDate(2026, 3, 14);
    b.lieferant = QStringLiteral("Hornbach");
    b.netto = 73.45;
    b.ust = 13.95;
    b.brutto = 87.40;
    b.zieldatei = QStringLiteral("2026-03-14_Hornbach_87,40.pdf");
    return b;
}

QList<liste::Listenzeile> zeilen()
{
    Beleg zweiter = beleg(QString(), false);
    // The semicolon and the quotes force the CSV writer to escape the field.
    zweiter.lieferant = QStringLiteral("Müller; \"Söhne\"");
    return {liste::_zeile(beleg(QString(), false)), liste::_zeile(zweiter)};
}

// Maps the writer's name in an order to the code that runs it. The first argument is the target
// file or folder; the meaning of the others depends on the writer.
const std::map<QString, std::function<void(const QStringList&)>>& schreiber()
{
    static const std::map<QString, std::function<void(const QStringList&)>> alle = {
        {QStringLiteral("ganz"), [](const QStringList& a) { datei::schreibe_ganz(a[0], QByteArray(a[1].toInt(), 'x')); }},
        {QStringLiteral("aliase"),
         [](const QStringList& a) {
             // Redirects the alias file into the test folder. The change stays in the child
             // process, so the parent keeps its own environment.
             qputenv("APPDATA", a[0].toUtf8());
             aliase::Aliastabelle tabelle;
             for (int i = 0; i < 40; ++i)
                 tabelle.emplace_back(QStringLiteral("Lieferant %1").arg(i), QStringList{QStringLiteral("LIEFERANT %1 GMBH").arg(i)});
             aliase::speichere(tabelle);
         }},
        {QStringLiteral("mappe"), [](const QStringList& a) { liste::_schreibe_xlsx(a[0], zeilen()); }},
        {QStringLiteral("csv"), [](const QStringList& a) { liste::_schreibe_csv(a[0], zeilen()); }},
        {QStringLiteral("ablage"),
         [](const QStringList& a) { ablage::lege_ab(a[0], beleg(a[1], a[2] == QStringLiteral("mehrseitig"))); }},
    };
    return alle;
}

// Im Kindprozess: den Auftrag ausführen, das Ergebnis ausgeben und enden, bevor ein Test läuft.
class Kindprozess : public ::testing::Environment {
public:
    // Runs in each start of the test program and returns at once when no order is set. When rights
    // are dropped, groups go first, because after setuid the process could no longer change them.
    // If that fails, the child ends without a result, and the parent reports it as such.
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(AUFTRAG))
            return;
        // Empty parts are kept by split, and the order relies on that: an empty second line means
        // "not as guest", and a writer's argument may be empty too.
        const QStringList zeilen = qEnvironmentVariable(AUFTRAG).split(u'\n');
        if (const rlim_t grenze = zeilen[0].toLongLong(); zeilen[0] != QStringLiteral("-1")) {
            // By default this signal would end the process at the first write beyond the limit,
            // before it could report anything. It has to be ignored before the limit is set.
            std::signal(SIGXFSZ, SIG_IGN);
            // The limit holds for each regular file on its own, not for their sum. The pipe to the
            // parent is not affected, so the result still gets through.
            const rlimit r{grenze, grenze};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        // Root darf alles: der Kindprozess schreibt dann als "nobody".
        if (zeilen[1] == QStringLiteral("gast") && geteuid() == 0
            && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // Lines from the fourth on are the writer's arguments. The helper turns a thrown error
        // into text, and a run without one gives "(kein Fehler)".
        const QString text = testhilfen::fehler_von([&] { schreiber().at(zeilen[2])(zeilen.mid(3)); });
        std::fputs((ERGEBNIS + text.toUtf8() + '\n').constData(), stdout);
        // _exit does not empty the buffers of stdio. Without this flush the result would be lost,
        // since output to a pipe is held back until the buffer is full.
        std::fflush(stdout);
        // Ends the child before the framework reaches the tests, which would otherwise run a
        // second time inside it.
        _exit(0);
    }
};

// The variable exists so that the registration happens during static initialisation, before the
// tests start. The framework takes ownership of the object.
const auto* const kind = ::testing::AddGlobalTestEnvironment(new Kindprozess);

// Führt den Schreiber in einem Kindprozess aus und gibt dessen Fehlertext zurück.
QString im_kind(qint64 grenze, bool gast, const QStringList& auftrag)
{
    // Resolved here and not in the command, because popen starts a shell and /proc/self/exe would
    // then point to that shell.
    const QString programm = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // The line break separates the parts, so no argument may contain one. For example, limit 3000
    // without guest gives "3000", an empty line, then "ganz" and its arguments.
    qputenv(AUFTRAG, (QStringList{QString::number(grenze), gast ? QStringLiteral("gast") : QString()} + auftrag)
                         .join(u'\n')
                         .toUtf8());
    FILE* aus = popen(('\'' + QFile::encodeName(programm) + '\'').constData(), "r");
    // The child received its copy of the environment when it was started. Removing the order here
    // keeps it out of processes started later.
    qunsetenv(AUFTRAG);
    if (!aus)
        return QStringLiteral("(kein Kindprozess)");
    QByteArray ausgabe;
    char puffer[4096];
    // Reads until the child closes its end, so a long output cannot block it on a full pipe.
    for (size_t n; (n = std::fread(puffer, 1, sizeof puffer, aus)) > 0;)
        ausgabe.append(puffer, qsizetype(n));
    // Waits for the child to end, so the files are final when the caller looks at the folder. The
    // exit status is not used; the result text alone decides.
    pclose(aus);
    const qsizetype anfang = ausgabe.indexOf(ERGEBNIS);
    if (anfang < 0)
        return QStringLiteral("(kein Ergebnis)");
    const qsizetype inhalt = anfang + ERGEBNIS.size();
    // Takes the text from behind the marker up to the next line break, which is the one SetUp
    // appended.
    return QString::fromUtf8(ausgabe.mid(inhalt, ausgabe.indexOf('\n', inhalt) - inhalt));
}

// Jede Datei unter `ordner` mit ihren Bytes, versteckte eingeschlossen.
std::map<QString, QByteArray> stand(const QString& ordner)
{
    std::map<QString, QByteArray> dateien;
    // Hidden files are listed so that a temporary file left behind is noticed. Folders are not
    // recorded, so a newly created empty folder does not count as a change.
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        dateien[QDir(ordner).relativeFilePath(p)] = testhilfen::lies_datei(p);
    }
    return dateien;
}

// Namen und Größen, für Fehlermeldungen.
std::string ueberblick(const std::map<QString, QByteArray>& dateien)
{
    QStringList teile;
    for (const auto& [name, bytes] : dateien)
        teile << QStringLiteral("%1 (%2 Bytes)").arg(name).arg(bytes.size());
    return teile.join(QStringLiteral(", ")).toStdString();
}

// Die eine Datei, die in `nachher` neu oder anders ist.
QString geaendert(const std::map<QString, QByteArray>& vorher, const std::map<QString, QByteArray>& nachher)
{
    QStringList namen;
    for (const auto& [name, bytes] : nachher)
        if (!vorher.count(name) || vorher.at(name) != bytes)
            namen << name;
    // If not exactly one file changed, the returned text names no existing file. Its size is then
    // 0, and the size check in the test stops the run with this text as its message.
    return namen.size() == 1 ? namen[0] : QStringLiteral("(%1 Dateien geändert)").arg(namen.size());
}

struct Fall {
    const char* name;
    std::function<void(const QString& ordner)> vorbereiten;  // der alte Stand
    // Returns the name of the writer followed by its arguments, built anew for each folder.
    std::function<QStringList(const QString& ordner)> auftrag;
};

class Speicherplatz : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test works without its temporary folder.
    void SetUp() override { ASSERT_TRUE(wurzel.isValid()); }
    QString neuer_ordner()
    {
        // Numbered subfolders give each run a fresh start, and all of them disappear together with
        // the temporary folder.
        const QString p = wurzel.filePath(QString::number(++zaehler));
        QDir().mkpath(p);
        return p;
    }
    QTemporaryDir wurzel;
    int zaehler = 0;
};

}  // namespace

TEST_F(Speicherplatz, VollePlatteLaesstJedeAlteDateiStehen)
{
    // The sources lie in a folder of their own, so they appear in no comparison of before and
    // after.
    const QString quellen = neuer_ordner();
    const QString foto = testhilfen::schreibe(quellen + "/f.jpg", testhilfen::als_jpeg(testhilfen::viertelbild(60, 40)));
    const QString scan = testhilfen::schreibe(quellen + "/scan.pdf", testhilfen::pdf_mit_texten({"1", "2", "3"}));
    const QString einzeln = testhilfen::schreibe(quellen + "/r.pdf", testhilfen::pdf_mit_texten({"Rechnung"}));
    const QString monat = QStringLiteral("/2026/Eingangsrechnungen/03 März/");
    const auto nichts = [](const QString&) {};

    // Each case describes the old state and the order to run on it. Between them they cover
    // overwriting, creating and appending, and the filing of photos, extracts and single PDFs.
    const Fall faelle[] = {
        {"klein, über eine Datei",
         [](const QString& o) { testhilfen::schreibe_datei(o + "/d.bin", QByteArray(1000, 'a')); },
         [](const QString& o) { return QStringList{"ganz", o + "/d.bin", "3000"}; }},
        {"größer als Qts Puffer",
         [](const QString& o) { testhilfen::schreibe_datei(o + "/d.bin", QByteArray(50, 'a')); },
         [](const QString& o) { return QStringList{"ganz", o + "/d.bin", "40000"}; }},
        {"aliase.json",
         [](const QString& o) { testhilfen::schreibe_datei(o + "/Tessavon/aliase.json", "{\r\n  \"OBI\": []\r\n}"); },
         [](const QString& o) { return QStringList{"aliase", o}; }},
        {"Arbeitsmappe",
         [](const QString& o) { liste::_schreibe_xlsx(o + "/Belegliste.xlsx", {}); },
         [](const QString& o) { return QStringList{"mappe", o + "/Belegliste.xlsx"}; }},
        {"Foto als PDF", nichts, [&](const QString& o) { return QStringList{"ablage", o, foto, ""}; }},
        {"Auszug aus einem Scan", nichts, [&](const QString& o) { return QStringList{"ablage", o, scan, "mehrseitig"}; }},
        {"einseitiges PDF neben einem gleichnamigen",
         [&](const QString& o) { testhilfen::schreibe_datei(o + monat + "2026-03-14_Hornbach_87,40.pdf", "schon da"); },
         [&](const QString& o) { return QStringList{"ablage", o, einzeln, ""}; }},
        {"CSV anhängen",
         [](const QString& o) { testhilfen::schreibe_datei(o + "/Belegliste.csv", "\xEF\xBB\xBFKopf\r\n2026-01-01;OBI;;;1,00\r\n"); },
         [](const QString& o) { return QStringList{"csv", o + "/Belegliste.csv"}; }},
        {"neue CSV", nichts, [](const QString& o) { return QStringList{"csv", o + "/Belegliste.csv"}; }},
        {"leere CSV", [](const QString& o) { testhilfen::schreibe_datei(o + "/Belegliste.csv", ""); },
         [](const QString& o) { return QStringList{"csv", o + "/Belegliste.csv"}; }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Ohne Grenze: welche Datei entsteht und wie groß sie wird.
        const QString probe = neuer_ordner();
        f.vorbereiten(probe);
        const auto alt = stand(probe);
        ASSERT_EQ(im_kind(-1, false, f.auftrag(probe)), QStringLiteral("(kein Fehler)"));
        const QString datei = geaendert(alt, stand(probe));
        const qint64 fertig = QFileInfo(probe + u'/' + datei).size();
        // The CSV writer appends, so its critical range begins at the old size. The sample with
        // one old row has 32 bytes, which makes 32 and 33 the first limits. For the other writers
        // the range begins at 0: a file of 3000 bytes is tried with 0, 1, 1500 and 2999.
        const qint64 anfang = alt.count(datei) && f.auftrag(probe)[0] == QStringLiteral("csv") ? alt.at(datei).size() : 0;
        ASSERT_GT(fertig, anfang) << datei.toStdString();

        // Die Platte ist voll, bevor alles geschrieben ist: Meldung, und alles bleibt, wie es war.
        for (const qint64 grenze : {anfang, anfang + 1, (anfang + fertig) / 2, fertig - 1}) {
            const QString o = neuer_ordner();
            f.vorbereiten(o);
            const auto vorher = stand(o);
            // The message has to name the final target, even if the writer fails on some other
            // file on the way there.
            EXPECT_EQ(im_kind(grenze, false, f.auftrag(o)),
                      QStringLiteral("Dateifehler: Kein Speicherplatz mehr: ") + o + u'/' + datei)
                << "Grenze " << grenze;
            const auto nachher = stand(o);
            // Equal maps mean the same names and the same bytes: the old file is intact and no
            // partial or temporary file remains.
            EXPECT_TRUE(nachher == vorher) << "Grenze " << grenze << ": " << ueberblick(nachher);
        }
        // Genau genug Platz.
        const QString o = neuer_ordner();
        f.vorbereiten(o);
        // The limit equals the final size, which is still allowed. This confirms that the failures
        // above come from the missing byte and not from the limit as such.
        EXPECT_EQ(im_kind(fertig, false, f.auftrag(o)), QStringLiteral("(kein Fehler)"));
    }
}

TEST_F(Speicherplatz, OhneSchreibrechtBleibtAllesStehen)
{
    struct Rechtefall { const char* name; QString datei; QByteArray alt; const char* schreiber; };
    // An empty initialiser gives a null QByteArray, which stands for "no such file beforehand".
    const Rechtefall faelle[] = {
        {"vorhandene Datei", "d.bin", "alt", "ganz"},
        {"neue Datei", "d.bin", {}, "ganz"},
        {"vorhandene CSV", "Belegliste.csv", "\xEF\xBB\xBFKopf\r\n", "csv"},
        {"neue CSV", "Belegliste.csv", {}, "csv"},
    };
    for (const Rechtefall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString o = neuer_ordner();
        const QString ziel = o + u'/' + f.datei;
        if (!f.alt.isNull())
            testhilfen::schreibe_datei(ziel, f.alt);
        // Lesbar für alle, schreibbar für niemanden ohne Root-Rechte.
        const auto lesen = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        // Without the execute bit a folder cannot be entered, and the child would not even reach
        // the file.
        const auto betreten = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        // QTemporaryDir creates its folder for the owner alone. It is opened for reading here so
        // that a child running as another user can get through to the subfolder.
        QFile::setPermissions(wurzel.path(), lesen | betreten | QFile::WriteOwner);
        QFile::setPermissions(ziel, lesen);
        // Without write permission on the folder no new file can be created in it, not even a
        // temporary one. This comes after the old file has been written, since that needs the
        // permission.
        QFile::setPermissions(o, lesen | betreten);
        const auto vorher = stand(o);
        // The third argument is the number of bytes for "ganz"; the CSV writer ignores it. Guest
        // mode matters when the tests run as root, because root would be allowed to write despite
        // these permissions.
        EXPECT_EQ(im_kind(-1, true, {f.schreiber, ziel, "10"}), QStringLiteral("Dateifehler: Keine Schreibberechtigung: ") + ziel);
        const auto nachher = stand(o);
        EXPECT_TRUE(nachher == vorher) << ueberblick(nachher);
        // Gives the owner write permission again, since the temporary folder could otherwise not
        // delete the files inside when it is cleaned up.
        QFile::setPermissions(o, lesen | betreten | QFile::WriteOwner);
    }
}

#endif
