#pragma once
// The main window: a status bar (the current file and a clock) over four
// work tabs, and the shared state of the program that every dialog reads
// and writes. One class, split over files by concern:
//
//   Quillex1.cpp              creation, showing, closing, resizing, tab switch, clock, help and options buttons
//   Quillex1FileTypes.cpp     the file-type extension and file-dialog tables
//   Quillex1Options.cpp       the options record in Options.cds and the settings file
//   Quillex1Documents.cpp     "Edit Document" tab
//   Quillex1Drawings.cpp      "Drawings/Images" tab: the picture, its filters
//   Quillex1DrawingTools.cpp  "Drawings/Images" tab: drawing tools, shapes, merge
//   Quillex1Spreadsheets.cpp  "Spread Sheets" tab
//   Quillex1Favorites.cpp     favorites and groups trees
//   Quillex1Email.cpp         e-mail area of the "LAN / Cloud / EMail" tab
//   Quillex1Sharing.cpp       LAN and cloud sharing
//   Quillex1Ftp.cpp           what the FTP window needs of the main window
//   Quillex1Cloud.cpp         cloud photo services
//
// A concern adds its controls and handlers in its own section below and its
// code in its own file; the hooks the life cycle calls are already in place.
#include "app/Helpers.h"
#include "app/TabHost.h"
#include "platform/desktop/DesktopServices.h"

#include "sharing/EMailAccount.h"
#include "sharing/EMailAddr1.h"
#include "sharing/EMailSet1.h"
#include "sharing/FtpWindowHost.h"
#include "sharing/MailDraft.h"
#include "sharing/MailMessage.h"
#include "sharing/MailServer.h"
#include "platform/tethering/LanSettings.h"
#include "platform/tethering/TetheringTypes.h"

#include <QFont>
#include <QMainWindow>
#include <QMetaObject>
#include <QPainterPath>
#include <QPointF>
#include <QQueue>
#include <QRectF>
#include <QSet>
#include <QString>

#include "platform/database/DatabaseSettings.h"
#include "platform/imaging/PathData.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateTime;
class QFontComboBox;
class QFrame;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPen;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSettings;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx::app {
class BitmapContainer;
}
namespace qx::dataset {
class ClientDataSet;
class DataNavigator;
class TableModel;
}
namespace qx::database {
class Database;
class DatabaseOpener;
class TableModel;
}
namespace qx::workbook {
class Sheet;
class Workbook;
}
namespace qx::richtext {
class TQxRichEditor;
class TQxRichEditorEditToolBar;
class TQxRichEditorFormatToolBar;
class TQxRichEditorProofingToolBar;
class TRichEditorSpellCheck;
class TRichEditorSpellCheckPanel;
}
namespace qx::formats {
class TQxRichEditorRTFIO;
class TQxRichEditorHTMLIO;
}
namespace qx::pdf {
class TQxRichEditorPDFIO;
}
namespace qx::net {
struct SharingSettings;
}
namespace qx::tethering {
class TTetheringManager;
class TTetheringAppProfile;
}
namespace qx::cloud {
class TCloudServiceClient;
class TQxCloudGooglePhotos;
class TQxCloudDropBox;
struct TCloudItem;
}
namespace qx::sharing {
class Pop3Session;
class SmtpSender;
struct MailListRow;
struct SharingConfig;
}

