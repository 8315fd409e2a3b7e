/*
 * The group maintenance window: a grid and three edit boxes over one table of groups, with Add,
 * Edit, Save and Delete buttons. OpenDataFile opens or creates Groups.cds under the options' root
 * path, seeds the default groups when it is empty, and fills the main window's CMBGROUP chooser
 * with the group names. It runs when the window is built and again at every showing. Closing the
 * window writes the table to its file, then has the main window reload its data and add favorites
 * to groups. Every post stamps DateCreated with the current time through beforePost.
 */
#include "app/Group1.h"

#include "app/FavoriteTables.h"
#include "app/Forms.h"
#include "app/Quillex1.h"
#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/RecordMapper.h"
#include "platform/dataset/TableModel.h"
#include "platform/desktop/DesktopServices.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx::app {

TGroup1::TGroup1(Forms &AForms) : FForms(AForms)
{
    setObjectName(QStringLiteral("Group1"));
    setWindowTitle(QStringLiteral("Group Maintenance"));
    setWindowFlags(Qt::Window);
    resize(407, 210);

    // The field definitions are set before any open, so that openOrCreate can build a new file
    // with the groups' fields.
    ClientDataSet1 = new dataset::ClientDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    ClientDataSet1->setFieldDefs(GroupsFields());

    auto *layout = new QHBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(21);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->setModel(new dataset::TableModel(*ClientDataSet1, DBGrid1));
    // Every post stamps the record, a move to another row included.
    connect(ClientDataSet1, &dataset::ClientDataSet::beforePost, this, &TGroup1::ClientDataSet1BeforePost);
    // Picking a grid row moves the table's cursor, so the bound boxes show that record; rows past
    // recordCount, or a closed table, leave the cursor where it is.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &ACurrent) {
                if (ACurrent.isValid() && ClientDataSet1->active() && ACurrent.row() < ClientDataSet1->recordCount())
                    ClientDataSet1->moveTo(ACurrent.row());
            });
    layout->addWidget(DBGrid1, 1);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    // Builds a box, adds it as a labelled form row and filters its events, so that eventFilter
    // sees its double-clicks.
    const auto box = [this, form](QLineEdit *&ABox, const char *AName, const char *ALabel) {
        ABox = new QLineEdit(this);
        ABox->setObjectName(QLatin1String(AName));
        form->addRow(QLatin1String(ALabel), ABox);
        ABox->installEventFilter(this);
    };
    box(Edit1, "Edit1", "Name");
    Edit1->setToolTip(QStringLiteral("Enter Name of Group"));
    box(Edit2, "Edit2", "Description");
    box(Edit3, "Edit3", "Icon Path");
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    form->addRow(Label4);
    right->addLayout(form);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    // Builds a tool button inside the toolbar and sends its clicks to the given member handler.
    const auto button = [this, tools](QToolButton *&AButton, const char *AName, const char *ACaption,
                                      const char *AHint, void (TGroup1::*AHandler)()) {
        AButton = new QToolButton(tools);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setText(QLatin1String(ACaption));
        AButton->setToolTip(QLatin1String(AHint));
        tools->addWidget(AButton);
        connect(AButton, &QToolButton::clicked, this, AHandler);
    };
    button(AddBtn, "AddBtn", "Add", "Add New Group", &TGroup1::AddBtnClick);
    button(EdtBtn, "EdtBtn", "Edit", "Edit Group Information", &TGroup1::EdtBtnClick);
    button(SavBtn, "SavBtn", "Save", "Save Group Information", &TGroup1::SavBtnClick);
    button(DeltBtn, "DeltBtn", "Delete", "Delete Group Information", &TGroup1::DeltBtnClick);
    right->addWidget(tools);
    right->addStretch();
    layout->addLayout(right);

    // The mapper ties each box, and Label4, to a named field of the table, so they follow the
    // current record.
    FMapper = new dataset::RecordMapper(*ClientDataSet1, this);
    FMapper->bind(Edit1, QStringLiteral("Name"));
    FMapper->bind(Edit2, QStringLiteral("Description"));
    FMapper->bind(Edit3, QStringLiteral("IconPath"));
    FMapper->bind(Label4, QStringLiteral("DateCreated"));

    // The file is opened here, before the first showing; FormShow opens it once more.
    FormCreate();
}

TGroup1::~TGroup1() = default;

void TGroup1::OpenDataFile()
{
    TQuillex1 &main = *FForms.Quillex1;
    try {
        // The path is ROOTPATH, then FILE_DELIM, then "Groups.cds".
        ClientDataSet1->setFileName(main.Options().ROOTPATH + main.Options().FILE_DELIM + QStringLiteral("Groups.cds"));
        ClientDataSet1->openOrCreate();
        ClientDataSet1->setIndexFieldNames(QStringLiteral("Name"));
        // On a new or empty file, the default groups are seeded with the current time as their
        // date. The chooser is filled from DefaultGroups, not by walking the table, and the method
        // returns early.
        if (ClientDataSet1->isEmpty()) {
            SeedDefaultGroups(*ClientDataSet1, DateTimeText(main.services().now()));
            for (const auto &group : DefaultGroups())
                main.CMBGROUP->addItem(group.first);
            ClientDataSet1->first();
            return;
        }
    } catch (const Error &e) {
        // When the open fails, the fault is reported through the main window and the chooser keeps
        // its old items.
        main.ReportGroupsFault(this, e.message());
        return;
    }
    main.CMBGROUP->clear();
    // The walk follows the Name index set above, so the chooser lists the names in that order; the
    // cursor is then put back on the first record.
    for (ClientDataSet1->first(); !ClientDataSet1->eof(); ClientDataSet1->next())
        main.CMBGROUP->addItem(ClientDataSet1->asString(QStringLiteral("Name")));
    main.CMBGROUP->setCurrentIndex(0);
    ClientDataSet1->first();
}

