// Der OCR-Aufruf auf gezeichneten Seiten. Jeder Test läuft in einem eigenen Prozess, so beginnt
// `_engine` in jedem leer.

#include "tessavon/core/fehler.h"
#include "tessavon/core/ocr.h"
#include "tessavon/core/ocrengine/blatt.h"
#include "tessavon/core/ocrengine/detektion.h"
#include "tessavon/core/ocrengine/erkennung.h"
#include "tessavon/core/ocrengine/laufzeit.h"
#include "tessavon/core/ocrengine/lesefolge.h"
#include "tessavon/core/ocrengine/wortliste.h"
#include "tessavon/core/ocrengine/zeilenleser.h"

#include "hilfen/belegbilder.h"
#include "hilfen/bilder.h"
#include "hilfen/dateien.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace tessavon::core;

namespace {

bild::Bild als_bild(const QImage& q, bool grau = false)
{
    const QImage b = q.convertToFormat(grau ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const int kanaele = grau ? 1 : 3;
    bild::Bild ergebnis{b.width(), b.height(), kanaele, {}};
    for (int y = 0; y < b.height(); ++y)
        ergebnis.pixel.append(reinterpret_cast<const char*>(b.constScanLine(y)), qsizetype(b.width()) * kanaele);
    return ergebnis;
}

bild::Bild zwei_zeilen(bool grau = false)
{
    return als_bild(testhilfen::textbild({QStringLiteral("Hornbach"), QStringLiteral("Summe 87,40")}, 800), grau);
}

}  // namespace

TEST(Ocr, ErkenntZeilenInLesefolge)
{
    EXPECT_EQ(ocr::erkenne_text(zwei_zeilen()), QStringLiteral("Hornbach\nSumme 87,40"));
}

// Umlaute, ß und € wie gedruckt; das Komma eines Betrags bleibt ein Komma, der Tausenderpunkt ein Punkt.
TEST(Ocr, DeutscheZeichenUndBetraegeWieGedruckt)
{
    const QStringList zeilen = {QStringLiteral("Bäckerei Größinger GmbH"), QStringLiteral("Mühlgasse 12, Österreich"),
                                QStringLiteral("Kürbiskernöl 12,90 €"), QStringLiteral("Summe 1.234,56 EUR"),
                                QStringLiteral("Äpfel 3,49")};
    const QString text = ocr::erkenne_text(als_bild(testhilfen::textbild(zeilen)));
    EXPECT_EQ(text, zeilen.join(QLatin1Char('\n'))) << qPrintable(text);
}

TEST(Ocr, GrauesBildWieFarbbild)
{
    const bild::Bild grau = zwei_zeilen(true);
    const bild::Bild kopie = grau;
    EXPECT_EQ(ocr::erkenne_text(grau), QStringLiteral("Hornbach\nSumme 87,40"));
    EXPECT_EQ(grau, kopie);
}

TEST(Ocr, LeereSeiteGibtLeerenText)
{
    testhilfen::sorge_fuer_gui();
    QImage weiss(600, 800, QImage::Format_RGB888);
    weiss.fill(Qt::white);
    EXPECT_EQ(ocr::erkenne_text(als_bild(weiss)), QString());
}

TEST(Ocr, EngineEinmalErstellt)
{
    testhilfen::sorge_fuer_gui();
    ocr::_engine.reset();
    const bild::Bild seite = zwei_zeilen();
    ocr::erkenne_text(seite);
    const ocrengine::Engine* erste = ocr::_engine.get();
    ASSERT_NE(erste, nullptr);
    ocr::erkenne_text(seite);
    EXPECT_EQ(ocr::_engine.get(), erste);
    EXPECT_EQ(&ocr::_hole_engine(), erste);

    ocr::gib_engine_frei();
    EXPECT_EQ(ocr::_engine, nullptr);
    EXPECT_EQ(ocr::erkenne_text(seite), QStringLiteral("Hornbach\nSumme 87,40"));
}

// Die Laufzeit darf keine Geräte-ID und keine Telemetrie-Warteschlange anlegen. Die Ordner
// müssen umgelenkt sein, bevor sie geladen wird: hier geschieht das als Erstes im Prozess.
TEST(Ocr, LaufzeitSchreibtNichtsInDieBenutzerordner)
{
    QTemporaryDir zuhause;
    ASSERT_TRUE(zuhause.isValid());
    qputenv("HOME", QFile::encodeName(zuhause.path()));
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(name, QFile::encodeName(zuhause.filePath(QString::fromLatin1(name))));
    qunsetenv("ORT_DISABLE_TELEMETRY");

    EXPECT_EQ(ocr::erkenne_text(zwei_zeilen()), QStringLiteral("Hornbach\nSumme 87,40"));
    ocr::gib_engine_frei();
    EXPECT_EQ(QDir(zuhause.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST(Ocr, FehlendesModellMeldetPfadUndNaechsterVersuchGelingt)
{
    testhilfen::sorge_fuer_gui();
    QTemporaryDir leer;
    ASSERT_TRUE(leer.isValid());
    ocr::_engine.reset();
    ocrengine::_setze_modellordner(leer.path());
    try {
        ocr::erkenne_text(zwei_zeilen());
        FAIL() << "kein Fehler";
    } catch (const DateiFehler& f) {
        EXPECT_TRUE(f.meldung().startsWith(QStringLiteral("OCR-Modelldatei fehlt: "))) << f.what();
        EXPECT_TRUE(f.meldung().contains(QDir::toNativeSeparators(leer.path()))) << f.what();
    }
    EXPECT_EQ(ocr::_engine, nullptr);

    ocrengine::_setze_modellordner(QString());
    EXPECT_EQ(ocr::erkenne_text(zwei_zeilen()), QStringLiteral("Hornbach\nSumme 87,40"));
    EXPECT_NE(ocr::_engine, nullptr);
}

// Ohne eingeschalteten Klassifikator braucht die Engine sein Modell nicht; wird er eingeschaltet,
// meldet sie das fehlende Modell. Der Modellordner hat Umlaut und Leerzeichen im Pfad.
TEST(Ocr, KlassifikatormodellNurWennEingeschaltet)
{
    testhilfen::sorge_fuer_gui();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir ordner(temp.filePath(QStringLiteral("Modelle für Größen")));
    const QDir modelle(ocrengine::_modellordner());
    ASSERT_TRUE(ordner.mkpath(QStringLiteral("tessdata")));
    for (const QString& name : modelle.entryList(QDir::Files) + QStringList{QStringLiteral("tessdata/deu.traineddata")}) {
        if (name.contains(QStringLiteral("_cls_")))
            continue;
        ASSERT_TRUE(QFile::copy(modelle.filePath(name), ordner.filePath(name))) << qPrintable(name);
    }
    ocrengine::_setze_modellordner(ordner.path());
    ocrengine::Engine engine;
    const bild::Bild seite = zwei_zeilen();
    const auto zeilen = engine.erkenne(reinterpret_cast<const unsigned char*>(seite.pixel.constData()), seite.hoehe,
                                       seite.breite);
    EXPECT_EQ(zeilen, QStringList({QStringLiteral("Hornbach"), QStringLiteral("Summe 87,40")}));

    ocrengine::Einstellungen e = engine.einstellungen();
    e.drehung_pruefen = true;
    try {
        engine.setze_einstellungen(e);
        FAIL() << "kein Fehler";
    } catch (const DateiFehler& f) {
        EXPECT_TRUE(f.meldung().contains(QStringLiteral("_cls_"))) << f.what();
    }
    ocrengine::_setze_modellordner(QString());
}

// Eine Karte mit 1500 Textflecken: behalten werden 1000, zuerst alle der sicheren Reihen.
TEST(Ocr, HoechstensTausendKaesten)
{
    constexpr int reihen = 30, spalten = 50;
    cv::Mat karte = cv::Mat::zeros(reihen * 20, spalten * 30, CV_32FC1);
    for (int r = 0; r < reihen; ++r)
        for (int s = 0; s < spalten; ++s)
            karte(cv::Rect(s * 30 + 8, r * 20 + 6, 14, 8)).setTo(r % 2 ? 0.7f : 0.95f);
    const auto kaesten = ocrengine::_finde_kaesten(karte, ocrengine::Einstellungen{}, 1, 1, karte.cols, karte.rows);
    ASSERT_EQ(kaesten.size(), ocrengine::MAX_KAESTEN);
    const auto sicher = std::count_if(kaesten.begin(), kaesten.end(), [](const ocrengine::Viereck& k) {
        return int((k[0].y + k[2].y) / 2) / 20 % 2 == 0;
    });
    EXPECT_EQ(sicher, reihen / 2 * spalten);
}

namespace {

// Ein gezeichnetes Blatt: ein helles Rechteck, um `grad` um seine Mitte gedreht, darauf `zeilen`
// Textzeilen aus je einem Kasten links und rechts, 20 hoch und 30 vom Rand.
struct Blatt {
    cv::Rect2f papier;
    float grad = 0;
    int zeilen = 12;
};

ocrengine::Viereck gedreht(const cv::Rect2f& r, const Blatt& b)
{
    const cv::Point2f mitte = (b.papier.tl() + b.papier.br()) * 0.5f;
    const float c = std::cos(b.grad * float(CV_PI) / 180), s = std::sin(b.grad * float(CV_PI) / 180);
    ocrengine::Viereck v{r.tl(), cv::Point2f(r.x + r.width, r.y), r.br(), cv::Point2f(r.x, r.y + r.height)};
    for (cv::Point2f& p : v) {
        const cv::Point2f d = p - mitte;
        p = mitte + cv::Point2f(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    return v;
}

std::vector<ocrengine::Viereck> kaesten_auf(const Blatt& b)
{
    const cv::Rect2f& p = b.papier;
    std::vector<ocrengine::Viereck> kaesten;
    for (int i = 0; i < b.zeilen; ++i) {
        const float y = p.y + 30 + float(i) * 35;
        kaesten.push_back(gedreht({p.x + 30, y, p.width * 0.4f, 20}, b));
        kaesten.push_back(gedreht({p.x + p.width * 0.7f - 30, y, p.width * 0.3f, 20}, b));
    }
    return kaesten;
}

void fuelle(cv::Mat& bild, const ocrengine::Viereck& v, double hell)
{
    std::vector<cv::Point> ecken;
    for (const cv::Point2f& p : v)
        ecken.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::fillConvexPoly(bild, ecken, cv::Scalar::all(hell), cv::LINE_AA);
}

}  // namespace

// Nachbarblätter neben dem Beleg in der Bildmitte fallen weg, auch mit mehr Text, ob ein Spalt
// sie trennt, sie ihn berühren oder überlappen oder das Licht den Grund an einer Stelle heller
// macht als Papier an einer anderen.
// Ein Blatt bleibt ganz, wenn nur eine Lücke zwischen Spalten oder eine gedruckte Linie es
// teilt; ein Blatt unter dem Beleg bleibt auch.
TEST(Ocr, NurDerBelegInDerMitte)
{
    struct Fall {
        const char* name;
        std::vector<Blatt> blaetter;  // in Zeichenfolge; das erste ist der Beleg
        std::vector<bool> bleibt;     // je Blatt: seine Kästen bleiben
        bool lichtabfall = false;     // das Licht fällt nach rechts auf 40 %
        bool linie = false;           // eine gedruckte Linie senkrecht durch die Mitte
    };
    const Blatt beleg{{300, 100, 500, 500}};
    const std::vector<Fall> faelle = {
        {"Spalt rechts", {beleg, {{820, 60, 350, 560}, 2}}, {true, false}},
        {"Spalt links", {beleg, {{-20, 80, 300, 540}, -2}}, {true, false}},
        {"berührt rechts oben", {beleg, {{815, 60, 350, 560}, -3}}, {true, false}},
        {"überlappt links oben", {beleg, {{-30, 60, 320, 560}, 4}}, {true, false}},
        {"Lichtabfall", {beleg, {{820, 60, 350, 560}, 2}}, {true, false}, true},
        {"Nachbar mit mehr Text", {{{300, 100, 500, 250}, 0, 6}, {{820, 60, 350, 700}, 2, 19}}, {true, false}},
        {"Nachbarn beidseits", {{{400, 100, 400, 500}}, {{-20, 80, 390, 540}, -1}, {{830, 60, 350, 560}, 1}},
         {true, false, false}},
        {"Spalten auf einem Blatt", {{{100, 100, 1000, 500}}}, {true}},
        {"Linie zwischen Spalten", {{{100, 100, 1000, 500}}}, {true}, false, true},
        {"Blatt darunter", {{{300, 20, 500, 450}}, {{300, 490, 500, 300}, 0, 6}}, {true, true}},
    };
    for (const Fall& f : faelle) {
        cv::Mat bild(800, 1200, CV_8UC3, cv::Scalar(120, 130, 140));
        std::vector<ocrengine::Viereck> kaesten, erwartet;
        for (size_t i = 0; i < f.blaetter.size(); ++i) {
            const Blatt& b = f.blaetter[i];
            fuelle(bild, gedreht(b.papier, b), 240);
            for (const ocrengine::Viereck& k : kaesten_auf(b)) {
                fuelle(bild, k, 40);
                kaesten.push_back(k);
                if (f.bleibt[i])
                    erwartet.push_back(k);
            }
        }
        if (f.linie)
            cv::line(bild, {650, 100}, {650, 600}, cv::Scalar::all(30), 2);
        if (f.lichtabfall)
            for (int x = 0; x < bild.cols; ++x)
                bild.col(x) *= 1 - 0.6 * x / bild.cols;
        const std::vector<ocrengine::Viereck> behalten = ocrengine::_nur_hauptblatt(bild, kaesten);
        EXPECT_TRUE(behalten == erwartet) << f.name << ": " << behalten.size() << " statt " << erwartet.size() << " Kästen";
    }
}

namespace {

// Zeilen Text in `groesse` (Hershey-Schrift) auf hellgrauem Grund, dazu eine Trennlinie.
cv::Mat textseite(double groesse)
{
    cv::Mat seite(640, 480, CV_8UC3, cv::Scalar(225, 225, 225));
    for (int y = 40; y < 600; y += int(40 * groesse) + 10)
        cv::putText(seite, "Rechnung 12,30 EUR", {20, y}, cv::FONT_HERSHEY_SIMPLEX, groesse, cv::Scalar(30, 30, 30), 1);
    cv::line(seite, {20, 620}, {460, 620}, cv::Scalar(30, 30, 30), 1);
    return seite;
}

}  // namespace

TEST(Ocr, SchrifthoeheDerSeite)
{
    const double klein = ocrengine::_schrifthoehe(textseite(0.4));
    const double gross = ocrengine::_schrifthoehe(textseite(0.9));
    EXPECT_GE(klein, 5);
    EXPECT_LE(klein, 10);
    EXPECT_NEAR(gross / klein, 0.9 / 0.4, 0.6);
    // Ohne Schrift, nur Rauschen und eine Linie: keine Höhe.
    cv::Mat leer(640, 480, CV_8UC3, cv::Scalar(225, 225, 225));
    cv::Mat rauschen(leer.size(), CV_8UC3);
    cv::randn(rauschen, 0, 6);
    leer -= rauschen;
    cv::line(leer, {20, 620}, {460, 620}, cv::Scalar(30, 30, 30), 2);
    EXPECT_EQ(ocrengine::_schrifthoehe(leer), 0);
}

// Das beim Bauen umgeschriebene Detektionsmodell findet auf einem fotografierten Kassenbon und
// einer gescannten Rechnung dieselben Kästen wie das Original.
TEST(Ocr, UmgeschriebenesDetektionsmodellWieDasOriginal)
{
    // Zuerst die Seiten: ihr Zeichnen startet die Anwendung, deren Ordner die Laufzeit enthält.
    const std::vector<QImage> seiten = {testhilfen::belegbild(2).bild, testhilfen::belegbild(3).bild};
    ocrengine::lade_laufzeit();
    Ort::Env umgebung = ocrengine::neue_umgebung();
    const Ort::SessionOptions optionen = ocrengine::sitzungsoptionen(1);
    const char* const name = "ch_PP-OCRv4_det_infer.onnx";
    ocrengine::Sitzung umgeschrieben = ocrengine::oeffne_sitzung(umgebung, ocrengine::_modellordner(), name, optionen);
    ocrengine::Sitzung original = ocrengine::oeffne_sitzung(umgebung, QStringLiteral(TESSAVON_ORIGINALMODELLE), name, optionen);
    ocrengine::Stufenzeiten zeiten;
    for (size_t nummer = 0; nummer < seiten.size(); ++nummer) {
        const QImage& q = seiten[nummer];
        const cv::Mat rgb(q.height(), q.width(), CV_8UC3, const_cast<uchar*>(q.constBits()), size_t(q.bytesPerLine()));
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        const auto erwartet = ocrengine::erkenne_kaesten(original, bgr, ocrengine::Einstellungen{}, zeiten);
        const auto kaesten = ocrengine::erkenne_kaesten(umgeschrieben, bgr, ocrengine::Einstellungen{}, zeiten);
        ASSERT_GT(erwartet.size(), 10u) << nummer;
        ASSERT_EQ(kaesten.size(), erwartet.size()) << nummer;
        for (size_t i = 0; i < kaesten.size(); ++i)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_LT(cv::norm(kaesten[i][k] - erwartet[i][k]), 1.0) << nummer << ", Kasten " << i;
    }
}

TEST(Ocr, ZeilenbildungNachAbstand)
{
    // Kästen 20 hoch: eine Beschriftung mit ihrem Betrag nahe dabei, eine Spalte weit rechts, eine tiefere Zeile.
    const std::vector<ocrengine::Wortkasten> kaesten = {
        {400, 12, 480, 32, QStringLiteral("87,40")},  {0, 10, 80, 30, QStringLiteral("Summe")},
        {900, 8, 1000, 28, QStringLiteral("Seite 1")}, {0, 40, 60, 60, QStringLiteral("Netto")}};
    ocrengine::Einstellungen e;
    struct Fall {
        double abstand;
        QStringList zeilen;
    };
    const std::vector<Fall> faelle = {
        {0, {QStringLiteral("Summe"), QStringLiteral("87,40"), QStringLiteral("Seite 1"), QStringLiteral("Netto")}},
        {16, {QStringLiteral("Summe 87,40"), QStringLiteral("Seite 1"), QStringLiteral("Netto")}},
        {1e9, {QStringLiteral("Summe 87,40 Seite 1"), QStringLiteral("Netto")}},
    };
    for (const Fall& f : faelle) {
        e.verbinden_abstand = f.abstand;
        EXPECT_EQ(ocrengine::_bilde_zeilen(kaesten, e), f.zeilen) << f.abstand;
    }
}

TEST(Ocr, ZeilenAufDemSchraegenFoto)
{
    // Ein Kopf in zwei Spalten und Zeilen weiter unten; jede gedruckte Zeile läuft auf den
    // Fluchtpunkt zu (oder, ohne ihn, um 2 Grad gedreht), alle Kästen 30 hoch.
    struct Stueck {
        double y, links, rechts;  // Höhe der Zeile bei x = 0, Ausdehnung entlang der Zeile
        const char* text;
    };
    const std::vector<Stueck> stuecke = {
        {200, 100, 700, "Firma"},  {250, 100, 300, "Straße"}, {250, 1100, 1500, "Rechnung"},
        {300, 100, 400, "Ort"},    {1650, 100, 600, "A"},     {1700, 100, 600, "B"},
        {1750, 100, 600, "C"},     {1800, 100, 600, "D"},
    };
    struct Fall {
        std::optional<cv::Point2d> fluchtpunkt;
        bool erkannt;
    };
    for (const Fall& f : {Fall{cv::Point2d(-12000, 1000), true}, Fall{std::nullopt, false}}) {
        std::vector<ocrengine::Viereck> kaesten;
        for (const Stueck& s : stuecke) {
            const double steigung = f.fluchtpunkt ? (s.y - f.fluchtpunkt->y) / -f.fluchtpunkt->x : std::tan(0.035);
            const cv::Point2d d = cv::Point2d(1, steigung) / std::hypot(1.0, steigung), n(-d.y, d.x);
            const auto punkt = [&](double x, double quer) {
                return cv::Point2f(cv::Point2d(x, s.y + steigung * x) + n * quer);
            };
            kaesten.push_back({punkt(s.links, -15), punkt(s.rechts, -15), punkt(s.rechts, 15), punkt(s.links, 15)});
        }
        const ocrengine::Seitenrahmen rahmen = ocrengine::seitenrahmen(kaesten, 2000);
        EXPECT_EQ(rahmen.fluchtpunkt.has_value(), f.erkannt);
        std::vector<ocrengine::Wortkasten> erkannt;
        for (size_t i = 0; i < kaesten.size(); ++i)
            erkannt.push_back(ocrengine::im_seitenrahmen(kaesten[i], rahmen, QString::fromUtf8(stuecke[i].text)));
        const QStringList zeilen = ocrengine::_bilde_zeilen(erkannt, ocrengine::Einstellungen{});
        EXPECT_EQ(zeilen, QStringList({QStringLiteral("Firma"), QStringLiteral("Straße Rechnung"), QStringLiteral("Ort"),
                                       QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}))
            << zeilen.join(u'|').toStdString();
    }
}

TEST(Ocr, ZeichenAusDerWortliste)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("woerter.txt"));
    testhilfen::schreibe_datei(pfad, QStringLiteral("Café\nfür\nschön\nschon\nÖl\nRosé\nRosè\nKonditorei\n").toUtf8());
    const ocrengine::Wortliste liste = ocrengine::lade_wortliste(pfad);
    struct Fall {
        const char* gelesen;
        const char* ergebnis;
    };
    // Ohne Zeichen gelesen und so kein Wort der Liste: ergänzt, in der gelesenen Schreibweise.
    // Bleiben: Wörter, die so selbst in der Liste stehen, mehrdeutige, kurze und fremde.
    const std::vector<Fall> faelle = {
        {"Cafe-Konditorei Süß OG", "Café-Konditorei Süß OG"},
        {"CAFE", "CAFÉ"},
        {"Danke fur den Einkauf", "Danke für den Einkauf"},
        {"schon", "schon"},
        {"Rose", "Rose"},
        {"Ol 5 l", "Ol 5 l"},
        {"Muhlbach", "Muhlbach"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ocrengine::_ergaenze_zeichen(QString::fromUtf8(f.gelesen), liste), QString::fromUtf8(f.ergebnis)) << f.gelesen;
    EXPECT_THROW(ocrengine::lade_wortliste(ordner.filePath(QStringLiteral("fehlt.txt"))), DateiFehler);
}

TEST(Ocr, ZiffernAlsRechtsform)
{
    struct Fall {
        const char* wort;
        const char* davor;
        const char* ergebnis;
    };
    const std::vector<Fall> faelle = {
        {"06", "Größ", "OG"},  {"0G", "Größ", "OG"},     {"06G", "Größ", "OG"}, {"0OG", "Söhne", "OG"},
        {"O6", "Kogler", "OG"}, {"OG", "Kogler", "OG"},
        {"06", "Tel.", "06"},  // nur nach einem Wort aus Buchstaben
        {"06", "12", "06"},    {"1006", "Größ", "1006"}, {"066", "Größ", "066"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ocrengine::_ziffern_als_rechtsform(QString::fromUtf8(f.wort), QString::fromUtf8(f.davor)),
                  QString::fromUtf8(f.ergebnis))
            << f.wort << " nach " << f.davor;
}

TEST(Ocr, TiefesAnfuehrungszeichenAlsFleck)
{
    struct Fall {
        const char* gelesen;
        const char* ergebnis;
    };
    const std::vector<Fall> faelle = {
        {"Müller Drogeriemarkt ‚GmbH", "Müller Drogeriemarkt GmbH"},
        {"‚9020 Klagenfurt", "9020 Klagenfurt"},
        {"Tagen ‚ohne ‚Abzug.", "Tagen ohne Abzug."},
        {"Netto 294 ‚05 €", "Netto 294,05 €"},  // abgesetztes Dezimalkomma
        {"Netto ‚05", "Netto 05"},               // ohne Zahl davor kein Komma
        {"Menge 12 ‚050", "Menge 12 050"},       // drei Ziffern sind keine Nachkommastellen
        {"Summe ‚ 4,20", "Summe 4,20"},
        {"das ‚Beste‘ Brot", "das ‚Beste‘ Brot"},  // gedruckt mit seinem Gegenstück
    };
    for (const Fall& f : faelle) {
        QStringList woerter = QString::fromUtf8(f.gelesen).split(QLatin1Char(' '));
        ocrengine::_ohne_tiefe_anfuehrung(woerter);
        EXPECT_EQ(woerter.join(QLatin1Char(' ')), QString::fromUtf8(f.ergebnis)) << f.gelesen;
    }
}

TEST(Ocr, AngeschnitteneSchriftBisZuIhremEnde)
{
    // 20 Pixel hoch: Schrift in den Spalten 10 bis 29 und ein Punkt in 33 bis 35; dunkler Grund ab 45.
    ocrengine::Tintenspalten t{std::vector<int>(50, 0), 20};
    for (int x = 10; x < 30; ++x)
        t.dunkel[size_t(x)] = 8;
    for (int x = 33; x < 36; ++x)
        t.dunkel[size_t(x)] = 4;
    for (int x = 45; x < 50; ++x)
        t.dunkel[size_t(x)] = 20;
    struct Fall {
        int links, rechts, luecke;
        std::pair<int, int> enden;
    };
    const std::vector<Fall> faelle = {
        {15, 25, 4, {6, 39}},   // über den Punkt hinaus, mit bis zu vier leeren Spalten Rand
        {15, 25, 2, {8, 31}},   // die Lücke vor dem Punkt beendet die Schrift
        {5, 40, 4, {5, 40}},    // beide Enden im Leeren: der Kasten bleibt
        {15, 34, 12, {0, 44}},  // nie in den dunklen Grund und nicht über den Ausschnitt hinaus
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ocrengine::_schriftenden(t, f.links, f.rechts, f.luecke), f.enden) << f.links << "-" << f.rechts << "/" << f.luecke;
}

TEST(Ocr, EinstellungenFehlendOderBeschaedigt)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("einstellungen.json"));
    EXPECT_EQ(ocrengine::_lade_einstellungen(pfad).det_max_kante, ocrengine::Einstellungen{}.det_max_kante);
    testhilfen::schreibe_datei(pfad, "{\"det_max_kante\": 1000");
    EXPECT_THROW(ocrengine::_lade_einstellungen(pfad), OcrFehler);
    testhilfen::schreibe_datei(pfad, "{\"det_max_kante\": 1000}");
    EXPECT_EQ(ocrengine::_lade_einstellungen(pfad).det_max_kante, 992);
}
