// The graphics library inside a whole document: the document writer selects
// fonts for its text, and the file it ends with meets qpdf and pdftotext.
// Also the services the start-up registers and the rich-text library they
// hand every graphics library.
#include "../platform/fonts/FakeFontProvider.h"
#include "GraphicsLibTest.h"
#include "PDFTestWriter.h"
#include "PDFToolCheck.h"

#include "pdf/graphics/GeneralPDFGraphicsLibService.h"
#include "pdf/PDFCoreModules.h"
#include "pdf/core/PDFRichTextLib.h"

#include <QScopeGuard>

using namespace qx::pdf;
using namespace qx::pdf::test;

// Builds the same page twice, once per font provider, with text, a link, shapes, a gradient and a
// picture. It checks the finished file both by its raw objects and by the text pdftotext reads
// back.
TEST(GraphicsLibDocument, LatinAccentedAndChineseTextReadBack)
{
    const QString latin = QStringLiteral("Hello World");
    const QString accented = QStringLiteral("Caf\u00E9 cr\u00E8me br\u00FBl\u00E9e");
    const QString chinese = QStringLiteral("\u4E2D\u6587\u5B57\u4F53\u6D4B\u8BD5");
    const struct {
        const char *name;
        std::shared_ptr<qx::fonts::FontProvider> provider;
    } cases[] = {
        {"test fonts", std::make_shared<qx::fonts::testing::FakeFontProvider>()},
        {"system fonts", qx::fonts::systemFontProvider()},
    };
    for (const auto &c : cases) {
        const std::shared_ptr<TQxGeneralPDFLib> writer = MakeWriter(c.provider);
        const auto lib = TQxPDFGraphicsLibBase::New<TQxGeneralPDFGraphicsLib>();
        // The same general graphics library serves all three roles, and SetPDFLib links it back.
        // SetPDFLib takes a weak pointer, so that link does not keep the writer alive.
        writer->SetPDFGraphicsLib(lib);
        writer->SetPDFGraphicsExLib(lib);
        writer->SetPDFInitializationLib(lib);
        lib->SetPDFLib(writer);
        writer->BeginDocument(QString());
        // The picture and the gradient pattern are given resource names by the writer only while a
        // page is open, so drawing follows NewPage.
        writer->NewPage();

        lib->DrawText(latin, TPointF{72, 72}, false);
        // GetFont returns a reference into the library's state, so the bold style applies to the
        // next call. The call after that sets an empty style set again.
        lib->GetFont().SetStyle(fsBold);
        // The CR LF splits the box text into two lines; pdftotext must then find the accented line
        // and the latin line.
        lib->DrawText(accented + QStringLiteral("\r\n") + latin, TRectF{72, 100, 540, 200}, false);
        lib->GetFont().SetStyle({});
        lib->DrawText(chinese, TPointF{72, 220}, false);
        // Measuring selects fonts too, but draws nothing.
        lib->CalculateText(QStringLiteral("\u00C5ngstr\u00F6m"), TRectF{72, 300, 540, 400});
        // The parentheses in the address must reach the /URI string escaped with backslashes, as
        // PDF literal strings require; the object check below looks for exactly that form.
        lib->DrawURL(QStringLiteral("Quillex site"), QStringLiteral("https://example.org/a(b)"),
                     {72, 250, 540, 270});
        lib->DrawRectangle({72, 400, 200, 450});
        lib->DrawEllipse({220, 400, 300, 450});
        lib->DrawLine({72, 470}, {540, 470});
        // Gradient fill with a blue colour-to. The rectangle drawn next is painted by a shading
        // pattern, which shows in the file as /PatternType 2 and /ShadingType 2.
        lib->GetFill().SetKind(gfkGradient);
        lib->GetFill().SetColorTo(0xFF0000FF);
        lib->DrawRectangle({320, 400, 400, 450});
        QImage picture(16, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // A 16 x 8 picture in a 120 x 60 box of the same 2:1 shape, saved as JPEG at quality 0.9.
        lib->DrawImage(picture, TRectF{420, 400, 540, 460}, true, true, itJPG, 0.9f, true);

        // An empty array stands for a failed EndDocument, so the assertion below names the font
        // case that failed.
        const QByteArray pdf = writer->EndDocument(false).value_or(QByteArray());
        ASSERT_FALSE(pdf.isEmpty()) << c.name;
        CheckPdfWithTools(pdf);
        // The picture, the gradient and the link became objects of the page.
        for (const char *object :
             {"/Subtype/Image", "/PatternType 2", "/ShadingType 2", "/URI(https://example.org/a\\(b\\))"})
            EXPECT_TRUE(pdf.contains(object)) << c.name << ": " << object;
        const QString text =
            RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
        for (const QString &line : {latin, accented, chinese, QStringLiteral("Quillex site")})
            EXPECT_TRUE(text.contains(line)) << c.name << ": " << text.toStdString();
        // Measured text selects fonts but must never reach the page.
        EXPECT_FALSE(text.contains(QStringLiteral("\u00C5ngstr\u00F6m"))) << c.name;
        EXPECT_FALSE(text.contains(QStringLiteral("Error"))) << c.name << ": " << text.toStdString();
    }
}

// The scope guard finalizes and resets the registry even when an ASSERT ends the test early. After
// the explicit FinalizePDFCoreModules below it runs a second time, so that second call must be
// harmless.
TEST(GraphicsLibDocument, StartUpRegistersTheLibrariesInOrder)
{
    InitializePDFCoreModules();
    auto cleanUp = qScopeGuard([] {
        FinalizePDFCoreModules();
        TQxPDFLibPlatformServices::Reset();
    });
    const TQxPDFLibPlatformServices &registry = *TQxPDFLibPlatformServices::Current();
    EXPECT_TRUE(registry.SupportsPlatformService(IQxPDFRichTextLibService::IID));
    EXPECT_TRUE(registry.SupportsPlatformService(IQxPDFGraphicsLibGeneralService::IID));
    EXPECT_TRUE(registry.SupportsPlatformService(IQxPDFLibGeneralService::IID));
    // The registry hands out the same service objects that the module accessors return.
    EXPECT_EQ(GeneralPDFGraphicsLibService(), registry.GetPlatformService<IQxPDFGraphicsLibGeneralService>());
    EXPECT_EQ(GeneralPDFRichTextLibService(), registry.GetPlatformService<IQxPDFRichTextLibService>());

    // A wrapper built after start-up must give one general graphics library in all three roles,
    // carrying a general rich-text library.
    TQxPDFGraphicsLib wrapper;
    const auto *graphics = dynamic_cast<TQxGeneralPDFGraphicsLib *>(wrapper.GetPDFGraphicsLib().get());
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(dynamic_cast<TQxGeneralPDFGraphicsLib *>(wrapper.GetPDFGraphicsExLib().get()), graphics);
    EXPECT_EQ(dynamic_cast<TQxGeneralPDFGraphicsLib *>(wrapper.GetPDFInitializationLib().get()), graphics);
    const std::shared_ptr<IQxCustomPDFRichTextLib> richText = wrapper.GetPDFGraphicsExLib()->GetPDFRichTextLib();
    EXPECT_NE(dynamic_cast<TQxGeneralPDFRichTextLib *>(richText.get()), nullptr);

    // After finalization both module accessors answer null.
    FinalizePDFCoreModules();
    EXPECT_EQ(GeneralPDFGraphicsLibService(), nullptr);
    EXPECT_EQ(GeneralPDFRichTextLibService(), nullptr);
}

// The rich-text library keeps its text, but style setters leave the getters answering defaults.
// After SetFont with Tahoma at 20 over characters 0 to 4, GetFont still gives an empty family,
// Roboto and 12.
TEST(GraphicsLibDocument, RichTextLibraryKeepsTheTextAndAnswersDefaults)
{
    GraphicsLibFixture f;
    auto richText = std::make_shared<TQxGeneralPDFRichTextLib>();
    f.lib->SetPDFRichTextLib(richText);
    EXPECT_EQ(f.lib->GetPDFRichTextLib(), richText);

    richText->SetText(QStringLiteral("Bold \u00E9 text"));
    EXPECT_EQ(richText->GetText(), QStringLiteral("Bold \u00E9 text"));
    richText->SetBold(true, 0, 4);
    richText->SetFont(QStringLiteral("Tahoma"), 20, 0, 4);
    richText->SetForegroundColor(0xFFFF0000, 0, 4);
    richText->SetUnderline(usUnderlineStyleSingle, 0, 4);
    TQxPDFRichTextLibParagraphStyle centred;
    centred.Alignment = gtaCenter;
    richText->SetParagraphStyle(centred, 0, 12);
    EXPECT_FALSE(richText->GetBold(0, 4));
    QString family;
    QString name;
    float size = 0;
    richText->GetFont(0, 4, family, name, size);
    EXPECT_EQ(family, QString());
    EXPECT_EQ(name, QStringLiteral("Roboto"));
    EXPECT_EQ(size, 12);
    EXPECT_EQ(richText->GetForegroundColor(0, 4), 0u);
    EXPECT_EQ(richText->GetUnderline(0, 4), TQxPDFRichTextLibUnderlineStyles());
    EXPECT_EQ(richText->GetParagraphStyle(0, 12), TQxPDFRichTextLibParagraphStyle());
    // A picture file that cannot be read raises EQxPDFError rather than returning quietly.
    EXPECT_THROW(richText->SetBitmapFile(QStringLiteral("/nonexistent/picture.png"), -1, 0, 1), EQxPDFError);

    // Drawing through the graphics library places nothing.
    EXPECT_EQ(f.lib->DrawRichText(TRectF{0, 0, 100, 100}, false), TRectF{});
    EXPECT_EQ(f.lib->DrawRichText(TRectF{0, 0, 100, 100}, 3, 2, false), 0);
    EXPECT_EQ(f.lib->DrawRichText(TQxPDFGraphicsLibRectArray{{0, 0, 100, 100}}, 2, true), 0);
    // None of the three calls wrote a content line.
    EXPECT_TRUE(f.Lines().isEmpty());
}

// Covers the library's two outgoing paths: its new-page event and the font state the writer
// watches.
TEST(GraphicsLibDocument, NewPageRequestsAndFontChangesReachTheirListeners)
{
    // The mini-HTML engine asks for a page through the graphics library;
    // the PDF library component, listening, starts it.
    const auto lib = TQxPDFGraphicsLibBase::New<TQxGeneralPDFGraphicsLib>();
    // With no listener set the call does nothing, and it is not replayed once one is set, hence
    // exactly one sender below.
    lib->NotifyNewPage();
    std::vector<IQxInterface *> senders;
    lib->SetOnNotifyNewPage([&](IQxInterface *ASender) { senders.push_back(ASender); });
    lib->NotifyNewPage();
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(dynamic_cast<TQxGeneralPDFGraphicsLib *>(senders[0]), lib.get());

    // A changed graphics font makes the document writer select a PDF font.
    const std::shared_ptr<TQxGeneralPDFLib> writer =
        MakeWriter(std::make_shared<qx::fonts::testing::FakeFontProvider>());
    // Only the graphics and initialization roles are set, which is enough for the font change to
    // reach the writer.
    writer->SetPDFGraphicsLib(lib);
    writer->SetPDFInitializationLib(lib);
    writer->BeginDocument(QString());
    writer->NewPage();
    // Setting the name and size on the font reference already changes the writer's output font,
    // with nothing drawn.
    lib->GetFont().SetName(QStringLiteral("Tahoma"));
    lib->GetFont().SetSize(20);
    EXPECT_EQ(writer->Output().FontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(writer->Output().FontSize, 20);
    // After NewPage the library reports a page of 612 by 792 points, the US Letter size.
    EXPECT_EQ(lib->GetPageHeight(), 792);
    EXPECT_EQ(lib->GetPageWidth(), 612);
}
