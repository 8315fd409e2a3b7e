// The RTF and HTML file components: binding to an editor, the line joining
// of RTF files, encodings and byte-order marks, the files written, and the
// refusals without an editor.
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/HTMLWriter.h"
#include "richtext_formats/RichEditorIO.h"
#include "richtext_formats/RTFReader.h"

#include "FormatDump.h"
#include "support/DiskFaults.h"
#include "support/DocBuilder.h"
#include "support/QtPrinters.h"

#include "platform/core/Error.h"
#include "richtext/model/GraphicElement.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

using namespace qx::richtext;
using namespace qx::formats;
using qx::test::DocBuilder;
using qx::test::FakeRichEditor;
using qx::test::FormatDump;
using qx::text::TextEncoding;

namespace {

QByteArray ReadFile(const QString &AName)
{
    QFile file(AName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

void WriteFile(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
}

// AFile loaded from a file into AEditor, as the document tab opens RTF.
void LoadRTFFile(const QTemporaryDir &ADir, const QByteArray &AFile, FakeRichEditor &AEditor)
{
    WriteFile(ADir.filePath("a.rtf"), AFile);
    TQxRichEditorRTFIO io;
    io.SetRichEditor(&AEditor);
    io.Load(ADir.filePath("a.rtf"));
}

template <class F>
std::string ErrorOf(F AAction)
{
    try {
        AAction();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(RichEditorIO, RTFLinesAreJoinedForTheReader)
{
    struct Case {
        QStringList lines;
        QString joined;
    };
    const std::vector<Case> cases = {
        {{"{\\rtf1\\ansi", "Hello\\par", "}"}, "\r{\\rtf1\\ansi\rHello\\par\r}"},
        {{"text\\", "\\b bold"}, "\rtext\\line\\b bold"},
        {{"a", "", "b"}, "\ra\rb"},
        {{"\\par", "\\b x"}, "\\par\\b x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TQxRichEditorRTFIO::JoinRTFLines(c.lines), c.joined) << c.lines.join('|').toStdString();
}

// A file without a byte-order mark is in the ANSI code page and is joined as
// bytes; a marked one is decoded first. Either way the reader must get what
// the joined lines say, every byte of the code page as it was.
TEST(RichEditorIO, RTFLoadReadsTheFileAsItsJoinedLines)
{
    struct Case {
        const char *what;
        QByteArray file;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"CR LF, CR and LF; a line ending with a backslash; bytes above 127",
         QByteArray("{\\rtf1\\ansi caf\xE9 \x80\x81\x9D x\\\r\nnext\rlast\n\n\\b bold\\par}"),
         {"{\\rtf1\\ansi caf\u00E9 \u20AC\u0081\u009D x\\", "next", "last", "", "\\b bold\\par}"}},
        {"UTF-8 with its mark; a character the code page lacks",
         QByteArray("\xEF\xBB\xBF{\\rtf1 caf\xC3\xA9 \xC4\x85\r\n}"),
         {"{\\rtf1 caf\u00E9 \u0105", "}"}},
        // What a line end stands for depends on the line after it: no text
        // before a word, a blank's place before text.
        {"blank lines first, a line before the document, words and escapes across lines",
         QByteArray("\r\n\r\njunk\r\n{\\rtf1\\ansi\r\n\\deff0{\\fonttbl\\f0\\fswiss Helvetica;\r\n\\f5\\fnil caf\xE9;}\r\n"
                    "\\f5 a\\'e\r\n9 b\\u8364\n?c\r\r{\\b\r\n\\i d}\n e caf\xE9\\par}"),
         {"", "", "junk", "{\\rtf1\\ansi", "\\deff0{\\fonttbl\\f0\\fswiss Helvetica;", "\\f5\\fnil caf\u00E9;}",
          "\\f5 a\\'e", "9 b\\u8364", "?c", "", "{\\b", "\\i d}", " e caf\u00E9\\par}"}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeRichEditor loaded;
        LoadRTFFile(dir, c.file, loaded);
        FakeRichEditor expected;
        InsertAsRTF(expected, TQxRichEditorRTFIO::JoinRTFLines(c.lines));
        EXPECT_EQ(FormatDump(loaded), FormatDump(expected));
        EXPECT_EQ(loaded.ContentAsPlainText(), expected.ContentAsPlainText());
        EXPECT_TRUE(loaded.ContentAsPlainText().contains(u"caf\u00E9"));
    }
}

// The bytes of "\binN" data are the document's as they stand, line ends
// and all: a file reads as the same bytes pasted do, and keeps what follows.
TEST(RichEditorIO, RTFLoadTakesBinaryDataAsItStands)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png; // its signature holds CR LF and a lone LF
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const struct {
        const char *what;
        QByteArray file;
        QString text;
    } cases[] = {
        {"a picture as binary data, CR LF after it",
         "{\\rtf1\\ansi a {\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png
             + "}\r\nafter\r\nthe picture\\par}",
         "a afterthe picture\r\n"},
        {"line ends of every kind and a backslash last",
         QByteArray("{\\rtf1 a{\\*\\blob\\bin6 x\r\ny\r\\}\r\nb\\bin2 \n\\\r\nc\nd}"), "abcd"},
        {"with a line that ends with a backslash", QByteArray("{\\rtf1 a\\bin3 \r\n\\\\\r\nb}"), "a\r\nb"},
        {"an escaped backslash before \"bin\" is text", QByteArray("{\\rtf1 a\\\\bin3 x\r\ny}"), "a\\bin3 xy"},
        // Data that holds UTF-8 sequences is no text to decode.
        {"after a UTF-8 byte-order mark",
         QByteArray("\xEF\xBB\xBF{\\rtf1\\ansi before {\\*\\blob\\bin4 \xC3\xA9\xC3\xA9} after}"), "before  after"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeRichEditor loaded;
        LoadRTFFile(dir, c.file, loaded);
        FakeRichEditor pasted;
        InsertAsRTF(pasted, c.file);
        EXPECT_EQ(loaded.ContentAsPlainText(), c.text);
        EXPECT_EQ(FormatDump(loaded), FormatDump(pasted));
    }
}

TEST(RichEditorIO, WithoutAnEditorSavesDoNothingAndLoadsRefuse)
{
    QTemporaryDir dir;
    TQxRichEditorRTFIO rtf;
    TQxRichEditorHTMLIO html;
    rtf.Save(dir.filePath("a.rtf"));
    html.Save(dir.filePath("a.htm"), QString());
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    rtf.Save(stream);
    html.Save(stream);
    EXPECT_EQ(stream.size(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("a.rtf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.htm")));

    // The two messages differ in one blank; the file is not even looked at.
    EXPECT_EQ(ErrorOf([&] { rtf.Load(dir.filePath("none.rtf")); }), "No richeditor assigned");
    EXPECT_EQ(ErrorOf([&] { html.Load(dir.filePath("none.htm")); }), "No rich editor assigned");
    // From a stream the text is read first: an empty one is no error.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_EQ(ErrorOf([&] { html.Load(empty); }), "no error");
    QBuffer text;
    text.setData("x");
    text.open(QIODevice::ReadOnly);
    EXPECT_EQ(ErrorOf([&] { html.Load(text); }), "No rich editor assigned");
}

TEST(RichEditorIO, BindingClearsWhenTheEditorIsDestroyed)
{
    TQxRichEditorHTMLIO html;
    TQxRichEditorRTFIO rtf;
    auto editor = std::make_unique<FakeRichEditor>();
    html.SetRichEditor(editor.get());
    rtf.SetRichEditor(editor.get());
    EXPECT_EQ(html.RichEditor(), editor.get());
    editor.reset();
    EXPECT_EQ(html.RichEditor(), nullptr);
    EXPECT_EQ(rtf.RichEditor(), nullptr);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    html.Save(stream);
    EXPECT_EQ(stream.size(), 0);
}

TEST(RichEditorIO, HTMLFileEncodingsAndByteOrderMarks)
{
    QTemporaryDir dir;
    const QString html = QStringLiteral(u"<B>é\u20AC</B>");
    struct Case {
        const char *name;
        QByteArray bytes;
        TQxRichEditorHTMLIO::TEncoding encoding;
    };
    const QByteArray utf16le = QByteArray(reinterpret_cast<const char *>(html.utf16()), html.size() * 2);
    const std::vector<Case> cases = {
        {"ANSI without a mark", "<B>\xE9\x80</B>", std::nullopt},
        {"UTF-8 mark", "\xEF\xBB\xBF" + html.toUtf8(), std::nullopt},
        {"UTF-16LE mark", "\xFF\xFE" + utf16le, std::nullopt},
        {"UTF-16BE mark", qx::text::bomFor(TextEncoding::Utf16BE) + qx::text::encodeText(html, TextEncoding::Utf16BE),
         std::nullopt},
        {"UTF-8 named, with its mark", "\xEF\xBB\xBF" + html.toUtf8(), TextEncoding::Utf8},
        {"UTF-16LE named, with its mark", "\xFF\xFE" + utf16le, TextEncoding::Utf16LE},
        {"UTF-8 named, no mark", html.toUtf8(), TextEncoding::Utf8},
        // Pages of other writers: their head names the set, or valid UTF-8 is UTF-8.
        {"UTF-8 without a mark", html.toUtf8(), std::nullopt},
        {"UTF-8 in the head", "<meta charset=\"UTF-8\">" + html.toUtf8(), std::nullopt},
        {"UTF-8 in the content type", "<META http-equiv=Content-Type content='text/html; charset=utf-8'>"
                                          + html.toUtf8(), std::nullopt},
        {"ANSI in the head", "<meta charset=windows-1252><B>\xE9\x80</B>", std::nullopt},
    };
    for (const Case &c : cases) {
        const QString name = dir.filePath("e.htm");
        WriteFile(name, c.bytes);
        FakeRichEditor ed;
        TQxRichEditorHTMLIO io;
        io.SetRichEditor(&ed);
        io.Load(name, c.encoding);
        EXPECT_EQ(FormatDump(ed), QStringLiteral(u"T\"é\u20AC\"{B}")) << c.name;

        QBuffer stream;
        stream.setData(c.bytes);
        stream.open(QIODevice::ReadOnly);
        stream.seek(2); // read from the start whatever the position
        FakeRichEditor fromStream;
        io.SetRichEditor(&fromStream);
        io.Load(stream, c.encoding);
        EXPECT_EQ(FormatDump(fromStream), QStringLiteral(u"T\"é\u20AC\"{B}")) << c.name << " (stream)";
    }
}

TEST(RichEditorIO, EmptyHTMLChangesNothingAndLoadReplacesTheDocument)
{
    QTemporaryDir dir;
    FakeRichEditor ed;
    DocBuilder(ed).T("kept");
    TQxRichEditorHTMLIO io;
    io.SetRichEditor(&ed);
    WriteFile(dir.filePath("empty.htm"), "");
    WriteFile(dir.filePath("mark.htm"), "\xEF\xBB\xBF");
    io.Load(dir.filePath("empty.htm"));
    io.Load(dir.filePath("mark.htm"));
    EXPECT_EQ(FormatDump(ed), R"(T"kept")");

    WriteFile(dir.filePath("x.htm"), "<I>new</I>\r\nline");
    io.Load(dir.filePath("x.htm"));
    EXPECT_EQ(FormatDump(ed), R"(T"new"{I} T" line")");

    EXPECT_THROW(io.Load(dir.filePath("missing.htm")), qx::Error);
    EXPECT_EQ(FormatDump(ed), R"(T"new"{I} T" line")");
}

TEST(RichEditorIO, HTMLSaveWritesOneANSILineAndPicturesBesideTheFile)
{
    QTemporaryDir dir;
    FakeRichEditor ed;
    ed.SetColor(claWhite);
    DocBuilder(ed).T(QStringLiteral(u"é \u20AC \u4E2D")).Pic(3, 2);
    TQxRichEditorHTMLIO io;
    io.SetRichEditor(&ed);
    const QString name = dir.filePath("doc.htm");
    io.Save(name, QString());

    const QByteArray bytes = ReadFile(name);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 1);
    EXPECT_TRUE(bytes.contains("&eacute;&nbsp;&euro;&nbsp;&#20013;"));
    EXPECT_TRUE(bytes.contains("<IMG src=\"file://" + dir.path().toUtf8() + "/image0.PNG\""));
    EXPECT_EQ(QImage(dir.filePath("image0.PNG")).size(), QSize(3, 2));

    // Back again: the picture file is found beside the HTML file, and the
    // editor reports the ones that are not.
    QFile::remove(dir.filePath("image0.PNG"));
    QStringList notFound;
    QObject *sender = nullptr;
    io.OnImageNotFound = [&](QObject *ASender, const QString &AName) {
        sender = ASender;
        notFound << AName;
    };
    FakeRichEditor target;
    io.SetRichEditor(&target);
    io.Load(name);
    EXPECT_EQ(notFound, QStringList{dir.path() + "/image0.PNG"});
    EXPECT_EQ(sender, &io);
    // The editor keeps reporting through the component, for later pastes.
    ASSERT_TRUE(target.OnImageNotFound);
    target.DoImageNotFound("later.png");
    EXPECT_EQ(notFound.last(), "later.png");

    ed.SetHTMLImages(igFile);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    io.SetRichEditor(&ed);
    io.Save(dir.filePath("rel.htm"), QStringLiteral(".\\"));
    // A page named from the current folder puts its pictures beside it by
    // their whole path, never as "file://sub/...".
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    io.Save(QStringLiteral("sub/page.htm"), QString());
    const QByteArray here = QDir::currentPath().toUtf8();
    QDir::setCurrent(cwd);
    EXPECT_TRUE(ReadFile(dir.filePath("rel.htm")).contains("<IMG src=\"./image0.PNG\""));
    EXPECT_TRUE(ReadFile(dir.filePath("sub/page.htm"))
                    .contains("<IMG src=\"file://" + here + "/sub/image0.PNG\""));
}

// A save that fails part of the way, whether at a picture or at the page,
// leaves no new picture file and changes neither the page nor a picture.
TEST(RichEditorIO, FailedHTMLSaveLeavesEveryFileAsItWas)
{
    QTemporaryDir dir;
    FakeRichEditor ed;
    DocBuilder(ed).T(QString(300, QLatin1Char('x'))).Pic(3, 2).T("between").Pic(4, 4);
    TQxRichEditorHTMLIO io;
    io.SetRichEditor(&ed);

    // The sizes of a save that works tell where a file-size limit stops one
    // that does not: between the largest picture and the page.
    QTemporaryDir scratch;
    io.Save(scratch.filePath("doc.htm"), QString());
    const qint64 pictureBytes = std::max(QFileInfo(scratch.filePath("image0.PNG")).size(),
                                         QFileInfo(scratch.filePath("image1.PNG")).size());
    const qint64 pageBytes = QFileInfo(scratch.filePath("doc.htm")).size();
    ASSERT_LT(pictureBytes + 1, pageBytes);

    const QString page = dir.filePath("doc.htm");
    const struct {
        const char *name;
        std::function<void(const std::function<void()> &)> around;
    } faults[] = {
        {"a picture meets a full disk", [](const auto &ASave) { qx::test::FileSizeLimit limit(20); ASave(); }},
        {"the page meets a full disk",
         [&](const auto &ASave) { qx::test::FileSizeLimit limit(pictureBytes + 1); ASave(); }},
        {"a failed sync", [](const auto &ASave) { qx::test::FailingSync failing(EIO); ASave(); }},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        WriteFile(page, "old page");
        WriteFile(dir.filePath("image0.PNG"), "old picture");
        std::string error = "no error";
        fault.around([&] { error = ErrorOf([&] { io.Save(page, QString()); }); });
        EXPECT_NE(error.find("Cannot create file"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(page), "old page");
        EXPECT_EQ(ReadFile(dir.filePath("image0.PNG")), "old picture");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"doc.htm", "image0.PNG"}));
    }

    // "old picture" is none the page names: it stays, and the page's first
    // picture goes beside it.
    io.Save(page, QString());
    EXPECT_EQ(ReadFile(dir.filePath("image0.PNG")), "old picture");
    EXPECT_EQ(QImage(dir.filePath("image0_1.PNG")).size(), QSize(3, 2));
    EXPECT_EQ(QImage(dir.filePath("image1.PNG")).size(), QSize(4, 4));
    EXPECT_EQ(ReadFile(page), ReadFile(scratch.filePath("doc.htm"))
                                  .replace(scratch.path().toUtf8(), dir.path().toUtf8())
                                  .replace("/image0.PNG", "/image0_1.PNG"));
}

// Pages saved into one folder keep their own pictures: a picture file that
// the page being replaced does not name (another page's, a user's own) is
// never replaced, and a page saved again replaces only its own.
TEST(RichEditorIO, HTMLSaveReplacesNoPictureOfAnotherPage)
{
    QTemporaryDir dir;
    const auto pictureSizes = [&](const QString &APage) {
        FakeRichEditor read;
        TQxRichEditorHTMLIO io;
        io.SetRichEditor(&read);
        io.Load(dir.filePath(APage));
        QList<QSize> sizes;
        for (const auto &element : read.Context()->Content())
            if (const auto *picture = ElementAs<TPictureElement>(element.get()))
                sizes << picture->Picture().size();
        return sizes;
    };
    const auto save = [&](const QString &APage, const QList<QSize> &APictures) {
        FakeRichEditor ed;
        DocBuilder doc(ed);
        for (const QSize &size : APictures)
            doc.T("x").Pic(size.width(), size.height());
        TQxRichEditorHTMLIO io;
        io.SetRichEditor(&ed);
        io.Save(dir.filePath(APage), QString());
    };
    const QList<QSize> first{{3, 2}, {4, 4}};
    const QList<QSize> second{{5, 1}, {6, 2}, {7, 3}};
    save("first.htm", first);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"first.htm", "image0.PNG", "image1.PNG"}));
    WriteFile(dir.filePath("image2.PNG"), "mine");

    const struct {
        const char *page;
        QList<QSize> pictures;
    } saves[] = {{"second.htm", second}, {"second.htm", {{8, 8}, {6, 2}, {7, 3}}}, {"first.htm", {{9, 9}, {4, 4}}}};
    for (const auto &c : saves) {
        SCOPED_TRACE(c.page);
        save(c.page, c.pictures);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  QStringList({"first.htm", "image0.PNG", "image0_1.PNG", "image1.PNG", "image1_1.PNG", "image2.PNG",
                               "image2_1.PNG", "second.htm"}));
        EXPECT_EQ(ReadFile(dir.filePath("image2.PNG")), "mine");
        EXPECT_EQ(pictureSizes(c.page), c.pictures);
    }
    EXPECT_EQ(pictureSizes("second.htm"), (QList<QSize>{{8, 8}, {6, 2}, {7, 3}}));
    EXPECT_EQ(pictureSizes("first.htm"), (QList<QSize>{{9, 9}, {4, 4}}));

