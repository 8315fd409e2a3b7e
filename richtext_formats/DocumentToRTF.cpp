#include "richtext_formats/DocumentToRTF.h"

#include "richtext_formats/RTFEngine.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Progress.h"

namespace qx::formats {

namespace {

// A long document tells how far its writing has come every so many
// elements, and after each picture, whose encoding takes a while.
constexpr size_t ProgressElements = 1024;

// The formatting last written, so that each element writes only what changes.
class TRTFWalk {
public:
    TRTFWalk(TQxRichEditorBase &AEditor, TRTFEngine &AEngine)
        : FEditor(AEditor), FEngine(AEngine), FFont(AEditor.GetFont()), FTextColor(AEditor.FontColor()),
          FBackground(AEditor.GetColor())
    {
    }

    void Element(const TREElement &E)
    {
        Link(E);
        const bool lineBreak = ElementIs<TLineBreakElement>(&E);
        // A list whose last item has no line break of its own is followed
        // by the one that ends that item's line (as lists read from HTML
        // are): the list end has already ended the paragraph.
        const bool itemLineEnd = lineBreak && FListEndOwesLine;
        FListEndOwesLine = false;
        if (lineBreak && !itemLineEnd) {
            const TREElement *next = FEditor.NextElement(&E);
            if (next && !ElementIs<TBulletElement>(next) && !ElementIs<TBulletEnd>(next)) {
                if (FListOpen)
                    FEngine.AddLine();
                else
                    FEngine.AddNewLine();
            }
        }
        if (E.Indent != FIndent) {
            FIndent = E.Indent;
            if (!ElementIs<TBulletEnd>(&E))
                FEngine.AddIndent(FIndent);
        }
        if (E.Alignment != FAlignment) {
            FAlignment = E.Alignment;
            FEngine.AddHAlignment(FAlignment);
        }
        if (TQxRichEditorBase::GetFontName(E.Font) != FFontName) {
            FFontName = TQxRichEditorBase::GetFontName(E.Font);
            FEngine.AddFont(E.Font);
        }
        if (TQxRichEditorBase::GetFontSize(E.Font) != FFontSize) {
            FFontSize = TQxRichEditorBase::GetFontSize(E.Font);
            FEngine.AddFontSize(2 * FFontSize);
        }
        if (const auto *picture = ElementAs<TPictureElement>(&E))
            FEngine.AddBitmap(picture->Picture(), FEditor.GetColor());
        if (ElementIs<TTabElement>(&E))
            FEngine.AddTab();
        if (ElementIs<TTextElement>(&E))
            Text(E);
        if (ElementIs<TBulletEnd>(&E) && FListOpen) {
            FEngine.EndBullet();
            FListOpen = false;
            FListEndOwesLine = !FLastWasLineBreak;
        }
        FLastWasLineBreak = lineBreak;
        if (const auto *bullet = ElementAs<TBulletElement>(&E))
            Bullet(*bullet);
    }

    // A link whose text was still being gathered when the walk ended.
    void Finish() { FlushLink(); }

private:
    void Link(const TREElement &E)
    {
        if (E.URL == FLinkURL)
            return;
        FlushLink();
        FLinkURL = E.URL;
        FLinkText.clear();
    }

    void FlushLink()
    {
        if (!FLinkURL.isEmpty())
            FEngine.AddHyperLink(FLinkURL, FLinkText, FFont, FEditor.URLColor());
    }

    void Style(bool AWanted, bool &AInForce, void (TRTFEngine::*AWrite)(bool))
    {
        if (AWanted != AInForce) {
            AInForce = AWanted;
            (FEngine.*AWrite)(AWanted);
        }
    }

