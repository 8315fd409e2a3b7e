// The editor control with Qt's events: mouse selection, picture resizing,
// the context menu, typing, input-method composition, the caret blink,
// links and what the control draws, on real fonts (DejaVu Sans).
#include "platform/fonts/FamilySubstitutes.h"
#include "richtext/control/RichEditor.h"

#include "richtext/model/GraphicElement.h"
#include "richtext/model/TextElement.h"
#include "richtext/control/RichEditorKeys.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qx::richtext;

namespace {

// Opaque red and black in the form QImage::pixel returns, so pixel reads compare against them
// exactly.
constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Black = 0xFF000000u;

// An editor on screen (offscreen platform) with a fixed font, whose links
// open into a list and whose questions get a preset answer.
struct Editor {
    // The editor under test. The callbacks installed below capture this, so they write into the
    // opened, asked and answer fields of this very object.
    TQxRichEditor ed;
    // Each URL the opener was handed, in order; the opener returns true for every one, reporting
    // it as opened.
    std::vector<QUrl> opened;
    // Each question text handed to the confirmation callback, in order.
    std::vector<QString> asked;
    // What every question is answered with. Tests set it before the action that may ask.
    bool answer = false;

    // Builds a 400 x 300 shown editor in 12-point DejaVu Sans, so the widths and pixel positions
    // the tests compute come from that one font.
    Editor()
    {
        TFont font;
        font.Family = QStringLiteral("DejaVu Sans");
        font.Size = 12;
        ed.SetFont(font);
        // Links are recorded instead of being opened, so a click's outcome can be read back from
        // opened.
        ed.SetUrlOpener([this](const QUrl &AUrl) {
            opened.push_back(AUrl);
            return true;
        });
        // The parent widget argument is ignored; the text is recorded and the preset answer
        // returned.
        ed.SetConfirmation([this](QWidget *, const QString &AText) {
            asked.push_back(AText);
            return answer;
        });
        // Sized and shown before any test sends events to the viewport or grabs it.
        ed.resize(400, 300);
        ed.show();
    }

    // Content x of a character boundary in the first run of the first line.
    int xAfter(const QString &AText) const
    {
        // Adds the measured width of the prefix to the left margin. This holds only while the run
        // begins at the margin, which is why it is used on the first run of the first line. For
        // example, xAfter("ab") is the x of the boundary between "b" and the next character.
        return ed.LeftMargin() + ed.MeasureWidth(AText, ed.GetFont());
    }

    // Builds one mouse event at a viewport-local point, with its global position mapped from the
    // viewport. sendEvent delivers it synchronously, so the editor has reacted by the time the
    // call returns.
    void mouse(QEvent::Type AType, const QPoint &APoint, Qt::MouseButtons AButtons,
               Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        // The button that changed is Left for presses, releases and double clicks, and none for a
        // move. AButtons separately carries what is held.
        const Qt::MouseButton button =
            AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QWidget *view = ed.viewport();
        QMouseEvent event(AType, QPointF(APoint), QPointF(view->mapToGlobal(APoint)), button,
                          AButtons, AModifiers);
        QApplication::sendEvent(view, &event);
    }
    // Left button goes down and stays held until release.
    void press(const QPoint &APoint, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, APoint, Qt::LeftButton, AModifiers);
    }
    // A move with the left button held, as in the middle of a drag.
    void drag(const QPoint &APoint, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, APoint, Qt::LeftButton, AModifiers);
    }
    // A move with nothing held, for checks of the cursor shape.
    void hover(const QPoint &APoint) { mouse(QEvent::MouseMove, APoint, Qt::NoButton); }
    // Nothing is held after the release, so the held buttons are empty.
    void release(const QPoint &APoint, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, APoint, Qt::NoButton, AModifiers);
    }
    // Press and release at one point with no move between, so no drag can start.
    void click(const QPoint &APoint, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        press(APoint, AModifiers);
        release(APoint, AModifiers);
    }

    // What the viewport shows now, caret included.
    QImage shot() { return ed.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

// Hidden actions are skipped, and separators read as "-". This gives strings like "Clear|-|Cut"
// that show both order and visibility at once.
QString visibleItems(const QMenu *AMenu)
{
    QStringList items;
    for (const QAction *action : AMenu->actions())
        if (action->isVisible())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items.join(QLatin1Char('|'));
}

// Counts pixels exactly equal to AColor, so antialiased edge pixels of another shade do not count.
// The rectangle is first cut to the image; for example, QRect(-5, 0, 10, 1) counts only x 0..4 of
// row 0.
int countColor(const QImage &AImage, const QRect &ARect, QRgb AColor)
{
    int n = 0;
    const QRect r = ARect & AImage.rect();
    // The loops are inclusive because QRect's right() and bottom() are the last pixel inside, not
    // one past it.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += AImage.pixel(x, y) == AColor;
    return n;
}

} // namespace

// ---- mouse ----------------------------------------------------------------------------

TEST(Control, MouseDragSelectsFromThePressToThePointer)
{
    Editor e;
    TTextElement *first = e.ed.AddText("hello world");
    // The second run starts a new line, which the drag below reaches.
    e.ed.AddLineBreak();
    TTextElement *second = e.ed.AddText("second line");
    int changes = 0;
    // Counts notifications; the check is only that at least one came.
    e.ed.OnSelectionChanged = [&](TQxRichEditorBase *) { ++changes; };

    // Just left of the boundary after "hello w": the nearest boundary.
    e.press({1, 8});
    // One pixel left of the boundary after "hello w" still picks that boundary, index 7, as the
    // nearest.
    e.drag({e.xAfter("hello w") - 1, 8});
    EXPECT_EQ(e.ed.Selection()->FromElement(), first);
    EXPECT_EQ(e.ed.Selection()->FromChar(), 0);
    EXPECT_EQ(e.ed.Selection()->ToElement(), first);
    EXPECT_EQ(e.ed.Selection()->ToChar(), 7);
    EXPECT_EQ(e.ed.Caret()->CharIndex(), 7) << "the caret follows the selection's end";

    // On down into the second line.
    const int secondRow = first->LH + 8;
    e.drag({e.xAfter("sec") - 1, secondRow});
    e.release({e.xAfter("sec") - 1, secondRow});
    EXPECT_EQ(e.ed.Selection()->ToElement(), second);
    EXPECT_EQ(e.ed.Selection()->ToChar(), 3);
    // 11 characters of "hello world", 2 for the line break, and the 3 of "sec": 16 in all.
    EXPECT_EQ(e.ed.SelLength(), 11 + 2 + 3);
    EXPECT_GE(changes, 1) << "the release reports the selection";
    EXPECT_TRUE(e.ed.BlinkTimer()->isActive()) << "the release restarts the blink";

    // A moving pointer without a press selects nothing.
    e.click({1, 8});
    e.hover({e.xAfter("hello") , 8});
    EXPECT_FALSE(e.ed.HasSelection());
}

