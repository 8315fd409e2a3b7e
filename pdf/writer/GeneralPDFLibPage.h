#pragma once
// A page of the document and its content stream object.
#include "pdf/writer/GeneralPDFLibObjects.h"

#include <vector>

namespace qx::pdf {

class TQxGeneralPDFLibContent;
class TQxPDFGraphicsLibOutputWriterStream;

class TQxGeneralPDFLibPage : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;

    void EndDocumentReplacements(QStringList &ASearchValues, QStringList &AValues) const override;

    // 0-based index of the page: the page count when it began.
    int FPageNumber = 0;
    // Key of the page-tree order.
    int FInsertPageNumber = 0;
    // Resources used on the page; the object list owns the objects.
    std::vector<TQxGeneralPDFLibObject *> FFontList;
    std::vector<TQxGeneralPDFLibObject *> FXObjectList;
    std::vector<TQxGeneralPDFLibObject *> FBitmaps;
    std::vector<TQxGeneralPDFLibObject *> FShadings;
    std::vector<TQxGeneralPDFLibObject *> FPatterns;
    std::vector<TQxGeneralPDFLibObject *> FAnnotations;
    TQxGeneralPDFLibContent *FContent = nullptr;
};

class TQxGeneralPDFLibContent : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;

    void EndDocumentReplacements(QStringList &ASearchValues, QStringList &AValues) const override;

    TQxGeneralPDFLibPage *FPage = nullptr;
    // The stream holding the content object's dictionary, whose length
    // placeholder is settled when the page ends.
    TQxPDFGraphicsLibOutputWriterStream *FDictionaryStream = nullptr;
};

} // namespace qx::pdf
