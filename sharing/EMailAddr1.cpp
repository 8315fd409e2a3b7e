/*
 * Builds the contacts window over the host's contacts table: a table model shows the table in the
 * grid, and a record mapper binds the two boxes to the name and address fields of the current
 * record. Choosing a grid row moves the table's current record, so the boxes follow the grid. The
 * buttons act either on the table (append, post, delete) or on the host (selected address,
 * recipients box, help). Every table call goes through Contacts(), so once the table object is
 * gone any button raises.
 */
#include "sharing/EMailAddr1.h"

#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/RecordMapper.h"
#include "platform/dataset/TableModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace qx::sharing {

namespace {

// Auto-default is off, so Enter in a box presses no button; the object name and hint come from the
// Latin-1 texts given.
QPushButton *button(QWidget *AParent, const char *AName, const char *AText, const char *AHint)
{
    auto *b = new QPushButton(QLatin1String(AText), AParent);
    b->setObjectName(QLatin1String(AName));
    b->setToolTip(QLatin1String(AHint));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// FContacts is a QPointer, so it turns null if the host's table object is destroyed; Contacts()
// and the row handler test it.
TEMailAddr1::TEMailAddr1(IEMailContactsHost &AHost, QWidget *AParent)
    : QDialog(AParent), FHost(AHost), FContacts(&AHost.EMailContacts())
{
    setObjectName(QStringLiteral("EMailAddr1"));
    setWindowTitle(QStringLiteral("EMail Contacts"));
    // A fixed border: the window keeps its size.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    auto *boxes = new QGridLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Enter EMail Address Name"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("Enter EMail Address"));
    boxes->addWidget(new QLabel(QStringLiteral("To EMail Name"), this), 0, 0);
    boxes->addWidget(new QLabel(QStringLiteral("To EMail Address"), this), 0, 1);
    boxes->addWidget(Edit1, 1, 0);
    boxes->addWidget(Edit2, 1, 1);
    layout->addLayout(boxes);

    Grid1 = new QTableView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    FModel = new dataset::TableModel(Contacts(), this);
    Grid1->setModel(FModel);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(Grid1, 1);
    // The grid's row is the table's current record, so the boxes show it.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &ACurrent) {
                // A closed table, or a row at or past the record count, moves nothing.
                if (ACurrent.isValid() && FContacts && FContacts->active() && ACurrent.row() < FContacts->recordCount())
                    FContacts->moveTo(ACurrent.row());
            });

    auto *buttons = new QHBoxLayout;
    SelectBtn = button(this, "SelectBtn", "Select", "Select EMail Address to Send EMail");
    AddBtn = button(this, "AddBtn", "New", "Create New EMail Address");
    SaveBtn = button(this, "SaveBtn", "Save", "Save EMail Address");
    DelBtn = button(this, "DelBtn", "Delete", "Delete EMail Address");
    CancelBtn = button(this, "CancelBtn", "Cancel", "Close Select EMail Address Window");
    HelpBtn = button(this, "HelpBtn", "Help", "Help with Brevand");
    for (QPushButton *b : {SelectBtn, AddBtn, SaveBtn, DelBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    FMapper = new dataset::RecordMapper(Contacts(), this);
    FMapper->bind(Edit1, QStringLiteral("EMailName"));
    FMapper->bind(Edit2, QStringLiteral("EMailAddr"));

    connect(SelectBtn, &QPushButton::clicked, this, &TEMailAddr1::SelectBtnClick);
    connect(AddBtn, &QPushButton::clicked, this, &TEMailAddr1::AddBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TEMailAddr1::SaveBtnClick);
    connect(DelBtn, &QPushButton::clicked, this, &TEMailAddr1::DelBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TEMailAddr1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TEMailAddr1::HelpBtnClick);
    resize(520, 420);
    // Fixing the size at the size just set keeps the window from being resized.
    setFixedSize(size());
}

TEMailAddr1::~TEMailAddr1() = default;

dataset::ClientDataSet &TEMailAddr1::Contacts() const
{
    // Every handler reaches the table through here, so a click after the table is gone raises
    // qx::Error instead of using a null pointer.
    if (!FContacts)
        throw Error(QStringLiteral("The e-mail contacts table is gone."));
    return *FContacts;
}

void TEMailAddr1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // Only shows made by the program run FormShow; a spontaneous show from the window system, such
    // as restoring the window, leaves the table's state alone.
    if (!AEvent->spontaneous())
        FormShow();
}

void TEMailAddr1::FormShow()
{
    dataset::ClientDataSet &ds = Contacts();
    // An open table with records goes into edit on its current record, an empty one gets a new
    // record; a closed table is left as it is.
    if (ds.active()) {
        if (ds.recordCount() > 0)
            ds.edit();
        else
            ds.append();
    }
    // The key and the creation date are the table's business.
    Grid1->setColumnHidden(0, true);
    Grid1->setColumnHidden(3, true);
    Grid1->setColumnWidth(1, 150);
    Grid1->setColumnWidth(2, 150);
    Edit1->setFocus();
}

void TEMailAddr1::SelectBtnClick()
{
    // The address comes from the box, so an edit that was never saved is still what is chosen.
    const QString address = Edit2->text();
    FHost.SetSelectedEMailAddr(address);
    // With no recipients box the address is still recorded with the host and the window still
    // closes.
    if (QLineEdit *to = FHost.EMailRecipientsBox()) {
        QString text = to->text();
        // For example "a@x" plus "b@y" gives "a@x;b@y"; a box holding only blanks gets no
        // separator and keeps its blanks before the address.
        if (!text.trimmed().isEmpty())
            text += QLatin1Char(';');
        to->setText(text + address);
    }
    close();
}

void TEMailAddr1::AddBtnClick()
{
    Contacts().append();
}

void TEMailAddr1::SaveBtnClick()
{
    // Posting commits the record being edited or appended to the table; this handler does not
    // write the file.
    Contacts().post();
}

void TEMailAddr1::DelBtnClick()
{
    // Deletes the table's current record, the one the grid row selected.
    Contacts().deleteRecord();
}

void TEMailAddr1::CancelBtnClick()
{
    // Nothing is posted on close, so an edit in progress stays pending on the table.
    close();
}

void TEMailAddr1::HelpBtnClick()
{
    FHost.ShowEMailHelp();
}

} // namespace qx::sharing
