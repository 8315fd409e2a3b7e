#pragma once
// The editor engine: the document, its editing operations, layout and
// painting, the native stream and plain text, as one object on QtCore/QtGui.
// This class is the façade: every documented operation, property and event,
// each forwarding to the part that owns its work and state (EditorParts.h
// lists them; docs/architecture.md says which concern each owns). Every
// platform service the engine needs (measuring, the control's font and
// colours, sizes, scrolling, repainting, drawing, the bitmap containers) is
// a virtual host hook that the editor control implements and tests fake.
//
// Element ownership: the live document owns the elements. Every other link to
// an element (caret, selections, Selected, CurrErr, LastElement, CheckWord,
// SelectionElements, DragCaret, FindPos) is non-owning, and an element of the
// live document is freed only through DestroyElement, which clears all of
// them.
#include "platform/core/DocumentPictures.h"
#include "platform/text/ByteOrderMark.h"
#include "richtext/engine/AutoCorrect.h"
#include "richtext/engine/LayoutLine.h"
#include "richtext/engine/NavigationTypes.h"
#include "richtext/engine/QxClipBoard.h"
#include "richtext/engine/RTFEngineInterface.h"
#include "richtext/io/MemoState.h"
#include "richtext/model/Caret.h"
#include "richtext/model/Context.h"
#include "richtext/model/Font.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/PageMargin.h"
#include "richtext/model/RichTextTypes.h"
#include "richtext/model/Selection.h"
#include "richtext/model/StyleElement.h"

#include <QBrush>
#include <QPen>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;

namespace qx::richtext {

class TNamedPictureElement;
class TTextElement;
class TLineBreakElement;
class TTabElement;
class TBulletElement;
class TContentCore;
struct TEditorParts;

class TQxRichEditorBase {
public:
    using TNotifyEvent = TNotifyEventOf<TQxRichEditorBase>;
    using TEnterWordEvent = std::function<void(TQxRichEditorBase *Sender, const QString &AWord)>;
    using TCorrectWordEvent =
        std::function<void(TQxRichEditorBase *Sender, QString &AWord, bool &Error)>;
    using TContextCorrectWordEvent = TCorrectWordEvent;
    using TImageNotFoundEvent =
        std::function<void(TQxRichEditorBase *Sender, const QString &ImageName)>;
    using TMergeFieldEvent = std::function<void(TQxRichEditorBase *Sender, const QString &MergeName,
                                                QString &MergeValue, bool &DoMerge)>;
    using TLineVisitor = qx::richtext::TLineVisitor;

    TQxRichEditorBase();
    virtual ~TQxRichEditorBase();
    TQxRichEditorBase(const TQxRichEditorBase &) = delete;
    TQxRichEditorBase &operator=(const TQxRichEditorBase &) = delete;

    // ==== operations =======================================================

    // ---- life cycle ----------------------------------------------------
    // Copies the colour and page settings of another editor, not its document.
    void Assign(const TQxRichEditorBase *ASource);
    // Empties the document; the selection keeps its character values.
    virtual void Clear();
    // Empties the document as one edit, which Undo takes back (Clear itself
    // starts a new document and its undo steps with it).
    void ClearDocument();
    // Joins neighbouring text runs that are alike in every attribute.
    void TidyElements();

    // Font helpers the element accessors share.
    static QString GetFontName(const TFont &AFont) { return AFont.Family; }
    // Rounded half to even; 8 when that is 0.
    static int GetFontSize(const TFont &AFont) { return RoundedFontSize(AFont); }
    static void SetFontName(TFont &AFont, const QString &AName) { AFont.Family = AName; }
    static void SetFontSize(TFont &AFont, int ASize) { AFont.Size = float(ASize); }

    // ---- content walking (never indexes past either end) --------------------
    // Access for walkers and writers. Elements go in and out only through
    // the editor's operations; whoever writes an element's fields in place
    // reports it with ElementChanged (or ElementsChanged) before the editor
    // next lays out, paints or saves an undo step, since the editor brings
    // what it keeps of the document (its lines, its undo state) up to it
    // from those reports alone. Inside an undo group no report is needed.
    const TContext *Context() const;
    int ElementCount() const;
    bool IsEmpty() const;
    TREElement *FirstElement() const;
    TREElement *LastElement() const;
    TREElement *GetElement(int AIndex) const;
    int ElementIndex(const TREElement *AElement) const;
    TREElement *NextElement(const TREElement *AElement) const;
    TREElement *PreviousElement(const TREElement *AElement) const;
    // The fields of AElement (of the elements AFrom up to ATo, not
    // included) were written in place.
    void ElementChanged(const TREElement *AElement);
    void ElementsChanged(int AFrom, int ATo);

    // ---- removing elements ---------------------------------------------------
    // Removes one element with the caret and selection fix-ups of the editing
    // operations; asks DoModified. The index it had, or -1.
    int DeleteElement(TREElement *AElement);
    // The one routine that frees an element of the live document: takes it out
    // of the content, clears every link to it and, when the caret was on it,
    // places the caret again with EnsureCaret. No DoModified, no events beyond
    // the link changes. The index it had, or -1 when it is not in the content.
    int DestroyElement(TREElement *AElement);

