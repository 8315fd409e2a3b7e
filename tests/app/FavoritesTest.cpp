// Favorites in groups: the trees of the three tabs, the organizer and the
// group window, on one shared table per file.
#include "AppFixture.h"

#include "app/BitmapContainer.h"
#include "app/Group1.h"
#include "app/Organize1.h"
#include "app/PictureView.h"
#include "app/tabs/SpreadsheetsTab.h"
#include "sharing/FTPFm.h"
#include "platform/core/SafeFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataNavigator.h"
#include "richtext/control/RichEditor.h"
#include "richtext_formats/RichEditorIO.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using qx::desktop::Answer;

namespace {

struct Record {
    QMap<QString, QString> values;
    // A field the record lacks reads as an empty QString through QMap::value.
    QString operator[](const char *AField) const { return values.value(QLatin1String(AField)); }
};

} // namespace

class Favorites : public AppFixture {
protected:
    // The records of a data file as they are on disk.
    QList<Record> onDisk(const QString &AName) const
    {
        // A fresh data set loaded from disk, apart from the app's own tables, so only what has
        // been saved is seen.
        qx::dataset::ClientDataSet probe;
        probe.loadFromFile(file(AName));
        QList<Record> records;
        for (probe.first(); !probe.eof(); probe.next()) {
            Record r;
            for (const auto &field : probe.fieldDefs())
                r.values.insert(field.name, probe.asString(field.name));
            records << r;
        }
        return records;
    }

    QStringList fieldOf(const QList<Record> &ARecords, const char *AField) const
    {
        QStringList values;
        for (const Record &r : ARecords)
            values << r[AField];
        return values;
    }

    qx::app::TFavorites &favorites() const { return FavoritesOf(main()); }

    QTreeWidget *tree(int ATab) const
    {
        // Tab 0 is documents and 1 pictures; any other index gives TreeView4, the spreadsheet
        // tree.
        return ATab == 0 ? favorites().TreeView1 : ATab == 1 ? favorites().TreeView2 : favorites().TreeView4;
    }

    // The favorite nodes of a tree as "group/path".
    QStringList favoriteNodes(QTreeWidget *ATree) const
    {
        QStringList nodes;
        for (int g = 0; g < ATree->topLevelItemCount(); ++g)
            for (int f = 0; f < ATree->topLevelItem(g)->childCount(); ++f)
                nodes << ATree->topLevelItem(g)->text(0) + "/" + ATree->topLevelItem(g)->child(f)->text(0);
        return nodes;
    }

