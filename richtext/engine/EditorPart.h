#pragma once
// What each working part of the editor starts from: the editor itself, whose
// operations and host hooks it calls (virtual, so that the control and test
// hosts are reached whenever the editor's own code would reach them), and
// the other parts. A part reaches the content core, the settings and the edit
// history directly; any other concern it reaches through the editor's
// operations.
namespace qx::richtext {

class TQxRichEditorBase;
struct TEditorParts;
class TContentCore;
struct TEditorSettings;
class TEditHistory;
class TCaret;
class TSelection;

class TEditorPart {
public:
    TEditorPart(TQxRichEditorBase &AEditor, TEditorParts &AParts) : FEditor(AEditor), FParts(AParts) {}

protected:
    // Defined in EditorParts.h, which every part's source includes.
    inline TContentCore &Core() const;
    inline TEditorSettings &Settings() const;
    inline TEditHistory &History() const;
    inline TCaret &Caret() const;
    inline TSelection &Selection() const;

    TQxRichEditorBase &FEditor;
    TEditorParts &FParts;
};

} // namespace qx::richtext