    // ---- adding and inserting (edit/Insertion) ---------------------------------
    // The Add family appends at the end of the document (building a document
    // from code); the Insert family works at the caret (typing, pasting,
    // readers). Every primitive asks DoModified and answers nullptr, with the
    // document unchanged, when it is refused.
    TTextElement *AddText(const QString &AValue);
    TTextElement *AddText(const QString &AValue, TAlphaColor AColor);
    TTextElement *AddText(const QString &AValue, TAlignment AAlignment);
    TTextElement *AddText(const QString &AValue, TAlphaColor AColor, TAlphaColor BkColor);
    TTextElement *AddText(const QString &AValue, const TFont &AFont);
    TTextElement *AddText(const QString &AValue, int AFontSize, const QString &AFontName,
                          TFontStyles AFontStyle);
    TTextElement *AddText(const QString &AValue, int AFontSize, const QString &AFontName,
                          TFontStyles AFontStyle, TAlignment AAlignment);
    void AddHyperlink(const QString &AValue, const QString &AURL);
    void AddLine(TAlphaColor AColor, int AWidth, TPenStyle APenStyle);
    TLineBreakElement *AddLineBreak();
    TTabElement *AddTab();
    // A line break, then a list marker.
    void AddBullet(TBulletType AType);
    // Pictures that cannot be read or decoded raise qx::Error before
    // anything is added.
    TPictureElement *AddImage(const QString &FileName, int AWidth = 0, int AHeight = 0);
    TPictureElement *AddImage(const TPicture &Picture, int AWidth = 0, int AHeight = 0);
    // A graphic drawn by the host (OnDrawGraphic) under AID.
    void AddGraphic(int AWidth, int AHeight, const QString &AID);
    void AddNamedPicture(int AWidth, int AHeight, const QString &AName);
    void AddEmoticonPicture(int AWidth, int AHeight, const QString &AName);
    // CR makes a line break, LF is ignored, TAB makes a tab or a blank.
    void AddMultiLineText(const QString &AValue);

    // Appends AElement (Modified, LastElement, DoChange; the caret lands on
    // the first element when it had none).
    TREElement *AddElement(std::unique_ptr<TREElement> AElement);
    // Appends ANew in the font of the element before it; no DoChange.
    TREElement *AppendElement(std::unique_ptr<TREElement> ANew);
    template <class T>
    T *AppendElement()
    {
        return static_cast<T *>(AppendElement(std::make_unique<T>()));
    }
    // A copy of the last element's attributes, without gate or events; the
    // caret goes after it.
    TLineBreakElement *AppendLineBreak();
    // Appends when AIndex is past the end.
    TREElement *InsertElementAt(int AIndex, std::unique_ptr<TREElement> AElement);
    // All of AElements at AIndex in one move of the document (a reader's
    // whole insertion): one gate and one change, as InsertElementAt has for
    // one element. AElements is emptied when they go in; false, with them
    // left there, when the gate refuses or there are none.
    bool InsertElementsAt(int AIndex, std::vector<std::unique_ptr<TREElement>> &AElements);
    // ANew takes AElement's font; with no AElement, the control font (and the
    // end, or the start, of the document).
    TREElement *InsertElementAfter(TREElement *AElement, std::unique_ptr<TREElement> ANew);
    TREElement *InsertElementBefore(TREElement *AElement, std::unique_ptr<TREElement> ANew);
    template <class T>
    T *InsertClassAfter(TREElement *AElement)
    {
        return static_cast<T *>(InsertElementAfter(AElement, std::make_unique<T>()));
    }
    template <class T>
    T *InsertClassBefore(TREElement *AElement)
    {
        return static_cast<T *>(InsertElementBefore(AElement, std::make_unique<T>()));
    }
    template <class T>
    T *InsertClassAt(int AIndex)
    {
        return static_cast<T *>(InsertElementAt(AIndex, std::make_unique<T>()));
    }
    // A run in the editor defaults at AIndex.
    TTextElement *InsertText(int AIndex, const QString &AValue);
    // Straight into the list: no gate, no events.
    TTabElement *InsertTab(int AIndex);
    TLineBreakElement *InsertLineBreakAt(int AIndex);

    // Puts AElement at the caret, splitting a text run when the caret is
    // inside one, and moves the caret after it.
    TREElement *InsertElementAtCaret(std::unique_ptr<TREElement> AElement);
    // With URLAuto, the URLs in AValue become runs of their own with their URL.
    TTextElement *InsertText(const QString &AValue);
    // Line ends (CR, LF, CR LF, LF CR) make line breaks; the runs take the
    // editor defaults. The result is the last run.
    TTextElement *InsertMultiLineText(const QString &AValue);
    TLineBreakElement *InsertLineBreak();
    // The Tab key: part of a typing run.
    TTabElement *InsertTab();
    // The typing path (edit/Typing).
    virtual void InsertChar(QChar ch);
    virtual void InsertChar(const QString &value);
    // Fitted to the page, unless an explicit size above 0 is given.
    TPictureElement *InsertImage(const QString &FileName, int AWidth, int AHeight);
    TPictureElement *InsertImage(QIODevice &AStream);
    TPictureElement *InsertImage(const TPicture &Picture, int AWidth, int AHeight);
    TGraphicElement *InsertGraphic(const QString &ID, int AWidth, int AHeight);
    // A picture the bitmap container holds under AName.
    TNamedPictureElement *InsertNamedPicture(const QString &AName, int AWidth, int AHeight);
    TEmoticonPictureElement *InsertEmoticonPicture(const QString &AName, int AWidth, int AHeight);

    // Enter outside a list; Shift+Enter passes CopyAlignment true
    // (edit/ParagraphBreak).
    void InsertParagraphBreak(bool CopyAlignment, int AIndent, bool SkipWordCheck);
    // Enter inside a list.
    void ContinueList(TBulletType AType, int AIndent);
    // The worker of both; the new line break, or nullptr when none was made.
    TLineBreakElement *BreakParagraph(bool DoBullet, TBulletType BulletType, bool SkipWordCheck,
                                      bool CopyAlignment, int BulletIndent);

    // Formats that new text takes while DefaultChanged is set.
    TAlphaColor GetDefaultFontColor() const;
    float GetDefaultFontSize() const { return GetFont().Size; }
    QString GetDefaultFontName() const { return GetFont().Family; }

    // Contains "://" or "mailto:".
    virtual bool IsURL(const QString &S) const;
    // Words up to and including their first blank; a word holding a URL
    // becomes a piece of its own without its blanks, which go to the
    // neighbouring plain pieces.
    QStringList SplitURLText(const QString &AValue) const;