    QTreeWidgetItem *node(QTreeWidget *ATree, const QString &AText) const
    {
        // MatchRecursive searches group and favorite nodes alike; the first match wins, and null
        // is returned when nothing matches.
        const auto found = ATree->findItems(AText, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Opens APath in the tab with the tab's Open button.
    void openInTab(int ATab, const QString &APath)
    {
        main().Controls().TabControl1->setCurrentIndex(ATab);
        // The tab is made current first, then the path is queued as the answer the Open button's
        // file dialog will get.
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{APath});
        QAbstractButton *buttons[] = {documents().DCOpenBtn, DrawingsOf(main()).DOpenBtn,
                                      main().findChild<qx::app::TSpreadsheetsTab *>()->SPOpenBtn};
        // The buttons follow the same tab numbering as tree().
        buttons[ATab]->click();
    }

    QToolButton *favoriteButton(int ATab) const
    {
        // Indexed like tree(): documents, pictures, spreadsheets.
        QToolButton *buttons[] = {favorites().DCMaintBtn, favorites().DFavorteBtn, favorites().SFavorteBtn};
        return buttons[ATab];
    }

    // What the user does to add a file: opens it in its tab, clicks the
    // tab's favorite button, then closes the organizer.
    void addFavorite(int ATab, const QString &APath)
    {
        openInTab(ATab, APath);
        favoriteButton(ATab)->click();
        // The favorite button leaves the organizer open; closing it here lets the next step start
        // from the main window.
        forms->Organize1->close();
    }

    // A favorite of kind AType in "Associates" written straight into the
    // file, whatever its tab can open; the trees are rebuilt.
    void addFavoriteRecord(const char *AType, const QString &APath)
    {
        // The app's own table is appended, posted and saved, then OpenDataFile3 and
        // AddFavoritestoGroups reload it and rebuild the trees; no tab's Open is involved, so a
        // picture can be stored as a document favorite.
        qx::dataset::ClientDataSet &table = favorites().FavoritesTable();
        table.append();
        table.setValue("RecordType", QLatin1String(AType));
        table.setValue("Name", QFileInfo(APath).fileName());
        table.setValue("Path", APath);
        table.setValue("Group", QStringLiteral("Associates"));
        table.post();
        table.saveToFile(table.fileName());
        favorites().OpenDataFile3();
        favorites().AddFavoritestoGroups();
    }

    QString makePicture(const QString &AName, QColor AColor = Qt::red)
    {
        // A 40 by 20 picture of one colour, so a later pixel check shows which file was loaded.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(AColor);
        EXPECT_TRUE(picture.save(file(AName)));
        return file(AName);
    }

    QString makeDocument(const QString &AName, const QString &AText)
    {
        // The documents tab's editor writes the RTF and is cleared before and after, so the tab
        // keeps none of the text.
        documents().RichEditor1->Clear();
        documents().RichEditor1->AddText(AText);
        documents().QxRichEditorRTFIO1->Save(file(AName));
        documents().RichEditor1->Clear();
        return file(AName);
    }

    QString makeTable(const QString &AName)
    {
        qx::dataset::ClientDataSet data;
        // One String field of size 20 holding one record, "Ann".
        data.setFieldDefs({{"Name", qx::dataset::FieldType::String, 20}});
        data.setFileName(file(AName));
        data.createDataSet();
        data.append();
        data.setValue("Name", QStringLiteral("Ann"));
        data.post();
        data.close();
        return file(AName);
    }
};

TEST_F(Favorites, ControlsFirstStartSeedingAndASecondStart)
{
    start();
    for (QTreeWidget *t : {favorites().TreeView1, favorites().TreeView2, favorites().TreeView4}) {
        SCOPED_TRACE(t->objectName().toStdString());
        // Each tree asks for 300 pixels of width, with three columns of 100, 150 and 100.
        EXPECT_EQ(t->sizeHint().width(), 300);
        ASSERT_EQ(t->columnCount(), 3);
        EXPECT_EQ(t->headerItem()->text(0), "Group Name");
        EXPECT_EQ(t->headerItem()->text(1), "Group Description");
        EXPECT_EQ(t->headerItem()->text(2), "Last Updated");
        EXPECT_EQ(t->columnWidth(0), 100);
        EXPECT_EQ(t->columnWidth(1), 150);
        EXPECT_EQ(t->columnWidth(2), 100);
    }
    // The document tree is the first pane of the documents splitter.
    EXPECT_EQ(documents().DCSplitter->widget(0), favorites().TreeView1);
    EXPECT_EQ(favorites().TreeView1->width(), 300);
    EXPECT_NE(main().findChild<QWidget *>("Image4"), nullptr);
    // Each shows with its tab.
    const struct {
        QWidget *tab;
        QStringList controls;
    } tabs[] = {
        {main().Controls().TabDocuments, {"TreeView1", "DCGroupBtn", "DCMaintBtn"}},
        {main().Controls().TabDrawings, {"TreeView2", "CornerButton6", "DFavorteBtn"}},
        {main().Controls().TabSprdShts, {"TreeView4", "CMBGROUP", "SPGroupBtn", "SFavorteBtn"}},
    };
    for (const auto &t : tabs) {
        // A control counts as visible only when its tab is the current one, so each tab is made
        // current before its controls are checked.
        main().Controls().TabControl1->setCurrentWidget(t.tab);
        for (const QString &name : t.controls) {
            const QWidget *control = t.tab->findChild<QWidget *>(name);
            ASSERT_NE(control, nullptr) << name.toStdString();
            EXPECT_TRUE(control->isVisible()) << name.toStdString();
        }
    }
    main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDocuments);
    for (const char *name : {"DBNavigator1", "Label1", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Memo1",
                             "CMBPRIORITY", "CMBGROUP", "Label2", "GRPBOXALB", "RDDOCS", "RDDRAW", "RDTEXT",
                             "RDSPRDSHT"})
        EXPECT_NE(forms->Organize1->findChild<QWidget *>(name), nullptr) << name;
    for (const char *name : {"DBGrid1", "Edit1", "Edit2", "Edit3", "Label4", "AddBtn", "EdtBtn", "SavBtn", "DeltBtn"})
        EXPECT_NE(forms->Group1->findChild<QWidget *>(name), nullptr) << name;
    EXPECT_EQ(forms->Organize1->CMBPRIORITY->count(), 10);
    // Index 5 is the sixth of ten priorities, the one new favorites get.
    EXPECT_EQ(forms->Organize1->CMBPRIORITY->itemText(5), "06-  Better than Average");