    // A folder named beyond ASCII: the page names it with references, and a
    // page saved again still replaces its own pictures.
    QDir(dir.path()).mkdir(QStringLiteral("Jos\u00E9"));
    const QString accented = QStringLiteral("Jos\u00E9/page.htm");
    save(accented, first);
    save(accented, first);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Jos\u00E9"))).entryList(QDir::Files),
              QStringList({"image0.PNG", "image1.PNG", "page.htm"}));
}

TEST(RichEditorIO, ImageEventOutlivesNoComponent)
{
    FakeRichEditor ed;
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.htm"), "x");
        TQxRichEditorHTMLIO io;
        io.SetRichEditor(&ed);
        io.Load(dir.filePath("a.htm"));
    }
    ed.DoImageNotFound("gone.png"); // the component is gone: nothing happens
    SUCCEED();
}

TEST(RichEditorIO, RTFSaveWritesTheEnginesText)
{
    QTemporaryDir dir;
    FakeRichEditor ed;
    DocBuilder(ed).T("Hello ").T("world", [](TTextElement &E) { E.Font.Style = fsBold; });
    TQxRichEditorRTFIO io;
    io.SetRichEditor(&ed);
    io.Save(dir.filePath("a.rtf"));
    const QByteArray expected = ContentAsRTF(ed).toLatin1();
    EXPECT_EQ(ReadFile(dir.filePath("a.rtf")), expected + "\r\n");
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    io.Save(stream);
    EXPECT_EQ(stream.data(), expected);

    EXPECT_THROW(io.Save(dir.filePath("no/such/folder/a.rtf")), std::exception);
}