    // ---- deleting (edit/Deletion) ----------------------------------------------
    // Removes the caret element; the caret goes to the end of the element
    // before it, or to the start of the one after.
    void DeleteCaretElement();
    // The Delete key.
    void DeleteChar();
    // The Backspace key.
    virtual void DeleteBackward();
    // Deletes the selected range and keeps the lists paired; fires OnChange
    // once.
    virtual void DeleteSelection();
    // Deletes the picture selected as an object.
    void DeleteSelected();

    // List queries: the first marker at or after (before) AElement, nullptr
    // when a list end comes first.
    TBulletElement *NextBullet(TREElement *AElement) const;
    TBulletElement *PreviousBullet(TREElement *AElement) const;
    bool IsCaretInBulletList(TBulletType &AType, int &AIndex, int &AIndent) const;
    // One character to the left; false when the caret could not move.
    bool MoveCaretLeft();

    // ---- selection attributes (edit/Formatting) ----------------------------------
    // Queries report the format at the caret element, or the editor defaults
    // while DefaultChanged is set or there is no caret element. Setters apply a
    // format to the selection, widened by SelectionType when it is empty; with
    // nothing selected the ones that have a default change it and set
    // DefaultChanged, so that the format applies to the next typed text.
    // Splits the text runs at the selection ends and fills SelectionElements
    // with the whole elements in between, in document order.
    void CollectSelectionElements(TSelectionType ASelectionType);
    // Fills SelectionElements with every element of the document, in order:
    // the list a whole-document export walks, kept after it.
    void CollectAllElements();
    bool IsSelectionBold() const;
    bool IsSelectionItalic() const;
    bool IsSelectionUnderline() const;
    bool IsSelectionStrikeOut() const;
    bool IsSelectionSubscript() const;
    bool IsSelectionSuperscript() const;
    bool IsSelectionUppercase() const;
    bool IsSelectionLowercase() const;
    bool IsSelectionLeft() const;
    bool IsSelectionCenter() const;
    bool IsSelectionRight() const;
    bool IsSelectionError() const;
    QString GetSelectionFontName() const;
    int GetSelectionFontSize() const;
    TAlphaColor GetSelectionTextColor() const;
    TAlphaColor GetSelectionBkColor() const;
    int GetSelectionIndent() const;
    void SetSelectionBold(bool DoBold);
    void SetSelectionItalic(bool DoItalic);
    void SetSelectionUnderline(bool DoUnderline);
    void SetSelectionStrikeOut(bool DoStrikeOut);
    void SetSelectionSubscript(bool DoSubScript);
    void SetSelectionSuperscript(bool DoSuperScript);
    // 0 stands for the default text colour.
    void SetSelectionColor(TAlphaColor AColor);
    // 0 stands for the control colour.
    void SetSelectionBkColor(TAlphaColor AColor);
    void SetSelectionFontName(const QString &AName);
    void SetSelectionFontSize(int ASize);
    // The font keeps no character set, so only list markers are renumbered.
    void SetSelectionFontCharset(int ACharset);
    void SetSelectionUppercase(bool DoUppercase);
    void SetSelectionLowercase(bool DoLowercase);
    void SetSelectionNoCase(bool DoNoCase);
    void SetSelectionHighlight();
    void SetSelectionHint(const QString &AHint);
    void SetSelectionLine(bool DoLine);
    // URL of every selected element.
    void SetSelectionHyperlink(const QString &AURL);
    // Marks the selected text as a spelling error or not (word-end correction
    // uses it).
    virtual void SetSelectionError(bool AError);
    // Error mark of the selected runs without the modification gate.
    void SetSelectionAttribute(bool AError);
    // The paragraph at the caret, or every element of the selection.
    void SetSelectionAttribute(TAlignment AAlignment);
    // Font and colours of the selected characters; colours of 0 mean none.
    void SetSelectionAttribute(const TFont &AFont, TAlphaColor AColor, TAlphaColor BkColor = 0);
    void SetSelectionAttribute(const QString &AFontName, int AFontSize, TFontStyles AFontStyle,
                               TAlphaColor AColor, TAlphaColor BkColor = 0);

    // ---- bullets and indentation (edit/Lists) --------------------------------------
    // A list runs from a TBulletStart to its TBulletEnd; each item begins with
    // a marker and ends with the line break of its paragraph.
    // The Type of the first marker of the caret's list; btNone outside a list.
    TBulletType GetSelectionBullet() const;
    // Some element of the ordered selection has an indent to take away.
    bool CanUnindent();
    // PreviousBullet, else NextBullet.
    TBulletElement *ListBulletOf(TREElement *AElement) const;
    // The first item's marker of the list around AElement; nullptr on a list
    // end or outside a list.
    TBulletElement *FirstBulletOfList(TREElement *AElement) const;
    // Indent 0 for AElement and what follows it up to the next marker or list
    // end.
    void ClearIndents(TREElement *AElement);
    // Makes the paragraphs of the selection (or the caret's) a list; inside a
    // list of the same type removes it, of another type changes its type.
    void SetSelectionBullets(TBulletType AType);
    void SetSelectionBullets(TBulletType AType, const QString &AFontName);
    void RemoveSelectionBullets();
    // Takes the caret's item or list out of list form.
    void RemoveBullet(TBulletType AType);
    // Every marker of the caret's list takes AType (AFontName is not applied).
    void ChangeListType(TBulletType AType, const QString &AFontName);
    // A one-item list around the selected elements, or at the end; no
    // snapshot, no modification gate.
    TBulletElement *InsertBullet(TBulletType AType);
    // Adds AIndent to the indent of the selected elements, never below their
    // marker column, and to the start indent of the lists among them, never
    // below 0.
    void SetSelectionIndent(int AIndent);
    // List numbering, marker widths and the marker column.
    void RenumberBulletList(TREElement *AElement);
    // A line break in front of every marker of the list around AElement.
    void EnsureListBreaks(TREElement *AElement);

