// Copy, cut and paste through an injected clipboard: the formats a copy
// writes, the order in which a paste takes them, and what neither may change.
#include "richtext/model/GraphicElement.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/TextElement.h"

#include "platform/core/DocumentPictures.h"
#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"
#include "platform/objectstream/StreamError.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;
using qx::test::ListShape;

namespace {

// Keeps each format's bytes in a map, and serves Platform as the platform bitmap. Clears counts
// the calls to Clear, so a test can tell whether an operation touched the clipboard at all.
struct FakeClipBoard : TQxClipBoard {
    std::map<TQxClipBoardFormat, QByteArray> Formats;
    QImage Platform;
    int Clears = 0;

    void Clear() override
    {
        ++Clears;
        Formats.clear();
        Platform = QImage();
    }
    bool HasFormat(TQxClipBoardFormat AFormat) const override { return Formats.count(AFormat) > 0; }
    QByteArray GetData(TQxClipBoardFormat AFormat) const override
    {
        const auto it = Formats.find(AFormat);
        // A format that was never set reads as an empty array.
        return it == Formats.end() ? QByteArray() : it->second;
    }
    void SetData(TQxClipBoardFormat AFormat, const QByteArray &AData) override
    {
        // Setting a format again replaces its earlier bytes.
        Formats[AFormat] = AData;
    }
    QImage PlatformBitmap() const override { return Platform; }
};

// An editor with its own clipboard; the clipboard stays reachable.
struct Editor {
    FakeRichEditor ed;
    // Points at the clipboard the editor owns, so it is valid only as long as ed lives.
    FakeClipBoard *clip = nullptr;
    Editor()
    {
        auto owned = std::make_unique<FakeClipBoard>();
        // The pointer has to be taken before the move, because the unique_ptr is empty after it.
        clip = owned.get();
        ed.SetClipBoard(std::move(owned));
    }
};

// RTF and HTML engines that record what they are given; removed again at the
// end of a test so no other test sees them.
struct FormatHooks {
    // Set only when the deferred insert runs, so an empty value means the RTF reader never got as
    // far as inserting.
    QByteArray rtfIn;
    QString htmlIn;
    // With false nothing is registered, but the destructor still clears the hooks, so the editor
    // ends up with no RTF or HTML engine.
    explicit FormatHooks(bool AWithHooks = true)
    {
        if (!AWithHooks)
            return;
        TClipBoardFormatHooks hooks;
        // Wraps the selected text, so a test can compare the exact bytes, such as "{\rtf1 llo
        // wo}".
        hooks.BuildSelectionRTF = [](TQxRichEditorBase &AEditor) {
            return "{\\rtf1 " + AEditor.SelectedText().toUtf8() + "}";
        };
        hooks.BuildSelectionHTML = [](TQxRichEditorBase &AEditor) {
            return "<b>" + AEditor.SelectedText() + "</b>";
        };
        // Text holding "broken" is refused as the readers refuse what is
        // beyond their limits: while it is read, before it goes in.
        hooks.ReadRTF = [this](TQxRichEditorBase &AEditor, const QByteArray &ARTF) {
            if (ARTF.contains("broken"))
                throw qx::Error(QStringLiteral("refused"));
            // Reading returns a deferred insert: the recording and the insert happen only when the
            // editor runs it. A throw during the read therefore leaves both the document and rtfIn
            // untouched.
            return TClipBoardFormatHooks::TInsert([this, &AEditor, ARTF] {
                rtfIn = ARTF;
                // The marker text shows in the plain text which reader's insert won.
                AEditor.InsertText(QStringLiteral("<rtf>"));
            });
        };
        hooks.ReadHTML = [this](TQxRichEditorBase &AEditor, const QString &AHTML) {
            if (AHTML.contains(QLatin1String("broken")))
                throw qx::Error(QStringLiteral("refused"));
            return TClipBoardFormatHooks::TInsert([this, &AEditor, AHTML] {
                htmlIn = AHTML;
                AEditor.InsertText(QStringLiteral("<html>"));
            });
        };
        RegisterClipBoardFormatHooks(std::move(hooks));
    }
    // The registered lambdas capture this, so they must be unregistered before the object is
    // destroyed.
    ~FormatHooks() { RegisterClipBoardFormatHooks({}); }
};

QImage solid(int AWidth, int AHeight, QRgb AColor)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(AColor);
    return image;
}

