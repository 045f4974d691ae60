/*
 * Looks up the widgets of a main window once, in the constructor of Fensterteile, and keeps them
 * as plain pointers. knopf searches by button text, einziges by type and object name; both record
 * a test failure when the search does not fit. seite_von climbs from a found widget to its page in
 * the stack, and the later searches start at that page, so equal names on other pages do not get
 * in the way. The pointers are valid only as long as the window lives.
 */
#pragma once
// Die Widgets des Hauptfensters, gefunden wie ein Benutzer sie sieht: Knöpfe an ihrer Aufschrift,
// die Felder des Formulars an ihrer Zeile, Beschriftungen am Namen ihres Stils, und wo eine Seite
// nur eines hat, an seiner Art. Die Namen sind die der Mitglieder des Fensters.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace testhilfen {

// Der Knopf mit dieser Aufschrift unter `wurzel`.
inline QPushButton* knopf(const QObject* wurzel, const QString& text)
{
    // The text must match exactly, arrows and ellipsis included. The first match wins, and hidden
    // buttons count too, since findChildren ignores visibility.
    for (auto* k : wurzel->findChildren<QPushButton*>())
        if (k->text() == text)
            return k;
    ADD_FAILURE() << "kein Knopf " << text.toStdString();
    return nullptr;
}

// Das einzige Widget dieser Art unter `wurzel`, mit diesem Objektnamen, wenn einer angegeben ist.
template <class T>
T* einziges(const QObject* wurzel, const QString& name = QString(),
            Qt::FindChildOptions wie = Qt::FindChildrenRecursively)
{
    // The default name is a null QString, for which findChildren accepts any object name.
    const QList<T*> gefunden = wurzel->findChildren<T*>(name, wie);
    if (gefunden.size() != 1)
        ADD_FAILURE() << gefunden.size() << " mal " << T::staticMetaObject.className() << " " << name.toStdString();
    // Null when nothing was found, the first hit when there were several; the failure is already
    // recorded in both cases.
    return gefunden.value(0);
}

struct Fensterteile {
    // Each page is recognised by a widget expected on that page alone: a button text, the progress
    // bar or the list.
    explicit Fensterteile(const QMainWindow& f)
        : seiten(qobject_cast<QStackedWidget*>(f.centralWidget())),
          seite_start(seite_von(knopf(&f, QStringLiteral("Ordner wählen …")))),
          seite_arbeit(seite_von(einziges<QProgressBar>(&f))),
          seite_pruefen(seite_von(einziges<QListWidget>(&f))),
          seite_fertig(seite_von(knopf(&f, QStringLiteral("Zielordner öffnen"))))
    {
        waehlen = knopf(seite_start, QStringLiteral("Ordner wählen …"));

        arbeit_datei = einziges<QLabel>(seite_arbeit, QStringLiteral("untertitel"));
        balken = einziges<QProgressBar>(seite_arbeit);

        // Direct children only, because the page bar further down holds a second label named
        // "zaehler", which seite_info picks up. A recursive search would find both.
        zaehler = einziges<QLabel>(seite_pruefen, QStringLiteral("zaehler"), Qt::FindDirectChildrenOnly);
        dateiliste = einziges<QListWidget>(seite_pruefen);
        bildbereich = einziges<QScrollArea>(seite_pruefen);
        bildlabel = qobject_cast<QLabel*>(bildbereich->widget());
        seite_zurueck = knopf(seite_pruefen, QStringLiteral("◀"));
        seite_vor = knopf(seite_pruefen, QStringLiteral("▶"));
        blaetter_leiste = seite_vor->parentWidget();
        seite_info = einziges<QLabel>(blaetter_leiste, QStringLiteral("zaehler"));
        // Die Zeilen des Formulars in ihrer festen Reihenfolge; die dritte heißt Lieferant oder Kunde.
        auto* form = einziges<QFormLayout>(seite_pruefen);
        // Rows are addressed by number, 0 to 5. A row inserted in the form shifts the ones after
        // it, and since most fields are line edits the casts would still succeed on the wrong
        // field.
        const auto feld = [form](int zeile) { return form->itemAt(zeile, QFormLayout::FieldRole)->widget(); };
        f_art = qobject_cast<QComboBox*>(feld(0));
        f_datum = qobject_cast<QLineEdit*>(feld(1));
        l_partner = qobject_cast<QLabel*>(form->itemAt(2, QFormLayout::LabelRole)->widget());
        f_lieferant = qobject_cast<QLineEdit*>(feld(2));
        f_netto = qobject_cast<QLineEdit*>(feld(3));
        f_ust = qobject_cast<QLineEdit*>(feld(4));
        f_brutto = qobject_cast<QLineEdit*>(feld(5));
        hinweis_label = einziges<QLabel>(seite_pruefen, QStringLiteral("hinweis"));
        uebernehmen = knopf(seite_pruefen, QStringLiteral("✓  Übernehmen und weiter"));
        zurueck = knopf(seite_pruefen, QStringLiteral("← Zurück"));
        weiter = knopf(seite_pruefen, QStringLiteral("Überspringen →"));
        sammel_knopf = knopf(seite_pruefen, QStringLiteral("✓✓ Alle erkannten bestätigen"));
        ls_getrennt = einziges<QCheckBox>(seite_pruefen);
        sortieren_knopf = knopf(seite_pruefen, QStringLiteral("Sortieren …"));

        fertig_titel = einziges<QLabel>(seite_fertig, QStringLiteral("titel"));
        fertig_text = einziges<QLabel>(seite_fertig, QStringLiteral("untertitel"));
        oeffnen = knopf(seite_fertig, QStringLiteral("Zielordner öffnen"));
        nochmal = knopf(seite_fertig, QStringLiteral("Weiteren Ordner verarbeiten"));
    }

    // Die Seite des Stapels, auf der `w` liegt.
    QWidget* seite_von(QWidget* w) const
    {
        // Ends at the direct child of the stack, or with null when `w` is null or does not lie in
        // the stack.
        while (w && w->parentWidget() != seiten)
            w = w->parentWidget();
        return w;
    }

    // Has to stay declared before the page pointers: members are initialised in declaration order,
    // and seite_von already reads it while they are being set.
    QStackedWidget* seiten;
    QWidget* seite_start;
    QWidget* seite_arbeit;
    QWidget* seite_pruefen;
    QWidget* seite_fertig;

    QPushButton* waehlen;

    QLabel* arbeit_datei;
    QProgressBar* balken;

    QLabel* zaehler;
    QListWidget* dateiliste;
    QScrollArea* bildbereich;
    QLabel* bildlabel;
    QPushButton* seite_zurueck;
    QPushButton* seite_vor;
    QWidget* blaetter_leiste;
    QLabel* seite_info;
    QComboBox* f_art;
    QLineEdit* f_datum;
    QLabel* l_partner;
    QLineEdit* f_lieferant;
    QLineEdit* f_netto;
    QLineEdit* f_ust;
    QLineEdit* f_brutto;
    QLabel* hinweis_label;
    QPushButton* uebernehmen;
    QPushButton* zurueck;
    QPushButton* weiter;
    QPushButton* sammel_knopf;
    QCheckBox* ls_getrennt;
    QPushButton* sortieren_knopf;

    QLabel* fertig_titel;
    QLabel* fertig_text;
    QPushButton* oeffnen;
    QPushButton* nochmal;
};

}  // namespace testhilfen
