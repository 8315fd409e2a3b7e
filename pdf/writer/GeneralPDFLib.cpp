/*
 * Builds a PDF file in memory and optionally saves or opens it. BeginDocument writes the header
 * and the fixed objects (catalog, page tree, PDF/A output intent, profile and metadata,
 * information dictionary) into the output writer's streams, registering each in the FXRefObjects
 * table. Drawing callbacks from the output writer are routed to the Do... handlers while pages are
 * drawn. EndDocument then writes the deferred objects in fixed passes, fills in end-of-document
 * placeholders, joins the streams into one byte array, appends the cross-reference table and
 * trailer, and resets the writer for the next document.
 */
#include "pdf/writer/GeneralPDFLib.h"

#include "pdf/fonts/GeneralPDFLibInitializer.h"
#include "pdf/writer/GeneralPDFLibPage.h"
#include "pdf/writer/PDFAMetadata.h"
#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"

#include <QDesktopServices>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>

namespace qx::pdf {

namespace {

// Line ending used for the header, the cross-reference lines and the trailer.
const QString CRLF = QStringLiteral("\r\n");

bool IsAscii(const QString &AValue)
{
    // Only code points below 128 count; an empty string is ASCII.
    return std::all_of(AValue.begin(), AValue.end(), [](QChar ch) { return ch.unicode() < 128; });
}

// A value of the information dictionary: a literal string when it is ASCII,
// otherwise UTF-16BE with a byte-order mark, the only other text encoding
// a reader is bound to understand there.
QString InfoValue(const QString &AValue)
{
    if (IsAscii(AValue)) {
        // Backslash and both parentheses are escaped, so "a(b)" becomes "(a\(b\))".
        QString escaped;
        for (QChar ch : AValue) {
            if (ch == u'\\' || ch == u'(' || ch == u')')
                escaped += u'\\';
            escaped += ch;
        }
        return u'(' + escaped + u')';
    }
    // Each UTF-16 code unit becomes four hex digits after the byte-order mark, so "é" gives
    // "<FEFF00E9>".
    QString hex = QStringLiteral("<FEFF");
    for (QChar ch : AValue)
        hex += TQxPDFGraphicsLibOutputWriter::AddHex4(ch.unicode());
    return hex + u'>';
}

// Trim of the platform: removes every character up to the blank from both ends.
QString TrimControls(const QString &AValue)
{
    qsizetype start = 0;
    qsizetype end = AValue.size();
    // Every code point up to 32, including tab, CR and LF, counts as blank; an all-blank string
    // yields an empty result.
    while (start < end && AValue[start].unicode() <= 32)
        ++start;
    while (end > start && AValue[end - 1].unicode() <= 32)
        --end;
    return AValue.mid(start, end - start);
}

} // namespace

// The clock, random source and file opener are held as replaceable functions, so the dates, the
// file identifier and the opening of the saved file come from these lambdas only until they are
// swapped.
TQxGeneralPDFLib::TQxGeneralPDFLib(std::shared_ptr<qx::fonts::FontProvider> AFontProvider)
    : FOutput(std::make_unique<TQxPDFGraphicsLibOutputWriter>()),
      FInitializer(std::make_unique<TQxGeneralPDFLibInitializer>(std::move(AFontProvider)))
{
    FInitializer->InitializeFontFallBackList(FFontFallBackList);
    FClock = [] { return QDateTime::currentDateTimeUtc(); };
    FRandomSource = [] { return static_cast<int32_t>(QRandomGenerator::system()->bounded(2147483647u)); };
    FFileOpener = [](const QString &AFileName) { QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName)); };

    // Font changes and plain text both make the library re-select the current font; the other
    // callbacks forward their arguments unchanged to the matching Do... handler.
    FOutput->OnFontChanged = [this](TQxPDFGraphicsLibOutputWriter *) { UpdateFont(false); };
    FOutput->OnNotifyText = [this](TQxPDFGraphicsLibOutputWriter *, const QString &) { UpdateFont(false); };
    FOutput->OnNotifyUnicode = [this](TQxPDFGraphicsLibOutputWriter *, const QString &AValue) {
        DoNotifyUnicode(AValue);
    };
    FOutput->OnNotifyBitmap = [this](TQxPDFGraphicsLibOutputWriter *, const QImage &AValue,
                                     TQxPDFGraphicsLibImageType AImageType, float AQuality,
                                     TAlphaColor ABackgroundColor, QString &ABitmapReference) {
        DoNotifyBitmap(AValue, AImageType, AQuality, ABackgroundColor, ABitmapReference);
    };
    FOutput->OnNotifyShading = [this](TQxPDFGraphicsLibOutputWriter *, TAlphaColor AFillColor,
                                      TAlphaColor AFillColorTo, TQxGraphicsFillOrientation AFillOrientation,
                                      QString &AShadingReference) {
        DoNotifyShading(AFillColor, AFillColorTo, AFillOrientation, AShadingReference);
    };
    FOutput->OnNotifyShadingRect = [this](TQxPDFGraphicsLibOutputWriter *, const TRectF &ARect) {
        DoNotifyShadingRect(ARect);
    };
    FOutput->OnNotifyURL = [this](TQxPDFGraphicsLibOutputWriter *, const TRectF &ARect, const QString &AURL) {
        DoNotifyURL(ARect, AURL);
    };
}

