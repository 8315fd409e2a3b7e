// The export component base: saving to files and streams, one document for
// several export objects, the header and footer asked for every page, the
// content and band events, the options copied into each PDF library, and
// opening the saved file.
#include "PDFExportTest.h"

#include "pdf/QxMemoPDFIO.h"
#include "pdf/QxRichEditorPDFIO.h"
#include "platform/core/Error.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

using PDFIO = PDFExportFixture;

// The protected steps, for the tests that look at them.
class ProbePDFIO : public TQxRichEditorPDFIO {
public:
    using TQxRichEditorPDFIO::TQxRichEditorPDFIO;
    using TQxCustomPDFIO::CreatePDFLib;
};

// Writes into a buffer in memory rather than a file. An empty object array lets the component fall
// back on the object assigned to it; the band test below relies on this, since its header event
// still names the assigned editor.
QByteArray SaveToBytes(TQxCustomPDFIO &AIO, const TQxPDFIOExportObjectArray &AObjects = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AIO.Save(buffer, AObjects);
    return buffer.data();
}

// Passing the same number to -f and -l makes pdftotext extract just that page. Pages here count
// from 1, while the APageIndex of the export events counts from 0.
QString PageText(const QByteArray &APdf, int APage)
{
    const QString page = QString::number(APage);
    return RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), page, QStringLiteral("-l"), page}, APdf);
}

// Each paragraph is "word i" followed by a line break, for i from 0 to ACount - 1. For example,
// "Beta" with 60 gives "Beta 0" through "Beta 59".
void Paragraphs(ExportEditor &AEditor, const QString &AWord, int ACount)
{
    qx::test::DocBuilder doc(AEditor);
    for (int i = 0; i < ACount; ++i)
        doc.T(QStringLiteral("%1 %2").arg(AWord).arg(i)).LB();
}

// An unreadable file yields the marker "<missing>" rather than empty bytes, so a comparison with
// "old" fails with a visible value.
QByteArray FileBytes(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each component refuses both a null object and a QObject of the wrong kind, and it throws before
// touching the target file. The existing file keeps its bytes and the fresh path is never created.
TEST_F(PDFIO, FailedSaveWritesNoFile)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    const QString fresh = dir.filePath(QStringLiteral("new.pdf"));
    QObject other;
    TQxRichEditorPDFIO editorIO;
    TQxMemoPDFIO memoIO;
    const struct {
        TQxCustomPDFIO *io;
        QObject *object;
        const char *message;
    } cases[] = {
        {&editorIO, nullptr, "RichEditor Not Assigned"},
        {&editorIO, &other, "RichEditor Not Assigned"},
        {&memoIO, nullptr, "Memo Not Assigned"},
        {&memoIO, &other, "Memo Not Assigned"},
    };
    // Every case is tried against a file that exists and a path that does not. Each attempt must
    // throw the component's own message.
    for (const auto &c : cases) {
        for (const QString &path : {existing, fresh}) {
            try {
                c.io->Save(path, TQxPDFIOExportObjectArray{c.object});
                // Reaching this line means Save returned normally for an object it cannot export.
                ADD_FAILURE() << "saved without " << c.message;
            } catch (const qx::Error &e) {
                EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
            }
        }
        // Checked after both paths of each case, so a later case cannot hide damage done by an
        // earlier one.
        EXPECT_EQ(FileBytes(existing), QByteArray("old"));
        EXPECT_FALSE(QFile::exists(fresh));
    }

    // A stream that takes no bytes is an error too.
    ExportEditor editor;
    editorIO.SetRichEditor(&editor);
    // A buffer opened read-only accepts no bytes, so writing the document into it must fail even
    // with an editor assigned.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(editorIO.Save(readOnly), qx::Error);
    // The folder in this path does not exist, so opening the file for writing fails.
    EXPECT_THROW(editorIO.Save(dir.filePath(QStringLiteral("no/such/folder.pdf"))), qx::Error);
}