QByteArray png(const QImage &AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
}

// The editor's own format for AText, selected whole in an editor of its own.
QByteArray selectionStream(const QString &AText)
{
    FakeRichEditor source;
    DocBuilder(source).T(AText).SelFrom(0).SelTo(int(AText.size()));
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    source.SaveSelectionToStream(buffer);
    return stream;
}

// The editor's own format for the selection of a document ABuild makes.
QByteArray selectionStream(const std::function<void(DocBuilder &)> &ABuild)
{
    // ABuild has to set the selection itself; the builder sets none here.
    FakeRichEditor source;
    DocBuilder b(source);
    ABuild(b);
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    source.SaveSelectionToStream(buffer);
    return stream;
}

} // namespace

// A copy writes text, RTF, HTML and the stream. Document, element count, Modified flag, selection
// length and redo step all stay unchanged, even though the selection cuts through both runs.
TEST(ClipboardCopy, WritesStreamRTFAndTextAndLeavesDocumentAndUndoAsTheyWere)
{
    FormatHooks hooks;
    Editor e;
    DocBuilder(e.ed).T("Hello ").T("world", [](TTextElement &t) { t.Font.Style = fsBold; });
    // An undone change, so that Redo has something to lose.
    e.ed.PushUndo();
    e.ed.SetCaret(cpEndDoc);
    e.ed.InsertText(QStringLiteral("!"));
    // The undo leaves the typed "!" as a redo step, which the copy must keep.
    e.ed.Undo();
    ASSERT_TRUE(e.ed.CanRedo());
    e.ed.SelectText(2, 6); // "llo wo": both runs are cut by the selection
    const QString before = DumpDocument(e.ed);
    const int count = e.ed.ElementCount();
    e.ed.SetModified(false);

    e.ed.CopyToClipboard();

    EXPECT_EQ(e.clip->GetData(cfText), "llo wo");
    EXPECT_EQ(e.clip->GetData(cfRTF), "{\\rtf1 llo wo}");
    EXPECT_EQ(e.clip->GetData(cfHTML), "<b>llo wo</b>");
    EXPECT_FALSE(e.clip->GetData(cfRichTextStream).isEmpty());
    EXPECT_EQ(DumpDocument(e.ed), before);
    EXPECT_EQ(e.ed.ElementCount(), count);
    EXPECT_FALSE(e.ed.Modified());
    EXPECT_EQ(e.ed.SelLength(), 6);
    EXPECT_TRUE(e.ed.CanRedo());
    // The redo still brings back the "!", so the copy did not drop the redo branch.
    e.ed.Redo();
    EXPECT_EQ(e.ed.ContentAsPlainText(), "Hello world!");
}

// A copy puts back only the runs it split: what points elsewhere in the
// document stays, such as a typed word waiting for its correction.
TEST(ClipboardCopy, KeepsWhatPointsIntoTheRestOfTheDocument)
{
    FormatHooks hooks;
    Editor e;
    quint64 ticket = 0;
    // "helo" is reported as an error and its correction postponed; the returned ticket refers to
    // that typed word in the document.
    e.ed.OnCorrectWord = [&](TQxRichEditorBase *ASender, QString &AWord, bool &AError) {
        AError = AWord == QLatin1String("helo");
        if (AError)
            ticket = ASender->PostponeWordCorrection();
    };
    for (const QChar c : QStringLiteral("some text, helo "))
        e.ed.InsertChar(c);
    // A nonzero ticket shows that the word callback ran for "helo" while typing.
    ASSERT_NE(ticket, 0u);
    e.ed.SelectText(1, 6); // "ome te": the first run is cut twice
    const QString before = DumpDocument(e.ed);
    e.ed.CopyToClipboard();
    EXPECT_EQ(e.clip->GetData(cfText), "ome te");
    EXPECT_EQ(DumpDocument(e.ed), before);
    // The postponed correction still succeeds after the copy, so the element the ticket refers to
    // survived it.
    EXPECT_TRUE(e.ed.CorrectPostponedWord(ticket, QStringLiteral("hello")));
    EXPECT_EQ(e.ed.ContentAsPlainText(), "some text, hello ");
}