    // ---- undo and redo (edit/EditHistory) ---------------------------------------------
    // Whole-document snapshots; PushUndo saves the state before a change.
    // Undo first saves a live state that differs from the current snapshot,
    // so that Redo can return to it.
    virtual void PushUndo();
    // One undo step for a compound change such as a reader's insertion:
    // BeginUndoGroup pushes the state before it (outside any other group),
    // and until the matching EndUndoGroup no edit pushes a snapshot of its
    // own. Typing after the group is a step of its own. Inside a group,
    // fields written in place need not be reported (ElementsChanged): the
    // group's end takes the whole document as changed.
    void BeginUndoGroup();
    void EndUndoGroup();
    void RestoreUndo();
    void Undo();
    void Redo();
    // True exactly when Undo (Redo) would change the document.
    bool CanUndo() const;
    bool CanRedo() const;
    // Back to the state after creation: no snapshots, the next typing starts
    // a run.
    void ResetUndoRedo();

    // ---- caret and selection (engine/ContentCore) ---------------------------------------
    TCaret *Caret() const;
    TSelection *Selection() const;
    // The word range of the spell-check iteration.
    TSelection *CheckWord() const;
    // Ordered copy of the selection, filled by OrderSelection.
    TSelection *PaintSelection() const;
    TCaret *DragCaret() const;
    TCaret *FindPos() const;
    // The picture selected as an object by a click, or nullptr.
    TREElement *Selected() const;
    void SetSelected(TREElement *AValue);

    void CaretToSelection();
    void SelectionToCaret();
    virtual void ClearSelection();
    // Both ends none, both chars -1, then DoSelectionChanged.
    void UnSelect();
    virtual bool HasSelection() const;
    bool HasTextSelection() const;
    virtual bool IsSelectionForward() const;
    // Copies the selection into PaintSelection in document order.
    TSelection *OrderSelection();
    // Places the caret on the first element when it has none; clears caret
    // and selection links on an empty document.
    void EnsureCaret();

    // Character offsets: text runs count their displayed characters, a line
    // break 2, other elements 0.
    int GetSelStart(const TSelection *ASelection) const;
    int GetSelLength(const TSelection *ASelection) const;
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int AValue);
    void SetSelLength(int AValue);

    // ---- notification and the update bracket ---------------------------------------------
    // The modification gate: operations that change the document ask it first
    // and do nothing when it answers false. Fires OnModified.
    virtual bool DoModified();
    // ModifyIndex + 1, then OnChange.
    virtual void DoChange();
    virtual void DoCaretChanged();
    virtual void DoSelectionChanged();
    // Recompute and repaint; the layout and the control fill these in.
    virtual void RefreshContent();
    // Sets the scroll range to the content size, unless an update bracket is
    // open.
    virtual void UpdateScrollRange();

    void BeginUpdate();
    // Unbalanced calls leave the count at 0; reaching 0 updates the scroll range.
    void EndUpdate();
    int UpdateCount() const;

    // ---- layout and hit-testing (layout/LayoutEngine) ---------------------------------------
    // The lines are kept, each block of them with what its measure read;
    // every user of geometry first brings them up to the document, which
    // measures again only the paragraphs that changed. Every length comes
    // from MeasureText, so a control may cache widths there without changing
    // any result; a host whose measurements change calls
    // MeasurementsChanged.
    // PageMargin plus 2 pixels.
    int LeftMargin() const;
    int TopMargin() const;
    // The width lines are broken at.
    virtual int GetUsableWidth() const;
    // Breaks off the line that starts at element AElement, word AWord, for
    // the usable width AWidth; with AY not -1 the line's first element gets
    // its position. A line always takes at least one word or element.
    void MeasureLine(int AElement, int AWord, int AY, int AWidth, TLineMetrics &ALine);
    // The lines from the top at the usable width, each with its Top; AVisit
    // answers false to stop.
    void LayoutLines(const TLineVisitor &AVisit);
    // The line painter without drawing: stores in the elements the
    // positions of the lines it walks, the selection flags and the caret's
    // geometry; AAfterLine is called after each line and answers false to
    // stop. True when the caret was placed. (A paint places only the lines
    // it draws and the caret's; the hit tests read the lines, not the
    // positions.)
    bool LayoutContent(bool AStopAtCaret = false, const TLineVisitor &AAfterLine = {});
    // The content's size from the lines; StopAtHeight ends below the
    // control. It leaves the elements' positions as they are.
    QSize CalcContentSize(bool StopAtHeight);
    int ContentHeight();
    // Hard breaks (rules too) plus one; 0 for an empty document.
    int LineCount() const;
    void ScrollToCaret();
    void SetPageSize(TPageSize APageSize);
    // Hit tests. Points are content coordinates, except XYToCaret's, which
    // are the control's and get the scroll offsets added.
    bool XYToElement(int X, int Y, TREElement *&el) const;
    // Caret index in the text run el at the point, or -1; CX and CY receive
    // the character's x and its row's top.
    int XYToChar(int X, int Y, TREElement *el, int &CX, int &CY);
    QString XYToWord(int X, int Y);
    QString XYToWord(int X, int Y, TREElement *el);
    // Moves the caret to the point; with TestSelection nothing moves and
    // IsSelected tells whether the point lies in the selection.
    void XYToCaret(double X, double Y, bool TestSelection, bool &IsSelected);

    // Measuring primitives, all through MeasureText, all rounded half to even.
    int MeasureWidth(const QString &AText, const TFont &AFont) const;
    // Caret index in AText nearest to AOffset pixels from its start.
    int CharAtOffset(const QString &AText, const TFont &AFont, int AOffset) const;