// Each export object starts a page of one document; the header is asked
// for every page, with the object whose export started or continued it.
TEST_F(PDFIO, SeveralObjectsInOneDocument)
{
    // Three paragraphs fit on the first page. Sixty spill over two more, so the document has three
    // pages and the second object both starts and continues pages.
    ExportEditor first;
    ExportEditor second;
    Paragraphs(first, QStringLiteral("Alpha"), 3);
    Paragraphs(second, QStringLiteral("Beta"), 60);
    TQxRichEditorPDFIO io;
    io.Options().SetFooter(QStringLiteral("Foot"));

    QList<QPair<QObject *, int>> asked;
    // APageIndex counts pages across the whole document, not within one object. Page 0 gets
    // "Cover" and every later page gets "Inside".
    io.OnGetHeader = [&](TQxCustomPDFIO *Sender, QObject *AObject, int APageIndex, QString &AHeader) {
        EXPECT_EQ(Sender, &io);
        asked.append({AObject, APageIndex});
        AHeader = APageIndex == 0 ? QStringLiteral("Cover") : QStringLiteral("Inside");
    };
    QList<QPair<QObject *, int>> contentStarted;
    QList<QPair<QObject *, int>> contentEnded;
    io.OnBeforeDrawContent = [&](TQxCustomPDFIO *, QObject *AObject, int APageIndex, const TRectF &ARect,
                                 const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw) {
        // The content rectangle is the same for each object's start.
        EXPECT_EQ(ARect, (TRectF{20, 50, 592, 742}));
        EXPECT_TRUE(AGraphics);
        contentStarted.append({AObject, APageIndex});
        // Declining the default drawing leaves out the after-content event.
        ADefaultDraw = AObject != &first;
    };
    io.OnAfterDrawContent = [&](TQxCustomPDFIO *, QObject *AObject, int APageIndex, const TRectF &,
                                const std::shared_ptr<IQxCustomPDFGraphicsLib> &) {
        contentEnded.append({AObject, APageIndex});
    };
    int afterDraw = 0;
    io.OnAfterDraw = [&](TQxCustomPDFIO *, TQxPDFLib *APDFLib) {
        ++afterDraw;
        // OnAfterDraw runs once, after every object is exported, when all three pages exist.
        EXPECT_EQ(APDFLib->GetPageCount(), 3);
    };

    const QByteArray pdf = SaveToBytes(io, {&first, &second});
    EXPECT_EQ(PdfInfoField(CheckPdfWithTools(pdf), QStringLiteral("Pages")), QStringLiteral("3"));
    using Asked = QList<QPair<QObject *, int>>;
    // Page 2 is asked about with the second object, because that object's export continued onto
    // it.
    EXPECT_EQ(asked, (Asked{{&first, 0}, {&second, 1}, {&second, 2}}));
    // The before-content event comes once per object, on the page where its export starts, not
    // once per page.
    EXPECT_EQ(contentStarted, (Asked{{&first, 0}, {&second, 1}}));
    // Only the second object drew by default, so only it reports the end of its content, on the
    // page where that content ends.
    EXPECT_EQ(contentEnded, (Asked{{&second, 2}}));
    EXPECT_EQ(afterDraw, 1);

    const QString cover = PageText(pdf, 1);
    EXPECT_TRUE(cover.contains(QStringLiteral("Cover")) && cover.contains(QStringLiteral("Alpha 2"))
                && cover.contains(QStringLiteral("Foot")) && !cover.contains(QStringLiteral("Beta")))
        << cover.toStdString();
    const QString inside = PageText(pdf, 2);
    EXPECT_TRUE(inside.contains(QStringLiteral("Inside")) && inside.contains(QStringLiteral("Beta 0")))
        << inside.toStdString();
    EXPECT_TRUE(PageText(pdf, 3).contains(QStringLiteral("Beta 59")));
}