    const QStringList seeded = {"Family", "Friends", "Associates", "Doctor", "Dentist",
                                "Vacation", "Holiday", "Church", "Work", "Recent"};
    const QList<Record> groups = onDisk("Groups.cds");
    EXPECT_EQ(fieldOf(groups, "Name"), seeded);
    // Descriptions are checked as written: the third group, "Associates", holds "Family
    // Description".
    EXPECT_EQ(groups.at(2)["Description"], "Family Description");
    EXPECT_EQ(groups.at(3)["Description"], "Doctor Description");
    // Dates come from the fake clock through DateTimeText, so the test builds the same text.
    const QString seededAt = qx::app::DateTimeText(services.clock);
    EXPECT_EQ(groups.at(0)["DateCreated"], seededAt);

    QStringList sorted = seeded;
    // The chooser is sorted case-insensitively, which puts "Associates" first and makes it the
    // current group.
    sorted.sort(Qt::CaseInsensitive);
    QStringList chooser;
    for (int i = 0; i < favorites().CMBGROUP->count(); ++i)
        chooser << favorites().CMBGROUP->itemText(i);
    EXPECT_EQ(chooser, sorted);
    EXPECT_EQ(favorites().CMBGROUP->currentText(), "Associates");
    for (QTreeWidget *t : {favorites().TreeView1, favorites().TreeView2, favorites().TreeView4}) {
        ASSERT_EQ(t->topLevelItemCount(), 10);
        EXPECT_EQ(t->topLevelItem(0)->text(0), "Associates");
        EXPECT_EQ(t->topLevelItem(0)->text(1), "Family Description");
        EXPECT_EQ(t->topLevelItem(0)->text(2), seededAt);
        // The last of the ten group nodes is expanded.
        EXPECT_TRUE(t->topLevelItem(9)->isExpanded());
    }

    // A second start finds the groups and writes nothing new.
    stop();
    // The clock moves three days, so any rewritten group would show a different DateCreated.
    services.clock = services.clock.addDays(3);
    start();
    EXPECT_EQ(fieldOf(onDisk("Groups.cds"), "DateCreated"), QStringList(10, seededAt));
    EXPECT_EQ(favorites().TreeView4->topLevelItemCount(), 10);
}

TEST_F(Favorites, ADamagedFileIsToldOnceAndKept)
{
    // Unreadable bytes in place of the favorites file: one warning naming it, empty trees, and the
    // bytes untouched, read back with a 100-byte limit.
    qx::WriteFileAtomically(file("Favorites.cds"), "not a data file");
    start();
    ASSERT_EQ(services.warnings().size(), 1) << services.warnings().join('\n').toStdString();
    EXPECT_TRUE(services.warnings().first().contains("Favorites.cds"));
    EXPECT_TRUE(favoriteNodes(favorites().TreeView1).isEmpty());
    EXPECT_EQ(qx::ReadWholeFile(file("Favorites.cds"), 100), "not a data file");
}

