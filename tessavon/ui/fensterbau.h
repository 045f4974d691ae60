#pragma once
// Bausteine der Seiten des Hauptfensters, von allen Seitendateien geteilt.

#include "tessavon/app.h"

#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tessavon::ui::hauptfenster::fensterbau {

// Titel jeder Meldung des Fensters.
inline const QString APP = QString::fromUtf8(APP_NAME);

QLabel* zentriertes_label(const QString& text, const QString& objektname);
// A page of the stack: the style sheet's "seite" with its vertical layout.
QVBoxLayout* neue_seite(QWidget*& seite);
QPushButton* knopf(const QString& text, const QString& objektname = QString());

}  // namespace tessavon::ui::hauptfenster::fensterbau
