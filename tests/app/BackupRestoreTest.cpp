// Copying the five data files into a backup folder and back.
#include "AppFixture.h"

#include "app/FavoriteTables.h"
#include "platform/core/SafeFile.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using qx::desktop::Answer;

namespace {

// The five data files in the order they are handled; at the root they are named with other letter
// case, e.g. the tests read file("Groups.cds") against copy("Groups.CDS").
const QStringList CopyNames = {"Favorites.cds", "Options.CDS", "EMailCfg.CDS", "EMailAddr.CDS", "Groups.CDS"};

// Reads a whole file, or gives an empty array when it cannot be opened, so a missing file compares
// equal only to another missing or empty one.
QByteArray bytesOf(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Adds a second temporary folder, outside the root, as the folder backups go to and restores come
// from.
class BackupRestore : public AppFixture {
protected:
    QString backup() const { return FBackup.path(); }
    QString copy(const QString &AName) const { return QDir(FBackup.path()).filePath(AName); }

    // The options window's OK on its "Backup/Restore" page, the folder
    // chosen through the dialog.
    void run(bool ABackup)
    {
        // Shows the Backup/Restore page first, so OK is pressed on that page and not on whichever
        // page was last shown.
        options().TabControl2->setCurrentWidget(options().TabItem4);
        (ABackup ? options().RDBACKUP : options().RDRESTORE)->setChecked(true);
        // Queues the dialog's answer as a path inside the backup folder; the first test expects
        // WKFOLDER to become that folder itself.
        services.fileChoices.push_back(
            FakeDesktopServices::FileChoice{copy(ABackup ? "Backup.d" : "Restore.d"), 0});
        // Forgets earlier questions, so questions() holds only this run's.
        services.asked.clear();
        options().OKBtn2->click();
    }

    // Keeps only the yes/no questions, whose recorded text starts with "yesno:".
    QStringList questions() const { return services.asked.filter("yesno:"); }

    // Loads the file into a data set of its own and collects each row's Name, so it reads what is
    // on disk and not the program's open table.
    QStringList groupNames(const QString &APath) const
    {
        qx::dataset::ClientDataSet probe;
        probe.loadFromFile(APath);
        QStringList names;
        for (probe.first(); !probe.eof(); probe.next())
            names << probe.asString("Name");
        return names;
    }

    // Adds a group through the main window's shared groups table.
    void addGroup(const QString &AName)
    {
        // Adds the row to the program's own groups table and saves it under that table's file
        // name; the end of the first test shows that name stays the root file.
        qx::dataset::ClientDataSet &groups = *FavoritesOf(main()).GroupsTable();
        groups.append();
        groups.setValue("Name", AName);
        groups.post();
        groups.saveToFile(groups.fileName());
    }

    QTemporaryDir FBackup;
};

// A backup into an empty folder asks nothing; a second one asks once for each of the five existing
// copies.
TEST_F(BackupRestore, BackupWritesFiveCopiesAndAsksBeforeReplacingThem)
{
    start();
    run(true);
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(options().WKFOLDER, backup());
    EXPECT_TRUE(options().Panel3->isVisibleTo(&options()));
    EXPECT_EQ(options().Label7->text(), " Files Copied.");
    QStringList written = QDir(backup()).entryList(QDir::Files);
    written.sort();
    QStringList expected = CopyNames;
    expected.sort();
    EXPECT_EQ(written, expected);
    // The copy holds every group of the fresh root's table.
    EXPECT_EQ(groupNames(copy("Groups.CDS")).size(), 10);
    // The user bits are masked out because on some platforms they mirror the owner bits; what
    // remains must be owner read and write alone, with no group or other access.
    for (const char *mail : {"EMailCfg.CDS", "EMailAddr.CDS"})
        EXPECT_EQ(QFile::permissions(copy(mail)) & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner)
            << mail;

    // Again, after a change: five questions, and No keeps every copy.
    QMap<QString, QByteArray> before;
    for (const QString &name : CopyNames)
        before.insert(name, bytesOf(copy(name)));
    addGroup("Books");
    // One No for each of the five questions, so every existing copy stays as it was.
    services.answers = {Answer::No, Answer::No, Answer::No, Answer::No, Answer::No};
    run(true);
    ASSERT_EQ(questions().size(), 5);
    // The second question is the options file's, which follows the order of CopyNames.
    EXPECT_EQ(questions().at(1), "yesno: File: " + copy("Options.CDS") + " AlreadyExists. Do you want to Replace the File ?");
    for (const QString &name : CopyNames)
        EXPECT_EQ(bytesOf(copy(name)), before.value(name)) << name.toStdString();
    // The label says the same whether or not any copy was replaced.
    EXPECT_EQ(options().Label7->text(), " Files Copied.");

    // The table stays bound to the root file.
    addGroup("Music");
    // After a backup the table still writes to the root: the copy misses the new group and the
    // root file has it.
    EXPECT_FALSE(groupNames(copy("Groups.CDS")).contains("Music"));
    EXPECT_TRUE(groupNames(file("Groups.cds")).contains("Music"));
}

TEST_F(BackupRestore, RestoreReplacesOnlyWhatTheFolderHoldsAndRefusesForeignCopies)
{
    start();
    run(true);
    // Leaves only the groups copy in the backup folder.
    for (const QString &name : CopyNames)
        if (name != "Groups.CDS")
            QFile::remove(copy(name));
    addGroup("Books");
    // A single Yes is enough, since only the groups file is both in the folder and at the root.
    services.answers = {Answer::Yes};
    run(false);
    EXPECT_EQ(questions(), QStringList{"yesno: File: " + file("Groups.cds")
                                       + " AlreadyExists. Do you want to Replace the File ?"});
    // The restored file is the backup, made before "Books" was added.
    EXPECT_FALSE(groupNames(file("Groups.cds")).contains("Books"));
    // The favorites tree is rebuilt from the restored table, one top-level item per group.
    EXPECT_EQ(FavoritesOf(main()).TreeView1->topLevelItemCount(), 10) << "the trees follow the restored groups";
    EXPECT_EQ(options().Label7->text(), " Files Restored.");

    // Favorites missing at root: restored without a question; the other
    // files missing at root (the e-mail files are first written when the
    // program ends): skipped.
    services.answers = {Answer::Yes};
    // Backs up again; only the groups copy exists in the folder, so the one queued Yes answers its
    // question.
    run(true);
    QFile::remove(file("Favorites.cds"));
    QFile::remove(file("Options.cds"));
    services.answers = {Answer::Yes};
    // Only the groups file exists both at the root and in the folder, so it is the only question;
    // the favorites file is put back without one.
    run(false);
    EXPECT_EQ(questions(), QStringList{"yesno: File: " + file("Groups.cds")
                                       + " AlreadyExists. Do you want to Replace the File ?"});
    EXPECT_TRUE(QFile::exists(file("Favorites.cds")));
    EXPECT_FALSE(QFile::exists(file("Options.cds")));
    EXPECT_FALSE(QFile::exists(file("EMailCfg.cds")));

    // A foreign copy (the groups table under the favorites' name) is
    // refused and named; the other files go on.
    QFile::remove(copy("Favorites.cds"));
    // The groups table under an upper-case favorites name, which the restore is expected to find
    // and name in its refusal.
    ASSERT_TRUE(QFile::copy(copy("Groups.CDS"), copy("FAVORITES.CDS")));
    const QByteArray favoritesBefore = bytesOf(file("Favorites.cds"));
    addGroup("Books");
    // Two questions now: the favorites file restored above exists at the root again, and so does
    // the groups file.
    services.answers = {Answer::Yes, Answer::Yes};
    run(false);
    EXPECT_EQ(bytesOf(file("Favorites.cds")), favoritesBefore);
    // A refused file does not stop the others: the groups still come back without "Books".
    EXPECT_FALSE(groupNames(file("Groups.cds")).contains("Books")) << "the groups were still restored";
    EXPECT_TRUE(options().Label7->text().contains("FAVORITES.CDS"));
    ASSERT_FALSE(services.warnings().isEmpty());
    EXPECT_TRUE(services.warnings().last().contains("FAVORITES.CDS"));
}

TEST_F(BackupRestore, RestoredOptionsApplyAtTheNextStart)
{
    start();
    // Edit34 holds the local user name, which the checks below read back as LOCAL_USER.
    options().Edit34->setText("Ann");
    options().SaveBtnClick();
    run(true);
    options().Edit34->setText("Bob");
    options().SaveBtnClick();
    // Five Yes answers, one for each file that exists both at the root and in the backup.
    services.answers = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
    run(false);
    // The running window already carries the restored name, not the "Bob" saved after the backup.
    EXPECT_EQ(main().Options().LOCAL_USER, "Ann");
    stop();
    // A fresh start reads "Ann" back, so nothing written while closing brings back "Bob".
    start();
    EXPECT_EQ(main().Options().LOCAL_USER, "Ann");
}
