// The service registry, the factory services and wrappers, and the state
// objects every graphics library starts from.
#include "FakeGraphicsLib.h"
#include "PDFToolCheck.h"

#include "pdf/writer/GeneralPDFLib.h"
#include "pdf/writer/GeneralPDFLibService.h"
#include "pdf/PDFCoreModules.h"
#include "pdf/core/PDFLibServices.h"
#include "pdf/core/PDFRichTextLib.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

// Derives only from the base interface, so it answers none of the service keys.
class OtherService : public IQxInterface {};

// Builds its libraries through New, so their creation hooks run as they do for real libraries.
class FakeGraphicsService : public TQxPDFGraphicsLibFactoryService {
protected:
    std::shared_ptr<IQxInterface> DoCreatePDFGraphicsLib() override
    {
        return TQxPDFGraphicsLibBase::New<FakeGraphicsLib>();
    }
};

// Keeps only its text, and its drawing calls return empty results. The wrapper test tells
// instances apart by what GetText returns.
class FakeRichTextLib : public TQxGeneralPDFRichTextLib {
public:
    void SetText(const QString &AValue) override { FText = AValue; }
    QString GetText() override { return FText; }
    TRectF DrawRichText(const TRectF &, bool) override { return {}; }
    int DrawRichText(const TRectF &, int, float, bool) override { return 0; }
    int DrawRichText(const TQxPDFGraphicsLibRectArray &, float, bool) override { return 0; }

private:
    QString FText;
};

class FakeRichTextService : public TQxPDFRichTextLibFactoryService {
protected:
    std::shared_ptr<IQxCustomPDFRichTextLib> DoCreatePDFRichTextLib() override
    {
        return std::make_shared<FakeRichTextLib>();
    }
};

// Records the hooks of the creation sequence and the change notifications.
class HookedGraphicsLib : public TQxPDFGraphicsLibBase {
public:
    // Hook names in the order they were called; tests clear it to look at one stretch at a time.
    QStringList Calls;

protected:
    void BeforeCreateObjects() override { Calls << QStringLiteral("before"); }
    void InitializePage() override { Calls << QStringLiteral("page"); }
    void FontChanged() override { Calls << QStringLiteral("font"); }
    void FillChanged() override { Calls << QStringLiteral("fill"); }
    void StrokeChanged() override { Calls << QStringLiteral("stroke"); }
    void AlignmentChanged() override { Calls << QStringLiteral("alignment"); }
    void LineBreakModeChanged() override { Calls << QStringLiteral("linebreak"); }
};

class Registry : public ::testing::Test {
protected:
    // Resetting before and after each test keeps registrations from leaking between tests.
    // TearDown also unregisters the general service's module variable.
    void SetUp() override { TQxPDFLibPlatformServices::Reset(); }
    void TearDown() override
    {
        UnregisterGeneralPDFLibService();
        TQxPDFLibPlatformServices::Reset();
    }
    // Dereferences Current(), which is null after FinalizePDFCoreModules, so R() is only valid
    // while a registry exists.
    TQxPDFLibPlatformServices &R() { return *TQxPDFLibPlatformServices::Current(); }
};

} // namespace

TEST_F(Registry, KeysAreGuidTextsAndTheFirstRegistrationWins)
{
    // Keys are GUIDs written in upper case inside braces.
    EXPECT_EQ(GUIDToString(IQxPDFGraphicsLibGeneralService::IID),
              QStringLiteral("{0F974932-4204-489D-95DE-DBEFF4DEF5D7}"));
    auto first = std::make_shared<FakeGraphicsService>();
    auto second = std::make_shared<FakeGraphicsService>();
    R().AddPlatformService<IQxPDFGraphicsLibGeneralService>(first);
    // A second add under the same key is ignored: the count stays 1 and the first service is the
    // one returned.
    R().AddPlatformService<IQxPDFGraphicsLibGeneralService>(second);
    EXPECT_EQ(R().ServicesList().Count(), 1);
    EXPECT_EQ(R().GetPlatformService<IQxPDFGraphicsLibGeneralService>(), first);
    // The general service also answers the plain interface, but is registered
    // only under the key it was added with.
    EXPECT_FALSE(R().SupportsPlatformService(IQxPDFGraphicsLibService::IID));

    // The overload that takes a pointer sets it to null when the key is absent, even though it
    // held a service before the call.
    std::shared_ptr<IQxPDFRichTextLibService> out = std::make_shared<FakeRichTextService>();
    EXPECT_FALSE(R().SupportsPlatformService(out));
    EXPECT_EQ(out, nullptr);
}

