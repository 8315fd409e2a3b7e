// The control keeps its lines between paints and measures again only what an
// edit changed. After keys at the start, the middle and the end of a
// document that runs over several screens, it must draw, place the caret and
// answer hit tests exactly as a fresh control does that is given the same
// document and lays it all out from nothing.
#include "richtext/control/RichEditor.h"

#include "richtext/model/TextElement.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>

using namespace qx::richtext;

namespace {

std::unique_ptr<TQxRichEditor> newControl()
{
    auto ed = std::make_unique<TQxRichEditor>();
    TFont font;
    font.Family = QStringLiteral("DejaVu Sans");
    font.Size = 11;
    ed->SetFont(font);
    ed->resize(420, 300);
    ed->show();
    QApplication::processEvents();
    return ed;
}

// Sixty paragraphs that wrap, some with a bold run, some empty.
void build(TQxRichEditor &AEditor)
{
    AEditor.BeginUpdate();
    for (int p = 0; p < 60; ++p) {
        if (p % 9 == 4) {
            AEditor.AddLineBreak();
            continue;
        }
        // No two runs alike side by side: a save would join them.
        const QString text = QStringLiteral("Paragraph %1 holds words enough to wrap over the width of the "
                                            "control at least once ")
                                 .arg(p);
        if (p % 3 == 1) {
            AEditor.AddText(text, 11, QStringLiteral("DejaVu Sans"), {});
            AEditor.AddText(QStringLiteral("and a bold phrase "), 11, QStringLiteral("DejaVu Sans"), fsBold);
            AEditor.AddText(QStringLiteral("to its end."), 11, QStringLiteral("DejaVu Sans"), {});
        } else {
            AEditor.AddText(text + QStringLiteral("to its end."), 11, QStringLiteral("DejaVu Sans"), {});
        }
        AEditor.AddLineBreak();
    }
    AEditor.EndUpdate();
}

QImage view(TQxRichEditor &AEditor)
{
    QImage image(AEditor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    AEditor.viewport()->render(&image);
    return image;
}

void key(TQxRichEditor &AEditor, int AKey, const QString &AText = QString())
{
    QKeyEvent event(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(&AEditor, &event);
}

void caretInRun(TQxRichEditor &AEditor, int AIndex, int AChar)
{
    while (AIndex < AEditor.ElementCount() && !ElementIs<TTextElement>(AEditor.GetElement(AIndex)))
        ++AIndex;
    AEditor.Caret()->Element = AEditor.GetElement(AIndex);
    AEditor.Caret()->SetCharIndex(AChar);
    AEditor.CaretToSelection();
    AEditor.ScrollToCaret();
}

// What the user sees and what a click would find, at the view's position.
struct Answers {
    QImage Image;
    QPoint Caret;
    int CaretHeight = 0;
    QStringList Hits;
};

Answers answers(TQxRichEditor &AEditor)
{
    Answers a;
    // The caret blinks in its own phase in each control; its place is
    // compared below.
    AEditor.clearFocus();
    a.Image = view(AEditor);
    a.Caret = AEditor.Caret()->XY;
    a.CaretHeight = AEditor.Caret()->LH;
    const QPointF at = AEditor.GetViewportPosition();
    for (int y = 3; y < 300; y += 13)
        for (int x = 3; x < 400; x += 29) {
            TREElement *el = nullptr;
            const int cx = x + int(at.x());
            const int cy = y + int(at.y());
            AEditor.XYToElement(cx, cy, el);
            int charX = 0;
            int charY = 0;
            const int ch = el ? AEditor.XYToChar(cx, cy, el, charX, charY) : -2;
            a.Hits << QStringLiteral("%1,%2: %3 %4 %5,%6")
                          .arg(x).arg(y).arg(AEditor.ElementIndex(el)).arg(ch).arg(charX).arg(charY);
        }
    return a;
}

} // namespace

TEST(KeptLines, EditedControlDrawsAndHitsAsAFreshOne)
{
    struct Place {
        const char *name;
        int element; // from the start; negative from the end
        int character;
    };
    const Place places[] = {{"start", 0, 3}, {"middle", 80, 12}, {"end", -4, 5}};
    struct Keys {
        const char *name;
        std::function<void(TQxRichEditor &)> press;
    };
    const Keys keys[] = {
        {"a word typed",
         [](TQxRichEditor &e) {
             for (const QChar c : QStringLiteral("wider words "))
                 key(e, c.toUpper().unicode(), QString(c));
         }},
        {"Enter", [](TQxRichEditor &e) { key(e, Qt::Key_Return); }},
        {"Backspace at a paragraph's start",
         [](TQxRichEditor &e) {
             key(e, Qt::Key_Home);
             key(e, Qt::Key_Backspace);
         }},
        {"Delete", [](TQxRichEditor &e) { key(e, Qt::Key_Delete); }},
    };
    for (const Place &place : places)
        for (const Keys &k : keys) {
            SCOPED_TRACE(std::string(place.name) + ", " + k.name);
            std::unique_ptr<TQxRichEditor> edited = newControl();
            build(*edited);
            QApplication::processEvents();
            const int index = place.element >= 0 ? place.element : edited->ElementCount() + place.element;
            caretInRun(*edited, index, place.character);
            view(*edited); // the lines are kept from here on
            k.press(*edited);
            // The scroll bars come and go in the platform's layout pass.
            QApplication::processEvents();
            // The same document, caret and view in a control that measures
            // everything afresh. (A save joins runs alike; the kept lines
            // follow that too.)
            QBuffer stream;
            stream.open(QIODevice::ReadWrite);
            edited->SaveToStream(stream);
            stream.seek(0);
            const Answers kept = answers(*edited);
            std::unique_ptr<TQxRichEditor> fresh = newControl();
            fresh->LoadFromStream(stream);
            // The scroll bars come and go in the platform's layout pass.
            QApplication::processEvents();
            const int caretIndex = edited->ElementIndex(edited->Caret()->Element);
            ASSERT_EQ(fresh->ElementCount(), edited->ElementCount());
            fresh->Caret()->Element = fresh->GetElement(caretIndex);
            fresh->Caret()->SetCharIndex(edited->Caret()->CharIndex());
            fresh->CaretToSelection();
            fresh->SetViewportPosition(edited->GetViewportPosition());
            ASSERT_EQ(fresh->GetViewportPosition(), edited->GetViewportPosition());
            ASSERT_EQ(fresh->verticalScrollBar()->maximum(), edited->verticalScrollBar()->maximum());
            const Answers afresh = answers(*fresh);
            EXPECT_EQ(kept.Caret, afresh.Caret);
            EXPECT_EQ(kept.CaretHeight, afresh.CaretHeight);
            ASSERT_EQ(kept.Hits.size(), afresh.Hits.size());
            for (qsizetype i = 0; i < kept.Hits.size(); ++i)
                if (kept.Hits[i] != afresh.Hits[i]) {
                    ADD_FAILURE() << "hit " << qPrintable(kept.Hits[i]) << " against " << qPrintable(afresh.Hits[i]);
                    break;
                }
            QRect differs;
            for (int y = 0; y < kept.Image.height(); ++y)
                for (int x = 0; x < kept.Image.width(); ++x)
                    if (kept.Image.pixel(x, y) != afresh.Image.pixel(x, y))
                        differs |= QRect(x, y, 1, 1);
            EXPECT_TRUE(differs.isEmpty()) << "the views differ in " << differs.x() << "," << differs.y() << " "
                                           << differs.width() << "x" << differs.height();
        }
}

// A control that counts the pieces of text it draws.
class TCountingControl : public TQxRichEditor {
public:
    int Fragments = 0;
    void DrawTextFragment(QPainter &ACanvas, const QString &AText, const TFont &AFont, const QRect &ARect,
                          TAlphaColor AColor) override
    {
        ++Fragments;
        TQxRichEditor::DrawTextFragment(ACanvas, AText, AFont, ARect, AColor);
    }
};

// After a key only the lines it changed are drawn again; the view must be
// exactly what drawing all of it gives. Each key is painted as it comes, as
// when typing; Enter and Backspace move everything below, a word typed
// wraps its paragraph anew, a word judged misspelt gets its wave.
TEST(KeptLines, KeysDrawOnlyWhatTheyChangedAsDrawingAllWould)
{
    struct Keys {
        const char *name;
        int element; // from the start; negative from the end
        int character;
        QString typed; // a character at a time; \r Enter, \b Backspace, \x7f Delete
    };
    const Keys cases[] = {
        {"a character at the start", 0, 3, "x"},
        {"words that wrap their paragraph again", 12, 12, "wider words than before "},
        {"a misspelt word", 12, 12, "qzxv "},
        {"Enter in the middle", 12, 20, "\r"},
        {"Backspace joining two paragraphs", 14, 0, "\b"},
        {"Delete and a character", 12, 20, "\x7fy"},
        {"words at the end", -3, 5, "more words at the end of it "},
    };
    for (const Keys &c : cases) {
        SCOPED_TRACE(c.name);
        auto control = std::make_unique<TCountingControl>();
        TCountingControl &e = *control;
        TFont font;
        font.Family = QStringLiteral("DejaVu Sans");
        font.Size = 11;
        e.SetFont(font);
        e.resize(420, 300);
        e.show();
        e.OnCorrectWord = [](TQxRichEditorBase *, QString &AWord, bool &AError) { AError = AWord.startsWith("qz"); };
        build(e);
        QApplication::processEvents();
        caretInRun(e, c.element >= 0 ? c.element : e.ElementCount() + c.element, c.character);
        e.EnsurePainted();
        e.RefreshContent();
        e.Fragments = 0;
        e.EnsurePainted();
        const int whole = e.Fragments;
        int drawn = 0;
        for (const QChar ch : c.typed) {
            if (ch == u'\r')
                key(e, Qt::Key_Return);
            else if (ch == u'\b')
                key(e, Qt::Key_Backspace);
            else if (ch == QChar(0x7f))
                key(e, Qt::Key_Delete);
            else
                key(e, ch.toUpper().unicode(), QString(ch));
            e.Fragments = 0;
            e.EnsurePainted();
            drawn = std::max(drawn, e.Fragments);
        }
        EXPECT_LT(drawn, whole) << "a key draws less than the whole view";
        const QImage keyed = e.Buffer().copy();
        e.RefreshContent();
        e.EnsurePainted();
        const QImage &all = e.Buffer();
        ASSERT_EQ(keyed.size(), all.size());
        QRect differs;
        for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x)
                if (keyed.pixel(x, y) != all.pixel(x, y))
                    differs |= QRect(x, y, 1, 1);
        EXPECT_TRUE(differs.isEmpty()) << "the views differ in " << differs.x() << "," << differs.y() << " "
                                       << differs.width() << "x" << differs.height();
    }
}

// Appends outside an update bracket bring the scroll range up to date each
// time without measuring the whole document again: after every one the
// range must be that of a control given the same document in one bracket.
// The empty lines take their height from the next run, which a later
// append brings; the long word widens the content.
TEST(KeptLines, AppendsOutsideABracketKeepTheScrollRange)
{
    using Append = std::function<void(TQxRichEditor &)>;
    const QString family = QStringLiteral("DejaVu Sans");
    std::vector<Append> appends;
    for (int i = 0; i < 3; ++i) {
        appends.push_back([=](TQxRichEditor &e) { e.AddText(QStringLiteral("A line of text "), 11, family, {}); });
        appends.push_back([](TQxRichEditor &e) { e.AddLineBreak(); });
    }
    for (int i = 0; i < 6; ++i)
        appends.push_back([](TQxRichEditor &e) { e.AddLineBreak(); });
    appends.push_back([=](TQxRichEditor &e) { e.AddText(QStringLiteral("Large"), 30, family, {}); });
    appends.push_back([=](TQxRichEditor &e) { e.AddText(QStringLiteral(" small"), 8, family, {}); });
    appends.push_back([](TQxRichEditor &e) { e.AddLineBreak(); });
    appends.push_back([=](TQxRichEditor &e) { e.AddText(QString(90, QLatin1Char('w')), 11, family, {}); });
    appends.push_back([](TQxRichEditor &e) { e.AddLineBreak(); });
    appends.push_back([](TQxRichEditor &e) { e.AddLineBreak(); });

    std::unique_ptr<TQxRichEditor> edited = newControl();
    build(*edited);
    view(*edited); // the lines are kept from here on
    for (size_t n = 1; n <= appends.size(); ++n) {
        SCOPED_TRACE("after append " + std::to_string(n));
        appends[n - 1](*edited);
        QApplication::processEvents();
        std::unique_ptr<TQxRichEditor> fresh = newControl();
        build(*fresh);
        fresh->BeginUpdate();
        for (size_t i = 0; i < n; ++i)
            appends[i](*fresh);
        fresh->EndUpdate();
        QApplication::processEvents();
        ASSERT_EQ(edited->ElementCount(), fresh->ElementCount());
        EXPECT_EQ(edited->verticalScrollBar()->maximum(), fresh->verticalScrollBar()->maximum());
        EXPECT_EQ(edited->horizontalScrollBar()->maximum(), fresh->horizontalScrollBar()->maximum());
    }
}
