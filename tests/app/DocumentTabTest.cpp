// The "Edit Document" tab: its controls, saving in the format a name or
// filter says with the native companion, opening by extension without
// risking the document, the correction of typed words and the spelling
// check with its panel.
#include "AppFixture.h"
#include "FakeTabHost.h"

#include "app/CnvPDF1.h"
#include "app/DocumentReader.h"
#include "app/tabs/DocumentsTabHost.h"
#include "pdf/PDFCoreModules.h"
#include "pdf/QxRichEditorPDFIO.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "richtext/control/RichEditor.h"
#include "richtext/control/RichEditorSpellCheck.h"
#include "richtext/control/RichEditorSpellCheckPanel.h"
#include "richtext/control/RichEditorToolBars.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/TextElement.h"
#include "richtext_formats/RichEditorIO.h"
#include "support/DeclaredPng.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QBuffer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace qx::app;
using qx::richtext::TQxRichEditor;

namespace {

struct DocumentTab : AppFixture {
    TQxRichEditor &editor() const { return *documents().RichEditor1; }

    // The document every save and open test starts from: accented text, a
    // euro sign and two lines.
    void typeDocument()
    {
        editor().Clear();
        editor().AddText(QStringLiteral("Gr\u00FC\u00DFe \u20AC 5"));
        editor().AddLineBreak();
        editor().AddText(QStringLiteral("second line"));
    }

    void saveAs(const QString &AFileName, int AFilterIndex = 0)
    {
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{AFileName, AFilterIndex});
        documents().DCSaveBtnClick();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone";
    }

    void open(const QString &AFileName)
    {
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{AFileName, 0});
        documents().DCOpenBtnClick();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone";
    }

    QStringList filesIn(const QString &AFolder) const { return QDir(AFolder).entryList(QDir::Files, QDir::Name); }

    // The text of a file as our own reader of its kind reads it.
    QString readBack(const QString &AFileName, TDocumentKind AKind) const
    {
        return ReadDocumentFile(editor(), AFileName, AKind)->ContentAsPlainText();
    }

    // The spell checker answers in the order it was asked (an answer it
    // keeps, at once): once a word it never saw is answered, so is every
    // suggestion asked for before.
    void waitForSuggestions()
    {
        static int asked = 0;
        bool answered = false;
        documents().RichEditorSpellCheck1->FindFirstSuggestion(QStringLiteral("qxwait%1").arg(++asked), true,
                                                               [&](const QString &) { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 60000));
    }

    void type(const QString &AText)
    {
        for (QChar c : AText)
            editor().InsertChar(c);
    }

    QStringList errorWords() const
    {
        QStringList words;
        for (const auto &element : editor().Context()->Content())
            if (const auto *run = qx::richtext::ElementAs<qx::richtext::TTextElement>(element.get()); run && run->Error)
                words << run->Text;
        return words;
    }

    static QString run(const QString &AProgram, const QStringList &AArguments, int *AExitCode = nullptr)
    {
        QProcess process;
        process.start(AProgram, AArguments);
        process.waitForFinished(60000);
        if (AExitCode)
            *AExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    const QString documentText = QStringLiteral("Gr\u00FC\u00DFe \u20AC 5\r\nsecond line");
};

