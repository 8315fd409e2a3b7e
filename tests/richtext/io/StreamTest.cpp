// The native rich-text stream: golden bytes, round trips, loading rules,
// damaged input, and the pictures of the stream and of documents handed from
// one editor to another.
#include "richtext/model/BulletElement.h"
#include "richtext/io/ElementSaver.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/TableElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/objectstream/ObjectReader.h"
#include "platform/objectstream/ObjectWriter.h"
#include "platform/objectstream/StreamError.h"

#include "support/DeclaredPng.h"
#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeClipBoard.h"
#include "support/FakeRichEditor.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::objectstream::ObjectReader;
using qx::objectstream::ObjectWriter;
using qx::objectstream::StreamError;
using qx::objectstream::Value;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeClipBoard;
using qx::test::FakeRichEditor;

namespace {

// Writes the whole editor, state record first, into an in-memory buffer and returns the bytes.
// Most tests use this as the reference stream and compare it byte for byte.
QByteArray saved(TQxRichEditorBase &AEditor)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AEditor.SaveToStream(buffer);
    return buffer.data();
}

// A stream to read from, positioned at its start.
struct Input {
    // setData comes before open so that reading starts at position 0. Buffer is a member and
    // outlives the load, so a test can check how far the editor read and what tail is left.
    explicit Input(const QByteArray &ABytes)
    {
        Buffer.setData(ABytes);
        Buffer.open(QIODevice::ReadOnly);
    }
    QBuffer Buffer;
};

// The Input is local here, so any bytes the load leaves unread are thrown away. Tests that check
// the tail build an Input themselves.
void load(TQxRichEditorBase &AEditor, const QByteArray &ABytes)
{
    Input in(ABytes);
    AEditor.LoadFromStream(in.Buffer);
}

// A short string of the format: length byte, then the ASCII bytes.
QByteArray ss(const char *AText)
{
    // One length byte comes before the text, so "Hi" becomes three bytes: 2, 'H', 'i'. The golden
    // tests spell every name and identifier this way.
    const QByteArray text(AText);
    return char(text.size()) + text;
}

QByteArray bytes(std::initializer_list<int> AValues)
{
    // Each int is narrowed to one char, so raw byte runs in the golden expectations can be written
    // as lists.
    QByteArray b;
    for (int v : AValues)
        b.append(char(v));
    return b;
}

// One element record, the way a stream of another writer could hold it.
QByteArray elementRecord(const QString &AClass, const std::vector<std::pair<QString, Value>> &AProps)
{
    // An element is two records: a class-name record naming the element class, then a property
    // record whose names all carry the "SaveElement." prefix. The results of several calls can be
    // joined into a sequence of element pairs.
    ObjectWriter w;
    w.beginRecord(TElementClassSaver::ClassName);
    w.writeString(QStringLiteral("ElementClass"), AClass);
    w.endRecord();
    w.beginRecord(TElementSaver::ClassName);
    for (const auto &[name, value] : AProps)
        w.writeProperty(QStringLiteral("SaveElement.") + name, value);
    w.endRecord();
    return w.takeData();
}

QByteArray stateRecord(const TMemoState &AState)
{
    TMemoState state = AState;
    // Only the state record is written. Tests put it in front of element pairs, because a stream
    // of pairs with no state record is rejected (see GarbageRaisesAfterFiringTheChange).
    ObjectWriter w;
    TStateSaver(state).Write(w);
    return w.takeData();
}

// Version 1 is the state version that gets applied; version 2 is read but ignored
// (StateOfAnotherVersionIsReadButNotApplied). Caret and selection at -1 place no caret. pVCL
// instead of pFMX turns on font scaling for the elements loaded.
TMemoState version1(TRTEProducer AProducer = pFMX)
{
    TMemoState s;
    s.Version = 1;
    s.Producer = AProducer;
    s.Caret = -1;
    s.SelectionFrom = -1;
    s.SelectionTo = -1;
    return s;
}

// The default size of 12 is what an unscaled run reads back. A size of 9 from an older producer
// comes back as 12.
QByteArray textPair(const QString &AText, int AFontSize = 12)
{
    return elementRecord(QStringLiteral("TTextElement"),
                         {{"Text", Value::string(AText)}, {"FontSize", Value::integer(AFontSize)}});
}

// The bytes are used as the Picture.Data binary value, the form in which pictures from other
// writers reach the loader.
QByteArray png(const QImage &AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
}

// A small PNG whose header declares AWidth x AHeight pixels (its CRC left
// wrong: the size is read before anything is checked or allocated).
QByteArray pngDeclaring(quint32 AWidth, quint32 AHeight)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes = png(image);
    // The PNG signature is 8 bytes, followed by the IHDR chunk's 4-byte length and 4-byte type.
    // The big-endian width therefore starts at byte 16 and the height at byte 20.
    qToBigEndian(AWidth, bytes.data() + 16);
    qToBigEndian(AHeight, bytes.data() + 20);
    return bytes;
}