TEST_F(Registry, ServiceThatDoesNotAnswerTheKeyIsIgnored)
{
    // Both a service that does not implement the key's interface and a null pointer are dropped
    // without error.
    R().AddPlatformService<IQxPDFLibGeneralService>(std::make_shared<OtherService>());
    R().AddPlatformService<IQxPDFLibGeneralService>(nullptr);
    EXPECT_FALSE(R().SupportsPlatformService(IQxPDFLibGeneralService::IID));
    EXPECT_EQ(R().GetPlatformService<IQxPDFLibGeneralService>(), nullptr);
}

TEST_F(Registry, RemovingFreesTheEntryAndAbsentKeysAreNoError)
{
    // The weak pointer shows when the registry holds the last reference to the service, after the
    // inner scope ends.
    std::weak_ptr<IQxInterface> watch;
    {
        auto service = std::make_shared<FakeRichTextService>();
        watch = service;
        R().AddPlatformService<IQxPDFRichTextLibService>(service);
    }
    // Removing a key that was never added changes nothing and raises no error.
    R().RemovePlatformService(IQxPDFLibGeneralService::IID);
    EXPECT_EQ(R().ServicesList().Count(), 1);
    EXPECT_FALSE(watch.expired());
    // Removing the real key drops the last reference, so the service is destroyed.
    R().RemovePlatformService(IQxPDFRichTextLibService::IID);
    EXPECT_EQ(R().ServicesList().Count(), 0);
    EXPECT_TRUE(watch.expired());
}

TEST_F(Registry, SecondRegistrationReceivesTheFirstService)
{
    RegisterGeneralPDFLibService();
    const auto registered = GeneralPDFLibService();
    ASSERT_NE(registered, nullptr);
    std::shared_ptr<IQxPDFLibGeneralService> moduleVariable;
    // Registering when a service already exists fills the module variable with the registered one
    // and adds no second entry.
    RegisterPDFLibService<IQxPDFLibGeneralService, TQxGeneralPDFLibService>(moduleVariable);
    EXPECT_EQ(moduleVariable, registered);
    EXPECT_EQ(R().ServicesList().Count(), 1);

    // The service makes working document writers.
    const std::shared_ptr<IQxCustomPDFLib> lib = registered->CreatePDFLib();
    ASSERT_NE(lib, nullptr);
    lib->BeginDocument(QString());
    lib->NewPage();
    const QByteArray pdf = lib->EndDocument(false).value_or(QByteArray());
    EXPECT_TRUE(pdf.startsWith("%PDF-1.7"));
    CheckPdfWithTools(pdf);

    // Unregistering clears both the module variable and the registry entry.
    UnregisterGeneralPDFLibService();
    EXPECT_EQ(GeneralPDFLibService(), nullptr);
    EXPECT_FALSE(R().SupportsPlatformService(IQxPDFLibGeneralService::IID));
}

TEST_F(Registry, ReleasedRegistryAnswersNothing)
{
    InitializePDFCoreModules();
    EXPECT_TRUE(R().SupportsPlatformService(IQxPDFLibGeneralService::IID));
    // After finalization Current() is null. Registering then does nothing, and a wrapper yields a
    // null library instead of failing.
    FinalizePDFCoreModules();
    EXPECT_EQ(TQxPDFLibPlatformServices::Current(), nullptr);
    RegisterGeneralPDFLibService();
    EXPECT_EQ(GeneralPDFLibService(), nullptr);
    TQxPDFGraphicsLib wrapper;
    EXPECT_EQ(wrapper.GetPDFGraphicsLib(), nullptr);
}

