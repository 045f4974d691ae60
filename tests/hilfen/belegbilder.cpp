#include "hilfen/belegbilder.h"

#include "hilfen/bilder.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <random>

namespace testhilfen {

namespace {

using Zufall = std::mt19937;

int zahl(Zufall& z, int von, int bis)
{
    return std::uniform_int_distribution<int>(von, bis)(z);
}

double reell(Zufall& z, double von, double bis)
{
    return std::uniform_real_distribution<double>(von, bis)(z);
}

template <typename T>
const T& eines(Zufall& z, const std::vector<T>& liste)
{
    return liste[size_t(zahl(z, 0, int(liste.size()) - 1))];
}

QString betrag(double wert)
{
    return QString::number(wert, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

double cent(double wert)
{
    return std::round(wert * 100) / 100;
}

// A printed piece of one row: its text, where it sits and in which font.
struct Stueck {
    QString text;
    double x = 0;                  // share of the usable width
    Qt::Alignment ausrichtung = Qt::AlignLeft;
    int groesse = 0;               // pixels; 0 = the page's body size
    bool fett = false;
};

// One printed row. Rows are listed in reading order: a header drawn in two columns lists
// the left column's rows before the right one's, as a text layer holds them.
struct Reihe {
    std::vector<Stueck> stuecke;
    double y = 0;  // pixels from the top of the paper
};

struct Seite {
    std::vector<Reihe> reihen;        // drawn
    std::vector<QString> textzeilen;  // true text in reading order
};

struct Lieferant {
    QString name;
    QString strasse;
    QString ort;
};

const std::vector<Lieferant>& bekannte_maerkte()
{
    static const std::vector<Lieferant> liste = {
        {QStringLiteral("HORNBACH Baumarkt GmbH"), QStringLiteral("Industriestraße 12"), QStringLiteral("1230 Wien")},
        {QStringLiteral("BILLA AG"), QStringLiteral("Hauptplatz 4"), QStringLiteral("3100 St. Pölten")},
        {QStringLiteral("SPAR Österreich GmbH"), QStringLiteral("Europastraße 3"), QStringLiteral("5015 Salzburg")},
        {QStringLiteral("HOFER KG"), QStringLiteral("Hofer Straße 1"), QStringLiteral("4642 Sattledt")},
        {QStringLiteral("OBI Bau- und Heimwerkermarkt GmbH"), QStringLiteral("Triester Straße 40"), QStringLiteral("8020 Graz")},
        {QStringLiteral("BAUHAUS Depot GmbH"), QStringLiteral("Wienerbergstraße 7"), QStringLiteral("1100 Wien")},
        {QStringLiteral("LIDL Österreich GmbH"), QStringLiteral("Unter Au 1"), QStringLiteral("5202 Neumarkt")},
        {QStringLiteral("METRO Cash & Carry GmbH"), QStringLiteral("Metro-Platz 1"), QStringLiteral("2355 Wiener Neudorf")},
        {QStringLiteral("Würth Handelsges.m.b.H."), QStringLiteral("Würth Straße 1"), QStringLiteral("3071 Böheimkirchen")},
        {QStringLiteral("MEDIA MARKT TV-HiFi-Elektro GmbH"), QStringLiteral("Shopping City Süd"), QStringLiteral("2334 Vösendorf")},
    };
    return liste;
}

const std::vector<Lieferant>& betriebe()
{
    static const std::vector<Lieferant> liste = {
        {QStringLiteral("Elektro Gruber GmbH"), QStringLiteral("Hauptstraße 5"), QStringLiteral("4020 Linz")},
        {QStringLiteral("Tischlerei Mayr KG"), QStringLiteral("Gewerbepark 8"), QStringLiteral("4600 Wels")},
        {QStringLiteral("Malerei Huber e.U."), QStringLiteral("Kirchengasse 14"), QStringLiteral("6020 Innsbruck")},
        {QStringLiteral("Bäckerei Fuchs GmbH"), QStringLiteral("Marktplatz 2"), QStringLiteral("8010 Graz")},
        {QStringLiteral("Installateur Wimmer GmbH"), QStringLiteral("Bahnhofstraße 21"), QStringLiteral("3500 Krems")},
        {QStringLiteral("Gasthaus Kogler OG"), QStringLiteral("Dorfstraße 9"), QStringLiteral("9020 Klagenfurt")},
        {QStringLiteral("Fliesen Berger GmbH"), QStringLiteral("Industriezeile 33"), QStringLiteral("4030 Linz")},
        {QStringLiteral("Schlosserei Lang e.U."), QStringLiteral("Mühlweg 6"), QStringLiteral("2700 Wiener Neustadt")},
        {QStringLiteral("Druckerei Steiner GmbH"), QStringLiteral("Lastenstraße 17"), QStringLiteral("5020 Salzburg")},
        {QStringLiteral("Tischlerei Höller GmbH"), QStringLiteral("Am Anger 3"), QStringLiteral("3300 Amstetten")},
        {QStringLiteral("Dachdeckerei Pichler KG"), QStringLiteral("Feldgasse 11"), QStringLiteral("7000 Eisenstadt")},
        {QStringLiteral("Kanzlei Dr. Wagner & Partner OG"), QStringLiteral("Ringstraße 2"), QStringLiteral("1010 Wien")},
    };
    return liste;
}

struct Posten {
    QString name;
    double preis;
};

const std::vector<Posten>& waren()
{
    static const std::vector<Posten> liste = {
        {QStringLiteral("Schrauben 4x40 Spax"), 6.49},   {QStringLiteral("Dübel 8 mm 50er"), 3.99},
        {QStringLiteral("Kabel NYM-J 3x1,5"), 1.29},     {QStringLiteral("Abdeckband 50 m"), 4.79},
        {QStringLiteral("Silikon transparent"), 7.99},   {QStringLiteral("Milch 3,5% 1 l"), 1.49},
        {QStringLiteral("Vollkornbrot"), 2.89},          {QStringLiteral("Kaffee Bohnen 1 kg"), 14.99},
        {QStringLiteral("Wandfarbe weiß 10 l"), 49.90},  {QStringLiteral("Pinselset 5-teilig"), 9.99},
        {QStringLiteral("Arbeitshandschuhe"), 5.49},     {QStringLiteral("LED-Lampe E27 9 W"), 4.29},
        {QStringLiteral("Druckerpapier A4"), 5.99},      {QStringLiteral("Batterien AA 8er"), 8.49},
        {QStringLiteral("Mineralwasser 6x1,5 l"), 3.54}, {QStringLiteral("Steckdosenleiste 5-fach"), 12.99},
        {QStringLiteral("Holzleim 750 g"), 8.79},        {QStringLiteral("Montagearbeit"), 65.00},
    };
    return liste;
}

QString uid(Zufall& z)
{
    return QStringLiteral("ATU%1").arg(zahl(z, 10000000, 99999999));
}

QString telefon(Zufall& z)
{
    return QStringLiteral("0%1 %2 %3").arg(zahl(z, 1, 7)).arg(zahl(z, 100, 999)).arg(zahl(z, 1000, 9999));
}

QDate datum(Zufall& z)
{
    return QDate(2025, 1, 1).addDays(zahl(z, 0, 600));
}

struct Summen {
    std::vector<std::pair<QString, double>> posten;  // text before the amount, amount
    double brutto = 0, netto = 0, ust = 0;
};

Summen rechne(Zufall& z, int anzahl, bool mit_menge)
{
    Summen s;
    for (int i = 0; i < anzahl; ++i) {
        const Posten& p = eines(z, waren());
        const int menge = mit_menge ? zahl(z, 1, 4) : 1;
        const double preis = cent(p.preis * reell(z, 0.8, 1.3));
        s.posten.push_back({menge > 1 ? QStringLiteral("%1 %2 x %3").arg(p.name).arg(menge).arg(betrag(preis)) : p.name,
                            cent(menge * preis)});
        s.brutto = cent(s.brutto + cent(menge * preis));
    }
    s.netto = cent(s.brutto / 1.2);
    s.ust = cent(s.brutto - s.netto);
    return s;
}

void reihe(Seite& seite, double y, std::vector<Stueck> stuecke)
{
    QStringList teile;
    for (const Stueck& s : stuecke)
        teile.append(s.text);
    seite.textzeilen.push_back(teile.join(QLatin1Char(' ')));
    seite.reihen.push_back({std::move(stuecke), y});
}

// A till receipt: everything in one column, labels left and amounts right.
Seite kassenbon(Zufall& z, Belegbild& b, int zeile)
{
    const Lieferant& l = eines(z, bekannte_maerkte());
    b.lieferant = l.name;
    b.datum = datum(z);
    Seite s;
    double y = zeile * 1.5;
    const auto weiter = [&](double faktor = 1.0) { y += zeile * 1.35 * faktor; };
    const auto mitte = [&](const QString& t, bool fett = false, int groesse = 0) {
        reihe(s, y, {{t, 0.5, Qt::AlignHCenter, groesse, fett}});
        weiter(groesse ? double(groesse) / zeile : 1.0);
    };
    const auto links_rechts = [&](const QString& a, const QString& r, bool fett = false) {
        reihe(s, y, {{a, 0, Qt::AlignLeft, 0, fett}, {r, 1, Qt::AlignRight, 0, fett}});
        weiter();
    };
    mitte(l.name.section(QLatin1Char(' '), 0, 0), true, zeile * 2);
    mitte(l.name);
    mitte(l.strasse);
    mitte(l.ort);
    mitte(QStringLiteral("UID: ") + uid(z));
    mitte(QStringLiteral("Tel. ") + telefon(z));
    weiter(0.6);
    const QString zeit = QStringLiteral("%1:%2").arg(zahl(z, 7, 19)).arg(zahl(z, 0, 59), 2, 10, QLatin1Char('0'));
    if (zahl(z, 0, 1))
        links_rechts(QStringLiteral("Datum: ") + b.datum.toString(QStringLiteral("dd.MM.yyyy")), zeit);
    else
        links_rechts(b.datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + zeit,
                     QStringLiteral("Kasse %1").arg(zahl(z, 1, 9)));
    links_rechts(QStringLiteral("Bon-Nr. %1").arg(zahl(z, 1000, 99999)), QStringLiteral("Filiale %1").arg(zahl(z, 10, 999)));
    mitte(QString(32, QLatin1Char('-')));
    const Summen summen = rechne(z, zahl(z, 3, 10), true);
    for (const auto& [text, wert] : summen.posten)
        links_rechts(text, betrag(wert) + QStringLiteral(" A"));
    mitte(QString(32, QLatin1Char('-')));
    const std::vector<QString> summe_form = {QStringLiteral("EUR %1"), QStringLiteral("€ %1"), QStringLiteral("%1 €"),
                                             QStringLiteral("%1")};
    const std::vector<QString> summe_wort = {QStringLiteral("SUMME"), QStringLiteral("Summe"), QStringLiteral("Zu zahlen"),
                                             QStringLiteral("GESAMT")};
    links_rechts(eines(z, summe_wort), eines(z, summe_form).arg(betrag(summen.brutto)), true);
    links_rechts(QStringLiteral("MwSt 20%"), betrag(summen.ust));
    links_rechts(QStringLiteral("Netto"), betrag(summen.netto));
    if (zahl(z, 0, 1)) {
        const double gegeben = std::ceil(summen.brutto / 10) * 10;
        links_rechts(QStringLiteral("Bar"), betrag(gegeben));
        links_rechts(QStringLiteral("Rückgeld"), betrag(cent(gegeben - summen.brutto)));
    } else {
        links_rechts(QStringLiteral("Kartenzahlung"), betrag(summen.brutto));
    }
    weiter(0.6);
    mitte(QStringLiteral("Vielen Dank für Ihren Einkauf!"));
    b.brutto = summen.brutto;
    b.netto = summen.netto;
    b.ust = summen.ust;
    return s;
}

// An A4 invoice: supplier head left with the invoice data in a right column, a table of
// items and the totals right-aligned.
Seite rechnung(Zufall& z, Belegbild& b, int zeile)
{
    const Lieferant& l = eines(z, betriebe());
    b.lieferant = l.name;
    b.datum = datum(z);
    Seite s;
    const double abstand = zeile * 1.45;
    double y = zeile * 2;
    reihe(s, y, {{l.name, 0, Qt::AlignLeft, zeile * 17 / 10, true}});
    const double kopf = y + zeile * 2.4;
    const QStringList links = {l.strasse, l.ort, QStringLiteral("Tel. ") + telefon(z), QStringLiteral("UID: ") + uid(z)};
    for (int i = 0; i < links.size(); ++i)
        reihe(s, kopf + i * abstand, {{links[i], 0, Qt::AlignLeft}});
    const QStringList rechts = {QStringLiteral("Rechnung Nr. %1-%2").arg(b.datum.year()).arg(zahl(z, 1, 999), 4, 10, QLatin1Char('0')),
                                QStringLiteral("Rechnungsdatum: ") + b.datum.toString(QStringLiteral("dd.MM.yyyy")),
                                QStringLiteral("Kundennr.: %1").arg(zahl(z, 10000, 99999)),
                                QStringLiteral("Seite 1 von 1")};
    for (int i = 0; i < rechts.size(); ++i)
        reihe(s, kopf + i * abstand, {{rechts[i], 0.62, Qt::AlignLeft}});
    y = kopf + 5.5 * abstand;
    for (const QString& t : {QStringLiteral("An"), QStringLiteral("Palvenor Handels GmbH"), QStringLiteral("Ringstraße 3"),
                             QStringLiteral("1010 Wien")}) {
        reihe(s, y, {{t, 0, Qt::AlignLeft}});
        y += abstand;
    }
    y += abstand;
    reihe(s, y, {{QStringLiteral("Rechnung"), 0, Qt::AlignLeft, zeile * 3 / 2, true}});
    y += abstand * 1.5;
    reihe(s, y, {{QStringLiteral("Pos"), 0, Qt::AlignLeft, 0, true}, {QStringLiteral("Bezeichnung"), 0.08, Qt::AlignLeft, 0, true},
                 {QStringLiteral("Menge"), 0.62, Qt::AlignRight, 0, true}, {QStringLiteral("Einzelpreis"), 0.8, Qt::AlignRight, 0, true},
                 {QStringLiteral("Betrag"), 1, Qt::AlignRight, 0, true}});
    y += abstand;
    const Summen summen = rechne(z, zahl(z, 2, 8), false);
    for (size_t i = 0; i < summen.posten.size(); ++i) {
        reihe(s, y, {{QString::number(i + 1), 0, Qt::AlignLeft}, {summen.posten[i].first, 0.08, Qt::AlignLeft},
                     {QStringLiteral("1"), 0.62, Qt::AlignRight}, {betrag(summen.posten[i].second) + QStringLiteral(" €"), 0.8, Qt::AlignRight},
                     {betrag(summen.posten[i].second) + QStringLiteral(" €"), 1, Qt::AlignRight}});
        y += abstand;
    }
    y += abstand;
    const std::vector<QString> gesamt = {QStringLiteral("Gesamtbetrag"), QStringLiteral("Summe"), QStringLiteral("Rechnungsbetrag"),
                                         QStringLiteral("Zu zahlen")};
    reihe(s, y, {{QStringLiteral("Netto"), 0.6, Qt::AlignLeft}, {betrag(summen.netto) + QStringLiteral(" €"), 1, Qt::AlignRight}});
    y += abstand;
    reihe(s, y, {{QStringLiteral("MwSt 20%"), 0.6, Qt::AlignLeft}, {betrag(summen.ust) + QStringLiteral(" €"), 1, Qt::AlignRight}});
    y += abstand;
    reihe(s, y, {{eines(z, gesamt), 0.6, Qt::AlignLeft, 0, true}, {betrag(summen.brutto) + QStringLiteral(" €"), 1, Qt::AlignRight, 0, true}});
    y += abstand * 2;
    reihe(s, y, {{QStringLiteral("Zahlbar innerhalb von 14 Tagen ohne Abzug."), 0, Qt::AlignLeft}});
    y += abstand;
    reihe(s, y, {{QStringLiteral("Bankverbindung: Raiffeisenbank, IBAN AT%1 3200 0000 %2 %3")
                      .arg(zahl(z, 10, 99)).arg(zahl(z, 1000, 9999)).arg(zahl(z, 1000, 9999)), 0, Qt::AlignLeft, zeile * 4 / 5}});
    b.brutto = summen.brutto;
    b.netto = summen.netto;
    b.ust = summen.ust;
    b.a4 = true;
    return s;
}

void zeichne(QPainter& maler, const Seite& seite, const QRectF& flaeche, const QString& familie, int zeile)
{
    for (const Reihe& r : seite.reihen) {
        for (const Stueck& s : r.stuecke) {
            QFont schrift(familie);
            schrift.setPixelSize(s.groesse ? s.groesse : zeile);
            schrift.setBold(s.fett);
            maler.setFont(schrift);
            const double breite = QFontMetricsF(schrift).horizontalAdvance(s.text);
            double x = flaeche.left() + s.x * flaeche.width();
            if (s.ausrichtung & Qt::AlignRight)
                x -= breite;
            else if (s.ausrichtung & Qt::AlignHCenter)
                x -= breite / 2;
            maler.drawText(QPointF(x, flaeche.top() + r.y + QFontMetricsF(schrift).ascent()), s.text);
        }
    }
}

// Photo and scan faults: a slight turn, uneven light, blur, sensor noise, JPEG artefacts.
QImage verschlechtere(const QImage& sauber, Zufall& z)
{
    const QImage q = sauber.convertToFormat(QImage::Format_RGB888);
    cv::Mat bild(q.height(), q.width(), CV_8UC3, const_cast<uchar*>(q.constBits()), size_t(q.bytesPerLine()));
    bild = bild.clone();
    const cv::Point2f mitte(bild.cols / 2.f, bild.rows / 2.f);
    const cv::Mat drehung = cv::getRotationMatrix2D(mitte, reell(z, -1.5, 1.5), 1.0);
    cv::warpAffine(bild, bild, drehung, bild.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::Mat licht(bild.size(), CV_32FC1);
    const double staerke = reell(z, 0.1, 0.3), wx = reell(z, -1, 1), wy = reell(z, -1, 1);
    for (int y = 0; y < licht.rows; ++y)
        for (int x = 0; x < licht.cols; ++x)
            licht.at<float>(y, x) = float(1 - staerke * (0.5 + 0.5 * (wx * (2.0 * x / licht.cols - 1) + wy * (2.0 * y / licht.rows - 1)) / 2));
    cv::Mat f;
    bild.convertTo(f, CV_32FC3);
    cv::Mat licht3;
    cv::merge(std::vector<cv::Mat>{licht, licht, licht}, licht3);
    f = f.mul(licht3);
    cv::GaussianBlur(f, f, cv::Size(0, 0), reell(z, 0.5, 1.1));
    cv::Mat rauschen(f.size(), CV_32FC3);
    cv::randn(rauschen, 0, reell(z, 3, 9));
    f += rauschen;
    f.convertTo(bild, CV_8UC3);
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", bild, jpeg, {cv::IMWRITE_JPEG_QUALITY, zahl(z, 55, 85)});
    bild = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    QImage ergebnis(bild.cols, bild.rows, QImage::Format_RGB888);
    for (int y = 0; y < bild.rows; ++y)
        std::memcpy(ergebnis.scanLine(y), bild.ptr(y), size_t(bild.cols) * 3);
    return ergebnis;
}

}  // namespace

Belegbild belegbild(int nummer)
{
    sorge_fuer_gui();
    Zufall z(std::uint32_t(nummer) * 7919u + 17u);
    Belegbild b;
    // The colour order of cv::Mat does not matter here: the page is grey on white.
    if (nummer % 2 == 0) {
        const int zeile = zahl(z, 24, 30);
        const Seite seite = kassenbon(z, b, zeile);
        const int papier_b = zeile * 25;
        const int papier_h = int(seite.reihen.back().y) + zeile * 4;
        QImage bild(papier_b + 2 * zeile * 3, std::min(2200, papier_h + zeile * 4), QImage::Format_RGB888);
        bild.fill(QColor(zahl(z, 90, 140), zahl(z, 80, 120), zahl(z, 70, 100)));
        QPainter maler(&bild);
        maler.setRenderHint(QPainter::Antialiasing);
        const QRectF papier(zeile * 3, zeile * 2, papier_b, papier_h);
        maler.fillRect(papier, QColor(250, 248, 240));
        maler.setPen(QColor(zahl(z, 20, 70), zahl(z, 20, 70), zahl(z, 20, 70)));
        zeichne(maler, seite, papier.adjusted(zeile * 1.5, 0, -zeile * 1.5, 0),
                eines(z, std::vector<QString>{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")}), zeile);
        maler.end();
        b.bild = verschlechtere(bild, z);
        b.text = QStringList(seite.textzeilen.begin(), seite.textzeilen.end()).join(QLatin1Char('\n'));
    } else {
        const int zeile = zahl(z, 24, 30);
        const Seite seite = rechnung(z, b, zeile);
        QImage bild(1555, 2200, QImage::Format_RGB888);
        bild.fill(Qt::white);
        QPainter maler(&bild);
        maler.setRenderHint(QPainter::Antialiasing);
        maler.setPen(QColor(zahl(z, 0, 50), zahl(z, 0, 50), zahl(z, 0, 50)));
        zeichne(maler, seite, QRectF(150, 120, 1555 - 300, 2200 - 240),
                eines(z, std::vector<QString>{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                              QStringLiteral("Liberation Serif")}),
                zeile);
        maler.end();
        b.bild = verschlechtere(bild, z);
        b.text = QStringList(seite.textzeilen.begin(), seite.textzeilen.end()).join(QLatin1Char('\n'));
    }
    return b;
}

std::vector<Belegbild> belegbilder(int anzahl)
{
    std::vector<Belegbild> liste;
    for (int i = 0; i < anzahl; ++i)
        liste.push_back(belegbild(i));
    return liste;
}

}  // namespace testhilfen