TEST_F(DocumentTab, HasItsControlsAndComponentsSetUp)
{
    TQuillex1 &w = start();
    for (const char *name :
         {"RichEditor1", "QxRichEditorEditToolBar1", "QxRichEditorFormatToolBar1", "QxRichEditorProofingToolBar1",
          "RichEditorSpellCheckPanel1", "RichEditorSpellCheck1", "QxRichEditorRTFIO1", "QxRichEditorHTMLIO1",
          "QxRichEditorPDFIO1", "DCOpenBtn", "DCSaveBtn", "DCSendBtn", "DCSplitter"})
        EXPECT_NE(w.findChild<QObject *>(name), nullptr) << name;
    EXPECT_EQ(DocumentsOf(w).DCOpenBtn->toolTip(), "Open RTE files for editing.");
    EXPECT_EQ(DocumentsOf(w).DCSaveBtn->toolTip(), "Save Document File as RTE, RTF, HTML or PDF");
    EXPECT_EQ(DocumentsOf(w).DCSendBtn->toolTip(), "Send Document to other PC or Device on the LAN");
    EXPECT_TRUE(DocumentsOf(w).DCSplitter->isAncestorOf(DocumentsOf(w).RichEditor1));
    EXPECT_FALSE(DocumentsOf(w).RichEditorSpellCheckPanel1->isVisible());
    EXPECT_EQ(editor().GetFont().Size, 14);
    EXPECT_TRUE(editor().WantTab());
    EXPECT_EQ(DocumentsOf(w).QxRichEditorRTFIO1->RichEditor(), DocumentsOf(w).RichEditor1);
    EXPECT_EQ(DocumentsOf(w).QxRichEditorHTMLIO1->RichEditor(), DocumentsOf(w).RichEditor1);
    EXPECT_EQ(DocumentsOf(w).RichEditorSpellCheck1->RichEditor(), DocumentsOf(w).RichEditor1);
    EXPECT_EQ(DocumentsOf(w).QxRichEditorPDFIO1->RichEditor(), DocumentsOf(w).RichEditor1);
    const qx::pdf::TQxPDFIOOptions &pdf = DocumentsOf(w).QxRichEditorPDFIO1->Options();
    EXPECT_EQ(pdf.Header(), "PDF Header");
    EXPECT_EQ(pdf.Footer(), "PDF Footer");
    EXPECT_EQ(pdf.PageNumberFormat(), "%d");
    for (const auto *font : {&pdf.DefaultFont(), &pdf.HeaderFont(), &pdf.FooterFont(), &pdf.PageNumberFont()})
        EXPECT_EQ(font->Name(), "Arial");

    TCnvPDF1 &converter = *forms->CnvPDF1;
    EXPECT_EQ(converter.windowTitle(), "Convert PDF to RTF");
    for (const char *name : {"Label1", "Label2", "ProgressBar1", "QxCloudConvert1"})
        EXPECT_NE(converter.findChild<QObject *>(name), nullptr) << name;
    EXPECT_FALSE(converter.isVisible());
}

