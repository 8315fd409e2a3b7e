#pragma once
// String helpers with 1-based positions that clip out-of-range arguments
// instead of failing; the editing algorithms are written against this
// behaviour and rely on it at run ends and empty runs.
#include <QString>

namespace qx::text {

// Up to count characters from 1-based index. An index below 1 counts as 1
// (count unchanged); an index past the end or a count <= 0 gives "".
QString strCopy(const QString &s, qsizetype index, qsizetype count);

// Removes up to count characters from 1-based index; does nothing when the
// index is below 1 or past the end, or count <= 0.
void strDelete(QString &s, qsizetype index, qsizetype count);

// Inserts sub so that it starts at 1-based index; an index below 1 inserts
// at the front, one past the end appends.
void strInsert(const QString &sub, QString &s, qsizetype index);

// 1-based position of the first sub in s at or after 1-based offset; 0 when
// not found, when sub is empty or when offset is outside 1..length.
qsizetype strPosFrom(const QString &sub, const QString &s, qsizetype offset = 1);

} // namespace qx::text
