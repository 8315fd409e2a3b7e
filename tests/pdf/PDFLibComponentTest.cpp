// The PDF library component: the writer and graphics library it wires, the
// settings it forwards, its version, and the document it refuses to end
// without a page.
#include "PDFExportTest.h"
#include "PDFTestWriter.h"

#include "pdf/core/PDFLibPlatformServices.h"
#include "pdf/QxPDFLib.h"
#include "platform/core/Error.h"

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

using PDFLibComponent = PDFExportFixture;

TEST_F(PDFLibComponent, WiresWriterAndGraphicsLibrary)
{
    TQxPDFLib lib;
    EXPECT_EQ(lib.GetVersion(), QStringLiteral("1.0.2.1"));
    EXPECT_EQ(TQxPDFLib::GetVersionNr(), 0x01000201u);
    ASSERT_TRUE(lib.PDFLib());
    ASSERT_TRUE(lib.Graphics());
    EXPECT_EQ(lib.PDFLib()->GetPDFGraphicsLib(), lib.Graphics());

    // The media box gives the page size, to the graphics library too.
    lib.SetMediaBox(TRectF{0, 0, 595, 842});
    EXPECT_EQ(lib.PageWidth(), 595);
    EXPECT_EQ(lib.PageHeight(), 842);
    const auto init = lib.PDFLib()->GetPDFInitializationLib();
    ASSERT_TRUE(init);
    EXPECT_EQ(init->GetPageWidth(), 595);
    EXPECT_EQ(init->GetPageHeight(), 842);

    // Object settings are copies.
    TQxPDFGraphicsLibFont font;
    font.SetName(QStringLiteral("Tahoma"));
    font.SetSize(9);
    lib.SetHeaderFont(font);
    font.SetName(QStringLiteral("Changed"));
    ASSERT_TRUE(lib.HeaderFont());
    EXPECT_EQ(lib.HeaderFont()->Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(lib.HeaderFont()->Size(), 9);
    lib.SetHeaderMargins({1, 2, 3, 4});
    EXPECT_EQ(lib.HeaderMargins(), (TQxMargins{1, 2, 3, 4}));
    lib.SetFontFallBackList(lib.FontFallBackList() << QStringLiteral("Mine"));
    EXPECT_EQ(lib.FontFallBackList().last(), QStringLiteral("Mine"));

    // The component is the writer's only owner.
    std::weak_ptr<IQxCustomPDFLib> writer;
    {
        TQxPDFLib other;
        writer = other.PDFLib();
        EXPECT_FALSE(writer.expired());
    }
    EXPECT_TRUE(writer.expired());
}

TEST_F(PDFLibComponent, PagesOfOneDocument)
{
    TQxPDFLib lib;
    lib.BeginDocument(QString());
    try {
        lib.EndDocument(false);
        ADD_FAILURE() << "a document without pages was ended";
    } catch (const qx::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("There are no pages in this document, please add a minimum of one "
                                              "page to create a valid PDF document. Pages can be added by using "
                                              "\"TQxPDFLib.NewPage\"."));
    }
    // The document stays open; a page the mini-HTML engine asks for through
    // the graphics library is a page of it.
    lib.NewPage();
    lib.PDFLib()->GetPDFInitializationLib()->NotifyNewPage();
    EXPECT_EQ(lib.GetPageCount(), 2);
    EXPECT_EQ(lib.GetPageIndex(), 1);
    const std::optional<QByteArray> pdf = lib.EndDocument(false);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(PdfInfoField(CheckPdfWithTools(*pdf), QStringLiteral("Pages")), QStringLiteral("2"));
}

TEST_F(PDFLibComponent, WithoutWriterEverythingIsDefault)
{
    FinalizePDFCoreModules();
    TQxPDFLibPlatformServices::Reset();
    {
        TQxPDFLib lib;
        EXPECT_FALSE(lib.PDFLib());
        lib.SetAuthor(QStringLiteral("x"));
        lib.SetMediaBox(TRectF{0, 0, 10, 10});
        lib.BeginDocument(QString());
        lib.NewPage();
        EXPECT_EQ(lib.Author(), QString());
        EXPECT_EQ(lib.MediaBox(), TRectF{});
        EXPECT_EQ(lib.PageSize(), psA4);
        EXPECT_EQ(lib.PageNumber(), pnNone);
        EXPECT_EQ(lib.HeaderAlignment(), gtaCenter);
        EXPECT_TRUE(lib.EmbedFonts());
        EXPECT_EQ(lib.HeaderFont(), nullptr);
        EXPECT_EQ(lib.GetPageCount(), 0);
        EXPECT_FALSE(lib.EndDocument(false));
    }
    InitializePDFCoreModules();
}

} // namespace
