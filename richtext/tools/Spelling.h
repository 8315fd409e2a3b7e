#pragma once
// The editor's side of spell checking: error marks on runs, finding and
// correcting marked runs, the word-by-word walk the spell checker reads
// through CheckWord, and what happens when a typed word ends (the
// auto-replace list, the correction events and the word event). None of it
// pushes an undo snapshot or sets Modified, but for a correction a typed word
// takes later. The current error and the checked word are links of the
// content core; the words waiting for a later correction are kept carets of
// it.
#include "richtext/engine/EditorPart.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/RichTextTypes.h"

#include <QString>
#include <QtGlobal>
#include <QStringView>
#include <vector>

namespace qx::richtext {

class TREElement;
class TTextElement;

class TSpelling : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    int ErrorCount() const;
    void ClearErrors();
    void SelectError(TErrorSelection ErrorSelection);
    void IgnoreSelectedError(const QString &ErrorWord);
    void IgnoreAllErrors(const QString &ErrorWord);
    void CorrectSelectedError(const QString &NewWord);
    void CorrectAllErrors(const QString &ErrorWord, const QString &NewWord);
    QString CheckFirstWord();
    QString CheckNextWord();
    QString SpellCheckText() const;
    void MarkSpellingErrors(const std::vector<TQxRichEditorBase::TTextSpan> &ASpans);

    // ---- word ends while typing -------------------------------------------------
    void CorrectWordAtCaret();
    void EnterWordAtCaret();
    // The correction events for a run whose text changed while it was marked
    // as an error; the mark goes when no handler reports an error.
    void FireCorrectWord(TTextElement *ARun, const QString &AText);
    // A typed word's correction that comes later (see the editor's
    // PostponeWordCorrection and CorrectPostponedWord).
    quint64 PostponeWordCorrection();
    bool CorrectPostponedWord(quint64 ATicket, const QString &AWord);

private:
    // The word a typed word end finishes: where it is and its text.
    struct TTypedWord {
        TREElement *Element = nullptr;
        int Position = 0;
        QString Text;
        bool WasError = false;
    };
    // The text run and character index the word before the caret is
    // collected around; nullptr when there is none.
    TTextElement *WordBeforeCaret(int &APosition) const;
    bool FindTypedWord(TTypedWord &AWord) const;
    // The word's entry in the auto-replace list, put in its place; false
    // when the list has none.
    bool ApplyAutoReplace(const TTypedWord &AWord);
    // Selects the corrected word at the caret and, with AWithWordEnd, the
    // typed word end after it; true when that was selected too.
    bool SelectCorrectedWord(bool AWithWordEnd);
    void CaretBehindWordEnd(bool AWordEndSelected);
    // Keeps the word that starts at the selection's start for ATicket.
    void KeepPostponedWord(quint64 ATicket, const QString &AWord);
    // Puts AWord in place of the characters [AFrom, AFrom + ALength) of ARun
    // and clears their mark; positions in ARun behind them move with them.
    void ReplaceInRun(TTextElement &ARun, int AFrom, int ALength, const QString &AWord);
    // A piece of a run being split for MarkSpellingErrors: characters
    // [From, To) of the run, and whether they are marked.
    struct TRunPiece {
        int From = 0;
        int To = 0;
        bool Error = false;
    };
    // Cuts ARun into APieces (covering it in order): ARun keeps the first,
    // the others follow it as new runs of its format, and every position in
    // ARun moves to the piece that now holds its character.
    void SplitRun(TTextElement &ARun, const std::vector<TRunPiece> &APieces);

    // A typed word waiting for its correction: the kept caret at its start
    // and its text as typed.
    struct TPostponedWord {
        quint64 Ticket = 0;
        const TCaret *Start = nullptr;
        QString Word;
    };
    std::vector<TPostponedWord> FPostponed;
    quint64 FLastTicket = 0;
    // While OnCorrectWord fires for a typed word end: the ticket handed out,
    // if any.
    bool FWordEndFiring = false;
    quint64 FWordEndTicket = 0;
};

} // namespace qx::richtext