TEST_F(DocumentTab, SavesTheFormatTheNameOrFilterSaysWithANativeCompanionFirst)
{
    start();
    qx::pdf::InitializePDFCoreModules();
    const auto modules = qScopeGuard([] { qx::pdf::FinalizePDFCoreModules(); });
    typeDocument();
    const struct {
        const char *name;
        int filterIndex;
        const char *saved;
        QStringList files;
    } cases[] = {
        {"letter.rtf", 0, "letter.rtf", {"letter.RTE", "letter.rtf"}},
        {"notes.rte", 0, "notes.rte", {"notes.rte"}},
        {"notes", 4, "notes.TXT", {"notes.RTE", "notes.TXT"}},
        {"report.pdf", 0, "report.pdf", {"report.RTE", "report.pdf"}},
        {"page.htm", 0, "page.htm", {"page.RTE", "page.htm"}},
        {"x.doc", 0, "x.doc", {"x.RTE", "x.doc"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = file(QStringLiteral("save-%1-%2").arg(QLatin1String(c.name)).arg(c.filterIndex));
        ASSERT_TRUE(QDir().mkpath(folder));
        saveAs(folder + "/" + QLatin1String(c.name), c.filterIndex);
        EXPECT_EQ(filesIn(folder), c.files);
        // The document is the file saved now, as after an open.
        const QString saved = folder + "/" + QLatin1String(c.saved);
        EXPECT_EQ(main().Controls().Label1->text(), saved);
        EXPECT_EQ(documents().CurrentFile(), saved);
        if (c.files.size() > 1) {
            EXPECT_EQ(readBack(folder + "/" + c.files.filter(".RTE").front(), TDocumentKind::Native),
                      documentText);
        }
    }
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();

    // Each format reads back: RTF and HTML in our readers, the PDF in the
    // PDF tools, plain text as Windows-1252 with CR LF.
    EXPECT_EQ(readBack(file("save-letter.rtf-0/letter.rtf"), TDocumentKind::StrictRTF).trimmed(), documentText);
    EXPECT_EQ(readBack(file("save-page.htm-0/page.htm"), TDocumentKind::HTML).trimmed(), documentText);
    EXPECT_EQ(qx::ReadWholeFile(file("save-notes-4/notes.TXT"), 1000), "Gr\xFC\xDF" "e \x80 5\r\nsecond line");
    EXPECT_EQ(qx::ReadWholeFile(file("save-x.doc-0/x.doc"), 1000), "Gr\xFC\xDF" "e \x80 5\r\nsecond line");
    const QString pdf = file("save-report.pdf-0/report.pdf");
    int status = -1;
    run("qpdf", {"--check", pdf}, &status);
    EXPECT_EQ(status, 0);
    const QString text = run("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    for (const char *expected : {"Gr\u00FC\u00DFe \u20AC 5", "second line", "PDF Header", "PDF Footer"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}

// Names up to the file system's limit save, the native companion too: the
// temporary file a save starts from is named to fit whatever the target,
// and a companion whose ".RTE" would not fit is cut to the limit, never
// inside a character.
TEST_F(DocumentTab, NamesOfUpTo255BytesSave)
{
    start();
    typeDocument();
    const QString e = QStringLiteral("\u00E9"); // two bytes in UTF-8
    // A name typed without an extension takes the one of its format, cut to
    // leave room for it as a companion's is.
    const struct {
        const char *what;
        QString name;
        int filterIndex;
        QString saved;
        TDocumentKind written;
        QString companion;
    } cases[] = {
        {"251 and .rtf", QString(251, u'n') + ".rtf", 0, QString(251, u'n') + ".rtf", TDocumentKind::StrictRTF,
         QString(251, u'n') + ".RTE"},
        {"251, RTF filter", QString(251, u'n'), 1, QString(251, u'n') + ".RTF", TDocumentKind::StrictRTF,
         QString(251, u'n') + ".RTE"},
        {"252, RTF filter", QString(252, u'n'), 1, QString(251, u'n') + ".RTF", TDocumentKind::StrictRTF,
         QString(251, u'n') + ".RTE"},
        {"255, RTF filter", QString(255, u'n'), 1, QString(251, u'n') + ".RTF", TDocumentKind::StrictRTF,
         QString(251, u'n') + ".RTE"},
        {"255 and .md", QString(252, u'n') + ".md", 0, QString(252, u'n') + ".md", TDocumentKind::Text,
         QString(251, u'n') + ".RTE"},
        {"253 in two-byte letters", e.repeated(126) + "n", 1, e.repeated(125) + ".RTF", TDocumentKind::StrictRTF,
         e.repeated(125) + ".RTE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = file(QLatin1String(c.what));
        ASSERT_TRUE(QDir().mkpath(folder));
        saveAs(folder + "/" + c.name, c.filterIndex);
        EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
        QStringList expected{c.saved, c.companion};
        expected.sort();
        EXPECT_EQ(filesIn(folder), expected);
        EXPECT_EQ(readBack(folder + "/" + c.saved, c.written).trimmed(), documentText);
        EXPECT_EQ(readBack(folder + "/" + c.companion, TDocumentKind::Native), documentText);
        services.asked.clear();
    }
}

// Whatever Save writes, Open opens: a name typed without an extension is
// saved under the extension of its format, so the open dialog lists it and
// the name typed again, or its whole path, finds it.
TEST_F(DocumentTab, WhatSaveWritesOpenOpens)
{
    start();
    const struct {
        const char *typed;
        int filterIndex;
        const char *written;
        TDocumentKind kind;
    } cases[] = {
        {"myletter", 2, "myletter.RTE", TDocumentKind::Native},
        {"report", 1, "report.RTF", TDocumentKind::StrictRTF},
        {"page", 3, "page.HTML", TDocumentKind::HTML},
        {"notes", 4, "notes.TXT", TDocumentKind::Text},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        typeDocument();
        const QString folder = file(QLatin1String(c.typed));
        ASSERT_TRUE(QDir().mkpath(folder));
        saveAs(folder + "/" + c.typed, c.filterIndex);
        const QString written = folder + "/" + c.written;
        ASSERT_TRUE(QFileInfo::exists(written));
        EXPECT_EQ(readBack(written, c.kind).trimmed(), documentText);

        // Chosen in the open dialog's list, and typed again, which the
        // dialog completes with its default extension.
        editor().Clear();
        open(written);
        EXPECT_EQ(editor().ContentAsPlainText().trimmed(), documentText);
        const QString typedAgain = folder + "/" + c.typed + "." + services.dialogs.last().defaultExt;
        editor().Clear();
        open(typedAgain);
        EXPECT_EQ(editor().ContentAsPlainText().trimmed(), documentText) << typedAgain.toStdString();
        const QStringList patterns = qx::desktop::qtNameFilters(services.dialogs.last().filter);
        EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(), [&](const QString &AFilter) {
            const QString inside = AFilter.section(u'(', 1).chopped(1);
            return QDir::match(inside.split(u' '), QString::fromLatin1(c.written).toLower())
                   || QDir::match(inside.split(u' '), QLatin1String(c.written));
        })) << "listed by the open dialog";
    }
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();

    // A file of the completed name that is no file of the document's is
    // replaced only after Yes.
    qx::WriteFileAtomically(file("taken.RTE"), "someone else's");
    services.asked.clear();
    services.answers = {qx::desktop::Answer::No};
    saveAs(file("taken"), 2);
    EXPECT_EQ(qx::ReadWholeFile(file("taken.RTE"), 100), "someone else's");
    EXPECT_FALSE(QFileInfo::exists(file("taken")));
    ASSERT_EQ(services.asked.filter("yesno:").size(), 1);
    EXPECT_TRUE(services.asked.filter("yesno:").front().contains(QDir::toNativeSeparators(file("taken.RTE"))));
    services.answers = {qx::desktop::Answer::Yes};
    saveAs(file("taken"), 2);
    EXPECT_EQ(readBack(file("taken.RTE"), TDocumentKind::Native), documentText);
}

// A save whose document cannot be written leaves nothing behind: not the
// native companion, and no file it would have replaced changes.
TEST_F(DocumentTab, ASaveThatFailsLeavesNothingBehind)
{
    start();
    typeDocument();
    const QString tooLong = QString(252, u'n');
    const struct {
        const char *what;
        QString name;
        QString existing; // a file there before, which stays as it was
    } cases[] = {
        {"RTF, 256 bytes", tooLong + ".rtf", QString()},
        {"HTML, 256 bytes", tooLong + ".htm", QString()},
        {"text, 256 bytes", tooLong + ".txt", QString()},
        {"RTF, old companion", tooLong + ".rtf", QString(251, u'n') + ".RTE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = file(QLatin1String(c.what));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!c.existing.isEmpty())
            qx::WriteFileAtomically(folder + "/" + c.existing, "old copy");
        services.asked.clear();
        services.answers = {qx::desktop::Answer::Yes};
        saveAs(folder + "/" + c.name);
        ASSERT_EQ(services.warnings().size(), 1);
        EXPECT_TRUE(services.warnings().front().startsWith("Cannot save")) << services.warnings().front().toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  c.existing.isEmpty() ? QStringList() : QStringList{c.existing});
        if (!c.existing.isEmpty())
            EXPECT_EQ(qx::ReadWholeFile(folder + "/" + c.existing, 100), "old copy");
    }
}

// A picture that a PDF cannot hold is named once the PDF is saved, rather
// than missing from it without a word.
TEST_F(DocumentTab, APictureLeftOutOfASavedPDFIsNamed)
{
    start();
    qx::pdf::InitializePDFCoreModules();
    const auto modules = qScopeGuard([] { qx::pdf::FinalizePDFCoreModules(); });
    typeDocument();
    QImage wide(70000, 1, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    editor().AddImage(wide);
    saveAs(file("wide.pdf"));
    EXPECT_TRUE(QFileInfo::exists(file("wide.pdf")));
    EXPECT_EQ(main().Controls().Label1->text(), file("wide.pdf"));
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings()[0].contains("wide.pdf")) << services.warnings()[0].toStdString();
    EXPECT_TRUE(services.warnings()[0].contains("70000 x 1 pixels")) << services.warnings()[0].toStdString();
}

TEST_F(DocumentTab, AForeignCompanionIsReplacedOnlyAfterYes)
{
    start();
    typeDocument();
    const QString companion = file("x.RTE");
    qx::WriteFileAtomically(companion, "someone else's");

    services.answers = {qx::desktop::Answer::No};
    saveAs(file("x.doc"));
    EXPECT_EQ(qx::ReadWholeFile(companion, 100), "someone else's");
    EXPECT_TRUE(QFileInfo::exists(file("x.doc"))) << "No skips only the companion";
    ASSERT_EQ(services.asked.filter("yesno:").size(), 1);
    EXPECT_TRUE(services.asked.filter("yesno:").front().contains(QDir::toNativeSeparators(companion)));

    // Declining made it no file of the document's: asked again.
    services.answers = {qx::desktop::Answer::Yes};
    saveAs(file("x.doc"));
    EXPECT_EQ(services.asked.filter("yesno:").size(), 2);
    EXPECT_EQ(readBack(companion, TDocumentKind::Native), documentText);

    // Now it is the document's own: later saves write it without asking, as
    // they do the companion of the document opened.
    saveAs(file("x.txt"));
    EXPECT_EQ(services.asked.filter("yesno:").size(), 2);
    open(file("x.doc"));
    qx::WriteFileAtomically(file("x.RTE"), "stale copy");
    saveAs(file("x.rtf"));
    EXPECT_EQ(services.asked.filter("yesno:").size(), 2);
    EXPECT_EQ(readBack(companion, TDocumentKind::Native), documentText + "\r\n");
}

TEST_F(DocumentTab, OpensByExtensionAndKeepsTheDocumentWhenTheFileCannotBeRead)
{
    start();
    typeDocument();
    const QString source = file("source.rte");
    editor().SaveToFile(source);
    documents().QxRichEditorRTFIO1->Save(file("source.rtf"));
    documents().QxRichEditorHTMLIO1->Save(file("source.htm"), QString());
    qx::WriteFileAtomically(file("source.txt"), "Gr\xFC\xDF" "e \x80 5\r\nsecond line");
    qx::WriteFileAtomically(file("source.log"), "Gr\xFC\xDF" "e \x80 5\nsecond line\n");
    for (const char *name : {"source.rte", "source.txt", "source.rtf", "source.htm", "source.log"}) {
        editor().Clear();
        open(file(name));
        EXPECT_EQ(editor().ContentAsPlainText().trimmed(), documentText) << name;
        EXPECT_EQ(main().Controls().Label1->text(), file(name));
        EXPECT_EQ(documents().CurrentFile(), file(name));
    }
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();

    // A damaged native file, and one that is not there: a message, and the
    // document, the status label and the current file stay.
    qx::WriteFileAtomically(file("damaged.rte"), "TPF0\x0BTRichEditor\x04junk\xFF\xFF");
    for (const char *name : {"damaged.rte", "missing.txt"}) {
        open(file(name));
        EXPECT_EQ(editor().ContentAsPlainText().trimmed(), documentText) << name;
        EXPECT_EQ(main().Controls().Label1->text(), file("source.log"));
        EXPECT_EQ(documents().CurrentFile(), file("source.log"));
    }
    ASSERT_EQ(services.warnings().size(), 2);
    EXPECT_TRUE(services.warnings().at(0).contains("damaged.rte"));
}

// RTF the reader refuses is named with its reason, and the document, its
// caret and its undo steps stay; only a file that is no RTF at all is read
// as the text it is.
TEST_F(DocumentTab, ARefusedRTFIsNamedAndOnlyWhatIsNoRTFReadsAsText)
{
    start();
    typeDocument();
    editor().SetCaret(3);
    editor().InsertText(QStringLiteral("x"));
    const QString before = editor().ContentAsPlainText();
    const int undoSteps = editor().UndoRedoCount();
    // More groups than the reader takes, in lines of 1000 characters.
    const QByteArray line = QByteArray("{}").repeated(500) + "\r\n";
    qx::WriteFileAtomically(file("many.rtf"),
                            "{\\rtf1\r\n" + line.repeated(int(qx::limits::MaxRtfObjects / 500) + 1) + "}");
    open(file("many.rtf"));
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().back().contains("many.rtf")) << services.warnings().back().toStdString();
    EXPECT_TRUE(services.warnings().back().contains("2,000,000")) << services.warnings().back().toStdString();
    EXPECT_EQ(editor().ContentAsPlainText(), before);
    EXPECT_EQ(editor().SelStart(), 4);
    EXPECT_EQ(editor().UndoRedoCount(), undoSteps);
    EXPECT_NE(documents().CurrentFile(), file("many.rtf"));
    EXPECT_NE(main().Controls().Label1->text(), file("many.rtf"));

    qx::WriteFileAtomically(file("notes.rtf"), "plain notes, no RTF\r\nsecond line\r\n");
    open(file("notes.rtf"));
    EXPECT_EQ(editor().ContentAsPlainText().trimmed(), "plain notes, no RTF\r\nsecond line");
    EXPECT_EQ(documents().CurrentFile(), file("notes.rtf"));
    EXPECT_EQ(services.warnings().size(), 1);
}

// A picture too large to take in is left out of the opened document, and a
// warning says how many were left out and why.
TEST_F(DocumentTab, PicturesLeftOutOfAnOpenAreNamed)
{
    start();
    typeDocument();
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(0xFF336699u);
    editor().AddImage(picture);
    editor().AddImage(picture);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    editor().SaveToStream(stream);
    qx::WriteFileAtomically(file("pictures.rte"), qx::test::DeclarePngSize(stream.data(), 1, 60000, 60000));
    open(file("pictures.rte"));
    EXPECT_EQ(editor().ContentAsPlainText().trimmed(), documentText);
    int pictures = 0;
    for (const auto &element : editor().Context()->Content())
        pictures += qx::richtext::ElementIs<qx::richtext::TPictureElement>(element.get());
    EXPECT_EQ(pictures, 1);
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().front().contains("pictures.rte"));
    EXPECT_TRUE(services.warnings().front().contains("1 picture was left out because it is too large"))
        << services.warnings().front().toStdString();
    EXPECT_EQ(documents().CurrentFile(), file("pictures.rte"));
}

// A picture whose data cannot be read is left out of an opened RTF file, and
// named as a paste of it would be.
TEST_F(DocumentTab, DamagedPicturesOfAnOpenAreNamed)
{
    start();
    qx::WriteFileAtomically(file("damaged.rtf"), "{\\rtf1\\ansi before {\\pict\\pngblip 89504e470d0a1a0a0000} after}");
    open(file("damaged.rtf"));
    EXPECT_EQ(editor().ContentAsPlainText(), "before  after");
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().front().contains("damaged.rtf"));
    EXPECT_TRUE(services.warnings().front().contains("1 picture was left out because it cannot be read"))
        << services.warnings().front().toStdString();
}

