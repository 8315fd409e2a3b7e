// The document writer: the whole-file layout, the information dictionary,
// PDF/A-1, the cross-reference table, saving and the end of a document.
#include "PDFTestWriter.h"
#include "PDFToolCheck.h"

#include "pdf/writer/GeneralPDFLibPage.h"
#include "pdf/writer/PDFAMetadata.h"
#include "support/DiskFaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cerrno>
#include <functional>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

// With no file name, EndDocument hands back the bytes; value_or turns a missing result into an
// empty array, so comparisons still run.
QByteArray OnePage(const std::shared_ptr<TQxGeneralPDFLib> &AWriter)
{
    AWriter->BeginDocument(QString());
    AWriter->NewPage();
    return AWriter->EndDocument(false).value_or(QByteArray());
}

// Returns the text strictly between the first AStart and the next AEnd after it, or empty if
// either is absent. For example, Between("a[bc]d", "[", "]") gives "bc": from is 1, to is 4, and
// mid(2, 2) is taken.
QString Between(const QString &AText, const QString &AStart, const QString &AEnd)
{
    const qsizetype from = AText.indexOf(AStart);
    if (from < 0)
        return {};
    const qsizetype to = AText.indexOf(AEnd, from + AStart.size());
    return to < 0 ? QString() : AText.mid(from + AStart.size(), to - from - AStart.size());
}

// An object written in the font pass, so that tests can build documents
// with objects that become inactive.
class PassObject : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
    // The prefix is shared with OtherPrefixedObject, so a test can show that resource numbering
    // counts by class, not by prefix.
    QString ResourcePrefix() const override { return QStringLiteral("FT"); }
    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Fonts; }
    // Writes its own object number as /Marker, so a test can tell which objects reached the
    // output.
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override
    {
        BeginObject(AOutput);
        AOutput.WriteString(QStringLiteral("/Marker ") + QString::number(Number()));
        EndObject(AOutput);
    }
};

// It has the same prefix but a different class; added between two PassObjects, it does not advance
// their /FT number.
class OtherPrefixedObject : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
    QString ResourcePrefix() const override { return QStringLiteral("FT"); }
};

// The texts of an XMP packet by property; the items of rdf:Alt and rdf:Seq
// count for the property around them. "error" holds a parse error.
QMap<QString, QString> XmpValues(const QByteArray &APacket)
{
    QMap<QString, QString> values;
    QXmlStreamReader xml(APacket);
    // This is the stack of open element names; the innermost one is last.
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.qualifiedName().toString();
        } else if (xml.isEndElement()) {
            path.removeLast();
        } else if (xml.isCharacters() && !path.isEmpty()) {
            QString property = path.last();
            // Climbs over rdf: wrappers to the property holding them. For example, [..., dc:title,
            // rdf:Alt, rdf:li] gives dc:title: at rdf:li it takes rdf:Alt, then at rdf:Alt it
            // takes dc:title, then stops.
            for (qsizetype i = path.size() - 1; i >= 0 && path[i].startsWith(QStringLiteral("rdf:")); --i)
                property = i > 0 ? path[i - 1] : property;
            // Appending joins every piece of text found under one property, including the several
            // items of a Seq.
            values[property] += xml.text().toString();
        }
    }
    // A parse error is stored as a value, so a caller must check for the "error" key before
    // trusting the rest.
    if (xml.hasError())
        values[QStringLiteral("error")] = xml.errorString();
    return values;
}

} // namespace