    // ---- painting (layout/Painter) -----------------------------------------------------------
    // A paint walks the lines from the top as the placing pass does, draws the
    // visible ones into the off-screen buffer and leaves in the elements the
    // positions the hit tests read. The primitives draw with QPainter in
    // screen coordinates; glyphs go through DrawTextFragment, because only the
    // control turns a TFont into a platform font.
    enum TGraphicSelectionStyle { gsRect, gsCircle };
    // The handles around a picture selected as an object.
    struct TGraphicSelection {
        TAlphaColor Color = claWhite;
        TAlphaColor BorderColor = 0xFF808080u;
        TGraphicSelectionStyle Style = gsRect;
    };
    // Paints the content into Buffer(). While CaretUpdate is set (a caret
    // blink) the buffer is left as it is.
    virtual void Paint();
    // Scroll range, one unclipped paint, ScrollToCaret.
    void RefreshAll();
    // When the document changed since the last call: places the caret now,
    // so that the caller reads its fresh position, and repaints unclipped.
    void RepaintIfModified();
    const QImage &Buffer() const;
    // Whether the next Paint may draw only the rows whose lines changed
    // since the last one: a host allows it when nothing but the document
    // changed since (a key typed).
    void SetPaintOnlyChanges(bool AValue);
    bool CaretUpdate() const;
    void SetCaretUpdate(bool AValue);
    // The caret's visible blink phase.
    bool DoCaret() const;
    void SetDoCaret(bool AValue);
    const QBrush &Fill() const;
    void SetFill(const QBrush &AValue);
    const QBrush &Stroke() const;
    void SetStroke(const QBrush &AValue);
    double StrokeThickness() const;
    void SetStrokeThickness(double AValue);
    TGraphicSelection &GraphicSelection();
    // Characters of the caret's run, ending at the caret, that an input
    // method is composing; 0 when none.
    int CompositionLength() const;
    void SetCompositionLength(int AValue);
    // The rectangle a graphic element placed at AAt is drawn in.
    QRectF GraphicRect(const TCustomGraphicElement &AGraphic, const QPoint &AAt) const;

    // Drawing primitives. DrawElement draws one placed piece: a word of a
    // text run (AFragment, from display character AOffset) or a whole element.
    virtual void DrawElement(QPainter &ACanvas, TREElement *AElement, const QString &AFragment,
                             int AOffset, const TLineMetrics &ALine, int AX, int AY);
    virtual void DrawCaret(QPainter &ACanvas);
    virtual void DrawDragCaret(QPainter &ACanvas);
    virtual void DrawBackground(QPainter &ACanvas);
    virtual void DrawGraphicSelection(QPainter &ACanvas, const QRectF &ARect);
    virtual void DrawMargins(QPainter &ACanvas);
    virtual void DrawSelectionBar(QPainter &ACanvas, int AX, TREElement *AElement, int AY,
                                  int AHeight);

    // The pen of the page frame: Stroke at StrokeThickness; the control adds
    // its cap, dash and join.
    virtual QPen StrokePen() const;

    // ---- native stream (io/NativeStream) -------------------------------------------------------
    // The editor's own document format. Readers parse the whole input before
    // they change the document: damaged input raises (StreamError) and leaves
    // the document as it was. A document stream ends at the first position
    // that does not begin a record; the stream is left there.
    void SaveToStream(QIODevice &AStream);
    // Written atomically: a failed save leaves the previous file as it was.
    void SaveToFile(const QString &FileName);
    // The state record and the selected elements; splits the runs at the
    // selection's ends.
    void SaveSelectionToStream(QIODevice &AStream);
    void LoadFromStream(QIODevice &AStream);
    // Appends the stream's elements and applies its state; Internal skips
    // the modification gate.
    void LoadFromStream(QIODevice &AStream, bool Internal);
    void AppendFile(const QString &FileName);
    void LoadFromFile(const QString &FileName);
    // Element pairs without a state record, inserted at the caret with their
    // font sizes multiplied by f.
    void InsertFromStream(QIODevice &AStream, double f);
    void InsertSelectionFromStream(QIODevice &AStream);
    // Moves the stream past one state record.
    void ReadMemoState(QIODevice &AStream);
    // The stream's bytes as Windows-1252 text, one character a byte.
    QString ContentAsRTE();
    void SetContentAsRTE(const QString &AValue);
    // Makes the document ASource read aside this editor's, as LoadFromStream
    // after Clear would from ASource's SaveToStream, without the stream: the
    // elements move over whole (pictures keep their bitmaps) with the
    // document's state and the pictures ASource's read left out, and ASource
    // is left empty. When the modification gate refuses, nothing changes.
    void TakeDocument(TQxRichEditorBase &ASource);
    // Inserts the document ASource read aside at the caret, as
    // InsertSelectionFromStream would from ASource's SaveToStream, without
    // the stream; ASource is left empty.
    void InsertDocument(TQxRichEditorBase &ASource);

    // ---- pictures a read left out ------------------------------------------------------------
    // The pictures the last read into the editor left out for their size
    // (beyond limits::MaxDocumentPicturePixels together, or
    // MaxPicturePixels alone): a native stream or file read or inserted, an
    // RTF or HTML read, a paste. Each such read sets it; 0 when none.
    int PicturesLeftOut() const;
    // The pictures the last read left out because they cannot be read (the
    // decoder takes their data for damaged); a read that says nothing of
    // such pictures sets it to 0 with the count above.
    int PicturesDamaged() const;
    void SetPicturesLeftOut(int ACount, int ADamaged = 0);

    // ---- the document's picture budget -------------------------------------------------------
    // What a read into this document (or one read aside to go into it)
    // starts from: the bitmaps its pictures show, by the digest of the
    // bytes they were decoded from, which the read takes instead of
    // decoding those bytes again; and, unless AReplacing (the read replaces
    // the document), the pixels they take of its budget. A document read
    // beside another (ReadPicturesBeside) takes that one's bitmaps too.
    qx::HeldPictures PicturesHeld(bool AReplacing = false) const;
    // Notes where the bitmaps of a read came from (qx::DocumentPictures::
    // sources), or what bytes a written bitmap became, so that a later read
    // of the same bytes takes the bitmap.
    void NotePictureSources(const QHash<qint64, QByteArray> &ASources);
    // This document is read aside to replace AEditor's (AInto false: a
    // document opened) or to go in at its caret (AInto: a paste read
    // apart): its reads take AEditor's bitmaps for the same bytes, and going
    // in they keep to what AEditor's budget has left. AEditor must outlive
    // the reads; nullptr ends it.
    void ReadPicturesBeside(const TQxRichEditorBase *AEditor, bool AInto);

