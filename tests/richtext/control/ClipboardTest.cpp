// The control's Cut, Copy and Paste on the system clipboard (the offscreen
// platform keeps it in the process), as other programs see it.
#include "richtext/control/EditProgress.h"
#include "richtext/control/RichEditor.h"
#include "richtext/control/RichEditorActions.h"

#include "richtext/model/GraphicElement.h"
#include "richtext/model/TextElement.h"

#include "support/DeclaredPng.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qx::richtext;

namespace {

// Dereferences without a check, so it needs a QGuiApplication to be running.
QClipboard &systemClipboard()
{
    return *QGuiApplication::clipboard();
}

// The editor is shown at 400 × 300, so it has a real window for the progress panel and a width for
// pasted pictures to fit.
struct Editor {
    TQxRichEditor ed;
    Editor()
    {
        ed.resize(400, 300);
        ed.show();
    }
    // The popup menu is refreshed first, so each item's enabled state reflects the current
    // selection and clipboard. A disabled item fails the assertion instead of being triggered
    // silently; a failed ASSERT returns only from this helper.
    void trigger(int ATag)
    {
        ed.UpdatePopupMenu();
        QAction *item = ed.PopupItem(ATag);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << ATag;
        item->trigger();
    }
    // Scans the elements in document order and returns the first one ElementAs yields as a
    // picture, or nullptr when there is none.
    TPictureElement *firstPicture() const
    {
        for (int i = 0; i < ed.ElementCount(); ++i)
            if (auto *picture = ElementAs<TPictureElement>(ed.GetElement(i)))
                return picture;
        return nullptr;
    }
};

} // namespace

TEST(ControlClipboard, CopyAndPasteBetweenEditorsThroughTheSystemClipboard)
{
    systemClipboard().clear();
    Editor source;
    source.ed.InsertText(QStringLiteral("one two"));
    // SelectText(4, 3) starts at offset 4 and takes three characters, so "two" alone is bolded and
    // copied.
    source.ed.SelectText(4, 3);
    source.ed.SetSelectionBold(true);
    source.trigger(TQxRichEditor::ptCopy);

    const QMimeData *data = systemClipboard().mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "two");
    // Besides plain text, a copy offers the editor's own format, which is what carries the bold
    // across to the other editor.
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-qt-windows-mime;value=\"RichEditorText\"")));
    EXPECT_EQ(source.ed.ContentAsPlainText(), "one two");

    Editor target;
    target.ed.InsertText(QStringLiteral("[]"));
    // Caret 1 lies between the brackets, so the paste gives "[two]"; element 1 is the pasted run,
    // and it must still be bold.
    target.ed.SetCaret(1);
    target.trigger(TQxRichEditor::ptPaste);
    EXPECT_EQ(target.ed.ContentAsPlainText(), "[two]");
    EXPECT_TRUE(target.ed.GetElement(1)->Font.Style.testFlag(fsBold));

    // Cut takes the text away and leaves it on the clipboard.
    source.ed.SelectText(0, 3);
    source.trigger(TQxRichEditor::ptCut);
    EXPECT_EQ(source.ed.ContentAsPlainText(), " two");
    EXPECT_EQ(systemClipboard().text(), "one");
}

// A copy is an edit like any other: once it has taken longer than half a
// second, a panel over the window shows how far it has come while it works
// (the clock here moves on at each look), and goes when it ends; a quick
// copy shows nothing.
TEST(ControlClipboard, ALongCopyShowsItsProgressWhileItWorks)
{
    // Each look at the clock adds step ms. With 300, the second look already reads 600, past half
    // a second; with 10, the copy ends before that, and the test expects no panel.
    for (const qint64 step : {10, 300}) {
        SCOPED_TRACE(step);
        Editor source;
        source.ed.InsertText(QStringLiteral("one two three"));
        source.ed.SelectAll();
        qint64 now = 0;
        bool shown = false;
        // The panel is found by object name in the window, so it can be observed only while it
        // exists.
        const auto panel = [&] { return source.ed.window()->findChild<QWidget *>(QStringLiteral("EditProgress")); };
        TEditProgress::SetClock([&] {
            // Visibility is sampled inside the clock callback because the panel exists only while
            // the copy runs; afterwards panel() must be null.
            shown = shown || (panel() && panel()->isVisible());
            return now += step;
        });
        source.trigger(TQxRichEditor::ptCopy);
        // The clock is cleared before the checks, because the lambda holds references to now,
        // shown and source, which end with this iteration.
        TEditProgress::SetClock({});
        EXPECT_EQ(shown, step == 300);
        EXPECT_EQ(panel(), nullptr);
        EXPECT_EQ(systemClipboard().text(), QStringLiteral("one two three"));
    }
}