void TGroup1::FormCreate()
{
    OpenDataFile();
}

void TGroup1::FormShow()
{
    OpenDataFile();
    // The grid's first column is hidden each time the window is shown.
    DBGrid1->setColumnHidden(0, true);
}

void TGroup1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // FormShow runs after the base handler, at every showing, so the table is read from its file
    // again.
    FormShow();
}

void TGroup1::closeEvent(QCloseEvent *AEvent)
{
    // The table is written and closed before the base handler closes the window.
    FormClose();
    QDialog::closeEvent(AEvent);
}

void TGroup1::WriteGroups()
{
    // An insert or edit still pending is posted first, which runs beforePost and dates the record;
    // then the whole table is written to its own file.
    if (ClientDataSet1->state() != dataset::ClientDataSet::State::Browse)
        ClientDataSet1->post();
    ClientDataSet1->saveToFile(ClientDataSet1->fileName());
}

void TGroup1::FormClose()
{
    TQuillex1 &main = *FForms.Quillex1;
    if (ClientDataSet1->active()) {
        try {
            // An edit left pending is dropped, as closing the table does;
            // what was posted (a deletion too) reaches the file.
            ClientDataSet1->cancel();
            ClientDataSet1->saveToFile(ClientDataSet1->fileName());
            ClientDataSet1->close();
        } catch (const Error &e) {
            // A failed write only warns; the main window below still reloads.
            main.services().warningOk(this, e.message());
        }
    }
    // The main window reloads its own data before adding favorites to groups.
    main.OpenDataFile3();
    main.AddFavoritestoGroups();
}

void TGroup1::AddBtnClick()
{
    if (!ClientDataSet1->active())
        return;
    ClientDataSet1->append();
    Edit1->setFocus();
}

void TGroup1::EdtBtnClick()
{
    // Edit mode is entered only when there is a record to edit.
    if (ClientDataSet1->active() && !ClientDataSet1->isEmpty())
        ClientDataSet1->edit();
}

void TGroup1::SavBtnClick()
{
    TQuillex1 &main = *FForms.Quillex1;
    try {
        WriteGroups();
        // Closing and then reopening through OpenDataFile rebuilds the chooser, so it shows names
        // added or changed by this save.
        ClientDataSet1->close();
    } catch (const Error &e) {
        // The record stays in edit, so nothing the user typed is lost.
        main.services().warningOk(this, e.message());
        return;
    }
    OpenDataFile();
}

void TGroup1::ClientDataSet1BeforePost()
{
    TQuillex1 &main = *FForms.Quillex1;
    ClientDataSet1->setValue(QStringLiteral("DateCreated"), DateTimeText(main.services().now()));
}

void TGroup1::DeltBtnClick()
{
    TQuillex1 &main = *FForms.Quillex1;
    // A negative recNo means there is no current record, so nothing is deleted.
    if (!ClientDataSet1->active() || ClientDataSet1->recNo() < 0)
        return;
    const QString name = Edit1->text();
    dataset::ClientDataSet &favorites = *main.ClientDataSet1;
    if (favorites.active()) {
        // The main window's favorites table is indexed by Group. Any favorite whose Group equals
        // the name in Edit1 blocks the deletion.
        favorites.setIndexFieldNames(QStringLiteral("Group"));
        if (favorites.locate(QStringLiteral("Group"), {name})) {
            main.services().warningOk(this, QStringLiteral("This Group is being used in Organizer. Cannot Delete this Group."));
            return;
        }
    }
    if (main.services().warningYesNo(this, QStringLiteral("Do you want to Delete this Group - ") + name
                                               + QStringLiteral(" ?"))
        == desktop::Answer::No)
        return;
    // The deletion reaches the file only when Save or closing the window writes the table.
    ClientDataSet1->deleteRecord();
}

void TGroup1::Edit1DblClick()
{
    FForms.Quillex1->ShowHelp(QStringLiteral("creating_and_using_groups__favor.htm"), false);
}

void TGroup1::Edit3DblClick()
{
    TQuillex1 &main = *FForms.Quillex1;
    desktop::FileDialogOptions dialog;
    if (!main.services().openFileDialog(this, dialog))
        return;
    // A browsing record is put into edit, so the chosen path can be stored in IconPath as well as
    // shown in the box.
    if (ClientDataSet1->state() == dataset::ClientDataSet::State::Browse)
        ClientDataSet1->edit();
    Edit3->setText(dialog.fileName);
    ClientDataSet1->setValue(QStringLiteral("IconPath"), dialog.fileName);
}

bool TGroup1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // A double-click on the name box opens the groups help page, and one on the icon box picks a
    // file. The event is passed on to the base filter either way.
    if (AEvent->type() == QEvent::MouseButtonDblClick) {
        if (AWatched == Edit1)
            Edit1DblClick();
        else if (AWatched == Edit3)
            Edit3DblClick();
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

} // namespace qx::app