TEST(Control, DoubleClickSelectsTheWordAndStartsNoDrag)
{
    Editor e;
    TTextElement *run = e.ed.AddText("hello world again");
    // A point inside "world". That word covers indexes 6..10, so the selection is 6 with length 5,
    // without the blank before or after.
    const QPoint onWorld(e.xAfter("hello wo"), 8);
    // Press, release, then double click is the order a real double click arrives in.
    e.press(onWorld);
    e.release(onWorld);
    e.mouse(QEvent::MouseButtonDblClick, onWorld, Qt::LeftButton);
    EXPECT_EQ(e.ed.Selection()->FromElement(), run);
    EXPECT_EQ(e.ed.SelStart(), 6);
    EXPECT_EQ(e.ed.SelLength(), 5);
    // The button is still down after the second click: moving it on does
    // not turn into a drag.
    e.drag({e.xAfter("hello world ag"), 8});
    e.release({e.xAfter("hello world ag"), 8});
    EXPECT_EQ(e.ed.SelStart(), 6);
    EXPECT_EQ(e.ed.SelLength(), 5);
}

TEST(Control, PictureCornerResize)
{
    struct Case {
        const char *name;
        TImageResizeCorner corner;
        QPoint move;
        Qt::KeyboardModifiers modifiers;
        QSize expected;
    };
    // Each case starts from a 40 x 20 picture. Plain moves add straight to the size: +10, +5 gives
    // 50 x 25. With Ctrl the 2:1 ratio holds and the larger change leads: (10, 2) leads with
    // width, giving 50 x 25, while (1, 10) leads with height, giving 60 x 30. A move of -45 would
    // take the width to -5, so the width stays 40 while the height still becomes 25.
    const Case cases[] = {
        {"bottom-right by (+10, +5)", irBottomRight, {10, 5}, Qt::NoModifier, {50, 25}},
        {"Ctrl keeps the aspect ratio", irBottomRight, {10, 2}, Qt::ControlModifier, {50, 25}},
        {"Ctrl, the larger change is the height", irBottomRight, {1, 10}, Qt::ControlModifier, {60, 30}},
        {"top-left grows up and left", irTopLeft, {-10, -5}, Qt::NoModifier, {50, 25}},
        {"top-right", irTopRight, {10, -5}, Qt::NoModifier, {50, 25}},
        {"bottom-left", irBottomLeft, {-10, 5}, Qt::NoModifier, {50, 25}},
        {"a width that would reach 0 stays", irBottomRight, {-45, 5}, Qt::NoModifier, {40, 25}},
    };
    // Each case gets a fresh editor, so no resize or Modified flag carries over between cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        QImage bitmap(40, 20, QImage::Format_ARGB32);
        bitmap.fill(Qt::red);
        // Some text first, so that dragging left stays inside the page.
        e.ed.AddText("before ");
        TPictureElement *picture = e.ed.AddImage(bitmap);
        e.ed.AddText(" after");
        // Laying out first gives the picture its XY position, which GraphicRect needs.
        e.ed.EnsurePainted();
        // The picture's box is its element's, 44 x 20, shrunk by 2; aim a
        // pixel inside each corner.
        const QRectF box = e.ed.GraphicRect(*picture, picture->XY);
        // Chooses a point one pixel inside the corner under test, toward the picture's centre. The
        // default branch covers irBottomRight.
        const QPoint corner = [&] {
            switch (c.corner) {
            case irTopLeft: return box.topLeft().toPoint() + QPoint(1, 1);
            case irTopRight: return box.topRight().toPoint() + QPoint(-1, 1);
            case irBottomLeft: return box.bottomLeft().toPoint() + QPoint(1, -1);
            default: return box.bottomRight().toPoint() + QPoint(-1, -1);
            }
        }();
        // Hovering first lets the test check the cursor shape before anything is pressed.
        e.hover(corner);
        // Top-left and bottom-right share the falling diagonal cursor; the other two corners use
        // the rising one.
        const bool nwse = c.corner == irTopLeft || c.corner == irBottomRight;
        EXPECT_EQ(e.ed.viewport()->cursor().shape(), nwse ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        // The same modifiers travel with the press, move and release, as a key held through the
        // whole gesture would.
        e.press(corner, c.modifiers);
        EXPECT_EQ(e.ed.Selected(), picture);
        e.drag(corner + c.move, c.modifiers);
        e.release(corner + c.move, c.modifiers);
        EXPECT_EQ(QSize(picture->PictureWidth(), picture->PictureHeight()), c.expected);
        // A resize counts as a change to the document.
        EXPECT_TRUE(e.ed.Modified());
    }
}

