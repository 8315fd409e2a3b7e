#pragma once
// The "Drawings/Images" tab: the picture being edited with its hidden
// copies, the tool bar (open, new, the photo filters, undo, save, add to the
// document, print, send, help) and the drawing tools on the pages of
// TabControl4 (DrawingTools.cpp). It owns the picture: its current file,
// its file on disk, whether it changed, and the question before it is set
// aside.
#include "app/PictPrmt1.h"
#include "app/TabHost.h"
#include "platform/imaging/PathData.h"

#include <QFont>
#include <QMetaObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPen;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace qx::app {

class ColorPanel;
class IconList;
class IDrawingsTabHost;
class PictureView;
class ToolStrip;
class TrackBar;

class TDrawingsTab : public QWidget, private IPhotoSettingsHost {
    Q_OBJECT
public:
    TDrawingsTab(ITabHost &AHost, IDrawingsTabHost &ADrawingsHost, QWidget *AParent = nullptr);
    ~TDrawingsTab() override;

    // The file of the picture on screen, which the status bar shows: the one
    // it was opened from, last saved to, or handed over in from another tab
    // (an attachment, a grid snapshot); empty for a new picture.
    const QString &CurrentFile() const { return CURR_PICTURE; }
    // The picture as it is on screen, drawing included.
    const QImage &Picture() const;
    // The text field of the "Text" page, which the LAN send also carries.
    QString TextToSend() const;
    void ShowReceivedText(const QString &AText);
    // The tab's tool bar: the favorites concern adds its buttons to it.
    ToolStrip *ToolBar() const { return DToolBar; }
    // The row of the picture and the tool pages: the picture favorites tree
    // goes in front of them (insertWidget(0, ...)).
    QBoxLayout *WorkArea() const { return FWorkArea; }

    // The tab's part of the window's creation and first showing.
    void FormCreate();
    void FormShow();

    // Before the picture is replaced or the window closes: when it has
    // changes since it was opened or saved, asks whether to save them. True
    // when it may go (saved, or the user said No); false on Cancel or a save
    // that did not happen, and then nothing may change.
    bool MaySetAsidePicture();
    // Reads the picture file whole and makes it the picture being edited and
    // the tab's current file, shown in the status bar; a file that cannot be
    // read is named in a warning and changes nothing (false then). Does not
    // ask about changes: the caller has.
    bool OpenPictureFile(const QString &AFileName);
    // APicture, just written to or read from AFileName, becomes the picture
    // being edited and AFileName the tab's current file; the caller shows
    // it in the status bar, or the tab does once it is chosen.
    void ShowPicture(const QString &AFileName, const QImage &APicture);

    // The picture being edited, and its hidden copies: the undo copy (changed
    // only by open and save), the drag base of the drawing tools, and a
    // further copy (also the buffer of the spreadsheet tab's grid snapshot).
    PictureView *Image1 = nullptr;
    PictureView *Image3 = nullptr;
    PictureView *Image6 = nullptr;
    PictureView *Image10 = nullptr;
    ToolStrip *DToolBar = nullptr;
    QToolButton *DOpenBtn = nullptr;
    QToolButton *DNewBtn = nullptr;
    QToolButton *DBrightBtn = nullptr;
    QToolButton *DContrstBtn = nullptr;
    QToolButton *DHueBtn = nullptr;
    QToolButton *DInvertBtn = nullptr;
    QToolButton *DEmBossBtn = nullptr;
    QToolButton *DPencilBtn = nullptr;
    QToolButton *DPaperBtn = nullptr;
    QToolButton *DToonBtn = nullptr;
    QToolButton *DUndoBtn = nullptr;
    QToolButton *DSavePicBtn = nullptr;
    QToolButton *DAddBtn = nullptr;
    QToolButton *DPrintBtn = nullptr;
    QToolButton *DSendBtn = nullptr;
    QToolButton *DHelpBtn = nullptr;

