// The pictures of the native stream and of documents handed from one editor
// to another: a picture shown many times is one bitmap on every road into
// the editor, and a picture too large to take in is left out and counted,
// never dropped without a word.
#include "richtext/engine/RichEditorBase.h"
#include "richtext/engine/QxClipBoard.h"
#include "richtext/model/GraphicElement.h"

#include "support/DeclaredPng.h"
#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QBuffer>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;

namespace {

QByteArray saved(TQxRichEditorBase &AEditor)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AEditor.SaveToStream(buffer);
    return buffer.data();
}

struct FakeClipBoard : TQxClipBoard {
    std::map<TQxClipBoardFormat, QByteArray> Formats;
    void Clear() override { Formats.clear(); }
    bool HasFormat(TQxClipBoardFormat AFormat) const override { return Formats.count(AFormat) > 0; }
    QByteArray GetData(TQxClipBoardFormat AFormat) const override
    {
        const auto it = Formats.find(AFormat);
        return it == Formats.end() ? QByteArray() : it->second;
    }
    void SetData(TQxClipBoardFormat AFormat, const QByteArray &AData) override { Formats[AFormat] = AData; }
    QImage PlatformBitmap() const override { return {}; }
};

// The distinct bitmaps of the document's pictures, and the pictures.
std::pair<int, int> bitmapsAndPictures(const TQxRichEditorBase &AEditor)
{
    QSet<qint64> keys;
    int pictures = 0;
    for (int i = 0; i < AEditor.ElementCount(); ++i)
        if (const auto *picture = ElementAs<TPictureElement>(AEditor.GetElement(i))) {
            keys << picture->Picture().cacheKey();
            ++pictures;
        }
    return {int(keys.size()), pictures};
}

// "before" PIC "middle" PIC PIC "after", the first two pictures one bitmap,
// the third another.
void buildDocument(FakeRichEditor &AEditor)
{
    QImage shared(3, 2, QImage::Format_RGB32);
    shared.fill(0xFF2040A0u);
    QImage other(2, 2, QImage::Format_RGB32);
    other.fill(0xFFA04020u);
    const auto picture = [](const QImage &ABitmap) {
        auto element = std::make_unique<TPictureElement>();
        element->SetPicture(ABitmap);
        return element;
    };
    DocBuilder(AEditor)
        .T("before")
        .Add(picture(shared))
        .T("middle")
        .Add(picture(shared))
        .Add(picture(other))
        .T("after");
}

} // namespace

TEST(StreamPictures, APictureShownOftenStaysOneBitmapOnEveryRoadIn)
{
    FakeRichEditor source;
    buildDocument(source);
    const QByteArray stream = saved(source);

    FakeRichEditor loaded;
    QBuffer in;
    in.setData(stream);
    in.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(in);
    EXPECT_EQ(bitmapsAndPictures(loaded), std::make_pair(2, 3));

    // Pasted: the editor's own format on the clipboard.
    FakeRichEditor pasted;
    DocBuilder(pasted).T("x").Caret(1);
    auto clipboard = std::make_unique<FakeClipBoard>();
    clipboard->Formats[cfRichTextStream] = stream;
    pasted.SetClipBoard(std::move(clipboard));
    pasted.PasteFromClipboard();
    EXPECT_EQ(bitmapsAndPictures(pasted), std::make_pair(2, 3));
    EXPECT_EQ(pasted.PicturesLeftOut(), 0);

    // Undone and redone: the snapshots hold the same bitmaps.
    pasted.Undo();
    pasted.Redo();
    EXPECT_EQ(bitmapsAndPictures(pasted), std::make_pair(2, 3));

    // Handed over from an editor that read it aside: the very bitmaps move.
    const QString shape = DumpElements(*source.Context());
    const qint64 key = ElementAs<TPictureElement>(source.GetElement(1))->Picture().cacheKey();
    FakeRichEditor taken;
    DocBuilder(taken).T("old document");
    taken.TakeDocument(source);
    EXPECT_EQ(DumpElements(*taken.Context()), shape);
    EXPECT_EQ(ElementAs<TPictureElement>(taken.GetElement(3))->Picture().cacheKey(), key);
    EXPECT_TRUE(source.IsEmpty());

    FakeRichEditor inserted;
    DocBuilder(inserted).T("[]").Caret(1);
    inserted.InsertDocument(taken);
    EXPECT_EQ(DumpDocument(inserted), "T\"[\" T\"before\" PIC T\"middle\" PIC PIC T\"after|\" T\"]\"");
    EXPECT_EQ(ElementAs<TPictureElement>(inserted.GetElement(4))->Picture().cacheKey(), key);
}

TEST(StreamPictures, PicturesTooLargeToTakeInAreLeftOutAndCounted)
{
    FakeRichEditor source;
    buildDocument(source);
    // The shared picture (written once for each of its elements) is too
    // large: both of its elements go, the other picture and the text stay.
    const QByteArray stream = qx::test::DeclarePngSize(saved(source), 2, 60000, 60000);
    const QString kept = "T\"before\" T\"middle\" PIC T\"after\"";

    FakeRichEditor loaded;
    QBuffer in;
    in.setData(stream);
    in.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(in);
    EXPECT_EQ(DumpElements(*loaded.Context()), kept);
    EXPECT_EQ(loaded.PicturesLeftOut(), 2);

    FakeRichEditor pasted;
    auto clipboard = std::make_unique<FakeClipBoard>();
    clipboard->Formats[cfRichTextStream] = stream;
    pasted.SetClipBoard(std::move(clipboard));
    pasted.PasteFromClipboard();
    EXPECT_EQ(DumpElements(*pasted.Context()), kept);
    EXPECT_EQ(pasted.PicturesLeftOut(), 2);

    // The count goes with a document handed over, and the next read says
    // its own.
    FakeRichEditor taken;
    taken.TakeDocument(loaded);
    EXPECT_EQ(taken.PicturesLeftOut(), 2);
    QBuffer again;
    again.setData(saved(taken));
    again.open(QIODevice::ReadOnly);
    taken.Clear();
    taken.LoadFromStream(again);
    EXPECT_EQ(taken.PicturesLeftOut(), 0);
    // The runs that met joined as a save joins them.
    EXPECT_EQ(DumpElements(*taken.Context()), "T\"beforemiddle\" PIC T\"after\"");
}

TEST(StreamPictures, AHandOverTheGateRefusesChangesNothing)
{
    FakeRichEditor source;
    buildDocument(source);
    FakeRichEditor target;
    DocBuilder(target).T("keep").Caret(2);
    target.AllowModify = false;
    target.TakeDocument(source);
    EXPECT_EQ(DumpDocument(target), "T\"ke|ep\"");
    EXPECT_EQ(source.ElementCount(), 6);
}