// The group window and the trees both open Groups.cds at start-up, and again
// at each rebuild: a file refused is told once, and never written.
TEST_F(Favorites, ARefusedGroupsFileIsToldOnceAndKept)
{
    // Builds an XML data packet with AFields integer fields and ARow repeated ARows times.
    const auto packet = [](int AFields, const QByteArray &ARow, qint64 ARows) {
        QByteArray bytes = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
        for (int i = 0; i < AFields; ++i)
            bytes += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
        return bytes + "</FIELDS></METADATA><ROWDATA>" + ARow.repeated(ARows) + "</ROWDATA></DATAPACKET>";
    };
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"damaged", "not a data file", "Cannot read"},
        {"4 million records", packet(1, "<ROW F0=\"1\"/>", 4'000'000), "more than 1,000,000 records"},
        {"1,024 fields of 200,000 records", packet(1024, "<ROW/>", 200'000), "does not hold the expected table"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qx::WriteFileAtomically(file("Groups.cds"), c.bytes);
        // Each case starts with an empty record of questions, so the one-warning count holds per
        // start.
        services.asked.clear();
        start();
        // The group window is a second reader of the same file; it must not add a second warning.
        favorites().SPGroupBtn->click();
        forms->Group1->close();
        ASSERT_EQ(services.warnings().size(), 1) << services.warnings().join('\n').toStdString();
        EXPECT_TRUE(services.warnings().first().contains("Groups.cds"));
        EXPECT_TRUE(services.warnings().first().contains(QLatin1String(c.reason))) << services.warnings().first().toStdString();
        EXPECT_EQ(favorites().CMBGROUP->count(), 0);
        stop();
        // The limit of 64 << 20 bytes, about 67 million, holds the largest case: 4,000,000 rows of
        // 13 bytes, about 52 million.
        EXPECT_TRUE(qx::ReadWholeFile(file("Groups.cds"), 64 << 20) == c.bytes);
    }
}

TEST_F(Favorites, AddingTheCurrentFileOfEachTab)
{
    start();
    const struct {
        int tab;
        QString path;
        const char *recordType;
        const char *type;
        // Only a picture uses its own file as its icon, so IconPath holds its path and the node
        // shows an icon.
        bool ownIcon;
    } cases[] = {
        {0, makeDocument("letter.rtf", "Dear Ann"), "D", "Documents", false},
        {1, makePicture("beach.png"), "P", "Pictures", true},
        {2, makeTable("stock.cds"), "S", "Database", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recordType);
        const QString name = QFileInfo(c.path).fileName();
        addFavorite(c.tab, c.path);
        QList<Record> records = onDisk("Favorites.cds");
        ASSERT_FALSE(records.isEmpty());
        // The favorite just added is the last record.
        const Record &r = records.last();
        EXPECT_EQ(r["RecordType"], c.recordType);
        EXPECT_EQ(r["Name"], name);
        // Defaults are built from the file name, "letter.rtf" giving "letter.rtf Description".
        EXPECT_EQ(r["Description"], name + " Description");
        EXPECT_EQ(r["Path"], c.path);
        EXPECT_EQ(r["IconPath"], c.ownIcon ? c.path : QString());
        EXPECT_EQ(r["Priority"], "06-  Better than Average");
        EXPECT_EQ(r["Group"], "Associates");
        EXPECT_EQ(r["Type"], c.type);
        EXPECT_EQ(r["SearchWord"], name);
        EXPECT_EQ(r["Comments"], name + " Comments Here");
        EXPECT_EQ(r["LastUpdated"], qx::app::DateTimeText(services.clock));
        // The favorite node's first column holds the full path.
        EXPECT_EQ(favoriteNodes(tree(c.tab)), QStringList{"Associates/" + c.path});
        QTreeWidgetItem *n = node(tree(c.tab), c.path);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text(1), name + " Description");
        EXPECT_EQ(n->icon(0).isNull(), !c.ownIcon);

        // Again: nothing is added, and the organizer shows the favorite.
        const int count = int(records.size());
        addFavorite(c.tab, c.path);
        EXPECT_EQ(onDisk("Favorites.cds").size(), count);
        // The favorite button on a file already stored opens the organizer on that favorite with
        // GRPBOXALB disabled.
        favoriteButton(c.tab)->click();
        EXPECT_EQ(forms->Organize1->Edit3->text(), c.path);
        EXPECT_FALSE(forms->Organize1->GRPBOXALB->isEnabled());
        forms->Organize1->close();
    }
    // The picture's icon is 32 by 32, cached once by its path.
    EXPECT_EQ(favorites().BitmapContainer1->bitmap(favorites().BitmapContainer1->indexOf(cases[1].path)).size(),
              QSize(32, 32));

    // The status bar shows what it is told, never what is added: a file
    // gone since it was opened adds nothing, and says why.
    const QString gone = makeDocument("gone.rtf", "Bye");
    openInTab(0, gone);
    // The file is removed after it is opened, and the status bar is then given a real file's path;
    // nothing is added, so the favorite comes from the tab's file, not from the status text.
    QFile::remove(gone);
    main().ShowStatusText(cases[0].path);
    favoriteButton(0)->click();
    EXPECT_EQ(onDisk("Favorites.cds").size(), 3);
    EXPECT_TRUE(forms->Organize1->Label1->text().startsWith("Nothing to add"));
    forms->Organize1->close();
}