namespace qx::app {

class ColorPanel;
class Forms;
class GridNavigator;
class IconList;
class PictureView;
class ToolStrip;
class TrackBar;
class PhotoBox;
class CloudPicture;
class TCloudAuthForm;

class TQuillex1 : public QMainWindow,
                  public TQuillexOptions,
                  public ITabHost,
                  public sharing::IEMailSetupHost,
                  public sharing::IEMailContactsHost,
                  public sharing::IFtpWindowHost {
    Q_OBJECT
public:
    explicit TQuillex1(Forms &AForms);
    ~TQuillex1() override;

    // ITabHost
    Forms &forms() const override { return FForms; }
    desktop::DesktopServices &services() const override;
    const TQuillexOptions &Options() const override { return *this; }
    void ShowStatusText(const QString &AText) override;
    desktop::FileDialogOptions &OpenDialog() override { return OpenDialog1; }
    desktop::FileDialogOptions &SaveDialog() override { return SaveDialog1; }

    // ---- Shared state: set and read by the window and the dialogs ----
    QString HELP_FILE;
    QString NODE_MODE;
    QString NODE_PATH;
    QString PASSWORD;
    bool CANCEL_FLG = false;
    QString FRMEDIT_FLG;
    QString SELECT_EMAILADDR;
    bool EMSETUP_FLG = false;
    QString WKFOLDER;

    // State the window's concerns share.
    QString CURR_EDITDOC;
    QString CURR_PICTURE;
    QString CURR_DATABASE;
    QString LAST_PICTURE;
    QString HLDPATH2;
    QString WKFILTER;
    int HLDFILTER_INDEX2 = 3;
    QString EMAIL_MODE;
    QString REPLYFORWRD_FLG;
    bool WKCONNECTED_FLG = false;
    imaging::PathData WkPathData; // working path of the drawing tools' shapes

    // ---- Controls ----
    QLabel *Label1 = nullptr; // status: the current file of the active tab
    QLabel *Label2 = nullptr; // clock
    QTabWidget *TabControl1 = nullptr;
    QWidget *TabDocuments = nullptr;
    QWidget *TabDrawings = nullptr;
    QWidget *TabSprdShts = nullptr;
    QWidget *TabShare = nullptr;
    QTimer *Timer1 = nullptr;
    dataset::ClientDataSet *ClientDataSet7 = nullptr; // Options.cds
    // The file dialogs every tab shares; each keeps its settings and the
    // filter last chosen from one use to the next.
    desktop::FileDialogOptions OpenDialog1;
    desktop::FileDialogOptions SaveDialog1;

    // ---- Public operations for the dialogs ----
    void UpDateOptionsFile();

    // Sets HELP_FILE and shows the help window, modally or not.
    void ShowHelp(const QString &APage, bool AModal) override;
    // Settings the options record has no field for (Quillex.ini in the root
    // folder, readable by its owner only).
    std::unique_ptr<QSettings> ProgramSettings() const;
    // Makes the style sheet file AName (a plain file name) the program's
    // style. False when there is no such style (AFound false) or it cannot
    // be read (AFound true).
    bool ApplyStyle(const QString &AName, bool *AFound = nullptr);

    // ---- Handlers ----
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    void TabControl1Change();
    void Timer1Timer();
    void DCHelpBtnClick();
    void SPHelpBtnClick();
    void DOptionsBtnClick();

    // ======== "Edit Document" tab (Quillex1Documents.cpp) ========
    richtext::TQxRichEditor *RichEditor1 = nullptr;
    QToolButton *DCHelpBtn = nullptr;
    QToolButton *DOptionsBtn = nullptr;
    QToolButton *DCOpenBtn = nullptr;
    QToolButton *DCSaveBtn = nullptr;
    QToolButton *DCSendBtn = nullptr;
    // The tab's work area: the document favorites tree goes in front of the
    // editor (insertWidget(0, ...)).
    QSplitter *DCSplitter = nullptr;
    richtext::TQxRichEditorEditToolBar *QxRichEditorEditToolBar1 = nullptr;
    richtext::TQxRichEditorFormatToolBar *QxRichEditorFormatToolBar1 = nullptr;
    richtext::TQxRichEditorProofingToolBar *QxRichEditorProofingToolBar1 = nullptr;
    richtext::TRichEditorSpellCheckPanel *RichEditorSpellCheckPanel1 = nullptr;
    richtext::TRichEditorSpellCheck *RichEditorSpellCheck1 = nullptr;
    formats::TQxRichEditorRTFIO *QxRichEditorRTFIO1 = nullptr;
    formats::TQxRichEditorHTMLIO *QxRichEditorHTMLIO1 = nullptr;
    pdf::TQxRichEditorPDFIO *QxRichEditorPDFIO1 = nullptr;

    void DCOpenBtnClick();
    void DCSaveBtnClick();
    void DCSendBtnClick();
    // The save of DCSaveBtnClick with its dialog starting from AStartName;
    // false when nothing was saved.
    bool SaveDocument(const QString &AStartName);
    // Before the document is replaced or the window closes: when it has
    // changes since it was opened or saved, asks whether to save them. True
    // when it may go (saved, or the user said No); false on Cancel or a save
    // that did not happen, and then nothing may change.
    bool MaySetAsideDocument();
    // Shows the conversion window, which converts the PDF named by Label1.
    void ShowPdfConverter();
    // The end of a conversion: AConverted is the RTF file made from APdfFile,
    // empty when nothing was made. It replaces the document only when it
    // reads whole; otherwise a message says why and everything stays as it
    // was before the open.
    void PdfConversionEnded(const QString &APdfFile, const QString &AConverted);
    void RichEditor1CorrectWord(QString &AWord, bool &Error);
    void RichEditorSpellCheck1RequestsProcessed();
    void QxRichEditorProofingToolBar1Cancel();
    void QxRichEditorEditToolBar1Paste();

    // ======== "Drawings/Images" tab (Quillex1Drawings.cpp, Quillex1DrawingTools.cpp) ========
    // The picture being edited, and its hidden copies: the undo copy (changed
    // only by open and save), the drag base of the drawing tools, and a
    // further copy (also the buffer of the spreadsheet tab's grid snapshot).
    PictureView *Image1 = nullptr;
    PictureView *Image3 = nullptr;
    PictureView *Image6 = nullptr;
    PictureView *Image10 = nullptr;
    ToolStrip *DToolBar = nullptr; // the tab's tool bar; favorites adds CornerButton6 and DFavorteBtn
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

    void DOpenBtnClick();
    void DNewBtnClick();
    void DSavePicBtnClick();
    // The save of DSavePicBtnClick; false when nothing was saved.
    bool SavePicture();
    // As MaySetAsideDocument, for the picture being edited.
    bool MaySetAsidePicture();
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

    // ======== "Spread Sheets" tab (Quillex1Spreadsheets.cpp) ========
    // A viewer: nothing here writes to the file it shows. At most one grid
    // shows at a time: Grid1 a client-dataset file, Grid2 a database table,
    // GridExl1 a workbook sheet.
    ToolStrip *SPToolBar = nullptr; // favorites adds CMBGROUP, SPGroupBtn and SFavorteBtn
    QWidget *SPFavoritesPanel = nullptr; // room for TreeView4, left of the grids
    QToolButton *SPOpenBtn = nullptr;
    QToolButton *SPSaveBtn = nullptr;
    QToolButton *SPPrintBtn = nullptr;
    QComboBox *CMBDATATBL = nullptr;
    QToolButton *ToolBarColorPicker2 = nullptr;
    ColorPanel *ToolBarColorPanel2 = nullptr; // the colour picker's drop-down
    QComboBox *ToolBarFontSizePicker2 = nullptr;
    QFontComboBox *ToolBarFontNamePicker2 = nullptr;
    QToolButton *SPSendBtn = nullptr;
    QToolButton *SPHelpBtn = nullptr;
    QWidget *SPGridArea = nullptr; // the grid shown fills it
    QTableView *Grid1 = nullptr;
    QTableView *Grid2 = nullptr;
    QTableView *GridExl1 = nullptr;
    dataset::DataNavigator *BindNavigator1 = nullptr;
    GridNavigator *BindNavigator2 = nullptr;
    // The opened client-dataset file, read without a file name so that
    // nothing is ever written back to it.
    std::unique_ptr<dataset::ClientDataSet> ClientDataSet2;
    std::unique_ptr<database::Database> FDConnection1; // the opened database
    std::unique_ptr<database::TableModel> FDTable1;    // its table in Grid2
    std::unique_ptr<workbook::Workbook> FWorkbook;     // the opened workbook
    // Opens the tab's databases; made from Quillex.ini at the first open
    // when the program has not set one (tests put fakes and settings here).
    std::unique_ptr<database::DatabaseOpener> SPDatabaseOpener;

    void SPOpenBtnClick();
    void OpenDatabaseFile(const QString &APath);
    void CMBDATATBLChange();
    void SPSaveBtnClick();
    void SPPrintBtnClick();
    void SPSendBtnClick();
    void ToolBarColorPicker2ColorSelected(TAlphaColor AColor);
    void ToolBarFontNamePicker2FontNameSelected(const QString &AName);
    void ToolBarFontSizePicker2FontSizeSelected(int ASize);
    // The settings of the database viewer from Quillex.ini.
    database::DatabaseSettings DatabaseViewerSettings() const;

    // ======== Favorites and groups (Quillex1Favorites.cpp) ========
    // One shared table per file: the organizer and the group window open
    // cursors of their own on the same tables.
    dataset::ClientDataSet *ClientDataSet1 = nullptr; // Favorites.cds, index "RecordType;Name"
    QString FFavoritesFault; // why Favorites.cds did not open, once told to the user
    QString FGroupsFault;    // why Groups.cds did not open, once told to the user
    // Tells why Groups.cds cannot be opened, once as long as the reason
    // stays: the group window and the trees open it at start-up and again
    // at every rebuild.
    void ReportGroupsFault(QWidget *AParent, const QString &AMessage);
    dataset::ClientDataSet *ClientDataSet3 = nullptr; // Groups.cds, index "Name"
    // The favorites trees of the document, picture and spreadsheet tabs.
    QTreeWidget *TreeView1 = nullptr;
    QTreeWidget *TreeView2 = nullptr;
    QTreeWidget *TreeView4 = nullptr;
    QComboBox *CMBGROUP = nullptr; // the groups, in name order (spreadsheet tab)
    QToolButton *DCGroupBtn = nullptr;
    QToolButton *CornerButton6 = nullptr;
    QToolButton *SPGroupBtn = nullptr;
    QToolButton *DCMaintBtn = nullptr;
    QToolButton *DFavorteBtn = nullptr;
    QToolButton *SFavorteBtn = nullptr;
    // The trees' icons, by picture path, kept for the whole run; Image4 is
    // the hidden picture they are loaded through.
    BitmapContainer *BitmapContainer1 = nullptr;
    PictureView *Image4 = nullptr;

    void OpenDataFile3();
    void AddFavoritestoGroups();
    void DCGroupBtnClick();
    void DCMaintBtnClick();
    void SFavorteBtnClick();
    void TreeView1DblClick();
    void TreeView2DblClick();
    void TreeView4DblClick();
    void TreeView1KeyDown(int AKey);
    void TreeView2KeyDown(int AKey);
    void TreeView4KeyDown(int AKey);
    // The index of APath's icon in BitmapContainer1; -1 when it was added
    // just now (the last item). An unreadable picture gets an empty icon.
    int CacheTreeIcon(const QString &APath);
    void AddDocumentGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                              const QString &AIconPath);
    void AddPictureGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                             const QString &AIconPath);
    void AddDatabaseGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                              const QString &AIconPath);
    void AddDocumentFavorite(const QString &AGroup, const QString &AName, const QString &APath,
                             const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription);
    void AddPictureFavorite(const QString &AGroup, const QString &AName, const QString &APath,
                            const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription);
    void AddDatabaseFavorite(const QString &AGroup, const QString &AName, const QString &APath,
                             const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription);
    // Copy the five data files into WKFOLDER and back into the root folder,
    // asking before a file is replaced. True when every file was handled
    // (written, or kept by the user's No); each failure is named in
    // FBackupProblems and the other files go on.
    bool BackupDatabase();
    bool RestoreDatabase();
    QStringList FBackupProblems;

    // ======== E-mail area (Quillex1Email.cpp) ========
    // The current account (POP_SERVER ... SMTP_AUTHTYPE) for this run.
    sharing::TEMailAccount EMailAccount;
    int FMsgCount = 0; // messages in the mailbox at the last receive
    dataset::ClientDataSet *ClientDataSet6 = nullptr; // EMailCfg.cds, by account name
    dataset::ClientDataSet *ClientDataSet8 = nullptr; // EMailAddr.cds
    std::unique_ptr<sharing::TEMailSet1> EMailSet1;   // created on first use
    // A new contacts window per click of EMAddress (the one made at start
    // is Forms::EMailAddr1).
    std::vector<std::unique_ptr<sharing::TEMailAddr1>> EMailAddrWindows;

    // The headers of the message viewed last (a reply answers them) and the
    // attachments the message being written carries: one per ListBox6 entry,
    // a local file or the bytes of a viewed message's attachment.
    sharing::MailMessage Msg;
    QList<sharing::OutgoingAttachment> MsgAttachments;
    // Sessions, made anew when the settings in Sharing.ini change.
    sharing::Pop3Session *POP = nullptr; // child
    sharing::SmtpSender *SMTP = nullptr; // child

    QWidget *EMailArea = nullptr; // the e-mail part of the tab: tool bar, list, Panel7
    QWidget *EMToolBar = nullptr;
    QToolButton *EMSetupBtn = nullptr;
    QToolButton *EMAddress = nullptr;
    QToolButton *EMRecvBtn = nullptr;
    QToolButton *EMSendBtn = nullptr;
    QToolButton *EMReplyBtn = nullptr;
    QToolButton *EMFrwdBtn = nullptr;
    QToolButton *EMEMCBtn = nullptr;
    QToolButton *EMFTP = nullptr;
    QToolButton *EMGMailBtn = nullptr; // hidden and disabled
    QToolButton *EMOptnsBtn = nullptr;
    QToolButton *EMHelpBtn = nullptr;
    QComboBox *CMBEMADDR = nullptr;
    QTableWidget *StringGrid4 = nullptr;
    QFrame *Panel7 = nullptr;
    QLineEdit *Edit15 = nullptr; // "From"
    QLineEdit *Edit18 = nullptr; // "To" addresses of the message being composed
    QLineEdit *Edit16 = nullptr; // "Cc"
    QLineEdit *Edit17 = nullptr; // "Subject"
    QPlainTextEdit *Memo4 = nullptr;
    QListWidget *ListBox6 = nullptr;
    QPushButton *AttachBtn = nullptr;
    QPushButton *DellAttBtn = nullptr;
    QPushButton *SaveAttBtn = nullptr;
    QPushButton *ViewBtn = nullptr;
    QPushButton *DellMsgBtn = nullptr;
    QLabel *Label24 = nullptr; // date of the viewed message
    QLabel *Label25 = nullptr; // mode
    QProgressBar *AniIndicator1 = nullptr;

    void LoadEmailAccount();
    void EMSetupBtnClick();
    void EMAddressClick();
    void EMRecvBtnClick();
    void ConnectPop3();
    void ListPop3Headers();
    void StringGrid4SelChanged();
    void StringGrid4Click();
    void DellMsgBtnClick();
    void EMSendBtnClick();
    void EMReplyBtnClick();
    void EMFrwdBtnClick();
    // Builds the message from the panel and hands it to the SMTP session;
    // false when it was refused before anything was sent.
    bool SendSmtpMessage();
    void AttachBtnClick();
    void DellAttBtnClick();
    void SaveAttBtnClick();
    void ListBox6DblClick();
    void ViewBtnClick();
    void WriteMessageFile(const QString &AFileName);
    void ShellOpenFile(const QString &AFileName);
    void EMEMCBtnClick();
    // Both replace the text of Memo4; false (after telling the user) when
    // they cannot.
    bool EncryptMessageText();
    bool DecryptMessageText();
    void EMFTPClick();
    void EMHelpBtnClick();
    void StringGrid4Resize();
    // Shows a fetched message in the panel.
    void ShowMailMessage(const sharing::MailMessage &AMessage);
    // Loads a picture file for the image tab and makes that tab active.
    void ShowPictureInImageTab(const QString &AFileName);

    // What the e-mail windows use of the main window.
    dataset::ClientDataSet &EMailAccounts() override;
    sharing::TEMailAccount &CurrentEMailAccount() override;
    void SetFromEMail(const QString &AAddress) override;
    void ShowEMailHelp() override;
    dataset::ClientDataSet &EMailContacts() override;
    QLineEdit *EMailRecipientsBox() override;
    void SetSelectedEMailAddr(const QString &AAddress) override;