// A document of every element kind, with formats, a picture and a list.
void buildRichDocument(FakeRichEditor &ed)
{
    // The element indexes are fixed by this order: 0 bold run, 1 UTF-8 run, 2 line break, 3 tab, 4
    // rule, 5 picture, 6 named picture, 7 emoticon, 8 graphic, 9 table, 10 bullet start, 11
    // bullet, 12 "item", 13 bullet end. The round-trip test reads elements 4, 5, 10 and 11 by
    // these numbers.
    DocBuilder b(ed);
    b.T("Bold red", [](TTextElement &t) {
        t.Font.Family = "Courier New";
        t.Font.Size = 14;
        t.Font.Style = fsBold | fsUnderline;
        t.TextColor = 0xFFFF0000u;
        t.Color = 0xFF00FF00u;
        t.Alignment = taCenter;
        t.Baseline = tbSuperScript;
        t.Hint = "hint";
        t.Comment = "comment";
        t.URL = "https://example.org";
        t.Tag = -7;
        t.TagText = "tag text";
        t.Error = true;
        t.StyleTag = 2;
        t.Line = true;
        t.Highlight = true;
        t.Indent = 300;
    });
    b.T(QString::fromUtf8("caf\u00e9 \u4e2d\u6587"), [](TTextElement &t) { t.MergeRef = "Name"; });
    b.LB().Tab();
    b.HR();
    // Last() is the rule just added, so both casts reach that element.
    static_cast<TLineElement *>(b.Last())->Style = psDashDot;
    static_cast<TLineElement *>(b.Last())->Width = 3;
    b.Pic(5, 3).NPic("flower", 40, 30).Emo("smile").Graphic("chart", 100, 200);
    b.Add(std::make_unique<TTableElement>());
    b.BS();
    static_cast<TBulletStart *>(b.Last())->StartIndent = 24;
    b.Bullet(btNumber);
    auto *bullet = static_cast<TBulletElement *>(b.Last());
    bullet->Index = 3;
    bullet->Bullet = "*";
    bullet->BulletFont = "Symbol";
    bullet->BulletFormat = "%d)";
    bullet->Spacing = 5;
    bullet->Width = 18;
    // Caret and selection positions count characters in the last run, "item".
    b.T("item").Caret(2).SelFrom(1).SelTo(3);
    b.BE();
    ed.SetAuthor("Ann");
    ed.SetComments(QString::fromUtf8("r\u00e9sum\u00e9"));
    ed.SetTags("a;b");
    ed.SetLastModifiedBy("Bob");
    ed.SetFont(TFont{"Verdana", 10, fsItalic});
    ed.SetFontColor(0xFF112233u);
    // The viewport starts at the origin here. The round-trip test moves it to 40 before saving to
    // check that the offset survives.
    ed.ViewportPosition = QPointF(0, 0);
}

