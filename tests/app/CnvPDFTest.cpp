// Opening a PDF: the conversion window against the local stand-in for the
// conversion service, from the questions before anything is uploaded to
// the converted document replacing the one in the editor.
#include "AppFixture.h"

#include "app/CnvPDF1.h"
#include "app/Organize1.h"
#include "app/tabs/Favorites.h"
#include "platform/cloud/CloudConvert.h"
#include "platform/core/SafeFile.h"
#include "richtext/control/RichEditor.h"

#include "support/MockCloudServer.h"

#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qx::app;
using qx::desktop::Answer;

namespace {

struct PdfConversion : AppFixture {
    void SetUp() override
    {
        start();
        documents().RichEditor1->AddText(QStringLiteral("the document before"));
        // Saving and then opening before.rte makes it the current file and the status label, which
        // gives expectDocumentKept a known state to compare against after a refused or failed
        // conversion.
        documents().RichEditor1->SaveToFile(before);
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{before, 0});
        documents().DCOpenBtnClick();
        ASSERT_EQ(text(), "the document before");
        // Only the file's existence and bytes matter here: a later test reads it back to show that
        // converting leaves the PDF as it was.
        qx::WriteFileAtomically(pdf, QByteArrayLiteral("%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n"));
        setUpService(mock.convertKey);
        // Connected once per fixture, so the values from every transfer in a test are recorded in
        // order, starting with the first upload.
        QObject::connect(converter().ProgressBar1, &QProgressBar::valueChanged,
                         [this](int AValue) { progress << AValue; });
    }

    // Calling this again overwrites both values; that is how the test without a key removes the
    // one set up here.
    void setUpService(const QString &AKey)
    {
        auto settings = main().ProgramSettings();
        settings->setValue("Conversion/Address", mock.convertSettings().Address.toString());
        settings->setValue("Conversion/Key", AKey);
    }

    TCnvPDF1 &converter() const { return *forms->CnvPDF1; }
    QString text() const { return documents().RichEditor1->ContentAsPlainText(); }

    // Opens scan.pdf with the given answers and waits for the conversion
    // window to close.
    void openPdf(std::deque<Answer> AAnswers)
    {
        // The answers are taken in the order the questions come: first whether to send the PDF,
        // then whether to replace an existing RTF.
        services.answers = std::move(AAnswers);
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{pdf, 0});
        documents().DCOpenBtnClick();
        // The window must appear at once and then hide within 30 seconds; qWaitFor keeps the event
        // loop running meanwhile, so the mock server's replies get handled.
        ASSERT_TRUE(converter().isVisible());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !converter().isVisible(); }, 30000));
    }

    // A refused or failed conversion must leave the text, the status label and the current file
    // all on before.rte.
    void expectDocumentKept()
    {
        EXPECT_EQ(text(), "the document before");
        EXPECT_EQ(main().Controls().Label1->text(), before);
        EXPECT_EQ(documents().CurrentFile(), before);
    }

    MockCloudServer mock;
    const QString before = file("before.rte");
    const QString pdf = file("scan.pdf");
    // This is the name the converter writes beside the PDF, as TheRTFGoesBesideThePDF shows.
    const QString rtf = file("scan.RTF");
    QList<int> progress;
};

TEST_F(PdfConversion, AskedFirstAndNothingIsSentOnNo)
{
    openPdf({Answer::No});
    EXPECT_TRUE(mock.requests.isEmpty());
    // Exactly one yes/no question: the PDF path in native separators and the service's host both
    // appear in it.
    const QStringList asked = services.asked.filter("yesno:");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QDir::toNativeSeparators(pdf)));
    EXPECT_TRUE(asked.front().contains("127.0.0.1")) << "the service's host is named";
    expectDocumentKept();
    EXPECT_FALSE(QFileInfo::exists(rtf));
}

TEST_F(PdfConversion, ConvertedDocumentReplacesTheOneInTheEditor)
{
    openPdf({Answer::Yes});
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_EQ(text(), "converted text\r\n");
    EXPECT_EQ(main().Controls().Label1->text(), pdf);
    EXPECT_EQ(documents().CurrentFile(), pdf);
    // The RTF beside the PDF holds exactly the bytes the mock returned; the editor text above is
    // what was read from them.
    EXPECT_EQ(qx::ReadWholeFile(rtf, 1000), mock.convertResult);
    EXPECT_EQ(converter().Label1->text(), "Convert " + QDir::toNativeSeparators(pdf) + " to ");
    EXPECT_EQ(converter().Label2->text(), QDir::toNativeSeparators(rtf));
    // The bar follows both transfers, each from 0 to its whole.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.front(), 0);
    // The bar ends at the result size and its maximum equals it, so the download transfer set the
    // range last.
    EXPECT_EQ(progress.back(), mock.convertResult.size());
    EXPECT_EQ(converter().ProgressBar1->maximum(), mock.convertResult.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PdfConversion, AFailedConversionIsReportedAndLosesNothing)
{
    // Three failures come from the service itself; the fourth reports Done but returns bytes that
    // are not RTF.
    const struct {
        MockCloudServer::ConvertAnswer answer;
        QByteArray result;
    } cases[] = {
        {MockCloudServer::ConvertAnswer::ServerError, mock.convertResult},
        {MockCloudServer::ConvertAnswer::Garbage, mock.convertResult},
        {MockCloudServer::ConvertAnswer::Failed, mock.convertResult},
        {MockCloudServer::ConvertAnswer::Done, "not RTF at all"},
    };
    // Warnings build up across rounds, so each round must add exactly one more than the last.
    int messages = 0;
    for (const auto &c : cases) {
        mock.convertAnswer = c.answer;
        mock.convertResult = c.result;
        openPdf({Answer::Yes, Answer::Yes});
        EXPECT_EQ(services.warnings().size(), ++messages) << int(c.answer);
        expectDocumentKept();
    }
}

TEST_F(PdfConversion, WithoutAKeyItSaysSoAndSendsNothing)
{
    // With an empty key the converter warns "not set up" before asking anything, so there is no
    // question and no request.
    setUpService(QString());
    openPdf({Answer::Yes});
    EXPECT_TRUE(mock.requests.isEmpty());
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().front().contains("not set up"));
    EXPECT_TRUE(services.asked.filter("yesno:").isEmpty());
    expectDocumentKept();
}