TQxGeneralPDFLib::~TQxGeneralPDFLib()
{
    // Streams and lookup tables are emptied before the members themselves are destroyed.
    FOutput->ClearStreams();
    FXRefObjects.Clear();
    FImagesByKey.clear();
    FImagesByDigest.clear();
}

void TQxGeneralPDFLib::SetBitmapContainer(TQxBitmapContainer *AValue)
{
    // Without a graphics library the container is silently dropped, and the getter then returns
    // nullptr.
    if (FPDFGraphicsLib)
        FPDFGraphicsLib->SetBitmapContainer(AValue);
}

TQxBitmapContainer *TQxGeneralPDFLib::GetBitmapContainer()
{
    return FPDFGraphicsLib ? FPDFGraphicsLib->GetBitmapContainer() : nullptr;
}

// ---------------------------------------------------------------------------
// Beginning a document

void TQxGeneralPDFLib::BeginDocument(const QString &FileName)
{
    // A document that was begun and never ended is abandoned.
    if (FDocumentStarted)
        ResetDocument();
    // An empty file name makes EndDocument return the bytes instead of saving them.
    FPDFFileName = FileName;
    FDocumentStarted = true;
    // Entry 0 is the head of the free list; the catalog and page tree added next become objects 1
    // and 2, which the fixed references "Pages 2 0 R" and the trailer's "Root 1 0 R" rely on.
    FXRefObjects.AddFreeHead();

    TQxPDFGraphicsLibOutputWriter &out = *FOutput;
    out.StartNewStream();
    // PDF/A-1 requires version 1.4; the second header line is a binary comment so that readers
    // treat the file as binary.
    if (FPDFStandard == pdfA1)
        out.WriteString(QStringLiteral("%PDF-1.4\r\n%\u00E4\u00E5\u00E6\u00F0\r\n"));
    else
        out.WriteString(QStringLiteral("%PDF-1.7\r\n%\u00F9\u00FA\u00FB\u00FC\r\n"));

    auto *catalog = FXRefObjects.AddObjectClass<TQxGeneralPDFLibCatalog>(this);
    catalog->BeginObject(out);
    out.WriteString(QStringLiteral("/Type/Catalog/Pages 2 0 R"));
    // The PDF/A references to objects 3 and 5 hold only because WritePDFAObjects adds the output
    // intent, the profile and the metadata as the next three objects, in that order.
    if (FPDFStandard == pdfA1)
        out.WriteString(QStringLiteral("/OutputIntents[3 0 R]/MarkInfo <</Marked true>>/Metadata 5 0 R"
                                       "/StructTreeRoot<<>>"));
    TQxGeneralPDFLibObject::EndObject(out);

    auto *pages = FXRefObjects.AddObjectClass<TQxGeneralPDFLibPages>(this);
    pages->BeginObject(out);
    // The braced tokens stand in for the kids and the page count, which are not known until the
    // document ends.
    out.WriteString(QStringLiteral("/Type/Pages/Kids[{PDFPAGECHILDREFERENCE}]/Count {PDFPAGECOUNTREFERENCE}"));
    TQxGeneralPDFLibObject::EndObject(out);

    // One reading of the clock serves the metadata date and both dates of the information
    // dictionary, so they agree.
    const QDateTime now = FClock();
    if (FPDFStandard == pdfA1)
        WritePDFAObjects(now);
    WriteInfo(now);
}

