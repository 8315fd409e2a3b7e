// The keyboard, focus, the context menu and input-method composition.
#include "richtext/control/RichEditor.h"

#include "richtext/control/EditProgress.h"

#include "richtext/model/GraphicElement.h"
#include "richtext/model/TextElement.h"
#include "richtext/control/RichEditorKeys.h"

#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

namespace qx::richtext {

namespace {

// Counts as typed only if the text is non-empty and every UTF-16 unit is printable, meaning at or
// above 0x20 and not 0x7F. For example "a" passes, while the "\r" of Return or the "\b" of
// Backspace does not and goes to KeyDown as a key only.
bool isTypedText(const QString &AText)
{
    return !AText.isEmpty() && std::all_of(AText.begin(), AText.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() != 0x7F;
    });
}

// Maps the engine's virtual keyboard type one to one onto a Qt input-method hint; a value outside
// the enumeration falls out of the switch and gets no hint.
Qt::InputMethodHints keyboardHints(TVirtualKeyboardType AType)
{
    switch (AType) {
    case TVirtualKeyboardType::Default: return Qt::ImhNone;
    case TVirtualKeyboardType::NumbersAndPunctuation: return Qt::ImhPreferNumbers;
    case TVirtualKeyboardType::NumberPad: return Qt::ImhDigitsOnly;
    case TVirtualKeyboardType::PhonePad: return Qt::ImhDialableCharactersOnly;
    case TVirtualKeyboardType::Alphabet: return Qt::ImhPreferLatin;
    case TVirtualKeyboardType::URL: return Qt::ImhUrlCharactersOnly;
    case TVirtualKeyboardType::NamePhonePad: return Qt::ImhNoPredictiveText;
    case TVirtualKeyboardType::EmailAddress: return Qt::ImhEmailCharactersOnly;
    case TVirtualKeyboardType::DecimalNumberPad: return Qt::ImhFormattedNumbersOnly;
    }
    return Qt::ImhNone;
}

// Maps the engine's return key type one to one onto the label Qt asks the input method to show; an
// unknown value gives the default key.
Qt::EnterKeyType enterKeyType(TReturnKeyType AType)
{
    switch (AType) {
    case TReturnKeyType::Default: return Qt::EnterKeyDefault;
    case TReturnKeyType::Done: return Qt::EnterKeyDone;
    case TReturnKeyType::Go: return Qt::EnterKeyGo;
    case TReturnKeyType::Next: return Qt::EnterKeyNext;
    case TReturnKeyType::Search: return Qt::EnterKeySearch;
    case TReturnKeyType::Send: return Qt::EnterKeySend;
    }
    return Qt::EnterKeyDefault;
}

} // namespace

// ---- keyboard and focus ---------------------------------------------------------------------

void TQxRichEditor::keyPressEvent(QKeyEvent *AEvent)
{
    // FKeysHandled is raised for the whole handling; the scope guard lowers it on every way out,
    // the read-only return included.
    ++FKeysHandled;
    const auto keyDone = qScopeGuard([this] { --FKeysHandled; });
    TEditProgress progress(*this);
    // In read-only mode the event is ignored, so Qt passes the key on to the parent widget.
    if (FReadOnly) {
        AEvent->ignore();
        return;
    }
    // Tab and Backtab are always accepted here. Backtab inserts nothing, and Tab inserts only with
    // WantTab; otherwise focusNextPrevChild has already taken the key to move focus.
    if (AEvent->key() == Qt::Key_Tab || AEvent->key() == Qt::Key_Backtab) {
        // Tab reaches the editor only with WantTab (focusNextPrevChild).
        if (WantTab() && AEvent->key() == Qt::Key_Tab)
            InsertTab();
        AEvent->accept();
        return;
    }
    const int key = VirtualKeyOf(AEvent->key());
    const TShiftState shift = ShiftStateOf(AEvent->modifiers());
    const QString text = AEvent->text();
    // Text counts as typed only for modifier codes other than 2 and 3; under those, only the key
    // and shift state reach KeyDown, with an empty character.
    const bool typed = isTypedText(text) && ModifierCode(shift) != 2 && ModifierCode(shift) != 3;
    bool handled = false;
    // KeyDown's result is overwritten: when the text is more than one unit (for example a
    // surrogate pair of size 2), the event is always taken.
    if (typed && text.size() > 1) {
        // A character beyond one UTF-16 unit (or several at once) goes in
        // whole, after the key's own handling.
        handled = KeyDown(key, QChar(), shift);
        InsertChar(text);
        handled = true;
    } else {
        // A single printable unit goes to KeyDown together with the key; any other text sends an
        // empty character.
        handled = KeyDown(key, typed ? text.front() : QChar(), shift);
    }
    // Typed text is accepted even when KeyDown reports it unhandled, so it never travels on to the
    // parent.
    AEvent->setAccepted(handled || typed);
}

