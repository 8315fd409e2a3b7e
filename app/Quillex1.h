#pragma once
// The main window: a status bar (the current file and a clock) over four
// work tabs, and the options record, which tabs and dialogs read through
// Options() and only the options window changes. One class, split over
// files by concern:
//
//   Quillex1.cpp              creation, showing, closing, resizing, tab switch, clock, help and options buttons
//   Quillex1FileTypes.cpp     the file-type extension and file-dialog tables
//   Quillex1Options.cpp       the options record in Options.cds and the settings file
//   Quillex1Documents.cpp     "Edit Document" tab (tabs/DocumentsTab): making it, its host
//   Quillex1Drawings.cpp      "Drawings/Images" tab (tabs/DrawingsTab): making it, its host
//   Quillex1Spreadsheets.cpp  "Spread Sheets" tab (tabs/SpreadsheetsTab): making it, its host
//   Quillex1Favorites.cpp     favorites and groups (tabs/Favorites): their places in the tabs
//   Quillex1Sharing.cpp       the "LAN / Cloud / EMail" tab (tabs/ShareTab) and its hosts
//
// Each tab owns its controls and state; the window hands work between them
// through the host interfaces it implements, and keeps its own state private.
#include "app/DataBackup.h"
#include "app/Helpers.h"
#include "app/OptionsWindowHost.h"
#include "app/PrintWindowHost.h"
#include "app/TabHost.h"
#include "app/tabs/SpreadsheetsTabHost.h"
#include "app/tabs/DocumentsTabHost.h"
#include "app/tabs/DrawingsTabHost.h"
#include "app/tabs/ShareTabHost.h"
#include "app/tabs/LanAreaHost.h"
#include "app/tabs/CloudAreaHost.h"
#include "app/tabs/FavoritesHost.h"
#include "sharing/EMailAccount.h"
#include "platform/desktop/DesktopServices.h"

#include <QMainWindow>
#include <QQueue>
#include <QSet>
#include <QString>