TEST(ClipboardCopy, EmptyDocumentLeavesTheClipboardAlone)
{
    // With no content, the copy neither clears the clipboard nor writes to it, so data already
    // there stays.
    Editor e;
    e.clip->SetData(cfText, "kept");
    e.ed.CopyToClipboard();
    EXPECT_EQ(e.clip->Clears, 0);
    EXPECT_EQ(e.clip->GetData(cfText), "kept");
}

// A caret without a selection still clears the clipboard and writes every format, with empty
// content. Pasting that set into "xy" inserts nothing.
TEST(ClipboardCopy, EmptySelectionCopiesNothingButTheFormats)
{
    FormatHooks hooks;
    Editor e;
    DocBuilder(e.ed).T("abc").Caret(1);
    e.ed.CopyToClipboard();
    EXPECT_TRUE(e.clip->HasFormat(cfRichTextStream));
    EXPECT_EQ(e.clip->GetData(cfText), "");
    EXPECT_EQ(e.clip->GetData(cfRTF), "{\\rtf1 }");

    Editor target;
    DocBuilder(target.ed).T("xy").Caret(1);
    // Copying the whole map hands every format to the second editor's clipboard.
    target.clip->Formats = e.clip->Formats;
    target.ed.PasteFromClipboard();
    EXPECT_EQ(target.ed.ContentAsPlainText(), "xy");
}

TEST(ClipboardCopy, WithoutAnRTFEngineTheOtherFormatsStillGo)
{
    // No FormatHooks here, so no RTF builder is registered; RTF is left out while text and stream
    // still go.
    Editor e;
    DocBuilder(e.ed).T("abc").SelFrom(0).SelTo(2);
    e.ed.CopyToClipboard();
    EXPECT_FALSE(e.clip->HasFormat(cfRTF));
    EXPECT_EQ(e.clip->GetData(cfText), "ab");
    EXPECT_TRUE(e.clip->HasFormat(cfRichTextStream));
}

// The pasted run keeps size 20 and italic, and replaces "plain", selected at offset 4 with length
// 5, which was the last run.
TEST(ClipboardPaste, CopyThenPasteKeepsFontsAndReplacesTheSelection)
{
    Editor e;
    DocBuilder(e.ed)
        .T("big", [](TTextElement &t) {
            t.Font.Size = 20;
            t.Font.Style = fsItalic;
        })
        .T(" plain");
    e.ed.SelectText(0, 3);
    e.ed.CopyToClipboard();
    e.ed.SelectText(4, 5); // "plain"
    e.ed.PasteFromClipboard();
    EXPECT_EQ(e.ed.ContentAsPlainText(), "big big");
    // The pasted run is the last element, because it replaced the document's final run.
    const TREElement *pasted = e.ed.GetElement(e.ed.ElementCount() - 1);
    EXPECT_EQ(pasted->Text, "big");
    EXPECT_EQ(pasted->Font.Size, 20);
    EXPECT_EQ(pasted->Font.Style, TFontStyles(fsItalic));
    EXPECT_EQ(e.ed.Producer(), pFMX);
}

// The stream is preferred over text. A damaged stream throws StreamError instead of falling back
// to the text, and the content and selection stay.
TEST(ClipboardPaste, DamagedStreamRaisesAndKeepsTheSelection)
{
    Editor e;
    DocBuilder(e.ed).T("keep me").SelFrom(0).SelTo(4);
    e.clip->SetData(cfRichTextStream, "not a stream");
    e.clip->SetData(cfText, "text");
    EXPECT_THROW(e.ed.PasteFromClipboard(), qx::objectstream::StreamError);
    EXPECT_EQ(e.ed.ContentAsPlainText(), "keep me");
    EXPECT_EQ(e.ed.SelLength(), 4);
}

