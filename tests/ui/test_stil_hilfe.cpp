// Das Stylesheet und die eingebaute Anleitung mit ihren Bildern.
#include "tessavon/ui/hilfe.h"
#include "tessavon/ui/stil.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

#include "hilfen/dateien.h"

using namespace Qt::StringLiterals;
namespace hilfe = tessavon::ui::hilfe;
namespace stil = tessavon::ui::stil;

namespace {

TEST(Stil, RegelnStehenInDerVorgegebenenReihenfolge)
{
    // With the multiline option, ^ and $ match at every line, so each line that ends in " {"
    // counts as the head of a rule. Declarations end in ";" and are passed over. The group leaves
    // out the brace: "QLabel#titel {" gives "QLabel#titel".
    static const QRegularExpression kopf(u"^(.+) \\{$"_s, QRegularExpression::MultilineOption);
    QStringList selektoren;
    for (auto treffer = kopf.globalMatch(stil::QSS); treffer.hasNext();)
        selektoren << treffer.next().captured(1);
    // The order is part of the result: where two rules weigh the same, Qt lets the later one win.
    // That is how QPushButton:disabled beats QPushButton:hover on a locked button under the mouse.
    // Comparing the whole list also catches an added or a lost rule.
    EXPECT_EQ(selektoren, (QStringList{
        u"*"_s, u"QMainWindow, QWidget#seite"_s, u"QLabel#titel"_s, u"QLabel#untertitel"_s,
        u"QLabel#zaehler"_s, u"QLabel#hinweis"_s, u"QLabel#fehler"_s, u"QPushButton"_s,
        u"QPushButton:hover"_s, u"QPushButton#primaer"_s, u"QPushButton#primaer:hover"_s,
        u"QPushButton#primaer:disabled"_s, u"QLineEdit, QComboBox"_s, u"QLineEdit:focus, QComboBox:focus"_s,
        u"QPushButton:disabled, QLineEdit:disabled, QComboBox:disabled"_s, u"QComboBox::drop-down"_s, u"QListWidget"_s, u"QListWidget::item"_s, u"QListWidget::item:selected"_s,
        u"QProgressBar"_s, u"QProgressBar::chunk"_s, u"QScrollArea"_s}));
}

TEST(Stil, RegelnSindZeichengenauGesetzt)
{
    EXPECT_TRUE(stil::QSS.startsWith(
        u"\n* {\n    font-family: 'Segoe UI';\n    font-size: 10.5pt;\n    color: #1B1D1B;\n}\n"
        "QMainWindow, QWidget#seite {\n    background: #FAFAF7;\n}\n"_s));
    for (const QString& regel : {
             // Each piece begins with the closing brace of the rule before it and ends with its
             // own. A match therefore covers whole rules, and one extra declaration or a changed
             // indent makes it fail.
             u"\n}\nQPushButton#primaer {\n    background: #1F5A3D;\n    color: white;\n    font-weight: 700;\n"
             "    border: none;\n    padding: 10px 24px;\n}\nQPushButton#primaer:hover {\n    background: #143D29;\n}\n"
             "QPushButton#primaer:disabled {\n    background: #DFDED4;\n    color: #62675F;\n}\n"_s,
             u"\n}\nQLineEdit:focus, QComboBox:focus {\n    border: 2px solid #1F5A3D;\n}\n"_s,
             u"\n}\nQProgressBar {\n    background: #F1F0EA;\n    border: 1px solid #DFDED4;\n"
             "    border-radius: 5px;\n    height: 14px;\n    text-align: center;\n    font-size: 8pt;\n}\n"_s})
        EXPECT_TRUE(stil::QSS.contains(regel)) << regel.toStdString();
    EXPECT_TRUE(stil::QSS.endsWith(
        u"\n}\nQScrollArea {\n    background: #F1F0EA;\n    border: 1px solid #DFDED4;\n    border-radius: 5px;\n}\n"_s));
}

QColor farbe_in_der_mitte(QWidget& w)
{
    // grab() paints the widget without it being shown. The middle is taken from the picture, not
    // from the widget, because a scaled display yields more pixels than the widget's own size.
    const QImage bild = w.grab().toImage();
    return bild.pixelColor(bild.width() / 2, bild.height() / 2);
}

TEST(Stil, PrimaerknopfZeigtGesperrtLinieSonstGruen)
{
    // Set on the application, the sheet reaches widgets without a parent too. It is taken off
    // again at the end so that later tests start unstyled.
    qApp->setStyleSheet(stil::QSS);
    // The button has no text, so the middle pixel shows the background and not a letter.
    QPushButton knopf;
    knopf.setObjectName(u"primaer"_s);
    knopf.resize(160, 44);
    EXPECT_EQ(farbe_in_der_mitte(knopf), QColor(u"#1F5A3D"_s));
    knopf.setEnabled(false);
    EXPECT_EQ(farbe_in_der_mitte(knopf), QColor(u"#DFDED4"_s));
    qApp->setStyleSheet({});
}

// Hintergrund links innen und die dunkelste Farbe, also die der Schrift.
std::pair<QColor, QColor> hintergrund_und_schrift(QWidget& w)
{
    const QImage bild = w.grab().toImage();
    // Smoothed edges of letters lie between text and background, so the darkest pixel is the pure
    // text colour. This holds only while the text is darker than background and border.
    QColor dunkelste = Qt::white;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixelColor(x, y).lightness() < dunkelste.lightness())
                dunkelste = bild.pixelColor(x, y);
    // Six pixels in is past the border and still left of the text.
    return {bild.pixelColor(6, bild.height() / 2), dunkelste};
}