    void Text(const TREElement &E)
    {
        if (E.Baseline != FBaseline) {
            FBaseline = E.Baseline;
            switch (FBaseline) {
            case tbSubscript: FEngine.AddSubScript(); break;
            case tbSuperScript: FEngine.AddSuperScript(); break;
            case tbRegular: FEngine.AddNormalScript(); break;
            }
        }
        const TFontStyles style = E.Font.Style;
        Style(style.testFlag(fsBold), FBold, &TRTFEngine::AddBold);
        Style(style.testFlag(fsStrikeOut), FStrikeOut, &TRTFEngine::AddStrikeOut);
        Style(style.testFlag(fsItalic), FItalic, &TRTFEngine::AddItalic);
        Style(style.testFlag(fsUnderline), FUnderline, &TRTFEngine::AddUnderLine);
        if (E.TextColor != FTextColor) {
            FTextColor = E.TextColor;
            FEngine.AddForeColor(FTextColor);
        }
        const TAlphaColor background = E.Color == 0 ? claWhite : E.Color;
        if (background != FBackground) {
            FBackground = background;
            FEngine.AddBackGroundColor(FBackground);
        }
        if (!FLinkURL.isEmpty())
            FLinkText += E.Text;
        else
            FEngine.AddText(E.Text);
    }

    void Bullet(const TBulletElement &E)
    {
        if (E.TextColor != FTextColor) {
            FTextColor = FEditor.FontColor();
            FEngine.AddForeColor(FTextColor);
        }
        if (E.Color != FBackground) {
            FBackground = FEditor.GetColor();
            FEngine.AddBackGroundColor(FBackground);
        }
        const bool number = E.Type == btNumber;
        const QString text = MarkerText(E);
        // A list that opens with a letter or a marker such as "iv." counts
        // like a numbered one in other word processors.
        const bool counts = number || (!text.isEmpty() && text.front().isLetterOrNumber());
        if (!FListOpen)
            FEngine.StartBullet(counts, QStringLiteral("Symbol"), int(E.Type), E.TextColor, text);
        else
            FEngine.NextBullet(number, E.Index, text);
        FListOpen = true;
    }

    // The marker as the editor shows it, for the kinds without a number or
    // symbol of the list's own: the item's letter, or its custom text.
    static QString MarkerText(const TBulletElement &E)
    {
        if (E.Type == btCustom)
            return E.Bullet;
        if (E.Type != btChar)
            return QString();
        const QString letters = ListLetters(qint64(E.Index) + 1);
        return letters.isEmpty() ? QString() : letters + QStringLiteral(".");
    }

    TQxRichEditorBase &FEditor;
    TRTFEngine &FEngine;
    const TFont FFont;
    int FIndent = 0;
    TAlignment FAlignment = taLeftJustify;
    QString FFontName;
    int FFontSize = 0;
    TTextBaseLine FBaseline = tbRegular;
    bool FBold = false;
    bool FItalic = false;
    bool FUnderline = false;
    bool FStrikeOut = false;
    TAlphaColor FTextColor;
    TAlphaColor FBackground;
    bool FListOpen = false;
    bool FLastWasLineBreak = false;
    bool FListEndOwesLine = false; // the next line break ends the last item's line
    QString FLinkURL;
    QString FLinkText;
};

} // namespace

void RegisterRTFEngine()
{
    RegisterRTFEngineFactory([] { return std::make_unique<TRTFEngine>(); });
}

QString BuildRTF(TQxRichEditorBase &AEditor, bool AsSelection)
{
    AEditor.TidyElements();
    // An editor made before the factory was registered has no engine; it
    // still gets its RTF, from an engine of this export's own.
    std::unique_ptr<TRTFEngine> local;
    auto *engine = dynamic_cast<TRTFEngine *>(AEditor.RTFEngine());
    if (!engine) {
        local = std::make_unique<TRTFEngine>();
        engine = local.get();
    }
    // Every list of the export is made anew, numbered from 1: lists an
    // earlier export made would be written again, unused, so that each
    // save of an unchanged document came out larger than the last.
    engine->StartExport();
    engine->AddFont(AEditor.GetFont());
    engine->AddForeColor(AEditor.FontColor());

    if (AsSelection)
        AEditor.CollectSelectionElements(stDefault);
    else
        AEditor.CollectAllElements();
    const std::vector<TREElement *> walk = AEditor.SelectionElements();
    TRTFWalk state(AEditor, *engine);
    for (size_t i = 0; i < walk.size(); ++i) {
        state.Element(*walk[i]);
        if (i % ProgressElements == ProgressElements - 1 || ElementIs<TPictureElement>(walk[i]))
            ReportProgress(qint64(i), qint64(walk.size()));
    }
    state.Finish();
    return engine->GetText();
}

} // namespace qx::formats
