/*
 * Small widget factories and a status filter shared by the window's pages. The widgets are created
 * without a parent, so the caller must put them into a layout or parent that takes ownership.
 */
#include "tessavon/ui/fensterbau.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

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

// With the statuses ERKANNT, FEHLER, ERKANNT and only ERKANNT wanted, the result is 0 and 2.
QList<int> indizes_mit(const QList<core::Beleg>& belege, std::initializer_list<core::Status> status)
{
    QList<int> indizes;
    for (int i = 0; i < belege.size(); ++i)
        if (std::find(status.begin(), status.end(), belege.at(i).status) != status.end())
            indizes << i;
    return indizes;
}

}  // namespace tessavon::ui::hauptfenster::fensterbau