TEST(DocumentWriter, OnePageDocumentIsPinnedByteForByte)
{
    const QByteArray pdf = OnePage(MakeWriter());
    const QByteArray expected =
        "%PDF-1.7\r\n%\xF9\xFA\xFB\xFC\r\n"
        "1 0 obj\r\n<</Type/Catalog/Pages 2 0 R>>\r\nendobj\r\n"
        "2 0 obj\r\n<</Type/Pages/Kids[4 0 R]/Count 1>>\r\nendobj\r\n"
        "3 0 obj\r\n<</Producer <>/Author ()/CreationDate (D:20210211102030Z)/Creator ()/Keywords ()"
        "/Subject ()/Title ()/ModDate (D:20210211102030Z)>>\r\nendobj\r\n"
        "4 0 obj\r\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/ArtBox[0 0 612 792]/BleedBox[0 0 612 792]"
        "/CropBox[0 0 612 792]/TrimBox[0 0 612 792]/Contents 5 0 R/ProcSet[/PDF/Text/ImageC]/Annots[]"
        "/Resources<</XObject<<>>/Font<<>>/Pattern<<>>>>>>\r\nendobj\r\n"
        "5 0 obj\r\n<</Length 0/Filter/FlateDecode>>\r\nstream\r\n\r\nendstream\r\nendobj\r\n"
        "xref\r\n0 6\r\n0000000000 65535 f\r\n0000000017 00000 n\r\n0000000065 00000 n\r\n"
        "0000000119 00000 n\r\n0000000268 00000 n\r\n0000000517 00000 n\r\n"
        "trailer\r\n<</Root 1 0 R/Info 3 0 R/Size 6>>\r\nstartxref\r\n589\r\n%%EOF\r\n";
    // That is 787 bytes: the startxref value 589 plus 198 bytes of the xref table, trailer,
    // startxref lines and %%EOF line.
    EXPECT_EQ(pdf.size(), 787);
    EXPECT_EQ(pdf, expected);
    // Each xref offset must point at its object's header. The first, 17, is the 10-byte version
    // line plus the 7-byte binary comment line.
    const std::pair<int, const char *> offsets[] = {{17, "1 0 obj"}, {65, "2 0 obj"}, {119, "3 0 obj"},
                                                    {268, "4 0 obj"}, {517, "5 0 obj"}, {589, "xref"}};
    for (const auto &[offset, start] : offsets)
        EXPECT_TRUE(pdf.mid(offset).startsWith(start)) << offset;
    CheckPdfWithTools(pdf);
}

TEST(DocumentWriter, InformationValuesAreEscapedOrWrittenAsUtf16)
{
    auto writer = MakeWriter();
    writer->SetAuthor(QStringLiteral("x(y"));
    writer->SetTitle(QStringLiteral("back\\slash) end"));
    writer->SetSubject(QStringLiteral("Gr\u00FC\u00DFe"));
    writer->SetKeywords({QStringLiteral("a"), QStringLiteral("b")});
    const QByteArray pdf = OnePage(writer);
    const QString text = Latin1(pdf);
    // An unbalanced parenthesis inside a literal string is escaped with a backslash.
    EXPECT_TRUE(text.contains(QStringLiteral("/Author (x\\(y)")));
    // A backslash is doubled, and the closing parenthesis is escaped too.
    EXPECT_TRUE(text.contains(QStringLiteral("/Title (back\\\\slash\\) end)")));
    EXPECT_TRUE(text.contains(QStringLiteral("/Keywords (a b)")));
    // Non-ASCII text is written as UTF-16 in hex after the FEFF byte-order mark, one four-digit
    // unit per character: G 0047, r 0072, ü 00FC, ß 00DF, e 0065.
    EXPECT_TRUE(text.contains(QStringLiteral("/Subject <FEFF0047007200FC00DF0065>")));

    const QString info = CheckPdfWithTools(pdf);
    // The tools read the escaped and UTF-16 forms back as the original strings.
    EXPECT_EQ(PdfInfoField(info, QStringLiteral("Author")), QStringLiteral("x(y"));
    EXPECT_EQ(PdfInfoField(info, QStringLiteral("Subject")), QStringLiteral("Gr\u00FC\u00DFe"));
}

