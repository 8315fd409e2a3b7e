#pragma once
// The visual rich-text editor: a scroll area that is also the editor engine.
// It measures and draws for the engine with Qt (QFontMetricsF, QPainter),
// keeps the scroll bars on the content size, blinks the caret, and turns
// mouse, wheel, keyboard, input-method and gesture events into editing
// operations. Links clicked in documents open through an injectable opener;
// anything but a web or mail link asks the user first.
//
// The control is spread over RichEditor*.cpp by concern.
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BitmapContainer.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTimer;

namespace qx::richtext {

class TQxRichEditor;
class TQxSelectionPoint;
class TQxLoupe;

// A tool bar bound to an editor; told whenever the selection may have
// changed, so that its buttons can show the formats at the caret.
class IQxRichEditorToolBar {
public:
    virtual ~IQxRichEditorToolBar() = default;
    virtual void UpdateToolBar(TQxRichEditor *AEditor) = 0;
};

enum TImageResizeCorner { irTopLeft, irTopRight, irBottomLeft, irBottomRight };

// The on-screen keyboard a touch platform shows for the control, and the
// label of its return key; both reach the platform as input-method hints.
enum class TVirtualKeyboardType {
    Default, NumbersAndPunctuation, NumberPad, PhonePad, Alphabet, URL, NamePhonePad,
    EmailAddress, DecimalNumberPad
};
enum class TReturnKeyType { Default, Done, Go, Next, Search, Send };

class TQxRichEditorCut;
class TQxRichEditorCopy;
class TQxRichEditorPaste;

class TQxRichEditor : public QAbstractScrollArea, public TQxRichEditorBase {
    Q_OBJECT
public:
    using TQxRichEditorDrawGraphicEvent = std::function<void(
        TQxRichEditor *Sender, QPainter &ACanvas, const QRectF &ARect, const QString &AID)>;
    using THyperlinkClickEvent = std::function<void(TQxRichEditor *Sender, const QString &URL)>;
    // Opens a link target with its default program.
    using TUrlOpener = std::function<bool(const QUrl &AUrl)>;
    // Asks the user a Yes/No question; true for Yes.
    using TConfirmation = std::function<bool(QWidget *AParent, const QString &AText)>;

    // The context menu's item tags.
    enum TPopupTag {
        ptClear = 0, ptCut = 2, ptCopy = 3, ptPaste = 4, ptAlign = 6, ptLeft = 7, ptCenter = 8,
        ptRight = 9
    };

    static constexpr int BlinkInterval = 500;
    static constexpr double LoupeZoom = 1.4;

    explicit TQxRichEditor(QWidget *AParent = nullptr);
    ~TQxRichEditor() override;

    // ---- properties ------------------------------------------------------------
    bool ReadOnly() const { return FReadOnly; }
    // Read-only leaves only Copy in the context menu.
    void SetReadOnly(bool AValue);
    bool AdaptToStyle() const { return FAdaptToStyle; }
    void SetAdaptToStyle(bool AValue);
    bool AllowSelect() const { return FAllowSelect; }
    void SetAllowSelect(bool AValue) { FAllowSelect = AValue; }
    bool SingleLine() const { return FSingleLine; }
    void SetSingleLine(bool AValue) { FSingleLine = AValue; }
    bool CanFocus() const { return FCanFocus; }
    void SetCanFocus(bool AValue);
    // The colour of new text; it becomes the default text colour.
    void SetFontColor(TAlphaColor AValue);
    TQxBitmapContainer *BitmapContainer() const { return FBitmapContainer; }
    void SetBitmapContainer(TQxBitmapContainer *AValue) { FBitmapContainer = AValue; RefreshContent(); }
    TQxBitmapContainer *Emoticons() const { return FEmoticons; }
    void SetEmoticons(TQxBitmapContainer *AValue) { FEmoticons = AValue; RefreshContent(); }
    static QString Version();
    // How the page frame's line ends, is dashed and joins at its corners.
    Qt::PenCapStyle StrokeCap() const { return FStrokeCap; }
    void SetStrokeCap(Qt::PenCapStyle AValue) { FStrokeCap = AValue; RefreshContent(); }
    Qt::PenStyle StrokeDash() const { return FStrokeDash; }
    void SetStrokeDash(Qt::PenStyle AValue) { FStrokeDash = AValue; RefreshContent(); }
    Qt::PenJoinStyle StrokeJoin() const { return FStrokeJoin; }
    void SetStrokeJoin(Qt::PenJoinStyle AValue) { FStrokeJoin = AValue; RefreshContent(); }
    // Whether the control's tool tip (its hint) is shown.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue) { FShowHint = AValue; }
    TVirtualKeyboardType KeyboardType() const { return FKeyboardType; }
    void SetKeyboardType(TVirtualKeyboardType AValue);
    TReturnKeyType ReturnKeyType() const { return FReturnKeyType; }
    void SetReturnKeyType(TReturnKeyType AValue);

