// Creation, properties, the host hooks of scrolling and sizing, tool bars,
// links and style.
#include "richtext/control/RichEditor.h"

#include "platform/desktop/DesktopServices.h"

#include "richtext/model/GraphicElement.h"
#include "richtext/control/RichEditorActions.h"
#include "richtext/control/RichEditorTouch.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace qx::richtext {

namespace {

bool defaultOpener(const QUrl &AUrl)
{
    return QDesktopServices::openUrl(AUrl);
}

bool defaultConfirmation(QWidget *AParent, const QString &AText)
{
    // The question shows a link target from the document, as plain text.
    return qx::desktop::QtDesktopServices().warningYesNo(AParent, AText) == qx::desktop::Answer::Yes;
}

} // namespace

TQxRichEditor::TQxRichEditor(QWidget *AParent)
    : QAbstractScrollArea(AParent),
      FUrlOpener(defaultOpener),
      FConfirmation(defaultConfirmation)
{
    setObjectName(QStringLiteral("RichEditor1"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->grabGesture(Qt::TapAndHoldGesture);
    viewport()->grabGesture(Qt::PanGesture);
    FCacheLogicalDpi = viewport()->logicalDpiY();

    TQxRichEditorBase::SetFontColor(claBlack);
    FBlinkTimer = new QTimer(this);
    FBlinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    FBlinkTimer->setInterval(BlinkInterval);
    connect(FBlinkTimer, &QTimer::timeout, this, &TQxRichEditor::BlinkTick);
    FBlinkTimer->start();

    FLeftSelectionPoint = new TQxSelectionPoint(viewport(), true);
    FLeftSelectionPoint->setObjectName(QStringLiteral("leftselectionpointstyle"));
    FRightSelectionPoint = new TQxSelectionPoint(viewport(), false);
    FRightSelectionPoint->setObjectName(QStringLiteral("rightselectionpointstyle"));
    for (TQxSelectionPoint *point : {FLeftSelectionPoint, FRightSelectionPoint}) {
        const bool left = point == FLeftSelectionPoint;
        point->OnDrag = [this, left](const QPoint &APoint) { MoveSelectionPoint(left, APoint); };
        point->OnRelease = [this] { SelectionPointReleased(); };
    }
    FLoupe = new TQxLoupe(viewport());

    BuildPopupMenu();
    FCutAction = new TQxRichEditorCut(this);
    FCopyAction = new TQxRichEditorCopy(this);
    FPasteAction = new TQxRichEditorPaste(this);
    int imageIndex = 0;
    for (TQxRichEditorAction *action :
         std::initializer_list<TQxRichEditorAction *>{FCutAction, FCopyAction, FPasteAction}) {
        action->SetControl(this);
        action->setProperty("ImageIndex", imageIndex++);
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TQxRichEditor::UpdateActions);
    UpdateActions();
    resize(400, 300);
}

TQxRichEditor::~TQxRichEditor()
{
    // The engine's destructor clears the document, and its hooks must not
    // reach the widget parts, which are already going.
    SetDestroying();
    FToolBars.clear();
    FBlinkTimer->stop();
}

// ---- properties ----------------------------------------------------------------------

void TQxRichEditor::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    for (QAction *action : FPopupMenu->actions())
        action->setVisible(!AValue || action->data().toInt() == ptCopy);
    UpdateActions();
    RefreshContent();
}

void TQxRichEditor::SetKeyboardType(TVirtualKeyboardType AValue)
{
    FKeyboardType = AValue;
    updateMicroFocus(Qt::ImHints);
}

void TQxRichEditor::SetReturnKeyType(TReturnKeyType AValue)
{
    FReturnKeyType = AValue;
    updateMicroFocus(Qt::ImEnterKeyType);
}

void TQxRichEditor::UpdateActions()
{
    if (Destroying())
        return;
    for (TQxRichEditorAction *action :
         std::initializer_list<TQxRichEditorAction *>{FCutAction, FCopyAction, FPasteAction})
        if (action)
            action->UpdateTarget();
}

QPen TQxRichEditor::StrokePen() const
{
    QPen pen = TQxRichEditorBase::StrokePen();
    pen.setCapStyle(FStrokeCap);
    pen.setStyle(FStrokeDash);
    pen.setJoinStyle(FStrokeJoin);
    return pen;
}

void TQxRichEditor::SetAdaptToStyle(bool AValue)
{
    FAdaptToStyle = AValue;
    if (AValue)
        ApplyStyle();
}

void TQxRichEditor::SetCanFocus(bool AValue)
{
    FCanFocus = AValue;
    setFocusPolicy(AValue ? Qt::StrongFocus : Qt::NoFocus);
}

void TQxRichEditor::SetFontColor(TAlphaColor AValue)
{
    TQxRichEditorBase::SetFontColor(AValue);
    RefreshContent();
}

QString TQxRichEditor::Version()
{
    return QStringLiteral("1.0");
}

// ---- scrolling and sizing hooks -------------------------------------------------------------

QSizeF TQxRichEditor::GetControlSize() const
{
    return QSizeF(size());
}

QSizeF TQxRichEditor::GetClientSize() const
{
    return QSizeF(viewport()->size());
}

QPointF TQxRichEditor::GetViewportPosition() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TQxRichEditor::SetViewportPosition(const QPointF &APosition)
{
    horizontalScrollBar()->setValue(LayoutPixels(APosition.x()));
    verticalScrollBar()->setValue(LayoutPixels(APosition.y()));
}

bool TQxRichEditor::SetScrollRange(const QSizeF &AContentSize)
{
    const QSize view = viewport()->size();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    const int hMax = std::max(0, LayoutPixels(AContentSize.width()) - view.width());
    const int vMax = std::max(0, LayoutPixels(AContentSize.height()) - view.height());
    h->setRange(0, hMax);
    h->setPageStep(std::max(1, view.width()));
    h->setSingleStep(20);
    v->setRange(0, vMax);
    v->setPageStep(std::max(1, view.height()));
    v->setSingleStep(20);
    // The bars come and go in the platform's own layout pass, which resizes
    // the viewport; resizeEvent measures again then.
    return false;
}

bool TQxRichEditor::IsHScrollBarVisible() const
{
    return horizontalScrollBar()->isVisibleTo(this);
}

bool TQxRichEditor::IsVScrollBarVisible() const
{
    return verticalScrollBar()->isVisibleTo(this);
}

double TQxRichEditor::ScrollBarSize() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TQxRichEditor::SetControlSize(const QSizeF &ASize)
{
    resize(LayoutPixels(ASize.width()), LayoutPixels(ASize.height()));
}

void TQxRichEditor::Repaint()
{
    RefreshContent();
}

void TQxRichEditor::RefreshContent()
{
    // Only scheduled: nothing is laid out in the middle of an edit.
    FNeedsPaint = true;
    if (FKeysHandled == 0)
        FWholePaintDue = true;
    SetCaretUpdate(false);
    if (!Destroying())
        viewport()->update();
    ScheduleToolBarUpdate();
}

void TQxRichEditor::UpdateScrollRange()
{
    if (Destroying())
        return;
    ShowVerticalBarAhead();
    TQxRichEditorBase::UpdateScrollRange();
    // Measuring the content size resets the stored positions.
    RefreshContent();
}

void TQxRichEditor::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    CheckMeasureCache();
    // The bar shown ahead resizes the view in the middle of bringing the
    // scroll range up, which goes on at the new size.
    if (!FShowingBarAhead)
        UpdateScrollRange();
}

