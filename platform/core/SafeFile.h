#pragma once
// Whole-file reading and atomic, synced writing. A read opens only regular
// files up to a size limit, so a device or a pipe never hangs or floods the
// program; a write replaces the target only after every byte and the sync
// succeeded, so a failed save never costs the user what they had.
#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace qx {

// A file written in full beside its target and synced, waiting to be put in
// place. Files that belong together (a page and its pictures) are each
// staged first and put in place only once every one of them is written, so
// a failure part of the way changes none of them. A staged file that is not
// committed is removed when it goes.
class StagedFile {
public:
    // Writes ABytes to a temporary file in AFileName's folder and syncs it.
    // Raises qx::Error ("Cannot create file ...") naming the reason (disk
    // full, file too large, permission denied, a failed sync, ...), leaving
    // nothing behind. APermissions, when not -1, are the new file's mode bits
    // (0600 for files holding credentials); otherwise the file keeps the mode
    // of the one it replaces.
    StagedFile(const QString &AFileName, const QByteArray &ABytes, int APermissions = -1);
    // The same with the bytes AWrite writes to the device it is given, which
    // puts them in the temporary file as they come (a large document is
    // never whole in memory). An exception from AWrite leaves nothing behind
    // and goes on.
    StagedFile(const QString &AFileName, const std::function<void(QIODevice &)> &AWrite, int APermissions = -1);
    ~StagedFile();
    StagedFile(StagedFile &&AOther) noexcept;
    StagedFile &operator=(StagedFile &&) = delete;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Renames the staged file over its target and syncs the folder. Raises
    // qx::Error naming the reason; the target is then as it was.
    void commit();

    QString fileName() const { return FFileName; }

private:
    void Stage(int APermissions, const std::function<void(QIODevice &)> &AWrite);

    QString FFileName;
    QByteArray FTempName; // empty once committed or moved from
};

// The whole regular file AFileName, at most AMaxBytes long. Raises qx::Error
// ("Cannot open file ...", "Cannot read file ...") naming the file and the
// reason otherwise.
QByteArray ReadWholeFile(const QString &AFileName, qint64 AMaxBytes);

// Writes ABytes to a temporary file beside AFileName, flushes and syncs it,
// renames it over AFileName and syncs the folder (a StagedFile committed at
// once). Raises qx::Error ("Cannot
// create file ...") naming the reason (disk full, file too large, permission
// denied, ...) on any failure, removing the temporary file and leaving any
// previous AFileName as it was. APermissions, when not -1, are the new file's
// mode bits (0600 for files holding credentials).
void WriteFileAtomically(const QString &AFileName, const QByteArray &ABytes, int APermissions = -1);
// The same with the bytes AWrite writes to the device it is given.
void WriteFileAtomically(const QString &AFileName, const std::function<void(QIODevice &)> &AWrite,
                         int APermissions = -1);

// The longest file name (UTF-8 bytes) WriteFileAtomically can write: its
// temporary file's name is ".", the name and ".XXXXXX", and file systems
// take 255 bytes.
inline constexpr int MaxAtomicFileNameBytes = 255 - 8;

// The longest file name, in UTF-8 bytes, that the file system holding the
// folder AFolder takes (255 on the usual ones; that when it cannot be told).
int FileNameLimit(const QString &AFolder);

// AStem followed by AExtension, the stem cut from its end as far as needed
// (never inside a character) for the whole to take at most AMaxBytes UTF-8
// bytes.
QString FitFileName(const QString &AStem, const QString &AExtension, int AMaxBytes);

// The reason text for an errno value as the file routines report it.
QString FileErrorReason(int AErrno);

// The name of the temporary file a save of AFileName starts from, as a
// mkstemp template ending in "XXXXXX": hidden, beside the target, and short
// enough for the folder's file-system whatever the length of the target's
// own name.
QByteArray TemporaryNameTemplate(const QString &AFileName);

} // namespace qx
