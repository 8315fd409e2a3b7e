#pragma once
// The contacts window "EMail Contacts": keeps the contacts file
// (EMailAddr.cds) in a grid with two bound boxes, and hands a chosen address
// to the mail panel's recipients. It works on the main window's contacts
// table and recipients box through IEMailContactsHost.
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QTableView;

namespace qx::dataset {
class ClientDataSet;
class RecordMapper;
class TableModel;
}
namespace qx::desktop {
class DesktopServices;
}

namespace qx::sharing {

// What the contacts window needs of the main window.
class IEMailContactsHost {
public:
    virtual ~IEMailContactsHost() = default;
    virtual qx::desktop::DesktopServices &services() const = 0;
    // The contacts table (ClientDataSet8), open on EMailAddr.cds.
    virtual qx::dataset::ClientDataSet &EMailContacts() = 0;
    // The mail panel's recipients ("To") box.
    virtual QLineEdit *EMailRecipientsBox() = 0;
    // Records the address chosen last (SELECT_EMAILADDR).
    virtual void SetSelectedEMailAddr(const QString &AAddress) = 0;
    virtual void ShowEMailHelp() = 0;
};

class TEMailAddr1 : public QDialog {
    Q_OBJECT
public:
    explicit TEMailAddr1(IEMailContactsHost &AHost, QWidget *AParent = nullptr);
    ~TEMailAddr1() override;

    QLineEdit *Edit1 = nullptr; // "To EMail Name"
    QLineEdit *Edit2 = nullptr; // "To EMail Address"
    QTableView *Grid1 = nullptr;
    QPushButton *SelectBtn = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *DelBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    void FormShow();
    void SelectBtnClick();
    void AddBtnClick();
    void SaveBtnClick();
    void DelBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    qx::dataset::ClientDataSet &Contacts() const;

    IEMailContactsHost &FHost;
    QPointer<qx::dataset::ClientDataSet> FContacts;
    qx::dataset::TableModel *FModel = nullptr;   // child
    qx::dataset::RecordMapper *FMapper = nullptr; // child
};

} // namespace qx::sharing
