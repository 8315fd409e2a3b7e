#include "richtext/edit/EditTransaction.h"

#include "richtext/engine/RichEditorBase.h"

#include <exception>

namespace qx::richtext {

TEditTransaction::TEditTransaction(TQxRichEditorBase &AEditor, const TOpening &AOpening)
    : FEditor(AEditor), FExceptions(std::uncaught_exceptions())
{
    if (AOpening.AskGate && !FEditor.DoModified()) {
        FAccepted = false;
        return;
    }
    FChangeOnClose = AOpening.ChangeOnClose;
    if (AOpening.UpdateBracket) {
        FEditor.BeginUpdate();
        FBracketOpen = true;
    }
    // The destructor of an object whose constructor throws never runs: what
    // the opening began so far is ended here.
    try {
        switch (AOpening.Undo) {
        case TUndo::None:
            break;
        case TUndo::Snapshot:
            FEditor.PushUndo();
            break;
        case TUndo::TypingRun:
            if (FEditor.DoUndo()) {
                FEditor.PushUndo();
                FEditor.SetDoUndo(false);
            }
            break;
        case TUndo::Group:
            FEditor.BeginUndoGroup();
            FGroupOpen = true;
            break;
        }
        if (AOpening.MarkModified)
            FEditor.SetModified(true);
        if (AOpening.DeleteSelection && FEditor.HasSelection()) {
            FEditor.DeleteSelection();
            FDeletedSelection = true;
        }
    } catch (...) {
        try {
            Close();
        } catch (...) {
        }
        throw;
    }
}

TEditTransaction::~TEditTransaction() noexcept(false)
{
    if (std::uncaught_exceptions() <= FExceptions) {
        Close();
        return;
    }
    // Unwinding already: a second exception from a handler would end the
    // program, and the first one is the one to report.
    try {
        Close();
    } catch (...) {
    }
}

void TEditTransaction::Close()
{
    // The group ends inside the bracket, so that the document is measured
    // once, when the bracket closes.
    if (FGroupOpen) {
        FGroupOpen = false;
        FEditor.EndUndoGroup();
    }
    if (FBracketOpen) {
        FBracketOpen = false;
        FEditor.EndUpdate();
    }
    if (FChangeOnClose) {
        FChangeOnClose = false;
        FEditor.DoChange();
    }
}

} // namespace qx::richtext