// Stream goes before RTF, then HTML, then text. A present but empty RTF or HTML still wins and
// inserts nothing, leaving "sel" in place. A trailing NUL is dropped before the reader sees the
// data: "{r}\0" reaches it as "{r}". HTML is passed on from its "<html>" tag, or whole if it has
// none, and UTF-16 with a FF FE mark is decoded first. In the text cases the text lands at offset
// 1, ahead of "sel", which stays.
TEST(ClipboardPaste, TheRichestFormatPresentWins)
{
    const QByteArray stream = selectionStream("native");
    const QByteArray html = "Version:0.9\r\nStartHTML:71\r\n<html><body>x</body></html>";
    struct Case {
        const char *name;
        std::map<TQxClipBoardFormat, QByteArray> formats;
        bool engines;
        QString text; // after pasting into "[sel]" with "sel" selected
        QByteArray rtfIn;
        QString htmlIn;
    };
    const std::vector<Case> cases = {
        {"stream before all", {{cfRichTextStream, stream}, {cfRTF, "r"}, {cfText, "t"}}, true,
         "[native]", "", ""},
        {"RTF before HTML and text", {{cfRTF, QByteArray("{r}\0", 4)}, {cfHTML, html}, {cfText, "t"}},
         true, "[<rtf>]", "{r}", ""},
        {"empty RTF wins and inserts nothing", {{cfRTF, ""}, {cfText, "t"}}, true, "[sel]", "", ""},
        {"RTF without an engine falls to text", {{cfRTF, "{r}"}, {cfText, "t"}}, false, "[tsel]",
         "", ""},
        {"HTML from its tag on", {{cfHTML, html}, {cfText, "t"}}, true, "[<html>]", "",
         "<html><body>x</body></html>"},
        {"HTML without its tag is a fragment", {{cfHTML, "<p>x</p>"}, {cfText, "t"}}, true,
         "[<html>]", "", "<p>x</p>"},
        {"HTML in UTF-16 with its mark", {{cfHTML, QByteArray("\xFF\xFE<\0b\0>\0\0\0", 10)}}, true,
         "[<html>]", "", "<b>"},
        {"empty HTML keeps the selection", {{cfHTML, QByteArray("\0", 1)}, {cfText, "t"}}, true,
         "[sel]", "", ""},
        {"text with line ends", {{cfText, "a\r\nb"}}, true, "[a\r\nbsel]", "", ""},
        {"nothing", {}, true, "[sel]", "", ""},
    };
    for (const Case &c : cases) {
        // The hooks are made per case, so the case without engines registers none.
        FormatHooks hooks(c.engines);
        Editor e;
        DocBuilder(e.ed).T("[").T("sel").SelFrom(0).SelTo(3).T("]");
        // The builder's selection is replaced: the caret goes to offset 1, and then "sel", at
        // offsets 1 to 3, is selected.
        e.ed.SetCaret(1);
        e.ed.SelectText(1, 3);
        e.clip->Formats = c.formats;
        e.ed.PasteFromClipboard();
        EXPECT_EQ(e.ed.ContentAsPlainText(), c.text) << c.name;
        EXPECT_EQ(hooks.rtfIn, c.rtfIn) << c.name;
        EXPECT_EQ(hooks.htmlIn, c.htmlIn) << c.name;
    }
}