private:
    // Sharing.ini of the root folder; false (after telling the user) when
    // it cannot be used.
    bool LoadMailConfig(sharing::SharingConfig &AConfig);
    sharing::Pop3Session &Pop3For(const net::SharingSettings &ASettings);
    sharing::SmtpSender &SmtpFor(const net::SharingSettings &ASettings);
    void Pop3RowListed(const sharing::MailListRow &ARow);
    void Pop3Failed(int AOperation, const QString &AMessage);
    void MailProgress(bool ABytes, qint64 ADone, qint64 ATotal);
    void SmtpSent();
    // A request starts: the busy indicator runs until no session is busy.
    void BeginMailWork();
    void UpdateMailBusy();
    void ClearViewedMessage();
    // The saved file of the selected attachment entry (empty when it is a
    // local file added for sending); raises qx::Error when it cannot be written.
    QString SaveSelectedAttachment();
    void AddAttachmentEntry(const QString &AText, const sharing::OutgoingAttachment &AAttachment);
    void CloseEmailFiles();

    quint64 FViewRequest = 0;      // the view whose result the panel waits for
    QQueue<quint64> FPendingViews; // the views asked of the session, in order
    sharing::SmtpAuth FSmtpAuth = sharing::SmtpAuth::Login;

public:

    // ======== LAN and cloud sharing (Quillex1Sharing.cpp) ========
    // The LAN manager and the program's profile (children of the window).
    tethering::TTetheringManager *TethMangr1 = nullptr;
    tethering::TTetheringAppProfile *TetheringAppProfile1 = nullptr;

    // Photo panel: the photo to send and the photo received, shared by the
    // LAN and the cloud services.
    QWidget *PhotoPanel = nullptr;
    PhotoBox *Image13 = nullptr; // "Photo to Send"
    QLineEdit *Edit13C = nullptr;
    PhotoBox *Image14 = nullptr; // "Received Photo"
    QLineEdit *Edit14 = nullptr;
    QPushButton *CldOpenBtn = nullptr;
    QToolButton *CldMovBtn = nullptr;
    PhotoBox *Image11 = nullptr; // the arrow icon beside CldMovBtn
    QPushButton *CAddAlbBtn = nullptr;
    // LAN bar: the peer list and its buttons.
    QComboBox *CMBUSERS = nullptr;
    QPushButton *ConnectBtn = nullptr;
    QPushButton *SendBtn = nullptr;
    QPushButton *LANHelpBtn = nullptr;
    QProgressBar *LanProgress = nullptr; // status bar: a large transfer under way

    // Sends the document and the text field to the selected LAN peer.
    void SendTextToPeer(const QString &AKind);
    // Puts a picture into the sharing tab as the photo to send.
    void SetPhotoToSend(const QImage &APicture, const QString &AName);
    void DiscoverLanPeers();
    void ListLanProfiles();
    void SendPictureToPeer(const QImage &ABitmap);

    void ConnectBtnClick();
    void SendBtnClick();
    void CldOpenBtnClick();
    void CldMovBtnClick();
    void CAddAlbBtnClick();
    void LANHelpBtnClick();
    void TethMangr1EndManagersDiscovery(tethering::TTetheringManager *Sender,
                                        const tethering::TTetheringManagerInfoList &ARemoteManagers);
    void TethMangr1EndProfilesDiscovery(tethering::TTetheringManager *Sender,
                                        const tethering::TTetheringProfileInfoList &ARemoteProfiles);
    void TethMangr1RequestManagerPassword(tethering::TTetheringManager *Sender, const QString &ARemoteIdentifier,
                                          QString &APassword);
    void TethMangr1RequestStorage(tethering::TTetheringManager *Sender, tethering::TTetheringStorage *&AStorage);
    // Asks the user before any byte of a resource comes.
    bool TetheringAppProfile1ResourceOffer(tethering::TTetheringAppProfile *Sender,
                                           const tethering::TResourceOffer &AOffer);
    void TetheringAppProfile1ResourceReceived(tethering::TTetheringAppProfile *Sender,
                                              const tethering::TRemoteResource &AResource);