    // ---- plain text (io/PlainText) ---------------------------------------------------------------
    // CR LF is the only line separator. The text of the content: runs give
    // their characters, line breaks (rules too) CR LF, other elements nothing.
    QString ContentAsPlainText() const;
    void SetContentAsPlainText(const QString &AValue) {}
    // Every element's Text, line breaks as CR LF.
    QString PlainText() const;
    virtual QString SelectedText();
    // The whole document through SelectedText; the selection is kept.
    QString Text();
    // Windows-1252 without a byte-order mark; nothing is added at the end.
    void SaveToText(const QString &AFileName);
    // Line by line in AEncoding: its byte-order mark first, then every line
    // followed by CR LF.
    void SaveToText(const QString &AFileName, text::TextEncoding AEncoding);
    // Replaces the document with the file's lines, each ending in a line
    // break; UTF-8 or UTF-16 by their byte-order mark, else Windows-1252.
    // The file is read whole first: a file that cannot be read raises and
    // leaves the document as it was.
    void LoadFromTextFile(const QString &FileName);
    void LoadFromTextFile(const QString &FileName, text::TextEncoding AEncoding);

    // ---- navigation, keyboard and words (navigation/Navigator, navigation/Words) ---------------------
    // The control's key press: Key is a virtual-key code (NavigationTypes.h),
    // KeyChar the character the key types, or null. True when the key did
    // something.
    bool KeyDown(int Key, QChar KeyChar, TShiftState Shift);
    // The navigation worker: Key a virtual-key code, Modifier a ModifierCode.
    void NavigateKey(int Key, int Modifier);
    // No element, character 0.
    void ClearCaret();
    // The document's first or last position; the selection collapses there.
    void SetCaret(TCaretPosition APosition);
    // The character offset CharPos, counted as SelStart counts.
    void SetCaret(int CharPos);
    void GotoLineBegin();
    void GotoLineEnd();
    // The first element at 0 / the last one at its TextLength, then
    // ScrollToCaret.
    void GotoTextBegin();
    void GotoTextEnd();
    void ScrollToBegin();
    void ScrollToEnd();
    // Nothing on an empty document.
    void SelectAll();
    void SelectElement(TREElement *AElement);
    // Offsets count a line break as CR LF and any other element as its Text.
    void SelectText(int FromChar, int ALength);
    // A touch selection point dragged to (X, Y) in control coordinates; X and
    // Y receive where that point stands afterwards.
    void UpdateSelectionPoint(bool LeftSel, int &X, int &Y);
    // A character typed while an input method composes (CompositionLength
    // above 0) takes the composition's last character away instead.
    virtual void DropCompositionChar();
    // The word around APosition in AElement, reaching into neighbouring
    // runs; ASelect selects it; AStart receives its start.
    virtual QString CollectWord(TREElement *AElement, int APosition, bool ASelect, bool ASpaceOnly,
                                int *AStart = nullptr);
    virtual QString SelectWordAtCaret();
    QString WordAtCaret();
    // The word at the caret and the caret's offset in it (the stWord
    // widening reads it).
    virtual void GetWordAndIndexAtCaret(QString &AValue, int &AIndex, bool SpaceOnly);
    // Replaces the word at the caret by AValue, moving the caret by AIndex.
    virtual void UpdateWordAndIndexAtCaret(const QString &AValue, int AIndex, bool SpaceOnly);
    // The word of the text run at a point (content coordinates); empty
    // elsewhere.
    QString WordAtXY(int X, int Y);
    QString SelectWordAtXY(int X, int Y);

    // ---- clipboard (io/ClipboardTransfer) -------------------------------------------------------------
    // Copies SelectedText with the selection.
    virtual void CopyToClipboard();
    // The worker behind every copy: the selection in the editor's own format
    // and as RTF, and AText; the document and its undo list stay as they were.
    virtual void CopySelectionToClipboard(const QString &AText);
    // As PNG and as a device-independent bitmap.
    virtual void CopyBitmapToClipboard(const TPicture &ABitmap);
    // The richest format present wins; the result is always empty.
    virtual QString PasteFromClipboard();
    virtual bool ClipboardHasContent() const;
    // The system clipboard unless another was set.
    void SetClipBoard(std::unique_ptr<TQxClipBoard> AClipBoard);
    // Inserts an RTF document at the caret through the reader that
    // richtext_formats registers (TClipBoardFormatHooks::ReadRTF; see
    // qx::formats::InsertAsRTF for what it does). The text is taken as
    // Windows-1252 bytes. Raises std::logic_error when no reader is registered.
    void InsertAsRTF(const QString &rtfstring);

    // ---- find and replace, merge fields, spelling (tools/*) -------------------------------------------
    // A search runs from the caret (the First forms from the document's
    // start) through neighbouring text runs joined into one text, never
    // across another element, and selects the match. Find and Replace start
    // from the document's start again after a failed search.
    bool Find(const QString &AText, bool MatchCase);
    bool FindFirst(const QString &AText, bool MatchCase);
    bool FindNext();
    bool Replace(const QString &AText, const QString &AReplacement, bool MatchCase);
    bool ReplaceFirst(const QString &AText, const QString &AReplacement, bool MatchCase);
    bool ReplaceNext();
    // True when at least one replacement was made.
    bool ReplaceAll(const QString &AText, const QString &AReplacement, bool MatchCase);
    // Marks every match; true when there was one.
    bool Highlight(const QString &AText, bool MatchCase);
    void UnHighlight();
    bool LastResult() const;
    QString FindText() const;
    QString ReplaceText() const;

