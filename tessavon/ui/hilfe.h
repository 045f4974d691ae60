#pragma once
// Eingebaute Anleitung – erreichbar über die Hilfe-Knöpfe und F1.

#include <QDialog>
#include <QString>

namespace tessavon::ui::hilfe {

// <Programmordner>/tessavon/hilfe, absolut, Verweise aufgelöst; beim ersten Aufruf (dem Start) festgelegt.
const QString& BILDER();

// Ein Absatz mit dem Bild, "" wenn die Datei fehlt.
QString _bild(const QString& name, int breite = 680);
// Die ganze Anleitung als HTML.
QString _html();

class HilfeDialog : public QDialog {
    Q_OBJECT
public:
    explicit HilfeDialog(QWidget* parent = nullptr);
};

}  // namespace tessavon::ui::hilfe