TEST(Stil, GesperrteFelderUndKnoepfeSindGrauAufHellgrau)
{
    qApp->setStyleSheet(stil::QSS);
    QLineEdit feld(u"87,40"_s);
    // Right alignment keeps the digits away from the left edge, where the background is sampled.
    feld.setAlignment(Qt::AlignRight);
    feld.resize(200, 40);
    QPushButton knopf(u"▶"_s);
    knopf.resize(60, 40);
    const struct {
        // Enabled, the two differ in background, white against #F1F0EA; disabled, both must show
        // the same pair of colours.
        QWidget* w;
        QColor hintergrund;
    } faelle[] = {{&feld, Qt::white}, {&knopf, QColor(u"#F1F0EA"_s)}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.w->metaObject()->className());
        EXPECT_EQ(hintergrund_und_schrift(*fall.w), std::pair(fall.hintergrund, QColor(u"#1B1D1B"_s)));
        fall.w->setEnabled(false);
        EXPECT_EQ(hintergrund_und_schrift(*fall.w), std::pair(QColor(u"#DFDED4"_s), QColor(u"#62675F"_s)));
    }
    qApp->setStyleSheet({});
}

TEST(Stil, EingabefeldMitFokusHatZweiPixelGruenenRand)
{
    qApp->setStyleSheet(stil::QSS);
    QWidget fenster;
    // The window owns both fields through the parent pointer and deletes them with itself.
    auto* feld = new QLineEdit(&fenster);
    auto* anderes = new QLineEdit(&fenster);
    feld->setGeometry(10, 10, 200, 40);
    anderes->setGeometry(10, 60, 200, 40);
    fenster.resize(220, 110);
    fenster.show();
    // A field gets the focus only in an active window, so the test has to stop here if the window
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    // Activating the window may already focus a field. Moving the focus to the other one makes
    // sure the first picture shows the unfocused state.
    anderes->setFocus();
    QApplication::processEvents();
    // Reads the two outermost pixels on the left at half height. A border one pixel wide gives the
    // line colour and then white, one of two pixels gives green twice.
    const auto rand = [&] {
        const QImage bild = feld->grab().toImage();
        return std::pair{bild.pixelColor(0, bild.height() / 2), bild.pixelColor(1, bild.height() / 2)};
    };
    EXPECT_EQ(rand(), std::pair(QColor(u"#DFDED4"_s), QColor(Qt::white)));
    feld->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(feld->hasFocus());
    EXPECT_EQ(rand(), std::pair(QColor(u"#1F5A3D"_s), QColor(u"#1F5A3D"_s)));
    qApp->setStyleSheet({});
}

// Der Bilderordner der Anleitung ist die Kopie des Build-Baums neben dem Testprogramm: für den Test
// beiseitegelegt und danach zurückgelegt (auch nach einem abgebrochenen früheren Lauf).
class Bilder : public ::testing::Test {
protected:
    const QString ordner = hilfe::BILDER();
    const QString sicherung = hilfe::BILDER() + u".gesichert"_s;

