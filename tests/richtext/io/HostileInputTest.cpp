// Damaged and hostile input and failing saves, through the editor's own
// loads, saves and paste: each ends with a clear error, the document (and,
// for a save, the file it would have replaced) staying as it was, or with
// sound content.
#include "richtext/engine/RichEditorBase.h"
#include "richtext/engine/QxClipBoard.h"

#include "platform/core/Error.h"

#include "support/DeclaredPng.h"
#include "support/DocBuilder.h"
#include "support/FakeClipBoard.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <map>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::FakeClipBoard;
using qx::test::FakeRichEditor;

namespace {

// A native stream of a document holding a picture that declares 60000 x
// 60000 pixels.
QByteArray streamWithHugePicture()
{
    FakeRichEditor source;
    DocBuilder(source).T("before");
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    image.save(&pngBuffer, "PNG");
    pngBuffer.close();
    pngBuffer.open(QIODevice::ReadOnly);
    source.InsertImage(pngBuffer);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    source.SaveToStream(stream);
    return qx::test::DeclarePngSize(stream.data(), 1, 60000, 60000);
}

// Runs AAction with the size of files written limited to a few bytes, as a
// full disk stops a write part of the way.
void withFullDisk(const std::function<void()> &AAction)
{
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    });
    AAction();
}

} // namespace

TEST(HostileInput, EndsWithAClearErrorAndLosesNothing)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString saved = dir.filePath("saved.rte");
    const QString savedText = dir.filePath("saved.txt");
    const QString huge = dir.filePath("huge.rte");
    {
        QFile out(huge);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(streamWithHugePicture());
    }

    struct Case {
        const char *name;
        std::function<void(FakeRichEditor &)> action;
        const char *error; // a part of the message, or nullptr when the action succeeds
        QString keptFile;  // a file that must keep its bytes
        QString content;   // the document after an action that succeeds
    };
    const Case cases[] = {
        {"native load of /dev/zero", [](FakeRichEditor &e) { e.LoadFromFile("/dev/zero"); }, "not a regular file", {}, {}},
        {"native load of a FIFO", [&](FakeRichEditor &e) { e.LoadFromFile(fifo); }, "not a regular file", {}, {}},
        {"text load of /dev/zero", [](FakeRichEditor &e) { e.LoadFromTextFile("/dev/zero"); }, "not a regular file", {}, {}},
        {"text load of a FIFO", [&](FakeRichEditor &e) { e.LoadFromTextFile(fifo); }, "not a regular file", {}, {}},
        // The stream reader leaves out a picture too large to take in (and
        // counts it: StreamPicturesTest).
        {"native load of a picture declaring 60000 x 60000", [&](FakeRichEditor &e) { e.LoadFromFile(huge); },
         nullptr, {}, "T\"before\""},
        {"paste of a picture declaring 60000 x 60000",
         [](FakeRichEditor &e) {
             auto clip = std::make_unique<FakeClipBoard>();
             clip->Formats[cfBitmap] = qx::test::HugePng();
             e.SetClipBoard(std::move(clip));
             e.PasteFromClipboard();
         },
         "60000 x 60000", {}, {}},
        {"native save on a full disk", [&](FakeRichEditor &e) { withFullDisk([&] { e.SaveToFile(saved); }); },
         "too large", saved, {}},
        {"text save on a full disk", [&](FakeRichEditor &e) { withFullDisk([&] { e.SaveToText(savedText); }); },
         "too large", savedText, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder(ed).T("keep all of this").LB().T("second line");
        if (!c.keptFile.isEmpty()) {
            QFile old(c.keptFile);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old bytes of the file");
        }
        const QString before = DumpDocument(ed);
        QString message;
        try {
            c.action(ed);
        } catch (const qx::Error &e) {
            message = e.message();
        }
        if (!c.error) {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(DumpDocument(ed), c.content);
            continue;
        }
        EXPECT_TRUE(message.contains(QLatin1String(c.error))) << "message: " << message.toStdString();
        EXPECT_EQ(DumpDocument(ed), before);
        if (!c.keptFile.isEmpty()) {
            QFile old(c.keptFile);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("old bytes of the file"));
            EXPECT_EQ(QDir(dir.path()).entryList({"*" + QFileInfo(c.keptFile).fileName() + "*"},
                                                 QDir::Files | QDir::Hidden).size(), 1)
                << "a temporary file was left";
        }
    }
}
