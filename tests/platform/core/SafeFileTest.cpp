#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"

#include "support/DiskFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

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

    struct Case {
        const char *name;
        std::function<void()> write;
        const char *reason;
    } cases[] = {
        // Part of the bytes written, then an error, as on a full disk.
        {"file-size limit",
         [&] {
             qx::test::FileSizeLimit limit(2);
             qx::WriteFileAtomically(path, "new content");
         },
         "too large"},
        // Every byte written, but the disk could not keep them.
        {"failed sync",
         [&] {
             qx::test::FailingSync failing(EIO);
             qx::WriteFileAtomically(path, "new content");
         },
         "Input/output error"},
        {"staged, then the sync fails",
         [&] {
             qx::test::FailingSync failing(ENOSPC);
             qx::StagedFile staged(path, "new content");
             staged.commit();
         },
         "disk is full"},
        // Written as it is made: small pieces gathered, then refused.
        {"written in pieces",
         [&] {
             qx::test::FileSizeLimit limit(2);
             qx::WriteFileAtomically(path, [](QIODevice &ADevice) {
                 for (int i = 0; i < 100; ++i)
                     ADevice.write("piece ");
             });
         },
         "too large"},
        // A writer that gives up when the file refuses its bytes.
        {"a large piece refused",
         [&] {
             qx::test::FileSizeLimit limit(2);
             qx::WriteFileAtomically(path, [](QIODevice &ADevice) {
                 if (ADevice.write(QByteArray(4 << 20, 'x')) < 0)
                     throw qx::Error(QStringLiteral("Stream write error"));
             });
         },
         "too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = errorOf(c.write);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_EQ(qx::ReadWholeFile(path, 100), QByteArray("old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
    }

    // The writer's own failure goes on as it is, and leaves nothing.
    EXPECT_EQ(errorOf([&] {
                  qx::WriteFileAtomically(path, [](QIODevice &ADevice) {
                      ADevice.write("half");
                      throw qx::Error(QStringLiteral("The picture cannot be encoded."));
                  });
              }),
              QStringLiteral("The picture cannot be encoded."));
    EXPECT_EQ(qx::ReadWholeFile(path, 100), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Pieces large and small arrive whole and in order.
    qx::WriteFileAtomically(path, [](QIODevice &ADevice) {
        ADevice.write("a");
        ADevice.write(QByteArray(2 << 20, 'b'));
        ADevice.write("c");
    });
    EXPECT_EQ(qx::ReadWholeFile(path, 4 << 20), "a" + QByteArray(2 << 20, 'b') + "c");

    // A folder that does not exist.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.txt"));
    EXPECT_TRUE(errorOf([&] { qx::WriteFileAtomically(nowhere, "x"); }).contains(QStringLiteral("No such file")));
}

// The temporary file's name must fit the file-system's limit (255 bytes)
// whatever the length of the target's own name, UTF-8 names included.
TEST(SafeFile, NamesUpToTheLimitSave)
{
    QTemporaryDir dir;
    const QString e = QStringLiteral("\u00E9"); // two bytes in UTF-8
    const QStringList names = {
        QString(248, QLatin1Char('a')),
        QString(251, QLatin1Char('b')) + QStringLiteral(".pdf"),
        QString(250, QLatin1Char('c')) + QStringLiteral(".html"),
        e.repeated(125) + QStringLiteral("x.rte"),
    };
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        SCOPED_TRACE(QFile::encodeName(name).size());
        qx::WriteFileAtomically(path, "first");
        qx::WriteFileAtomically(path, "second");
        EXPECT_EQ(qx::ReadWholeFile(path, 100), QByteArray("second"));
        const QByteArray temp = qx::TemporaryNameTemplate(path);
        EXPECT_LE(QFileInfo(QFile::decodeName(temp)).fileName().toUtf8().size(), 255);
        EXPECT_FALSE(QString::fromUtf8(temp).contains(QChar::ReplacementCharacter)) << "cut inside a character";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), names.size());
}

// A name made to fit the limit loses only what it must, from the end of its
// stem, and never half a character.
TEST(SafeFile, NamesAreFittedToTheLimitWholeCharactersAtATime)
{
    const QString e = QStringLiteral("\u00E9");          // two bytes in UTF-8
    const QString clef = QStringLiteral("\U0001D11E");  // four bytes, two UTF-16 units
    const struct {
        QString stem;
        QString fitted; // the stem kept
    } cases[] = {
        {QStringLiteral("short"), QStringLiteral("short")},
        {QString(251, u'n'), QString(251, u'n')},
        {QString(255, u'n'), QString(251, u'n')},
        {e.repeated(126) + "n", e.repeated(125)},
        {QString(250, u'n') + clef, QString(250, u'n')},
        {QString(247, u'n') + clef + "n", QString(247, u'n') + clef},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stem.toUtf8().size());
        EXPECT_EQ(qx::FitFileName(c.stem, QStringLiteral(".RTE"), 255), c.fitted + ".RTE");
    }
    QTemporaryDir dir;
    EXPECT_EQ(qx::FileNameLimit(dir.path()), 255);
    EXPECT_EQ(qx::FileNameLimit(dir.filePath(QStringLiteral("not made yet"))), 255);
}

} // namespace