// A piece of a list, pasted where no list is, brings its markers in a list
// of their own; pasted into a list, its items join that list.
TEST(ClipboardPaste, APieceOfAListKeepsEveryMarkerInsideAList)
{
    using Build = std::function<void(DocBuilder &)>;
    // Item text as a list made of plain paragraphs has it: 24 pixels more
    // indent, and the marker column.
    const auto inList = [](TTextElement &ARun) {
        ARun.Indent = 24;
        ARun.BulletIndent = 27;
    };
    // Selects from char 1 of "ab" to char 1 of "cd": "b", the break, the second marker and "c".
    const Build acrossTwoItems = [&](DocBuilder &b) {
        b.BS().Bullet().T("ab", inList).SelFrom(1).LB().Bullet().T("cd", inList).SelTo(1).BE();
    };
    const Build plainParagraph = [](DocBuilder &b) { b.T("plain").Caret(5); };
    const struct {
        const char *What;
        Build Source;
        Build Target;
        const char *Expected;
        const char *Lists;
    } cases[] = {
        {"across two items, to the end of a plain paragraph", acrossTwoItems, plainParagraph,
         "T\"plain\" T\"b\" LB BS BUL T\"c\" BE|", "1."},
        {"across two items, into the middle of a paragraph", acrossTwoItems,
         [](DocBuilder &b) { b.T("plain").Caret(2); }, "T\"pl\" T\"b\" LB BS BUL T\"c\" BE| T\"ain\"",
         "1."},
        {"from an item's marker on, into the middle of a line",
         [](DocBuilder &b) { b.BS().Bullet().SelFrom(0).T("ab").LB().Bullet().T("cd").SelTo(2).BE(); },
         [](DocBuilder &b) { b.T("plain").Caret(2); },
         "T\"pl\" LB BS BUL T\"ab\" LB BUL T\"cd\" BE| T\"ain\"", "1. 2."},
        {"the end of one list and the start of the next",
         [](DocBuilder &b) { b.BS().Bullet().T("a").SelFrom(0).BE().LB().BS().Bullet().T("b").SelTo(1).BE(); },
         plainParagraph, "T\"plain\" T\"a\" LB BS BUL T\"b\" BE|", "1."},
        {"a whole list, to a paragraph before another list",
         [](DocBuilder &b) { b.BS().SelFrom(0).Bullet().T("a").BE().SelTo(1); },
         [](DocBuilder &b) { b.T("plain").Caret(5).LB().BS().Bullet().T("y").BE(); },
         "T\"plain\" LB BS BUL T\"a\" BE| LB BS BUL T\"y\" BE", "1. | 1."},
        {"across two items, into a list item", acrossTwoItems,
         [](DocBuilder &b) { b.BS().Bullet().T("xy").Caret(1).BE(); },
         "BS BUL T\"x\" T\"b\" LB BUL T\"c|\" T\"y\" BE", "1. 2."},
    };
    for (const auto &c : cases) {
        Editor e;
        DocBuilder b(e.ed);
        c.Target(b);
        // Only the Source document's selection goes into the stream.
        e.clip->SetData(cfRichTextStream, selectionStream(c.Source));
        e.ed.PasteFromClipboard();
        EXPECT_EQ(DumpDocument(e.ed), QString::fromUtf8(c.Expected)) << c.What;
        // ListShape lists each list's item numbers; two separate lists show as "1. | 1.".
        EXPECT_EQ(ListShape(*e.ed.Context()), c.Lists) << c.What;
    }

    // Text out of a list that lands outside one leaves the list's indent
    // behind, as an item taken out of its list does; the item keeps it.
    Editor e;
    DocBuilder b(e.ed);
    plainParagraph(b);
    e.clip->SetData(cfRichTextStream, selectionStream(acrossTwoItems));
    e.ed.PasteFromClipboard();
    // Index 1 is the "b" that landed in plain text, and index 5 is "c" inside the pasted list.
    ASSERT_EQ(DumpElements(*e.ed.Context()), "T\"plain\" T\"b\" LB BS BUL T\"c\" BE");
    // The plain-text "b" drops both its 24 indent and its 27 bullet indent.
    EXPECT_EQ(e.ed.GetElement(1)->Indent, 0);
    EXPECT_EQ(e.ed.GetElement(1)->BulletIndent, 0);
    EXPECT_EQ(e.ed.GetElement(5)->Indent, 24);
}

