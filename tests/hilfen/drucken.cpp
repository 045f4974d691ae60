/*
 * Turns Qt values into text for GoogleTest, which finds these overloads by argument type.
 */
#include "hilfen/drucken.h"

#include <QJsonArray>
#include <QJsonDocument>

void PrintTo(const QString& s, std::ostream* aus)
{
    *aus << '"' << s.toStdString() << '"';
}

void PrintTo(const QStringList& liste, std::ostream* aus)
{
    *aus << '[' << liste.join(QStringLiteral(" | ")).toStdString() << ']';
}

void PrintTo(const QDate& d, std::ostream* aus)
{
    *aus << d.toString(Qt::ISODate).toStdString();
}

// QJsonDocument holds only arrays or objects, hence the wrapping: 5 prints as [5].
void PrintTo(const QJsonValue& v, std::ostream* aus)
{
    *aus << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}
