#pragma once
// Enter: the paragraph break, outside a list and inside one, in named steps:
// the word Enter finishes is corrected, the selection goes, caret positions
// that Enter treats as another one are moved, the break (and, in a list, the
// next item's marker) goes in where the caret stands, the caret is kept in
// view, and a correction that had to wait for the word to stand on its own
// runs last. It keeps no state of its own.
#include "richtext/engine/EditorPart.h"
#include "richtext/model/RichTextTypes.h"

#include <memory>

namespace qx::richtext {

class TREElement;
class TTextElement;
class TLineBreakElement;

class TParagraphBreak : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    void InsertParagraphBreak(bool CopyAlignment, int AIndent, bool SkipWordCheck);
    void ContinueList(TBulletType AType, int AIndent);
    // The new line break, or nullptr when none was made.
    TLineBreakElement *BreakParagraph(bool DoBullet, TBulletType BulletType, bool SkipWordCheck,
                                      bool CopyAlignment, int BulletIndent);

private:
    struct TRequest {
        bool DoBullet = false;
        TBulletType BulletType = btCustom;
        bool CopyAlignment = false;
        int BulletIndent = 0;
    };

    // Step 1: the word Enter finishes; the run whose correction waits until
    // the break is made, if any.
    TTextElement *FinishWord();
    // Step 3: the element the break is made at. At the end of the document
    // after an empty last item, the break is made here already (AMade) and
    // AFinished is set.
    TREElement *MoveCaretForBreak(TLineBreakElement *&AMade, bool &AFinished);
    // Step 4, by the kind of element the caret stands on.
    TLineBreakElement *BreakAt(TREElement *AElement, const TRequest &ARequest);
    TLineBreakElement *BreakRun(TTextElement &ARun, int AAt, const TRequest &ARequest);
    TLineBreakElement *BreakBesideBox(TREElement &ABox, int AAt, const TRequest &ARequest);
    TLineBreakElement *BreakAtLineBreak(TREElement &ABreak, int AAt, const TRequest &ARequest);
    TLineBreakElement *BreakAtListEnd(TREElement &AEnd, int AAt, const TRequest &ARequest);
    // Step 5.
    void KeepNewLineInView(const TRequest &ARequest);
    // Step 6.
    void CorrectWaitingWord(TTextElement *ARun);

    std::unique_ptr<TLineBreakElement> NewBreak(const TREElement &AFrom, const TRequest &ARequest) const;
    TREElement *InsertMarkerAfter(TREElement *AAfter, const TREElement &AStyle, bool AListIndent,
                                  const TRequest &ARequest);
};

} // namespace qx::richtext