// The band events come with the export object and may veto the band.
TEST_F(PDFIO, BandEventsNameTheObjectAndMayVeto)
{
    ExportEditor editor;
    Paragraphs(editor, QStringLiteral("Body"), 1);
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    io.Options().SetHeader(QStringLiteral("Head"));
    io.Options().SetFooter(QStringLiteral("Foot"));
    io.Options().SetPageNumberFormat(QStringLiteral("No %d"));
    QStringList seen;
    // Builds one handler per band. The band name and veto flag are captured by value, so each
    // handler keeps its own, while the log and the editor are captured by reference. A veto turns
    // off the default drawing.
    const auto before = [&](const char *ABand, bool AVeto) {
        return [&seen, ABand, AVeto, &editor](TQxCustomPDFIO *, QObject *AObject, int APageIndex,
                                              const QString &AText, const TRectF &ARect,
                                              const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                                              bool &ADefaultDraw) {
            EXPECT_EQ(AObject, &editor);
            EXPECT_TRUE(AGraphics);
            EXPECT_GT(ARect.Width(), 0);
            seen << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(ABand)).arg(APageIndex).arg(AText);
            ADefaultDraw = !AVeto;
        };
    };
    const auto after = [&](const char *ABand) {
        return [&seen, ABand](TQxCustomPDFIO *, QObject *, int, const QString &, const TRectF &,
                              const std::shared_ptr<IQxCustomPDFGraphicsLib> &) {
            seen << QStringLiteral("after %1").arg(QString::fromLatin1(ABand));
        };
    };
    io.OnBeforeDrawHeader = before("header", true);
    io.OnBeforeDrawFooter = before("footer", false);
    io.OnBeforeDrawPageNumber = before("number", false);
    io.OnAfterDrawHeader = after("header");
    io.OnAfterDrawFooter = after("footer");
    io.OnAfterDrawPageNumber = after("number");

    const QString text = PageText(SaveToBytes(io), 1);
    // The vetoed header has no after event. The footer comes before the page number, whose text
    // applies the format to page 1 while its page index is still 0.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("header 0 Head"), QStringLiteral("footer 0 Foot"),
                                 QStringLiteral("after footer"), QStringLiteral("number 0 No 1"),
                                 QStringLiteral("after number")}));
    // A vetoed band draws nothing on the page.
    EXPECT_FALSE(text.contains(QStringLiteral("Head")));
    EXPECT_TRUE(text.contains(QStringLiteral("Foot")) && text.contains(QStringLiteral("No 1"))) << text.toStdString();
}