TEST_F(Favorites, ATabWithNoFileAddsNothing)
{
    start();
    // The status bar names a real file while tabs 0 and 2 have none open.
    main().ShowStatusText(makeDocument("letter.rtf", "Dear Ann"));
    for (int tab : {0, 2}) {
        SCOPED_TRACE(tab);
        main().Controls().TabControl1->setCurrentIndex(tab);
        favoriteButton(tab)->click();
        EXPECT_TRUE(forms->Organize1->Label1->text().startsWith("Nothing to add"));
        // No blank record waits to be posted.
        QToolButton *post = forms->Organize1->DBNavigator1->button(qx::dataset::DataNavigator::Post);
        EXPECT_FALSE(post->isEnabled());
        // Should Post be enabled, it is pressed so a blank record would reach the file and fail
        // the final check.
        if (post->isEnabled())
            post->click();
        forms->Organize1->close();
    }
    EXPECT_TRUE(onDisk("Favorites.cds").isEmpty());
}

// A favorite typed in by hand after "Nothing to add" is of the tab's kind,
// and stored only once it names its file.
TEST_F(Favorites, AFavoriteBegunByHandNeedsItsFile)
{
    start();
    const QString letter = makeDocument("letter.rtf", "Dear Ann");
    // No document is open, so the organizer starts on "Nothing to add".
    favoriteButton(0)->click();
    ASSERT_TRUE(forms->Organize1->Label1->text().startsWith("Nothing to add"));
    QToolButton *post = forms->Organize1->DBNavigator1->button(qx::dataset::DataNavigator::Post);

    // A name alone enables Post, but posting it without a path is refused and Post is disabled
    // again.
    QTest::keyClicks(forms->Organize1->Edit1, "typed");
    ASSERT_TRUE(post->isEnabled());
    post->click();
    EXPECT_TRUE(forms->Organize1->Label1->text().startsWith("Not stored")) << forms->Organize1->Label1->text().toStdString();
    EXPECT_FALSE(post->isEnabled());
    // Saving the organizer's own data set shows that the refused record was not kept pending.
    forms->Organize1->ClientDataSet1->saveToFile(forms->Organize1->ClientDataSet1->fileName());
    EXPECT_TRUE(onDisk("Favorites.cds").isEmpty());

    // The stored name is "letter" alone, so the test expects the refusal to have emptied Edit1.
    QTest::keyClicks(forms->Organize1->Edit1, "letter");
    QTest::keyClicks(forms->Organize1->Edit3, letter);
    post->click();
    forms->Organize1->close();
    const QList<Record> stored = onDisk("Favorites.cds");
    ASSERT_EQ(stored.size(), 1);
    // The kind comes from the documents tab, whose organizer was opened.
    EXPECT_EQ(stored[0]["RecordType"], "D");
    EXPECT_EQ(stored[0]["Type"], "Documents");
    EXPECT_EQ(stored[0]["Name"], "letter");
    EXPECT_EQ(stored[0]["Path"], letter);
    EXPECT_EQ(favoriteNodes(favorites().TreeView1), QStringList{"Associates/" + letter});
}