// After each key release the blink starts again, so the caret shows steadily while typing.
void TQxRichEditor::keyReleaseEvent(QKeyEvent *AEvent)
{
    QAbstractScrollArea::keyReleaseEvent(AEvent);
    RestartBlink();
}

// Shows the caret and stops the timer; the flag makes the next paintEvent call RestartBlink once
// the frame is on screen.
void TQxRichEditor::PauseCaretBlink()
{
    SetDoCaret(true);
    FBlinkTimer->stop();
    FRestartBlinkOnPaint = true;
}

// Returning false keeps Tab from moving focus, so keyPressEvent receives it.
bool TQxRichEditor::focusNextPrevChild(bool ANext)
{
    // With WantTab the Tab key stays here and inserts a tab.
    if (WantTab())
        return false;
    return QAbstractScrollArea::focusNextPrevChild(ANext);
}

void TQxRichEditor::focusInEvent(QFocusEvent *AEvent)
{
    QAbstractScrollArea::focusInEvent(AEvent);
    // A caret with no element or with index -1 is put at element null, index 0, before the blink
    // starts, so there is a defined place to draw it.
    if (!Caret()->Element || Caret()->CharIndex() == -1) {
        Caret()->Element = nullptr;
        Caret()->SetCharIndex(0);
    }
    RestartBlink();
    UpdateActions();
    RefreshContent();
}

// The loupe is hidden so it does not stay over the widget that takes focus; the refresh repaints
// without the caret unless AlwaysFocus holds.
void TQxRichEditor::focusOutEvent(QFocusEvent *AEvent)
{
    QAbstractScrollArea::focusOutEvent(AEvent);
    HideLoupe();
    UpdateActions();
    RefreshContent();
}

// ---- context menu ---------------------------------------------------------------------------------

void TQxRichEditor::BuildPopupMenu()
{
    // The menu is a child of the editor, so Qt deletes it with the editor.
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Each item stores its tag in the action's data so PopupItem can find it again, and runs its
    // action inside a TEditProgress. The connection's context is the menu, so it goes away
    // together with the menu.
    auto item = [this](QMenu *AMenu, const QString &ACaption, int ATag, const QString &AIcon,
                       auto AAction) {
        QAction *action = AMenu->addAction(QIcon::fromTheme(AIcon), ACaption);
        action->setData(ATag);
        QObject::connect(action, &QAction::triggered, AMenu, [this, AAction] {
            TEditProgress progress(*this);
            AAction();
        });
    };
    // Separators carry numeric tags too; PopupItem passes over separators at the top level, so a
    // tag shared with one still finds the real item.
    auto separator = [](QMenu *AMenu, int ATag) { AMenu->addSeparator()->setData(ATag); };

    item(FPopupMenu, QStringLiteral("Clear"), ptClear, QStringLiteral("edit-clear"), [this] {
        ClearDocument();
        RefreshContent();
    });
    separator(FPopupMenu, 1);
    item(FPopupMenu, QStringLiteral("Cut"), ptCut, QStringLiteral("edit-cut"),
         [this] { CutToClipboard(); });
    item(FPopupMenu, QStringLiteral("Copy"), ptCopy, QStringLiteral("edit-copy"),
         [this] { CopySelectionOrPicture(); });
    item(FPopupMenu, QStringLiteral("Paste"), ptPaste, QStringLiteral("edit-paste"), [this] {
        PasteFromClipboard();
        RefreshContent();
    });
    separator(FPopupMenu, 5);
    // The submenu's own action carries ptAlign; its three items carry their own tags and are found
    // through PopupItem's second level.
    QMenu *align = FPopupMenu->addMenu(QStringLiteral("Align"));
    align->menuAction()->setData(ptAlign);
    item(align, QStringLiteral("Left"), ptLeft, QStringLiteral("format-justify-left"),
         [this] { SetSelectionAlignment(taLeftJustify); });
    item(align, QStringLiteral("Center"), ptCenter, QStringLiteral("format-justify-center"),
         [this] { SetSelectionAlignment(taCenter); });
    item(align, QStringLiteral("Right"), ptRight, QStringLiteral("format-justify-right"),
         [this] { SetSelectionAlignment(taRightJustify); });
    // Cut, Copy and Paste are enabled again each time just before the menu opens, so their state
    // is never stale.
    connect(FPopupMenu, &QMenu::aboutToShow, this, &TQxRichEditor::UpdatePopupMenu);
}

