#pragma once
// Readable Qt values in GoogleTest failure messages.

#include <QDate>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <ostream>

void PrintTo(const QString& s, std::ostream* aus);
void PrintTo(const QStringList& liste, std::ostream* aus);
void PrintTo(const QDate& d, std::ostream* aus);
void PrintTo(const QJsonValue& v, std::ostream* aus);