TEST(Control, HoverCursorOverPicturesAndLinks)
{
    Editor e;
    QImage bitmap(40, 20, QImage::Format_ARGB32);
    bitmap.fill(Qt::red);
    TPictureElement *picture = e.ed.AddImage(bitmap);
    e.ed.AddText(" plain ");
    e.ed.AddHyperlink("link", "https://example.com");
    e.ed.EnsurePainted();
    const QRectF box = e.ed.GraphicRect(*picture, picture->XY);
    // The picture's centre is away from its corners, so the test expects the hand cursor there
    // rather than a resize cursor.
    e.hover(box.center().toPoint());
    EXPECT_EQ(e.ed.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Five pixels right of the picture's end is over the plain text that follows, where the I-beam
    // cursor is expected.
    e.hover({picture->XYE.x() + 5, 10});
    EXPECT_EQ(e.ed.viewport()->cursor().shape(), Qt::IBeamCursor);
    // The link was added last, so it is the last element.
    const TREElement *link = e.ed.LastElement();
    e.hover({link->XY.x() + 3, link->XY.y() + 5});
    EXPECT_EQ(e.ed.viewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Control, SelectionPointsHangAtTheEndsAndDragThem)
{
    Editor e;
    TTextElement *run = e.ed.AddText("hello world again");
    QWidget *view = e.ed.viewport();
    // The two selection points and the loupe are found by object name among the viewport's
    // descendants. The ASSERT stops the test if any of them is missing.
    auto *left = view->findChild<QWidget *>("leftselectionpointstyle");
    auto *right = view->findChild<QWidget *>("rightselectionpointstyle");
    auto *loupe = view->findChild<QWidget *>("Loupe");
    ASSERT_TRUE(left && right && loupe);
    EXPECT_FALSE(left->isVisible());

    // One pixel right of the boundary after "hello " and one pixel left of the one after "hello
    // world" round to those two boundaries. That selects 6..11, length 5.
    e.press({e.xAfter("hello ") + 1, 8});
    e.drag({e.xAfter("hello world") - 1, 8});
    e.release({e.xAfter("hello world") - 1, 8});
    // Painting is what places and shows the points.
    e.ed.EnsurePainted();
    ASSERT_EQ(e.ed.SelLength(), 5);
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    const int bottom = run->XY.y() + run->LH;
    // Each point is centred on its boundary horizontally, and the left point hangs from the bottom
    // of the run's line.
    EXPECT_EQ(left->x() + left->width() / 2, e.xAfter("hello "));
    EXPECT_EQ(left->y(), bottom);
    EXPECT_EQ(right->x() + right->width() / 2, e.xAfter("hello world"));

    // Dragging the right point to just left of the boundary after "ag"
    // moves the selection's end there; the loupe shows meanwhile.
    auto send = [&](QEvent::Type AType, const QPoint &AAim, Qt::MouseButtons AButtons) {
        const QPoint local = right->mapFromParent(AAim + QPoint(0, right->height() / 2 + 4));
        QMouseEvent event(AType, QPointF(local), QPointF(right->mapToGlobal(local)),
                          AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, AButtons,
                          Qt::NoModifier);
        QApplication::sendEvent(right, &event);
    };
    // One pixel left of the boundary after "hello world ag", index 14. With the start still at 6,
    // the length becomes 14 - 6 = 8.
    const QPoint aim(e.xAfter("hello world ag") - 1, 8);
    send(QEvent::MouseButtonPress, aim, Qt::LeftButton);
    send(QEvent::MouseMove, aim, Qt::LeftButton);
    // The loupe shows only while the point is being moved; the release hides it.
    EXPECT_TRUE(loupe->isVisible());
    send(QEvent::MouseButtonRelease, aim, Qt::NoButton);
    EXPECT_FALSE(loupe->isVisible());
    EXPECT_EQ(e.ed.SelStart(), 6);
    EXPECT_EQ(e.ed.SelLength(), 8);
    EXPECT_EQ(right->x() + right->width() / 2, e.xAfter("hello world ag"));

    // No selection, no points.
    e.click({2, 8});
    e.ed.EnsurePainted();
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
}

// ---- context menu ------------------------------------------------------------------------

TEST(Control, ContextMenuItemsAndTheReadOnlyRule)
{
    Editor e;
    TTextElement *run = e.ed.AddText("some text");
    QMenu *menu = e.ed.PopupMenu();
    // Top-level items in their order. Align carries its own submenu, which is checked next.
    EXPECT_EQ(visibleItems(menu), "Clear|-|Cut|Copy|Paste|-|Align");
    ASSERT_NE(e.ed.PopupItem(TQxRichEditor::ptAlign), nullptr);
    EXPECT_EQ(visibleItems(e.ed.PopupItem(TQxRichEditor::ptAlign)->menu()), "Left|Center|Right");
    // Tags 1 and 5 are skipped, matching the places of the two separators in the visible order.
    const std::pair<int, const char *> tags[] = {{0, "Clear"}, {2, "Cut"},    {3, "Copy"},
                                                 {4, "Paste"}, {6, "Align"},  {7, "Left"},
                                                 {8, "Center"}, {9, "Right"}};
    for (const auto &[tag, text] : tags)
        EXPECT_EQ(e.ed.PopupItem(tag)->text(), text) << tag;

    // The selection is set directly below, with no events, so the enabled states are refreshed by
    // hand after each change.
    e.ed.UpdatePopupMenu();
    EXPECT_FALSE(e.ed.PopupItem(TQxRichEditor::ptCut)->isEnabled()) << "nothing selected";
    EXPECT_FALSE(e.ed.PopupItem(TQxRichEditor::ptCopy)->isEnabled());
    // Selects "some", characters 0..4 of the run.
    e.ed.Selection()->SetFromElement(run);
    e.ed.Selection()->SetFromChar(0);
    e.ed.Selection()->SetToElement(run);
    e.ed.Selection()->SetToChar(4);
    e.ed.UpdatePopupMenu();
    EXPECT_TRUE(e.ed.PopupItem(TQxRichEditor::ptCut)->isEnabled());
    EXPECT_TRUE(e.ed.PopupItem(TQxRichEditor::ptCopy)->isEnabled());

    // Triggering the submenu action works without the menu being open, and it sets the alignment
    // on the run.
    e.ed.PopupItem(TQxRichEditor::ptCenter)->trigger();
    EXPECT_EQ(run->Alignment, taCenter);

    // Read-only leaves only Copy visible, and turning it off restores the full list.
    e.ed.SetReadOnly(true);
    EXPECT_EQ(visibleItems(menu), "Copy");
    e.ed.SetReadOnly(false);
    EXPECT_EQ(visibleItems(menu), "Clear|-|Cut|Copy|Paste|-|Align");

    e.ed.PopupItem(TQxRichEditor::ptClear)->trigger();
    EXPECT_TRUE(e.ed.IsEmpty());
}

TEST(Control, ClearFromTheMenuIsOneUndoStep)
{
    Editor e;
    // keyClicks send key events to the widget, which must have focus to accept typing.
    e.ed.setFocus();
    QTest::keyClicks(&e.ed, "first");
    QTest::keyClick(&e.ed, Qt::Key_Return);
    QTest::keyClicks(&e.ed, "second");
    // Kept in PlainText's form to compare after each undo.
    const QString typed = e.ed.PlainText();
    int changes = 0;
    // Installed after the typing, so only the Clear is counted.
    e.ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };

    e.ed.PopupItem(TQxRichEditor::ptClear)->trigger();
    EXPECT_TRUE(e.ed.IsEmpty());
    EXPECT_TRUE(e.ed.Modified());
    // The whole Clear reports as one change, and the undo after it restores the typed text in a
    // single step.
    EXPECT_EQ(changes, 1);
    e.ed.Undo();
    EXPECT_EQ(e.ed.PlainText(), typed);
    // Redo then undo checks that the step also goes forward and back again as one.
    e.ed.Redo();
    EXPECT_TRUE(e.ed.IsEmpty());
    e.ed.Undo();
    EXPECT_EQ(e.ed.PlainText(), typed);

    // Typing after a Clear is a step of its own.
    e.ed.PopupItem(TQxRichEditor::ptClear)->trigger();
    // The three typed keys undo together. The first undo returns to the empty document, and the
    // second undoes the Clear.
    QTest::keyClicks(&e.ed, "new");
    e.ed.Undo();
    EXPECT_TRUE(e.ed.IsEmpty());
    e.ed.Undo();
    EXPECT_EQ(e.ed.PlainText(), typed);
}

// ---- keyboard and input method ---------------------------------------------------------------

TEST(Control, TypingGoesIntoTheDocumentUnlessReadOnly)
{
    Editor e;
    e.ed.setFocus();
    QTest::keyClicks(&e.ed, "hi there");
    EXPECT_EQ(e.ed.PlainText(), "hi there");
    QTest::keyClick(&e.ed, Qt::Key_Backspace);
    QTest::keyClick(&e.ed, Qt::Key_Return);
    QTest::keyClicks(&e.ed, "x");
    // Backspace removed the "e", and Return appears in PlainText as "\r\n".
    EXPECT_EQ(e.ed.PlainText(), "hi ther\r\nx");

    e.ed.SetReadOnly(true);
    // In read-only mode both typed characters and Backspace leave the text as it was.
    QTest::keyClicks(&e.ed, "zz");
    QTest::keyClick(&e.ed, Qt::Key_Backspace);
    EXPECT_EQ(e.ed.PlainText(), "hi ther\r\nx");

    // Tab inserts a tab element only with WantTab.
    e.ed.SetReadOnly(false);
    e.ed.SetWantTab(true);
    // Counted before the key, so one Tab is expected to add exactly one element.
    const int before = e.ed.ElementCount();
    QTest::keyClick(&e.ed, Qt::Key_Tab);
    EXPECT_EQ(e.ed.ElementCount(), before + 1);
}

TEST(Control, InputMethodCompositionRewritesTheWordAtTheCaret)
{
    Editor e;
    TTextElement *run = e.ed.AddText("abcd");
    // The caret goes between "b" and "c", index 2.
    e.ed.Caret()->Element = run;
    e.ed.Caret()->SetCharIndex(2);
    e.ed.CaretToSelection();

    // Sends a composition with the given preedit text and no attributes. A commit string is set
    // only when one is passed, so compose("") with no commit is a cancelled composition.
    auto compose = [&](const QString &APreedit, const QString &ACommit = QString()) {
        QInputMethodEvent event(APreedit, {});
        if (!ACommit.isNull())
            event.setCommitString(ACommit);
        QApplication::sendEvent(&e.ed, &event);
    };
    // The preedit shows inside the text at the caret: "ab" + "k" + "cd".
    compose("k");
    EXPECT_EQ(e.ed.PlainText(), "abkcd");
    // A new preedit replaces the previous one rather than adding to it, giving "abkacd", not
    // "abkkacd".
    compose("ka");
    EXPECT_EQ(e.ed.PlainText(), "abkacd");
    // The caret sits at 2 + 2, behind the two preedit characters.
    EXPECT_EQ(e.ed.Caret()->CharIndex(), 4) << "behind the composition";
    EXPECT_EQ(e.ed.CompositionLength(), 2);

    // The composition is underlined in black under its two characters only.
    e.ed.SetFontColor(0xFFFF0000u);
    run->TextColor = 0xFFFF0000u;
    e.ed.EnsurePainted();
    const int y0 = run->XY.y();
    const QImage &buffer = e.ed.Buffer();
    const int left = e.xAfter("ab");
    const int right = e.xAfter("abka");
    // The band between the boundaries after "ab" and "abka" holds at least its width minus one in
    // black pixels, allowing one pixel for rounding at an edge.
    EXPECT_GE(countColor(buffer, QRect(left, y0, right - left, run->LH), Black), right - left - 1);
    // x 2 to left - 2 over "ab" holds no black, leaving one pixel of margin before the composition
    // starts.
    EXPECT_EQ(countColor(buffer, QRect(2, y0, left - 3, run->LH), Black), 0);

    // The commit replaces the whole preedit "ka" with one character, so the caret sits at 2 + 1 =
    // 3.
    compose("", "か");
    EXPECT_EQ(e.ed.PlainText(), "abかcd");
    EXPECT_EQ(e.ed.CompositionLength(), 0);
    EXPECT_EQ(e.ed.Caret()->CharIndex(), 3);

    // Cancelled: what the composition showed goes again.
    compose("zz");
    // An empty preedit with no commit removes "zz" and leaves the text as it was before.
    compose("");
    EXPECT_EQ(e.ed.PlainText(), "abかcd");

    // In an empty document the composition makes its own run.
    e.ed.Clear();
    // After Clear there is no run to compose into, yet the preedit still shows and the commit
    // still lands.
    compose("ni");
    EXPECT_EQ(e.ed.PlainText(), "ni");
    compose("", "に");
    EXPECT_EQ(e.ed.PlainText(), "に");
}

TEST(Control, KeyTableAndModifierCodes)
{
    // Letters and digits map to their ASCII codes (A 65, Z 90, 5 53), and both Return and Enter
    // give 13. F5 has no code here and maps to 0.
    const std::pair<int, int> keys[] = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Space, 32},
        {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36},
        {Qt::Key_Left, 37},     {Qt::Key_Up, 38},     {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
        {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46}, {Qt::Key_A, 65},     {Qt::Key_Z, 90},
        {Qt::Key_5, 53},        {Qt::Key_F5, 0},
    };
    for (const auto &[qtKey, code] : keys)
        EXPECT_EQ(VirtualKeyOf(qtKey), code) << qtKey;
    // Shift counts 1 and Ctrl counts 2, so Ctrl with Shift gives 3. Alt does not disturb Shift
    // alone, but Ctrl with Alt gives 0.
    const std::pair<Qt::KeyboardModifiers, int> modifiers[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, 1},
        {Qt::ShiftModifier | Qt::AltModifier, 1},
        {Qt::ControlModifier, 2},
        {Qt::ControlModifier | Qt::ShiftModifier, 3},
        {Qt::ControlModifier | Qt::AltModifier, 0},
    };
    for (const auto &[qtModifiers, code] : modifiers)
        EXPECT_EQ(ModifierCode(ShiftStateOf(qtModifiers)), code) << int(qtModifiers);
}

