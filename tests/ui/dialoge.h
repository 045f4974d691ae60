#pragma once
// Beantwortet die modalen Meldungen und Ordnerdialoge des Fensters, während ein Test in ihnen wartet.
// Jede Antwort steht bereit, bevor die Aktion ihren Dialog öffnet; jede gesehene Meldung wird aufbewahrt.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMap>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace testhilfen {

struct GeseheneBox {
    QString titel;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMap<QString, QMessageBox::ButtonRole> rollen;  // eigene Knöpfe: Text -> Rolle
};

class Dialoge {
public:
    using Antwort = std::function<void(QWidget*)>;

    Dialoge()
    {
        uhr.setInterval(5);
        QObject::connect(&uhr, &QTimer::timeout, [this] { pruefe(); });
        uhr.start();
    }

    // Die nächste Meldung: merken, dann den Standardknopf drücken.
    void box(QMessageBox::StandardButton knopf)
    {
        antworten.push_back([this, knopf](QWidget* w) {
            if (auto* mb = merke(w))
                mb->button(knopf)->click();
        });
    }
    // Die nächste Meldung: merken, dann den eigenen Knopf mit diesem Text drücken.
    void box_knopf(const QString& text)
    {
        antworten.push_back([this, text](QWidget* w) {
            auto* mb = merke(w);
            if (!mb)
                return;
            for (QAbstractButton* k : mb->buttons())
                if (k->text() == text)
                    return k->click();
            ADD_FAILURE() << "kein Knopf " << text.toStdString();
            mb->reject();
        });
    }
    // Die nächste Meldung: merken, dann Escape drücken.
    void box_escape()
    {
        antworten.push_back([this](QWidget* w) {
            if (auto* mb = merke(w))
                QTest::keyClick(mb, Qt::Key_Escape);
        });
    }
    // Der nächste Ordnerdialog: Titel und Ordner merken, dann `ordner` wählen ("" bricht ab).
    void ordner(const QString& ordner)
    {
        antworten.push_back([this, ordner](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d) {
                ADD_FAILURE() << "kein Ordnerdialog: " << w->metaObject()->className();
                w->close();
                return;
            }
            dialog_titel << d->windowTitle();
            dialog_start << d->directory().absolutePath();
            if (ordner.isEmpty())
                return d->reject();
            d->setDirectory(ordner);
            static_cast<QDialog*>(d)->accept();  // das accept von QFileDialog selbst, virtuell erreicht
        });
    }
    // Jedes andere modale Widget (die Anleitung): Klasse und Titel notieren, dann schließen.
    void schliessen()
    {
        antworten.push_back([this](QWidget* w) {
            andere << QString::fromLatin1(w->metaObject()->className()) + u'|' + w->windowTitle();
            w->close();
        });
    }

    // Der nächste modale Dialog, welcher auch immer: `antwort` sieht ihn an und schließt ihn.
    void eigene(Antwort antwort) { antworten.push_back(std::move(antwort)); }

    bool alle_beantwortet() const { return antworten.empty(); }

    QList<GeseheneBox> boxen;
    QStringList dialog_titel;
    QStringList dialog_start;
    QStringList andere;

private:
    QMessageBox* merke(QWidget* w)
    {
        auto* mb = qobject_cast<QMessageBox*>(w);
        if (!mb) {
            ADD_FAILURE() << "keine Meldung: " << w->metaObject()->className();
            w->close();
            return nullptr;
        }
        GeseheneBox g{mb->windowTitle(), mb->text(), mb->icon(), {}};
        for (QAbstractButton* k : mb->buttons())
            if (mb->standardButton(k) == QMessageBox::NoButton)
                g.rollen.insert(k->text(), mb->buttonRole(k));
        boxen << g;
        return mb;
    }

    void pruefe()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || antworten.empty())
            return;
        Antwort a = std::move(antworten.front());
        antworten.pop_front();
        a(w);
    }

    QTimer uhr;
    std::deque<Antwort> antworten;
};

}  // namespace testhilfen