private:
    // The controls of other tabs the LAN sends work with, found by their
    // names: the document tab's send button and the picture tab's text field.
    QAbstractButton *DocumentSendButton() const;
    QPlainTextEdit *LanTextField() const;
    // The remote profile the selected entry of CMBUSERS stands for, after
    // selecting the first entry when none is; nullptr when the list is empty.
    const tethering::TTetheringProfileInfo *SelectedLanPeer();
    // Connects to APeer unless the profile is connected to it already.
    void ConnectLanPeer(const tethering::TTetheringProfileInfo &APeer);
    // Hands a resource to the profile; false (after telling the user) when
    // it was refused at once.
    bool SendLanResource(const tethering::TTetheringProfileInfo &APeer, const QString &ADescription,
                         const QByteArray &AData, bool AIsText);
    void LanSendFinished(quint32 ATransfer, tethering::TSendResult AResult, const QString &AMessage);
    void ShowLanProgress(qint64 ADone, qint64 ATotal);
    void LoadPhotoToSend(const QString &AFileName);

    void WarnNoLanPeer();
    bool FLanSearchAsked = false; // Connect was clicked: the end of the search is reported
    tethering::TLanSettings FLanSettings;
    // What each CMBUSERS entry stands for, in the entries' order.
    QList<tethering::TTetheringProfileInfo> FLanPeers;
    // Text sends under way, whose outcome sets the status label.
    QSet<quint32> FTextTransfers;

