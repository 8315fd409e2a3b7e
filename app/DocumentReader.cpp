#include "app/DocumentReader.h"

#include "platform/core/Error.h"
#include "richtext_formats/RichEditorIO.h"

#include <QBuffer>

namespace qx::app {

using richtext::TQxRichEditorBase;

TScratchDocument::TScratchDocument(const TQxRichEditorBase &ALike) : FLike(ALike)
{
    Assign(&ALike);
    SetFont(ALike.GetFont());
    SetColor(ALike.GetColor());
    SetFontColor(ALike.FontColor());
    SetDefaultColor(ALike.DefaultColor());
    SetURLAuto(ALike.URLAuto());
    SetWantTab(ALike.WantTab());
    SetDPIratio(ALike.DPIratio());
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
        formats::TQxRichEditorRTFIO rtf;
        rtf.SetRichEditor(document.get());
        try {
            rtf.Load(AFileName);
        } catch (const Error &) {
            if (AKind == TDocumentKind::StrictRTF)
                throw;
            // What the RTF reader refuses is shown as the text it is.
            document->LoadFromTextFile(AFileName);
        }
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
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ADocument.SaveToStream(buffer);
    buffer.seek(0);
    AEditor.Clear();
    AEditor.LoadFromStream(buffer);
    AEditor.RefreshContent();
    AEditor.SetViewportPosition(QPointF(0, 0));
}

} // namespace qx::app