    // The control's own Cut, Copy and Paste actions (captions "Cut", "Copy",
    // "Paste"), bound to it; their enabled state follows the selection and
    // the clipboard.
    TQxRichEditorCut *CutAction() const { return FCutAction; }
    TQxRichEditorCopy *CopyAction() const { return FCopyAction; }
    TQxRichEditorPaste *PasteAction() const { return FPasteAction; }
    void UpdateActions();

    TQxRichEditorDrawGraphicEvent OnDrawGraphic;
    THyperlinkClickEvent OnClickHyperlink;

    // Injected services; the defaults open with QDesktopServices and ask
    // with a warning message box.
    void SetUrlOpener(TUrlOpener AOpener) { FUrlOpener = std::move(AOpener); }
    void SetConfirmation(TConfirmation AConfirmation) { FConfirmation = std::move(AConfirmation); }

    // ---- tool bars and links ------------------------------------------------------
    // Tool bars are not owned; one that goes away removes itself first.
    void AddToolBar(IQxRichEditorToolBar *AToolBar);
    void RemoveToolBar(IQxRichEditorToolBar *AToolBar);
    // OnClickHyperlink when assigned; else the link opens (its text when the
    // URL is "#"): web and mail links at once, anything else after a Yes.
    void DoClickHyperlink(const QString &URL, const QString &Text);

    // ---- context menu --------------------------------------------------------------
    QMenu *PopupMenu() const { return FPopupMenu; }
    // Enables the items for the current selection and clipboard.
    void UpdatePopupMenu();
    // The item with that tag; nullptr when there is none.
    QAction *PopupItem(int ATag) const;

    // ---- clipboard call points -------------------------------------------------------
    // What the context menu's Cut, Copy and Paste reach, through the
    // engine's clipboard hooks (CopyToClipboard, CopyBitmapToClipboard,
    // PasteFromClipboard), which the clipboard work fills in.
    // A selected picture is copied as a bitmap and deleted; otherwise the
    // selection is copied and deleted.
    virtual void CutToClipboard();
    // Copy from the keyboard and the context menu: a selected picture as a
    // bitmap, nothing for another selected graphic, else the selection.
    void CopySelectionOrPicture();
    virtual bool ClipboardHasContent() const;
    // Paste from the clipboard. What another program put there is outside
    // input: a damaged stream is reported through the error display and
    // changes nothing, instead of unwinding into the event loop; pictures
    // left out for their size are named there too.
    QString PasteFromClipboard() override;
    using TErrorDisplay = std::function<void(QWidget *AParent, const QString &AMessage)>;
    void SetErrorDisplay(TErrorDisplay ADisplay) { FErrorDisplay = std::move(ADisplay); }

    // ---- caret blink ---------------------------------------------------------------
    QTimer *BlinkTimer() const { return FBlinkTimer; }
    // One tick of the blink timer: the caret changes phase and is repainted.
    void BlinkTick();

    // ---- style ---------------------------------------------------------------------
    // With AdaptToStyle, the palette gives the fill, stroke, selection and
    // text colours.
    void ApplyStyle();

