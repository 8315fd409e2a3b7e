/*
 * Edits the favorites of one kind through this window's own cursor on Favorites.cds in the root
 * folder, filtered to the kind the host's active tab names. Each showing reopens the table and
 * then, depending on the host's node mode, adds the tab's current file or moves to the node the
 * host chose. A record mapper ties the boxes to the fields of the record under the cursor, the
 * new-record hook presets group, priority and kind, and the before-post hook turns away a record
 * without a path. Closing drops any unposted record, writes the table back and has the host
 * rebuild its groups list and favorites trees.
 */
#include "app/Organize1.h"

#include "app/FavoriteTables.h"
#include "app/Helpers.h"
#include "app/TabHost.h"
#include "app/tabs/FavoritesDialogHost.h"
#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataNavigator.h"
#include "platform/dataset/RecordMapper.h"
#include "platform/desktop/DesktopServices.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qx::app {

using State = dataset::ClientDataSet::State;

TOrganize1::TOrganize1(ITabHost &AHost, IFavoritesDialogHost &AFavorites) : FHost(AHost), FFavorites(AFavorites)
{
    setObjectName(QStringLiteral("Organize1"));
    setWindowTitle(QStringLiteral("Organize Documents and other Files"));
    setWindowFlags(Qt::Window);
    resize(352, 456);

    // The field layout comes from FavoritesFields(), and the two hooks connected here run on every
    // new record and every post of this cursor.
    ClientDataSet1 = new dataset::ClientDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    ClientDataSet1->setFieldDefs(FavoritesFields());
    connect(ClientDataSet1, &dataset::ClientDataSet::newRecord, this, &TOrganize1::ClientDataSet1NewRecord);
    connect(ClientDataSet1, &dataset::ClientDataSet::beforePost, this, &TOrganize1::ClientDataSet1BeforePost);

    auto *layout = new QVBoxLayout(this);
    using B = dataset::DataNavigator;
    // Insert is not among the navigator's buttons.
    DBNavigator1 = new dataset::DataNavigator(
        *ClientDataSet1, B::First | B::Prior | B::Next | B::Last | B::Delete | B::Edit | B::Post | B::Cancel | B::Refresh,
        this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(DBNavigator1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // a path, or a message naming one
    layout->addWidget(Label1);

    auto *detail = new QGroupBox(QStringLiteral("Document, Image or File Detail"), this);
    detail->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxes = new QVBoxLayout(detail);
    // caption puts a label above the box that follows; edit makes the box and hands it back
    // through the reference, so the member pointer is set.
    const auto caption = [detail, boxes](const char *AText) {
        boxes->addWidget(new QLabel(QLatin1String(AText), detail));
    };
    const auto edit = [this, detail, boxes](QLineEdit *&ABox, const char *AName) {
        ABox = new QLineEdit(detail);
        ABox->setObjectName(QLatin1String(AName));
        boxes->addWidget(ABox);
    };
    caption("Document, Image, Letter, or Spread Sheet Name");
    edit(Edit1, "Edit1");
    Edit1->setToolTip(QStringLiteral("Enter Name of File"));
    caption("Document, Image, Letter, or Spread Sheet Description");
    edit(Edit2, "Edit2");
    caption("Document, Image, Letter, or Spread Sheet Location");
    edit(Edit3, "Edit3");
    caption("Document, Image, Letter, or Spread Sheet Icon Location");
    edit(Edit5, "Edit5");
    caption("Document, Image, Letter, or Spread Sheet Search Word");
    edit(Edit4, "Edit4");
    caption("Document, Image, Letter, or Spread Sheet Comments");
    Memo1 = new QPlainTextEdit(detail);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    boxes->addWidget(Memo1);
    auto *choosers = new QHBoxLayout;
    CMBPRIORITY = new QComboBox(detail);
    CMBPRIORITY->setObjectName(QStringLiteral("CMBPRIORITY"));
    CMBPRIORITY->addItems(PriorityTexts());
    CMBPRIORITY->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CMBGROUP = new QComboBox(detail);
    CMBGROUP->setObjectName(QStringLiteral("CMBGROUP"));
    choosers->addWidget(CMBPRIORITY);
    choosers->addWidget(CMBGROUP);
    boxes->addLayout(choosers);
    Label2 = new QLabel(detail);
    Label2->setObjectName(QStringLiteral("Label2"));
    boxes->addWidget(Label2);
    layout->addWidget(detail, 1);

    GRPBOXALB = new QGroupBox(this);
    GRPBOXALB->setObjectName(QStringLiteral("GRPBOXALB"));
    auto *kinds = new QHBoxLayout(GRPBOXALB);
    // Sets the member through the reference, as the edit helper above does.
    const auto radio = [this, kinds](QRadioButton *&AButton, const char *AName, const char *ACaption) {
        AButton = new QRadioButton(QLatin1String(ACaption), GRPBOXALB);
        AButton->setObjectName(QLatin1String(AName));
        kinds->addWidget(AButton);
    };
    radio(RDDOCS, "RDDOCS", "Documents");
    radio(RDDRAW, "RDDRAW", "Images");
    radio(RDTEXT, "RDTEXT", "Text");
    radio(RDSPRDSHT, "RDSPRDSHT", "Sprd Sheet");
    // Documents stays checked only until FormShow picks the kind of the active tab.
    RDDOCS->setChecked(true);
    layout->addWidget(GRPBOXALB);

    // Each bound box shows and writes back one field of the record under the cursor; Label2 can
    // only show LastUpdated.
    FMapper = new dataset::RecordMapper(*ClientDataSet1, this);
    FMapper->bind(Edit1, QStringLiteral("Name"));
    FMapper->bind(Edit2, QStringLiteral("Description"));
    FMapper->bind(Edit3, QStringLiteral("Path"));
    FMapper->bind(Edit4, QStringLiteral("SearchWord"));
    FMapper->bind(Edit5, QStringLiteral("IconPath"));
    FMapper->bind(Memo1, QStringLiteral("Comments"));
    FMapper->bind(CMBPRIORITY, QStringLiteral("Priority"));
    FMapper->bind(CMBGROUP, QStringLiteral("Group"));
    FMapper->bind(Label2, QStringLiteral("LastUpdated"));
    // Edit3Change reads the stored Path field, not the box's text.
    connect(Edit3, &QLineEdit::textChanged, this, &TOrganize1::Edit3Change);
    // QLineEdit has no double-click signal, so the double-clicks on these two boxes are caught in
    // eventFilter.
    Edit4->installEventFilter(this);
    Edit5->installEventFilter(this);
}

TOrganize1::~TOrganize1() = default;

void TOrganize1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // FormShow runs on every showing, after the base class has handled the event.
    FormShow();
}

void TOrganize1::closeEvent(QCloseEvent *AEvent)
{
    // The table is written and the host's trees rebuilt before the base class closes the window;
    // the close itself is never refused here.
    FormCloseQuery();
    QDialog::closeEvent(AEvent);
}

void TOrganize1::FormShow()
{
    // The groups are loaded only once, so a later change to the host's group names does not reach
    // a chooser already filled.
    if (CMBGROUP->count() == 0)
        CMBGROUP->addItems(FFavorites.GroupNames());
    // On a tab without favorites the kind shown last stays.
    const QString active = FFavorites.ActiveRecordType();
    // WKFROM starts empty, so a first showing on a tab that is none of these filters on an empty
    // kind; the Text button is never picked here.
    if (active == QLatin1String("D")) {
        RDDOCS->setChecked(true);
        WKFROM = active;
    } else if (active == QLatin1String("P")) {
        RDDRAW->setChecked(true);
        WKFROM = active;
    } else if (active == QLatin1String("S")) {
        RDSPRDSHT->setChecked(true);
        WKFROM = active;
    }
    try {
        // Opened before either mode runs, since both adding and locating need the filtered cursor.
        OpenFavorites();
        const QString mode = FFavorites.NodeMode();
        // Mode "A" adds the tab's current file, "E" moves to the host's node, and any other mode
        // leaves the cursor where the opening put it.
        if (mode == QLatin1String("A")) {
            AddCurrentFile();
        } else if (mode == QLatin1String("E")) {
            Label1->setText(FFavorites.NodePath());
            LocateByPath(FFavorites.NodePath());
        }
    } catch (const Error &e) {
        Label1->setText(e.message());
    }
    // The kind buttons stay greyed while the window is open, so the kind is the one the host gave;
    // FormCloseQuery enables them again.
    GRPBOXALB->setEnabled(false);
}

void TOrganize1::OpenFavorites()
{
    const TQuillexOptions &options = FHost.Options();
    // Closed first so that each showing picks up the file, index and filter afresh.
    if (ClientDataSet1->active())
        ClientDataSet1->close();
    ClientDataSet1->setFileName(options.ROOTPATH + options.FILE_DELIM + QStringLiteral("Favorites.cds"));
    ClientDataSet1->openOrCreate();
    ClientDataSet1->setIndexFieldNames(QStringLiteral("RecordType;Path"));
    QString kind = WKFROM;
    // Doubling a quote keeps the kind from ending the quoted literal early: O'x becomes 'O''x' in
    // the filter.
    kind.replace(QLatin1Char('\''), QLatin1String("''"));
    ClientDataSet1->setFilter(QStringLiteral("[RecordType] = '") + kind + QLatin1Char('\''));
    ClientDataSet1->setFiltered(true);
    // On an empty table the append leaves the cursor in Insert state, so the boxes have a record
    // to show; DropEmptyNewRecord cancels it when the cursor must move.
    if (ClientDataSet1->isEmpty())
        ClientDataSet1->append();
    else
        ClientDataSet1->first();
}

void TOrganize1::DropEmptyNewRecord()
{
    // Only an inserted record is cancelled; an edit of a stored record is left as it is.
    if (ClientDataSet1->state() == State::Insert)
        ClientDataSet1->cancel();
}

bool TOrganize1::LocateByPath(const QString &APath)
{
    DropEmptyNewRecord();
    // True when a record with that exact path exists among the filtered records, with the cursor
    // left on it.
    return ClientDataSet1->locate(QStringLiteral("Path"), {APath});
}

void TOrganize1::AddCurrentFile()
{
    const QString current = FFavorites.CurrentFileOf(WKFROM);
    Label1->setText(current);
    // Only a file that is there still becomes a favorite.
    if (current.trimmed().isEmpty() || !QFileInfo(current).isFile()) {
        // The blank record the opening may have begun would be a favorite
        // of no kind, name or path, which no tree shows.
        DropEmptyNewRecord();
        Label1->setText(QStringLiteral("Nothing to add: open a file in this tab first."));
        return;
    }
    const QString type = KindName();
    // With '/' as FILE_DELIM2, "d/e/a.doc" gives 4, and mid(4) is "a.doc".
    const qsizetype slash = InStrRev(current, FHost.Options().FILE_DELIM2);
    // InStrRev gives -1 or a position of at least 1, so slash > 0 fails only when the path has no
    // delimiter, and then the whole path is the name.
    const QString name = (slash > 0 ? current.mid(slash) : current).trimmed();
    // A file already stored as a favorite is only shown; nothing is appended or saved.
    if (LocateByPath(current))
        return;
    QString icon;
    // A picture favorite gets the picture itself as its icon unless the icon box already holds
    // text.
    if (WKFROM == QLatin1String("P") && Edit5->text().trimmed().isEmpty())
        icon = current;
    try {
        // Every value the new-record hook presets is set again here explicitly, so the stored
        // record does not depend on those presets.
        ClientDataSet1->append();
        ClientDataSet1->setValue(QStringLiteral("RecordType"), WKFROM);
        ClientDataSet1->setValue(QStringLiteral("Name"), name);
        ClientDataSet1->setValue(QStringLiteral("Description"), name + QStringLiteral(" Description"));
        ClientDataSet1->setValue(QStringLiteral("Path"), current);
        ClientDataSet1->setValue(QStringLiteral("IconPath"), icon);
        ClientDataSet1->setValue(QStringLiteral("Priority"), PriorityTexts().at(5));
        ClientDataSet1->setValue(QStringLiteral("Group"), CMBGROUP->count() > 0 ? CMBGROUP->itemText(0) : QString());
        ClientDataSet1->setValue(QStringLiteral("Type"), type);
        ClientDataSet1->setValue(QStringLiteral("SearchWord"), name);
        ClientDataSet1->setValue(QStringLiteral("Comments"), name + QStringLiteral(" Comments Here"));
        // The host's clock in the locale's short format, the same text that Label2 shows.
        ClientDataSet1->setValue(QStringLiteral("LastUpdated"), DateTimeText(FHost.services().now()));
        ClientDataSet1->post();
    } catch (const Error &e) {
        // A name or path too long for its field: nothing half-made is kept.
        ClientDataSet1->cancel();
        Label1->setText(e.message());
        return;
    }
    // Saved at once, and only when the post succeeded, so the new favorite reaches the file before
    // the window closes.
    ClientDataSet1->saveToFile(ClientDataSet1->fileName());
}

QString TOrganize1::KindName() const
{
    // Checked in this order; with no button checked, the kind falls back to Documents.
    if (RDDRAW->isChecked())
        return QStringLiteral("Pictures");
    if (RDSPRDSHT->isChecked())
        return QStringLiteral("Database");
    if (RDTEXT->isChecked())
        return QStringLiteral("Text");
    return QStringLiteral("Documents");
}

// Runs for every record begun on this cursor, both the opening's blank record and
// AddCurrentFile's.
void TOrganize1::ClientDataSet1NewRecord()
{
    // The presets go into the record itself: the boxes show the new record
    // next, and what they show is what is stored. A favorite begun here is
    // of the kind shown, so that its tree shows it.
    if (CMBGROUP->count() > 0)
        ClientDataSet1->setValue(QStringLiteral("Group"), CMBGROUP->itemText(0));
    // PriorityTexts() must have at least six entries, or at() fails here.
    ClientDataSet1->setValue(QStringLiteral("Priority"), PriorityTexts().at(5));
    ClientDataSet1->setValue(QStringLiteral("RecordType"), WKFROM);
    ClientDataSet1->setValue(QStringLiteral("Type"), KindName());
}

void TOrganize1::ClientDataSet1BeforePost()
{
    // A favorite is the file it opens: one without a location would be a
    // node that opens nothing, so it is not stored.
    if (!ClientDataSet1->asString(QStringLiteral("Path")).trimmed().isEmpty())
        return;
    // The trimmed check means a path of blanks only counts as no path.
    ClientDataSet1->cancel();
    Label1->setText(QStringLiteral("Not stored: a favorite needs the location of its file. Enter it, "
                                   "or open the file in its tab and click Favorite."));
}

void TOrganize1::SelectGroup(int AIndex)
{
    // Indexes out of range, including -1, are ignored and the chooser keeps its current item.
    if (AIndex < 0 || AIndex >= CMBGROUP->count())
        return;
    CMBGROUP->setCurrentIndex(AIndex);
    // The record shown follows the chooser; one already stored is stored
    // again with its new group.
    dataset::ClientDataSet &ds = *ClientDataSet1;
    // Nothing to change with no open table, or when the cursor is browsing with no record at all.
    if (!ds.active() || (ds.state() == State::Browse && ds.recNo() < 0))
        return;
    // A record being inserted or edited only gets the value in its buffer; posting it is left to
    // the user.
    const bool stored = ds.state() == State::Browse;
    try {
        if (stored)
            ds.edit();
        ds.setValue(QStringLiteral("Group"), CMBGROUP->itemText(AIndex));
        if (stored) {
            // Posted and saved at once, so the group change reaches the file; on failure cancel
            // puts back the stored values.
            ds.post();
            ds.saveToFile(ds.fileName());
        }
    } catch (const Error &e) {
        if (stored)
            ds.cancel();
        Label1->setText(e.message());
    }
}

void TOrganize1::Edit3Change()
{
    // recNo() below zero means there is no record, so Path is not read.
    if (ClientDataSet1->active() && ClientDataSet1->recNo() >= 0 && !ClientDataSet1->isNull(QStringLiteral("Path")))
        Label1->setText(ClientDataSet1->asString(QStringLiteral("Path")));
}

void TOrganize1::Edit4DblClick()
{
    // A double-click on the search-word box fills the Path field, not the box's own field.
    ChooseFileInto(QStringLiteral("Path"));
}

void TOrganize1::Edit5DblClick()
{
    ChooseFileInto(QStringLiteral("IconPath"));
}

void TOrganize1::ChooseFileInto(const QString &AField)
{
    desktop::FileDialogOptions dialog;
    // A cancelled dialog, or a table that is not open, leaves the record as it was.
    if (!FHost.services().openFileDialog(this, dialog) || !ClientDataSet1->active())
        return;
    try {
        // A stored record is put into edit so the value can be set; nothing is posted here, so the
        // value is kept only if the user posts, and closing the window drops it.
        if (ClientDataSet1->state() == State::Browse)
            ClientDataSet1->edit();
        ClientDataSet1->setValue(AField, dialog.fileName);
    } catch (const Error &e) {
        Label1->setText(e.message());
    }
}

void TOrganize1::FormCloseQuery()
{
    // Enabled again first, before anything below can fail.
    GRPBOXALB->setEnabled(true);
    if (ClientDataSet1->active()) {
        try {
            // A record left unposted is dropped; what was posted reaches the
            // file even while the main window keeps the table open.
            ClientDataSet1->cancel();
            ClientDataSet1->saveToFile(ClientDataSet1->fileName());
            ClientDataSet1->close();
        } catch (const Error &e) {
            // A failed save is only reported; the host's rebuild below still runs.
            FHost.services().warningOk(this, e.message());
        }
    }
    // The rebuild comes after this cursor has saved and closed, so the host reads what was
    // written.
    FFavorites.OpenDataFile3();
    FFavorites.AddFavoritestoGroups();
}

bool TOrganize1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonDblClick) {
        if (AWatched == Edit4)
            Edit4DblClick();
        else if (AWatched == Edit5)
            Edit5DblClick();
    }
    // The base filter's answer is returned, so the double-click is not swallowed here.
    return QDialog::eventFilter(AWatched, AEvent);
}

} // namespace qx::app