void TQxGeneralPDFLib::WritePDFAObjects(const QDateTime &ANow)
{
    TQxPDFGraphicsLibOutputWriter &out = *FOutput;
    FOutputIntent = FXRefObjects.AddObjectClass<TQxGeneralPDFLibOutputIntent>(this);
    FDestOutputProfile = FXRefObjects.AddObjectClass<TQxGeneralPDFLibDestOutputProfile>(this);
    auto *metadata = FXRefObjects.AddObjectClass<TQxGeneralPDFLibMetadata>(this);

    FOutputIntent->BeginObject(out);
    out.WriteString(QStringLiteral("/Type/OutputIntent/OutputCondition()/OutputConditionIdentifier(sRGB)"
                                   "/RegistryName(http://www.color.org)/Info(sRGB IEC61966-2.1)/S/GTS_PDFA1"
                                   "/DestOutputProfile %1 0 R")
                        .arg(FDestOutputProfile->Number()));
    TQxGeneralPDFLibObject::EndObject(out);

    // The profile is compressed first because its compressed size goes into /Length before the
    // data.
    const QByteArray profile = CompressData(SRGBColorProfile());
    FDestOutputProfile->BeginObject(out);
    out.WriteString(QStringLiteral("/Length %1/Filter/FlateDecode/N 3>>\r\nstream\r\n").arg(profile.size()));
    // The binary profile is kept in a stream of its own, apart from the text written before and
    // after it.
    out.StartNewStream();
    out.Write(profile);
    out.StartNewStream();
    out.WriteString(QStringLiteral("\r\nendstream\r\nendobj\r\n"));

    TQxPDFAMetadataValues values;
    values.Producer = FProducer;
    // The XMP values go through InfoText, like those of the information dictionary, so both carry
    // the same characters.
    values.CreatorTool = InfoText(FCreator);
    values.Title = InfoText(FTitle);
    values.Author = InfoText(FAuthor);
    values.Subject = InfoText(FSubject);
    // Equal to the information dictionary's keywords, as PDF/A requires.
    values.Keywords = KeywordsText();
    values.Date = XMPDateString(ANow);
    const QByteArray packet = BuildXMPPacket(values);
    metadata->BeginObject(out);
    // The packet is written uncompressed; /Length is its byte count.
    out.WriteString(QStringLiteral("/Length %1/Subtype/XML/Type/Metadata>>\r\nstream\r\n").arg(packet.size()));
    out.Write(packet);
    out.WriteString(QStringLiteral("\r\nendstream\r\nendobj\r\n"));
}

void TQxGeneralPDFLib::WriteInfo(const QDateTime &ANow)
{
    TQxPDFGraphicsLibOutputWriter &out = *FOutput;
    // The same date string is used for CreationDate and ModDate.
    const QString date = QStringLiteral("(D:") + PDFDateString(ANow) + u')';
    FInfo = FXRefObjects.AddObjectClass<TQxGeneralPDFLibInfo>(this);
    FInfo->BeginObject(out);
    out.WriteString(QStringLiteral("/Producer <>") + QStringLiteral("/Author ") + InfoValue(InfoText(FAuthor))
                    + QStringLiteral("/CreationDate ") + date + QStringLiteral("/Creator ")
                    + InfoValue(InfoText(FCreator)) + QStringLiteral("/Keywords ") + InfoValue(KeywordsText())
                    + QStringLiteral("/Subject ") + InfoValue(InfoText(FSubject)) + QStringLiteral("/Title ")
                    + InfoValue(InfoText(FTitle)) + QStringLiteral("/ModDate ") + date);
    TQxGeneralPDFLibObject::EndObject(out);
}

QString TQxGeneralPDFLib::KeywordsText() const
{
    QString text;
    // Lines are joined with one space each, then trimmed, so {"a", "b"} gives "a b ", then "a b".
    for (const QString &line : FKeywords)
        text += line + u' ';
    return InfoText(TrimControls(text));
}

QString TQxGeneralPDFLib::InfoText(const QString &AValue) const
{
    // PDF/A needs the dictionary to agree with the metadata packet, which
    // cannot carry every character.
    return FPDFStandard == pdfA1 ? XmlCompatibleText(AValue) : AValue;
}

// ---------------------------------------------------------------------------
// Ending a document

