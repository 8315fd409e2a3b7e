#pragma once
// Whole-file reading and atomic, synced writing. A read opens only regular
// files up to a size limit, so a device or a pipe never hangs or floods the
// program; a write replaces the target only after every byte and the sync
// succeeded, so a failed save never costs the user what they had.
#include <QByteArray>
#include <QString>

namespace qx {

// The whole regular file AFileName, at most AMaxBytes long. Raises qx::Error
// ("Cannot open file ...", "Cannot read file ...") naming the file and the
// reason otherwise.
QByteArray ReadWholeFile(const QString &AFileName, qint64 AMaxBytes);

// Writes ABytes to a temporary file beside AFileName, flushes and syncs it,
// renames it over AFileName and syncs the folder. Raises qx::Error ("Cannot
// create file ...") naming the reason (disk full, file too large, permission
// denied, ...) on any failure, removing the temporary file and leaving any
// previous AFileName as it was. APermissions, when not -1, are the new file's
// mode bits (0600 for files holding credentials).
void WriteFileAtomically(const QString &AFileName, const QByteArray &ABytes, int APermissions = -1);

// The longest file name (UTF-8 bytes) WriteFileAtomically can write: its
// temporary file's name is ".", the name and ".XXXXXX", and file systems
// take 255 bytes.
inline constexpr int MaxAtomicFileNameBytes = 255 - 8;

// The reason text for an errno value as the file routines report it.
QString FileErrorReason(int AErrno);

} // namespace qx