    // One "name=value" line of a merge list with the picture it carries, if
    // any.
    struct TMergeItem {
        QString Line;
        QImage Picture;
    };
    using TMergeList = std::vector<TMergeItem>;
    // The selected elements become one run standing for the field AMergeName.
    void SetSelectionMergeField(const QString &AMergeName);
    // Fills the fields from the list or OnMergeField, keeping the document
    // with its fields for UnMerge. Merging again starts from the fields.
    virtual void Merge(const TMergeList &NamesAndValues);
    void UnMerge();
    // Field names in document order, repeats included.
    void GetMergeFields(QStringList &AList) const;
    virtual void DoMergeField(const QString &AMergeName, QString &AValue, bool &DoMerge);

    // Runs marked as spelling errors; none of these pushes a snapshot or sets
    // Modified.
    int ErrorCount() const;
    virtual void ClearErrors();
    // Selects the error run found in the given direction (CurrErr).
    void SelectError(TErrorSelection ErrorSelection);
    void IgnoreSelectedError(const QString &ErrorWord);
    void IgnoreAllErrors(const QString &ErrorWord);
    void CorrectSelectedError(const QString &NewWord);
    void CorrectAllErrors(const QString &ErrorWord, const QString &NewWord);
    // The words of the document one by one, each one's place in CheckWord;
    // empty at the end.
    QString CheckFirstWord();
    QString CheckNextWord();
    // A piece of SpellCheckText: its first character and length.
    struct TTextSpan {
        int Start = 0;
        int Length = 0;
    };
    // The text a spell checker reads in one piece: the runs' text, joined
    // where runs meet, and one line feed for every other element, so that no
    // word reaches across a picture or a line break. Its offsets stay valid
    // when runs are joined or split.
    QString SpellCheckText() const;
    // Marks the characters of ASpans (offsets in SpellCheckText, in order,
    // not overlapping) as spelling errors, splitting runs at their ends so
    // that each span is runs of its own. One pass over the document, as a
    // check of the whole document needs; no snapshot, no Modified.
    void MarkSpellingErrors(const std::vector<TTextSpan> &ASpans);
    // The auto-replace list and correction events, and the word event, for
    // the word before the caret.
    virtual void CorrectWordAtCaret();
    virtual void EnterWordAtCaret();
    // A typed word's correction that takes a while to find (a suggestion
    // looked up on another thread) comes later: an OnCorrectWord handler
    // fired for a typed word end takes a ticket here and decides the mark now
    // with its Error; the word is kept, and CorrectPostponedWord later puts
    // the correction in. 0 when the event fired for anything else (a key
    // inside a marked word: only the mark counts there).
    quint64 PostponeWordCorrection();
    // The correction of the word of ATicket: when that word is still there
    // as it was typed (the same text at the same place, in one run) and the
    // caret is not in it or at its end, it becomes AWord and loses its
    // spelling-error mark, as an undo step of its own; typing after it
    // starts a new one. A word changed or gone meanwhile, an empty AWord or
    // the word itself, or a ticket already answered: the ticket is forgotten
    // and nothing changes. True when the word was corrected.
    bool CorrectPostponedWord(quint64 ATicket, const QString &AWord);

    // ==== properties (engine/EditorSettings, unless named) ==================
    bool Modified() const;
    void SetModified(bool AValue);
    TPageMargin *PageMargin() const;
    qint32 PageWidth() const;
    void SetPageWidth(qint32 AValue);
    qint32 PageHeight() const;
    void SetPageHeight(qint32 AValue);
    bool IsMerged() const;
    TRichEditorAutoCorrect *AutoCorrect() const;
    void SetAutoCorrect(const TRichEditorAutoReplace &AValue);
    IRichEditorRTFEngine *RTFEngine() const;
    std::vector<TGDIPPicture> &HTMLImageList();
    const std::vector<std::unique_ptr<TStyleElement>> &Styles() const;
    const std::vector<TREElement *> &SelectionElements() const;
    TREElement *CurrErr() const;

    QString Author() const;
    void SetAuthor(const QString &AValue);
    QString Comments() const;
    void SetComments(const QString &AValue);
    QString Tags() const;
    void SetTags(const QString &AValue);
    QString LastModifiedBy() const;
    void SetLastModifiedBy(const QString &AValue);
    TRTEProducer Producer() const;
    bool AllowFormatShortCuts() const;
    void SetAllowFormatShortCuts(bool AValue);
    bool AlwaysFocus() const;
    void SetAlwaysFocus(bool AValue);
    TAlphaColor HighlightColor() const;
    void SetHighlightColor(TAlphaColor AValue);
    TAlphaColor HighlightTextColor() const;
    void SetHighlightTextColor(TAlphaColor AValue);
    TAlphaColor SelectionColor() const;
    // SetSelectionColor is the text colour of the selected text.
    void SetSelectionColorProperty(TAlphaColor AValue);
    TAlphaColor SelectionTextColor() const;
    void SetSelectionTextColor(TAlphaColor AValue);
    TAlphaColor URLColor() const;
    void SetURLColor(TAlphaColor AValue);
    bool URLUnderline() const;
    void SetURLUnderline(bool AValue);
    TURLOpen URLOpen() const;
    void SetURLOpen(TURLOpen AValue);
    TURLAuto URLAuto() const;
    void SetURLAuto(TURLAuto AValue);
    qint32 LineSpacing() const;
    void SetLineSpacing(qint32 AValue);
    TAlphaColor FontColor() const;
    void SetFontColor(TAlphaColor AValue);
    TAlphaColor DefaultColor() const;
    void SetDefaultColor(TAlphaColor AValue);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment AValue);
    TTextBaseLine FontBaseline() const;
    void SetFontBaseline(TTextBaseLine AValue);
    TSelectionType SelectionType() const;
    void SetSelectionType(TSelectionType AValue);
    THTMLImageGeneration HTMLImages() const;
    void SetHTMLImages(THTMLImageGeneration AValue);
    bool SpaceAsNbsp() const;
    void SetSpaceAsNbsp(bool AValue);
    qint32 TabSize() const;
    void SetTabSize(qint32 AValue);
    bool WantTab() const;
    void SetWantTab(bool AValue);
    qint32 BulletSpacing() const;
    void SetBulletSpacing(qint32 AValue);
    double DPIratio() const;
    void SetDPIratio(double AValue);
    bool HideSelection() const;
    void SetHideSelection(bool AValue);
    bool Clip() const;
    bool DoUndo() const;
    void SetDoUndo(bool AValue);
    bool DefaultChanged() const;
    void SetDefaultChanged(bool AValue);
    qint32 ModifyIndex() const;
    qint32 TextWidth() const;
    qint32 UndoRedoIndex() const;
    int UndoRedoCount() const;

    // ==== events ============================================================
    TNotifyEvent OnChange;
    TEnterWordEvent OnEnterWord;
    TCorrectWordEvent OnCorrectWord;
    TCorrectWordEvent OnAutoCorrectWord;
    TContextCorrectWordEvent OnContextCorrectWord;
    TNotifyEvent OnCaretChanged;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnToolBarUpdate;
    TNotifyEvent OnModified;
    TMergeFieldEvent OnMergeField;
    // A picture that a document names could not be found (the HTML reader).
    TImageNotFoundEvent OnImageNotFound;
    virtual void DoImageNotFound(const QString &ImageName)
    {
        if (OnImageNotFound)
            OnImageNotFound(this, ImageName);
    }

    // Expires when the editor is destroyed, so that a component bound to an
    // editor it does not own notices that the editor has gone.
    std::weak_ptr<const void> LifeToken() const { return FLifeToken; }