TEST(DocumentWriter, PdfA1FileCarriesMetadataProfileAndIdentifier)
{
    auto writer = MakeWriter();
    writer->SetPDFStandard(pdfA1);
    writer->SetTitle(QStringLiteral("Tom & \"Jerry\" <1>"));
    writer->SetAuthor(QStringLiteral("Zo\u00EB"));
    writer->SetSubject(QStringLiteral("sub\x01ject"));
    writer->SetCreator(QStringLiteral("Quillex"));
    writer->SetKeywords({QStringLiteral("a"), QStringLiteral("b")});
    const QByteArray pdf = OnePage(writer);
    const QString text = Latin1(pdf);

    // PDF/A-1 lowers the header to version 1.4, and the binary comment line differs from the plain
    // document's.
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4\r\n%\xE4\xE5\xE6\xF0\r\n"));
    // The output intent becomes object 3, which pushes the page tree's later objects back.
    EXPECT_TRUE(text.contains(QStringLiteral("/Type/Catalog/Pages 2 0 R/OutputIntents[3 0 R]")));
    EXPECT_TRUE(text.contains(QStringLiteral("3 0 obj\r\n<</Type/OutputIntent/OutputCondition()"
                                             "/OutputConditionIdentifier(sRGB)/RegistryName(http://www.color.org)"
                                             "/Info(sRGB IEC61966-2.1)/S/GTS_PDFA1/DestOutputProfile 4 0 R>>")));
    // Adding the intent, its profile and the metadata makes eight objects, so the information
    // dictionary becomes object 6 and the trailer's Size becomes 9.
    EXPECT_TRUE(text.contains(QStringLiteral("6 0 obj\r\n<</Producer <>")));
    // Random draws 1..4, the first plus the milliseconds of 10:20:30.
    EXPECT_TRUE(text.contains(QStringLiteral("/Info 6 0 R/Size 9/ID[<B1153802020000000300000004000000> "
                                             "<B1153802020000000300000004000000>]>>")));

    // The packet is UTF-8, its /Length counts bytes, and it is well-formed.
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("5 0 obj\r\n<</Length (\\d+)/Subtype/XML/Type/Metadata>>\r\nstream\r\n"))
            .match(text);
    ASSERT_TRUE(length.hasMatch());
    // Latin1 keeps one character per byte, so text positions are byte offsets and the packet can
    // be cut out by its /Length.
    const QByteArray packet = pdf.mid(length.capturedEnd(), length.captured(1).toInt());
    // If /Length counted characters instead of bytes, the two-byte ë in the author would leave
    // this check one byte short of endstream.
    EXPECT_TRUE(pdf.mid(length.capturedEnd() + packet.size()).startsWith("\r\nendstream"));
    // The begin attribute holds the UTF-8 byte-order mark, which shows that the packet is encoded
    // as UTF-8.
    EXPECT_TRUE(packet.startsWith("<?xpacket begin=\"\xEF\xBB\xBF\""));
    const QMap<QString, QString> values = XmpValues(packet);
    ASSERT_FALSE(values.contains(QStringLiteral("error"))) << values.value(QStringLiteral("error")).toStdString();
    EXPECT_EQ(values.value(QStringLiteral("pdfaid:conformance")), QStringLiteral("B"));
    EXPECT_EQ(values.value(QStringLiteral("pdfaid:part")), QStringLiteral("1"));
    EXPECT_EQ(values.value(QStringLiteral("xmp:CreateDate")), QStringLiteral("2021-02-11T10:20:30Z"));
    EXPECT_EQ(values.value(QStringLiteral("pdf:Keywords")), QStringLiteral("a b"));

    // The metadata agrees with the information dictionary as a reader sees it.
    const QString info = CheckPdfWithTools(pdf);
    ASSERT_FALSE(info.isEmpty());
    const std::pair<const char *, const char *> agreeing[] = {
        {"Title", "dc:title"}, {"Author", "dc:creator"}, {"Subject", "dc:description"},
        {"Keywords", "pdf:Keywords"}, {"Creator", "xmp:CreatorTool"}};
    // Each information field, as the tools decode it, must equal the matching XMP property.
    for (const auto &[field, property] : agreeing)
        EXPECT_EQ(PdfInfoField(info, QString::fromLatin1(field)), values.value(QString::fromLatin1(property)))
            << field;
    EXPECT_EQ(values.value(QStringLiteral("dc:title")), QStringLiteral("Tom & \"Jerry\" <1>"));
    EXPECT_EQ(values.value(QStringLiteral("dc:creator")), QStringLiteral("Zo\u00EB"));
    // The control character in the subject is dropped from the metadata, and by the loop above
    // from the information field too.
    EXPECT_EQ(values.value(QStringLiteral("dc:description")), QStringLiteral("subject"));
    EXPECT_EQ(PdfInfoField(info, QStringLiteral("PDF version")), QStringLiteral("1.4"));
}