// The distinct bitmaps of the document's pictures, and the pictures.
std::pair<int, int> bitmapsAndPictures(const TQxRichEditorBase &AEditor)
{
    // QImage::cacheKey is the same for images that share pixel data, so the set size counts
    // distinct bitmaps. For buildPictureDocument a loss-free road gives (2, 3): two bitmaps, three
    // pictures.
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
void buildPictureDocument(FakeRichEditor &AEditor)
{
    // Six elements come out: 0 "before", 1 PIC, 2 "middle", 3 PIC, 4 PIC, 5 "after". One QImage
    // feeds elements 1 and 3, and the tests check through cache keys that they still share it.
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

TEST(StreamGolden, ClassNameRecordOfATextRun)
{
    // The 53 bytes add up as 4 for "TPF0", 19 for the class name, 1 terminator, 13 for
    // "ElementClass", 1 value-kind byte, 13 for "TTextElement", and 2 closing zeros.
    TElementClassSaver saver;
    saver.ElementClass = "TTextElement";
    ObjectWriter w;
    saver.Write(w);
    const QByteArray expected = QByteArray("TPF0") + ss("TElementClassSaver") + '\0' + ss("ElementClass")
                                + char(0x06) + ss("TTextElement") + '\0' + '\0';
    ASSERT_EQ(expected.size(), 53);
    EXPECT_EQ(w.data(), expected);
}

TEST(StreamGolden, EmptyDocumentIsTheStateRecordAlone)
{
    FakeRichEditor ed; // caret -1, nothing selected, "Arial" 12, black text
    const QByteArray expected =
        QByteArray("TPF0") + ss("TStateSaver") + '\0'
        + ss("SaveState.Producer") + char(0x07) + ss("pFMX")
        + ss("SaveState.FontName") + char(0x06) + ss("Arial")
        + ss("SaveState.FontSize") + bytes({0x02, 0x0C})
        + ss("SaveState.FontStyle") + bytes({0x0B, 0x00})
        + ss("SaveState.TextColorC") + bytes({0x04, 0x00, 0x00, 0x00, 0xFF})
        + ss("SaveState.ColorC") + bytes({0x02, 0x00})
        + ss("SaveState.Caret") + bytes({0x02, 0xFF})
        + ss("SaveState.CaretIndex") + bytes({0x02, 0xFF})
        + ss("SaveState.SelectionFrom") + bytes({0x02, 0xFF})
        + ss("SaveState.SelectionFromIndex") + bytes({0x02, 0x00})
        + ss("SaveState.SelectionTo") + bytes({0x02, 0xFF})
        + ss("SaveState.SelectionToIndex") + bytes({0x02, 0x00})
        + ss("SaveState.Version") + bytes({0x02, 0x01})
        + ss("SaveState.Top") + bytes({0x02, 0x00})
        + ss("SaveState.Left") + bytes({0x02, 0x00})
        + bytes({0x00, 0x00});
    // An editor with no elements saves as the state record alone, with no element pairs after it.
    EXPECT_EQ(saved(ed), expected);

    FakeRichEditor other;
    // Because the caret was saved as -1, the loaded caret is on no element.
    load(other, expected);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(other.Caret()->Element, nullptr);
    EXPECT_EQ(other.Producer(), pFMX);
}

TEST(StreamGolden, ElementRecordOfATextRunInDeclarationOrder)
{
    TTextElement run;
    run.Text = "Hi";
    ObjectWriter w;
    // Properties are written in a fixed order, and the byte comparison also pins that order.
    // Moving a property changes the golden bytes.
    TElementSaver(run).Write(w);
    const QByteArray expected =
        QByteArray("TPF0") + ss("TElementSaver") + '\0'
        + ss("SaveElement.Alignment") + char(0x07) + ss("taLeftJustify")
        + ss("SaveElement.Baseline") + char(0x07) + ss("tbRegular")
        + ss("SaveElement.BulletIndent") + bytes({0x02, 0x00})
        + ss("SaveElement.ColorC") + bytes({0x02, 0x00})
        + ss("SaveElement.TextColorC") + bytes({0x04, 0x00, 0x00, 0x00, 0xFF})
        + ss("SaveElement.FontName") + char(0x06) + ss("Arial")
        + ss("SaveElement.FontSize") + bytes({0x02, 0x0C})
        + ss("SaveElement.FontStyle") + bytes({0x0B, 0x00})
        + ss("SaveElement.Highlight") + char(0x08)
        + ss("SaveElement.Text") + char(0x06) + ss("Hi")
        + ss("SaveElement.Indent") + bytes({0x02, 0x00})
        + ss("SaveElement.Tag") + bytes({0x02, 0x00})
        + ss("SaveElement.Error") + char(0x08)
        + ss("SaveElement.StyleTag") + bytes({0x02, 0x00})
        + ss("SaveElement.Line") + char(0x08)
        + bytes({0x00, 0x00});
    EXPECT_EQ(w.data(), expected);
}

TEST(StreamCarriers, EveryCarrierJoinsTheFourVersionPartsWithDots)
{
    // Negative parts keep their minus sign, and the largest int prints in full. All three saver
    // classes must agree on every case.
    const struct {
        int Maj, Min, Rel, Bld;
        const char *Expected;
    } cases[] = {
        {1, 0, 2, 15, "1.0.2.15"},
        {0, 0, 0, 0, "0.0.0.0"},
        {12, 345, 6789, 2147483647, "12.345.6789.2147483647"},
        {-1, 2, -3, 4, "-1.2.-3.4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(TStateSaver::GetVersionNumber(c.Maj, c.Min, c.Rel, c.Bld), c.Expected);
        EXPECT_EQ(TElementClassSaver::GetVersionNumber(c.Maj, c.Min, c.Rel, c.Bld), c.Expected);
        EXPECT_EQ(TElementSaver::GetVersionNumber(c.Maj, c.Min, c.Rel, c.Bld), c.Expected);
    }
}

TEST(StreamRoundTrip, EveryElementKindAndTheStateSurvive)
{
    FakeRichEditor a;
    buildRichDocument(a);
    // The offset is set after building, so the saved state carries a vertical scroll of 40.
    a.ViewportPosition = QPointF(0, 40);
    const QByteArray first = saved(a);

    FakeRichEditor b;
    b.ControlSize = QSizeF(400, 20); // so that the document can scroll by 40
    load(b, first);
    EXPECT_EQ(DumpDocument(b), DumpDocument(a));
    // Saving the loaded editor again gives the same bytes. So no stored property was lost or
    // changed on the way in.
    EXPECT_EQ(saved(b), first); // every stored property came back
    // A load marks the editor modified.
    EXPECT_TRUE(b.Modified());

    // The indexes follow the order of buildRichDocument: 0 bold run, 1 UTF-8 run, 4 rule, 5
    // picture, 10 bullet start, 11 bullet.
    const auto *run = static_cast<TTextElement *>(b.GetElement(0));
    EXPECT_EQ(run->Font, (TFont{"Courier New", 14, fsBold | fsUnderline}));
    EXPECT_EQ(run->TextColor, 0xFFFF0000u);
    EXPECT_EQ(run->URL, "https://example.org");
    EXPECT_TRUE(run->Error);
    EXPECT_EQ(b.GetElement(1)->Text, QString::fromUtf8("caf\u00e9 \u4e2d\u6587"));
    const auto *rule = static_cast<TLineElement *>(b.GetElement(4));
    EXPECT_EQ(rule->Style, psDashDot);
    EXPECT_EQ(rule->Width, 3);
    const auto *picture = static_cast<TPictureElement *>(b.GetElement(5));
    ASSERT_EQ(picture->Picture().size(), QSize(5, 3));
    EXPECT_EQ(picture->Picture().pixelColor(4, 2), QColor(Qt::red));
    const auto *bullet = static_cast<TBulletElement *>(b.GetElement(11));
    EXPECT_EQ(bullet->Type, btNumber);
    EXPECT_EQ(bullet->BulletFormat, "%d)");
    EXPECT_EQ(bullet->Width, 18);
    EXPECT_EQ(static_cast<TBulletStart *>(b.GetElement(10))->StartIndent, 24);

    EXPECT_EQ(b.Author(), "Ann");
    EXPECT_EQ(b.Comments(), QString::fromUtf8("r\u00e9sum\u00e9"));
    EXPECT_EQ(b.Tags(), "a;b");
    EXPECT_EQ(b.LastModifiedBy(), "Bob");
    EXPECT_EQ(b.GetFont(), (TFont{"Verdana", 10, fsItalic}));
    EXPECT_EQ(b.FontColor(), 0xFF112233u);
    EXPECT_EQ(b.ViewportPosition, QPointF(0, 40));
    EXPECT_EQ(b.Producer(), pFMX);
}

TEST(StreamRoundTrip, ColoursOfNothingAndEmptyStrings)
{
    // A text colour of 0 reads back as black, while a background colour of 0 stays 0. An empty run
    // still survives as an element.
    FakeRichEditor a;
    DocBuilder(a).T("", [](TTextElement &t) {
        t.TextColor = 0;
        t.Color = 0;
    });
    FakeRichEditor b;
    load(b, saved(a));
    ASSERT_EQ(b.ElementCount(), 1);
    EXPECT_EQ(b.GetElement(0)->TextColor, claBlack);
    EXPECT_EQ(b.GetElement(0)->Color, 0u);
    EXPECT_TRUE(b.GetElement(0)->Text.isEmpty());
}

TEST(StreamRoundTrip, EmptyPictureWritesNoPictureData)
{
    FakeRichEditor a;
    DocBuilder(a).Add(std::make_unique<TPictureElement>());
    const QByteArray stream = saved(a);
    // A picture with no bitmap writes no Picture.Data property at all, and it loads back as a null
    // image.
    EXPECT_FALSE(stream.contains("Picture.Data"));
    FakeRichEditor b;
    load(b, stream);
    ASSERT_EQ(b.ElementCount(), 1);
    EXPECT_TRUE(static_cast<TPictureElement *>(b.GetElement(0))->Picture().isNull());
}

TEST(StreamRoundTrip, ContentAsRTEIsLosslessText)
{
    FakeRichEditor a;
    buildRichDocument(a);
    // The text form has exactly one character per stream byte, which is why its length equals the
    // byte count.
    const QString text = a.ContentAsRTE();
    EXPECT_EQ(text.size(), saved(a).size());
    FakeRichEditor b;
    DocBuilder(b).T("old");
    // SetContentAsRTE replaces the existing "old" run rather than appending after it.
    b.SetContentAsRTE(text);
    EXPECT_EQ(DumpDocument(b), DumpDocument(a));
    EXPECT_EQ(b.ContentAsRTE(), text);
}

TEST(StreamLoad, AppendsAfterExistingContentAndCountsIndexesFromTheStart)
{
    FakeRichEditor source;
    DocBuilder(source).T("x").T("yz").Caret(1);
    const QByteArray stream = saved(source); // tidying joins the two runs

    FakeRichEditor ed;
    // LoadFromStream does not clear what is there. The new elements follow "a" and the line break,
    // while saved indexes still count from element 0.
    DocBuilder(ed).T("a").LB();
    load(ed, stream); // the caret's saved index 0 is "a" now, its character kept inside it
    EXPECT_EQ(DumpDocument(ed), "T\"a|\" LB T\"xyz\"");
}

TEST(StreamLoad, OlderProducerScalesOnlyTheElementsThisLoadAdded)
{
    struct Case {
        int Size;
        int Scaled;
    };
    // The table fits scaling by 4/3 rounded to the nearest size: 9 gives 12, 10 gives 13.33 so 13,
    // 11 gives 14.67 so 15.
    const Case cases[] = {{9, 12}, {10, 13}, {11, 15}};
    for (const Case &c : cases) {
        FakeRichEditor ed;
        DocBuilder(ed).T("before", [](TTextElement &t) { t.Font.Size = 9; });
        // Only the new run is scaled. The run at 9 that was there before keeps its size.
        load(ed, stateRecord(version1(pVCL)) + textPair("new", c.Size));
        EXPECT_EQ(ed.Producer(), pVCL);
        EXPECT_EQ(ed.GetElement(0)->FontSize(), 9);
        EXPECT_EQ(ed.GetElement(1)->FontSize(), c.Scaled) << c.Size;
    }
}

TEST(StreamLoad, StateOfAnotherVersionIsReadButNotApplied)
{
    TMemoState state = version1(pFMX);
    state.Version = 2;
    state.Author = "Someone";
    FakeRichEditor ed; // producer pVCL until a state says otherwise
    // The version 2 state is skipped, so the author is not set and the default producer pVCL
    // stays. That default then scales the 9-point run to 12.
    load(ed, stateRecord(state) + textPair("x", 9));
    EXPECT_EQ(ed.Author(), "");
    EXPECT_EQ(ed.Producer(), pVCL);
    EXPECT_EQ(ed.GetElement(0)->FontSize(), 12);
}

TEST(StreamLoad, StateIndexesAndScrollOffsetsAreKeptInRange)
{
    TMemoState state = version1();
    state.Caret = 0;
    state.CaretIndex = 99;
    state.SelectionFrom = 1;
    state.SelectionFromIndex = -4;
    state.SelectionTo = 7;
    state.SelectionToIndex = 3;
    state.Top = -50;
    state.Left = 1000;
    FakeRichEditor ed;
    // Caret 0 with index 99 is clamped to the 3 characters of "abc". SelectionFrom 1 with index -4
    // becomes the line break at 0. SelectionTo 7 is past both elements, so the selection end is
    // null. Both scroll offsets end at 0.
    load(ed, stateRecord(state) + textPair("abc") + elementRecord("TLineBreakElement", {}));
    EXPECT_EQ(ed.Caret()->Element, ed.GetElement(0));
    EXPECT_EQ(ed.Caret()->CharIndex(), 3);
    EXPECT_EQ(ed.Selection()->FromElement(), ed.GetElement(1));
    EXPECT_EQ(ed.Selection()->FromChar(), 0);
    EXPECT_EQ(ed.Selection()->ToElement(), nullptr);
    EXPECT_EQ(ed.ViewportPosition, QPointF(0, 0));

    // A document taller than the control scrolls as far as its end.
    state = version1();
    // A Top far beyond the content is cut back to the content height minus the client height, so
    // the last line stays in view.
    state.Top = 100000;
    QByteArray tall = stateRecord(state);
    // A hundred text and line-break pairs make the content taller than the client area, so the
    // clamped offset is above zero.
    for (int i = 0; i < 100; ++i)
        tall += textPair("line") + elementRecord("TLineBreakElement", {});
    FakeRichEditor high;
    load(high, tall);
    EXPECT_GT(high.ViewportPosition.y(), 0);
    EXPECT_EQ(high.ViewportPosition.y(), high.CalcContentSize(false).height() - high.GetClientSize().height());
}

TEST(StreamLoad, DamagedPairsAreSkippedAndTheRestLoads)
{
    // Each damaged pair is dropped whole, class record and property record together. The runs "a"
    // and "b" around it still load.
    const std::vector<std::pair<const char *, QByteArray>> damaged = {
        {"unknown property", elementRecord("TTextElement", {{"Colour", Value::integer(1)}})},
        {"a name alike but for a letter beyond ASCII",
         elementRecord("TTextElement", {{QStringLiteral("T\u00EBxt"), Value::string("c")}})},
        {"read-only property", elementRecord("TTextElement", {{"CN", Value::string("TTextElement")}})},
        {"other class's property", elementRecord("TTextElement", {{"PictureWidth", Value::integer(1)}})},
        {"unknown enumeration member", elementRecord("TTextElement", {{"Alignment", Value::ident("taJustify")}})},
        {"unknown set member", elementRecord("TTextElement", {{"FontStyle", Value::set({"fsBlink"})}})},
        {"wrong value kind", elementRecord("TTextElement", {{"Indent", Value::string("7")}})},
        {"out of range", elementRecord("TTextElement", {{"Indent", Value::integer(1ll << 40)}})},
        {"not an element class", elementRecord("TFont", {})},
        {"abstract base", elementRecord("TCustomGraphicElement", {})},
        {"unknown class", elementRecord("TEvil", {})},
        {"picture that is no PNG", elementRecord("TPictureElement", {{"Picture.Data", Value::binary("GIF89a..")}})},
        {"picture beyond the pixel budget",
         elementRecord("TPictureElement", {{"Picture.Data", Value::binary(pngDeclaring(60000, 60000))}})},
    };
    for (const auto &[what, pair] : damaged) {
        FakeRichEditor ed;
        load(ed, stateRecord(version1()) + textPair("a") + pair + textPair("b"));
        // The two runs stay separate. Loading does not join neighbouring runs, unlike saving.
        EXPECT_EQ(DumpElements(*ed.Context()), "T\"a\" T\"b\"") << what;
    }
}

TEST(StreamLoad, PictureAndIdentifiersFromOtherWritersAreAccepted)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    FakeRichEditor ed;
    load(ed, stateRecord(version1())
                 + elementRecord("TPictureElement", {{"Alignment", Value::ident("TACENTER")},
                                                     {"Picture.Data", Value::binary(png(image))}}));
    ASSERT_EQ(ed.ElementCount(), 1);
    // The identifier "TACENTER" matches the member taCenter without regard to letter case.
    EXPECT_EQ(ed.GetElement(0)->Alignment, taCenter);
    EXPECT_EQ(static_cast<TPictureElement *>(ed.GetElement(0))->Picture().size(), QSize(2, 2));
}

// Names of properties and members are matched without regard to letter
// case, as Qt's case-insensitive compare folds it: also a name whose
// non-ASCII letter folds to an ASCII one ("\u017F" is a long s).
TEST(StreamLoad, NamesMatchInAnyLetterCase)
{
    ObjectWriter w;
    w.beginRecord(TElementClassSaver::ClassName);
    w.writeString(QStringLiteral("elementclass"), QStringLiteral("TTextElement"));
    w.endRecord();
    w.beginRecord(TElementSaver::ClassName);
    w.writeProperty(QStringLiteral("saveELEMENT.text"), Value::string("x"));
    w.writeProperty(QStringLiteral("SaveElement.INDENT"), Value::integer(7));
    w.writeProperty(QStringLiteral("\u017FaveElement.FontSize"), Value::integer(20));
    w.writeProperty(QStringLiteral("SaveElement.Alignment"), Value::ident("TACENTER"));
    w.endRecord();
    FakeRichEditor ed;
    // The state record goes first, because the element pair alone would be rejected.
    load(ed, stateRecord(version1()) + w.takeData());
    ASSERT_EQ(ed.ElementCount(), 1);
    const TREElement *run = ed.GetElement(0);
    EXPECT_EQ(run->Text, "x");
    EXPECT_EQ(run->Indent, 7);
    EXPECT_EQ(run->Font.Size, 20);
    EXPECT_EQ(run->Alignment, taCenter);
}

TEST(StreamLoad, StoredSizesAreClampedAsTheyAreRead)
{
    // Sizes no real document holds are kept within the bounds on outside
    // input, their sign kept; ordinary ones pass unchanged.
    const int font = qx::limits::MaxFontSize;
    const int side = qx::limits::MaxPictureExtent;
    struct Case {
        const char *Class;
        const char *Property;
        qint64 Stored;
        int Read;
    } cases[] = {
        {"TTextElement", "FontSize", 12, 12},
        {"TTextElement", "FontSize", 2000000000, font},
        {"TTextElement", "FontSize", -2000000000, -font},
        {"TPictureElement", "PictureWidth", 640, 640},
        {"TPictureElement", "PictureWidth", 2000000000, side},
        {"TPictureElement", "PictureHeight", 2000000000, side},
        {"TPictureElement", "PictureHeight", -2000000000, -side},
        {"TNamedPictureElement", "Width", 2000000000, side},
        {"TNamedPictureElement", "Height", -2000000000, -side},
        {"TGraphicElement", "Width", 2000000000, side},
        {"TGraphicElement", "Height", 48, 48},
    };
    // Each value is read back through the getter of the element's own type. FontSize is read
    // through the base element.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Class) + "." + c.Property + " " + std::to_string(c.Stored));
        FakeRichEditor ed;
        load(ed, stateRecord(version1()) + elementRecord(c.Class, {{c.Property, Value::integer(c.Stored)}}));
        ASSERT_EQ(ed.ElementCount(), 1);
        const TREElement *e = ed.GetElement(0);
        const QString property = QString::fromLatin1(c.Property);
        int read = 0;
        if (property == "FontSize")
            read = e->FontSize();
        else if (const auto *picture = ElementAs<TPictureElement>(e))
            read = property == "PictureWidth" ? picture->PictureWidth() : picture->PictureHeight();
        else if (const auto *named = ElementAs<TNamedPictureElement>(e))
            read = property == "Width" ? named->Width : named->Height;
        else if (const auto *graphic = ElementAs<TGraphicElement>(e))
            read = property == "Width" ? graphic->Width : graphic->Height;
        EXPECT_EQ(read, c.Read);
    }
}

TEST(StreamLoad, BytesAfterTheDocumentStayInTheStream)
{
    FakeRichEditor source;
    DocBuilder(source).T("doc");
    const QByteArray document = saved(source);
    // "T", "TP" and "TPF" are shorter than the four-byte "TPF0" signature, so they are not taken
    // as the start of a record. Like plain text, they are left unread.
    for (const QByteArray &tail : {QByteArray("line one\r\nline two\r\n"), QByteArray("TP"), QByteArray("T"),
                                  QByteArray("TPF")}) {
        Input in(document + tail);
        FakeRichEditor ed;
        ed.LoadFromStream(in.Buffer);
        EXPECT_EQ(DumpElements(*ed.Context()), "T\"doc\"");
        EXPECT_EQ(in.Buffer.pos(), document.size());
        EXPECT_EQ(in.Buffer.readAll(), tail);
    }

    // A device that cannot seek keeps the bytes after the document too.
    struct Pipe : QIODevice {
        QByteArray Data;
        bool isSequential() const override { return true; }
        // Counting the pending Data lets a reader that asks how many bytes are ready see the bytes
        // not yet handed out.
        qint64 bytesAvailable() const override { return Data.size() + QIODevice::bytesAvailable(); }
        // Each call hands out at most AMax bytes and removes them from Data, so bytes the reader
        // never asked for stay in Data.
        qint64 readData(char *AData, qint64 AMax) override
        {
            const qint64 n = std::min<qint64>(AMax, Data.size());
            std::copy_n(Data.constData(), n, AData);
            Data.remove(0, n);
            return n;
        }
        qint64 writeData(const char *, qint64) override { return -1; }
    } pipe;
    pipe.Data = document + "text lines";
    pipe.open(QIODevice::ReadOnly);
    FakeRichEditor ed;
    ed.LoadFromStream(pipe);
    EXPECT_EQ(ed.ElementCount(), 1);
    EXPECT_EQ(pipe.readAll(), "text lines");
}

TEST(StreamLoad, TruncatedStreamsRaiseAndLeaveTheDocumentAlone)
{
    FakeRichEditor source;
    DocBuilder(source).T("ab").LB().Pic(2, 1).Bullet();
    const QByteArray full = saved(source);
    // Record ends: a cut there is a shorter, whole document when it ends a
    // state record or an element record.
    std::vector<qsizetype> wholeAt;
    // Records come in this order: state (0), then a class record (odd) and a property record
    // (even) for each element. So the end of every even-numbered record ends a whole shorter
    // document.
    ObjectReader reader(full);
    for (int i = 0; !reader.atEnd(); ++i) {
        reader.readRecord();
        if (i % 2 == 0)
            wholeAt.push_back(reader.position());
    }
    // Every cut other than a whole-document cut must raise StreamError and leave the old run and
    // caret exactly as they were.
    for (qsizetype cut = 1; cut < full.size(); ++cut) {
        FakeRichEditor ed;
        DocBuilder(ed).T("mine").Caret(2);
        // Up to three bytes after a whole document are no record yet: a tail.
        const bool whole = std::any_of(wholeAt.begin(), wholeAt.end(),
                                       [cut](qsizetype end) { return cut >= end && cut <= end + 3; });
        if (whole) {
            EXPECT_NO_THROW(load(ed, full.left(cut))) << cut;
            continue;
        }
        EXPECT_THROW(load(ed, full.left(cut)), StreamError) << cut;
        ASSERT_EQ(DumpDocument(ed), "T\"mi|ne\"") << cut;
    }
}

TEST(StreamLoad, GarbageRaisesAfterFiringTheChange)
{
    const QByteArray unknownStateProperty = QByteArray("TPF0") + ss("TStateSaver") + '\0' + ss("Hello")
                                            + char(0x06) + ss("x") + bytes({0x00, 0x00});
    // Plain text, a bare signature, a single zero byte, a state record with an unknown name, and
    // element pairs with no state record in front must all fail.
    const QByteArray inputs[] = {QByteArray("hello world"), QByteArray("TPF0"), QByteArray("\x00", 1),
                                 unknownStateProperty, textPair("state record missing")};
    for (const QByteArray &input : inputs) {
        FakeRichEditor ed;
        int changes = 0;
        ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };
        // The change event fires once even though the load fails, and the editor is left empty.
        EXPECT_THROW(load(ed, input), StreamError) << input.toHex().constData();
        EXPECT_TRUE(ed.IsEmpty());
        EXPECT_EQ(changes, 1);
    }
    FakeRichEditor ed;
    int changes = 0;
    ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };
    // An empty stream is not an error. It fires no change and leaves the editor unmodified.
    load(ed, QByteArray());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(ed.Modified());
}

