#pragma once
// The main window: a status bar (the current file and a clock) over four
// work tabs, and the options record, which tabs and dialogs read through
// Options() and only the options window changes. One class, split over
// files by concern:
//
//   Quillex1.cpp              creation, showing, closing, resizing, tab switch, clock, help and options buttons
//   Quillex1FileTypes.cpp     the file-type extension and file-dialog tables
//   Quillex1Options.cpp       the options record in Options.cds and the settings file
//   Quillex1Documents.cpp     "Edit Document" tab
//   Quillex1Drawings.cpp      "Drawings/Images" tab: the picture, its filters
//   Quillex1DrawingTools.cpp  "Drawings/Images" tab: drawing tools, shapes, merge
//   Quillex1Spreadsheets.cpp  "Spread Sheets" tab
//   Quillex1Favorites.cpp     favorites and groups trees
//   Quillex1Sharing.cpp       LAN and cloud sharing; the "LAN / Cloud / EMail" tab (tabs/ShareTab) and its host
//   Quillex1Cloud.cpp         cloud photo services
//
// A concern adds its controls and handlers in its own section below and its
// code in its own file; the hooks the life cycle calls are already in place.
#include "app/DataBackup.h"
#include "app/Helpers.h"
#include "app/OptionsWindowHost.h"
#include "app/PrintWindowHost.h"
#include "app/TabHost.h"
#include "app/tabs/SpreadsheetsTabHost.h"
#include "app/tabs/DocumentsTabHost.h"
#include "app/tabs/ShareTabHost.h"
#include "sharing/EMailAccount.h"
#include "platform/desktop/DesktopServices.h"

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
class IEMailContactsHost;
class IFtpWindowHost;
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
class TSpreadsheetsTab;
class TDocumentsTab;
class TShareTab;

class TQuillex1 : public QMainWindow,
                  private TQuillexOptions,
                  public ITabHost,
                  public ISpreadsheetsTabHost,
                  public IDocumentsTabHost,
                  public IShareTabHost,
                  public IOptionsWindowHost,
                  public IPrintWindowHost {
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
    QString NODE_MODE;
    QString NODE_PATH;
    bool CANCEL_FLG = false;
    QString FRMEDIT_FLG;

    // State the window's concerns share.
    QString CURR_PICTURE;
    QString LAST_PICTURE;
    QString HLDPATH2;
    QString WKFILTER;
    int HLDFILTER_INDEX2 = 3;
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

    // IShareTabHost
    QString FromEMail() const override { return FROM_EMAIL; }
    void SetFromEMailOption(const QString &AAddress) override { FROM_EMAIL = AAddress; }
    QString StatusText() const override;
    // ShowOptionsWindow: below, for the document tab as well.
    void ShowPictureInImageTab(const QString &AFileName) override;

    // The share tab's hosts of the FTP window and the contacts window.
    sharing::IFtpWindowHost &FtpWindowHost();
    sharing::IEMailContactsHost &EMailContactsHost();
    // The e-mail area's account and contacts tables, which the backup copies.
    dataset::ClientDataSet *EMailAccountsTable() const;
    dataset::ClientDataSet *EMailContactsTable() const;

    // ---- Public operations for the dialogs ----
    void UpDateOptionsFile() override;
    // The five data files, copied into AFolder or back (see DataBackup.h).
    QStringList BackupDatabase(const QString &AFolder) override;
    QStringList RestoreDatabase(const QString &AFolder) override;

    // Shows the help window on the page APage, modally or not.
    void ShowHelp(const QString &APage, bool AModal) override;
    // Settings the options record has no field for (Quillex.ini in the root
    // folder, readable by its owner only).
    std::unique_ptr<QSettings> ProgramSettings() const override;
    // Makes the style sheet file AName (a plain file name) the program's
    // style. False when there is no such style (AFound false) or it cannot
    // be read (AFound true).
    bool ApplyStyle(const QString &AName, bool *AFound = nullptr) override;

    // ---- Handlers ----
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    void TabControl1Change();
    void Timer1Timer();
    void DOptionsBtnClick();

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

    // ======== "Spread Sheets" tab (Quillex1Spreadsheets.cpp, tabs/SpreadsheetsTab.cpp) ========
    void SetGridText(const QString &AFontName, int AFontSize, TAlphaColor AColor) override;
    void SetPrintPath(const QString &APath) override;
    bool MayReplacePicture() override;
    void HoldGridSnapshot(const QImage &AShot) override;
    void PlaceGridSnapshot(const QString &AFileName, const QImage &AShot) override;
    void AddPictureToDocument() override;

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
    // Sharing.ini of the root folder; false (after telling the user) when
    // it cannot be used.
    bool LoadMailConfig(sharing::SharingConfig &AConfig);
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

signals:
    // The window was closed: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    // IOptionsWindowHost: the options window is the one that changes the
    // record besides the window itself.
    TQuillexOptions &EditOptions() override { return *this; }
    std::vector<TDataFile> DataFiles();
    // IPrintWindowHost: the active tab says what is printed.
    TPrintSource PrintSource() const override;
    QString PrintPath() const override { return PRINT_PATH; }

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
    void StartLanSharing(const QString &AProfileText); // show: profile text, enable, discover
    void BuildLanArea();                               // creation: photo panel, LAN bar, manager and profile

    // "Edit Document" tab.
    TDocumentsTab *FDocumentsTab = nullptr;
    void SendDocumentToPeer() override;
    void ShowOptionsWindow() override;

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
    TSpreadsheetsTab *FSpreadsheetsTab = nullptr;

    Forms &FForms;
    TShareTab *FShareTab = nullptr;
};

} // namespace qx::app