// A read that takes longer than half a second shows its progress; a quick
// one shows nothing. The clock moves on 300 ms at each reading, and a
// picture's decoder reports every 256 rows. A read the user stops (Cancel,
// or closing the window) leaves the document as it was, however far it
// came; the close goes on once the read has stopped, asking about the
// document as it then is.
TEST_F(DocumentTab, ALongReadShowsItsProgressAndStopsWithNothingChanged)
{
    enum TAction { kNone, kCancel, kClose };
    const struct {
        const char *name;
        qint64 clockStepMs;
        TAction action;
        bool opened;
    } cases[] = {
        {"quick", 0, kNone, true},
        {"long", 300, kNone, true},
        {"cancelled", 300, kCancel, false},
        {"window closed", 300, kClose, false},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // A file of its own each round: a picture read before would be taken
        // again without decoding it.
        const QString name = file(QStringLiteral("long%1.rte").arg(++round));
        {
            TQxRichEditor source;
            QImage picture(200, 1200, QImage::Format_RGB32);
            picture.fill(qRgb(50, 60, 10 * round));
            source.AddText(QStringLiteral("read"));
            source.AddImage(picture);
            source.SaveToFile(name);
        }
        typeDocument();
        services.asked.clear();
        services.clockStepMs = c.clockStepMs;

        struct ShowSpy : QObject {
            std::function<void(QProgressDialog &)> onShow;
            int shown = 0;
            bool eventFilter(QObject *AWatched, QEvent *AEvent) override
            {
                if (AEvent->type() == QEvent::Show && AWatched->objectName() == QLatin1String("ReadProgress")) {
                    ++shown;
                    // What the user does once the dialog is on screen.
                    auto *dialog = qobject_cast<QProgressDialog *>(AWatched);
                    QTimer::singleShot(0, dialog, [this, dialog] { onShow(*dialog); });
                }
                return false;
            }
        } spy;
        spy.onShow = [&](QProgressDialog &ADialog) {
            if (c.action == kCancel) {
                auto *cancel = ADialog.findChild<QPushButton *>();
                ASSERT_NE(cancel, nullptr);
                cancel->click();
            }
            else if (c.action == kClose)
                main().close();
        };
        qApp->installEventFilter(&spy);
        open(name);
        qApp->removeEventFilter(&spy);
        QApplication::processEvents();

        EXPECT_EQ(spy.shown, c.clockStepMs > 0 ? 1 : 0);
        EXPECT_EQ(documents().findChildren<QProgressDialog *>().size(), 0) << "the dialog goes with the read";
        EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join(' ').toStdString();
        if (c.opened) {
            EXPECT_EQ(editor().ContentAsPlainText().trimmed(), "read");
            EXPECT_EQ(documents().CurrentFile(), name);
        } else {
            EXPECT_EQ(editor().ContentAsPlainText().trimmed(), documentText);
            EXPECT_NE(documents().CurrentFile(), name);
        }
        // Asked before the open, and for a close only once the read ended,
        // about the document as it was.
        const QStringList questions = services.asked.filter(QStringLiteral("yesnocancel:"));
        EXPECT_EQ(questions.size(), c.action == kClose ? 2 : 1) << services.asked.join('|').toStdString();
        EXPECT_EQ(main().isVisible(), c.action != kClose);
        stop();
        services.clockStepMs = 0;
    }
}