public:
    // ======== Cloud photo services (Quillex1Cloud.cpp) ========
    // The service clients, children of the window.
    cloud::TQxCloudGooglePhotos *QxCloudGooglePhotos1 = nullptr;
    cloud::TQxCloudDropBox *QxCloudDropBox1 = nullptr;

    QTabWidget *TabControl3 = nullptr;
    QWidget *TabGoogle = nullptr;
    QWidget *TabDropBox = nullptr;
    // "Google"
    QPushButton *GConnectBtn = nullptr;
    QPushButton *GUploadBtn = nullptr;
    QPushButton *GDownloadBtn = nullptr;
    QTreeWidget *ListVewAlbs = nullptr; // an album per item: title, image address
    QTreeWidget *ListVewPhots = nullptr; // a photo of the selected album per item: file name, summary
    CloudPicture *QxCloudImage1 = nullptr; // hidden: fetches the selected photo
    QPushButton *CldHelpBtn = nullptr;
    // "DropBox"
    QTreeWidget *TreeView5 = nullptr; // the drive's folders and files
    QGroupBox *GroupBox1 = nullptr; // "Details"
    QLabel *FileName = nullptr;
    QLabel *Created = nullptr;
    QLabel *Size = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *ProgressLabel = nullptr;
    CloudPicture *CloudImage1 = nullptr; // fetches a selected picture file
    QPushButton *DBCrtFolderBtn = nullptr;
    QPushButton *DBDownloadBtn = nullptr;
    QPushButton *DBUploadBtn = nullptr;
    QPushButton *DBConnectBtn = nullptr;
    // The "Authorize" windows of the two sign-ins, made on first use.
    TCloudAuthForm *GoogleAuthForm = nullptr;
    TCloudAuthForm *DropBoxAuthForm = nullptr;

    void GConnectBtnClick();
    void QxCloudGooglePhotos1ReceivedAccessToken();
    void QxCloudGooglePhotos1Connected();
    void ListVewAlbsClick();
    void ListVewPhotsClick();
    void GUploadBtnClick();
    void GDownloadBtnClick();
    void CldHelpBtnClick();
    void DBConnectBtnClick();
    void QxCloudDropBox1ReceivedAccessToken();
    void QxCloudDropBox1Connected();
    void TreeView5Click();
    void DBCrtFolderBtnClick();
    void DBUploadBtnClick();
    void DBDownloadBtnClick();
    void QxCloudDropBox1UploadProgress(const QString &AFileName, qint64 APosition, qint64 ATotal);
    void QxCloudDropBox1AuthFormClose();
    void TabControl3Resize();