std::optional<QByteArray> TQxGeneralPDFLib::EndDocument(bool AOpenInPDFReader)
{
    // Without BeginDocument there is nothing to end and nothing is written.
    if (!FDocumentStarted)
        return std::nullopt;
    AddSimpleFontMaps();
    SubsetFonts();
    // The current page is closed before the deferred objects are written, because those passes
    // write after every page stream.
    EndPage();
    WriteDocumentObjects();
    // Compressed streams are settled before the placeholders are replaced and before their sizes
    // are summed in AssembleFile.
    FOutput->SettleCompressedStreams();
    ReplaceEndOfDocumentPlaceholders();
    QByteArray file = AssembleFile();
    // The table starts right where the assembled objects end; this offset becomes the trailer's
    // startxref value.
    FXRefAddress = file.size();
    WriteXRefTable(file);
    WriteTrailer(file);

    const QString fileName = FPDFFileName;
    // Reset before saving: after a failed save the writer holds no
    // half-finished document that a second EndDocument could write again.
    ResetDocument();
    if (fileName.isEmpty())
        return file;
    SaveFile(fileName, file);
    if (AOpenInPDFReader && FFileOpener)
        FFileOpener(fileName);
    return std::nullopt;
}

void TQxGeneralPDFLib::WriteDocumentObjects()
{
    // The order of the passes sets the order of the objects in the file; within a pass, objects
    // follow their table index.
    WriteFonts();
    WriteBitmaps();
    WriteAcroFormFields();
    WriteAnnotations();
    WriteShadings();
    WritePatterns();
}

void TQxGeneralPDFLib::WriteFonts() { WritePass(TQxGeneralPDFLibWritePass::Fonts); }
void TQxGeneralPDFLib::WriteBitmaps() { WritePass(TQxGeneralPDFLibWritePass::Images); }
void TQxGeneralPDFLib::WriteAcroFormFields() { WritePass(TQxGeneralPDFLibWritePass::FormFields); }
void TQxGeneralPDFLib::WriteAnnotations() { WritePass(TQxGeneralPDFLibWritePass::Annotations); }
void TQxGeneralPDFLib::WriteShadings() { WritePass(TQxGeneralPDFLibWritePass::Shadings); }
void TQxGeneralPDFLib::WritePatterns() { WritePass(TQxGeneralPDFLibWritePass::Patterns); }

void TQxGeneralPDFLib::WritePass(TQxGeneralPDFLibWritePass APass)
{
    for (int i = 0; i < FXRefObjects.Count(); ++i) {
        TQxGeneralPDFLibObject *object = FXRefObjects[i].FXRefObject.get();
        // Empty entries and inactive objects are skipped, so they keep no offset and later become
        // free entries.
        if (object && object->WritePass() == APass && !object->IsInactive())
            object->Write(*FOutput);
    }
}

void TQxGeneralPDFLib::ReplaceEndOfDocumentPlaceholders()
{
    TQxPDFGraphicsLibOutputWriter &out = *FOutput;
    // The active stream is remembered and restored, since replacing switches the writer to each
    // stream in turn.
    TQxPDFGraphicsLibOutputWriterStream *current = out.Stream();
    for (const auto &stream : out.Streams()) {
        const TQxGeneralPDFLibXRefObject *entry = stream->Reference();
        if (!entry || !entry->FXRefObject)
            continue;
        QStringList searchValues;
        QStringList values;
        entry->FXRefObject->EndDocumentReplacements(searchValues, values);
        // Streams whose object asks for no replacement are left untouched.
        if (searchValues.isEmpty())
            continue;
        out.SetStream(stream.get());
        out.ReplaceStrings(searchValues, values);
    }
    out.SetStream(current);
}

QByteArray TQxGeneralPDFLib::AssembleFile()
{
    qint64 total = 0;
    for (const auto &stream : FOutput->Streams())
        total += stream->Size();
    // Room for the cross-reference table (20 bytes an entry) and the
    // trailer too, so that neither copies the file to grow it.
    QByteArray file;
    // For example, with 10 table entries the reserve adds 20 × 11 + 512 = 732 bytes to the size of
    // the streams.
    file.reserve(total + 20 * qint64(FXRefObjects.Count() + 1) + 512);
    // Each stream is let go once copied, so the document is held once, not
    // twice, while the file is put together.
    for (const auto &stream : FOutput->Streams()) {
        if (TQxGeneralPDFLibXRefObject *entry = stream->Reference())
            entry->FXRefOffset = file.size();
        file.append(stream->Bytes());
        stream->Clear();
    }
    return file;
}

