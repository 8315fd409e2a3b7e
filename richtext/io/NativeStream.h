#pragma once
// The editor's own document format, the native stream: writing the whole
// document, the selection or a file, and reading a document, a file or
// element pairs inserted at the caret. Every reader parses the whole input
// into a document of its own (a TContext with its state record) before the
// live document changes, so damaged input raises and leaves the document as
// it was; the read document is then appended, or swapped in whole when the
// live one is empty. A document another editor read is taken over the same
// way, its elements moved, not written and read again. The pictures of one
// stream are encoded and decoded once each (TStreamPictures). It keeps no
// state of its own.
//
// The record layout (carrier records, property names and order) is in
// ElementSaver; the byte layer in platform/objectstream.
#include "richtext/engine/EditorPart.h"
#include "richtext/io/MemoState.h"
#include "richtext/model/Context.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace qx::objectstream {
class ObjectReader;
class ObjectWriter;
} // namespace qx::objectstream

namespace qx::richtext {

class TStreamPictures;

class TNativeStream : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    void SaveToStream(QIODevice &AStream);
    void SaveToFile(const QString &FileName);
    void SaveSelectionToStream(QIODevice &AStream);
    void LoadFromStream(QIODevice &AStream, bool Internal);
    void AppendFile(const QString &FileName);
    void LoadFromFile(const QString &FileName);
    void InsertFromStream(QIODevice &AStream, double f);
    void InsertSelectionFromStream(QIODevice &AStream);

    // A selection stream as read, before anything of it reaches the editor:
    // the paste reads it whole before its edit opens, so that a damaged one
    // raises and changes nothing.
    struct TReadSelection {
        TMemoState State;
        std::vector<std::unique_ptr<TREElement>> Elements;
        // Pictures over the document picture budget, left out of Elements.
        int PicturesLeftOut = 0;
    };
    TReadSelection ReadSelectionStream(QIODevice &AStream);
    // The selection goes, then the elements go in at the caret.
    void InsertSelection(TReadSelection &ASelection);
    void ReadMemoState(QIODevice &AStream);
    void CaptureMemoState(TMemoState &AState) const;
    void ApplyMemoState(const TMemoState &AState, bool InsertOnly);
    QString ContentAsRTE();
    void SetContentAsRTE(const QString &AValue);
    // ASource's document becomes this editor's, as loading a file makes it;
    // ASource is left empty.
    void TakeDocument(TNativeStream &ASource);
    // ASource's document goes in at the caret, as pasting the native stream
    // would put it; ASource is left empty.
    void InsertDocument(TNativeStream &ASource);

private:
    // A document stream as read, before anything of it reaches the editor.
    struct TLoadedDocument {
        TMemoState State;
        std::unique_ptr<TContext> Content;
        int PicturesLeftOut = 0;
        int PicturesDamaged = 0; // of a document another reader read (TakeFrom)
    };

    void WriteStateRecord(objectstream::ObjectWriter &AWriter) const;
    // AFlushTo, when given, takes the bytes built so far whenever they have
    // grown past a mebibyte.
    void WriteElementRecords(objectstream::ObjectWriter &AWriter, const std::vector<TREElement *> &AElements,
                             QIODevice *AFlushTo = nullptr) const;
    // The whole document; AAsBuilt: written to AStream as it is built (a
    // staged file, which a failure leaves unused), else once complete.
    void WriteDocument(QIODevice &AStream, bool AAsBuilt);
    // AReplacing: the document read replaces the editor's, whose pictures
    // then leave it the whole picture budget.
    TLoadedDocument ReadDocument(objectstream::ObjectReader &AReader, bool AReplacing = false);
    std::optional<TLoadedDocument> ReadDocumentFile(const QString &AFileName, bool AReplacing);
    void AppendDocument(TLoadedDocument &ADocument);
    void LoadDocumentFile(std::optional<TLoadedDocument> &ADocument);
    void InsertElements(std::vector<std::unique_ptr<TREElement>> &AElements, double f);
    // ASource's elements, runs joined as a save joins them, with its state;
    // ASource is left empty.
    TLoadedDocument TakeFrom(TNativeStream &ASource);
};

} // namespace qx::richtext