TEST(ControlClipboard, DamagedStreamFromAnotherProgramIsReportedAndChangesNothing)
{
    Editor target;
    target.ed.InsertText(QStringLiteral("keep"));
    target.ed.SelectText(0, 4);
    QStringList shown;
    // Messages are collected here instead of being shown, so the test can count them.
    target.ed.SetErrorDisplay([&](QWidget *, const QString &AMessage) { shown << AMessage; });

    auto *data = new QMimeData; // the clipboard takes it
    // The bytes under the editor's private format are a damaged stream, so reading them must fail.
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"RichEditorText\""),
                  QByteArray("TPF0\x0bTTextElem", 14));
    systemClipboard().setMimeData(data);

    // The paste goes through Ctrl+V, the keyboard path, rather than the popup item.
    QTest::keyClick(&target.ed, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(target.ed.ContentAsPlainText(), "keep");
    // A failed paste reports exactly one message and leaves both the text and the selection as
    // they were.
    EXPECT_TRUE(target.ed.HasSelection());
    systemClipboard().clear();
}

TEST(ControlClipboard, PicturesLeftOutOfAPasteAreNamed)
{
    Editor source;
    source.ed.InsertText(QStringLiteral("text"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(0xFF336699u);
    source.ed.InsertImage(image, 0, 0);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The saved stream is the editor's own format holding the text and one picture.
    source.ed.SaveToStream(stream);

    Editor target;
    QStringList shown;
    target.ed.SetErrorDisplay([&](QWidget *, const QString &AMessage) { shown << AMessage; });
    auto *data = new QMimeData; // the clipboard takes it
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"RichEditorText\""),
                  qx::test::DeclarePngSize(stream.data(), 1, 60000, 60000));
    systemClipboard().setMimeData(data);
    QTest::keyClick(&target.ed, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target.ed.ContentAsPlainText(), "text");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith("1 picture was left out because it is too large")) << shown.front().toStdString();

    // A paste that leaves nothing out says nothing.
    systemClipboard().setText(QStringLiteral(" more"));
    // A plain-text paste that drops nothing leaves the message count at 1.
    QTest::keyClick(&target.ed, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target.ed.ContentAsPlainText(), "text more");
    EXPECT_EQ(shown.size(), 1);
    systemClipboard().clear();
}

TEST(ControlClipboard, SelectedPictureIsCopiedAsABitmapAndCutAway)
{
    systemClipboard().clear();
    Editor e;
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(0xFF336699u);
    e.ed.InsertText(QStringLiteral("a"));
    TPictureElement *picture = e.ed.InsertImage(image, 0, 0);
    ASSERT_NE(picture, nullptr);
    // Both calls are made so that the picture is the selection the copy acts on.
    e.ed.SelectElement(picture);
    e.ed.SetSelected(picture);

    e.trigger(TQxRichEditor::ptCopy);
    const QMimeData *data = systemClipboard().mimeData();
    ASSERT_NE(data, nullptr);
    // The PNG is decoded and compared pixel for pixel in ARGB32, so any format change on the way
    // would show.
    EXPECT_EQ(QImage::fromData(data->data(QStringLiteral("image/png")), "PNG")
                  .convertToFormat(QImage::Format_ARGB32),
              image);
    EXPECT_EQ(systemClipboard().image().convertToFormat(QImage::Format_ARGB32), image)
        << "other programs take the platform's bitmap";
    // A copied picture offers no text, so a text-only program receives nothing from it.
    EXPECT_FALSE(data->hasText());

    e.trigger(TQxRichEditor::ptCut);
    // Cut removes the picture but keeps the text "a", and the clipboard still holds the PNG.
    EXPECT_EQ(e.firstPicture(), nullptr);
    EXPECT_EQ(e.ed.ContentAsPlainText(), "a");
    EXPECT_TRUE(systemClipboard().mimeData()->hasFormat(QStringLiteral("image/png")));
}