#include "platform/database/DatabaseSettings.h"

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
class TQxMemoPDFIO;
class TQxRichEditorPDFIO;
}
namespace qx::net {
struct SharingSettings;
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
class TSpreadsheetsTab;
class TDocumentsTab;
class TDrawingsTab;
class TShareTab;
class TFavorites;
class IFavoritesDialogHost;

class TQuillex1 : public QMainWindow,
                  private TQuillexOptions,
                  public ITabHost,
                  public ISpreadsheetsTabHost,
                  public IDocumentsTabHost,
                  public IDrawingsTabHost,
                  public IShareTabHost,
                  public IFavoritesHost,
                  public IOptionsWindowHost,
                  public IPrintWindowHost,
                  private ILanAreaHost,
                  private ICloudAreaHost {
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

    // The window's own controls, for code that drives the whole window
    // (tests, benchmarks): the status bar's labels, the work tabs, the clock,
    // the options table and the memo export.
    struct TControls {
        QLabel *Label1;       // status: the current file of the active tab
        QLabel *Label2;       // clock
        QTabWidget *TabControl1;
        QWidget *TabDocuments;
        QWidget *TabDrawings;
        QWidget *TabSprdShts;
        QWidget *TabShare;
        QTimer *Timer1;
        dataset::ClientDataSet *ClientDataSet7; // Options.cds
        pdf::TQxMemoPDFIO *QxMemoPDFIO1;
    };
    TControls Controls() const
    {
        return {Label1,   Label2, TabControl1,    TabDocuments, TabDrawings, TabSprdShts,
                TabShare, Timer1, ClientDataSet7, QxMemoPDFIO1};
    }
    // The picture last opened or saved, which the options record keeps.
    const QString &LastPicture() const { return LAST_PICTURE; }
    // The file filter the cloud dialogs start from.
    QString FileFilter() const override { return WKFILTER; }

    // IShareTabHost
    QString FromEMail() const override { return FROM_EMAIL; }
    void SetFromEMailOption(const QString &AAddress) override { FROM_EMAIL = AAddress; }
    QString CurrentFile() const override;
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

    // ======== "Drawings/Images" tab (Quillex1Drawings.cpp, tabs/DrawingsTab.cpp) ========
    void InsertPictureInDocument(const QString &AFileName, int AWidth, int AHeight) override;
    void SendPictureFromImageTab(const QImage &APicture, const QString &AName) override;
    void SetLastPicture(const QString &AFileName) override { LAST_PICTURE = AFileName; }

    // ======== "Spread Sheets" tab (Quillex1Spreadsheets.cpp, tabs/SpreadsheetsTab.cpp) ========
    void SetGridText(const QString &AFontName, int AFontSize, TAlphaColor AColor) override;
    void SetPrintPath(const QString &APath) override; // for the picture tab as well
    bool MayReplacePicture() override;
    void HoldGridSnapshot(const QImage &AShot) override;
    void PlaceGridSnapshot(const QString &AFileName, const QImage &AShot) override;
    void AddPictureToDocument() override;

    // ======== Favorites and groups (tabs/Favorites.cpp; the window's part in Quillex1Favorites.cpp) ========
    // What the organizer and the group window use of the favorites.
    IFavoritesDialogHost &FavoritesDialogHost();
    // The options window's way to the favorites: it reopens the groups
    // and rebuilds the trees when the grid's font colour changes.
    void OpenDataFile3() override;
    void AddFavoritestoGroups() override;

    // ======== LAN and cloud sharing (Quillex1Sharing.cpp, tabs/LanArea.cpp, tabs/CloudArea.cpp) ========
private:
    // Puts a picture into the sharing tab as the photo to send.
    void SetPhotoToSend(const QImage &APicture, const QString &AName);
    // The file the document tab works on; empty for a new document.
    QString DocumentFile() const;
    // ILanAreaHost
    void SaveDocumentToStream(QIODevice &AStream) override;
    bool TakeReceivedDocument(QIODevice &AStream) override;
    QString PictureFile() const override;
    QString TextToSend() const override;
    void SetReceivedText(const QString &AText) override;
    void SetDocumentSendEnabled(bool AEnabled) override;
    // InsertPictureInDocument: above, for the drawings tab as well.
    void ShowLanProgress(int APermille) override;
    void HideLanProgress() override;
    // ICloudAreaHost (FileFilter: public, above); the picture tab's dialogs
    // set the filter as well (IDrawingsTabHost).
    void SetFileFilter(const QString &AFilter) override { WKFILTER = AFilter; }
    void SetDownloadPathOption(const QString &AFolder) override { WKDWNLD_PATH = AFolder; }

    QProgressBar *LanProgress = nullptr; // status bar: a large LAN transfer under way
    // The document, drawings or spreadsheet tab, whichever was shown last:
    // its file is the current file while the sharing tab is shown.
    QWidget *FLastWorkTab = nullptr;

signals:
    // The window was closed: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    // The picture last opened or saved (kept in the options record) and the
    // file filter the picture and cloud dialogs share.
    QString LAST_PICTURE;
    QString WKFILTER;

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
    // The memo export component the window keeps beside the document tab's
    // rich-editor export. The window holds no memo, so it has nothing to
    // export, and nothing saves with it.
    pdf::TQxMemoPDFIO *QxMemoPDFIO1 = nullptr;
    // The file dialogs every tab shares; each keeps its settings and the
    // filter last chosen from one use to the next.
    desktop::FileDialogOptions OpenDialog1;
    desktop::FileDialogOptions SaveDialog1;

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
    void BuildFavorites();                         // creation: trees, group chooser, buttons

    // "Edit Document" tab.
    TDocumentsTab *FDocumentsTab = nullptr;
    void SendDocumentToPeer() override;
    void ShowOptionsWindow() override;

    // "Drawings/Images" tab.
    TDrawingsTab *FDrawingsTab = nullptr;

    // "Spread Sheets" tab.
    TSpreadsheetsTab *FSpreadsheetsTab = nullptr;

    Forms &FForms;
    TShareTab *FShareTab = nullptr;

    // Favorites and groups.
    TFavorites *FFavorites = nullptr;
    void PlaceFavoritesTree(TFavoriteTab ATab, QTreeWidget *ATree) override;
    void AddToToolBar(TFavoriteTab ATab, QWidget *AControl) override;
    std::optional<TFavoriteTab> ActiveFavoriteTab() const override;
    QString CurrentFileOf(TFavoriteTab ATab) const override;
    bool MayOpenFavorite(TFavoriteTab ATab) override;
    void OpenFavorite(TFavoriteTab ATab, const QString &APath) override;
};

} // namespace qx::app
