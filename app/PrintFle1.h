#pragma once
// The print window: prints a picture with a title and a description, lines
// of text, or the records of a table (a client-dataset file or a table of a
// database file) on the desktop's printer. The picture and spreadsheet tabs
// set PRINT_PATH and show it; it prepares the page that fits what the main
// window's active tab prints. Positions are worked out on a page of abstract units
// and scaled to the printer's page, so a print looks the same on every
// printer.
#include <QDialog>
#include <QImage>

#include <array>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPagedPaintDevice;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTableView;
class QToolButton;

namespace qx::dataset {
class ClientDataSet;
class TableModel;
}
namespace qx::database {
class Database;
class TableModel;
}

namespace qx::app {

class Forms;
class IPrintWindowHost;
class PrintRecords;

// Fills AText at printer pixel (X, Y) in the canvas's current font, in a box
// exactly as large as the text, without wrapping.
void PrintTextAt(QPainter &ACanvas, double X, double Y, const QString &AText);

class TPrintFle1 : public QDialog {
    Q_OBJECT
public:
    TPrintFle1(Forms &AForms, IPrintWindowHost &AHost);
    ~TPrintFle1() override;

    // What the tabs' print buttons do once PRINT_PATH is set: shows the
    // window, not modally, for the table ATableName of a database file (its
    // first table when empty). A window already shown prepares its page
    // again.
    void ShowForPrinting(const QString &ATableName = {});
    // The database table the window prints when PRINT_PATH names a database
    // file; empty for its first table.
    QString TableName;

    QTabWidget *TabControl1 = nullptr;
    QWidget *TabItem1 = nullptr; // "Pictures"
    QWidget *TabItem2 = nullptr; // "Text/Documents"
    QWidget *TabItem3 = nullptr; // "Database"
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    // "Pictures"
    QFrame *Panel1 = nullptr;  // the page preview
    QLabel *Image1 = nullptr;  // the picture, stretched
    QLabel *Label1 = nullptr;  // the title above it
    QLabel *Label2 = nullptr;  // the description below it
    QScrollBar *VScrollBar = nullptr;
    QScrollBar *HScrollBar = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RDSIZE = nullptr;
    QRadioButton *RDPOS = nullptr;
    QLineEdit *Edit1 = nullptr; // title
    QLineEdit *Edit2 = nullptr; // description

    // "Text/Documents"
    QPlainTextEdit *Memo1 = nullptr; // the lines to print
    QLineEdit *Edit3 = nullptr;      // title

    // "Database"
    QTableView *Grid1 = nullptr;
    dataset::ClientDataSet *ClientDataSet1 = nullptr;
    QLineEdit *Edit4 = nullptr; // the file
    QListWidget *ListBox1 = nullptr; // the table's fields
    QListWidget *ListBox2 = nullptr; // the fields to print
    QToolButton *SelBtn = nullptr;
    QToolButton *DelBtn = nullptr;
    QToolButton *DelAllBtn = nullptr;
    QLabel *Image2 = nullptr; // on SelBtn
    QLabel *Image3 = nullptr; // on DelBtn
    QLabel *Image4 = nullptr; // on DelAllBtn
    QPlainTextEdit *Memo2 = nullptr; // hidden; memo fields give their first line straight from their text

    // Jobs of more records or lines than this show a progress dialog that
    // can cancel them.
    static constexpr int LongJobItems = 500;

    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    void RDSIZEClick();
    void RDPOSClick();
    void VScrollBarChange();
    void HScrollBarChange();
    void Edit1Change();
    void Edit2Change();
    void SelBtnClick();
    void DelBtnClick();
    void DelAllBtnClick();
    void Image2MouseEnter();
    void Image2MouseLeave();
    void Image3MouseEnter();
    void Image3MouseLeave();
    void Image4MouseEnter();
    void Image4MouseLeave();

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    class Job;

    void FitPreviewImage();
    void PrintPicture();
    void PrintText();
    void PrintDatabase();
    void PrintPageHeader();
    void PrintFieldHeadings();

    // FormShow, with a file that does not load reported.
    void PrepareForShowing();
    void BuildPicturesPage();
    void BuildTextPage();
    void BuildDatabasePage();
    void LoadTable(const QString &AFileName);
    void ForgetTable();
    std::unique_ptr<PrintRecords> OpenRecords() const;
    void SetFontSize(int AFactor);
    void SetButtonOpacity(QToolButton *AButton, double AOpacity);

    Forms &FForms;
    IPrintWindowHost &FHost;

    double PageX = 83000;
    double PageY = 108000;
    double WkXRes = 0;
    double WkYRes = 0;
    double PRINT_Y = 0;
    int PAGENO = 1;
    int MULTPLYFONT = 7;
    double WkTxtWidth = 0;
    double WkTxtHeight = 0;
    int WKHEIGHT = 0;
    int WKWIDTH = 0;
    bool RDSIZE_FLG = true;
    bool RDPOS_FLG = false;
    bool SKIP_FLG = false;
    std::array<int, 16> FIELD_ARR{};
    int FFieldCount = 0; // entries of FIELD_ARR in use

    QImage FPicture; // the bitmap of Image1, printed whole
    dataset::TableModel *FDataSetModel = nullptr;
    std::unique_ptr<database::Database> FDatabase;
    std::unique_ptr<database::TableModel> FDatabaseModel;
    QList<QString> FHeadingNames; // names of the table's fields, for the headings
    Job *FJob = nullptr; // the print running, if any
};

} // namespace qx::app
