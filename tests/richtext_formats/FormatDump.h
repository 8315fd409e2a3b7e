#pragma once
// A document in one line with the formats that readers and writers carry,
// for expectations on what a read built:
//   T"ab"{B I U S ^ _ #FF0000 bg#FFFF00 14pt Courier @url center in24} LB
//   BS BUL0 BUL1'square' BE PIC5x3
// Each run lists only what differs from a plain run (Arial 12, black, no
// background, left, no indent, no link).
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/RichTextUtils.h"
#include "richtext/model/TextElement.h"

#include <QStringList>

namespace qx::test {

inline QString FormatsOf(const richtext::TREElement &E, bool AWithFamily = true)
{
    using namespace richtext;
    QStringList f;
    const TFontStyles style = E.Font.Style;
    if (style.testFlag(fsBold))
        f << "B";
    if (style.testFlag(fsItalic))
        f << "I";
    if (style.testFlag(fsUnderline))
        f << "U";
    if (style.testFlag(fsStrikeOut))
        f << "S";
    if (E.Baseline == tbSuperScript)
        f << "^";
    if (E.Baseline == tbSubscript)
        f << "_";
    if (E.TextColor != claBlack)
        f << AlphaColorToHTML(E.TextColor);
    if (E.Color != 0)
        f << "bg" + AlphaColorToHTML(E.Color);
    if (E.Font.Size != 12)
        f << QString::number(E.Font.Size) + "pt";
    if (AWithFamily && E.Font.Family.compare("Arial", Qt::CaseInsensitive) != 0)
        f << E.Font.Family;
    if (!E.URL.isEmpty())
        f << "@" + E.URL;
    if (E.Alignment == taCenter)
        f << "center";
    if (E.Alignment == taRightJustify)
        f << "right";
    if (E.Indent != 0)
        f << "in" + QString::number(E.Indent);
    return f.isEmpty() ? QString() : "{" + f.join(' ') + "}";
}

inline QString FormatDump(const richtext::TQxRichEditorBase &AEditor, bool AWithFamily = true)
{
    using namespace richtext;
    QStringList parts;
    for (int i = 0; i < AEditor.ElementCount(); ++i) {
        const TREElement &e = *AEditor.GetElement(i);
        if (ElementIs<TTextElement>(&e))
            parts << "T\"" + e.Text + "\"" + FormatsOf(e, AWithFamily);
        else if (ElementIs<TLineElement>(&e))
            parts << "HR";
        else if (ElementIs<TLineBreakElement>(&e))
            parts << QString("LB") + (e.Alignment == taCenter ? "{center}" : e.Alignment == taRightJustify ? "{right}" : "");
        else if (const auto *b = ElementAs<TBulletElement>(&e))
            parts << "BUL" + QString::number(b->Index) + (b->Type == btNumber ? "#" : b->Type == btSquare ? "sq" : "");
        else if (ElementIs<TBulletStart>(&e))
            parts << "BS";
        else if (ElementIs<TBulletEnd>(&e))
            parts << "BE";
        else if (const auto *p = ElementAs<TPictureElement>(&e))
            parts << QString("PIC%1x%2").arg(p->PictureWidth()).arg(p->PictureHeight());
        else if (const auto *g = ElementAs<TGraphicElement>(&e))
            parts << "GR\"" + g->ID + "\"";
        else
            parts << "EL";
    }
    return parts.join(' ');
}

} // namespace qx::test