TEST(DocumentWriter, OutputIntentProfileIsVersionTwoSrgb)
{
    const QByteArray profile = SRGBColorProfile();
    // Two calls must give the same bytes, or the output would differ from run to run.
    EXPECT_EQ(profile, SRGBColorProfile()) << "the profile must not change from call to call";
    cmsHPROFILE handle = cmsOpenProfileFromMem(profile.constData(), static_cast<cmsUInt32Number>(profile.size()));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(cmsGetColorSpace(handle), cmsSigRgbData);
    EXPECT_EQ(cmsGetDeviceClass(handle), cmsSigDisplayClass);
    // Any value below 3 means a version-2 ICC profile, as the test name requires.
    EXPECT_LT(cmsGetProfileVersion(handle), 3.0);
    char description[256] = {};
    // The buffer starts zeroed, so it still reads as an empty string if no description is found.
    cmsGetProfileInfoASCII(handle, cmsInfoDescription, "en", "US", description, sizeof description);
    EXPECT_TRUE(QString::fromLatin1(description).contains(QStringLiteral("sRGB"))) << description;
    cmsCloseProfile(handle);
}

TEST(DocumentWriter, CrossReferenceValuesArePadded)
{
    const struct {
        qint64 value;
        int length;
        const char *text;
    } cases[] = {
        {1234567, 10, "0001234567"}, {0, 10, "0000000000"}, {-1, 10, "0000000000"},
        {12345678901LL, 10, "12345678901"}, {65535, 5, "65535"}, {7, 5, "00007"},
    };
    // A negative value pads to all zeros. A value with more digits than the length, like
    // 12345678901, is written in full rather than cut.
    for (const auto &c : cases)
        EXPECT_EQ(TQxGeneralPDFLibXRefObject::FormatValue(c.value, c.length), QString::fromLatin1(c.text)) << c.value;
}

TEST(DocumentWriter, ResourceNamesCountObjectsOfTheSameClassOnly)
{
    auto writer = MakeWriter();
    writer->BeginDocument(QString());
    auto &objects = writer->XRefObjects();
    auto *first = objects.AddObjectClass<PassObject>(writer.get());
    objects.AddObjectClass<OtherPrefixedObject>(writer.get());
    objects.AddObjectClass<TQxGeneralPDFLibInfo>(writer.get());
    auto *second = objects.AddObjectClass<PassObject>(writer.get());
    EXPECT_EQ(first->ResourceName(), QStringLiteral("/FT0"));
    EXPECT_EQ(second->ResourceName(), QStringLiteral("/FT1"));
    // A prefixed object's reference puts its resource name before the object number.
    EXPECT_EQ(second->GetReference(), QStringLiteral("/FT1 7 0 R"));
    EXPECT_EQ(objects[6].FXRefObject->GetReference(), QStringLiteral("6 0 R"));
    EXPECT_EQ(objects[5].FXRefObject->GetReference(), QStringLiteral("/FT0 5 0 R"));
    // With no writer, the object has no cross-reference index and reports -1.
    TQxGeneralPDFLibInfo orphan(nullptr);
    EXPECT_EQ(orphan.XRefIndex(false), -1);
}

