/*
 * Implements the text run: copying, formatting comparison, and the two lengths the editor uses.
 * One length counts displayed characters for offsets; the other counts stored characters for the
 * caret.
 */
#include "richtext/model/TextElement.h"

#include "richtext/model/RichTextUtils.h"

namespace qx::richtext {

TTextElement::TTextElement() : TREElement(QStringLiteral("TTextElement")) {}

void TTextElement::Assign(const TREElement *ASource)
{
    TREElement::Assign(ASource);
    // Run fields are copied only from another run. Color, TextColor, Font and Selected repeat
    // values the base Assign has already copied.
    const auto *src = ElementAs<TTextElement>(ASource);
    if (!src)
        return;
    Color = src->Color;
    TextColor = src->TextColor;
    Font = src->Font;
    Selected = src->Selected;
    StyleTag = src->StyleTag;
    TextWidth = src->TextWidth;
    TextHeight = src->TextHeight;
    Error = src->Error;
    Line = src->Line;
}

std::unique_ptr<TREElement> TTextElement::Create() const
{
    return std::make_unique<TTextElement>();
}

bool TTextElement::Equal(const TREElement *AElement) const
{
    if (!TREElement::Equal(AElement))
        return false;
    const auto *other = ElementAs<TTextElement>(AElement);
    // Fonts are compared through SameFont: exact family, exact size and the same style set.
    return other && other->Error == Error && other->Highlight == Highlight
           && other->Indent == Indent && other->Baseline == Baseline
           && SameFont(other->Font, Font);
}

int TTextElement::TextLength() const
{
    // A merge field counts its two guillemets, e.g. Text "Name" with a MergeRef gives 6 here but 4
    // from IndexAtEnd.
    return int(DisplayText().size());
}

int TTextElement::IndexAtEnd() const
{
    return int(Text.size());
}

bool TTextElement::SameAttributes(const TTextElement &AOther) const
{
    // Starts from Equal, then adds the fields Equal ignores. Tab, LineBreak and the sizes written
    // by layout still do not count.
    return Equal(&AOther) && AOther.Hint == Hint && AOther.Comment == Comment
           && AOther.Tag == Tag && AOther.TagText == TagText && AOther.StyleTag == StyleTag
           && AOther.Line == Line && AOther.FontCharset == FontCharset
           && AOther.BulletIndent == BulletIndent;
}

} // namespace qx::richtext