    QTabWidget *TabControl4 = nullptr;
    QWidget *TabItem7 = nullptr; // "Draw"
    QWidget *TabItem8 = nullptr; // "Shapes"
    QWidget *TabItem9 = nullptr; // "Text"
    QWidget *TabItem10 = nullptr; // "Merge"
    // "Draw"
    QToolBar *ToolBar5 = nullptr;
    QFrame *Panel9 = nullptr;
    QToolButton *TDLine = nullptr;
    QToolButton *TDRect = nullptr;
    QToolButton *TDRndRect = nullptr;
    QToolButton *TDEclipse = nullptr;
    QToolButton *TDArch = nullptr;
    QToolButton *TDOnOff = nullptr;
    QLabel *ImageOnOff = nullptr;
    QToolButton *TDDots = nullptr;
    QLabel *ImageDots = nullptr;
    TrackBar *TrackBar2 = nullptr; // pen size
    TrackBar *TrackBar3 = nullptr; // arc start angle
    TrackBar *TrackBar4 = nullptr; // arc sweep angle
    QLabel *Label28 = nullptr;
    QLabel *Label29 = nullptr;
    ColorPanel *ColorPanel1 = nullptr;
    QCheckBox *CHKFILL = nullptr;
    // "Shapes"
    QListWidget *ListBox8 = nullptr;
    PictureView *Image7 = nullptr; // the shape preview
    QToolButton *TDrwOnOffBtn = nullptr;
    QLabel *ImageOnOff2 = nullptr;
    TrackBar *TrackBar5 = nullptr;
    ColorPanel *ColorPanel3 = nullptr;
    QGroupBox *GRPSHAPE = nullptr;
    QRadioButton *RDSHAPFILL = nullptr;
    QRadioButton *RDSHAPINN = nullptr;
    QRadioButton *RDSHAPOUT = nullptr;
    QGroupBox *GRPSHPINN = nullptr;
    QRadioButton *RDINN1 = nullptr;
    QRadioButton *RDINN2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QGroupBox *GRPSHPOUT = nullptr;
    QRadioButton *RDOUT1 = nullptr;
    QRadioButton *RDOUT2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    // "Text"
    QPlainTextEdit *Memo2 = nullptr;
    QListWidget *ListBox9 = nullptr; // font
    QListWidget *ListBox10 = nullptr; // size
    QCheckBox *CHKFONTBOLD = nullptr;
    QCheckBox *CHKFONTITALIC = nullptr;
    QCheckBox *CHKFONTUNDRL = nullptr;
    QCheckBox *CHKFONTSTRKE = nullptr;
    ColorPanel *ColorPanel2 = nullptr;
    QToolButton *TDrwOnOffBtn2 = nullptr;
    QLabel *ImageOnOff3 = nullptr;
    // "Merge"
    QToolButton *TDMergeOpnBtn = nullptr;
    QToolButton *TDrwOnOffBtn3 = nullptr;
    QLabel *ImageOnOff5 = nullptr;
    QToolButton *TDMergeBtn = nullptr;
    QLabel *ImageOnOff4 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    PictureView *Image8 = nullptr; // the merge picture
    QFrame *Panel15 = nullptr;
    PictureView *Image9 = nullptr; // its clean copy
    IconList *Image5 = nullptr; // toggle icons: 0 off, 1 on

    // The start file of the merge open dialog and the filter index it was
    // left on.
    QString HLDPATH2;
    int HLDFILTER_INDEX2 = 3;
    // The filter letter the photo settings window applies.
    QString FRMEDIT_FLG;

    // The drawing tools' state.
    QString DRAW_MODE; // "", "LINE", "RECTANGLE", "RNDRECTANGLE", "ELLIPSE", "ARC", "POINT", "SHAPE", "FONT", "MERGE"
    bool DRAW_FLG = false; // drawing on the picture is on
    bool DRAW2_FLG = false; // shape or merge placement is on
    bool DRAW3_FLG = false; // selecting the merge area is on
    bool DRAW4_FLG = false; // the text toggle is on
    bool MOUSEDOWN_FLG = false;
    bool MOUSEDOWN_FLG2 = false;
    float WKBGNREG_X = 0, WKBGNREG_Y = 0, WKENDREG_X = 0, WKENDREG_Y = 0;
    float WKBGNREG2_X = 0, WKBGNREG2_Y = 0, WKENDREG2_X = 0, WKENDREG2_Y = 0;
    QPointF P1, P2;
    QRectF WKRECT; // the drag rectangle on the picture
    QRectF WKRECT2; // the merge area on the merge picture
    float WKFONTWIDTH = 0, WKFONTHEIGHT = 0;
    float WKARCANGLE = 10, WKARCANGLE2 = 10;
    TAlphaColor DRAW_COLOR = 0xFFFFFFFF;
    float DRAWPEN_THK = 1;
    float DRWSHPPEN_THK = 1;
    int HLDLIST8_INDEX = -1;
    bool IMAGENOBITMAP_FLG = false;
    bool DRWFIL_FLG = false, DRWINN_FLG = false, DRWOUT_FLG = false;
    TAlphaColor PATHFILL_CLR = 0xFFFFFFFF, PATHINN_CLR = 0xFFFFFFFF, PATHOUT_CLR = 0xFFFFFFFF;
    imaging::PathData WkPathData; // working path of the shapes

    void DOpenBtnClick();
    void DNewBtnClick();
    void DSavePicBtnClick();
    // The save of DSavePicBtnClick; false when nothing was saved.
    bool SavePicture();
    void DUndoBtnClick();
    void DAddBtnClick();
    void DPrintBtnClick();
    void DSendBtnClick();
    void DHelpBtnClick();
    void Image1DblClick();
    void DBrightBtnClick();
    void DContrstBtnClick();
    void DHueBtnClick();
    void DInvertBtnClick();
    void DEmBossBtnClick();
    void DPencilBtnClick();
    void DPaperBtnClick();
    void DToonBtnClick();

