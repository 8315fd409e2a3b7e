// Work not saved is never set aside without a word: closing the window,
// opening another document (a PDF's conversion included) or another
// picture, or a new picture first ask "Save changes to <name>?". Cancel
// keeps everything as it was, Yes saves first, No lets the changes go.
#include "ImageTabTestSupport.h"

#include "app/CnvPDF1.h"
#include "app/DocumentReader.h"
#include "platform/core/SafeFile.h"
#include "platform/imaging/PictureKinds.h"
#include "richtext/control/RichEditor.h"

#include <QTest>

#include <functional>
#include <vector>

using namespace qx::app;
using qx::desktop::Answer;

namespace {

struct SaveChanges : ImageTabFixture {
    qx::richtext::TQxRichEditor &editor() const { return *documents().RichEditor1; }
    QString text() const { return editor().ContentAsPlainText(); }

    void type(const char *AText)
    {
        editor().setFocus();
        QTest::keyClicks(&editor(), QLatin1String(AText));
    }

    // A document file in the native format holding AText, written aside
    // from the editor.
    QString documentFile(const QString &AName, const QString &AText)
    {
        qx::richtext::TQxRichEditorBase document;
        document.AddText(AText);
        document.SaveToFile(file(AName));
        return file(AName);
    }

    QStringList questions() const { return services.asked.filter("yesnocancel:"); }

    // A line drawn on the picture with the line tool.
    void draw()
    {
        DrawingsOf(main()).TDLineClick();
        DrawingsOf(main()).Image1MouseDown(Qt::LeftButton, 5, 5);
        DrawingsOf(main()).Image1MouseMove(30, 30);
        DrawingsOf(main()).Image1MouseUp(Qt::LeftButton, 30, 30);
    }

    bool converterRunning() const { return forms->CnvPDF1->isVisible(); }

    struct Action {
        const char *what;
        // Chooses its file (after the save's, for Yes) and runs the action.
        std::function<void()> act;
        // The action went ahead.
        std::function<bool()> done;
    };

    // Each action, after each answer to the question, on work made anew by
    // AChange (which starts the program). Cancel keeps what AKept checks,
    // and the window; Yes saves into ASaved, which ASavedHolds checks.
    void everyAnswer(const std::vector<Action> &AActions, const std::function<void()> &AChange,
                     const QString &AQuestion, const QString &ASaved, const std::function<bool()> &AKept,
                     const std::function<bool()> &ASavedHolds)
    {
        for (const Action &a : AActions) {
            for (const Answer answer : {Answer::Cancel, Answer::No, Answer::Yes}) {
                SCOPED_TRACE(std::string(a.what) + " " + std::to_string(int(answer)));
                QFile::remove(ASaved);
                AChange();
                services.asked.clear();
                services.threeWayAnswers = {answer};
                if (answer == Answer::Yes)
                    services.fileChoices.push_back(FakeDesktopServices::FileChoice{ASaved});
                a.act();

                EXPECT_EQ(questions(), QStringList{"yesnocancel: " + AQuestion});
                EXPECT_EQ(a.done(), answer != Answer::Cancel);
                if (answer == Answer::Cancel) {
                    EXPECT_TRUE(AKept());
                    EXPECT_TRUE(main().isVisible());
                    EXPECT_TRUE(services.asked.filter("open:").isEmpty()) << "nothing was chosen";
                }
                EXPECT_EQ(QFileInfo::exists(ASaved), answer == Answer::Yes);
                if (answer == Answer::Yes) {
                    EXPECT_TRUE(ASavedHolds());
                }
                services.fileChoices.clear();
                stop();
            }
        }
    }
};

TEST_F(SaveChanges, TypedTextIsAskedAboutBeforeTheDocumentGoes)
{
    const std::vector<Action> actions = {
        {"close", [this] { main().close(); }, [this] { return !main().isVisible(); }},
        {"open",
         [this] {
             services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("other.rte")});
             documents().DCOpenBtnClick();
         },
         [this] { return text() == "the other document"; }},
        {"open a PDF",
         [this] {
             services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("scan.pdf")});
             documents().DCOpenBtnClick();
             EXPECT_TRUE(QTest::qWaitFor([this] { return !converterRunning(); }, 10000));
         },
         [this] {
             // No conversion service is set up: it says so, and the
             // document stays until a converted one could replace it.
             return services.warnings().filter("not set up").size() == 1 && text() == "typed";
         }},
    };
    everyAnswer(
        actions,
        [this] {
            start();
            documentFile("other.rte", "the other document");
            qx::WriteFileAtomically(file("scan.pdf"), "%PDF-1.4\n%%EOF\n");
            type("typed");
        },
        "Save changes to the document?", file("saved.rte"), [this] { return text() == "typed"; },
        [this] {
            return ReadDocumentFile(editor(), file("saved.rte"), TDocumentKind::Native)->ContentAsPlainText()
                   == "typed";
        });
}

