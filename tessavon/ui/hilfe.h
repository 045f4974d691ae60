#pragma once
// Eingebaute Anleitung – erreichbar über die Hilfe-Knöpfe und F1.

#include <QDialog>
#include <QString>

namespace tessavon::ui::hilfe {

// <program folder>/tessavon/hilfe, absolute, links resolved; fixed on first call (at start-up).
const QString& BILDER();

// A paragraph holding the picture, or "" when the file is missing.
QString _bild(const QString& name, int breite = 680);
// The whole guide as HTML.
QString _html();

class HilfeDialog : public QDialog {
    Q_OBJECT
public:
    explicit HilfeDialog(QWidget* parent = nullptr);
};

}  // namespace tessavon::ui::hilfe