TEST(ControlClipboard, AnotherProgramsPictureIsFittedToTheControl)
{
    Editor e;
    QImage wide(800, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    systemClipboard().setImage(wide);
    e.trigger(TQxRichEditor::ptPaste);
    const TPictureElement *picture = e.firstPicture();
    ASSERT_NE(picture, nullptr);
    // The picture keeps all 800 × 100 pixels, but it is displayed narrower than the 400-wide
    // editor.
    EXPECT_EQ(picture->Picture().size(), wide.size());
    EXPECT_LT(picture->PictureWidth(), 400);
}

TEST(ControlClipboard, PasteIsOfferedForEveryFormatButHTMLAlone)
{
    Editor e;
    struct Case {
        const char *name;
        std::function<void(QMimeData &)> fill;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"empty", [](QMimeData &) {}, false},
        {"HTML alone", [](QMimeData &m) { m.setHtml(QStringLiteral("<html>x</html>")); }, false},
        {"text", [](QMimeData &m) { m.setText(QStringLiteral("x")); }, true},
        {"RTF", [](QMimeData &m) { m.setData(QStringLiteral("text/rtf"), "{\\rtf1}"); }, true},
        {"PNG", [](QMimeData &m) { m.setData(QStringLiteral("image/png"), "x"); }, true},
        {"another program's picture",
         [](QMimeData &m) { m.setImageData(QImage(2, 2, QImage::Format_RGB32)); }, true},
    };
    for (const Case &c : cases) {
        auto data = std::make_unique<QMimeData>();
        // Each case fills a fresh QMimeData, and release() hands it to the clipboard, which owns
        // it from then on.
        c.fill(*data);
        systemClipboard().setMimeData(data.release());
        // Only the popup menu's enabled state is checked here; nothing is pasted.
        e.ed.UpdatePopupMenu();
        EXPECT_EQ(e.ed.PopupItem(TQxRichEditor::ptPaste)->isEnabled(), c.enabled) << c.name;
    }
}

TEST(ControlClipboardActions, BoundActionsFollowTheEditorsStateAndForgetIt)
{
    systemClipboard().clear();
    // The editor is held in a unique_ptr so that it can be destroyed while the actions still live.
    auto e = std::make_unique<Editor>();
    e->ed.InsertText(QStringLiteral("abc"));
    e->ed.SelectText(0, 2);
    TQxRichEditorCut cut;
    TQxRichEditorCopy copy;
    TQxRichEditorPaste paste;
    EXPECT_EQ(cut.text(), "Cut");
    EXPECT_EQ(copy.text(), "Copy");
    EXPECT_EQ(paste.text(), "Paste");
    const std::vector<TQxRichEditorAction *> actions = {&cut, &copy, &paste};
    for (TQxRichEditorAction *action : actions)
        action->SetControl(&e->ed);
    // Cut, Copy and Paste enabled as 1, disabled as 0.
    auto enabled = [&] {
        QString states;
        for (TQxRichEditorAction *action : actions) {
            // UpdateTarget refreshes an action's enabled state from its bound editor; the states
            // are read in cut, copy, paste order.
            action->UpdateTarget();
            states += action->isEnabled() ? '1' : '0';
        }
        return states;
    };

    e->ed.clearFocus();
    EXPECT_EQ(enabled(), "000") << "neither focused nor AlwaysFocus";
    // AlwaysFocus makes the editor count as focused without taking the focus.
    e->ed.SetAlwaysFocus(true);
    EXPECT_EQ(enabled(), "110") << "selection, empty clipboard";
    copy.trigger();
    EXPECT_EQ(systemClipboard().text(), "ab");
    EXPECT_EQ(enabled(), "111");
    // Read-only leaves only Copy enabled, since Cut and Paste would change the text.
    e->ed.SetReadOnly(true);
    EXPECT_EQ(enabled(), "010");
    e->ed.SetReadOnly(false);

    // Caret 3 is at the end with nothing selected, so only Paste stays enabled, and the paste
    // appends "ab".
    e->ed.SetCaret(3);
    EXPECT_EQ(enabled(), "001") << "no selection";
    paste.trigger();
    EXPECT_EQ(e->ed.ContentAsPlainText(), "abcab");
    e->ed.SelectText(0, 1);
    EXPECT_EQ(enabled(), "111");
    cut.trigger();
    EXPECT_EQ(e->ed.ContentAsPlainText(), "bcab");
    EXPECT_EQ(systemClipboard().text(), "a");

    // Destroying the editor must unbind every action, leaving each with a null Control and all of
    // them disabled.
    e.reset();
    EXPECT_EQ(cut.Control(), nullptr);
    EXPECT_EQ(enabled(), "000");
}