TEST(DocumentWriter, ObjectsNeverWrittenBecomeFreeEntries)
{
    auto writer = MakeWriter();
    writer->BeginDocument(QString());
    writer->NewPage();
    auto &objects = writer->XRefObjects();
    auto *inactive = objects.AddObjectClass<PassObject>(writer.get());    // 6
    objects.AddObjectClass<PassObject>(writer.get());                     // 7
    auto *alsoInactive = objects.AddObjectClass<PassObject>(writer.get()); // 8
    inactive->SetInactive(true);
    alsoInactive->SetInactive(true);
    const QByteArray pdf = writer->EndDocument(false).value();
    // The table holds nine entries, 0 through 8: five from the page document and three added here.
    const QString xref = Between(Latin1(pdf), QStringLiteral("xref\r\n0 9\r\n"), QStringLiteral("trailer"));
    const QStringList lines = xref.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9);
    // Entry 0 heads the free list with generation 65535 and points to object 6, the first inactive
    // one.
    EXPECT_EQ(lines[0], QStringLiteral("0000000006 65535 f"));
    // Entry 6 points to the next free object, 8.
    EXPECT_EQ(lines[6], QStringLiteral("0000000008 00000 f"));
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral(" 00000 n")));
    EXPECT_NE(lines[7].left(10), QStringLiteral("0000000000"));
    // Entry 8 ends the chain by pointing back to 0.
    EXPECT_EQ(lines[8], QStringLiteral("0000000000 00000 f"));
    // An inactive object's body is never written.
    EXPECT_FALSE(Latin1(pdf).contains(QStringLiteral("/Marker 6")));
    EXPECT_TRUE(Latin1(pdf).contains(QStringLiteral("7 0 obj\r\n<</Marker 7>>")));
    CheckPdfWithTools(pdf);
}

TEST(DocumentWriter, EndWithoutBeginWritesNothing)
{
    auto writer = MakeWriter();
    // With no BeginDocument, nothing is ended and no bytes are returned.
    EXPECT_FALSE(writer->EndDocument(false).has_value());
    const QByteArray first = OnePage(writer);
    CheckPdfWithTools(first);
    // A finished document cannot be ended twice; the writer returns to its idle state, with zero
    // pages.
    EXPECT_FALSE(writer->EndDocument(false).has_value());
    EXPECT_EQ(writer->GetPageCount(), 0);
    // The writer serves a second document alike.
    EXPECT_EQ(OnePage(writer), first);
}

TEST(DocumentWriter, FileIsSavedAndOpenedOnlyWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray reference = OnePage(MakeWriter());
    for (bool open : {false, true}) {
        const QString path = dir.filePath(QStringLiteral("out%1.pdf").arg(open));
        auto writer = MakeWriter();
        QStringList opened;
        writer->SetFileOpener([&](const QString &AFileName) { opened << AFileName; });
        writer->BeginDocument(path);
        writer->NewPage();
        // When a file name is given, the bytes go to the file and EndDocument returns none; the
        // file must match the in-memory document exactly.
        EXPECT_FALSE(writer->EndDocument(open).has_value());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), reference);
        // The opener runs only when asked, and it receives the saved path.
        EXPECT_EQ(opened, open ? QStringList{path} : QStringList{});
    }
}

TEST(DocumentWriter, FailedSaveRaisesAndLeavesNoHalfDocument)
{
    QTemporaryDir dir;
    // Each case rewrites kept.pdf with known bytes, so the check can tell whether a failed save
    // touched an existing file.
    const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    const struct {
        const char *name;
        QString path;
        std::function<void(const std::function<void()> &)> around;
        const char *reason;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("missing/folder/out.pdf")),
         [](const auto &AEnd) { AEnd(); }, "No such file"},
        {"file-size limit", kept, [](const auto &AEnd) { qx::test::FileSizeLimit limit(100); AEnd(); }, "too large"},
        {"failed sync", kept, [](const auto &AEnd) { qx::test::FailingSync failing(EIO); AEnd(); },
         "Input/output error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile old(kept);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("old bytes");
        }
        auto writer = MakeWriter();
        bool opened = false;
        writer->SetFileOpener([&](const QString &) { opened = true; });
        writer->BeginDocument(c.path);
        writer->NewPage();
        QString message;
        // The limit and the failing sync are locals inside the wrapper, so they last only while
        // EndDocument runs.
        c.around([&] {
            try {
                writer->EndDocument(true);
            } catch (const EQxPDFError &e) {
                message = e.Message();
            }
        });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_FALSE(opened);
        // A failed save also ends the document, so a second end returns nothing.
        EXPECT_FALSE(writer->EndDocument(false).has_value());
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old bytes");
        // Hidden files are listed too, so any leftover temporary file from the failed save would
        // show up here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
    }
}