TEST(StreamLoad, ClosedGateLoadsNothing)
{
    FakeRichEditor source;
    DocBuilder(source).T("doc");
    FakeRichEditor ed;
    ed.AllowModify = false;
    // With AllowModify false the load adds nothing.
    load(ed, saved(source));
    EXPECT_TRUE(ed.IsEmpty());
    Input in(saved(source));
    // Passing true as the second argument loads the same stream despite the closed gate.
    ed.LoadFromStream(in.Buffer, true);
    EXPECT_EQ(ed.ElementCount(), 1);
}

TEST(StreamFile, SaveAndOpenReplaceTheDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.RTE");
    FakeRichEditor a;
    buildRichDocument(a);
    a.SaveToFile(path);

    FakeRichEditor b;
    DocBuilder(b).T("old");
    // The document read takes the old one's place; walkers that hold the
    // content keep holding the editor's.
    const TContext *content = b.Context();
    // The document read replaces "old". The context object stays the same, so pointers taken
    // before the load stay valid.
    b.LoadFromFile(path);
    EXPECT_EQ(b.Context(), content);
    EXPECT_EQ(DumpElements(*b.Context()), DumpElements(*a.Context()));
    b.AppendFile(path);
    // AppendFile keeps the loaded copy and adds a second one after it, which doubles the element
    // count.
    EXPECT_EQ(b.ElementCount(), 2 * a.ElementCount());
    EXPECT_EQ(b.ViewportPosition.y(), 0);

    FakeRichEditor empty;
    empty.SaveToFile(path);
    b.LoadFromFile(path);
    EXPECT_TRUE(b.IsEmpty());

    // A document of several mebibytes goes to the file as it is built: the
    // same bytes as the stream built whole.
    FakeRichEditor large;
    DocBuilder builder(large);
    // 40000 runs of about 33 characters each plus line breaks take the stream past 3 MiB (3 << 20
    // bytes).
    for (int i = 0; i < 40000; ++i)
        builder.T(QStringLiteral("paragraph %1 of a long document, ").arg(i)).LB();
    large.SaveToFile(path);
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    large.SaveToStream(whole);
    EXPECT_GT(whole.data().size(), 3 << 20);
    // The file is read back with a 64 MiB cap and must equal the stream built in memory.
    EXPECT_EQ(qx::ReadWholeFile(path, 64 << 20), whole.data());
}

