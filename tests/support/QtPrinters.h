#pragma once
// Lets GoogleTest print Qt values readably in failure messages. Include this
// rather than defining another PrintTo for the same type.
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &AValue, std::ostream *AOut)
{
    *AOut << '"' << AValue.toStdString() << '"';
}
QT_END_NAMESPACE
