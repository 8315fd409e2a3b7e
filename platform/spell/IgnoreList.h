#pragma once
// The file of words the user told the spell checker to ignore: UTF-8 text,
// one word a line, written atomically.
#include <QString>
#include <QStringList>

namespace qx::spell {

// The words of the file, in order, without blank lines and without lines
// too long to be a word; none when the file does not exist. Raises qx::Error
// when it exists but cannot be read or is larger than the limit.
QStringList ReadIgnoreList(const QString &AFileName);
// Raises qx::Error naming the reason when the file cannot be written; the
// previous file then stays as it was.
void WriteIgnoreList(const QString &AFileName, const QStringList &AWords);

} // namespace qx::spell
