#include "app/DocumentReader.h"

#include "platform/core/Error.h"
#include "platform/text/ByteOrderMark.h"
#include "richtext_formats/RichEditorIO.h"

#include <QFile>

namespace qx::app {

using richtext::TQxRichEditorBase;

TScratchDocument::TScratchDocument(const TQxRichEditorBase &ALike) : FLike(ALike)
{
    // Never shown: the update bracket stays open for its life, so that
    // nothing of it is laid out; the editor that takes the document lays it
    // out once.
    BeginUpdate();
    Assign(&ALike);
    SetFont(ALike.GetFont());
    SetColor(ALike.GetColor());
    SetFontColor(ALike.FontColor());
    SetDefaultColor(ALike.DefaultColor());
    SetURLAuto(ALike.URLAuto());
    SetWantTab(ALike.WantTab());
    SetDPIratio(ALike.DPIratio());
    // It is read to replace ALike's document: pictures of the same bytes
    // take the bitmaps ALike holds, rather than both being held at once.
    ReadPicturesBeside(&ALike, false);
}

QRectF TScratchDocument::MeasureText(const QString &AText, const richtext::TFont &AFont, const QSizeF &ABox) const
{
    return FLike.MeasureText(AText, AFont, ABox);
}

QSizeF TScratchDocument::GetControlSize() const
{
    return FLike.GetControlSize();
}

QSizeF TScratchDocument::GetClientSize() const
{
    return FLike.GetClientSize();
}

QString TScratchDocument::GetBulletChar(richtext::TBulletType AType) const
{
    return FLike.GetBulletChar(AType);
}

TDocumentKind DocumentKindOf(const QString &AExtension)
{
    const QString ext = AExtension.toUpper();
    if (ext == QLatin1String(".RTE"))
        return TDocumentKind::Native;
    if (ext == QLatin1String(".RTF"))
        return TDocumentKind::RTF;
    if (ext == QLatin1String(".HTM") || ext == QLatin1String(".HTML"))
        return TDocumentKind::HTML;
    return TDocumentKind::Text;
}

bool StartsAsRTF(const QString &AFileName)
{
    QFile file(AFileName);
    // A file that cannot be opened is left to the reader, which names why.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray head = file.read(64);
    // The reader takes a file with a byte-order mark in its encoding, and
    // nothing before the first brace counts.
    return text::decodeWithBom(head).trimmed().startsWith(QLatin1String("{\\rtf"));
}

std::unique_ptr<TScratchDocument> ReadDocumentFile(const TQxRichEditorBase &ALike, const QString &AFileName,
                                                   TDocumentKind AKind)
{
    auto document = std::make_unique<TScratchDocument>(ALike);
    switch (AKind) {
    case TDocumentKind::Native:
        document->LoadFromFile(AFileName);
        break;
    case TDocumentKind::Text:
        document->LoadFromTextFile(AFileName);
        break;
    case TDocumentKind::RTF:
    case TDocumentKind::StrictRTF: {
        // A file that is no RTF at all is shown as the text it is; RTF that
        // the reader refuses is an error that names its reason.
        if (AKind == TDocumentKind::RTF && !StartsAsRTF(AFileName)) {
            document->LoadFromTextFile(AFileName);
            break;
        }
        formats::TQxRichEditorRTFIO rtf;
        rtf.SetRichEditor(document.get());
        rtf.Load(AFileName);
        break;
    }
    case TDocumentKind::HTML: {
        formats::TQxRichEditorHTMLIO html;
        html.SetRichEditor(document.get());
        html.Load(AFileName);
        break;
    }
    }
    return document;
}

void AdoptDocument(TQxRichEditorBase &AEditor, TQxRichEditorBase &ADocument)
{
    AEditor.TakeDocument(ADocument);
}

} // namespace qx::app
