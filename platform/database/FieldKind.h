#pragma once
// What kind of value a table column holds, as far as showing it goes, and
// how a value of each kind reads in a grid. Binary kinds show a marker, never
// their bytes, so a grid row costs what its text costs.
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace qx::database {

enum class FieldKind { Text, Memo, Integer, Float, Boolean, Date, Time, DateTime, Blob, Graphic };

// The kind a column declared with typeName holds (an SQL type such as
// "VARCHAR(20)", "TEXT", "BLOB", "IMAGE", letter case ignored), falling back
// to the type of the values the driver reports when the name says nothing.
FieldKind fieldKindOf(const QString &typeName, QMetaType valueType);
// The kind from the driver's value type alone.
FieldKind fieldKindOf(QMetaType valueType);

bool isBinaryKind(FieldKind kind);

// A value of a column of the given kind as a grid shows it: empty for null,
// "(BLOB)" or "(GRAPHIC)" for a binary value, numbers in their shortest exact
// form, dates and times as yyyy-MM-dd hh:mm:ss, booleans as True or False.
QString displayText(FieldKind kind, const QVariant &value);

} // namespace qx::database