private:
    std::shared_ptr<const void> FLifeToken = std::make_shared<int>(0);

public:
    // ==== host hooks: the control overrides these; the base answers as a
    // control of no size with no containers would =============================
    // Bounding rectangle of AText laid out on one line in AFont, in ABox.
    virtual QRectF MeasureText(const QString &AText, const TFont &AFont, const QSizeF &ABox) const;
    // The host calls this when MeasureText would now answer otherwise for
    // the same text and font (its fonts or screen changed): every line is
    // measured again.
    void MeasurementsChanged();
    // The control font: the editor's default font.
    virtual TFont GetFont() const;
    virtual void SetFont(const TFont &AFont);
    // The control background colour.
    virtual TAlphaColor GetColor() const;
    virtual void SetColor(TAlphaColor AColor);
    // The control's size, and its client area without the scroll bars.
    virtual QSizeF GetControlSize() const { return QSizeF(0, 0); }
    virtual QSizeF GetClientSize() const { return QSizeF(0, 0); }
    virtual QPointF GetViewportPosition() const { return QPointF(0, 0); }
    virtual void SetViewportPosition(const QPointF &APosition) {}
    // Sets the scrolling range to the content size; true when it changed.
    virtual bool SetScrollRange(const QSizeF &AContentSize) { return false; }
    virtual bool IsHScrollBarVisible() const { return false; }
    virtual bool IsVScrollBarVisible() const { return false; }
    virtual double ScrollBarSize() const { return 0; }
    virtual void Repaint() {}
    // Sets the control's width and height (SetPageSize).
    virtual void SetControlSize(const QSizeF &ASize) {}
    // The emoticon container holds a bitmap of that name.
    virtual bool IsEmoticonName(const QString &AName) const { return false; }
    // The marker glyph of a symbol bullet, drawn in the symbol font; empty for
    // the other types.
    virtual QString GetBulletChar(TBulletType AType) const;
    // Size of the bitmap the element's container holds under its name; 0 x 0
    // when there is none.
    virtual QSize GetNamedPictureSize(const TNamedPictureElement *AElement) const
    {
        return QSize(0, 0);
    }
    // The bitmap a named or emoticon picture shows; null when its container
    // has none of that name.
    virtual QImage GetNamedPicture(const TNamedPictureElement *AElement) const { return QImage(); }
    // The platform's own begin and end of a batch of changes.
    virtual void PlatformBeginUpdate() {}
    virtual void PlatformEndUpdate() {}
    // Glyphs of AText in AFont and AColor, bottom-aligned in ARect.
    virtual void DrawTextFragment(QPainter &ACanvas, const QString &AText, const TFont &AFont,
                                  const QRect &ARect, TAlphaColor AColor) {}
    // Draws a TGraphicElement; false when nobody did (it shows a red cross).
    virtual bool DrawGraphic(QPainter &ACanvas, const QRectF &ARect, const QString &AID)
    {
        return false;
    }
    virtual bool IsControlFocused() const { return false; }
    // Device pixels per pixel of the buffer.
    virtual double BufferScale() const { return 1.0; }
    // The control's ReadOnly and SingleLine, and its caret blink, which a
    // typed character pauses until the next paint.
    virtual bool IsReadOnly() const { return false; }
    virtual bool IsSingleLine() const { return false; }
    virtual void PauseCaretBlink() {}

protected:
    // ==== for subclasses ====================================================
    // Called at the end of ClearSelection; the control does nothing here.
    virtual void SelectionCleared() {}
    // The off-screen buffer around a paint: made to fit the client, handed
    // over when drawn.
    virtual void BeginBuffer();
    virtual void EndBuffer() {}
    virtual void NewBitmap();
    // Where the element's first row stands in the lines, as a walk from the
    // top places it: its top left and its height (the rectangle is 0
    // wide); an empty rectangle for an element not in the document.
    QRect ElementFirstRow(const TREElement *AElement) const;
    // The document and every link into it, for hosts that set up or inspect
    // the content directly.
    TContentCore &ContentCore() const;
    // Set once the editor is being destroyed: hooks must not reach a host
    // that is already going.
    bool Destroying() const;
    void SetDestroying();

private:
    std::unique_ptr<TEditorParts> FParts;
};

} // namespace qx::richtext
