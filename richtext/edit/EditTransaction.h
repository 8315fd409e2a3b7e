#pragma once
// One edit of the document, opened the way the editing operations open
// theirs: ask the modification gate, save an undo snapshot (or open a typing
// run), mark the document modified, delete the selection. Each operation
// names the steps of the opening it takes; the transaction takes them in
// that order and stops at a refused gate.
//
// On its way out, also when an exception passes through, it closes the
// update bracket it opened and reports the change it promised, so an edit
// that fails half-way leaves no bracket open and no change unreported.
namespace qx::richtext {

class TQxRichEditorBase;

class TEditTransaction {
public:
    enum class TUndo {
        None,
        // A snapshot of the document before the edit.
        Snapshot,
        // The first edit of a typing run saves the snapshot; the run lasts
        // until the caret is moved.
        TypingRun,
        // An edit made of other edits (a paste: the selection deleted, then
        // what a reader makes) is one undo step: an undo group from the
        // opening to the close (BeginUndoGroup, EndUndoGroup).
        Group,
    };

    struct TOpening {
        bool AskGate = false;
        TUndo Undo = TUndo::None;
        bool MarkModified = false;
        bool DeleteSelection = false;
        // BeginUpdate now, EndUpdate when the transaction ends.
        bool UpdateBracket = false;
        // DoChange when the transaction ends, also on an exception.
        bool ChangeOnClose = false;
    };

    TEditTransaction(TQxRichEditorBase &AEditor, const TOpening &AOpening);
    // Closes what is still open. An exception of a handler it calls passes
    // on, unless the transaction ends because another one is passing.
    ~TEditTransaction() noexcept(false);
    TEditTransaction(const TEditTransaction &) = delete;
    TEditTransaction &operator=(const TEditTransaction &) = delete;

    // False when the modification gate refused the edit: nothing of the
    // opening was done, and the operation must change nothing.
    bool Accepted() const { return FAccepted; }
    // The opening found a selection and deleted it.
    bool DeletedSelection() const { return FDeletedSelection; }
    // Ends the transaction now (closing the bracket, reporting the change);
    // the destructor then has nothing left to do.
    void Close();

private:
    TQxRichEditorBase &FEditor;
    int FExceptions = 0; // exceptions in flight when the transaction opened
    bool FAccepted = true;
    bool FDeletedSelection = false;
    bool FBracketOpen = false;
    bool FGroupOpen = false;
    bool FChangeOnClose = false;
};

} // namespace qx::richtext
