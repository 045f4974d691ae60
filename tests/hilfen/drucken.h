#pragma once
// Readable Qt values in GoogleTest messages.

#include <QJsonValue>
#include <QString>
#include <ostream>

void PrintTo(const QString& s, std::ostream* aus);
void PrintTo(const QJsonValue& v, std::ostream* aus);