TEST_F(PDFIO, OptionsReachTheLibrary)
{
    // The probe exposes CreatePDFLib, so the library built from the options can be inspected
    // without saving.
    ProbePDFIO io;
    TQxPDFIOOptions &options = io.Options();
    options.SetHeader(QStringLiteral("H"));
    options.SetFooter(QStringLiteral("F"));
    options.SetPageNumber(pnFooter);
    options.SetPageNumberFormat(QStringLiteral("%d"));
    options.SetFontFallBackList({QStringLiteral("MyFamily")});
    options.SetEmbedFonts(false);
    // A custom page of 300 by 400 turned to landscape swaps the sides. This gives the media box
    // {0, 0, 400, 300} checked below.
    options.SetPageSize(psCustom);
    options.SetPageWidth(300);
    options.SetPageHeight(400);
    options.SetPageOrientation(poLandscape);
    options.SetHeaderMargins({1, 2, 3, 4});
    options.SetFooterSize(12);
    options.SetPageNumberAlignment(gtaLeading);
    options.HeaderFont().SetName(QStringLiteral("Tahoma"));
    io.Information().Author = QStringLiteral("Ann");
    io.Information().Keywords = QStringList{QStringLiteral("k1"), QStringLiteral("k2")};

    // The library is owned by the caller through the unique_ptr.
    const std::unique_ptr<TQxPDFLib> lib = io.CreatePDFLib();
    EXPECT_EQ(lib->Header(), QStringLiteral("H"));
    EXPECT_EQ(lib->Footer(), QStringLiteral("F"));
    EXPECT_EQ(lib->PageNumber(), pnFooter);
    EXPECT_FALSE(lib->EmbedFonts());
    EXPECT_EQ(lib->MediaBox(), (TRectF{0, 0, 400, 300}));
    EXPECT_EQ(lib->HeaderMargins(), (TQxMargins{1, 2, 3, 4}));
    EXPECT_EQ(lib->FooterSize(), 12);
    EXPECT_EQ(lib->PageNumberAlignment(), gtaLeading);
    EXPECT_EQ(lib->HeaderFont()->Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(lib->Author(), QStringLiteral("Ann"));
    EXPECT_EQ(lib->Keywords(), (QStringList{QStringLiteral("k1"), QStringLiteral("k2")}));
    // The writer's own fall-back families come first.
    QStringList expected = TQxPDFLib().FontFallBackList();
    expected << QStringLiteral("MyFamily");
    EXPECT_EQ(lib->FontFallBackList(), expected);
    // Text drawn by the library is clipped rather than wrapped.
    EXPECT_EQ(lib->Graphics()->GetLineBreakMode(), bmLineBreakModeClip);
}

// Assign copies the options except the page size and orientation, the
// custom page size and whether pictures are exported.
TEST_F(PDFIO, AssignLeavesThePageAlone)
{
    // Page size, orientation, custom size and image export are set away from their defaults, so
    // the target showing its defaults proves they were not copied.
    TQxPDFIOOptions source;
    source.SetPageSize(psA4);
    source.SetPageOrientation(poLandscape);
    source.SetPageWidth(1);
    source.SetPageHeight(2);
    source.SetExportImages(false);
    source.SetHeader(QStringLiteral("h"));
    source.SetMargins({1, 1, 1, 1});
    source.SetOpenInPDFReader(true);
    source.SetPageNumberSize(7);
    source.PageNumberFont().SetName(QStringLiteral("Tahoma"));
    source.SetFontFallBackList({QStringLiteral("x")});

    TQxPDFIOOptions target;
    target.Assign(source);
    // These are the defaults of fresh options: Letter, portrait, a zero custom size and images
    // exported.
    EXPECT_EQ(target.PageSize(), psLetter);
    EXPECT_EQ(target.PageOrientation(), poPortrait);
    EXPECT_EQ(target.PageWidth(), 0);
    EXPECT_EQ(target.PageHeight(), 0);
    EXPECT_TRUE(target.ExportImages());
    EXPECT_EQ(target.Header(), QStringLiteral("h"));
    EXPECT_EQ(target.Margins(), (TQxMargins{1, 1, 1, 1}));
    EXPECT_TRUE(target.OpenInPDFReader());
    EXPECT_EQ(target.PageNumberSize(), 7);
    EXPECT_EQ(target.PageNumberFont().Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(target.FontFallBackList(), QStringList{QStringLiteral("x")});

    // Between components: the information too; memo options keep their own.
    TQxMemoPDFIO memoSource;
    memoSource.Information().Title = QStringLiteral("T");
    memoSource.MemoOptions().SetWordWrapping(false);
    memoSource.Options().SetFooter(QStringLiteral("f"));
    // Assigning one memo component to another carries the document information and the memo's own
    // options along with the general options.
    TQxMemoPDFIO memoTarget;
    memoTarget.Assign(memoSource);
    EXPECT_EQ(memoTarget.Information().Title, QStringLiteral("T"));
    EXPECT_EQ(memoTarget.Options().Footer(), QStringLiteral("f"));
    EXPECT_FALSE(memoTarget.MemoOptions().WordWrapping());
    // Memo options assigned from plain options have no memo part to take, so word wrapping keeps
    // its earlier value.
    TQxMemoPDFIOOptions fromPlain;
    fromPlain.SetWordWrapping(false);
    fromPlain.Assign(source);
    EXPECT_FALSE(fromPlain.WordWrapping());
}

TEST_F(PDFIO, SavedFileOpensThroughTheOpener)
{
    QTemporaryDir dir;
    ExportEditor editor;
    Paragraphs(editor, QStringLiteral("Text"), 1);
    TQxRichEditorPDFIO io;
    io.SetRichEditor(&editor);
    const auto opener = std::make_shared<RecordingOpener>();
    io.SetFileOpener(opener);

    // Without OpenInPDFReader the opener is never called, and the file still holds a complete
    // document starting with the PDF header.
    const QString quiet = dir.filePath(QStringLiteral("quiet.pdf"));
    io.Save(quiet);
    EXPECT_TRUE(opener->Opened.isEmpty());
    EXPECT_TRUE(FileBytes(quiet).startsWith("%PDF-1.7"));

    io.Options().SetOpenInPDFReader(true);
    const QString shown = dir.filePath(QStringLiteral("shown.pdf"));
    io.Save(shown);
    // Saving to a stream never calls the opener, even with opening turned on. Only the file path
    // is recorded.
    SaveToBytes(io);
    EXPECT_EQ(opener->Opened, QStringList{shown});
}

// The owner's first editor becomes the export object; one that goes away
// is forgotten.
TEST_F(PDFIO, ExportObjectFromTheOwner)
{
    // The editor sits two levels below the window, so the owner's search for an editor goes beyond
    // its direct children.
    QWidget window;
    QObject plain(&window);
    auto *editor = new ExportEditor(&plain);
    auto *memo = new TQxMemo(&window);
    TQxRichEditorPDFIO editorIO(&window);
    TQxMemoPDFIO memoIO(&window);
    EXPECT_EQ(editorIO.RichEditor(), editor);
    EXPECT_EQ(memoIO.Memo(), memo);
    // Each component reports its own version string.
    EXPECT_EQ(editorIO.Version(), QStringLiteral("1.0.0.1"));
    EXPECT_EQ(memoIO.Version(), QStringLiteral("1.0.0.0"));
    // Deleting the editor clears the component's reference to it. Saving afterwards, here into a
    // buffer that was never opened, throws.
    delete editor;
    EXPECT_EQ(editorIO.RichEditor(), nullptr);
    EXPECT_THROW(editorIO.Save(*std::make_unique<QBuffer>()), qx::Error);
}

} // namespace