    // ---- engine hooks ----------------------------------------------------------------
    QRectF MeasureText(const QString &AText, const TFont &AFont, const QSizeF &ABox) const override;
    void SetFont(const TFont &AFont) override;
    QSizeF GetControlSize() const override;
    QSizeF GetClientSize() const override;
    QPointF GetViewportPosition() const override;
    void SetViewportPosition(const QPointF &APosition) override;
    bool SetScrollRange(const QSizeF &AContentSize) override;
    bool IsHScrollBarVisible() const override;
    bool IsVScrollBarVisible() const override;
    double ScrollBarSize() const override;
    void Repaint() override;
    void RefreshContent() override;
    void UpdateScrollRange() override;
    bool IsEmoticonName(const QString &AName) const override;
    QString GetBulletChar(TBulletType AType) const override;
    QSize GetNamedPictureSize(const TNamedPictureElement *AElement) const override;
    QImage GetNamedPicture(const TNamedPictureElement *AElement) const override;
    void SetControlSize(const QSizeF &ASize) override;
    void DoSelectionChanged() override;
    void DrawTextFragment(QPainter &ACanvas, const QString &AText, const TFont &AFont,
                          const QRect &ARect, TAlphaColor AColor) override;
    bool DrawGraphic(QPainter &ACanvas, const QRectF &ARect, const QString &AID) override;
    void DrawCaret(QPainter &ACanvas) override;
    bool IsControlFocused() const override;
    double BufferScale() const override;
    QPen StrokePen() const override;

    // The document font as a platform font. The symbol font of list markers
    // does not exist here; its family maps to one that holds the glyphs
    // GetBulletChar gives.
    static QFont ToQFont(const TFont &AFont);
    // The family ToQFont asks the toolkit for: families the system does not
    // have and fontconfig's rules do not mention share one name, which
    // resolves as each of them would.
    static QString ToolkitFamily(const QString &AFamily);
    static inline const QString SymbolFamily = QStringLiteral("DejaVu Sans");

    // Paints now when a paint is pending, so that the positions the hit
    // tests read are those of the document as it is.
    void EnsurePainted();