// The current file follows a save as it follows an open: the status bar,
// the organizer's Favorite and the FTP window's UpLoad take the file saved.
TEST_F(Favorites, TheCurrentFileFollowsASaveAs)
{
    start();
    const QString opened = makeDocument("a.rtf", "Dear Ann");
    const struct {
        const char *what;
        int tab;
        QString open; // empty: a new document or picture
        QString saveAs;
    } cases[] = {
        {"new document", 0, QString(), file("report.rtf")},
        {"a.rtf", 0, opened, file("report2.rtf")},
        {"new picture", 1, QString(), file("beach.png")},
        {"a picture", 1, makePicture("sea.png"), file("sea2.png")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.open.isEmpty()) {
            openInTab(c.tab, c.open);
        } else {
            main().Controls().TabControl1->setCurrentIndex(c.tab);
            // A new document is made by typing text, a new picture by the tab's New.
            if (c.tab == 0)
                documents().RichEditor1->AddText("new");
            else
                DrawingsOf(main()).DNewBtnClick();
        }
        // Queued as the answer the save dialog will get.
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{c.saveAs});
        if (c.tab == 0)
            documents().DCSaveBtnClick();
        else
            DrawingsOf(main()).DSavePicBtnClick();
        // The status label shows the path saved to.
        EXPECT_EQ(main().Controls().Label1->text(), c.saveAs);

        favoriteButton(c.tab)->click();
        EXPECT_EQ(forms->Organize1->Label1->text(), c.saveAs);
        forms->Organize1->close();
        // Exactly one record holds the saved path.
        EXPECT_EQ(fieldOf(onDisk("Favorites.cds"), "Path").count(c.saveAs), 1);

        // The FTP window is reached through the Share tab, and its upload file is the one just
        // saved.
        main().Controls().TabControl1->setCurrentWidget(main().Controls().TabShare);
        EXPECT_EQ(main().FtpWindowHost().FtpCurrentFile(), c.saveAs);
    }
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
}

TEST_F(Favorites, DoubleClickOpensTheFavoriteInItsTab)
{
    start();
    const QString letter = makeDocument("letter.rtf", "Dear Ann");
    const QString beach = makePicture("beach.png", Qt::blue);
    // A file the document reader cannot load, listed as a favorite through addFavoriteRecord.
    qx::WriteFileAtomically(file("damaged.rte"), "TPF0\x0BTRichEditor\x04junk\xFF\xFF");
    addFavorite(0, letter);
    addFavoriteRecord("D", file("damaged.rte"));
    addFavorite(1, beach);

    main().Controls().TabControl1->setCurrentIndex(0);
    favorites().TreeView1->setCurrentItem(node(favorites().TreeView1, letter));
    // Cleared first, so the text seen afterwards proves the load.
    documents().RichEditor1->Clear();
    favorites().TreeView1DblClick();
    EXPECT_EQ(documents().RichEditor1->ContentAsPlainText().trimmed(), "Dear Ann");
    EXPECT_EQ(documents().CurrentFile(), letter);
    EXPECT_EQ(favorites().NodeMode(), "E");
    // A double-click also shows the organizer on that favorite.
    EXPECT_TRUE(forms->Organize1->isVisible());
    EXPECT_EQ(forms->Organize1->Edit3->text(), letter);
    forms->Organize1->close();

    // A damaged file: a message, and the document stays.
    favorites().TreeView1->setCurrentItem(node(favorites().TreeView1, file("damaged.rte")));
    favorites().TreeView1DblClick();
    // One warning naming the file; the letter stays in the editor and stays the current file.
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().first().contains("damaged.rte"));
    EXPECT_EQ(documents().RichEditor1->ContentAsPlainText().trimmed(), "Dear Ann");
    EXPECT_EQ(documents().CurrentFile(), letter);
    forms->Organize1->close();

    main().Controls().TabControl1->setCurrentIndex(1);
    // A new picture first, so a blue pixel afterwards proves the load.
    DrawingsOf(main()).DNewBtn->click();
    favorites().TreeView2->setCurrentItem(node(favorites().TreeView2, beach));
    favorites().TreeView2DblClick();
    EXPECT_EQ(DrawingsOf(main()).Image1->bitmap().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(DrawingsOf(main()).CurrentFile(), beach);
    EXPECT_EQ(main().LastPicture(), beach);
    EXPECT_EQ(forms->Organize1->Edit3->text(), beach);
    forms->Organize1->close();

    // A group node opens nothing.
    favorites().TreeView2->setCurrentItem(favorites().TreeView2->topLevelItem(0));
    favorites().TreeView2DblClick();
    // A group node shows no organizer and leaves NodePath at the last favorite opened.
    EXPECT_FALSE(forms->Organize1->isVisible());
    EXPECT_EQ(favorites().NodePath(), beach);
}

