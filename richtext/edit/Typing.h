#pragma once
// The typing path: a typed character goes into the run at the caret (or a new
// one next to a picture, a break or a list element), URLs typed into a run
// become links, an emoticon name followed by a blank becomes its picture,
// and a typed word end runs the word-end correction. The first character of
// a typing run saves the undo snapshot for the whole run. It keeps no state
// of its own.
#include "richtext/engine/EditorPart.h"

#include <QString>

namespace qx::richtext {

class TREElement;
class TTextElement;

class TTyping : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    void InsertChar(const QString &AValue);
    // Replaces the emoticon name that ends at AEnd in ARun (before a typed
    // blank when ABlankTyped) by its picture; false when the word names none.
    bool ReplaceEmoticon(TTextElement *ARun, int AEnd, bool ABlankTyped);

private:
    void TypeIntoRun(TTextElement *ARun, const QString &AValue);
    void TypeNextTo(TREElement *AElement, const QString &AValue);
    // The indent of a run typed at the caret on ACaretElement.
    int IndentOfTyped(const TREElement *ACaretElement) const;
    // Emoticon test and word-end steps after AValue went into ARun before
    // AEnd; ARun, or nullptr when a host event or the emoticon took it away.
    TTextElement *AfterTyping(TTextElement *ARun, int AEnd, const QString &AValue,
                              bool ABeforeWasWordEnd, bool &AURLRemoved);
    void KeepCaretVisible(const QString &AValue);
};

} // namespace qx::richtext
