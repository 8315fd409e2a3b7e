#pragma once
// The main window: a status bar (the current file and a clock) over four
// work tabs, and the shared state of the program that every dialog reads
// and writes. One class, split over files by concern:
//
//   Quillex1.cpp              creation, showing, closing, resizing, tab switch, clock, help and options buttons
//   Quillex1FileTypes.cpp     the file-type extension and file-dialog tables
//   Quillex1Options.cpp       the options record in Options.cds and the settings file
//   Quillex1Helpers.cpp       InStrRev, FlopDate, UnFlopDate, password scrambling
//   Quillex1Documents.cpp     "Edit Document" tab
//   Quillex1Drawings.cpp      "Drawings/Images" tab
//   Quillex1Spreadsheets.cpp  "Spread Sheets" tab
//   Quillex1Favorites.cpp     favorites and groups trees
//   Quillex1Email.cpp         e-mail area of the "LAN / Cloud / EMail" tab
//   Quillex1Sharing.cpp       LAN and cloud sharing
//
// A concern adds its controls and handlers in its own section below and its
// code in its own file; the hooks the life cycle calls are already in place.
#include "platform/desktop/DesktopServices.h"

#include <QMainWindow>
#include <QPainterPath>
#include <QString>

#include <array>
#include <memory>

class QDateTime;
class QImage;
class QLabel;
class QLineEdit;
class QSettings;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;

namespace qx::dataset {
class ClientDataSet;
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

namespace qx::app {

class Forms;

// 32-bit colour: alpha in bits 24-31, then red, green, blue.
using TAlphaColor = quint32;

class TQuillex1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TQuillex1(Forms &AForms);
    ~TQuillex1() override;

    Forms &forms() const { return FForms; }
    desktop::DesktopServices &services() const;

    // ---- Shared state: set and read by the window and the dialogs ----
    QString ROOTPATH;
    QString FILE_DELIM;
    QChar FILE_DELIM2;
    QString HELPPATH;
    QString STYLE_PATH;
    QString STYLE_NAME;
    QString HLDCAPTION;
    QString DWNLDPICTPATH;
    QString WKDWNLD_PATH;
    QString SAVETOFLDR;
    QString LOCAL_USER;
    QString FROM_EMAIL;
    bool USETOEMAIL_FLG = false;
    bool HGRIDLINES_FLG = false;
    bool VGRIDLINES_FLG = false;
    TAlphaColor GRIDFONT_COLOR = 0xFF000000;
    int FONT_SIZE = 18;
    QString HELP_FILE;
    QString PRINT_PATH;
    QString NODE_MODE;
    QString NODE_PATH;
    QString PASSWORD;
    bool CANCEL_FLG = false;
    QString FRMEDIT_FLG;
    QString SELECT_EMAILADDR;
    bool EMSETUP_FLG = false;
    QString WKFOLDER;

    // File-type extension tables (upper case, no dot) and the last index
    // used in each; lookups stop at that index.
    std::array<QString, 71> EXT_PICT_ARR;
    std::array<QString, 71> EXT_MULT_ARR;
    std::array<QString, 71> EXT_TEXT_ARR;
    std::array<QString, 11> EXT_DATA_ARR;
    int LASTPICTURE = 0;
    int LASTMEDIA = 0;
    int LASTTEXT = 0;
    int LASTDATA = 0;
    // File-dialog labels and patterns; the first TOTAL_FILTERS pairs make
    // the start value of WKFILTER.
    std::array<QString, 51> FILELABEL_ARR;
    std::array<QString, 51> FILEFILTR_ARR;
    int TOTAL_FILTERS = 0;

    // State the window's concerns share.
    QString CURR_EDITDOC;
    QString CURR_PICTURE;
    QString CURR_DATABASE;
    QString FONT_NAME;
    QString LAST_PICTURE;
    QString HLDPATH2;
    QString WKFILTER;
    int HLDFILTER_INDEX2 = 3;
    int WINLEFT = 100;
    int WINTOP = 100;
    int WINHEIGHT = 755;
    int WINWIDTH = 1350;
    QString EMAIL_MODE;
    QString REPLYFORWRD_FLG;
    int NUMEMAIL_READ = 10;
    bool WKCONNECTED_FLG = false;
    QPainterPath WkPathData; // scratch path of the drawing tools
    std::array<QString, 93> ALPHA_ARR;
    std::array<QString, 93> ALPHCNV_ARR;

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
    int InStrRev(const QString &WrkString, QChar WrkChar) const;
    QString FlopDate(const QDateTime &pDate) const;
    QString UnFlopDate(const QString &pDate) const;
    QString ConvertPassword(const QString &WrkPass) const;
    QString UnConvertPassword(const QString &WrkPass) const;

    // Sets HELP_FILE and shows the help window, modally or not.
    void ShowHelp(const QString &APage, bool AModal);
    // Settings the options record has no field for (Quillex.ini in the root
    // folder, readable by its owner only).
    std::unique_ptr<QSettings> ProgramSettings() const;
    // The date and time as the window shows and stores it.
    QString DateTimeText(const QDateTime &AWhen) const;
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

    // ======== "Drawings/Images" tab (Quillex1Drawings.cpp) ========
    QTabWidget *TabControl4 = nullptr;
    QWidget *TabItem7 = nullptr; // "Draw"
    QWidget *TabItem8 = nullptr; // "Shapes"
    QWidget *TabItem9 = nullptr; // "Text"
    QWidget *TabItem10 = nullptr; // "Merge"

    // ======== "Spread Sheets" tab (Quillex1Spreadsheets.cpp) ========
    QToolButton *SPHelpBtn = nullptr;

    // ======== Favorites and groups (Quillex1Favorites.cpp) ========
    void OpenDataFile3();
    void AddFavoritestoGroups();

    // ======== E-mail area (Quillex1Email.cpp) ========
    QLineEdit *Edit18 = nullptr; // "To" addresses of the message being composed

    // ======== LAN and cloud sharing (Quillex1Sharing.cpp) ========
    // Sends the document and the text field to the selected LAN peer.
    void SendTextToPeer(const QString &AKind);
    // Puts a picture into the sharing tab as the photo to send.
    void SetPhotoToSend(const QImage &APicture, const QString &AName);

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
    void ApplyWindowBounds();
    QString OptionsFileName() const;

    // Building and hooks of the concerns, each in its concern's file.
    void BuildDocumentsTab();
    void BuildDrawingsTab();
    void BuildSpreadsheetsTab();
    void BuildShareTab();
    void ApplyEditorFontColor(TAlphaColor AColor); // options load: the editor's text colour
    void ApplyGridOptions();                       // options load: grid lines and text colour
    void OpenFavoritesFile();                      // creation
    void OpenEmailConfig();                        // creation
    void OpenEmailAddressFile();                   // creation
    void LayoutEmailPanel();                       // resize
    void StartLanSharing(const QString &AProfileText); // show: profile text, enable, discover

    // The document tab's own files: a companion copy of one of them is
    // written without asking.
    bool IsDocumentsOwnFile(const QString &AFileName) const;
    bool MayWriteCompanion(const QString &AFileName);
    QString FLastSavedDocument;      // the document tab's last save
    QString FLastSavedCompanion;     // and the native copy it wrote, if any
    QString FStatusBeforeConversion; // Label1 before a PDF was chosen

    Forms &FForms;
};

} // namespace qx::app
