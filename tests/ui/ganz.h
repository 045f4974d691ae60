#pragma once
// Findet sichtbare Texte, die nicht ganz in ihr Widget passen: Beschriftungen, Knöpfe, Haken
// und Auswahlfelder (dort jeder Eintrag), gemessen in der Schrift des Widgets gegen das Rechteck,
// das der Stil dem Text lässt (Rand und Innenabstand des Stylesheets abgezogen).

#include "tessavon/ui/stil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>

namespace testhilfen {

// Solange es lebt, gilt das Stylesheet des Programms: Schrift und Innenabstände wie beim Benutzer.
struct MitStil {
    MitStil() { qApp->setStyleSheet(tessavon::ui::stil::QSS); }
    ~MitStil() { qApp->setStyleSheet({}); }
};

inline QString beschreibe(const QWidget* w, const QString& text, const QSize& braucht, const QRect& hat)
{
    return QStringLiteral("%1 „%2“: braucht %3×%4, hat %5×%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(braucht.width())
        .arg(braucht.height())
        .arg(hat.width())
        .arg(hat.height());
}

// Der Platz für den Text eines Knopfes oder Hakens und der Platz für die Einträge eines Auswahlfelds.
inline QRect textplatz(const QWidget* w)
{
    if (auto* k = qobject_cast<const QCheckBox*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(k);
        opt.text = k->text();
        return k->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, k);
    }
    if (auto* k = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(k);
        opt.text = k->text();
        return k->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, k);
    }
    auto* c = qobject_cast<const QComboBox*>(w);
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
}

// Jeder sichtbare Text unter `wurzel`, der abgeschnitten wäre, als lesbare Zeile; leer, wenn alles passt.
inline QStringList abgeschnittene_texte(const QWidget* wurzel)
{
    QStringList fehler;
    for (const QWidget* w : wurzel->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty())
                continue;
            const QRect platz = l->contentsRect();
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
            const QSize braucht = fm.boundingRect(platz, flags, l->text()).size();
            if (braucht.width() > platz.width() || braucht.height() > platz.height())
                fehler << beschreibe(l, l->text(), braucht, platz);
            continue;
        }
        QStringList texte;
        if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QCheckBox*>(w))
            texte << static_cast<const QAbstractButton*>(w)->text();
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                texte << c->itemText(i);
        else
            continue;
        const QRect platz = textplatz(w);
        for (const QString& text : texte) {
            const QSize braucht(fm.horizontalAdvance(text), fm.height());
            if (!text.isEmpty() && (braucht.width() > platz.width() || braucht.height() > platz.height()))
                fehler << beschreibe(w, text, braucht, platz);
        }
    }
    return fehler;
}

}  // namespace testhilfen