// Searches the top-level actions, then one level into each submenu, and returns the first match. A
// submenu's own action is checked before its children; nullptr means no such tag.
QAction *TQxRichEditor::PopupItem(int ATag) const
{
    for (QAction *action : FPopupMenu->actions()) {
        if (action->data().toInt() == ATag && !action->isSeparator())
            return action;
        if (QMenu *sub = action->menu())
            for (QAction *subAction : sub->actions())
                if (subAction->data().toInt() == ATag)
                    return subAction;
    }
    return nullptr;
}

void TQxRichEditor::UpdatePopupMenu()
{
    // Cut and Copy need either a text selection or a selected object such as a picture; Paste
    // needs clipboard content.
    const bool something = HasSelection() || Selected();
    if (QAction *cut = PopupItem(ptCut))
        cut->setEnabled(something);
    if (QAction *copy = PopupItem(ptCopy))
        copy->setEnabled(something);
    if (QAction *paste = PopupItem(ptPaste))
        paste->setEnabled(ClipboardHasContent());
}

void TQxRichEditor::contextMenuEvent(QContextMenuEvent *AEvent)
{
    // exec blocks until the menu closes; accepting stops the event from reaching the parent.
    FPopupMenu->exec(AEvent->globalPos());
    AEvent->accept();
}

// A new alignment can change line layout, so the scroll range is worked out again.
void TQxRichEditor::SetSelectionAlignment(TAlignment AAlignment)
{
    SetSelectionAttribute(AAlignment);
    UpdateScrollRange();
}

// ---- input-method composition ---------------------------------------------------------------

void TQxRichEditor::inputMethodEvent(QInputMethodEvent *AEvent)
{
    // Counted the same way as in keyPressEvent; the guard undoes it on every exit.
    ++FKeysHandled;
    const auto keyDone = qScopeGuard([this] { --FKeysHandled; });
    if (FReadOnly) {
        AEvent->ignore();
        return;
    }
    const QString preedit = AEvent->preeditString();
    const QString commit = AEvent->commitString();
    // An ongoing composition ends when the preedit empties or text is committed. A commit with no
    // composition is inserted directly. For example, commit "你" with preedit "h" first ends the
    // old composition inserting "你", and then, because FComposing is now false, starts a new one
    // showing "h".
    if (FComposing && (preedit.isEmpty() || !commit.isEmpty()))
        EndComposition(commit);
    else if (!commit.isEmpty())
        InsertChar(commit);
    if (!preedit.isEmpty()) {
        if (!FComposing)
            BeginComposition();
        UpdateComposition(preedit);
    }
    AEvent->accept();
}

// A selection is deleted first, so the preedit replaces it the way typing would.
void TQxRichEditor::BeginComposition()
{
    EnsureCaret();
    if (HasSelection())
        DeleteSelection();
    FComposing = true;
    FCompositionText.clear();
    SetCompositionLength(0);
}

// The record is cleared before any check, so even when nothing is removed the composition counts
// as gone. Text is removed only when the units just before the caret equal it. For example, run
// "abcXY", caret 5 and composed "XY" give mid(3, 2) == "XY", so "XY" goes and the caret moves to
// 3. A caret moved elsewhere removes nothing.
void TQxRichEditor::RemoveCompositionText()
{
    const QString composed = FCompositionText;
    const int length = int(composed.size());
    auto *run = ElementAs<TTextElement>(Caret()->Element);
    const int caret = Caret()->CharIndex();
    FCompositionText.clear();
    SetCompositionLength(0);
    // Only what this composition put there is taken out again.
    if (!run || length == 0 || caret < length || caret > run->Text.size()
        || run->Text.mid(caret - length, length) != composed)
        return;
    run->Text.remove(caret - length, length);
    ElementChanged(run);
    Caret()->SetCharIndex(caret - length);
    // A run emptied by the removal is deleted so no empty text element is left behind.
    if (run->Text.isEmpty())
        DeleteCaretElement();
    CaretToSelection();
}

