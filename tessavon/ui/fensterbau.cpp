#include "tessavon/ui/fensterbau.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavon::ui::hauptfenster::fensterbau {

QLabel* zentriertes_label(const QString& text, const QString& objektname)
{
    auto* label = new QLabel(text);
    label->setObjectName(objektname);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QVBoxLayout* neue_seite(QWidget*& seite)
{
    seite = new QWidget;
    seite->setObjectName(QStringLiteral("seite"));
    return new QVBoxLayout(seite);
}

QPushButton* knopf(const QString& text, const QString& objektname)
{
    auto* k = new QPushButton(text);
    if (!objektname.isEmpty())
        k->setObjectName(objektname);
    return k;
}

}  // namespace tessavon::ui::hauptfenster::fensterbau