TEST_F(DocumentTab, ATypedWordIsLeftCorrectedOrMarked)
{
    start();
    qx::richtext::TRichEditorSpellCheck &spelling = *documents().RichEditorSpellCheck1;
    const QString helo = spelling.FirstSuggestion("helo", true);
    ASSERT_FALSE(helo.isEmpty());
    const struct {
        QString typed;
        QString result;
        QStringList errors;
    } cases[] = {
        {"hello ", "hello ", {}},
        // The dictionary's first suggestion for a known word may be another
        // word ("Helle"); a known word stays as typed.
        {"Hello ", "Hello ", {}},
        {"helo ", helo + " ", {}},
        {"HELO ", helo.toUpper() + " ", {}},
        {"NASA ", "NASA ", {}},
        {"xqzvbnm ", "xqzvbnm ", {"xqzvbnm"}},
    };
    for (const auto &c : cases) {
        editor().Clear();
        type(c.typed);
        waitForSuggestions();
        EXPECT_EQ(editor().ContentAsPlainText(), c.result) << c.typed.toStdString();
        EXPECT_EQ(errorWords(), c.errors) << c.typed.toStdString();
    }
}

// The suggestion is found on the checker's worker: the word is marked at
// once, typing goes on, and the word takes the suggestion when it arrives,
// as an undo step of its own; a word changed meanwhile keeps its change.
TEST_F(DocumentTab, ATypedWordTakesItsSuggestionWhenItArrives)
{
    start();
    const QString helo = documents().RichEditorSpellCheck1->FirstSuggestion("helo", true);
    ASSERT_FALSE(helo.isEmpty());
    editor().Clear();
    type("helo wor");
    EXPECT_EQ(errorWords(), QStringList{"helo"}) << "marked before the suggestion is there";
    waitForSuggestions();
    EXPECT_EQ(editor().ContentAsPlainText(), helo + " wor");
    EXPECT_EQ(errorWords(), QStringList());
    type("ld");
    editor().Undo();
    EXPECT_EQ(editor().ContentAsPlainText(), helo + " wor");
    editor().Undo();
    EXPECT_EQ(editor().ContentAsPlainText(), "helo wor") << "the typing stays";

    // Changed before the answer came: a letter typed into the word, which
    // is still misspelt and keeps its mark.
    editor().Clear();
    type("helo ");
    editor().Caret()->Element = editor().FirstElement();
    editor().Caret()->SetCharIndex(2);
    editor().CaretToSelection();
    type("p");
    waitForSuggestions();
    EXPECT_EQ(editor().ContentAsPlainText(), "heplo ");
    EXPECT_EQ(errorWords(), QStringList{"heplo"});

    // The document replaced, then the window closed, with answers pending.
    editor().Clear();
    type("helo ");
    editor().Clear();
    editor().AddText("helo ");
    waitForSuggestions();
    EXPECT_EQ(editor().ContentAsPlainText(), "helo ");
    type("wrold ");
    stop();
    QTest::qWait(0);
}

