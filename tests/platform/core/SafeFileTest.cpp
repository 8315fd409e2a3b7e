#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace {

int modeOf(const QString &APath)
{
    struct stat info {};
    ::stat(QFile::encodeName(APath).constData(), &info);
    return int(info.st_mode & 0777);
}

QString errorOf(const std::function<void()> &AAction)
{
    try {
        AAction();
    } catch (const qx::Error &e) {
        return e.message();
    }
    return {};
}

TEST(SafeFile, ReadsRegularFilesOnlyAndWithinTheLimit)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.txt"));
    qx::WriteFileAtomically(small, "hello");
    EXPECT_EQ(qx::ReadWholeFile(small, 5), QByteArray("hello"));

    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        QString path;
        qint64 limit;
        const char *reason;
    } cases[] = {
        {small, 4, "larger than"},
        {QStringLiteral("/dev/zero"), 1 << 20, "not a regular file"},
        {fifo, 1 << 20, "not a regular file"},
        {dir.path(), 1 << 20, "not a regular file"},
        {dir.filePath(QStringLiteral("missing")), 1 << 20, "No such file"},
    };
    for (const Case &c : cases) {
        const QString message = errorOf([&] { qx::ReadWholeFile(c.path, c.limit); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open file"))) << c.path.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
    }
}

TEST(SafeFile, WriteKeepsModesAndReplacesWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.cds"));
    qx::WriteFileAtomically(path, "one", 0600);
    EXPECT_EQ(modeOf(path), 0600);
    // A later write without a mode keeps the file's own mode.
    qx::WriteFileAtomically(path, "two");
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(qx::ReadWholeFile(path, 100), QByteArray("two"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(SafeFile, FailedWriteNamesTheReasonAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rte"));
    qx::WriteFileAtomically(path, "old");

    // A file-size limit below the new content makes the write fail the way a
    // full disk does: part of the bytes written, then an error.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = errorOf([&] { qx::WriteFileAtomically(path, "new content"); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("too large"))) << message.toStdString();
    EXPECT_EQ(qx::ReadWholeFile(path, 100), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A folder that does not exist.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.txt"));
    EXPECT_TRUE(errorOf([&] { qx::WriteFileAtomically(nowhere, "x"); }).contains(QStringLiteral("No such file")));
}

} // namespace