void TQxGeneralPDFLib::WriteXRefTable(QByteArray &AFile)
{
    // Objects that were never written (fonts that became inactive, with
    // their companions) are free entries, chained from entry 0, so that no
    // entry claims an object at offset 0.
    std::vector<int> freeNumbers;
    // Entry 0 is left out here; it is set separately as the head of the chain.
    for (int i = 1; i < FXRefObjects.Count(); ++i) {
        if (FXRefObjects[i].FXRefOffset < 0)
            freeNumbers.push_back(i);
    }
    if (FXRefObjects.Count() > 0)
        FXRefObjects[0].FXRefOffset = freeNumbers.empty() ? 0 : freeNumbers.front();
    for (size_t k = 0; k < freeNumbers.size(); ++k) {
        TQxGeneralPDFLibXRefObject &entry = FXRefObjects[freeNumbers[k]];
        entry.FXRefType = QStringLiteral("f");
        // Free entries here get generation 0, like the used ones.
        entry.FXRefNumber = 0;
        entry.FXRefOffset = k + 1 < freeNumbers.size() ? freeNumbers[k + 1] : 0;
    }

    // One subsection covers all entries, starting at object 0.
    QString table = QStringLiteral("xref\r\n0 ") + QString::number(FXRefObjects.Count()) + CRLF;
    for (int i = 0; i < FXRefObjects.Count(); ++i)
        table += FXRefObjects[i].GenerateXRefValue() + CRLF;
    AFile.append(table.toLatin1());
}

void TQxGeneralPDFLib::WriteTrailer(QByteArray &AFile)
{
    // Without an information dictionary the trailer refers to object 0.
    QString trailer = QStringLiteral("trailer\r\n<</Root 1 0 R/Info ") + QString::number(FInfo ? FInfo->Number() : 0)
                      + QStringLiteral(" 0 R/Size ") + QString::number(FXRefObjects.Count());
    if (FPDFStandard == pdfA1) {
        // PDF/A-1 requires an /ID; both halves use the same identifier, read from the clock at the
        // time the file is written.
        const QString id = FileIdentifier(FClock());
        trailer += QStringLiteral("/ID[") + id + u' ' + id + u']';
    }
    trailer += QStringLiteral(">>\r\nstartxref\r\n") + QString::number(FXRefAddress) + QStringLiteral("\r\n%%EOF\r\n");
    AFile.append(trailer.toLatin1());
}

QString TQxGeneralPDFLib::FileIdentifier(const QDateTime &ANow)
{
    // Four random values, each from 0 to 2147483646, give 16 bytes.
    uint32_t values[4];
    for (uint32_t &value : values)
        value = static_cast<uint32_t>(FRandomSource());
    // The first value is shifted by the milliseconds since midnight, wrapping on overflow as
    // unsigned arithmetic does.
    values[0] += static_cast<uint32_t>(MillisecondsSinceMidnight(ANow.time()));
    QString hex = QStringLiteral("<");
    for (uint32_t value : values) {
        for (int byte = 0; byte < 4; ++byte)
            hex += QStringLiteral("%1").arg((value >> (8 * byte)) & 0xFF, 2, 16, QChar(u'0')).toUpper();
    }
    return hex + u'>';
}

void TQxGeneralPDFLib::SaveFile(const QString &AFileName, const QByteArray &AFile)
{
    try {
        // A qx::Error from writing is rethrown as EQxPDFError with the same message; the document
        // has already been reset by then.
        WriteFileAtomically(AFileName, AFile);
    } catch (const qx::Error &e) {
        throw EQxPDFError(e.message());
    }
}

void TQxGeneralPDFLib::ResetDocument()
{
    FFontList.clear();
    // These pointers refer to objects added to FXRefObjects, so they are cleared together with the
    // table.
    FActivePage = nullptr;
    FActiveFont = nullptr;
    FActiveShading = nullptr;
    FInfo = nullptr;
    FOutputIntent = nullptr;
    FDestOutputProfile = nullptr;
    FOutput->ClearStreams();
    FOutput->ClearProperties();
    FXRefObjects.Clear();
    FImagesByKey.clear();
    FImagesByDigest.clear();
    // After the reset BeginDocument can start a new document, and EndDocument returns nullopt
    // until it does.
    FDocumentStarted = false;
    FPageStarted = false;
    FPageCount = 0;
}

} // namespace qx::pdf
