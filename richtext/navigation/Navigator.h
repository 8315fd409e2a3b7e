#pragma once
// Caret navigation and the keyboard: the control's key press, the navigation
// worker with its key table, character and word steps, line and document
// jumps, the caret placed from a point, and the selection setters. It owns
// the length of the composition an input method is typing at the caret.
#include "richtext/engine/EditorPart.h"
#include "richtext/engine/NavigationTypes.h"

#include <QPoint>
#include <QSizeF>
#include <optional>

class QChar;

namespace qx::richtext {

class TREElement;

class TNavigator : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    bool KeyDown(int Key, QChar KeyChar, TShiftState Shift);
    void NavigateKey(int Key, int Modifier);
    void DropCompositionChar();
    int CompositionLength() const { return FCompositionLength; }
    void SetCompositionLength(int AValue) { FCompositionLength = AValue; }

    bool MoveCaretLeft();
    void ClearCaret();
    void SetCaret(TCaretPosition APosition);
    void SetCaret(int CharPos);
    void GotoLineBegin();
    void GotoLineEnd();
    void GotoTextBegin();
    void GotoTextEnd();
    void SelectAll();
    void SelectElement(TREElement *AElement);
    void SelectText(int FromChar, int ALength);
    void UpdateSelectionPoint(bool LeftSel, int &X, int &Y);
    void XYToCaret(double X, double Y, bool TestSelection, bool &IsSelected);

private:
    // The end of a jump to either end of the text: the selection collapses,
    // the caret is scrolled into view.
    void GoneToTextEnd();

    // What one key press of the navigation worker carries from step to step.
    struct TKeyStroke {
        int Key = 0;
        int Modifier = 0;
        // Shift is held: the selection's anchor stays where it was.
        bool Extend = false;
        bool HadSelection = false;
        TREElement *Anchor = nullptr;
        int AnchorChar = 0;
        QSizeF Client;
        // The scroll offsets the content allows, measured once a key.
        std::optional<QPoint> Limit;
        // Formatting shortcuts set the defaults that the next typed text takes.
        bool KeepDefaults = false;
    };
    using TKeyAction = void (TNavigator::*)(TKeyStroke &);
    // One row of the key table: the key, the modifier codes (bit n for
    // ModifierCode n) it answers to, and what it does.
    struct TKeyBinding {
        int Key;
        unsigned Modifiers;
        TKeyAction Action;
    };
    static const TKeyBinding KeyTable[];

    // ---- the keys ---------------------------------------------------------------------
    void PageUp(TKeyStroke &AKey);
    void PageDown(TKeyStroke &AKey);
    void LineEnd(TKeyStroke &AKey);
    void DocumentEnd(TKeyStroke &AKey);
    void LineHome(TKeyStroke &AKey);
    void DocumentHome(TKeyStroke &AKey);
    void Horizontal(TKeyStroke &AKey);
    void LineUp(TKeyStroke &AKey);
    void LineDown(TKeyStroke &AKey);
    void CopyShortcut(TKeyStroke &AKey);
    void CutShortcut(TKeyStroke &AKey);
    void PasteShortcut(TKeyStroke &AKey);
    void DeleteShortcut(TKeyStroke &AKey);
    void SelectAllShortcut(TKeyStroke &AKey);
    void FontStyleShortcut(TKeyStroke &AKey);
    void AlignmentShortcut(TKeyStroke &AKey);
    void UndoRedoShortcut(TKeyStroke &AKey);

    // ---- what the keys share ------------------------------------------------------------
    // Collapses the selection onto the caret, or extends it from the anchor.
    void Finish(const TKeyStroke &AKey, bool AExtend);
    // Where the caret stands on the screen, in the lines of the document as
    // it is.
    QPoint CaretOnScreen();
    void MoveTo(int AX, int AY);
    // Scrolls to (AX, AY), kept within the content.
    void ScrollWithin(TKeyStroke &AKey, double AX, double AY);
    QPoint ScrollLimit();

    // The keys that edit or reach the clipboard.
    void DeleteKey(int AModifier);
    void CopyKey();
    void CutKey();
    void PasteKey();

    int FCompositionLength = 0;
};

} // namespace qx::richtext
