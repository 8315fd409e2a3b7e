#pragma once
// A private copy of a database file, for engines that write to the files
// they open (the embedded Firebird engine does, even to read). The copy lives
// in a new folder only the user can enter and goes with this object, so the
// user's file is never attached and one in use elsewhere still opens.
#include <QString>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace qx::database {

class PrivateCopy
{
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Copies source into a new folder under folder (the system's temporary
    // folder when empty). A file of at least progressThreshold bytes reports
    // progress as it is copied. Raises qx::Error naming source and the reason
    // (missing, not a regular file, disk full, ...).
    PrivateCopy(const QString &source, const QString &folder, qint64 progressThreshold, const Progress &progress);
    ~PrivateCopy();

    PrivateCopy(const PrivateCopy &) = delete;
    PrivateCopy &operator=(const PrivateCopy &) = delete;

    QString path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

// Points the embedded Firebird engine's lock files at a folder of the
// user's own (folder, or a default under the runtime folder when empty),
// created with mode 0700 when missing. The first call of a process decides;
// later calls do nothing. Raises qx::Error when the folder cannot be made or
// belongs to someone else.
void prepareFirebirdLockFolder(const QString &folder);

} // namespace qx::database
