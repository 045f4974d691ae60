/*
 * Assembles the Qt stylesheet for the main window, labels, buttons, input fields, lists and
 * progress bar as one string. Each rule is formatted by regel, and baue_qss joins the rules with
 * the colour constants of the header. The result is stored once in QSS, so a colour changed there
 * reaches each rule that uses it after a rebuild.
 */
#include "tessavon/ui/stil.h"

#include <initializer_list>

namespace tessavon::ui::stil {

using namespace Qt::StringLiterals;

namespace {

// Eine Regel des Stylesheets: der Selektor, dann jede Eigenschaft auf eigener Zeile, die schließende Klammer allein.
QString regel(const QString& selektor, std::initializer_list<QString> eigenschaften)
{
    // Properties are passed without a semicolon, which is added here. The selector QLabel#fehler
    // with "color: #C43C2B" gives the header line "QLabel#fehler {", then the property indented by
    // four spaces and ended by a semicolon, then the closing brace.
    QString text = selektor + u" {\n"_s;
    for (const QString& eigenschaft : eigenschaften)
        text += u"    "_s + eigenschaft + u";\n"_s;
    return text + u"}\n"_s;
}

QString baue_qss()
{
    // A name after # matches the objectName of a widget, so a name changed on one side only loses
    // its style without an error. An id weighs more than a state: QPushButton#primaer outranks the
    // general QPushButton:disabled, and without its own :disabled rule a disabled primary button
    // would stay green. Between selectors of equal weight the later rule wins, so order matters
    // when rules are added.
    return u"\n"_s
        + regel(u"*"_s, {u"font-family: 'Segoe UI'"_s, u"font-size: 10.5pt"_s, u"color: "_s + TINTE})
        + regel(u"QMainWindow, QWidget#seite"_s, {u"background: "_s + PAPIER})
        + regel(u"QLabel#titel"_s, {u"font-size: 17pt"_s, u"font-weight: 800"_s})
        + regel(u"QLabel#untertitel"_s, {u"color: "_s + GRAU, u"font-size: 11pt"_s})
        + regel(u"QLabel#zaehler"_s, {u"color: "_s + GRAU, u"font-size: 10pt"_s})
        + regel(u"QLabel#hinweis"_s, {u"color: "_s + ORANGE})
        + regel(u"QLabel#fehler"_s, {u"color: "_s + ROT})
        + regel(u"QPushButton"_s,
                {u"background: "_s + PAPIER_TIEF, u"border: 1px solid "_s + LINIE, u"border-radius: 5px"_s,
                 u"padding: 8px 18px"_s})
        + regel(u"QPushButton:hover"_s, {u"border-color: "_s + GRAU})
        + regel(u"QPushButton#primaer"_s,
                {u"background: "_s + GRUEN, u"color: white"_s, u"font-weight: 700"_s, u"border: none"_s,
                 u"padding: 10px 24px"_s})
        + regel(u"QPushButton#primaer:hover"_s, {u"background: "_s + GRUEN_DUNKEL})
        + regel(u"QPushButton#primaer:disabled"_s, {u"background: "_s + LINIE, u"color: "_s + GRAU})
        + regel(u"QLineEdit, QComboBox"_s,
                {u"background: white"_s, u"border: 1px solid "_s + LINIE, u"border-radius: 4px"_s,
                 u"padding: 7px 9px"_s})
        + regel(u"QLineEdit:focus, QComboBox:focus"_s, {u"border: 2px solid "_s + GRUEN})
        + regel(u"QPushButton:disabled, QLineEdit:disabled, QComboBox:disabled"_s,
                {u"background: "_s + LINIE, u"color: "_s + GRAU})
        + regel(u"QComboBox::drop-down"_s, {u"border: none"_s, u"width: 26px"_s})
        + regel(u"QListWidget"_s,
                {u"background: white"_s, u"border: 1px solid "_s + LINIE, u"border-radius: 5px"_s,
                 u"padding: 4px"_s})
        + regel(u"QListWidget::item"_s, {u"padding: 6px 8px"_s, u"border-radius: 4px"_s})
        + regel(u"QListWidget::item:selected"_s, {u"background: "_s + GRUEN_HELL, u"color: "_s + TINTE})
        + regel(u"QProgressBar"_s,
                {u"background: "_s + PAPIER_TIEF, u"border: 1px solid "_s + LINIE, u"border-radius: 5px"_s,
                 u"height: 14px"_s, u"text-align: center"_s, u"font-size: 8pt"_s})
        + regel(u"QProgressBar::chunk"_s, {u"background: "_s + GRUEN, u"border-radius: 4px"_s})
        + regel(u"QScrollArea"_s,
                {u"background: "_s + PAPIER_TIEF, u"border: 1px solid "_s + LINIE, u"border-radius: 5px"_s});
}

}  // namespace

// Einmal beim Laden gebaut; die Farbkonstanten des Headers sind schon vorher belegt.
const QString QSS = baue_qss();

}  // namespace tessavon::ui::stil
