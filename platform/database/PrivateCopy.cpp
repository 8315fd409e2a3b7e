/*
 * Copies a database file into a new private temporary folder so the engine can work over the copy
 * and not the user's file, and prepares the per-user folder the embedded Firebird engine keeps its
 * lock files in. The copy is read in 1 MiB chunks with optional progress, and its folder and file
 * live as long as the PrivateCopy. prepareFirebirdLockFolder publishes its folder through the
 * FIREBIRD_LOCK environment variable once per process.
 */
#include "platform/database/PrivateCopy.h"

#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"
#include "platform/database/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace qx::database {

namespace {

constexpr qint64 ChunkBytes = 1 << 20;

[[noreturn]] void copyError(const QString &source, const QString &reason)
{
    throw qx::Error(cannotOpenDatabase(source, reason), source);
}

} // namespace

PrivateCopy::PrivateCopy(const QString &source, const QString &folder, qint64 progressThreshold,
                         const Progress &progress)
{
    const QFileInfo info(source);
    if (!info.exists())
        copyError(source, QStringLiteral("the file does not exist."));
    if (!info.isFile())
        copyError(source, QStringLiteral("it is not a regular file."));

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        copyError(source, in.errorString());

    const QString base = folder.isEmpty() ? QDir::tempPath() : folder;
    // QTemporaryDir replaces the X's with a unique name, so two copies of the same file never
    // share a folder; the copy keeps the source's file name inside it.
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quillex-db-XXXXXX"));
    if (!m_folder->isValid())
        copyError(source, QStringLiteral("no private copy can be made in \"%1\": %2")
                              .arg(QDir::toNativeSeparators(base), m_folder->errorString()));
    m_path = m_folder->filePath(info.fileName());

    QFile out(m_path);
    // NewOnly refuses a file that is already there, and the owner-only permissions keep other
    // users from reading the copy.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        copyError(source, QStringLiteral("no private copy can be made: ") + out.errorString());
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const qint64 total = in.size();
    // Progress is reported only when a callback is set and the file is at least the threshold:
    // with a threshold of 16 MiB, a 40 MiB file gives a call with 0, then one per chunk up to 40
    // MiB.
    const bool report = progress && total >= progressThreshold;
    if (report)
        progress(0, total);
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0)
            copyError(source, in.errorString());
        if (got == 0)
            break;
        if (out.write(chunk.constData(), got) != got)
            copyError(source, QStringLiteral("no private copy can be made: ") + out.errorString());
        done += got;
        if (report)
            progress(std::min(done, total), total);
    }
    if (!out.flush())
        copyError(source, QStringLiteral("no private copy can be made: ") + out.errorString());
    out.close();
    // A file that shrank during the copy still gets a last call with done equal to total.
    if (report && done < total)
        progress(total, total);
}

PrivateCopy::~PrivateCopy() = default;

void prepareFirebirdLockFolder(const QString &folder)
{
    // The mutex and flag let only the first successful call take effect; a call that throws leaves
    // prepared false, so a later one tries again.
    static std::mutex guard;
    static bool prepared = false;
    const std::lock_guard lock(guard);
    if (prepared)
        return;

    QString path = folder;
    if (path.isEmpty()) {
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty())
            runtime = QDir::tempPath();
        // The effective user id keeps each user's folder apart, as quillex-firebird-1000 for user
        // id 1000.
        path = runtime + QStringLiteral("/quillex-firebird-") + QString::number(::geteuid());
    }
    const QByteArray name = QFile::encodeName(path);
    // The folder is made with mode 0700; an existing entry (EEXIST) is accepted here and checked
    // below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        throw qx::Error(QStringLiteral("Cannot make the folder \"%1\" for the database engine's lock files. %2")
                            .arg(QDir::toNativeSeparators(path), qx::FileErrorReason(errno)),
                        path);
    // The folder may have been there before us: it must be a real folder of
    // ours, and nobody else may enter it, or another user could read or
    // disturb the engine's shared memory.
    struct stat st {};
    // lstat does not follow links, so a symbolic link at the path fails the S_ISDIR test.
    const bool ours = ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // Any group or other bits are cleared: a folder at 0755 gives 0755 & 077 = 055, so it is
    // changed to 0700.
    if (!ours || ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0))
        throw qx::Error(QStringLiteral("The folder \"%1\" for the database engine's lock files is not a private "
                                       "folder of this user.")
                            .arg(QDir::toNativeSeparators(path)),
                        path);
    // The variable is set only once the folder has passed every check.
    qputenv("FIREBIRD_LOCK", name);
    prepared = true;
}

} // namespace qx::database