// The stored picture always keeps its own size, while the shown size may be smaller. The 800 x 100
// bitmap is shown at 320 x 40, which keeps its 8 : 1 ratio. A platform bitmap takes at least one
// undo push.
TEST(ClipboardPaste, PicturesFromPNGAndFromThePlatformBitmap)
{
    struct Case {
        const char *name;
        bool asPNG;
        QSize size;
        QSize shown;
        int undoPushes;
    };
    // The fake control is 400 x 300.
    const std::vector<Case> cases = {
        {"small PNG at its own size", true, {40, 30}, {40, 30}, 0},
        {"small platform bitmap", false, {40, 30}, {40, 30}, 1},
        {"wide platform bitmap fitted", false, {800, 100}, {320, 40}, 1},
    };
    for (const Case &c : cases) {
        Editor e;
        DocBuilder(e.ed).T("ab").Caret(1);
        const QImage image = solid(c.size.width(), c.size.height(), 0xFF102030u);
        if (c.asPNG)
            e.clip->SetData(cfBitmap, png(image));
        else
            e.clip->Platform = image;
        const int pushes = e.ed.UndoPushes;
        e.ed.PasteFromClipboard();
        const TPictureElement *picture = nullptr;
        for (int i = 0; i < e.ed.ElementCount() && !picture; ++i)
            picture = ElementAs<TPictureElement>(e.ed.GetElement(i));
        ASSERT_NE(picture, nullptr) << c.name;
        EXPECT_EQ(picture->Picture().size(), c.size) << c.name;
        EXPECT_EQ(QSize(picture->PictureWidth(), picture->PictureHeight()), c.shown) << c.name;
        EXPECT_GE(e.ed.UndoPushes - pushes, c.undoPushes) << c.name;
        // Pictures add no plain text, so the text stays "ab".
        EXPECT_EQ(e.ed.ContentAsPlainText(), "ab") << c.name;
    }
}

// Data that cannot be decoded as a PNG throws, and the document keeps its single run.
TEST(ClipboardPaste, BrokenPNGRaisesAndInsertsNothing)
{
    Editor e;
    DocBuilder(e.ed).T("ab").Caret(1);
    e.clip->SetData(cfBitmap, "\x89PNG\r\n\x1a\nbroken");
    EXPECT_ANY_THROW(e.ed.PasteFromClipboard());
    EXPECT_EQ(e.ed.ElementCount(), 1);
}

// The copy replaces the old text with a PNG that decodes back to the same image, plus a DIB: a
// 40-byte header, then 2 x 3 pixels of 4 bytes each.
TEST(ClipboardBitmap, PNGAndA32BitBottomUpDIB)
{
    Editor e;
    e.clip->SetData(cfText, "old");
    QImage image = solid(2, 3, 0xFF000000u);
    image.setPixel(0, 2, qRgba(0x11, 0x22, 0x33, 0x80)); // bottom left
    image.setPixel(1, 0, 0xFFFFFFFFu);                   // top right
    e.ed.CopyBitmapToClipboard(image);

    EXPECT_FALSE(e.clip->HasFormat(cfText));
    EXPECT_EQ(QImage::fromData(e.clip->GetData(cfBitmap), "PNG").convertToFormat(QImage::Format_ARGB32),
              image);
    const QByteArray dib = e.clip->GetData(cfBitmapWin);
    ASSERT_EQ(dib.size(), 40 + 2 * 3 * 4);
    const auto *d = reinterpret_cast<const uchar *>(dib.constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(d), 40u);
    // A positive height of 3 means bottom-up rows, with 1 plane, 32 bits per pixel and no
    // compression (0).
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 4), 2);
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 8), 3);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 12), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 14), 32);
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 16), 0u);
    // The first pixel is the image's bottom-left one, stored as blue, green, red, alpha.
    EXPECT_EQ(dib.mid(40, 4), QByteArray("\x33\x22\x11\x80", 4));
    // Pixel 5 is the last one of the last stored row, that is, the top-right white pixel.
    EXPECT_EQ(dib.mid(40 + 5 * 4, 4), QByteArray("\xFF\xFF\xFF\xFF", 4));
}

// Each format on its own counts as content except HTML; an empty clipboard counts as none.
TEST(ClipboardContent, EveryFormatButHTMLAloneCounts)
{
    const std::vector<std::pair<TQxClipBoardFormat, bool>> cases = {
        {cfText, true},      {cfRTF, true},    {cfHTML, false},          {cfBitmap, true},
        {cfBitmapWin, true}, {cfStream, true}, {cfRichTextStream, true},
    };
    for (const auto &[format, counts] : cases) {
        Editor e;
        e.clip->SetData(format, "x");
        EXPECT_EQ(e.ed.ClipboardHasContent(), counts) << int(format);
    }
    Editor empty;
    EXPECT_FALSE(empty.ed.ClipboardHasContent());
}