TEST_F(SaveChanges, OnlyChangesSinceTheLastOpenOrSaveAreAskedAbout)
{
    start();
    const QString first = documentFile("first.rte", "first");
    const QString second = documentFile("second.rte", "second");
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{first});
    documents().DCOpenBtnClick();
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{second});
    documents().DCOpenBtnClick();
    EXPECT_EQ(text(), "second");
    EXPECT_TRUE(questions().isEmpty()) << "opened, not changed";

    // Changed and saved: nothing left to ask about; a change after that is
    // asked about under the name it was saved as, one after an open under
    // the name opened.
    type("x");
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("kept.rte")});
    documents().DCSaveBtnClick();
    EXPECT_TRUE(QFileInfo::exists(file("kept.rte")));
    type("z");
    services.threeWayAnswers = {Answer::Cancel};
    documents().DCOpenBtnClick();
    EXPECT_EQ(questions(), QStringList{"yesnocancel: Save changes to kept.rte?"});
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("kept.rte")});
    documents().DCSaveBtnClick();
    services.asked.clear();
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{first});
    documents().DCOpenBtnClick();
    EXPECT_TRUE(questions().isEmpty());
    type("y");
    services.threeWayAnswers = {Answer::Cancel};
    documents().DCOpenBtnClick();
    EXPECT_EQ(questions(), QStringList{"yesnocancel: Save changes to first.rte?"});

    // A save that does not happen keeps the document as well.
    services.asked.clear();
    services.threeWayAnswers = {Answer::Yes};
    main().close(); // the save dialog is cancelled
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(services.asked.filter("save:").size(), 1);
    EXPECT_EQ(text(), "yfirst");
}

TEST_F(SaveChanges, APasteOrABackspaceAloneIsAskedAbout)
{
    // A list of one item, "item", as a document of its own.
    {
        qx::richtext::TQxRichEditorBase document;
        for (const QChar c : QStringLiteral("item"))
            document.InsertChar(c);
        document.SetSelectionBullets(qx::richtext::btCircle);
        document.SaveToFile(file("list.rte"));
    }
    documentFile("plain.rte", "first");
    auto key = [this](Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
        editor().setFocus();
        QTest::keyClick(&editor(), AKey, AModifiers);
    };
    struct Case {
        const char *what;
        const char *document;
        std::function<void()> edit;
        QString after;
    };
    const std::vector<Case> cases = {
        {"copy and paste", "plain.rte",
         [&] {
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_C, Qt::ControlModifier);
             key(Qt::Key_End, Qt::ControlModifier);
             key(Qt::Key_V, Qt::ControlModifier);
         },
         "firstfirst"},
        {"Backspace at the list's end", "list.rte",
         [&] {
             editor().SetCaret(qx::richtext::cpEndDoc);
             key(Qt::Key_Backspace);
         },
         "ite"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start();
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{file(c.document)});
        documents().DCOpenBtnClick();
        c.edit();
        EXPECT_EQ(text(), c.after);
        services.asked.clear();
        services.threeWayAnswers = {Answer::Cancel};
        main().close();
        EXPECT_EQ(questions(), QStringList{QStringLiteral("yesnocancel: Save changes to %1?").arg(c.document)});
        EXPECT_TRUE(main().isVisible());
        stop();
    }

    // A copy alone changes nothing; Undo takes a paste back alone, not the
    // typing before it.
    start();
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("plain.rte")});
    documents().DCOpenBtnClick();
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_End, Qt::ControlModifier);
    services.asked.clear();
    services.threeWayAnswers = {Answer::Cancel};
    main().close();
    EXPECT_TRUE(questions().isEmpty()) << "copied, not changed";
    type("c");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "firstcfirst");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "firstc");
}

