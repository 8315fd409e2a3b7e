#pragma once
// Whole-file reading and atomic writing for the editor's document files, so
// that a failed open or save never costs the user what they had.
#include <QByteArray>
#include <QString>

namespace qx::richtext {

// The whole file; raises std::runtime_error ("Cannot open file ...") when it
// cannot be opened or read.
QByteArray ReadWholeFile(const QString &AFileName);

// Writes ABytes to a temporary file beside AFileName and renames it over
// AFileName only when all went well; raises std::runtime_error ("Cannot
// create file ...") otherwise, leaving any previous file as it was.
void WriteFileAtomically(const QString &AFileName, const QByteArray &ABytes);

} // namespace qx::richtext