// ---- caret blink and drawing -------------------------------------------------------------

TEST(Control, BlinkTickShowsAndHidesTheCaretAtItsPlace)
{
    Editor e;
    e.ed.SetAlwaysFocus(true);
    TTextElement *run = e.ed.AddText("ab", 0xFFFF0000u);
    e.ed.Caret()->Element = run;
    e.ed.Caret()->SetCharIndex(2);
    // A 500 ms blink that is already running.
    EXPECT_EQ(e.ed.BlinkTimer()->interval(), 500);
    EXPECT_TRUE(e.ed.BlinkTimer()->isActive());

    // Red text: the only black is the caret, 2 pixels left of and on the
    // boundary after "ab".
    const int x = e.xAfter("ab");
    QImage image = e.shot();
    const int middle = run->XY.y() + run->LH / 2;
    EXPECT_EQ(image.pixel(x - 1, middle), Black);
    EXPECT_EQ(image.pixel(x, middle), Black);
    // Every black pixel in the view lies in the two columns x - 1 and x, so the caret is the only
    // black drawn.
    EXPECT_EQ(countColor(image, QRect(0, 0, 400, 300), Black),
              countColor(image, QRect(x - 1, 0, 2, 300), Black));

    // Each tick flips the caret. The first hides it, so the two columns hold no black, and the
    // second shows it again.
    e.ed.BlinkTick();
    EXPECT_FALSE(e.ed.DoCaret());
    image = e.shot();
    EXPECT_EQ(countColor(image, QRect(x - 1, 0, 2, 300), Black), 0);

    e.ed.BlinkTick();
    image = e.shot();
    EXPECT_EQ(image.pixel(x - 1, middle), Black);

    // Read-only: no caret at all.
    e.ed.SetReadOnly(true);
    image = e.shot();
    EXPECT_EQ(countColor(image, QRect(0, 0, 400, 300), Black), 0);
}

