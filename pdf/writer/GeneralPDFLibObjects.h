#pragma once
// The object model of the document writer: the base of every PDF object,
// the cross-reference entries that own them, and the document-level objects
// (catalog, page tree, document information, the PDF/A-1 output intent,
// colour profile and metadata).
#include "pdf/writer/PDFDeflateQueue.h"
#include "pdf/core/PDFLibTypes.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace qx::pdf {

class TQxGeneralPDFLib;
class TQxGeneralPDFLibXRefObject;
class TQxPDFGraphicsLibOutputWriter;
class TQxPDFGraphicsLibOutputWriterStream;

// A value of a box, rectangle or coordinate array: rounded to a whole
// number, halves to even; values beyond an int are clamped, and those that
// are not numbers written as 0.
QString PDFWholeNumber(float AValue);
// Left, Top, Right and Bottom as whole numbers separated by blanks.
QString PDFWholeNumbers(const TRectF &ABox);

// The passes in which EndDocument writes the objects made during the
// document, in this order.
enum class TQxGeneralPDFLibWritePass { None, Fonts, Images, FormFields, Annotations, Shadings, Patterns };

class TQxGeneralPDFLibObject {
public:
    explicit TQxGeneralPDFLibObject(TQxGeneralPDFLib *APDFLib) : FPDFLib(APDFLib) {}
    virtual ~TQxGeneralPDFLibObject() = default;
    TQxGeneralPDFLibObject(const TQxGeneralPDFLibObject &) = delete;
    TQxGeneralPDFLibObject &operator=(const TQxGeneralPDFLibObject &) = delete;

    // Prefix of the resource names of the class ("FT", "IM", "PT"), or empty.
    virtual QString ResourcePrefix() const { return {}; }
    // Position in the writer's object list; with the class check, among
    // objects of exactly this class only. -1 without a writer.
    virtual int XRefIndex(bool ACheckClassType) const;
    QString ResourceNameWithoutSlash() const;
    QString ResourceName() const;
    // "/FT0 7 0 R" for objects with a resource name, else "7 0 R".
    QString GetReference() const;

    TQxGeneralPDFLib *PDFLib() const { return FPDFLib; }
    int Number() const { return FNumber; }
    void SetNumber(int ANumber) { FNumber = ANumber; }
    TQxGeneralPDFLibXRefObject *XRefObject() const { return FXRefObject; }
    void SetXRefObject(TQxGeneralPDFLibXRefObject *AXRefObject) { FXRefObject = AXRefObject; }

    // An inactive object is never written; companions of a font follow it.
    virtual bool IsInactive() const { return FInactive; }
    void SetInactive(bool AValue) { FInactive = AValue; }

    QString RefNameOriginal() const { return FRefNameOriginal; }
    void SetRefNameOriginal(const QString &AValue) { FRefNameOriginal = AValue; }
    QString RefNameGlyphOriginal() const { return FRefNameGlyphOriginal; }
    void SetRefNameGlyphOriginal(const QString &AValue) { FRefNameGlyphOriginal = AValue; }

    // The pass of EndDocument that writes this object, and its writing.
    virtual TQxGeneralPDFLibWritePass WritePass() const { return TQxGeneralPDFLibWritePass::None; }
    virtual void Write(TQxPDFGraphicsLibOutputWriter &AOutput) {}
    // Placeholders in this object's stream that are settled only when the
    // document ends, with their values.
    virtual void EndDocumentReplacements(QStringList &ASearchValues, QStringList &AValues) const {}

    // Starts the object's own stream with "n 0 obj" CR LF "<<".
    void BeginObject(TQxPDFGraphicsLibOutputWriter &AOutput, const QString &ANumberText = {});
    // ">>" CR LF "endobj" CR LF.
    static void EndObject(TQxPDFGraphicsLibOutputWriter &AOutput);
    // A whole object of one dictionary.
    void WriteDictionaryObject(TQxPDFGraphicsLibOutputWriter &AOutput, const QString &ADictionary);
    // A whole stream object: the dictionary, then the data as a stream of
    // its own, as every stream object of the writer is laid out.
    void WriteStreamObject(TQxPDFGraphicsLibOutputWriter &AOutput, const QString &ADictionary,
                           std::unique_ptr<TQxPDFGraphicsLibOutputWriterStream> AData);
    // A stream object of data being compressed on the writer's workers:
    // "/Length n" (known once the writer settles its streams), then the rest
    // of the dictionary ("/Filter/FlateDecode" and what else it holds).
    void WriteCompressedStreamObject(TQxPDFGraphicsLibOutputWriter &AOutput,
                                     std::shared_ptr<TQxPDFDeflateQueue::TJob> AData,
                                     const QString &ADictionaryRest);

private:
    TQxGeneralPDFLib *FPDFLib = nullptr;
    int FNumber = -1;
    TQxGeneralPDFLibXRefObject *FXRefObject = nullptr;
    QString FRefNameOriginal;
    bool FInactive = false;
    QString FRefNameGlyphOriginal;
    // Objects are only ever appended to the list, so an object's place among
    // those of its class, and with it its resource name, never changes once
    // known; text selects its font's name thousands of times.
    mutable QString FResourceName;
    mutable QString FSlashedResourceName;
};

// One line of the cross-reference table; owns its object.
class TQxGeneralPDFLibXRefObject {
public:
    // Offset in the finished file; -1 until the file is assembled. For a
    // free entry, the number of the next free object.
    qint64 FXRefOffset = -1;
    int FXRefNumber = 0;
    QString FXRefType = QStringLiteral("n");
    std::unique_ptr<TQxGeneralPDFLibObject> FXRefObject;
    bool FInXRefList = true;

    // "oooooooooo ggggg t", 18 characters.
    QString GenerateXRefValue() const;
    // "0" below 1, else the digits padded with "0" to ALength.
    static QString FormatValue(qint64 AValue, int ALength);
};

class TQxGeneralPDFLibXRefObjects {
public:
    // Appends an entry for the object; the object's number is the entry's index.
    TQxGeneralPDFLibXRefObject *AddObject(std::unique_ptr<TQxGeneralPDFLibObject> AObject);
    template <class T, class... A>
    T *AddObjectClass(A &&...AArgs)
    {
        auto object = std::make_unique<T>(std::forward<A>(AArgs)...);
        T *result = object.get();
        AddObject(std::move(object));
        return result;
    }
    // The free head of the table, entry 0.
    void AddFreeHead();
    int IndexOfObject(const TQxGeneralPDFLibObject *AObject, bool ACheckClassType) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    TQxGeneralPDFLibXRefObject &operator[](int AIndex) { return *FItems[static_cast<size_t>(AIndex)]; }
    const TQxGeneralPDFLibXRefObject &operator[](int AIndex) const { return *FItems[static_cast<size_t>(AIndex)]; }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TQxGeneralPDFLibXRefObject>> FItems;
};

class TQxGeneralPDFLibCatalog : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
};

class TQxGeneralPDFLibPages : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
    void EndDocumentReplacements(QStringList &ASearchValues, QStringList &AValues) const override;
};

class TQxGeneralPDFLibInfo : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
};

class TQxGeneralPDFLibOutputIntent : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
};

class TQxGeneralPDFLibDestOutputProfile : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
};

// The XMP packet. A class of its own, so that no placeholder replacement
// ever runs over the document's own texts in the packet.
class TQxGeneralPDFLibMetadata : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
};

} // namespace qx::pdf