    void SetUp() override
    {
        // A leftover backup means an earlier run broke off, and the folder then holds test
        // pictures. The real one has to come back first, or the rename below would meet an
        // existing target.
        if (QFileInfo::exists(sicherung))
            stelle_wieder_her();
        if (QFileInfo::exists(ordner)) {
            // A fatal failure in SetUp keeps the test body from running. After success the folder
            // is gone, so each test starts without pictures.
            ASSERT_TRUE(QDir().rename(ordner, sicherung));
        }
    }
    void TearDown() override { stelle_wieder_her(); }

    void stelle_wieder_her()
    {
        // The test's folder must go first because the rename needs a free name. If there was no
        // folder before the test, there is no backup either and nothing is put back.
        QDir(ordner).removeRecursively();
        if (QFileInfo::exists(sicherung)) {
            ASSERT_TRUE(QDir().rename(sicherung, ordner));
        }
    }

    void lege_bild_an(const QString& name)
    {
        QImage bild(8, 8, QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        QByteArray png;
        // The buffer writes straight into png, so the array holds the finished file after save().
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        bild.save(&puffer, "PNG");
        testhilfen::schreibe_datei(QDir(ordner).filePath(name), png);
    }
};

QString inhalt(const hilfe::HilfeDialog& dialog)
{
    // toHtml() returns Qt's own rewriting of the document, not the string from _html(). Callers
    // therefore look for file names and not for exact tags.
    return dialog.findChild<QTextBrowser*>()->toHtml();
}

const QStringList UEBERSCHRIFTEN = {
    u"Tessavon – Anleitung"_s, u"Schritt 1: Ordner wählen"_s, u"Schritt 2: Werte prüfen"_s, u"Schritt 3: Sortieren"_s,
    u"Doppelte Belege"_s, u"Papierarchiv digitalisieren"_s, u"Gut zu wissen"_s};

TEST_F(Bilder, OhneOrdnerZeigtDieAnleitungAlleTexteUndKeinBild)
{
    EXPECT_TRUE(QFileInfo(ordner).isAbsolute());
    EXPECT_TRUE(ordner.endsWith(u"/tessavon/hilfe"_s));
    const QString html = hilfe::_html();
    EXPECT_FALSE(html.contains(u"<img"_s));
    // Each search starts at the previous hit, which proves the order as well as the presence.
    // After a miss, -1 makes the next search start at the last character, so the following
    // headings fail too.
    qsizetype ab = 0;
    for (const QString& titel : UEBERSCHRIFTEN) {
        ab = html.indexOf(titel, ab);
        EXPECT_NE(ab, -1) << titel.toStdString();
    }
    const hilfe::HilfeDialog dialog;
    EXPECT_TRUE(dialog.findChild<QTextBrowser*>()->toPlainText().contains(u"%APPDATA%\\Tessavon\\aliase.json"_s));
}

TEST_F(Bilder, NurPruefenBildErscheintNurInSchrittZwei)
{
    lege_bild_an(u"pruefen.png"_s);
    // A picture that does not exist gives an empty string, which leaves no broken image in the
    // text.
    EXPECT_EQ(hilfe::_bild(u"start.png"_s), QString());
    EXPECT_EQ(hilfe::_bild(u"pruefen.png"_s),
              u"<p><img src=\"file://%1/pruefen.png\" width=\"680\"></p>"_s.arg(ordner));

    const QString html = hilfe::_html();
    const qsizetype schritt1 = html.indexOf(u"Schritt 1"_s);
    const qsizetype schritt2 = html.indexOf(u"Schritt 2"_s);
    const qsizetype bild = html.indexOf(u"<img"_s);
    EXPECT_GT(bild, schritt2);
    EXPECT_LT(bild, html.indexOf(u"Links siehst du"_s));
    // Searching on from one past the first hit shows that there is no second picture.
    EXPECT_EQ(html.indexOf(u"<img"_s, bild + 1), -1);
    EXPECT_GT(schritt2, schritt1);
}

TEST_F(Bilder, BildquelleIstProzentkodierteDateiUri)
{
    // A space, letters outside ASCII and "#" each need encoding: "ö" is the two UTF-8 bytes C3 B6,
    // and a bare "#" would end the path and start a fragment.
    const struct {
        QString name;
        QString quelle;
    } faelle[] = {
        {u"mit leer.png"_s, u"mit%20leer.png"_s},
        {u"größe.png"_s, u"gr%C3%B6%C3%9Fe.png"_s},
        {u"nr#1.png"_s, u"nr%231.png"_s},
    };
    for (const auto& fall : faelle) {
        lege_bild_an(fall.name);
        // The width 300 differs from the default of 680, so the argument must really reach the
        // tag. Passing both values to one arg() call keeps percent signs in them from being read
        // as placeholders.
        EXPECT_EQ(hilfe::_bild(fall.name, 300),
                  u"<p><img src=\"file://%1/%2\" width=\"300\"></p>"_s.arg(ordner, fall.quelle))
            << fall.name.toStdString();
    }
}

TEST_F(Bilder, JedesOeffnenBautDieAnleitungNeu)
{
    lege_bild_an(u"start.png"_s);
    lege_bild_an(u"pruefen.png"_s);
    const hilfe::HilfeDialog erster;
    EXPECT_TRUE(inhalt(erster).contains(u"start.png"_s));
    EXPECT_TRUE(inhalt(erster).contains(u"pruefen.png"_s));
    // Der Browser findet das Bild hinter der Datei-URI wirklich.
    const QVariant geladen = erster.findChild<QTextBrowser*>()->document()->resource(
        QTextDocument::ImageResource, QUrl::fromLocalFile(QDir(ordner).filePath(u"start.png"_s)));
    // An empty variant turns into a null image, so a picture that was not found fails here as
    // well.
    EXPECT_FALSE(geladen.value<QImage>().isNull());

    ASSERT_TRUE(QFile::remove(QDir(ordner).filePath(u"start.png"_s)));
    // The first dialog is still alive, so the second has to look at the folder again instead of
    // reusing the earlier text.
    const hilfe::HilfeDialog zweiter;
    EXPECT_FALSE(inhalt(zweiter).contains(u"start.png"_s));
    EXPECT_TRUE(inhalt(zweiter).contains(u"pruefen.png"_s));
}

TEST(Anleitung, DialogHatTitelGroesseUndSchliessenKnopf)
{
    hilfe::HilfeDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Tessavon – Anleitung"_s);
    EXPECT_EQ(dialog.size(), QSize(780, 680));
    EXPECT_FALSE(dialog.findChild<QTextBrowser*>()->openExternalLinks());
    auto* knopf = dialog.findChild<QPushButton*>();
    ASSERT_NE(knopf, nullptr);
    EXPECT_EQ(knopf->text(), u"Schließen"_s);
    dialog.show();
    // click() runs the connected slots at once, so the checks below need no event loop.
    knopf->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(Anleitung, EnthaeltKeinenLinkUndDieVorgegebenenTexte)
{
    const QString html = hilfe::_html();
    EXPECT_FALSE(html.contains(u"<a "_s, Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(u"href"_s, Qt::CaseInsensitive));
    for (const QString& text : {
             // The texts are compared as HTML source, entities included. Adjacent literals join
             // without a line break, so each <br> is followed directly by the next path.
             u"<tr><td><b><span style=\"color: #B06A1F\">!</span></b></td>"_s,
             u"<code>Zielordner\\2026\\Eingangsrechnungen\\08 August\\2026-08-17_Hornbach_87,40.pdf<br>"
             "Zielordner\\2026\\Ausgangsrechnungen\\08 August\\…&nbsp; (deine Rechnungen an Kunden, immer getrennt)<br>"
             "Zielordner\\2026\\Lieferscheine\\08 August\\…&nbsp; (wenn „Lieferscheine getrennt ablegen“ angehakt ist)<br>"
             "Zielordner\\Belegliste.xlsx&nbsp;und&nbsp;.csv</code>"_s,
             u"h2 { font-size: 12pt; color: #1F5A3D; margin-top: 22px; }"_s,
             u"code { background: #F1F0EA; }"_s})
        EXPECT_TRUE(html.contains(text)) << text.toStdString();
}

}  // namespace