void TQxRichEditor::UpdateComposition(const QString &AText)
{
    RemoveCompositionText();
    // If DoModified returns false, the old preedit is gone and no new one is shown.
    if (AText.isEmpty() || !DoModified())
        return;
    // The caret index is clamped into the run, so the insert position is always valid. Without a
    // text run at the caret, InsertText makes one and the caret goes to its end.
    if (auto *run = ElementAs<TTextElement>(Caret()->Element)) {
        const int caret = std::clamp(Caret()->CharIndex(), 0, int(run->Text.size()));
        run->Text.insert(caret, AText);
        ElementChanged(run);
        Caret()->SetCharIndex(caret + int(AText.size()));
    } else if (TTextElement *run = InsertText(AText)) {
        Caret()->Element = run;
        Caret()->SetCharIndex(int(run->Text.size()));
    }
    // If the caret is still not in a text run, nothing is recorded, so the next removal takes out
    // nothing.
    if (!ElementIs<TTextElement>(Caret()->Element))
        return;
    // The text and its length are recorded so that the next update or the end removes exactly this
    // preedit.
    FCompositionText = AText;
    SetCompositionLength(int(AText.size()));
    SetModified(true);
    CaretToSelection();
    UpdateScrollRange();
    // Keep the composition in view.
    LayoutContent(true);
    // After the layout pass, the caret's XY and LH are current. The view scrolls only when the
    // caret's row starts above the top or ends below the bottom of the client area.
    const double top = GetViewportPosition().y();
    if (Caret()->XY.y() < top || Caret()->XY.y() + Caret()->LH > top + GetClientSize().height())
        ScrollToCaret();
    RefreshContent();
}

// The preedit comes out before the commit goes in, so the committed text takes its place instead
// of being added beside it.
void TQxRichEditor::EndComposition(const QString &ACommit)
{
    RemoveCompositionText();
    FComposing = false;
    // What the input method settles on goes in as typed.
    if (!ACommit.isEmpty())
        InsertChar(ACommit);
    RefreshContent();
}

QVariant TQxRichEditor::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
    // Positions given to the input method are in the widget's coordinates: the scroll offset in
    // layout pixels is taken off and the viewport's offset inside the scroll area is added.
    const QPointF view = GetViewportPosition();
    const QPoint scroll(LayoutPixels(view.x()), LayoutPixels(view.y()));
    const QPoint origin = viewport()->geometry().topLeft();
    const QString selected =
        HasSelection() ? const_cast<TQxRichEditor *>(this)->SelectedText() : QString();
    switch (AQuery) {
    case Qt::ImEnabled:
        return !FReadOnly;
    // The surrounding text is only the selection, with the anchor at 0 and the cursor at its end.
    // For example, "hello" selected gives anchor 0 and cursor 5; with no selection the text is
    // empty and the cursor is 0.
    case Qt::ImCurrentSelection:
    case Qt::ImSurroundingText:
        return selected;
    case Qt::ImAnchorPosition:
        return 0;
    case Qt::ImCursorPosition:
        return int(selected.size());
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
        // With no selection the rectangle is one pixel wide and as tall as the caret line, at
        // least 1. With a selection it spans the two end points, normalized so a backward
        // selection still has a positive size.
        if (!HasSelection())
            return QRect(Caret()->XY - scroll + origin, QSize(1, std::max(1, Caret()->LH)));
        return QRect(Selection()->FromXY - scroll + origin, Selection()->ToXY - scroll + origin)
            .normalized();
    }
    // ImhMultiLine is added unless the editor is single-line.
    case Qt::ImHints: {
        Qt::InputMethodHints hints = keyboardHints(FKeyboardType);
        if (!FSingleLine)
            hints |= Qt::ImhMultiLine;
        return int(hints.toInt());
    }
    case Qt::ImEnterKeyType:
        return int(enterKeyType(FReturnKeyType));
    default:
        return QAbstractScrollArea::inputMethodQuery(AQuery);
    }
}

} // namespace qx::richtext