private:
    void BuildCloudArea();
    // Gives AClient the service's settings from Sharing.ini and its token
    // file; false (after telling the user) when the file cannot be used.
    bool SetUpCloudService(cloud::TCloudServiceClient &AClient, bool AGoogle);
    TCloudAuthForm &AuthFormFor(cloud::TCloudServiceClient &AClient);
    void CloudServiceFailed(cloud::TCloudServiceClient &AClient, int AOperation, const QString &AMessage);
    void LoadGoogleAlbums();
    void LoadGoogleAlbumPhotos();
    void ListGooglePhotos();
    int FindGoogleAlbum(const QString &ATitle) const;
    void UploadToGoogleAlbum(const QString &AAlbumId);
    void GoogleUploadEnded();
    cloud::TQxCloudDropBox &DropBoxStorage() const;
    void ShowDropBoxItem();
    void FillDropBoxTree();
    // The item a node of TreeView5 stands for; nullptr when the drive's
    // listing changed since the node was made.
    const cloud::TCloudItem *DropBoxItemOf(const QTreeWidgetItem *ANode) const;
    void ShowTransferProgress(qint64 APosition, qint64 ATotal);
    void EndTransfer();

    // The file the Google upload under way sends, with its description.
    QString FGoogleUploadFile;
    QString FGoogleUploadText;
    bool FGoogleUploading = false;
    // The names of the Google photo whose picture is on its way.
    QString FPhotoSummary;
    QString FPhotoFileName;
    // The Dropbox picture whose link and bitmap are on their way.
    QString FShownDropBoxPath;
    QString FShownDropBoxName;
    // The Dropbox download under way: the item's name for the message.
    QString FDownloadName;