// Every format, pasted at the caret or over a selection, is one edit and one undo step. One Undo
// gives back the document from before the paste, one Redo gives back the pasted one, and typing
// afterwards is undone on its own.
TEST(ClipboardPaste, EveryFormatIsOneEditAndOneUndoStep)
{
    const QByteArray stream = selectionStream("xy");
    struct Case {
        const char *name;
        std::map<TQxClipBoardFormat, QByteArray> formats;
        QImage platform;
    };
    const std::vector<Case> cases = {
        {"the editor's own format", {{cfRichTextStream, stream}}, {}},
        {"RTF", {{cfRTF, "{r}"}}, {}},
        {"HTML", {{cfHTML, "<b>x</b>"}}, {}},
        {"text", {{cfText, "t\r\nu"}}, {}},
        {"PNG", {{cfBitmap, png(solid(4, 3, 0xFF102030u))}}, {}},
        {"platform bitmap", {}, solid(4, 3, 0xFF102030u)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool selection : {false, true}) {
            SCOPED_TRACE(selection ? "over a selection" : "at the caret");
            FormatHooks hooks;
            Editor e;
            DocBuilder(e.ed).T("ab");
            e.ed.SetCaret(cpEndDoc);
            // A typing run before the paste: Undo must not take it along.
            e.ed.InsertChar(QStringLiteral("c"));
            if (selection)
                e.ed.SelectText(1, 2);
            e.ed.SetModified(false);
            const QString before = DumpDocument(e.ed);
            // This count has to rise, showing that the paste asked the modify gate before it
            // changed anything.
            const int asked = e.ed.ModifiedAsked;
            const int changes = e.ed.ModifyIndex();
            e.clip->Formats = c.formats;
            e.clip->Platform = c.platform;

            e.ed.PasteFromClipboard();
            const QString pasted = DumpDocument(e.ed);
            EXPECT_NE(pasted, before);
            EXPECT_GT(e.ed.ModifiedAsked, asked);
            EXPECT_TRUE(e.ed.Modified());
            EXPECT_GT(e.ed.ModifyIndex(), changes);

            e.ed.Undo();
            // The "|" caret marks are removed, because the caret's position after Undo or Redo is
            // not what is being checked.
            EXPECT_EQ(DumpDocument(e.ed).remove('|'), QString(before).remove('|'));
            e.ed.Redo();
            EXPECT_EQ(DumpDocument(e.ed).remove('|'), QString(pasted).remove('|'));

            // Typing after the paste is a step of its own.
            e.ed.SetCaret(cpEndDoc);
            e.ed.InsertChar(QStringLiteral("d"));
            e.ed.Undo();
            EXPECT_EQ(DumpDocument(e.ed).remove('|'), QString(pasted).remove('|'));
        }
    }
}

// With the modify gate refusing, RTF, HTML and text each paste nothing: no change, no Modified
// flag, no new ModifyIndex and no undo step.
TEST(ClipboardPaste, ARefusedGatePastesNothing)
{
    FormatHooks hooks;
    Editor e;
    DocBuilder(e.ed).T("ab").SelFrom(0).SelTo(1);
    e.ed.AllowModify = false;
    const QString before = DumpDocument(e.ed);
    const int changes = e.ed.ModifyIndex();
    for (TQxClipBoardFormat format : {cfRTF, cfHTML, cfText}) {
        e.clip->Formats = {{format, "x"}};
        e.ed.PasteFromClipboard();
    }
    EXPECT_EQ(DumpDocument(e.ed), before);
    EXPECT_FALSE(e.ed.Modified());
    EXPECT_EQ(e.ed.ModifyIndex(), changes);
    EXPECT_FALSE(e.ed.CanUndo());
}

TEST(ClipboardPaste, DamagedDataChangesNothingAndLeavesNoUndoStep)
{
    // The selection stays too: it goes only once what replaces it is read.
    for (TQxClipBoardFormat format : {cfRichTextStream, cfRTF, cfHTML, cfBitmap}) {
        SCOPED_TRACE(int(format));
        FormatHooks hooks;
        Editor e;
        DocBuilder(e.ed).T("ab").SelFrom(0).SelTo(1);
        const QString before = DumpDocument(e.ed);
        // The same bytes serve every format: they contain "broken", which the RTF and HTML hooks
        // refuse, and they decode neither as a stream nor as a PNG.
        e.clip->SetData(format, "\x89PNG\r\n\x1a\nbroken");
        EXPECT_ANY_THROW(e.ed.PasteFromClipboard());
        EXPECT_EQ(DumpDocument(e.ed), before);
        EXPECT_FALSE(e.ed.Modified());
        EXPECT_FALSE(e.ed.CanUndo());
    }
}