TEST(RichEditorIO, RTFLoadAddsTheJoinedFileAtTheCaret)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("a.rtf"), "{\\rtf1\\ansi\r\nHello\\\r\n\\b bold\\par\r\n}\r\n");
    FakeRichEditor ed;
    DocBuilder(ed).T("[]").Caret(1);
    TQxRichEditorRTFIO io;
    io.SetRichEditor(&ed);
    io.Load(dir.filePath("a.rtf"));
    EXPECT_EQ(ed.ContentAsPlainText().left(1), "[");
    EXPECT_TRUE(ed.ContentAsPlainText().contains("Hello\r\nbold"));
    EXPECT_EQ(ed.UpdateCount(), 0);

    // A picture that cannot be decoded is skipped; the rest loads, and the
    // bracket is closed and the editor repainted.
    WriteFile(dir.filePath("bad.rtf"), "{\\rtf1{\\pict\\pngblip 89504E470D0A1A0AFFFF}after}");
    const int refreshes = ed.Refreshes;
    io.Load(dir.filePath("bad.rtf"));
    EXPECT_TRUE(ed.ContentAsPlainText().contains("after"));
    EXPECT_EQ(ed.UpdateCount(), 0);
    EXPECT_GT(ed.Refreshes, refreshes);
}

// After a read, formatting acts on the selection as it does after an HTML
// open, and the control's colour is what counts as no background.
TEST(RichEditorIO, AfterAnRTFReadFormatsActOnTheSelection)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("a.rtf"), "{\\rtf1\\ansi\r\nHello \\b bold\\par\r\n}\r\n");
    const std::vector<std::pair<const char *, std::function<void(FakeRichEditor &)>>> reads = {
        {"pasted", [](FakeRichEditor &AEditor) { InsertAsRTF(AEditor, QByteArray("{\\rtf1 Hello \\b bold}")); }},
        {"nothing to insert", [](FakeRichEditor &AEditor) { InsertAsRTF(AEditor, QByteArray("{\\rtf1 }")); }},
        {"file opened",
         [&](FakeRichEditor &AEditor) {
             TQxRichEditorRTFIO io;
             io.SetRichEditor(&AEditor);
             io.Load(dir.filePath("a.rtf"));
         }},
    };
    for (const auto &[what, read] : reads) {
        SCOPED_TRACE(what);
        FakeRichEditor ed;
        ed.SetSelectionType(stWord);
        ed.SetColor(0xFFFFFFE0u);
        ed.SetDefaultColor(0);
        read(ed);
        EXPECT_EQ(ed.SelectionType(), stDefault);
        EXPECT_EQ(ed.DefaultColor(), 0xFFFFFFE0u);
        EXPECT_EQ(ed.GetColor(), 0xFFFFFFE0u);
    }
}