    // Pointer handlers of the picture and the merge picture take bitmap pixels.
    void Image1MouseDown(Qt::MouseButton AButton, float X, float Y);
    void Image1MouseMove(float X, float Y);
    void Image1MouseUp(Qt::MouseButton AButton, float X, float Y);
    void TDLineClick();
    void TDRectClick();
    void TDRndRectClick();
    void TDEclipseClick();
    void TDArchClick();
    void TDDotsClick();
    void TDOnOffClick();
    void TrackBar2Change();
    void TrackBar3Change();
    void TrackBar4Change();
    void TrackBar5Change();
    void ColorPanel1Change();
    void ColorPanel3Change();
    void ListBox8ItemClick();
    void RDSHAPFILLClick();
    void RDSHAPINNClick();
    void RDSHAPOUTClick();
    void TDrwOnOffBtnClick();
    void TDrwOnOffBtn2Click();
    void TDMergeOpnBtnClick();
    void TDrwOnOffBtn3Click();
    void TDMergeBtnClick();
    void Image8Click();
    void Image8DblClick();
    void Image8MouseDown(Qt::MouseButton AButton, float X, float Y);
    void Image8MouseMove(float X, float Y);
    void Image8MouseUp(Qt::MouseButton AButton, float X, float Y);
    void Image9DblClick();

    // Routines of the drawing tools.
    void ResetDrawToggles();
    // The shape, merge and text toggles: on (after the others go off) with
    // AMode as the drawing mode, or off again.
    void TogglePlacement(QLabel *AIcon, bool &AOn, const QString &AMode);
    void ApplyPhotoFontStyle();
    void LoadShapePath();
    void PreviewShape();
    // Both inside the scene of a release on the picture.
    void DrawShapeOnPhoto(QPainter &ACanvas);
    // On the picture (AOnPhoto) or on the preview.
    void DrawInnerShapePath(bool AOnPhoto);
    void DrawOuterShapePath(bool AOnPhoto);
    // AKind "I" or "O": the INN or OUT settings rewrite the working path.
    void TransformShapePath(const QString &AKind, float AAmount);
    // The font the text tool draws with, as its last press set it.
    const QFont &PhotoFont() const { return FPhotoFont; }

private:
    // IPhotoSettingsHost
    const QImage &PictureToFilter() const override;
    QString FilterLetter() const override { return FRMEDIT_FLG; }

    void BuildDrawingToolsPanel();
    void SetCurrentPicture(const QString &AFileName);
    void PictureIsNow(const QString &AName);
    // The picture in the file, ready to paint; nothing, after a warning
    // naming the file, when it cannot be read.
    std::optional<QImage> LoadPictureOrWarn(const QString &AFileName);
    // The first nine picture label and pattern pairs, as the tab's dialogs offer them.
    QString PictureDialogFilter() const;
    // The picture filter (counted from 1) whose patterns name the extension
    // of AFileName; 0 when none does.
    int PictureFilterIndexOf(const QString &AFileName) const;
    // The file that stands for the picture on screen, for Add and Print: the
    // file it was opened from, saved to or shown from while nothing changed
    // it since; otherwise (a filter, a drawing, a new picture) the picture
    // as it is, written to "a.jpg" in the root folder. Nothing when there is
    // no picture, or after a warning when the file cannot be written.
    std::optional<QString> PictureFileToHandOn();
    // Shows the photo settings window for the filter ALetter.
    void RunPhotoFilter(const QString &ALetter);
    void PhotoSettingsClosed();
    void ShowToggleIcon(QLabel *AIcon, bool AOn);
    // The pen a release of the "Draw" tools strokes with.
    QPen DrawToolPen() const;
    void SelectDrawTool(const QString &AMode);
    void DrawOutline(bool AOnPhoto, bool AOuter);

    ITabHost &FHost;
    IDrawingsTabHost &FDrawingsHost;
    QBoxLayout *FWorkArea = nullptr;
    QString CURR_PICTURE;
    // The picture being edited: its file on disk (empty for a new one) and
    // whether filters or drawing changed it since it was opened or saved.
    QString FPictureName;
    bool FPictureChanged = false;
    // The scene of the release being drawn, while there is one.
    QPainter *FPhotoCanvas = nullptr;
    // The stroke thickness of the picture's canvas: set by the pen size
    // tracks and at each release by the active page.
    float FCanvasThickness = 1;
    QFont FPhotoFont;
    QMetaObject::Connection FPhotoSettingsDone;
};

} // namespace qx::app