TEST(StreamFile, DamagedOrMissingFilesRaiseAndKeepTheDocument)
{
    QTemporaryDir dir;
    FakeRichEditor source;
    DocBuilder(source).T("doc").LB().T("more");
    const QByteArray good = saved(source);
    // Unlike a stream, a file with bytes after the document is rejected, just like garbage or a
    // truncated file.
    const std::vector<std::pair<const char *, QByteArray>> files = {
        {"garbage", QByteArray("not a document")},
        {"truncated", good.left(good.size() - 3)},
        {"garbage after the document", good + "junk"},
    };
    for (const auto &[what, content] : files) {
        const QString path = dir.filePath(what);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        FakeRichEditor ed;
        DocBuilder(ed).T("keep").Caret(1);
        EXPECT_THROW(ed.LoadFromFile(path), std::exception) << what;
        EXPECT_THROW(ed.AppendFile(path), std::exception) << what;
        // Both failed calls leave the old run and its caret untouched.
        EXPECT_EQ(DumpDocument(ed), "T\"k|eep\"") << what;
    }
    FakeRichEditor ed;
    DocBuilder(ed).T("keep");
    // A missing file and a save into a folder that does not exist both raise runtime_error.
    EXPECT_THROW(ed.LoadFromFile(dir.filePath("missing.RTE")), std::runtime_error);
    EXPECT_EQ(ed.ElementCount(), 1);
    EXPECT_THROW(source.SaveToFile(dir.filePath("no/such/folder/x.RTE")), std::runtime_error);
}

