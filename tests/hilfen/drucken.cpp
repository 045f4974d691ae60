#include "hilfen/drucken.h"

#include <QJsonDocument>
#include <QJsonArray>

void PrintTo(const QString& s, std::ostream* aus)
{
    *aus << '"' << s.toStdString() << '"';
}

void PrintTo(const QJsonValue& v, std::ostream* aus)
{
    *aus << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}