// A picture that goes in again (pasted again, copied from the document, in
// a selection copied, its file inserted) shows the bitmap the document
// holds. The picture budget is the document's: one at it takes no new
// picture by any way, and counts or names what it left out.
TEST(ClipboardPaste, APictureGoingInAgainIsOneBitmapAndTheBudgetIsTheDocuments)
{
    Editor e;
    QTemporaryDir dir;
    const QByteArray bytes = png(solid(40, 30, 0xFF102030u));
    const QString file = dir.filePath(QStringLiteral("a.png"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // QImage copies that share their pixel data share a cacheKey, so one key across all pictures
    // means one bitmap.
    const auto bitmaps = [&] {
        QSet<qint64> keys;
        for (const auto &element : e.ed.Context()->Content())
            if (const auto *picture = ElementAs<TPictureElement>(element.get()))
                keys << picture->Picture().cacheKey();
        return keys;
    };
    const auto pastePng = [&] {
        // Cleared first, so cfBitmap is the only format present.
        e.clip->Clear();
        e.clip->SetData(cfBitmap, bytes);
        e.ed.PasteFromClipboard();
    };
    // Throws if there is no picture, so the way that needs one fails loudly instead of using a
    // dangling reference.
    const auto firstPicture = [&]() -> const TPictureElement & {
        for (const auto &element : e.ed.Context()->Content())
            if (const auto *picture = ElementAs<TPictureElement>(element.get()))
                return *picture;
        throw std::logic_error("no picture");
    };
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"pasted as PNG", pastePng},
        {"pasted again", pastePng},
        {"copied from the document",
         [&] {
             e.ed.CopyBitmapToClipboard(firstPicture().Picture());
             e.ed.PasteFromClipboard();
         }},
        {"in a selection copied",
         [&] {
             e.ed.SelectAll();
             e.ed.CopyToClipboard();
             // Pictures count 0 in offsets, so the plain-text length is the end offset.
             e.ed.SetCaret(int(e.ed.ContentAsPlainText().size()));
             e.ed.PasteFromClipboard();
         }},
        {"its file inserted", [&] { e.ed.InsertImage(file, 0, 0); }},
    };
    int pictures = 0;
    for (const auto &[name, way] : ways) {
        way();
        // Each way adds at least one element; the count carries over to the next way.
        EXPECT_GT(e.ed.ElementCount(), pictures) << name;
        pictures = e.ed.ElementCount();
        EXPECT_EQ(bitmaps().size(), 1) << name;
        // No way left a picture out.
        EXPECT_EQ(e.ed.PicturesLeftOut(), 0) << name;
    }

    // At the budget (one picture of all its pixels, made elsewhere): no new
    // picture goes in by any way, and the refusal names the budget.
    Editor full;
    // This picture alone fills the document's budget.
    full.ed.AddImage(QImage(16000, 16000, QImage::Format_RGB32));
    const std::pair<const char *, std::function<void()>> refused[] = {
        {"PNG pasted",
         [&] {
             full.clip->Clear();
             full.clip->SetData(cfBitmap, bytes);
             full.ed.PasteFromClipboard();
         }},
        {"bitmap pasted",
         [&] {
             full.clip->Clear();
             full.clip->Platform = solid(4, 4, 0xFF000000u);
             full.ed.PasteFromClipboard();
         }},
        {"file inserted", [&] { full.ed.InsertImage(file, 0, 0); }},
    };
    for (const auto &[name, way] : refused) {
        // Every way must throw PictureTooLarge; reaching ADD_FAILURE means that a picture went in.
        try {
            way();
            ADD_FAILURE() << name << " beyond the budget";
        } catch (const qx::PictureTooLarge &error) {
            EXPECT_EQ(error.message(), qx::PicturesLeftOutMessage(1)) << name;
        }
        // The document still holds only the one picture it started with.
        EXPECT_EQ(full.ed.ElementCount(), 1) << name;
    }
}