void TQxRichEditor::ShowVerticalBarAhead()
{
    // A document far taller than the view shows the vertical scroll bar,
    // which narrows the view: shown before the document is laid out, its
    // lines are measured once, at the width they keep, and not all again
    // when the bar comes. Every line break starts a line of some pixels.
    constexpr qint64 MinLinePixels = 2;
    QScrollBar *bar = verticalScrollBar();
    if (FShowingBarAhead || UpdateCount() > 0 || !isVisible() || bar->isVisibleTo(this)
        || verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded
        || qint64(LineCount()) * MinLinePixels <= viewport()->height())
        return;
    FShowingBarAhead = true;
    const auto done = qScopeGuard([this] { FShowingBarAhead = false; });
    bar->setRange(0, std::max(bar->maximum(), 1));
    // The same policy lays the bars out at once.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TQxRichEditor::scrollContentsBy(int, int)
{
    RefreshContent();
}

// ---- containers ---------------------------------------------------------------------

bool TQxRichEditor::IsEmoticonName(const QString &AName) const
{
    return FEmoticons && FEmoticons->Contains(AName);
}

QImage TQxRichEditor::GetNamedPicture(const TNamedPictureElement *AElement) const
{
    if (!AElement)
        return QImage();
    const TQxBitmapContainer *container = ElementIs<TEmoticonPictureElement>(AElement)
                                              ? FEmoticons.data()
                                              : FBitmapContainer.data();
    return container ? container->FindBitmap(AElement->Name) : QImage();
}

QSize TQxRichEditor::GetNamedPictureSize(const TNamedPictureElement *AElement) const
{
    const QImage bitmap = GetNamedPicture(AElement);
    return bitmap.isNull() ? QSize(0, 0) : bitmap.size();
}

QString TQxRichEditor::GetBulletChar(TBulletType AType) const
{
    switch (AType) {
    case btCircle: return QStringLiteral("\u2022");
    case btSquare: return QStringLiteral("\u25AA");
    case btArrow: return QStringLiteral("\u2794");
    case btTick: return QStringLiteral("\u2713");
    case btStar: return QStringLiteral("\u2605");
    default: return QString();
    }
}

// ---- tool bars, events, links ---------------------------------------------------------------------

void TQxRichEditor::AddToolBar(IQxRichEditorToolBar *AToolBar)
{
    if (AToolBar && std::find(FToolBars.begin(), FToolBars.end(), AToolBar) == FToolBars.end())
        FToolBars.push_back(AToolBar);
}

void TQxRichEditor::RemoveToolBar(IQxRichEditorToolBar *AToolBar)
{
    std::erase(FToolBars, AToolBar);
}

void TQxRichEditor::DoSelectionChanged()
{
    TQxRichEditorBase::DoSelectionChanged();
    UpdateToolBars();
    UpdateSelectionPoints();
    UpdateActions();
}

void TQxRichEditor::UpdateToolBars()
{
    // A tool bar may take itself off the list while it updates.
    const std::vector<IQxRichEditorToolBar *> toolBars = FToolBars;
    for (IQxRichEditorToolBar *toolBar : toolBars)
        if (std::find(FToolBars.begin(), FToolBars.end(), toolBar) != FToolBars.end())
            toolBar->UpdateToolBar(this);
}

void TQxRichEditor::ScheduleToolBarUpdate()
{
    // Every edit refreshes the content, some of them several times and some
    // before their last step (a load pushes its undo state after it): one
    // update, when the edit has ended, serves them all.
    if (FToolBarUpdatePending || FToolBars.empty() || Destroying())
        return;
    FToolBarUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FToolBarUpdatePending = false;
            UpdateToolBars();
        },
        Qt::QueuedConnection);
}

