#pragma once
// The group window: keeps the favorites' groups in Groups.cds (a grid and
// the current group's boxes) and seeds the ten default groups into an empty
// file. Its table is a cursor of its own on Groups.cds.
#include <QDialog>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace qx::dataset {
class ClientDataSet;
class RecordMapper;
}

namespace qx::app {

class IFavoritesDialogHost;
class ITabHost;

class TGroup1 : public QDialog {
    Q_OBJECT
public:
    TGroup1(ITabHost &AHost, IFavoritesDialogHost &AFavorites);
    ~TGroup1() override;

    // Opens Groups.cds (seeding an empty one) and lists the groups in the
    // spreadsheet tab's group chooser.
    void OpenDataFile();

    void FormCreate();
    void FormShow();
    void FormClose();
    void AddBtnClick();
    void EdtBtnClick();
    void SavBtnClick();
    void DeltBtnClick();
    void Edit1DblClick();
    void Edit3DblClick();
    void ClientDataSet1BeforePost();

    dataset::ClientDataSet *ClientDataSet1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLineEdit *Edit1 = nullptr; // Name
    QLineEdit *Edit2 = nullptr; // Description
    QLineEdit *Edit3 = nullptr; // IconPath
    QLabel *Label4 = nullptr;   // DateCreated
    QToolButton *AddBtn = nullptr;
    QToolButton *EdtBtn = nullptr;
    QToolButton *SavBtn = nullptr;
    QToolButton *DeltBtn = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // Posts a pending edit (dating it) and writes the table to its file.
    void WriteGroups();

    ITabHost &FHost;
    IFavoritesDialogHost &FFavorites;
    dataset::RecordMapper *FMapper = nullptr;
};

} // namespace qx::app