TEST_F(DocumentTab, SpellingCheckSelectsTheFirstErrorAndIgnoredWordsStayIgnored)
{
    start();
    const auto check = [this] {
        documents().QxRichEditorProofingToolBar1->CheckBtn->trigger();
        return QTest::qWaitFor([this] { return documents().RichEditorSpellCheckPanel1->isVisible(); }, 30000);
    };
    editor().AddText("A sentnce about Quillexx and Quillexx.");
    ASSERT_TRUE(check());
    EXPECT_EQ(editor().SelectedText(), "sentnce");
    EXPECT_EQ(documents().RichEditorSpellCheckPanel1->ErrorWord(), "sentnce");
    EXPECT_EQ(errorWords(), (QStringList{"sentnce", "Quillexx", "Quillexx"}));
    documents().RichEditorSpellCheckPanel1->IgnoreBtnClick();
    EXPECT_EQ(documents().RichEditorSpellCheckPanel1->ErrorWord(), "Quillexx");
    documents().RichEditorSpellCheckPanel1->IgnoreAllBtnClick();
    EXPECT_EQ(errorWords(), QStringList());
    documents().QxRichEditorProofingToolBar1->CancelBtn->trigger();
    EXPECT_FALSE(documents().RichEditorSpellCheckPanel1->isVisible());

    stop();
    start();
    editor().AddText("Quillexx is no sentnce.");
    ASSERT_TRUE(check());
    EXPECT_EQ(errorWords(), QStringList{"sentnce"});
    EXPECT_TRUE(QFileInfo::exists(file("QXSPELLCHECK.SPLX")));
}