TEST(StreamInsert, CaretInsideARunSplitsItEvenWithoutPairs)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcd").Caret(2);
    Input empty{QByteArray()};
    // Even an empty stream splits "abcd" at the caret and moves the caret to the end of the second
    // part.
    ed.InsertFromStream(empty.Buffer, 1.0);
    EXPECT_EQ(DumpDocument(ed), "T\"ab\" T\"cd|\"");
}

TEST(StreamInsert, PairsGoInAtTheCaretWithScaledSizes)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcd").Caret(2);
    Input in(textPair("X", 9) + elementRecord("TLineBreakElement", {}) + textPair("Y", 9) + "tail");
    // A scale of 4/3 turns each 9-point run into 12 points. The pairs go in between "ab" and "cd",
    // and the caret follows the last inserted run.
    ed.InsertFromStream(in.Buffer, 4.0 / 3.0);
    EXPECT_EQ(DumpDocument(ed), "T\"ab\" T\"X\" LB T\"Y|\" T\"cd\"");
    EXPECT_EQ(ed.GetElement(1)->FontSize(), 12);
    // Reading stops after the last pair, and the non-record tail stays in the stream.
    EXPECT_EQ(in.Buffer.readAll(), "tail");
}

TEST(StreamInsert, ListItemsPastedIntoAListLoseTheirMarkers)
{
    const QByteArray list = elementRecord("TBulletStart", {}) + elementRecord("TBulletElement", {})
                            + textPair("new") + elementRecord("TBulletEnd", {});
    {
        FakeRichEditor ed;
        DocBuilder(ed).BS().Bullet().T("item").Caret(4).BE();
        Input in(list);
        ed.InsertFromStream(in.Buffer, 1.0);
        // More of the stream followed the run, so the caret went on past it.
        EXPECT_EQ(DumpDocument(ed), "BS BUL T\"item\" BUL T\"new\" BE|");
    }
    {
        FakeRichEditor ed; // on a marker the first pasted marker goes too
        DocBuilder(ed).BS().Bullet().Caret(1).T("item").BE();
        Input in(list);
        ed.InsertFromStream(in.Buffer, 1.0);
        EXPECT_EQ(DumpDocument(ed), "BS BUL T\"new\" T\"item|\" BE");
    }
}