    bool IsReadOnly() const override { return FReadOnly; }
    bool IsSingleLine() const override { return FSingleLine; }
    void PauseCaretBlink() override;

protected:
    void EndBuffer() override;
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void scrollContentsBy(int ADX, int ADY) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void keyReleaseEvent(QKeyEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    bool focusNextPrevChild(bool ANext) override;
    void contextMenuEvent(QContextMenuEvent *AEvent) override;
    void inputMethodEvent(QInputMethodEvent *AEvent) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
    bool viewportEvent(QEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    // ---- painting and measuring (RichEditor_Paint.cpp) -----------------------------
    // Paints the buffer, all of it unless only keys asked for it.
    void PaintBuffer();
    // A font as the width cache tells fonts apart: its family, the bits of
    // its size and its style, so that nothing is formatted to find it.
    struct TFontKey {
        QString Family;
        quint32 SizeBits = 0;
        int Style = 0;
        friend bool operator==(const TFontKey &, const TFontKey &) = default;
        friend size_t qHash(const TFontKey &AKey, size_t ASeed = 0)
        {
            return qHashMulti(ASeed, AKey.Family, AKey.SizeBits, AKey.Style);
        }
    };
    static TFontKey KeyOf(const TFont &AFont);
    // The metrics of one font and the rectangles of the texts measured in it.
    struct TFontMeasures {
        explicit TFontMeasures(const QFontMetricsF &AMetrics) : Metrics(AMetrics) {}
        QFontMetricsF Metrics;
        QHash<QString, QRectF> Texts;
    };
    TFontMeasures &MeasuresOf(const TFont &AFont) const;
    // Clears the widths when the screen's resolution has changed; the
    // layout measures again.
    void CheckMeasureCache();
    void ClearMeasureCache();
    QRect CaretRect() const;

    // ---- mouse, gestures, touch (RichEditor_Mouse.cpp) -----------------------------
    void MouseDown(const QPointF &APoint, Qt::KeyboardModifiers AModifiers);
    void MouseMove(const QPointF &APoint, Qt::KeyboardModifiers AModifiers);
    void MouseUp();
    void DragSelectionTo(const QPoint &APoint);
    void ResizeSelected(const QPoint &APoint, Qt::KeyboardModifiers AModifiers);
    void UpdateHoverCursor(TREElement *AElement, const QPoint &AContent, bool AOutside);
    bool HandleGesture(QEvent *AEvent);
    void OpenLinkAtCaret(Qt::KeyboardModifiers AModifiers);
    void OpenLink(const QString &ATarget);
    void ShowLoupe(const QPoint &APoint);
    void HideLoupe();
    void UpdateSelectionPoints();
    void MoveSelectionPoint(bool ALeft, const QPoint &APoint);
    void SelectionPointReleased();

    // ---- keyboard, text input, menu (RichEditor_Input.cpp) ---------------------------
    void BuildPopupMenu();
    void SetSelectionAlignment(TAlignment AAlignment);
    void BeginComposition();
    void UpdateComposition(const QString &AText);
    void EndComposition(const QString &ACommit);
    void RemoveCompositionText();
    void RestartBlink();

    // ---- long edits (EditProgress.cpp) -------------------------------------------------
    friend class TEditProgress;
    // While an edit runs, a paint shows the view as it was before it (a
    // box the edit shows may let paints through); once the last edit has
    // ended, what it changed is painted.
    void BeginLongEdit() { ++FLongEdits; }
    void EndLongEdit();

    // ---- tool bars, scroll bars (RichEditor.cpp) ----------------------------------------
    void UpdateToolBars();
    void ShowVerticalBarAhead();
    // After an edit, once it is over: what the tool bars show (Undo and Redo
    // among it) follows the document as well as the selection.
    void ScheduleToolBarUpdate();

    bool FReadOnly = false;
    bool FAdaptToStyle = false;
    bool FAllowSelect = true;
    bool FSingleLine = false;
    bool FCanFocus = true;
    Qt::PenCapStyle FStrokeCap = Qt::FlatCap;
    Qt::PenStyle FStrokeDash = Qt::SolidLine;
    Qt::PenJoinStyle FStrokeJoin = Qt::MiterJoin;
    bool FShowHint = false;
    TVirtualKeyboardType FKeyboardType = TVirtualKeyboardType::Default;
    TReturnKeyType FReturnKeyType = TReturnKeyType::Default;
    TQxRichEditorCut *FCutAction = nullptr;
    TQxRichEditorCopy *FCopyAction = nullptr;
    TQxRichEditorPaste *FPasteAction = nullptr;
    QPointer<TQxBitmapContainer> FBitmapContainer;
    QPointer<TQxBitmapContainer> FEmoticons;
    TUrlOpener FUrlOpener;
    TConfirmation FConfirmation;
    TErrorDisplay FErrorDisplay;
    std::vector<IQxRichEditorToolBar *> FToolBars;
    // A tool bar update is due once the running edit is over.
    bool FToolBarUpdatePending = false;

    QTimer *FBlinkTimer = nullptr;
    QMenu *FPopupMenu = nullptr;
    TQxSelectionPoint *FLeftSelectionPoint = nullptr;
    TQxSelectionPoint *FRightSelectionPoint = nullptr;
    TQxLoupe *FLoupe = nullptr;
    bool FNeedsPaint = true;
    // Keys being handled, and whether anything but a key asked for a paint
    // since the last: after keys alone only the lines they changed are
    // drawn again.
    int FKeysHandled = 0;
    bool FWholePaintDue = true;
    int FLongEdits = 0;
    bool FShowingBarAhead = false;
    bool FRestartBlinkOnPaint = false;

    // Widths of strings by font; a result never depends on anything else
    // while the screen's resolution stays. The font asked for last is found
    // without a lookup.
    mutable QHash<TFontKey, std::shared_ptr<TFontMeasures>> FMeasures;
    mutable TFontKey FLastFontKey;
    mutable TFontMeasures *FLastMeasures = nullptr;
    mutable qsizetype FMeasuredTexts = 0;
    double FCacheLogicalDpi = 0;

    bool FMouseDown = false;
    bool FMouseFollowsTouch = false;
    QPoint FMousePos;
    bool FImageResize = false;
    bool FResized = false;
    TImageResizeCorner FResizeCorner = irBottomRight;
    Qt::CursorShape FRestoreCursor = Qt::IBeamCursor;

    // The composition: where it starts in the caret's run and the string
    // shown there now.
    bool FComposing = false;
    QString FCompositionText;
};

} // namespace qx::richtext
