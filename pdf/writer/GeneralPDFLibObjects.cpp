/*
 * Writes the bodies of PDF objects and names the objects pages use as resources. The
 * cross-reference list owns every object and numbers it on append by its position; a resource name
 * is the class prefix plus the object's place among objects of exactly its class. BeginObject
 * opens a writer stream tied to the object's entry, which the dictionary and stream helpers then
 * close.
 */
#include "pdf/writer/GeneralPDFLibObjects.h"

#include "pdf/writer/GeneralPDFLib.h"
#include "pdf/writer/GeneralPDFLibPage.h"
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"

#include "platform/text/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace qx::pdf {

// NaN passes through std::clamp unchanged, so non-finite values are caught first.
QString PDFWholeNumber(float AValue)
{
    if (!std::isfinite(AValue))
        return QStringLiteral("0");
    // The bound is a double because as a float the int maximum rounds to 2147483648, which no int
    // holds; 3e10 clamps to 2147483647.
    const double limit = std::numeric_limits<int>::max();
    return QString::number(qx::text::roundToInt(std::clamp<double>(AValue, -limit, limit)));
}

QString PDFWholeNumbers(const TRectF &ABox)
{
    return PDFWholeNumber(ABox.Left) + u' ' + PDFWholeNumber(ABox.Top) + u' ' + PDFWholeNumber(ABox.Right) + u' '
           + PDFWholeNumber(ABox.Bottom);
}

int TQxGeneralPDFLibObject::XRefIndex(bool ACheckClassType) const
{
    if (!FPDFLib)
        return -1;
    return FPDFLib->XRefObjects().IndexOfObject(this, ACheckClassType);
}

QString TQxGeneralPDFLibObject::ResourceNameWithoutSlash() const
{
    if (!FResourceName.isEmpty())
        return FResourceName;
    const QString prefix = ResourcePrefix();
    if (prefix.isEmpty())
        return {};
    // E.g. the third image in the list is named IM2; a name built from -1, when the object is not
    // found, is returned but not kept, so a later call can still find the real place.
    const int index = XRefIndex(true);
    const QString name = prefix + QString::number(index);
    if (index >= 0)
        FResourceName = name;
    return name;
}

QString TQxGeneralPDFLibObject::ResourceName() const
{
    if (!FSlashedResourceName.isEmpty())
        return FSlashedResourceName;
    const QString name = ResourceNameWithoutSlash();
    if (name.isEmpty())
        return {};
    const QString slashed = u'/' + name;
    // Kept once the bare name is, for the same reason.
    if (!FResourceName.isEmpty())
        FSlashedResourceName = slashed;
    return slashed;
}

QString TQxGeneralPDFLibObject::GetReference() const
{
    const QString name = ResourceName();
    const QString reference = QString::number(FNumber) + QStringLiteral(" 0 R");
    return name.isEmpty() ? reference : name + u' ' + reference;
}

void TQxGeneralPDFLibObject::BeginObject(TQxPDFGraphicsLibOutputWriter &AOutput, const QString &ANumberText)
{
    AOutput.StartNewStream(FXRefObject);
    AOutput.WriteString((ANumberText.isEmpty() ? QString::number(FNumber) : ANumberText)
                        + QStringLiteral(" 0 obj\r\n<<"));
}

void TQxGeneralPDFLibObject::EndObject(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    AOutput.WriteString(QStringLiteral(">>\r\nendobj\r\n"));
}

void TQxGeneralPDFLibObject::WriteDictionaryObject(TQxPDFGraphicsLibOutputWriter &AOutput, const QString &ADictionary)
{
    BeginObject(AOutput);
    AOutput.WriteString(ADictionary);
    EndObject(AOutput);
}