TEST(ControlClipboardActions, UnboundActionTakesOnlyAnEditor)
{
    Editor e;
    TQxRichEditorCopy copy;
    // An action is not an editor, so it is refused as a target.
    EXPECT_FALSE(copy.HandlesTarget(&copy));
    EXPECT_FALSE(copy.HandlesTarget(&e.ed)) << "not focused";
    e.ed.SetAlwaysFocus(true);
    EXPECT_TRUE(copy.HandlesTarget(&e.ed));
    Editor other;
    // Once bound to another editor, the action refuses every other target, even a focused one.
    copy.SetControl(&other.ed);
    EXPECT_FALSE(copy.HandlesTarget(&e.ed)) << "bound to another editor";
}

TEST(ControlClipboard, OwnActionsFollowTheSelectionTheClipboardAndReadOnly)
{
    systemClipboard().clear();
    Editor e;
    e.ed.SetAlwaysFocus(true); // the offscreen window need not take the focus
    ASSERT_NE(e.ed.CutAction(), nullptr);
    EXPECT_EQ(e.ed.CutAction()->text(), "Cut");
    EXPECT_EQ(e.ed.CopyAction()->text(), "Copy");
    EXPECT_EQ(e.ed.PasteAction()->text(), "Paste");
    // The editor's own actions come already bound to it.
    EXPECT_EQ(e.ed.CopyAction()->Control(), &e.ed);

    e.ed.InsertText(QStringLiteral("one two"));
    e.ed.SetCaret(cpEndDoc);
    // These actions are not refreshed through UpdateTarget here, so DoSelectionChanged is called
    // to bring their states up to date after the caret moves.
    e.ed.DoSelectionChanged();
    EXPECT_FALSE(e.ed.CutAction()->isEnabled());
    EXPECT_FALSE(e.ed.CopyAction()->isEnabled());
    EXPECT_FALSE(e.ed.PasteAction()->isEnabled());

    e.ed.SelectText(0, 3);
    e.ed.DoSelectionChanged();
    EXPECT_TRUE(e.ed.CutAction()->isEnabled());
    EXPECT_TRUE(e.ed.CopyAction()->isEnabled());

    e.ed.CopyAction()->trigger();
    EXPECT_EQ(systemClipboard().text(), "one");
    // Paste turns on after the copy without DoSelectionChanged, because the clipboard change alone
    // updates it.
    EXPECT_TRUE(e.ed.PasteAction()->isEnabled()) << "the clipboard now holds something";

    e.ed.SetReadOnly(true);
    EXPECT_FALSE(e.ed.CutAction()->isEnabled());
    EXPECT_TRUE(e.ed.CopyAction()->isEnabled());
    EXPECT_FALSE(e.ed.PasteAction()->isEnabled());
    e.ed.SetReadOnly(false);

    e.ed.SetCaret(cpEndDoc);
    // The blink timer is stopped so that the paste has to restart it for the check below to pass.
    e.ed.BlinkTimer()->stop();
    e.ed.PasteAction()->trigger();
    EXPECT_EQ(e.ed.ContentAsPlainText(), "one twoone");
    EXPECT_TRUE(e.ed.BlinkTimer()->isActive()) << "the caret blinks again after a paste";
    systemClipboard().clear();
}