TEST(StreamInsert, GarbageRaisesBeforeTheRunIsSplit)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcd").Caret(2);
    // Thirty bytes cut a pair short. The error must come before "abcd" is split or the caret
    // moved.
    Input in(textPair("X").left(30));
    EXPECT_THROW(ed.InsertFromStream(in.Buffer, 1.0), StreamError);
    EXPECT_EQ(DumpDocument(ed), "T\"ab|cd\"");
}

TEST(StreamSelection, SelectedPartsTravel)
{
    FakeRichEditor source;
    DocBuilder b(source);
    // The selection runs from character 6 of "Hello world" to character 3 of "second", so "world",
    // the line break and "sec" are stored.
    b.T("Hello world", [](TTextElement &t) { t.Font.Style = fsBold; }).SelFrom(6).LB().T("second").SelTo(3);
    b.Caret(3);
    QBuffer clip;
    clip.open(QIODevice::WriteOnly);
    source.SaveSelectionToStream(clip);
    // The runs at the selection ends are split while saving, but the plain text stays the same.
    EXPECT_EQ(source.ContentAsPlainText(), "Hello world\r\nsecond"); // split, not changed

    FakeRichEditor target;
    DocBuilder(target).T("[]").Caret(1);
    clip.close();
    // The buffer is reopened for reading so that the insert starts at byte 0.
    clip.open(QIODevice::ReadOnly);
    target.InsertSelectionFromStream(clip);
    EXPECT_EQ(DumpDocument(target), "T\"[\" T\"world\" LB T\"sec|\" T\"]\"");
    EXPECT_EQ(target.GetElement(1)->Font.Style, TFontStyles(fsBold));
    // The state record of the selection stream sets the target's producer to pFMX.
    EXPECT_EQ(target.Producer(), pFMX);
}