TEST_F(Registry, WrappersFetchLibrariesWhenServicesExist)
{
    {
        // With no services registered, every accessor of both wrappers returns null.
        TQxPDFGraphicsLib wrapper;
        EXPECT_EQ(wrapper.GetPDFGraphicsLib(), nullptr);
        EXPECT_EQ(wrapper.GetPDFGraphicsExLib(), nullptr);
        EXPECT_EQ(wrapper.GetPDFInitializationLib(), nullptr);
        EXPECT_EQ(TQxPDFRichTextLib().GetPDFRichTextLib(), nullptr);
    }
    R().AddPlatformService<IQxPDFGraphicsLibGeneralService>(std::make_shared<FakeGraphicsService>());
    R().AddPlatformService<IQxPDFRichTextLibService>(std::make_shared<FakeRichTextService>());
    // Once both services are registered, a wrapper constructed with true supplies a fake graphics
    // library.
    TQxPDFGraphicsLib wrapper(true);
    ASSERT_NE(wrapper.GetPDFGraphicsLib(), nullptr);
    auto *object = dynamic_cast<FakeGraphicsLib *>(wrapper.GetPDFGraphicsLib().get());
    ASSERT_NE(object, nullptr);
    // The same object answers all three interfaces.
    EXPECT_EQ(dynamic_cast<FakeGraphicsLib *>(wrapper.GetPDFGraphicsExLib().get()), object);
    EXPECT_EQ(dynamic_cast<FakeGraphicsLib *>(wrapper.GetPDFInitializationLib().get()), object);
    // The graphics library received its rich text library from the registered service. Text set
    // through the object reads back through the extended interface, which shows they are the same
    // instance.
    ASSERT_NE(object->RichTextLib, nullptr);
    object->RichTextLib->SetText(QStringLiteral("kept"));
    EXPECT_EQ(wrapper.GetPDFGraphicsExLib()->GetPDFRichTextLib()->GetText(), QStringLiteral("kept"));
}