void TQxRichEditor::DoClickHyperlink(const QString &URL, const QString &Text)
{
    if (OnClickHyperlink) {
        OnClickHyperlink(this, URL);
        return;
    }
    OpenLink(URL == QLatin1String("#") ? Text : URL);
}

void TQxRichEditor::OpenLink(const QString &ATarget)
{
    const QString target = ATarget.trimmed();
    if (target.isEmpty())
        return;
    QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || qx::desktop::DesktopServices::linkNeedsConfirmation(url)) {
        // Links in documents are outside input: a file, a program, another
        // scheme or a mail that would carry a local file opens only when the
        // user, shown the target, says Yes.
        const QString question =
            (scheme == QLatin1String("mailto") && url.isValid()
                 ? QStringLiteral("This e-mail link asks to attach a file:\n\n%1\n\nOpen it anyway?")
                 : QStringLiteral("This link does not lead to a web page or an e-mail address:\n\n%1\n\n"
                                  "Open it anyway?"))
                .arg(target);
        if (!FConfirmation || !FConfirmation(this, question))
            return;
        // No scheme, or a drive letter, names a file.
        if (!url.isValid() || scheme.size() <= 1)
            url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    }
    if (FUrlOpener)
        FUrlOpener(url);
}

// ---- style ---------------------------------------------------------------------------------

void TQxRichEditor::ApplyStyle()
{
    if (!FAdaptToStyle)
        return;
    const QPalette colors = palette();
    SetFill(colors.brush(QPalette::Base));
    SetColor(0);
    SetStroke(colors.brush(QPalette::Mid));
    SetSelectionColorProperty(colors.color(QPalette::Highlight).rgba() | claAlphaMask);
    SetFontColor(colors.color(QPalette::Text).rgba() | claAlphaMask);
    Caret()->Color = FontColor();
    RefreshContent();
}

void TQxRichEditor::changeEvent(QEvent *AEvent)
{
    QAbstractScrollArea::changeEvent(AEvent);
    switch (AEvent->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        ApplyStyle();
        break;
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
        ClearMeasureCache();
        UpdateScrollRange();
        break;
    default:
        break;
    }
}

} // namespace qx::richtext
