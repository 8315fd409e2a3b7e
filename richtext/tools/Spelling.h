#pragma once
// The editor's side of spell checking: error marks on runs, finding and
// correcting marked runs, the word-by-word walk the spell checker reads
// through CheckWord, and what happens when a typed word ends (the
// auto-replace list, the correction events and the word event). None of it
// pushes an undo snapshot or sets Modified. It keeps no state of its own: the
// current error and the checked word are links of the content core.
#include "richtext/engine/EditorPart.h"
#include "richtext/model/RichTextTypes.h"

#include <QString>
#include <QStringView>

namespace qx::richtext {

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

    // ---- word ends while typing -------------------------------------------------
    void CorrectWordAtCaret();
    void EnterWordAtCaret();
    // The correction events for a run whose text changed while it was marked
    // as an error; the mark goes when no handler reports an error.
    void FireCorrectWord(TTextElement *ARun, const QString &AText);

private:
    // The text run and character index the word before the caret is
    // collected around; nullptr when there is none.
    TTextElement *WordBeforeCaret(int &APosition) const;
};

} // namespace qx::richtext