TEST_F(Favorites, DeleteKeyRemovesOnlyThatTreesFavorite)
{
    start();
    const QString beach = makePicture("beach.png");
    const QString letter = makeDocument("letter.rtf", "x");
    addFavorite(1, beach);
    // Same path, second record: a delete in the pictures tree must leave this one.
    addFavoriteRecord("D", beach); // the same file as a document favorite
    addFavorite(0, letter);

    const struct {
        int tab;
        QString node;
        std::optional<Answer> answer; // none: no question is asked
        int recordsLeft;
    } cases[] = {
        {0, "Associates", std::nullopt, 3},
        {1, "Associates", Answer::Yes, 3},
        {1, beach, Answer::No, 3},
        {1, beach, Answer::Yes, 2},
        {0, letter, Answer::Yes, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node.toStdString() + " in tree " + std::to_string(c.tab));
        QTreeWidget *t = tree(c.tab);
        QTreeWidgetItem *n = node(t, c.node);
        ASSERT_NE(n, nullptr);
        t->setCurrentItem(n);
        services.asked.clear();
        if (c.answer)
            services.answers.push_back(*c.answer);
        QTest::keyClick(t, Qt::Key_Delete);
        if (c.answer)
            EXPECT_EQ(services.asked, QStringList{"yesno: Do You want to Delete this File - " + c.node + " from Favorites ?"});
        else
            EXPECT_TRUE(services.asked.isEmpty());
        EXPECT_EQ(onDisk("Favorites.cds").size(), c.recordsLeft);
    }
    EXPECT_TRUE(favoriteNodes(favorites().TreeView2).isEmpty());
    EXPECT_EQ(favoriteNodes(favorites().TreeView1), QStringList{"Associates/" + beach});
}

TEST_F(Favorites, GroupsAreKeptAndAUsedGroupCannotGo)
{
    start();
    auto &groups = *forms->Group1;
    groups.show();
    // The grid hides its first column.
    EXPECT_TRUE(groups.DBGrid1->isColumnHidden(0));
    groups.AddBtnClick();
    QTest::keyClicks(groups.Edit1, "Books");
    QTest::keyClicks(groups.Edit2, "Books Description");
    // One day on, so DateCreated shows the time of the save, not of the start.
    services.clock = services.clock.addDays(1);
    groups.SavBtnClick();
    QList<Record> onFile = onDisk("Groups.cds");
    ASSERT_EQ(onFile.size(), 11);
    EXPECT_EQ(onFile.last()["Name"], "Books");
    EXPECT_EQ(onFile.last()["DateCreated"], qx::app::DateTimeText(services.clock));
    // Sorted case-insensitively, "Books" is second after "Associates".
    EXPECT_EQ(favorites().CMBGROUP->itemText(1), "Books");

    // Edit: the group is renamed and dated again.
    ASSERT_TRUE(groups.ClientDataSet1->locate("Name", {QStringLiteral("Books")}));
    groups.EdtBtnClick();
    groups.Edit2->selectAll();
    QTest::keyClicks(groups.Edit2, "Old books");
    groups.SavBtnClick();
    EXPECT_EQ(onDisk("Groups.cds").last()["Description"], "Old books");

    // "Associates" holds a favorite: refused, whatever the answer.
    addFavorite(1, makePicture("beach.png"));
    ASSERT_TRUE(groups.ClientDataSet1->locate("Name", {QStringLiteral("Associates")}));
    services.asked.clear();
    groups.DeltBtnClick();
    // Only an ok message is shown; no yes/no question comes before it.
    EXPECT_EQ(services.asked, QStringList{"ok: This Group is being used in Organizer. Cannot Delete this Group."});

    ASSERT_TRUE(groups.ClientDataSet1->locate("Name", {QStringLiteral("Books")}));
    services.answers = {Answer::No};
    groups.DeltBtnClick();
    EXPECT_EQ(services.asked.last(), "yesno: Do you want to Delete this Group - Books ?");
    // "No" leaves all eleven groups; the "Yes" that follows deletes "Books", and closing leaves
    // ten on disk.
    EXPECT_EQ(groups.ClientDataSet1->recordCount(), 11);
    services.answers = {Answer::Yes};
    groups.DeltBtnClick();
    groups.close();
    EXPECT_EQ(onDisk("Groups.cds").size(), 10);
    EXPECT_EQ(favorites().TreeView1->topLevelItemCount(), 10);
    // The picture favorite in "Associates" remains.
    EXPECT_EQ(favoriteNodes(favorites().TreeView2).size(), 1);
}

