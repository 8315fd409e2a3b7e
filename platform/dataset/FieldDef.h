#pragma once
// The typed fields of a client-dataset table: what a program declares for
// each of its data files, and what the file itself carries.
#include <QList>
#include <QString>

namespace qx::dataset {

enum class FieldType {
    AutoInc,   // 32-bit key the table assigns on posting a new record
    String,    // text of at most `size` characters
    Boolean,
    SmallInt,  // 16-bit signed
    Integer,   // 32-bit signed
    LargeInt,  // 64-bit signed
    Float,     // double
    DateTime,
    Memo,      // text of any length
    Blob,      // bytes
    Graphic,   // bytes of a picture
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters, for String fields only
    // A field added after files of the table were written: a file without
    // it is read with the field Null in every record (and written with it).
    bool mayBeAbsent = false;

    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

using FieldDefs = QList<FieldDef>;

// "string(25)", "i4", ... as reports and errors name a field's type.
QString describeFieldType(const FieldDef &AField);

} // namespace qx::dataset