TEST(GraphicsState, NewLibraryStartsFromTheDocumentedDefaults)
{
    auto lib = TQxPDFGraphicsLibBase::New<HookedGraphicsLib>();
    // New calls BeforeCreateObjects and then InitializePage, once each.
    EXPECT_EQ(lib->Calls, (QStringList{QStringLiteral("before"), QStringLiteral("page")}));
    EXPECT_EQ(lib->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(lib->Font().Size(), 12);
    EXPECT_EQ(lib->Font().Color(), 0xFF000000u);
    EXPECT_EQ(lib->URLFont().Color(), 0xFF0000FFu);
    EXPECT_EQ(lib->URLFont().Style(), TFontStyles(fsUnderline));
    EXPECT_EQ(lib->Fill().Kind(), gfkSolid);
    EXPECT_EQ(lib->Fill().Color(), 0xFFFFFFFFu);
    EXPECT_EQ(lib->Fill().Orientation(), gfoVertical);
    EXPECT_EQ(lib->Fill().ColorTo(), 0xFF808080u);
    EXPECT_EQ(lib->Stroke().Kind(), gskSolid);
    EXPECT_EQ(lib->Stroke().Color(), 0xFFC0C0C0u);
    EXPECT_EQ(lib->Stroke().Width(), 1);
    EXPECT_EQ(lib->LineBreakMode(), bmLineBreakModeWordWrap);
    EXPECT_EQ(lib->Alignment(), gtaLeading);

    // Clearing the log leaves only the change notifications. Each setter below notifies exactly
    // once, in call order, and the URL font's size change adds no entry.
    lib->Calls.clear();
    lib->Font().SetSize(10);
    lib->URLFont().SetSize(10);
    lib->Fill().SetColor(0xFF000000);
    lib->Stroke().SetWidth(2);
    lib->SetAlignment(gtaCenter);
    lib->SetLineBreakMode(bmLineBreakModeClip);
    EXPECT_EQ(lib->Calls, (QStringList{QStringLiteral("font"), QStringLiteral("fill"), QStringLiteral("stroke"),
                                       QStringLiteral("alignment"), QStringLiteral("linebreak")}));
}

TEST(GraphicsState, FontSizesAndChangeNotifications)
{
    TQxPDFGraphicsLibFont font;
    int changes = 0;
    font.SetOnChanged([&](TQxPDFGraphicsLibFont *) { ++changes; });
    // Size 0 falls back to 12, SetSize truncates 10.7 to 10, and SetSizeNoScale keeps the
    // fraction. All three calls notify.
    font.SetSize(0);
    EXPECT_EQ(font.Size(), 12);
    font.SetSize(10.7f);
    EXPECT_EQ(font.Size(), 10);
    font.SetSizeNoScale(10.7f);
    EXPECT_FLOAT_EQ(font.Size(), 10.7f);
    EXPECT_EQ(changes, 3);

    changes = 0;
    // With nested updates, notification waits for the outermost EndUpdate and then fires once for
    // both changes.
    font.BeginUpdate();
    font.BeginUpdate();
    font.SetName(QStringLiteral("Times New Roman"));
    font.SetStyle(fsBold);
    font.EndUpdate();
    EXPECT_EQ(changes, 0);
    font.EndUpdate();
    EXPECT_EQ(changes, 1);

    TQxPDFGraphicsLibFont copy;
    int copyChanges = 0;
    copy.SetOnChanged([&](TQxPDFGraphicsLibFont *) { ++copyChanges; });
    // Assign notifies the copy once and carries over the name, the fractional size and the style.
    copy.Assign(font);
    EXPECT_EQ(copyChanges, 1);
    EXPECT_EQ(copy.Name(), QStringLiteral("Times New Roman"));
    EXPECT_FLOAT_EQ(copy.Size(), 10.7f);
    EXPECT_EQ(copy.Style(), TFontStyles(fsBold));
}

TEST(GraphicsState, EachFontPropertyIsStoredTellsOnceAndIsCopied)
{
    using Font = TQxPDFGraphicsLibFont;
    const QString file = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const struct {
        const char *Name;
        std::function<void(Font &)> Set;
        std::function<bool(const Font &)> Holds;
    } cases[] = {
        {"Name", [](Font &f) { f.SetName(QStringLiteral("Courier New")); },
         [](const Font &f) { return f.Name() == QStringLiteral("Courier New"); }},
        {"FileName", [&](Font &f) { f.SetFileName(file); }, [&](const Font &f) { return f.FileName() == file; }},
        {"Size", [](Font &f) { f.SetSize(9.9f); }, [](const Font &f) { return f.Size() == 9; }},
        {"SizeNoScale", [](Font &f) { f.SetSizeNoScale(9.9f); }, [](const Font &f) { return f.Size() == 9.9f; }},
        {"Color", [](Font &f) { f.SetColor(0xFF0000FFu); }, [](const Font &f) { return f.Color() == 0xFF0000FFu; }},
        {"Style", [](Font &f) { f.SetStyle(fsItalic); },
         [](const Font &f) { return f.Style() == TFontStyles(fsItalic); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Font font;
        // The default font must not already hold the value; otherwise the check after setting it
        // would prove nothing. In the Size case, 9.9 truncates to 9.
        EXPECT_FALSE(c.Holds(font));
        int changes = 0;
        // The change event passes the font itself as sender.
        font.SetOnChanged([&](Font *ASender) {
            EXPECT_EQ(ASender, &font);
            ++changes;
        });
        c.Set(font);
        EXPECT_TRUE(c.Holds(font));
        EXPECT_EQ(changes, 1);
        Font copy;
        copy.Assign(font);
        EXPECT_TRUE(c.Holds(copy));
    }
    // A new font has an empty file name.
    EXPECT_TRUE(Font().FileName().isEmpty());
}