TEST_F(Favorites, ChosenGroupsPresetsAndDatesReachTheFiles)
{
    start();
    // The spreadsheet tab's Favorite: the record follows the group chosen there.
    favorites().CMBGROUP->setCurrentIndex(favorites().CMBGROUP->findText("Work"));
    addFavorite(2, makeTable("stock.cds"));
    EXPECT_EQ(onDisk("Favorites.cds").last()["Group"], "Work");
    EXPECT_EQ(favoriteNodes(favorites().TreeView4), QStringList{"Work/" + file("stock.cds")});

    // A new record starts on the first group and the sixth priority.
    main().Controls().TabControl1->setCurrentIndex(0);
    favorites().DCMaintBtn->click();
    qx::app::TOrganize1 &organizer = *forms->Organize1;
    // A record appended in the organizer starts on "Associates" and the sixth priority.
    organizer.ClientDataSet1->append();
    EXPECT_EQ(organizer.CMBGROUP->currentText(), "Associates");
    EXPECT_EQ(organizer.CMBPRIORITY->currentText(), "06-  Better than Average");
    organizer.close();

    // A group edited and left by a click on another row is dated by that post.
    qx::app::TGroup1 &groups = *forms->Group1;
    groups.show();
    // Row 2 is selected, then "Work" is located; the clock moves three days before the edit
    // begins.
    groups.DBGrid1->selectRow(2);
    ASSERT_TRUE(groups.ClientDataSet1->locate("Name", {QStringLiteral("Work")}));
    services.clock = services.clock.addDays(3);
    groups.EdtBtnClick();
    groups.Edit2->selectAll();
    QTest::keyClicks(groups.Edit2, "Office");
    // Selecting row 0 leaves the edited record, which posts it with the clock three days on.
    groups.DBGrid1->selectRow(0);
    groups.close();
    const QList<Record> stored = onDisk("Groups.cds");
    const auto work = std::find_if(stored.begin(), stored.end(), [](const Record &r) { return r["Name"] == "Work"; });
    ASSERT_NE(work, stored.end());
    EXPECT_EQ((*work)["Description"], "Office");
    EXPECT_EQ((*work)["DateCreated"], qx::app::DateTimeText(services.clock));
}

TEST_F(Favorites, NoWindowUndoesAnotherWindowsSave)
{
    start();
    const QString beach = makePicture("beach.png");
    const QString sea = makePicture("sea.png");
    addFavorite(1, beach);
    addFavorite(1, sea);
    favorites().TreeView2->setCurrentItem(node(favorites().TreeView2, beach));
    services.answers = {Answer::Yes};
    // The "Yes" answer confirms removing beach.png; the group window then saves "Books" on its own
    // file.
    QTest::keyClick(favorites().TreeView2, Qt::Key_Delete);
    auto &groups = *forms->Group1;
    groups.show();
    groups.AddBtnClick();
    QTest::keyClicks(groups.Edit1, "Books");
    groups.SavBtnClick();
    groups.close();
    stop();

    // After a restart both changes are on disk: neither the favorites save nor the groups save
    // undoes the other.
    start();
    EXPECT_EQ(fieldOf(onDisk("Favorites.cds"), "Path"), QStringList{sea});
    EXPECT_TRUE(fieldOf(onDisk("Groups.cds"), "Name").contains("Books"));
    EXPECT_EQ(favoriteNodes(favorites().TreeView2), QStringList{"Associates/" + sea});
}

// Every group deleted and saved: the group window seeds the defaults again,
// and the chooser lists them once, not after the names it held before.
TEST_F(Favorites, GroupsSeededAgainAreListedOnce)
{
    start();
    auto &groups = *forms->Group1;
    groups.show();
    // One "Yes" for each of the ten deletes, each made on the first record.
    services.answers.assign(10, Answer::Yes);
    for (int i = 0; i < 10; ++i) {
        groups.ClientDataSet1->first();
        groups.DeltBtnClick();
    }
    ASSERT_EQ(groups.ClientDataSet1->recordCount(), 0);
    // Saving with no groups left seeds the ten defaults again; GroupNames must list ten names with
    // no duplicates.
    groups.SavBtnClick();
    QStringList seeded = favorites().GroupNames();
    EXPECT_EQ(seeded.size(), 10) << seeded.join(", ").toStdString();
    seeded.removeDuplicates();
    EXPECT_EQ(seeded.size(), 10);
}
