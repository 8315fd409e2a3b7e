#pragma once
// The organizer: adds the active tab's current file as a favorite and edits
// the details of the favorites of one kind. Its table is a cursor of its own
// on Favorites.cds, filtered by kind.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace qx::dataset {
class ClientDataSet;
class DataNavigator;
class RecordMapper;
}

namespace qx::app {

class IFavoritesDialogHost;
class ITabHost;

class TOrganize1 : public QDialog {
    Q_OBJECT
public:
    TOrganize1(ITabHost &AHost, IFavoritesDialogHost &AFavorites);
    ~TOrganize1() override;

    void FormShow();
    void FormCloseQuery();
    void ClientDataSet1NewRecord();
    void ClientDataSet1BeforePost();
    void Edit3Change();
    void Edit4DblClick();
    void Edit5DblClick();
    // Selects the group at AIndex of the group chooser (the spreadsheet
    // tab's choice).
    void SelectGroup(int AIndex);

    dataset::ClientDataSet *ClientDataSet1 = nullptr;
    dataset::DataNavigator *DBNavigator1 = nullptr;
    QLabel *Label1 = nullptr; // the file shown, or why nothing was added
    QLineEdit *Edit1 = nullptr; // Name
    QLineEdit *Edit2 = nullptr; // Description
    QLineEdit *Edit3 = nullptr; // Path
    QLineEdit *Edit4 = nullptr; // SearchWord
    QLineEdit *Edit5 = nullptr; // IconPath
    QPlainTextEdit *Memo1 = nullptr; // Comments
    QComboBox *CMBPRIORITY = nullptr;
    QComboBox *CMBGROUP = nullptr;
    QLabel *Label2 = nullptr; // LastUpdated
    QGroupBox *GRPBOXALB = nullptr;
    QRadioButton *RDDOCS = nullptr;
    QRadioButton *RDDRAW = nullptr;
    QRadioButton *RDTEXT = nullptr;
    QRadioButton *RDSPRDSHT = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // A file chosen in the open dialog goes into AField of the record shown.
    void ChooseFileInto(const QString &AField);
    void OpenFavorites();
    void AddCurrentFile();
    bool LocateByPath(const QString &APath);
    // The Type of the kind checked: "Documents", "Pictures", "Database" or
    // "Text".
    QString KindName() const;
    // Drops the empty record the opening appends when there is nothing to
    // show, so that moving the cursor does not post it.
    void DropEmptyNewRecord();

    ITabHost &FHost;
    IFavoritesDialogHost &FFavorites;
    dataset::RecordMapper *FMapper = nullptr;
    QString WKFROM; // the kind shown: "D", "P" or "S"
};

} // namespace qx::app