TEST_F(SaveChanges, DrawingIsAskedAboutBeforeThePictureGoes)
{
    const std::vector<Action> actions = {
        {"close", [this] { main().close(); }, [this] { return !main().isVisible(); }},
        {"open",
         [this] {
             services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("white.png")});
             DrawingsOf(main()).DOpenBtnClick();
         },
         [this] { return DrawingsOf(main()).Image1->bitmap().pixel(0, 0) == 0xFFFFFFFFu; }},
        {"new", [this] { DrawingsOf(main()).DNewBtnClick(); },
         [this] { return DrawingsOf(main()).Image1->bitmap().size() == QSize(640, 448); }},
    };
    QImage drawn;
    everyAnswer(
        actions,
        [&] {
            startOnImageTab();
            ASSERT_TRUE(solid(QSize(50, 40), 0xFFFFFFFFu).save(file("white.png")));
            openPicture(solid(QSize(50, 40), 0xFF000000u), "black.png");
            draw();
            drawn = DrawingsOf(main()).Image1->bitmap();
        },
        "Save changes to black.png?", file("saved.png"), [&] { return DrawingsOf(main()).Image1->bitmap() == drawn; },
        [&] { return QImage(file("saved.png")).convertToFormat(drawn.format()) == drawn; });
}

// Yes to the picture's question proposes the picture's own name, folder
// and kind, whatever kind the last save had.
TEST_F(SaveChanges, YesProposesThePicturesOwnNameFolderAndKind)
{
    startOnImageTab();
    ASSERT_TRUE(QDir(root()).mkpath("photos/2024"));
    const struct {
        const char *name;
        int kind; // the picture filter, counted from 1
    } cases[] = {
        {"photos/2024/beach.png", 5},
        {"photos/Snow.GIF", 8},
        {"photos/2024/sun.jpeg", 1},
        {"scan.Tif", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qx::imaging::savePicture(solid(QSize(50, 40), 0xFF000000u), file(c.name));
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{file(c.name)});
        services.threeWayAnswers = {Answer::No}; // the drawing of the case before goes
        DrawingsOf(main()).DOpenBtnClick();
        draw();
        services.threeWayAnswers = {Answer::Yes};
        services.fileChoices.push_back(std::nullopt); // the save dialog is cancelled
        DrawingsOf(main()).DNewBtnClick();
        const qx::desktop::FileDialogOptions &proposed = services.dialogs.last();
        EXPECT_EQ(proposed.title, "Enter Name and Extension to Save Image");
        EXPECT_EQ(proposed.fileName, file(c.name));
        EXPECT_EQ(proposed.filterIndex, c.kind);
        EXPECT_NE(DrawingsOf(main()).Image1->bitmap().size(), QSize(640, 448)) << "nothing saved, nothing new";
    }
}

TEST_F(SaveChanges, APictureBackAsOpenedOrSavedIsNotAskedAbout)
{
    startOnImageTab();
    openPicture(solid(QSize(50, 40), 0xFF000000u), "black.png");
    draw();
    DrawingsOf(main()).DUndoBtnClick();
    DrawingsOf(main()).DNewBtnClick();
    EXPECT_TRUE(questions().isEmpty()) << "undone";

    draw();
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("drawing.png")});
    DrawingsOf(main()).DSavePicBtnClick();
    openPicture(solid(QSize(50, 40), 0xFF000000u), "black2.png");
    EXPECT_TRUE(questions().isEmpty()) << "saved";

    // A new picture with a drawing has no name ye
    DrawingsOf(main()).DNewBtnClick();
    draw();
    services.threeWayAnswers = {Answer::Cancel};
    DrawingsOf(main()).DOpenBtnClick();
    EXPECT_EQ(questions(), QStringList{"yesnocancel: Save changes to the picture?"});
}

} // namespace