TEST(Control, HyperlinkDrawnInTheURLColourUnderlinedOrNot)
{
    for (const bool underline : {true, false}) {
        SCOPED_TRACE(underline ? "underlined" : "plain");
        Editor e;
        // A colour the text otherwise never uses, so every pixel of it belongs to the link.
        const QRgb green = 0xFF00A000u;
        e.ed.SetURLColor(green);
        e.ed.SetURLUnderline(underline);
        e.ed.AddText("see ");
        e.ed.AddHyperlink("LINK HERE", "https://example.com");
        e.ed.EnsurePainted();
        const TREElement *link = e.ed.LastElement();
        const QImage image = e.ed.Buffer().convertToFormat(QImage::Format_ARGB32);
        // XYE is one past the link's extent, so 1 is taken off each coordinate to get QRect's
        // inclusive corners.
        const QRect box(QPoint(link->XY.x(), link->XY.y()),
                        QPoint(link->XYE.x() - 1, link->XYE.y() - 1));
        // More than 40 pixels of the link colour show that the glyphs themselves are drawn in it.
        EXPECT_GT(countColor(image, box, green), 40);
        // None of the link colour appears over "see ", from x 2 to just before the link.
        EXPECT_EQ(countColor(image, QRect(2, box.top(), link->XY.x() - 3, box.height()), green), 0);
        // An underline is a row of the colour across the whole link.
        int longestRow = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            longestRow = std::max(longestRow, countColor(image, QRect(box.left(), y, box.width(), 1), green));
        if (underline)
            EXPECT_GE(longestRow, box.width() - 2);
        else
            EXPECT_LT(longestRow, box.width() / 2);
    }
}

