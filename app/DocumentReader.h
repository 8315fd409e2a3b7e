#pragma once
// Opening a document without risking the one in the editor: the file is
// read whole, by its extension, into a document of its own, and only a
// document read that way replaces the editor's.
#include "richtext/engine/RichEditorBase.h"

#include <memory>

namespace qx::app {

// A document apart from any control, set up and measured as the editor it
// is meant for; never laid out itself.
class TScratchDocument final : public richtext::TQxRichEditorBase {
public:
    explicit TScratchDocument(const richtext::TQxRichEditorBase &ALike);

    // Its undo steps would be dropped with it.
    void PushUndo() override {}

    QRectF MeasureText(const QString &AText, const richtext::TFont &AFont, const QSizeF &ABox) const override;
    QSizeF GetControlSize() const override;
    QSizeF GetClientSize() const override;
    QString GetBulletChar(richtext::TBulletType AType) const override;

private:
    const richtext::TQxRichEditorBase &FLike;
};

// How the open reads a file: native stream, plain text, RTF (plain text
// when the file is no RTF at all), RTF only, or HTML.
enum class TDocumentKind { Native, Text, RTF, StrictRTF, HTML };

// The file begins, after a byte-order mark and blanks, as RTF does
// ("{\rtf"); true too when it cannot be opened.
bool StartsAsRTF(const QString &AFileName);

// The kind of document the open reads for an extension (with its dot, in
// any case): ".RTE", ".TXT", ".RTF", ".HTM" and ".HTML"; text for others.
TDocumentKind DocumentKindOf(const QString &AExtension);

// Reads AFileName whole into a new document set up like ALike. Raises
// qx::Error when the file cannot be read as AKind (RTF the reader refuses
// included).
std::unique_ptr<TScratchDocument> ReadDocumentFile(const richtext::TQxRichEditorBase &ALike, const QString &AFileName,
                                                   TDocumentKind AKind);

// Makes ADocument the document of AEditor, as loading a file does: the
// editor's document and its undo steps go, and ADocument's elements move
// over whole (its pictures are not encoded and decoded again).
void AdoptDocument(richtext::TQxRichEditorBase &AEditor, richtext::TQxRichEditorBase &ADocument);

} // namespace qx::app