public:

    // ======== FTP window host (Quillex1Ftp.cpp) ========
    // Shows the FTP window, not modally (the e-mail tool bar's FTP button).
    void ShowFtpWindow();
    QString FtpRootFolder() const override;
    QString FtpDownloadFolder() const override;
    QString FtpStatusText() const override;
    sharing::FtpFileKinds FtpFileKindTables() const override;
    void ShowFtpHelp(const QString &APage) override;

signals:
    // The window was closed: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void InitFileTypeTables();
    void InitPasswordTables();
    void SetDefaultSettings();
    void InstallShippedFiles(QStringList &AProblems);
    void LoadOptionsFile();
    void SaveWindowPosition();
    void LoadDefaultRecipients(const QStringList &AAddresses);
    void FillOptionsWindow();
    // Shows the client area at AClient, moved and shrunk as far as needed to
    // lie whole on a screen.
    void PlaceOnScreen(const QRect &AClient);
    QString OptionsFileName() const;

    // Building and hooks of the concerns, each in its concern's file.
    void BuildDocumentsTab();
    void BuildDrawingsTab();
    void BuildSpreadsheetsTab();
    void BuildShareTab();
    void ApplyEditorFontColor(TAlphaColor AColor); // options load: the editor's text colour
    void ApplyGridOptions();                       // options load: grid lines and text colour
    void OpenFavoritesFile();                      // creation
    void BuildFavorites();                         // creation: trees, group chooser, buttons
    void AddGroupNode(QTreeWidget *ATree, const QString &AName, const QString &ADescription,
                      const QString &ADateCreated, const QString &AIconPath);
    void AddFavoriteNode(QTreeWidget *ATree, const QString &AGroup, const QString &APath,
                         const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription);
    void SetNodeIcon(QTreeWidgetItem *ANode, const QString &AIconPath);
    // The focused node of ATree when it is a favorite (tag 1): its path.
    QString FocusedFavoritePath(QTreeWidget *ATree) const;
    void ShowOrganizer();
    void DeleteFavoriteNode(QTreeWidget *ATree, const QString &ARecordType, bool AFavoritesOnly);
    void OpenEmailConfig();                        // creation
    void OpenEmailAddressFile();                   // creation
    void LayoutEmailPanel();                       // resize
    void StartLanSharing(const QString &AProfileText); // show: profile text, enable, discover
    void BuildLanArea();                               // creation: photo panel, LAN bar, manager and profile

    // The document tab's own files: a companion copy of one of them is
    // written without asking.
    bool IsDocumentsOwnFile(const QString &AFileName) const;
    bool MayWriteCompanion(const QString &AFileName);
    QString FLastSavedDocument;      // the document tab's last save
    QString FLastSavedCompanion;     // and the native copy it wrote, if any
    QString FStatusBeforeConversion; // Label1 before a PDF was chosen
    // The document in the editor: its file (opened from or last saved to;
    // empty for a new one) and whether it changed since.
    QString FDocumentName;
    bool FDocumentChanged = false;
    void DocumentIsNow(const QString &AName);
    // "Save changes to <name>?": Yes runs ASave, which must succeed.
    bool AskToSaveChanges(const QString &AName, const QString &AUnnamed, const std::function<bool()> &ASave);

    // "Drawings/Images" tab.
    // The picture being edited: its file (empty for a new one) and whether
    // filters or drawing changed it since it was opened or saved.
    QString FPictureName;
    bool FPictureChanged = false;
    void PictureIsNow(const QString &AName);
    void BuildDrawingToolsPanel(QWidget *AParent);
    void SetCurrentPicture();
    // The picture in the file, ready to paint; nothing, after a warning
    // naming the file, when it cannot be read.
    std::optional<QImage> LoadPictureOrWarn(const QString &AFileName);
    // The first nine picture label and pattern pairs, as the tab's dialogs offer them.
    QString PictureDialogFilter() const;
    // Shows the photo settings window for the filter ALetter.
    void RunPhotoFilter(const QString &ALetter);
    void PhotoSettingsClosed();
    void ShowToggleIcon(QLabel *AIcon, bool AOn);
    // The pen a release of the "Draw" tools strokes with.
    QPen DrawToolPen() const;
    void SelectDrawTool(const QString &AMode);
    void DrawOutline(bool AOnPhoto, bool AOuter);
    // The scene of the release being drawn, while there is one.
    QPainter *FPhotoCanvas = nullptr;
    // The stroke thickness of the picture's canvas: set by the pen size
    // tracks and at each release by the active page.
    float FCanvasThickness = 1;
    QFont FPhotoFont;
    QMetaObject::Connection FPhotoSettingsDone;

    // "Spread Sheets" tab.
    void OpenClientDataSetFile(const QString &APath);
    void OpenWorkbookFile(const QString &APath);
    void OpenDatabaseTables(const QString &APath);
    // The tab's file changes to APath: the status, the current file, the
    // table chooser; the previous source is let go.
    void BeginSpreadsheetSource(const QString &APath, const QStringList &ATables);
    // Shows ATable of the open database in Grid2; false (after telling the
    // user) when it cannot be read.
    bool ShowDatabaseTable(const QString &ATable);
    void ShowSpreadsheetGrid(QTableView *AGrid); // nullptr: none
    void ApplyGridFont(QTableView *AGrid);
    void SetColumnWidths(QTableView *AGrid, int AWidth);
    // Runs AWork off the window's thread behind a busy indicator, and
    // raises what it raised.
    void RunSpreadsheetWork(const QString &AText, const std::function<void()> &AWork);
    void PrintWorkbookGrid();
    bool FSpreadsheetBusy = false; // an open or a table change is under way

    Forms &FForms;
};

} // namespace qx::app