TEST_F(PdfConversion, AnExistingRTFIsReplacedOnlyAfterTheQuestion)
{
    // Answering No to the second question sends nothing and leaves these bytes in place, which
    // shows the question comes before the upload.
    qx::WriteFileAtomically(rtf, "{\\rtf1 mine}");
    openPdf({Answer::Yes, Answer::No});
    ASSERT_EQ(services.asked.filter("yesno:").size(), 2);
    EXPECT_TRUE(services.asked.filter("yesno:").back().contains(QDir::toNativeSeparators(rtf)));
    EXPECT_TRUE(mock.requests.isEmpty());
    EXPECT_EQ(qx::ReadWholeFile(rtf, 100), "{\\rtf1 mine}");
    expectDocumentKept();

    // Answering Yes to both on a second try converts normally, so the earlier refusal left nothing
    // behind.
    openPdf({Answer::Yes, Answer::Yes});
    EXPECT_EQ(text(), "converted text\r\n");
}

TEST_F(PdfConversion, ClosingTheWindowStopsTheConversion)
{
    // Escape or the window's close button, as soon as the upload is under way.
    for (const bool escape : {true, false}) {
        // The converter is the context object, so the connection is tied to its lifetime; the
        // lambda stops the conversion as soon as an upload progress signal arrives.
        const auto connection = QObject::connect(
            converter().QxCloudConvert1, &qx::cloud::TQxCloudConvert::UploadProgress, &converter(), [this, escape] {
                if (escape)
                    QTest::keyClick(&converter(), Qt::Key_Escape);
                else
                    converter().close();
            });
        openPdf({Answer::Yes});
        // Disconnected before the next round, so the later rounds and the final whole conversion
        // are not interrupted.
        QObject::disconnect(connection);
        // Busy being false shows the transfer itself stopped, not only that the window was hidden.
        EXPECT_FALSE(converter().QxCloudConvert1->Busy());
        expectDocumentKept();
        EXPECT_TRUE(services.warnings().isEmpty());
    }
    // The next conversion is a whole one of its own.
    openPdf({Answer::Yes});
    EXPECT_EQ(text(), "converted text\r\n");
    EXPECT_EQ(documents().CurrentFile(), pdf);
}

// A document favorite that is a PDF (a conversion leaves the PDF as the
// current file, which Favorite stores) opens as the Open button opens it:
// converted, never read as the document's text, and the PDF stays.
TEST_F(PdfConversion, APdfFavoriteIsConvertedAsTheOpenButtonConvertsIt)
{
    openPdf({Answer::Yes});
    ASSERT_EQ(documents().CurrentFile(), pdf);
    FavoritesOf(main()).DCMaintBtn->click();
    forms->Organize1->close();
    // The editor is cleared so the text checked later can only come from the second conversion.
    documents().RichEditor1->Clear();
    const QByteArray pdfBytes = qx::ReadWholeFile(pdf, 1000);
    // A different result makes it visible that a new conversion really ran, rather than the
    // earlier text being kept.
    mock.convertResult = "{\\rtf1 converted again\\par}";

    QTreeWidget &tree = *FavoritesOf(main()).TreeView1;
    // Exactly one favorite is expected, found by its full path in column 0, searching nested items
    // too.
    const QList<QTreeWidgetItem *> nodes = tree.findItems(pdf, Qt::MatchExactly | Qt::MatchRecursive, 0);
    ASSERT_EQ(nodes.size(), 1);
    tree.setCurrentItem(nodes.front());
    // The answers are set directly, because the double click opens the favorite without going
    // through the file dialog.
    services.answers = {Answer::Yes, Answer::Yes};
    FavoritesOf(main()).TreeView1DblClick();
    ASSERT_TRUE(converter().isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !converter().isVisible(); }, 30000));
    forms->Organize1->close();
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_EQ(text(), "converted again\r\n");
    EXPECT_EQ(documents().CurrentFile(), pdf);
    // The PDF is compared byte for byte with its copy from before the second conversion.
    EXPECT_EQ(qx::ReadWholeFile(pdf, 1000), pdfBytes);
}

TEST(PdfConversionOutput, TheRTFGoesBesideThePDF)
{
    // The last extension is replaced by ".RTF" whatever its case; a dot in a folder name is no
    // extension, so ".RTF" is appended there.
    EXPECT_EQ(TCnvPDF1::OutputFileName("/docs/scan.pdf"), "/docs/scan.RTF");
    EXPECT_EQ(TCnvPDF1::OutputFileName("/docs/scan.v2.PDF"), "/docs/scan.v2.RTF");
    EXPECT_EQ(TCnvPDF1::OutputFileName("/my.docs/scan"), "/my.docs/scan.RTF");
}

} // namespace
