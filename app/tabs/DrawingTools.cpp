// The drawing tools of the "Drawings/Images" tab, on the pages of
// TabControl4: lines, rectangles, ellipses, arcs and dots ("Draw"), the
// predefined shapes with their outlines ("Shapes"), text ("Text") and an
// area of a second picture ("Merge"). A drag shows its rubber band over the
// picture; the picture's bitmap changes once, when the pointer is released,
// and the drag base Image6 then takes the result.
#include "app/tabs/DrawingsTab.h"

#include "app/ColorPanel.h"
#include "app/IconList.h"
#include "app/PictureView.h"
#include "app/TrackBar.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/imaging/PictureKinds.h"
#include "platform/imaging/PredefinedShapes.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace qx::app {

namespace {

// DRAW_MODE holds one of these strings, and press, move and release compare it with them to choose
// what to do. An empty DRAW_MODE, as ResetDrawToggles leaves it, matches none of them. A release
// then draws nothing, but it still writes the picture back and marks it changed.
const QString ModeLine = QStringLiteral("LINE");
const QString ModeRectangle = QStringLiteral("RECTANGLE");
const QString ModeRoundRectangle = QStringLiteral("RNDRECTANGLE");
const QString ModeEllipse = QStringLiteral("ELLIPSE");
const QString ModeArc = QStringLiteral("ARC");
const QString ModePoint = QStringLiteral("POINT");
const QString ModeShape = QStringLiteral("SHAPE");
const QString ModeFont = QStringLiteral("FONT");
const QString ModeMerge = QStringLiteral("MERGE");

// Corner radius of the rounded rectangle tool.
constexpr qreal CornerRadius = 10;
// The shape preview's bitmap, and the one an outline makes when it has none.
constexpr QSize PreviewSize(90, 90);
// DrawOutline starts the preview on a bitmap of this size when IMAGENOBITMAP_FLG says the preview
// has none yet.
constexpr QSize OutlinePreviewSize(87, 83);
// Shapes whose outline settings do not apply: the circles and arcs.
constexpr int FirstRoundShape = 15;
// Both ends are included, so sixteen rows of ListBox8 (indexes 15 through 30) get their INN and
// OUT groups disabled by LoadShapePath.
constexpr int LastRoundShape = 30;

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <typename TWidget>
TWidget *named(TWidget *AWidget, const char *AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// TAlphaColor is a QRgb-style value with alpha, so colorOf(colorOf(panel)) turns a panel's colour
// into the stored form and back without losing its transparency.
QColor colorOf(TAlphaColor AColor)
{
    return QColor::fromRgba(AColor);
}

TAlphaColor colorOf(const ColorPanel *APanel)
{
    return APanel->currentColor().rgba();
}

// Each colour panel starts on white, so DRAW_COLOR and the shape colours hold whatever was stored
// before until the user picks a colour.
ColorPanel *colorPanel(QWidget *AParent, const char *AName)
{
    return named(new ColorPanel(Qt::white, AParent), AName);
}

// The page's controls go on a widget that scrolls inside it, so that a
// short window still reaches them all.
QWidget *scrolling(QWidget *APage)
{
    // The returned content widget has no layout yet, and the caller must give it one. Turning off
    // the horizontal bar, together with setWidgetResizable, makes the content's width follow the
    // page so that only the height scrolls.
    auto *layout = new QVBoxLayout(APage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(APage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    scroll->setWidget(content);
    layout->addWidget(scroll);
    return content;
}

// A new bitmap with every pixel transparent.
QImage clearBitmap(const QSize &ASize)
{
    // ARGB32 filled with Qt::transparent keeps the untouched pixels clear once the preview is
    // painted on and shown.
    QImage bitmap(ASize, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    return bitmap;
}

// An arc of the ellipse about ACentre with radii ARx and ARy, from AStart
// degrees through ASweep degrees, both turning clockwise on the screen.
QPainterPath arcPath(const QPointF &ACentre, qreal ARx, qreal ARy, qreal AStart, qreal ASweep)
{
    // Qt counts angles counterclockwise, so both are negated. For example, the arc glyph's start
    // 180 and sweep 180 go from the 9 o'clock point clockwise over the top to 3 o'clock, which
    // draws the upper half circle.
    const QRectF box(ACentre.x() - ARx, ACentre.y() - ARy, 2 * ARx, 2 * ARy);
    QPainterPath path;
    // arcMoveTo starts the path at the arc's first point, so arcTo draws only the arc itself.
    path.arcMoveTo(box, -AStart);
    path.arcTo(box, -AStart, -ASweep);
    return path;
}

// Filling an arc fills the part its chord cuts off.
QPainterPath closed(QPainterPath APath)
{
    // closeSubpath adds the chord from the arc's end back to its start, so a fill covers the
    // segment and not a pie slice.
    APath.closeSubpath();
    return APath;
}

// The glyphs of the tool buttons and the toggle icons: dark strokes over a
// light halo, so that they show on the buttons of a light style and of a
// dark one alike.
QPixmap glyph(const std::function<void(QPainter &)> &ADraw, const QSize &ASize = QSize(20, 20))
{
    // ADraw runs twice: first with a wide light pen that forms the halo, then with a thin dark pen
    // over it. A brush that ADraw sets stays set for both passes.
    QPixmap pixmap(ASize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(235, 235, 235), 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    ADraw(painter);
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    ADraw(painter);
    return pixmap;
}

// Index 0 of Image5 is the grey "off" circle and index 1 the green "on" circle. ShowToggleIcon
// relies on this order.
QPixmap toggleIcon(bool AOn)
{
    return glyph([AOn](QPainter &APainter) {
        APainter.setBrush(AOn ? QColor(40, 170, 60) : QColor(170, 170, 170));
        APainter.drawEllipse(QRectF(3, 3, 14, 14));
    });
}

} // namespace

// ---- building --------------------------------------------------------------------

void TDrawingsTab::BuildDrawingToolsPanel()
{
    // Image5 has to hold both icons before toggleButton asks it for icon(0) below.
    Image5 = named(new IconList(this), "Image5");
    Image5->add(toggleIcon(false));
    Image5->add(toggleIcon(true));

    // What lies inside a button passes its clicks on to the button, and
    // leaves the button's own face (and frame) showing around it.
    const auto inButton = [](QLabel *ALabel) {
        // Clicks fall through to the button under the label, so the whole face of the button
        // reacts to them.
        ALabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        ALabel->setStyleSheet(QStringLiteral("QLabel { background: transparent; border: none; }"));
        return ALabel;
    };
    // Gives AButton a QHBoxLayout made of a margin, the icon, then a stretch. toggleButton later
    // casts the button's layout to that type, which holds only because the layout is made here.
    const auto iconLabel = [this, &inButton](QWidget *AButton, const char *AName, const QPixmap &APixmap) {
        auto *label = inButton(named(new QLabel(AButton), AName));
        label->setPixmap(APixmap);
        auto *inside = new QHBoxLayout(AButton);
        inside->setContentsMargins(4, 0, 4, 0);
        inside->addWidget(label);
        inside->addStretch();
        return label;
    };
    // A toggle with no caption is a fixed 28 by 28 square. With a caption, the layout becomes
    // icon, 4 pixels of spacing, caption, stretch, and the button grows to the layout's size hint,
    // with a height of at least 28.
    const auto toggleButton = [&](QWidget *AParentWidget, const char *AName, const char *ACaption, const char *AHint,
                                  QLabel *&AIcon, const char *AIconName) {
        auto *button = named(new QToolButton(AParentWidget), AName);
        button->setToolTip(QLatin1String(AHint));
        AIcon = iconLabel(button, AIconName, Image5->icon(0));
        if (*ACaption) {
            // The caption is laid out beside the circle, whatever padding
            // the style gives (or does not give) a button's text.
            auto *caption = inButton(new QLabel(QLatin1String(ACaption), button));
            caption->setObjectName(QLatin1String(AName) + QStringLiteral("Caption"));
            // This is the QHBoxLayout that iconLabel just installed. insertSpacing(1) puts the
            // spacing after the icon and insertWidget(2) puts the caption after that spacing.
            auto *inside = static_cast<QHBoxLayout *>(button->layout());
            inside->insertSpacing(1, 4);
            inside->insertWidget(2, caption);
            button->setMinimumSize(inside->sizeHint().expandedTo(QSize(0, 28)));
        } else {
            button->setFixedSize(28, 28);
        }
        return button;
    };

    // "Draw"
    QWidget *drawPage = scrolling(TabItem7);
    auto *draw = new QVBoxLayout(drawPage);
    ToolBar5 = named(new QToolBar(drawPage), "ToolBar5");
    // Each row names the tab's member to fill, its tool tip, its click handler and its glyph. The
    // loop below stores each button through the member pointer, so the table and the tab's fields
    // must list the same tools.
    const struct {
        QToolButton *TDrawingsTab::*field;
        const char *name;
        const char *hint;
        void (TDrawingsTab::*handler)();
        std::function<void(QPainter &)> glyph;
    } tools[] = {
        {&TDrawingsTab::TDLine, "TDLine", "Line to Draw", &TDrawingsTab::TDLineClick,
         [](QPainter &p) { p.drawLine(QPointF(3, 17), QPointF(17, 3)); }},
        {&TDrawingsTab::TDRect, "TDRect", "", &TDrawingsTab::TDRectClick,
         [](QPainter &p) { p.drawRect(QRectF(3, 5, 14, 10)); }},
        {&TDrawingsTab::TDRndRect, "TDRndRect", "Ellipse to Draw", &TDrawingsTab::TDRndRectClick,
         [](QPainter &p) { p.drawRoundedRect(QRectF(3, 5, 14, 10), 4, 4); }},
        {&TDrawingsTab::TDEclipse, "TDEclipse", "Circle to Draw", &TDrawingsTab::TDEclipseClick,
         [](QPainter &p) { p.drawEllipse(QRectF(3, 4, 14, 12)); }},
        {&TDrawingsTab::TDArch, "TDArch", "Arc to Draw", &TDrawingsTab::TDArchClick,
         [](QPainter &p) { p.drawPath(arcPath(QPointF(10, 14), 7, 7, 180, 180)); }},
    };
    for (const auto &t : tools) {
        auto *button = named(new QToolButton(ToolBar5), t.name);
        // An empty hint, as on the rectangle tool, leaves the button with no tool tip.
        if (*t.hint)
            button->setToolTip(QLatin1String(t.hint));
        button->setIcon(glyph(t.glyph));
        ToolBar5->addWidget(button);
        this->*t.field = button;
        connect(button, &QToolButton::clicked, this, t.handler);
    }
    // Turns the whole Draw page on or off; its icon label is ImageOnOff, which the draw tools also
    // light.
    TDOnOff = toggleButton(ToolBar5, "TDOnOff", "", "Activate Draw on Photo", ImageOnOff, "ImageOnOff");
    ToolBar5->addWidget(TDOnOff);
    connect(TDOnOff, &QToolButton::clicked, this, &TDrawingsTab::TDOnOffClick);
    // The dot tool is outside the table because its picture is a label inside the button, laid out
    // like the toggles, and not a button icon.
    TDDots = named(new QToolButton(ToolBar5), "TDDots");
    TDDots->setToolTip(QStringLiteral("Add Dot to Photo"));
    TDDots->setFixedSize(28, 28);
    ImageDots = iconLabel(TDDots, "ImageDots", glyph([](QPainter &p) {
                              p.setBrush(QColor(40, 40, 40));
                              p.drawEllipse(QPointF(10, 10), 3, 3);
                          }));
    ToolBar5->addWidget(TDDots);
    connect(TDDots, &QToolButton::clicked, this, &TDrawingsTab::TDDotsClick);
    draw->addWidget(ToolBar5);

    Panel9 = named(new QFrame(drawPage), "Panel9");
    auto *panel = new QVBoxLayout(Panel9);
    panel->addWidget(new QLabel(QStringLiteral("Adjust Pen or Brush Size"), Panel9));
    auto *pen = new QHBoxLayout;
    pen->addWidget(new QLabel(QStringLiteral("0"), Panel9));
    TrackBar2 = named(new TrackBar(Panel9, 49), "TrackBar2");
    TrackBar2->setRangeQuietly(1, 50, 1);
    TrackBar2->setToolTip(QStringLiteral("Adjust Pen Size"));
    pen->addWidget(TrackBar2, 1);
    pen->addWidget(new QLabel(QStringLiteral("50"), Panel9));
    panel->addLayout(pen);
    CHKFILL = named(new QCheckBox(QStringLiteral("Fill Rectangle or Circle"), Panel9), "CHKFILL");
    CHKFILL->setToolTip(QStringLiteral("Fill Circle or Box with Pen Color"));
    panel->addWidget(CHKFILL);
    // Makes a track from 0 to 360 in steps of 10 with its end label, both hidden. SelectDrawTool
    // shows them only for the arc tool. TrackBar3 feeds WKARCANGLE (the start) and TrackBar4 feeds
    // WKARCANGLE2 (the sweep), which arcPath receives at the release.
    const auto angleTrack = [&](TrackBar *&ATrack, const char *AName, QLabel *&AEnd, const char *AEndName) {
        auto *row = new QHBoxLayout;
        ATrack = named(new TrackBar(Panel9, 360), AName);
        ATrack->setRangeQuietly(0, 360, 10);
        ATrack->hide();
        AEnd = named(new QLabel(QStringLiteral("360"), Panel9), AEndName);
        AEnd->hide();
        row->addWidget(ATrack, 1);
        row->addWidget(AEnd);
        panel->addLayout(row);
    };
    angleTrack(TrackBar3, "TrackBar3", Label28, "Label28");
    angleTrack(TrackBar4, "TrackBar4", Label29, "Label29");
    panel->addWidget(new QLabel(QStringLiteral("Select Pen Color:"), Panel9));
    ColorPanel1 = colorPanel(Panel9, "ColorPanel1");
    panel->addWidget(ColorPanel1);
    draw->addWidget(Panel9);
    draw->addStretch();
    // These handlers only store values; the release reads them when it draws.
    connect(TrackBar2, &TrackBar::changed, this, &TDrawingsTab::TrackBar2Change);
    connect(TrackBar3, &TrackBar::changed, this, &TDrawingsTab::TrackBar3Change);
    connect(TrackBar4, &TrackBar::changed, this, &TDrawingsTab::TrackBar4Change);
    connect(ColorPanel1, &ColorPanel::currentColorChanged, this, &TDrawingsTab::ColorPanel1Change);

    // "Shapes"
    QWidget *shapesPage = scrolling(TabItem8);
    auto *shapes = new QVBoxLayout(shapesPage);
    auto *top = new QHBoxLayout;
    ListBox8 = named(new QListWidget(shapesPage), "ListBox8");
    ListBox8->setToolTip(QStringLiteral("Select Shape to Add to Photo"));
    // The rows follow predefinedShapes in order, so currentRow is also the index that
    // LoadShapePath, PreviewShape and DrawShapeOnPhoto look up.
    for (const imaging::PredefinedShape &shape : imaging::predefinedShapes())
        ListBox8->addItem(QLatin1String(shape.name));
    top->addWidget(ListBox8, 1);
    auto *side = new QVBoxLayout;
    Image7 = named(new PictureView(shapesPage), "Image7");
    Image7->setControlSize(PreviewSize);
    Image7->setFixedSize(PreviewSize);
    side->addWidget(Image7);
    TDrwOnOffBtn = toggleButton(shapesPage, "TDrwOnOffBtn", "", "Activate add shape to Photo", ImageOnOff2,
                                "ImageOnOff2");
    side->addWidget(TDrwOnOffBtn);
    side->addWidget(new QLabel(QStringLiteral("Pen:"), shapesPage));
    TrackBar5 = named(new TrackBar(shapesPage, 19), "TrackBar5");
    TrackBar5->setRangeQuietly(1, 20, 1);
    side->addWidget(TrackBar5);
    side->addStretch();
    top->addLayout(side);
    shapes->addLayout(top, 1);

    // The checked radio decides which colour ColorPanel3 sets (inner or outer) and which parts
    // PreviewShape copies into DRWFIL_FLG, DRWINN_FLG and DRWOUT_FLG.
    GRPSHAPE = named(new QGroupBox(QStringLiteral(" Color "), shapesPage), "GRPSHAPE");
    GRPSHAPE->setToolTip(QStringLiteral("Add Fill to structure"));
    auto *kinds = new QHBoxLayout(GRPSHAPE);
    RDSHAPFILL = named(new QRadioButton(QStringLiteral("Fill"), GRPSHAPE), "RDSHAPFILL");
    RDSHAPINN = named(new QRadioButton(QStringLiteral("Inner"), GRPSHAPE), "RDSHAPINN");
    RDSHAPOUT = named(new QRadioButton(QStringLiteral("Outer"), GRPSHAPE), "RDSHAPOUT");
    RDSHAPFILL->setChecked(true);
    kinds->addWidget(RDSHAPFILL);
    kinds->addWidget(RDSHAPINN);
    kinds->addWidget(RDSHAPOUT);
    shapes->addWidget(GRPSHAPE);

    // The outline amounts take numbers from -1000 to 1000.
    const auto amountGroup = [&](QGroupBox *&AGroup, const char *AName, const char *ACaption, QRadioButton *&AAdd,
                                 const char *AAddName, QRadioButton *&AMultiply, const char *AMultiplyName,
                                 QLineEdit *&AEdit, const char *AEditName, const char *AText) {
        AGroup = named(new QGroupBox(QLatin1String(ACaption), shapesPage), AName);
        auto *row = new QHBoxLayout(AGroup);
        AAdd = named(new QRadioButton(QStringLiteral("+"), AGroup), AAddName);
        AMultiply = named(new QRadioButton(QStringLiteral("x"), AGroup), AMultiplyName);
        AAdd->setChecked(true);
        AEdit = named(new QLineEdit(QLatin1String(AText), AGroup), AEditName);
        // The C locale makes "." the decimal point whatever the system locale is, and standard
        // notation rejects exponents. Text outside the range cannot be typed, and
        // shapeAmountFromText still turns anything unusable into no amount.
        auto *validator = new QDoubleValidator(-limits::MaxShapeAmount, limits::MaxShapeAmount, 6, AEdit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setLocale(QLocale::c());
        AEdit->setValidator(validator);
        row->addWidget(AAdd);
        row->addWidget(AMultiply);
        row->addWidget(AEdit);
    };
    auto *amounts = new QHBoxLayout;
    // The inner amount starts at -2 and the outer at 4, and each group starts with "+" (add)
    // checked, not "x" (multiply).
    amountGroup(GRPSHPINN, "GRPSHPINN", " INN ", RDINN1, "RDINN1", RDINN2, "RDINN2", Edit2, "Edit2", "-2");
    amountGroup(GRPSHPOUT, "GRPSHPOUT", " OUT ", RDOUT1, "RDOUT1", RDOUT2, "RDOUT2", Edit3, "Edit3", "4");
    amounts->addWidget(GRPSHPINN);
    amounts->addWidget(GRPSHPOUT);
    shapes->addLayout(amounts);
    ColorPanel3 = colorPanel(shapesPage, "ColorPanel3");
    shapes->addWidget(ColorPanel3);
    connect(ListBox8, &QListWidget::itemClicked, this, &TDrawingsTab::ListBox8ItemClick);
    connect(TDrwOnOffBtn, &QToolButton::clicked, this, &TDrawingsTab::TDrwOnOffBtnClick);
    connect(TrackBar5, &TrackBar::changed, this, &TDrawingsTab::TrackBar5Change);
    connect(RDSHAPFILL, &QRadioButton::clicked, this, &TDrawingsTab::RDSHAPFILLClick);
    connect(RDSHAPINN, &QRadioButton::clicked, this, &TDrawingsTab::RDSHAPINNClick);
    connect(RDSHAPOUT, &QRadioButton::clicked, this, &TDrawingsTab::RDSHAPOUTClick);
    connect(ColorPanel3, &ColorPanel::currentColorChanged, this, &TDrawingsTab::ColorPanel3Change);

    // "Text"
    QWidget *textPage = scrolling(TabItem9);
    auto *text = new QVBoxLayout(textPage);
    Memo2 = named(new QPlainTextEdit(textPage), "Memo2");
    Memo2->setToolTip(QStringLiteral("Enter Text to Add to Photo"));
    text->addWidget(Memo2, 1);
    auto *lists = new QHBoxLayout;
    ListBox9 = named(new QListWidget(textPage), "ListBox9");
    ListBox9->setToolTip(QStringLiteral("Select Font to Add to Photo"));
    // Row 0 is preselected here, and row 4 ("12") in the size list, so a press in text mode finds
    // a family and a size without the user choosing either.
    ListBox9->addItems({"Arial", "Arial Black", "Botang", "Book Antiqua", "Calibri", "Comic Sans MS", "Courier",
                        "Courier New", "Impact", "Modern", "MS Serif", "MS San Serif", "Papyrus", "Times New Roman",
                        "Script", "Segove UI", "Small Fonts", "System", "Tahoma", "Verdana"});
    ListBox9->setCurrentRow(0);
    ListBox10 = named(new QListWidget(textPage), "ListBox10");
    ListBox10->setToolTip(QStringLiteral("Set Size of Font"));
    ListBox10->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "28", "36", "48", "72"});
    ListBox10->setCurrentRow(4);
    lists->addWidget(ListBox9, 2);
    lists->addWidget(ListBox10, 1);
    text->addLayout(lists, 1);
    auto *styles = new QHBoxLayout;
    CHKFONTBOLD = named(new QCheckBox(QStringLiteral("Bold"), textPage), "CHKFONTBOLD");
    CHKFONTITALIC = named(new QCheckBox(QStringLiteral("Italic"), textPage), "CHKFONTITALIC");
    CHKFONTUNDRL = named(new QCheckBox(QStringLiteral("UnderLine"), textPage), "CHKFONTUNDRL");
    CHKFONTSTRKE = named(new QCheckBox(QStringLiteral("Strike"), textPage), "CHKFONTSTRKE");
    for (QCheckBox *box : {CHKFONTBOLD, CHKFONTITALIC, CHKFONTUNDRL, CHKFONTSTRKE})
        styles->addWidget(box);
    text->addLayout(styles);
    text->addWidget(new QLabel(QStringLiteral("Select Font Color:"), textPage));
    ColorPanel2 = colorPanel(textPage, "ColorPanel2");
    text->addWidget(ColorPanel2);
    TDrwOnOffBtn2 = toggleButton(textPage, "TDrwOnOffBtn2", "", "Activate Add Text to Photo", ImageOnOff3,
                                 "ImageOnOff3");
    text->addWidget(TDrwOnOffBtn2);
    connect(TDrwOnOffBtn2, &QToolButton::clicked, this, &TDrawingsTab::TDrwOnOffBtn2Click);

    // "Merge"
    QWidget *mergePage = scrolling(TabItem10);
    auto *merge = new QVBoxLayout(mergePage);
    auto *mergeTools = new QHBoxLayout;
    // Open loads the second picture into both Image8 and Image9. "Draw" toggles selecting an area
    // on Image8 (DRAW3_FLG). "Merge" toggles placing that area on the photo (DRAW2_FLG with
    // ModeMerge).
    TDMergeOpnBtn = named(new QToolButton(mergePage), "TDMergeOpnBtn");
    TDMergeOpnBtn->setText(QStringLiteral("Open"));
    TDMergeOpnBtn->setToolTip(QStringLiteral("Open Photo to Merge with current Photo"));
    TDrwOnOffBtn3 = toggleButton(mergePage, "TDrwOnOffBtn3", "Draw", "Activate Area on Photo to Select for Merge",
                                 ImageOnOff5, "ImageOnOff5");
    TDMergeBtn = toggleButton(mergePage, "TDMergeBtn", "Merge", "Activate Merge with Photo", ImageOnOff4,
                              "ImageOnOff4");
    mergeTools->addWidget(TDMergeOpnBtn);
    mergeTools->addWidget(TDrwOnOffBtn3);
    mergeTools->addWidget(TDMergeBtn);
    mergeTools->addStretch();
    merge->addLayout(mergeTools);
    Panel15 = named(new QFrame(mergePage), "Panel15");
    // Image9 is the clean copy of the merge picture, fitted into this small frame. Image8, in the
    // scroll box below, shows the picture with the selected area framed.
    Panel15->setFixedSize(160, 120);
    auto *small = new QVBoxLayout(Panel15);
    small->setContentsMargins(0, 0, 0, 0);
    Image9 = named(new PictureView(Panel15), "Image9");
    Image9->setWrapMode(PictureView::WrapMode::Fit);
    small->addWidget(Image9);
    merge->addWidget(Panel15);
    ScrollBox1 = named(new QScrollArea(mergePage), "ScrollBox1");
    ScrollBox1->setMinimumHeight(240);
    Image8 = named(new PictureView, "Image8");
    Image8->setControlSize(QSize(100, 100));
    ScrollBox1->setWidget(Image8);
    merge->addWidget(ScrollBox1, 1);
    connect(TDMergeOpnBtn, &QToolButton::clicked, this, &TDrawingsTab::TDMergeOpnBtnClick);
    connect(TDrwOnOffBtn3, &QToolButton::clicked, this, &TDrawingsTab::TDrwOnOffBtn3Click);
    connect(TDMergeBtn, &QToolButton::clicked, this, &TDrawingsTab::TDMergeBtnClick);
    // The view reports QPointF positions, and the handlers take separate float coordinates.
    connect(Image8, &PictureView::mouseDown, this,
            [this](Qt::MouseButton AButton, QPointF APoint) { Image8MouseDown(AButton, APoint.x(), APoint.y()); });
    connect(Image8, &PictureView::mouseMove, this, [this](QPointF APoint) { Image8MouseMove(APoint.x(), APoint.y()); });
    connect(Image8, &PictureView::mouseUp, this,
            [this](Qt::MouseButton AButton, QPointF APoint) { Image8MouseUp(AButton, APoint.x(), APoint.y()); });
    connect(Image8, &PictureView::clicked, this, &TDrawingsTab::Image8Click);
    connect(Image8, &PictureView::doubleClicked, this, &TDrawingsTab::Image8DblClick);
    connect(Image9, &PictureView::doubleClicked, this, &TDrawingsTab::Image9DblClick);
}

// ---- toggles and settings --------------------------------------------------------

void TDrawingsTab::ShowToggleIcon(QLabel *AIcon, bool AOn)
{
    // Index 1 is the "on" icon and index 0 the "off" icon, in the order they were added to Image5.
    AIcon->setPixmap(Image5->icon(AOn ? 1 : 0));
}

// Turns off the Draw, Shape, Text and Merge toggles and clears the mode. DRAW3_FLG and ImageOnOff5
// are left alone, so selecting a merge area can stay on while another toggle is switched.
void TDrawingsTab::ResetDrawToggles()
{
    for (QLabel *icon : {ImageOnOff, ImageOnOff2, ImageOnOff3, ImageOnOff4})
        ShowToggleIcon(icon, false);
    DRAW_FLG = false;
    DRAW2_FLG = false;
    DRAW4_FLG = false;
    DRAW_MODE.clear();
}

// DRAW2_FLG and DRAW4_FLG and their icons are left as they are. Because the shape, merge and text
// branches of the release also check DRAW_MODE, the draw tool chosen here is the only one the
// release acts on.
void TDrawingsTab::SelectDrawTool(const QString &AMode)
{
    DRAW_MODE = AMode;
    DRAW_FLG = true;
    ShowToggleIcon(ImageOnOff, true);
    // The two angle tracks and their labels show only while the arc tool is chosen.
    const bool arc = AMode == ModeArc;
    for (QWidget *w : std::initializer_list<QWidget *>{TrackBar3, TrackBar4, Label28, Label29})
        w->setVisible(arc);
}

void TDrawingsTab::TDLineClick()
{
    SelectDrawTool(ModeLine);
}

void TDrawingsTab::TDRectClick()
{
    SelectDrawTool(ModeRectangle);
}

void TDrawingsTab::TDRndRectClick()
{
    SelectDrawTool(ModeRoundRectangle);
}

void TDrawingsTab::TDEclipseClick()
{
    SelectDrawTool(ModeEllipse);
}

void TDrawingsTab::TDArchClick()
{
    SelectDrawTool(ModeArc);
}

void TDrawingsTab::TDDotsClick()
{
    SelectDrawTool(ModePoint);
}

// Turning off clears only DRAW_FLG. Press, move and release each check that flag first, so the
// mode they keep does nothing until a tool button sets the flag again.
void TDrawingsTab::TDOnOffClick()
{
    if (DRAW_FLG) {
        DRAW_FLG = false;
        ShowToggleIcon(ImageOnOff, false);
        return;
    }
    // On, but with no tool: nothing is drawn until a tool button is pressed.
    ResetDrawToggles();
    DRAW_FLG = true;
    ShowToggleIcon(ImageOnOff, true);
}

// AOn is the flag of the placement this toggle owns. Turning it on first resets every other
// toggle, so at most one of Draw, Shape, Text and Merge is lit at a time. Turning it off clears
// the mode.
void TDrawingsTab::TogglePlacement(QLabel *AIcon, bool &AOn, const QString &AMode)
{
    if (AOn) {
        ShowToggleIcon(AIcon, false);
        DRAW_FLG = false;
        AOn = false;
        DRAW_MODE.clear();
        return;
    }
    ResetDrawToggles();
    ShowToggleIcon(AIcon, true);
    DRAW_FLG = true;
    AOn = true;
    DRAW_MODE = AMode;
}

void TDrawingsTab::TDrwOnOffBtnClick()
{
    TogglePlacement(ImageOnOff2, DRAW2_FLG, ModeShape);
}

void TDrawingsTab::TDMergeBtnClick()
{
    TogglePlacement(ImageOnOff4, DRAW2_FLG, ModeMerge);
}

void TDrawingsTab::TDrwOnOffBtn2Click()
{
    TogglePlacement(ImageOnOff3, DRAW4_FLG, ModeFont);
}

// Area selection is separate from the other toggles and is not reset by ResetDrawToggles, so an
// area can be chosen on Image8 while the photo tools are switched.
void TDrawingsTab::TDrwOnOffBtn3Click()
{
    DRAW3_FLG = !DRAW3_FLG;
    ShowToggleIcon(ImageOnOff5, DRAW3_FLG);
}

// FCanvasThickness also takes the value, because DrawToolPen falls back to it on the Text and
// Merge pages.
void TDrawingsTab::TrackBar2Change()
{
    DRAWPEN_THK = float(TrackBar2->value());
    FCanvasThickness = DRAWPEN_THK;
}

void TDrawingsTab::TrackBar3Change()
{
    WKARCANGLE = float(TrackBar3->value());
}

void TDrawingsTab::TrackBar4Change()
{
    WKARCANGLE2 = float(TrackBar4->value());
}

// Same as the pen track, for the Shapes page: DRWSHPPEN_THK is read when that page is open, and
// FCanvasThickness otherwise.
void TDrawingsTab::TrackBar5Change()
{
    DRWSHPPEN_THK = float(TrackBar5->value());
    FCanvasThickness = DRWSHPPEN_THK;
}

// DRAW_COLOR is both the pen colour and the fill colour of the Draw tools.
void TDrawingsTab::ColorPanel1Change()
{
    DRAW_COLOR = colorOf(ColorPanel1);
}

// With "Fill" checked this stores nothing: RDSHAPFILLClick and PreviewShape read the fill colour
// from ColorPanel3 themselves.
void TDrawingsTab::ColorPanel3Change()
{
    if (RDSHAPINN->isChecked())
        PATHINN_CLR = colorOf(ColorPanel3);
    if (RDSHAPOUT->isChecked())
        PATHOUT_CLR = colorOf(ColorPanel3);
}

// Runs at each press in text mode, so the check boxes apply to the next text placed without a
// separate click.
void TDrawingsTab::ApplyPhotoFontStyle()
{
    FPhotoFont.setBold(CHKFONTBOLD->isChecked());
    FPhotoFont.setItalic(CHKFONTITALIC->isChecked());
    FPhotoFont.setUnderline(CHKFONTUNDRL->isChecked());
    FPhotoFont.setStrikeOut(CHKFONTSTRKE->isChecked());
}

QPen TDrawingsTab::DrawToolPen() const
{
    // What a release strokes with: the pen colour, and the pen size of the
    // page that is open (the canvas keeps its last one on the other pages).
    float thickness = FCanvasThickness;
    // For example, with the Draw track at 8 and the Shapes track at 3, a release with the Shapes
    // page open strokes 3 wide. On the Text page it uses whatever width the last release stored.
    // The mitre join and flat cap make rectangle corners sharp and end lines exactly at their two
    // points.
    if (TabControl4->currentWidget() == TabItem7)
        thickness = DRAWPEN_THK;
    else if (TabControl4->currentWidget() == TabItem8)
        thickness = DRWSHPPEN_THK;
    QPen pen(colorOf(DRAW_COLOR), thickness);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// ---- the picture -----------------------------------------------------------------

void TDrawingsTab::Image1MouseDown(Qt::MouseButton AButton, float X, float Y)
{
    // A right press switches off every toggle, area selection included. DRAW_MODE is kept, but the
    // cleared DRAW_FLG stops the move and the release.
    if (AButton == Qt::RightButton) {
        DRAW_FLG = false;
        DRAW2_FLG = false;
        DRAW3_FLG = false;
        DRAW4_FLG = false;
        for (QLabel *icon : {ImageOnOff, ImageOnOff2, ImageOnOff3, ImageOnOff4, ImageOnOff5})
            ShowToggleIcon(icon, false);
        return;
    }
    if (!DRAW_FLG)
        return;
    // The press point is kept for the whole drag: the band, the shape's position and the final box
    // all measure from it.
    WKBGNREG_X = WKENDREG_X = X;
    WKBGNREG_Y = WKENDREG_Y = Y;
    MOUSEDOWN_FLG = true;
    // Image6 takes the picture as it was before this drag.
    Image6->setBitmap(Image1->bitmap());
    const QPointF at(X, Y);
    if (DRAW_MODE == ModeLine || DRAW_MODE == ModeArc || DRAW_MODE == ModePoint) {
        P1 = at;
    } else if (DRAW_MODE == ModeRectangle || DRAW_MODE == ModeRoundRectangle || DRAW_MODE == ModeEllipse) {
        // A 1 by 1 box, so a click without a move still leaves a small rectangle or ellipse.
        WKRECT = QRectF(at, QPointF(X + 1, Y + 1));
    } else if (DRAW_MODE == ModeMerge) {
        // The box runs from 50 pixels up and left of the press to the press plus the size of the
        // selected area. For example, a press at (200,150) with an 80 by 60 area gives (150,100)
        // to (280,210), and drawImage scales the 80 by 60 area into that 130 by 110 box.
        WKRECT = QRectF(QPointF(X - 50, Y - 50), QPointF(X + WKRECT2.width(), Y + WKRECT2.height()));
    } else if (DRAW_MODE == ModeFont) {
        if (const QListWidgetItem *family = ListBox9->currentItem())
            FPhotoFont.setFamily(family->text());
        // With no size row selected, the size is 0 and the font keeps the pixel size it had.
        const int size = ListBox10->currentItem() ? ListBox10->currentItem()->text().toInt() : 0;
        if (size > 0)
            FPhotoFont.setPixelSize(size);
        ApplyPhotoFontStyle();
        const int pixels = FPhotoFont.pixelSize();
        // For example, size 12 makes a box from (X-50, Y-50) to (X+1200, Y+12), so the text starts
        // 50 pixels up and left of the press. Text taller than the box is not clipped, because of
        // TextDontClip at the release.
        WKFONTWIDTH = 100.0f * float(pixels);
        WKFONTHEIGHT = float(pixels);
        WKRECT = QRectF(QPointF(X - 50, Y - 50), QPointF(X + WKFONTWIDTH, Y + WKFONTHEIGHT));
    }
}

void TDrawingsTab::Image1MouseMove(float X, float Y)
{
    // A move only counts between a press and a release made while drawing is on.
    if (!DRAW_FLG || !MOUSEDOWN_FLG)
        return;
    WKENDREG_X = X;
    WKENDREG_Y = Y;
    // The band is drawn over the picture; the bitmap changes at the release.
    PictureView::BandShape band = PictureView::BandShape::None;
    // Only the box tools get a band. Lines, arcs, dots, shapes, text and merge show nothing while
    // dragging.
    if (DRAW_MODE == ModeRectangle)
        band = PictureView::BandShape::Rectangle;
    else if (DRAW_MODE == ModeRoundRectangle)
        band = PictureView::BandShape::RoundedRectangle;
    else if (DRAW_MODE == ModeEllipse)
        band = PictureView::BandShape::Ellipse;
    if (band == PictureView::BandShape::None)
        return;
    // normalized lets a drag go up or left. For example, a press at (100,100) and a move to
    // (60,40) give the box at (60,40), 40 wide and 60 tall.
    WKRECT = QRectF(QPointF(WKBGNREG_X, WKBGNREG_Y), QPointF(X, Y)).normalized();
    // The band is painted over the picture by the view; the bitmap itself is not touched until the
    // release.
    Image1->setBand(band, WKRECT, DrawToolPen(), CornerRadius);
}

void TDrawingsTab::Image1MouseUp(Qt::MouseButton AButton, float X, float Y)
{
    // Any button's release is handled here. After a right press DRAW_FLG is already false, so that
    // release returns at once.
    Q_UNUSED(AButton);
    if (!DRAW_FLG)
        return;
    WKENDREG_X = X;
    WKENDREG_Y = Y;
    P2 = QPointF(X, Y);
    Image1->clearBand();
    // A release with no press before it in this view leaves WKRECT as the last press or move set
    // it.
    const bool dragged = MOUSEDOWN_FLG;
    MOUSEDOWN_FLG = false;
    // For the box tools, a release away from the press point rebuilds WKRECT from the two points.
    // A release on the press point keeps the 1 by 1 box from the press or the box from the last
    // move.
    const bool box = DRAW_MODE == ModeRectangle || DRAW_MODE == ModeRoundRectangle || DRAW_MODE == ModeEllipse;
    // What is drawn is what the band showed last: press point to release point.
    if (box && dragged && P2 != QPointF(WKBGNREG_X, WKBGNREG_Y))
        WKRECT = QRectF(QPointF(WKBGNREG_X, WKBGNREG_Y), P2).normalized();

    const QPen pen = DrawToolPen();
    // Stores the width just used, so later outline strokes and pages without their own track use
    // the same thickness.
    FCanvasThickness = float(pen.widthF());
    QImage picture = Image1->bitmap();
    // Without a picture nothing is drawn. The release returns here without touching Image6 or
    // FPictureChanged.
    if (picture.isNull())
        return;
    {
        QPainter canvas(&picture);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        // DrawOutline paints through FPhotoCanvas while the shape is placed, so its strokes go
        // into this same picture. The scope guard clears the pointer before the painter is
        // destroyed.
        FPhotoCanvas = &canvas;
        const auto done = qScopeGuard([this] { FPhotoCanvas = nullptr; });
        const QBrush fill(colorOf(DRAW_COLOR));
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        // With the dot tool, a drag draws a line from press to release with round ends.
        if (DRAW_MODE == ModePoint) {
            // A click without a move leaves a round dot of the pen's size.
            // (The painter strokes nothing for a line without length.)
            if (P1 == P2) {
                const qreal radius = pen.widthF() / 2;
                canvas.setPen(Qt::NoPen);
                canvas.setBrush(fill);
                canvas.drawEllipse(P1, radius, radius);
                canvas.setBrush(Qt::NoBrush);
                canvas.setPen(pen);
            } else {
                QPen dot = pen;
                dot.setCapStyle(Qt::RoundCap);
                canvas.setPen(dot);
                canvas.drawLine(P1, P2);
            }
        }
        // Shapes and merged areas are placed only while their own toggle (DRAW2_FLG) and its mode
        // are both set.
        if (DRAW2_FLG && DRAW_MODE == ModeShape) {
            DrawShapeOnPhoto(canvas);
        } else if (DRAW2_FLG && DRAW_MODE == ModeMerge) {
            // The clean copy is the source, so the area's frame stays out.
            const QImage &source = Image9->bitmap();
            const QRectF area = WKRECT2.intersected(QRectF(source.rect()));
            // The area is drawn only when it lies wholly inside the clean picture, because only
            // then does the intersection equal it. For example, (10,10) sized 50 by 40 on a 100 by
            // 80 picture passes. An empty area, such as when none was ever selected, draws
            // nothing.
            if (!source.isNull() && !area.isEmpty() && area == WKRECT2)
                canvas.drawImage(WKRECT, source, area);
        }
        if (DRAW_MODE == ModeLine) {
            canvas.drawLine(P1, P2);
        } else if (DRAW_MODE == ModeRectangle || DRAW_MODE == ModeRoundRectangle) {
            // A radius of 0 makes drawRoundedRect draw a plain rectangle, so one call serves both
            // tools.
            const qreal radius = DRAW_MODE == ModeRectangle ? 0 : CornerRadius;
            canvas.drawRoundedRect(WKRECT, radius, radius);
            // The fill is painted after the outline and covers its inner half, in the same
            // DRAW_COLOR.
            if (CHKFILL->isChecked()) {
                QPainterPath inside;
                inside.addRoundedRect(WKRECT, radius, radius);
                canvas.fillPath(inside, fill);
            }
        } else if (DRAW_MODE == ModeEllipse) {
            canvas.drawEllipse(WKRECT);
            if (CHKFILL->isChecked()) {
                QPainterPath inside;
                inside.addEllipse(WKRECT);
                canvas.fillPath(inside, fill);
            }
        } else if (DRAW_MODE == ModeArc) {
            // The release point's distance from the centre gives the radii.
            const qreal rx = std::max<qreal>(1, std::abs(P2.x() - P1.x()));
            const qreal ry = std::max<qreal>(1, std::abs(P2.y() - P1.y()));
            canvas.drawPath(arcPath(P1, rx, ry, WKARCANGLE, WKARCANGLE2));
        } else if (DRAW_MODE == ModeFont) {
            // Lines wrap at the box's width and start at its top left corner.
            canvas.setFont(FPhotoFont);
            // The text takes ColorPanel2's colour, not the draw colour of ColorPanel1.
            canvas.setPen(colorOf(colorOf(ColorPanel2)));
            canvas.drawText(WKRECT, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                            Memo2->toPlainText());
        }
    }
    // Image6 takes the finished picture too, so it becomes the base for the next drag.
    Image1->setBitmap(picture);
    Image6->setBitmap(picture);
    FPictureChanged = true;
}

// ---- shapes ----------------------------------------------------------------------

void TDrawingsTab::LoadShapePath()
{
    // The path is reloaded on each call, so moves and transforms made to WkPathData earlier are
    // dropped. The round shapes disable the outline settings.
    const int index = ListBox8->currentRow();
    WkPathData = imaging::predefinedShapePath(index);
    const bool outlines = !(index >= FirstRoundShape && index <= LastRoundShape);
    for (QWidget *w : std::initializer_list<QWidget *>{GRPSHPINN, GRPSHPOUT, Edit2, Edit3})
        w->setEnabled(outlines);
}

void TDrawingsTab::ListBox8ItemClick()
{
    const int index = ListBox8->currentRow();
    if (index < 0 || index >= imaging::PredefinedShapeCount)
        return;
    PreviewShape();
    // After the preview, the inner outline is added to it with Edit2's amount. DrawOutline also
    // sets DRWINN_FLG, so the inner outline is on for placing after any click on the list.
    DrawInnerShapePath(false);
}

void TDrawingsTab::PreviewShape()
{
    LoadShapePath();
    const int index = ListBox8->currentRow();
    if (index < 0 || index >= imaging::PredefinedShapeCount)
        return;
    // HLDLIST8_INDEX is the shape last previewed. Clicking the same shape again paints over the
    // preview as it is, so outlines build up on it. A different shape clears the preview and
    // copies the radios into the flags.
    if (index != HLDLIST8_INDEX) {
        // Another shape starts on a clean preview.
        Image7->setBitmap(clearBitmap(Image7->hasBitmap() ? Image7->bitmap().size() : PreviewSize));
        HLDLIST8_INDEX = index;
        DRWFIL_FLG = RDSHAPFILL->isChecked();
        DRWINN_FLG = RDSHAPINN->isChecked();
        DRWOUT_FLG = RDSHAPOUT->isChecked();
    }
    // Marks the preview as having a bitmap, so DrawOutline paints onto it instead of starting a
    // new one.
    IMAGENOBITMAP_FLG = true;
    if (DRWFIL_FLG)
        PATHFILL_CLR = colorOf(ColorPanel3);

    const imaging::PredefinedShape &shape = imaging::predefinedShapes()[size_t(index)];
    // The preview follows the fill radio as it is now, while placing on the photo follows
    // DRWFIL_FLG as it was last set.
    const bool filled = RDSHAPFILL->isChecked();
    const QBrush fill(colorOf(PATHFILL_CLR));
    QImage preview = Image7->bitmap();
    {
        QPainter canvas(&preview);
        canvas.setRenderHint(QPainter::Antialiasing);
        // A shape's own outline takes the shapes page's colour.
        canvas.setPen(QPen(colorOf(colorOf(ColorPanel3)), 1));
        canvas.setBrush(Qt::NoBrush);
        QPainterPath path;
        switch (shape.kind) {
        case imaging::PredefinedShape::Circle:
        case imaging::PredefinedShape::Ellipse:
            path.addEllipse(shape.rect);
            break;
        case imaging::PredefinedShape::Arc:
            // The preview's arc is centred at (40,40) with radius 40.
            path = arcPath(QPointF(40, 40), 40, 40, shape.startAngle, shape.sweepAngle);
            break;
        case imaging::PredefinedShape::Path:
            // The path is the one LoadShapePath just loaded, before any translation or transform.
            path = WkPathData.toPainterPath();
            break;
        }
        canvas.drawPath(path);
        // Filled after the outline, with PATHFILL_CLR, which is refreshed only while DRWFIL_FLG is
        // set.
        if (filled)
            canvas.fillPath(closed(path), fill);
    }
    Image7->setBitmap(preview);
}

void TDrawingsTab::DrawShapeOnPhoto(QPainter &ACanvas)
{
    LoadShapePath();
    const int index = ListBox8->currentRow();
    if (index < 0 || index >= imaging::PredefinedShapeCount)
        return;
    const imaging::PredefinedShape &shape = imaging::predefinedShapes()[size_t(index)];
    // The shape is placed at the press point, not the release point.
    const QPointF at(WKBGNREG_X, WKBGNREG_Y);
    // Keeps the release's pen width from DrawToolPen and takes only its colour from ColorPanel3.
    QPen outline = ACanvas.pen();
    outline.setColor(colorOf(colorOf(ColorPanel3)));
    ACanvas.setPen(outline);
    ACanvas.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (shape.kind) {
    case imaging::PredefinedShape::Path:
        // This translates WkPathData itself, so the outlines that DrawOutline transforms from it
        // land in the same place. LoadShapePath reloads the path at the next call, so placements
        // do not build on each other's moves.
        WkPathData.translate(at.x(), at.y());
        path = WkPathData.toPainterPath();
        break;
    case imaging::PredefinedShape::Circle:
    case imaging::PredefinedShape::Ellipse:
        path.addEllipse(shape.pictureRect.translated(at));
        break;
    case imaging::PredefinedShape::Arc:
        path = arcPath(at, 40, 40, shape.startAngle, shape.sweepAngle);
        break;
    }
    ACanvas.drawPath(path);
    // DRWFIL_FLG, DRWINN_FLG and DRWOUT_FLG are set by the preview and radio handlers, not by this
    // call, so what gets placed is what the preview showed.
    if (DRWFIL_FLG)
        ACanvas.fillPath(closed(path), QBrush(colorOf(PATHFILL_CLR)));
    // The outer outline is the inner one transformed again.
    if (DRWINN_FLG)
        DrawInnerShapePath(true);
    if (DRWOUT_FLG)
        DrawOuterShapePath(true);
}

void TDrawingsTab::DrawInnerShapePath(bool AOnPhoto)
{
    DrawOutline(AOnPhoto, false);
}

void TDrawingsTab::DrawOuterShapePath(bool AOnPhoto)
{
    DrawOutline(AOnPhoto, true);
}

void TDrawingsTab::DrawOutline(bool AOnPhoto, bool AOuter)
{
    // An amount that is no number in range moves nothing.
    const std::optional<double> amount = imaging::shapeAmountFromText((AOuter ? Edit3 : Edit2)->text());
    // Only shapes of the Path kind are transformed. For circles, ellipses and arcs, WkPathData is
    // stroked as loaded.
    const int index = ListBox8->currentRow();
    const bool pathShape = index >= 0 && index < imaging::PredefinedShapeCount
                           && imaging::predefinedShapes()[size_t(index)].kind == imaging::PredefinedShape::Path;
    // When the amount is missing or unusable, the outline is WkPathData as it stands: the path
    // itself, or the path after the inner outline's transform.
    if (pathShape && amount)
        TransformShapePath(AOuter ? QStringLiteral("O") : QStringLiteral("I"), float(*amount));
    // The outline's colour is read from ColorPanel3 at each call and stored as the inner or outer
    // colour.
    const TAlphaColor color = colorOf(ColorPanel3);
    (AOuter ? PATHOUT_CLR : PATHINN_CLR) = color;
    const QPainterPath path = WkPathData.toPainterPath();

    if (AOnPhoto) {
        // The stroke uses FCanvasThickness, which the release has just set to its pen width.
        const auto stroke = [&](QPainter &ACanvas) {
            QPen pen = ACanvas.pen();
            pen.setColor(colorOf(color));
            pen.setWidthF(FCanvasThickness);
            ACanvas.setPen(pen);
            ACanvas.setBrush(Qt::NoBrush);
            ACanvas.drawPath(path);
        };
        // While a release is placing a shape, the stroke goes into that release's picture, which
        // the release then writes to Image1 and Image6.
        if (FPhotoCanvas) {
            stroke(*FPhotoCanvas);
            return;
        }
        // Outside a release, the outline is painted straight into Image1. Image6 and
        // FPictureChanged are left as they were.
        QImage picture = Image1->bitmap();
        if (picture.isNull())
            return;
        {
            QPainter canvas(&picture);
            canvas.setRenderHint(QPainter::Antialiasing);
            stroke(canvas);
        }
        Image1->setBitmap(picture);
        return;
    }

    // A preview that has no bitmap yet starts on a transparent 87 by 83 one.
    if (!IMAGENOBITMAP_FLG)
        Image7->setBitmap(clearBitmap(OutlinePreviewSize));
    QImage preview = Image7->bitmap();
    {
        QPainter canvas(&preview);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(QPen(colorOf(color), 1));
        canvas.drawPath(path);
    }
    Image7->setBitmap(preview);
    // Drawing an outline on the preview also turns it on for the next placement on the photo.
    IMAGENOBITMAP_FLG = true;
    (AOuter ? DRWOUT_FLG : DRWINN_FLG) = true;
}

void TDrawingsTab::TransformShapePath(const QString &AKind, float AAmount)
{
    QRadioButton *add = nullptr;
    QRadioButton *multiply = nullptr;
    // Only "I" and "O" are handled; any other kind leaves the path as it is. The same happens when
    // neither radio of the group is checked.
    if (AKind == QLatin1String("I")) {
        add = RDINN1;
        multiply = RDINN2;
    } else if (AKind == QLatin1String("O")) {
        add = RDOUT1;
        multiply = RDOUT2;
    } else {
        return;
    }
    if (add->isChecked())
        imaging::transformShapePath(WkPathData, imaging::ShapeAmountKind::Add, AAmount);
    else if (multiply->isChecked())
        imaging::transformShapePath(WkPathData, imaging::ShapeAmountKind::Multiply, AAmount);
}

// Choosing "Fill" stores the current colour and turns the fill on. The inner and outer flags are
// left as they are.
void TDrawingsTab::RDSHAPFILLClick()
{
    PATHFILL_CLR = colorOf(ColorPanel3);
    DRWFIL_FLG = true;
}

void TDrawingsTab::RDSHAPINNClick()
{
    // Choosing "Inner" or "Outer" draws that outline on the preview at once, with the colour
    // ColorPanel3 has now.
    DrawInnerShapePath(false);
}

void TDrawingsTab::RDSHAPOUTClick()
{
    DrawOuterShapePath(false);
}

// ---- the merge picture ------------------------------------------------------------

void TDrawingsTab::TDMergeOpnBtnClick()
{
    // The dialog starts from HLDPATH2 and the last filter used. The chosen filter is remembered
    // only once the picture has loaded.
    desktop::FileDialogOptions dialog;
    dialog.title = QStringLiteral("Open Pictures To Merge with Picture Above");
    dialog.filter = QStringLiteral(
        "Bitmap Format Files | *.bmp;|Icon Files| *.ico;|Jpg Files| *.jpg;|Jpeg Files| *.jpeg;|Portable Network "
        "Graphics Format Files| *.png;|Graphic Interchange Format Files| *.gif;|TIFF Format Files| *.tif;|Windows "
        "Media Format Files| *.wmf;|All Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmf");
    dialog.fileName = HLDPATH2;
    dialog.filterIndex = HLDFILTER_INDEX2;
    if (!FHost.services().openFileDialog(this, dialog))
        return;
    // A file that cannot be read has already been named in a warning. Both views then keep the
    // picture they had.
    const std::optional<QImage> picture = LoadPictureOrWarn(dialog.fileName);
    if (!picture)
        return;
    // Image8 is the copy that receives the frame; Image9 stays clean and is what the merge draws
    // from.
    Image8->setBitmap(*picture);
    Image9->setBitmap(*picture);
    HLDFILTER_INDEX2 = dialog.filterIndex;
    // The view is sized to the picture, so the scroll box scrolls over it at its full size.
    Image8->setControlSize(picture->size());
}

namespace {

// A point on the merge picture, kept on the bitmap so the area never
// reaches outside it.
QPointF onBitmap(const PictureView *AView, float X, float Y)
{
    // For example, on a 300 by 200 picture a pointer at (-5,250) is kept at (0,200).
    const QSize size = AView->bitmap().size();
    return QPointF(std::clamp<qreal>(X, 0, size.width()), std::clamp<qreal>(Y, 0, size.height()));
}

} // namespace

void TDrawingsTab::Image8MouseDown(Qt::MouseButton AButton, float X, float Y)
{
    // A right press here ends only the area selection; the photo's toggles keep their state.
    if (AButton == Qt::RightButton) {
        DRAW3_FLG = false;
        ShowToggleIcon(ImageOnOff5, false);
        return;
    }
    // Without a merge picture, or with selection off, the press starts nothing.
    if (!DRAW3_FLG || !Image9->hasBitmap())
        return;
    const QPointF at = onBitmap(Image8, X, Y);
    MOUSEDOWN_FLG2 = true;
    WKBGNREG2_X = WKENDREG2_X = float(at.x());
    WKBGNREG2_Y = WKENDREG2_Y = float(at.y());
    // A 1 by 1 area, so a click without a move still selects something.
    WKRECT2 = QRectF(at, at + QPointF(1, 1));
}

void TDrawingsTab::Image8MouseMove(float X, float Y)
{
    if (!DRAW3_FLG || !MOUSEDOWN_FLG2)
        return;
    const QPointF at = onBitmap(Image8, X, Y);
    WKENDREG2_X = float(at.x());
    WKENDREG2_Y = float(at.y());
    // Only the band is shown during the drag; the frame is drawn at the release.
    WKRECT2 = QRectF(QPointF(WKBGNREG2_X, WKBGNREG2_Y), at).normalized();
    Image8->setBand(PictureView::BandShape::Rectangle, WKRECT2, QPen(Qt::black, 1));
}

void TDrawingsTab::Image8MouseUp(Qt::MouseButton AButton, float X, float Y)
{
    Q_UNUSED(AButton);
    if (!DRAW3_FLG || !MOUSEDOWN_FLG2)
        return;
    MOUSEDOWN_FLG2 = false;
    const QPointF at = onBitmap(Image8, X, Y);
    WKENDREG2_X = float(at.x());
    WKENDREG2_Y = float(at.y());
    // A release on the press point keeps the 1 by 1 area from the press or the area from the last
    // move.
    if (at != QPointF(WKBGNREG2_X, WKBGNREG2_Y))
        WKRECT2 = QRectF(QPointF(WKBGNREG2_X, WKBGNREG2_Y), at).normalized();
    Image8->clearBand();
    // The frame goes on a fresh copy of the clean picture.
    QImage framed = Image9->bitmap();
    {
        QPainter canvas(&framed);
        canvas.setPen(QPen(Qt::black, 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(WKRECT2);
    }
    // Each release frames a fresh copy of the clean picture, so Image8 shows only the latest
    // frame.
    Image8->setBitmap(framed);
}

void TDrawingsTab::Image8Click()
{
    // Each single click enlarges the display scale of the merge view by 0.01.
    Image8->setDisplayScale(Image8->displayScale() + 0.01);
}

void TDrawingsTab::Image8DblClick()
{
    // Switches between stretched and original size. From any other mode, such as Fit, the first
    // double click gives Stretch.
    Image8->setWrapMode(Image8->wrapMode() == PictureView::WrapMode::Stretch ? PictureView::WrapMode::Original
                                                                              : PictureView::WrapMode::Stretch);
}

void TDrawingsTab::Image9DblClick()
{
    // Shows the clean picture again, without its frame. WKRECT2 keeps the selected area.
    if (Image9->hasBitmap())
        Image8->setBitmap(Image9->bitmap());
}

} // namespace qx::app
