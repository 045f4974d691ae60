#pragma once
// Bausteine des Hauptfensters, von seinen Seitendateien geteilt.

#include "tessavon/app.h"
#include "tessavon/core/modelle.h"

#include <QList>
#include <QString>
#include <initializer_list>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tessavon::ui::hauptfenster::fensterbau {

// Titel jeder Meldung des Fensters.
inline const QString APP = QString::fromUtf8(APP_NAME);

QLabel* zentriertes_label(const QString& text, const QString& objektname);
// Eine Seite des Stapels: „seite“ des Stylesheets mit ihrem senkrechten Layout.
QVBoxLayout* neue_seite(QWidget*& seite);
QPushButton* knopf(const QString& text, const QString& objektname = QString());

// Die Stellen der Belege mit einem dieser Status, in Listenreihenfolge.
QList<int> indizes_mit(const QList<core::Beleg>& belege, std::initializer_list<core::Status> status);

}  // namespace tessavon::ui::hauptfenster::fensterbau
