/*
 * The shared behaviour behind Cut, Copy and Paste. Each trigger finds a target editor and runs the
 * subclass's ExecuteTarget inside a TEditProgress scope. UpdateTarget enables the action only when
 * there is a target and the subclass's EnabledFor agrees. The target is the bound control or, when
 * unbound, the application's focus widget; HandlesTarget filters both cases.
 */
#include "richtext/control/RichEditorActions.h"

#include "richtext/control/EditProgress.h"
#include "richtext/control/RichEditor.h"

#include <QApplication>

namespace qx::richtext {

namespace {

bool somethingSelected(const TQxRichEditor &AEditor)
{
    // Either HasSelection or Selected counts, so Cut and Copy enable for both kinds of selection.
    return AEditor.HasSelection() || AEditor.Selected();
}

} // namespace

TQxRichEditorAction::TQxRichEditorAction(const QString &AText, QObject *AParent)
    : QAction(AText, AParent)
{
    connect(this, &QAction::triggered, this, [this] {
        if (TQxRichEditor *editor = Target()) {
            // The progress object spans exactly the ExecuteTarget call and ends when the block
            // closes.
            TEditProgress progress(*editor);
            ExecuteTarget(*editor);
        }
    });
}

bool TQxRichEditorAction::HandlesTarget(QObject *ATarget) const
{
    auto *editor = qobject_cast<TQxRichEditor *>(ATarget);
    // A bound action rejects every editor but its own; an unbound one accepts any editor.
    if (!editor || (FControl && editor != FControl))
        return false;
    return editor->hasFocus() || editor->AlwaysFocus();
}

TQxRichEditor *TQxRichEditorAction::Target() const
{
    // A bound action looks only at its own editor, even while another widget has the focus. That
    // editor must still pass the focus or AlwaysFocus test.
    QObject *candidate = FControl ? static_cast<QObject *>(FControl.data())
                                  : static_cast<QObject *>(QApplication::focusWidget());
    return HandlesTarget(candidate) ? static_cast<TQxRichEditor *>(candidate) : nullptr;
}

void TQxRichEditorAction::UpdateTarget()
{
    TQxRichEditor *editor = Target();
    // With no target, for example when focus is on a widget that is not an editor, the action is
    // disabled.
    setEnabled(editor && EnabledFor(*editor));
}

TQxRichEditorCut::TQxRichEditorCut(QObject *AParent)
    : TQxRichEditorAction(QStringLiteral("Cut"), AParent)
{
}

bool TQxRichEditorCut::EnabledFor(TQxRichEditor &AEditor) const
{
    return somethingSelected(AEditor) && !AEditor.ReadOnly();
}

void TQxRichEditorCut::ExecuteTarget(TQxRichEditor &AEditor)
{
    AEditor.CutToClipboard();
}

TQxRichEditorCopy::TQxRichEditorCopy(QObject *AParent)
    : TQxRichEditorAction(QStringLiteral("Copy"), AParent)
{
}

bool TQxRichEditorCopy::EnabledFor(TQxRichEditor &AEditor) const
{
    return somethingSelected(AEditor);
}

void TQxRichEditorCopy::ExecuteTarget(TQxRichEditor &AEditor)
{
    AEditor.CopySelectionOrPicture();
}

TQxRichEditorPaste::TQxRichEditorPaste(QObject *AParent)
    : TQxRichEditorAction(QStringLiteral("Paste"), AParent)
{
}

bool TQxRichEditorPaste::EnabledFor(TQxRichEditor &AEditor) const
{
    return AEditor.ClipboardHasContent() && !AEditor.ReadOnly();
}

void TQxRichEditorPaste::ExecuteTarget(TQxRichEditor &AEditor)
{
    AEditor.PasteFromClipboard();
    // The content is refreshed after every paste, whatever PasteFromClipboard returned.
    AEditor.RefreshContent();
}

} // namespace qx::richtext