TEST(StreamSelection, PartOfOneRun)
{
    FakeRichEditor source;
    // SelFrom 4 comes before SelTo 1, and the reversed ends still store the characters between
    // them.
    DocBuilder(source).T("abcdef").SelFrom(4).SelTo(1).Caret(4);
    QBuffer clip;
    clip.open(QIODevice::WriteOnly);
    source.SaveSelectionToStream(clip);

    FakeRichEditor target;
    clip.close();
    clip.open(QIODevice::ReadOnly);
    // ReadMemoState reads the state record first, so that InsertFromStream starts at the element
    // pairs.
    target.ReadMemoState(clip);
    target.InsertFromStream(clip, 1.0);
    EXPECT_EQ(DumpElements(*target.Context()), "T\"bcd\"");
}

// ---- pictures: one bitmap however often shown, and those too large left out ----

TEST(StreamPictures, APictureShownOftenStaysOneBitmapOnEveryRoadIn)
{
    FakeRichEditor source;
    buildPictureDocument(source);
    const QByteArray stream = saved(source);

    FakeRichEditor loaded;
    QBuffer in;
    in.setData(stream);
    in.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(in);
    // The stream writes the shared picture once for each of its elements. Loading still ends with
    // two bitmaps for three pictures.
    EXPECT_EQ(bitmapsAndPictures(loaded), std::make_pair(2, 3));

    // Pasted: the editor's own format on the clipboard.
    FakeRichEditor pasted;
    DocBuilder(pasted).T("x").Caret(1);
    auto clipboard = std::make_unique<FakeClipBoard>();
    // Only the editor's own format is on the clipboard, so the paste reads this stream.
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
    // Whatever the taking editor held is replaced by the source document, which gives the same
    // element shape.
    DocBuilder(taken).T("old document");
    taken.TakeDocument(source);
    EXPECT_EQ(DumpElements(*taken.Context()), shape);
    // Index 3 is the second picture, which shares its bitmap with index 1, so the keys are equal.
    EXPECT_EQ(ElementAs<TPictureElement>(taken.GetElement(3))->Picture().cacheKey(), key);
    EXPECT_TRUE(source.IsEmpty());

    FakeRichEditor inserted;
    DocBuilder(inserted).T("[]").Caret(1);
    // "[]" with the caret at 1 puts the document between the brackets. Index 4 is the second
    // picture, so the key still matches.
    inserted.InsertDocument(taken);
    EXPECT_EQ(DumpDocument(inserted), "T\"[\" T\"before\" PIC T\"middle\" PIC PIC T\"after|\" T\"]\"");
    EXPECT_EQ(ElementAs<TPictureElement>(inserted.GetElement(4))->Picture().cacheKey(), key);
}

TEST(StreamPictures, PicturesTooLargeToTakeInAreLeftOutAndCounted)
{
    FakeRichEditor source;
    buildPictureDocument(source);
    // The shared picture (written once for each of its elements) is too
    // large: both of its elements go, the other picture and the text stay.
    const QByteArray stream = qx::test::DeclarePngSize(saved(source), 2, 60000, 60000);
    // "before" and "middle" stay separate runs after the pictures between them are left out,
    // because loading does not join runs.
    const QString kept = "T\"before\" T\"middle\" PIC T\"after\"";

    FakeRichEditor loaded;
    QBuffer in;
    in.setData(stream);
    in.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(in);
    EXPECT_EQ(DumpElements(*loaded.Context()), kept);
    EXPECT_EQ(loaded.PicturesLeftOut(), 2);

    // Pasting into an empty editor drops the same pictures and counts them the same way.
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
    // The left-out count moves with the document to the taking editor.
    taken.TakeDocument(loaded);
    EXPECT_EQ(taken.PicturesLeftOut(), 2);
    QBuffer again;
    again.setData(saved(taken));
    again.open(QIODevice::ReadOnly);
    // Clear empties the editor before the reload, and the new read resets the count to 0.
    taken.Clear();
    taken.LoadFromStream(again);
    EXPECT_EQ(taken.PicturesLeftOut(), 0);
    // The runs that met joined as a save joins them.
    EXPECT_EQ(DumpElements(*taken.Context()), "T\"beforemiddle\" PIC T\"after\"");
}

TEST(StreamPictures, AHandOverTheGateRefusesChangesNothing)
{
    FakeRichEditor source;
    buildPictureDocument(source);
    FakeRichEditor target;
    DocBuilder(target).T("keep").Caret(2);
    // With modification refused, TakeDocument must leave both editors as they were.
    target.AllowModify = false;
    target.TakeDocument(source);
    EXPECT_EQ(DumpDocument(target), "T\"ke|ep\"");
    // The source still holds all six elements of buildPictureDocument.
    EXPECT_EQ(source.ElementCount(), 6);
}