// The tab on its own: what lies outside it goes through its hosts, and the
// status bar only shows its file.
struct DocumentTabAlone : ::testing::Test {
    struct Host : IDocumentsTabHost {
        void SendDocumentToPeer() override { ++sends; }
        void ShowOptionsWindow() override { ++optionShows; }
        std::unique_ptr<QSettings> ProgramSettings() const override { return {}; }
        int sends = 0;
        int optionShows = 0;
    };

    QString file(const QString &AName) const { return QDir(root.path()).filePath(AName); }

    void open(const QString &AFileName)
    {
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{AFileName, 0});
        tab.DCOpenBtnClick();
    }

    QTemporaryDir root;
    FakeDesktopServices services;
    FakeTabHost host{services, root.path()};
    Host documentsHost;
    TDocumentsTab tab{host, documentsHost};
};

TEST_F(DocumentTabAlone, HandsWhatLiesOutsideItToItsHosts)
{
    tab.DCHelpBtnClick();
    EXPECT_EQ(host.helpPages, QStringList{"create_maint_Documents.htm"});
    tab.DOptionsBtnClick();
    EXPECT_EQ(documentsHost.optionShows, 1);
    tab.DCSendBtnClick();
    EXPECT_EQ(documentsHost.sends, 0) << "an empty document is not sent";
    tab.RichEditor1->AddText("a letter");
    tab.DCSendBtnClick();
    EXPECT_EQ(documentsHost.sends, 1);
}

TEST_F(DocumentTabAlone, TheCurrentFileIsTheTabsOwnNotTheStatusText)
{
    const QString letter = file("letter.txt");
    qx::WriteFileAtomically(letter, "Dear Ann");
    open(letter);
    EXPECT_EQ(tab.CurrentFile(), letter);
    EXPECT_EQ(host.statusTexts.last(), letter);

    // A file that cannot be read changes neither.
    open(file("missing.rtf"));
    EXPECT_EQ(tab.CurrentFile(), letter);
    EXPECT_EQ(services.warnings().size(), 1);

    // Whatever the status bar shows meanwhile, the save starts from the
    // document's file.
    host.ShowStatusText("Text Successfully Sent.");
    services.fileChoices.push_back(std::nullopt);
    tab.DCSaveBtnClick();
    ASSERT_FALSE(services.dialogs.isEmpty());
    EXPECT_EQ(services.dialogs.last().fileName, letter);
}

} // namespace