void TQxGeneralPDFLibObject::WriteStreamObject(TQxPDFGraphicsLibOutputWriter &AOutput, const QString &ADictionary,
                                               std::unique_ptr<TQxPDFGraphicsLibOutputWriterStream> AData)
{
    BeginObject(AOutput);
    // The dictionary closes here together with the stream keyword, so EndObject is not used.
    AOutput.WriteString(ADictionary + QStringLiteral(">>\r\nstream\r\n"));
    AOutput.AppendStream(std::move(AData));
    AOutput.StartNewStream();
    AOutput.WriteString(QStringLiteral("\r\nendstream\r\nendobj\r\n"));
}

void TQxGeneralPDFLibObject::WriteCompressedStreamObject(TQxPDFGraphicsLibOutputWriter &AOutput,
                                                         std::shared_ptr<TQxPDFDeflateQueue::TJob> AData,
                                                         const QString &ADictionaryRest)
{
    BeginObject(AOutput);
    // Taken before the dictionary is written into it, so AppendCompressedStream knows which stream
    // holds the length placeholder.
    TQxPDFGraphicsLibOutputWriterStream *dictionary = AOutput.Stream();
    AOutput.WriteString(QStringLiteral("/Length ") + TQxPDFGraphicsLibOutputWriter::CompressedLengthPlaceholder
                        + ADictionaryRest + QStringLiteral(">>\r\nstream\r\n"));
    AOutput.AppendCompressedStream(std::move(AData), dictionary);
    AOutput.StartNewStream();
    AOutput.WriteString(QStringLiteral("\r\nendstream\r\nendobj\r\n"));
}

QString TQxGeneralPDFLibXRefObject::FormatValue(qint64 AValue, int ALength)
{
    // Values below 1, among them the -1 offset of an entry not yet placed, are padded as 0.
    if (AValue < 1)
        return PadNumber(0, ALength);
    return PadNumber(AValue, ALength);
}

QString TQxGeneralPDFLibXRefObject::GenerateXRefValue() const
{
    // E.g. offset 1234, number 0 and type n give "0000001234 00000 n".
    return FormatValue(FXRefOffset, 10) + u' ' + FormatValue(FXRefNumber, 5) + u' ' + FXRefType;
}

TQxGeneralPDFLibXRefObject *TQxGeneralPDFLibXRefObjects::AddObject(std::unique_ptr<TQxGeneralPDFLibObject> AObject)
{
    auto entry = std::make_unique<TQxGeneralPDFLibXRefObject>();
    TQxGeneralPDFLibXRefObject *result = entry.get();
    if (AObject) {
        // Count() before the push is the index the entry is about to get, so after the free head
        // the first object is numbered 1.
        AObject->SetNumber(Count());
        AObject->SetXRefObject(result);
    }
    entry->FXRefObject = std::move(AObject);
    FItems.push_back(std::move(entry));
    return result;
}

void TQxGeneralPDFLibXRefObjects::AddFreeHead()
{
    // A null object makes an entry that owns nothing.
    TQxGeneralPDFLibXRefObject *head = AddObject(nullptr);
    head->FXRefType = QStringLiteral("f");
    head->FXRefNumber = 65535;
}

int TQxGeneralPDFLibXRefObjects::IndexOfObject(const TQxGeneralPDFLibObject *AObject, bool ACheckClassType) const
{
    if (!AObject)
        return -1;
    // count runs up to and including the matching entry, so the result is 0-based; with the class
    // check, entries owning nothing, such as the free head, never count.
    int count = 0;
    for (const auto &entry : FItems) {
        const TQxGeneralPDFLibObject *object = entry->FXRefObject.get();
        if (!ACheckClassType || (object && typeid(*object) == typeid(*AObject)))
            ++count;
        if (object == AObject)
            return count - 1;
    }
    return -1;
}

void TQxGeneralPDFLibPages::EndDocumentReplacements(QStringList &ASearchValues, QStringList &AValues) const
{
    ASearchValues << QStringLiteral("{PDFPAGECHILDREFERENCE}") << QStringLiteral("{PDFPAGECOUNTREFERENCE}");
    AValues << PDFLib()->PageKids() << QString::number(PDFLib()->GetPageCount());
}

} // namespace qx::pdf