// A right-to-left word keeps the blanks after it on its right, where they
// were measured, so the next word does not run into it.
TEST(Control, RightToLeftWordKeepsItsBlanksAfterIt)
{
    Editor e;
    // A right-to-left word followed by six blanks, all in one run.
    e.ed.AddText(QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD      "));
    e.ed.EnsurePainted();
    const TREElement *run = e.ed.GetElement(0);
    const QImage image = e.ed.Buffer().convertToFormat(QImage::Format_ARGB32);
    // Starting at the image's width means no ink found yet.
    int inkLeft = image.width();
    for (int y = run->XY.y(); y < run->XYE.y(); ++y)
        for (int x = run->XY.x(); x < run->XYE.x(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                inkLeft = std::min(inkLeft, x);
                break;
            }
    // The ink starts less than one blank's width from the run's start. If the six blanks had been
    // placed before the word, it would start several blank widths in.
    EXPECT_LT(inkLeft - run->XY.x(), e.xAfter(QStringLiteral(" ")) - e.xAfter(QString()))
        << "the Hebrew word starts where its run starts";
}

TEST(Control, NamedPicturesComeFromTheContainers)
{
    Editor e;
    TQxBitmapContainer container;
    TQxBitmapContainer emoticons;
    QImage green(20, 10, QImage::Format_ARGB32);
    green.fill(0xFF00FF00u);
    QImage blue(12, 12, QImage::Format_ARGB32);
    blue.fill(0xFF0000FFu);
    container.Add("Logo", green);
    emoticons.Add("smile", blue);
    e.ed.SetBitmapContainer(&container);
    e.ed.SetEmoticons(&emoticons);
    // Emoticon names match regardless of letter case, and a name held only in the other container
    // is not an emoticon.
    EXPECT_TRUE(e.ed.IsEmoticonName("SMILE"));
    EXPECT_FALSE(e.ed.IsEmoticonName("logo"));

    // A size of 0 x 0 takes the picture's size from the container. The lowercase "logo" still
    // finds "Logo".
    e.ed.AddNamedPicture(0, 0, "logo");
    e.ed.AddEmoticonPicture(0, 0, "smile");
    // "gone" is in neither container, and the test expects a red cross drawn in its 30 x 20 box.
    e.ed.AddNamedPicture(30, 20, "gone");
    e.ed.EnsurePainted();
    auto *logo = static_cast<TNamedPictureElement *>(e.ed.GetElement(0));
    EXPECT_EQ(QSize(logo->Width, logo->Height), QSize(20, 10)) << "the container's size";
    const QImage &image = e.ed.Buffer();
    // The centre of the 20 x 10 picture shows its green.
    EXPECT_EQ(image.pixel(logo->XY + QPoint(10, 5)), 0xFF00FF00u);
    const TREElement *smile = e.ed.GetElement(1);
    EXPECT_EQ(image.pixel(smile->XY + QPoint(6, 6)), 0xFF0000FFu);
    const TREElement *gone = e.ed.GetElement(2);
    EXPECT_EQ(image.pixel(gone->XY + QPoint(2, 2)), Red) << "the cross of a missing one";

    // A container that goes away is forgotten.
    auto *temporary = new TQxBitmapContainer;
    e.ed.SetBitmapContainer(temporary);
    delete temporary;
    EXPECT_EQ(e.ed.BitmapContainer(), nullptr);
}

// ---- links ------------------------------------------------------------------------------

TEST(Control, LinksOpenWebAndMailAtOnceAndAskForAnythingElse)
{
    struct Case {
        const char *name;
        QString url;
        QString text;
        bool answer;
        QString opened; // empty: nothing opened
        bool asked;
    };
    // The absolute path a relative link text "notes.txt" is expected to resolve to.
    const QString notes = QDir::current().absoluteFilePath("notes.txt");
    // Web and mail links open at once. A mailto naming an attachment, a file URL and any other
    // scheme ask first, and open only on a yes. A "#" link uses its text as the target: a web
    // address opens at once, while a relative path becomes a file URL against the current
    // directory and asks first.
    const Case cases[] = {
        {"https", "https://example.com/a?b=1", "site", false, "https://example.com/a?b=1", false},
        {"mailto", "mailto:someone@example.com", "mail", false, "mailto:someone@example.com", false},
        {"mailto attaching a file refused", "mailto:a@example.com?attach=/etc/passwd", "mail", false, "", true},
        {"mailto attachment accepted", "mailto:a@example.com?Attachment=x.txt", "mail", true,
         "mailto:a@example.com?Attachment=x.txt", true},
        {"file URL refused", "file:///etc/passwd", "doc", false, "", true},
        {"file URL accepted", "file:///etc/passwd", "doc", true, "file:///etc/passwd", true},
        {"other scheme refused", "javascript:alert(1)", "x", false, "", true},
        {"\"#\" opens its text", "#", "https://example.org/", false, "https://example.org/", false},
        {"\"#\" with a path asks", "#", "notes.txt", true, QUrl::fromLocalFile(notes).toString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.answer = c.answer;
        e.ed.SetURLOpen(uoClick);
        e.ed.AddHyperlink(c.text, c.url);
        e.ed.EnsurePainted();
        // Inside the link's first letter, since the link is the first element and starts at the
        // margin.
        e.click({e.xAfter("s"), 8});
        ASSERT_EQ(e.asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // The question quotes the target: the URL, or the text for a "#" link.
            EXPECT_TRUE(e.asked.front().contains(c.url == "#" ? c.text : c.url)) << e.asked.front().toStdString();
        }
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(e.opened.empty());
        } else {
            ASSERT_EQ(e.opened.size(), 1u);
            EXPECT_EQ(e.opened.front().toString(), c.opened);
        }
    }
}

TEST(Control, ClickOpensALinkOnlyAsURLOpenSays)
{
    struct Case {
        const char *name;
        TURLOpen mode;
        Qt::KeyboardModifiers modifiers;
        bool readOnly;
        bool opens;
    };
    // Each mode opens on its own modifier only. Read-only mode opens a link even without the
    // modifier, but uoNone never opens one.
    const Case cases[] = {
        {"Ctrl mode, plain click", uoCtrl, Qt::NoModifier, false, false},
        {"Ctrl mode, Ctrl click", uoCtrl, Qt::ControlModifier, false, true},
        {"Alt mode, Alt click", uoAlt, Qt::AltModifier, false, true},
        {"Alt mode, Ctrl click", uoAlt, Qt::ControlModifier, false, false},
        {"read-only opens without Ctrl", uoCtrl, Qt::NoModifier, true, true},
        {"none never opens", uoNone, Qt::ControlModifier, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.ed.SetURLOpen(c.mode);
        e.ed.SetReadOnly(c.readOnly);
        e.ed.AddHyperlink("site", "https://example.com");
        e.click({e.xAfter("s"), 8}, c.modifiers);
        EXPECT_EQ(e.opened.size(), c.opens ? 1u : 0u);
    }

    // The host may take the click itself.
    Editor e;
    QString clicked;
    // With this handler set, the click goes to it alone. Even a file URL, which would otherwise
    // ask, is neither asked about nor opened.
    e.ed.OnClickHyperlink = [&](TQxRichEditor *, const QString &AURL) { clicked = AURL; };
    e.ed.SetURLOpen(uoClick);
    e.ed.AddHyperlink("site", "file:///tmp/x");
    e.click({e.xAfter("s"), 8});
    EXPECT_EQ(clicked, "file:///tmp/x");
    EXPECT_TRUE(e.opened.empty());
    EXPECT_TRUE(e.asked.empty());
}

// ---- the rest of the control ---------------------------------------------------------------

TEST(Control, ToolBarsHearOfSelectionChanges)
{
    struct ToolBar : IQxRichEditorToolBar {
        int updates = 0;
        void UpdateToolBar(TQxRichEditor *) override { ++updates; }
    } bar;
    Editor e;
    // Adding the same toolbar twice registers it once, so one notification counts one update.
    e.ed.AddToolBar(&bar);
    e.ed.AddToolBar(&bar);
    e.ed.DoSelectionChanged();
    EXPECT_EQ(bar.updates, 1);
    // After removal the toolbar hears no more changes.
    e.ed.RemoveToolBar(&bar);
    e.ed.DoSelectionChanged();
    EXPECT_EQ(bar.updates, 1);
}

TEST(Control, WheelScrollsByOneCaretHeight)
{
    Editor e;
    // 60 lines make the document tall enough for a scroll range above 100.
    for (int i = 0; i < 60; ++i) {
        e.ed.AddText(QString("line %1").arg(i));
        e.ed.AddLineBreak();
    }
    e.ed.UpdateScrollRange();
    e.ed.EnsurePainted();
    ASSERT_GT(e.ed.verticalScrollBar()->maximum(), 100);
    // One caret line height, or 20 when the caret has no height yet.
    const int step = e.ed.Caret()->LH > 0 ? e.ed.Caret()->LH : 20;
    // An angle delta of -120 is one wheel notch downward.
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(e.ed.viewport(), &down);
    EXPECT_EQ(e.ed.verticalScrollBar()->value(), step);
    EXPECT_TRUE(e.ed.BlinkTimer()->isActive());

    // Painting follows the scroll: the first line placed on screen is the
    // one at the offset.
    e.ed.EnsurePainted();
    TREElement *hit = nullptr;
    // A point just below the top margin at the scrolled offset hits an element other than the
    // first, so the painting has followed the scroll.
    ASSERT_TRUE(e.ed.XYToElement(5, step + e.ed.TopMargin() + 2, hit));
    EXPECT_NE(hit, e.ed.GetElement(0));
}

TEST(Control, FontsAndMeasuring)
{
    struct Case {
        const char *name;
        TFont font;
        QString family;
        double points;
    };
    // Wingdings resolves to DejaVu Sans. A size of 0 or NaN reads as 8, and an absurd size is cut
    // to 1000.
    const Case cases[] = {
        {"plain", {"DejaVu Sans", 14, {}}, "DejaVu Sans", 14},
        {"symbol font of list markers", {"Wingdings", 10, {}}, "DejaVu Sans", 10},
        {"size 0 reads 8", {"DejaVu Sans", 0, {}}, "DejaVu Sans", 8},
        {"absurd size from a document", {"DejaVu Sans", 1e30f, {}}, "DejaVu Sans", 1000},
        {"not a number", {"DejaVu Sans", std::numeric_limits<float>::quiet_NaN(), {}}, "DejaVu Sans", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = TQxRichEditor::ToQFont(c.font);
        EXPECT_EQ(font.family(), c.family);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.points);
    }
    // All four style flags carry into the QFont.
    TFont styled{"DejaVu Sans", 12, fsBold | fsItalic | fsUnderline | fsStrikeOut};
    const QFont q = TQxRichEditor::ToQFont(styled);
    EXPECT_TRUE(q.bold() && q.italic() && q.underline() && q.strikeOut());

    // The marker glyphs exist in the font they are drawn in.
    Editor e;
    // Measured in whatever font ToQFont gives for Wingdings, which per the case above resolves to
    // DejaVu Sans.
    const QFontMetricsF symbols(TQxRichEditor::ToQFont({"Wingdings", 12, {}}));
    for (TBulletType type : {btCircle, btSquare, btArrow, btTick, btStar}) {
        const QString glyph = e.ed.GetBulletChar(type);
        ASSERT_EQ(glyph.size(), 1);
        EXPECT_TRUE(symbols.inFont(glyph.front())) << int(type);
    }
    // Numbered lists have no marker glyph.
    EXPECT_EQ(e.ed.GetBulletChar(btNumber), "");

    // The width cache answers what the font answers, for any font order.
    const TFont a{"DejaVu Sans", 12, {}};
    const TFont b{"DejaVu Sans", 20, fsBold};
    // The width the font itself gives, measured on the viewport as the paint device.
    const double direct = QFontMetricsF(TQxRichEditor::ToQFont(a), e.ed.viewport()).horizontalAdvance("hello ");
    EXPECT_NEAR(e.ed.MeasureText("hello ", a, {100, 100}).width(), direct, 0.01) << "trailing blank counts";
    const QRectF wide = e.ed.MeasureText("hello ", b, {100, 100});
    EXPECT_GT(wide.width(), direct);
    // The bounds passed in do not change the measured rectangle.
    EXPECT_EQ(e.ed.MeasureText("hello ", a, {5, 5}), e.ed.MeasureText("hello ", a, {1000, 1000}));
    e.ed.SetDPIratio(2);
    // After the DPI ratio changes, the width already measured for this font and text is still the
    // one returned.
    EXPECT_EQ(e.ed.MeasureText("hello ", b, {100, 100}), wide);
}

// A document may name thousands of families the system lacks; they reach
// the toolkit as one name, and every family resolves to the font it
// resolved to when the toolkit was asked for it by its own name.
TEST(Control, FamiliesTheSystemLacksShareOneNameAndResolveAsBefore)
{
    // Real installed names, so some cases use families that surely exist.
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    const QStringList families = {
        "Font 0000001 Regular", "Nowhere Sans", "Arial", "Times New Roman", "Courier New", "Helvetica",
        "Calibri", "Georgia", "sans-serif", "monospace", installed.first(), installed.first().toUpper(),
        installed.last(), "Nowhere, Arial", "\"Arial\"", "", "ARIAL", "Times  NewRoman", "'Nowhere'",
        "Nowhere [Foundry]", "Nowhere,, Arial", "\"", QString(installed.first()).remove(u' ') + ", Nowhere",
    };
    for (const QString &family : families) {
        SCOPED_TRACE(family.toStdString());
        // Each family goes through ToQFont and is compared with a bold 12-point QFont asked for by
        // the same name. Family, style name and boldness must all resolve alike.
        const QFontInfo now(TQxRichEditor::ToQFont({family, 12, fsBold}));
        QFont before(family);
        before.setPointSizeF(12);
        before.setBold(true);
        const QFontInfo was(before);
        EXPECT_EQ(now.family(), was.family());
        EXPECT_EQ(now.styleName(), was.styleName());
        EXPECT_EQ(now.bold(), was.bold());
    }
    // An installed family passes through under its own name.
    EXPECT_EQ(TQxRichEditor::ToolkitFamily(installed.first()), installed.first());
    // A family the rules speak of goes as the first spelling of it met.
    for (const QString &ruled : {QStringLiteral("Arial"), QStringLiteral("Times New Roman")})
        EXPECT_EQ(qx::fonts::fontconfigKey(TQxRichEditor::ToolkitFamily(ruled)), qx::fonts::fontconfigKey(ruled));
    // Names that resolve alike reach the toolkit as one: spellings of a
    // family that differ in letter case or blanks, and names the toolkit
    // reads as families that resolve alike.
    const std::pair<QString, QString> alike[] = {
        {"Font 0000001 Regular", "Nowhere Sans"},
        {"Font 0000001, Regular", "Nowhere Sans"},
        {"\"Font 0000001\"", "Nowhere Sans"},
        {"Font 0000001 [Foundry]", "Nowhere Sans"},
        {"ARIAL", "Arial"},
        {"ari al", "Arial"},
        {"TimesNewRoman", "Times New Roman"},
        {installed.first().toUpper(), installed.first()},
        {QString(installed.first()).remove(u' ').toLower(), installed.first()},
        {"Nowhere, ARIAL", "Elsewhere, Arial"},
    };
    // Each pair must map to the same toolkit name, whether the two differ in case, blanks,
    // quoting, commas, foundry or by resolving alike.
    for (const auto &[name, like] : alike)
        EXPECT_EQ(TQxRichEditor::ToolkitFamily(name), TQxRichEditor::ToolkitFamily(like)) << name.toStdString();
    // The symbol font used for list markers gets its own fixed name.
    EXPECT_EQ(TQxRichEditor::ToolkitFamily("Wingdings"), TQxRichEditor::SymbolFamily);

    // The widths of families that share a name are measured once.
    Editor e;
    // Both families share one toolkit name, so they get one measurement and equal rectangles.
    const QRectF one = e.ed.MeasureText("hello ", {"Font 0000001 Regular", 12, {}}, {100, 100});
    EXPECT_EQ(e.ed.MeasureText("hello ", {"Nowhere Sans", 12, {}}, {100, 100}), one);
}

TEST(Control, StrokeAndKeyboardPropertiesReachThePenAndTheInputMethod)
{
    Editor e;
    // The defaults: flat caps, solid line, mitre joins, no hint, and default keyboard and return
    // key types.
    EXPECT_EQ(e.ed.StrokeCap(), Qt::FlatCap);
    EXPECT_EQ(e.ed.StrokeDash(), Qt::SolidLine);
    EXPECT_EQ(e.ed.StrokeJoin(), Qt::MiterJoin);
    EXPECT_FALSE(e.ed.ShowHint());
    EXPECT_EQ(e.ed.KeyboardType(), TVirtualKeyboardType::Default);
    EXPECT_EQ(e.ed.ReturnKeyType(), TReturnKeyType::Default);

    e.ed.SetStrokeCap(Qt::RoundCap);
    e.ed.SetStrokeDash(Qt::DashLine);
    e.ed.SetStrokeJoin(Qt::BevelJoin);
    // The pen carries the three styles set above and paints with the stroke brush.
    const QPen pen = e.ed.StrokePen();
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.style(), Qt::DashLine);
    EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(pen.brush(), e.ed.Stroke());

    e.ed.SetKeyboardType(TVirtualKeyboardType::EmailAddress);
    e.ed.SetReturnKeyType(TReturnKeyType::Send);
    // Asked through QWidget, as Qt itself queries the input method. The email hint comes with the
    // multi-line hint, not in place of it.
    const auto hints = Qt::InputMethodHints(static_cast<QWidget &>(e.ed).inputMethodQuery(Qt::ImHints).toInt());
    EXPECT_TRUE(hints.testFlag(Qt::ImhEmailCharactersOnly));
    EXPECT_TRUE(hints.testFlag(Qt::ImhMultiLine));
    EXPECT_EQ(static_cast<QWidget &>(e.ed).inputMethodQuery(Qt::ImEnterKeyType).toInt(), int(Qt::EnterKeySend));
}
