/*
 * Implements the element base: a class-name tag fixed at construction, the attribute copy that
 * every subclass's Assign builds on, and defaults that make a plain element zero characters long,
 * one caret step wide and of size zero.
 */
#include "richtext/model/REElement.h"

namespace qx::richtext {

TREElement::TREElement() : TREElement(QStringLiteral("TREElement")) {}

TREElement::TREElement(const QString &AClassName) : FCN(AClassName) {}

void TREElement::Assign(const TREElement *ASource)
{
    // A null source leaves the element unchanged.
    if (!ASource)
        return;
    XY = ASource->XY;
    XYE = ASource->XYE;
    LH = ASource->LH;
    TH = ASource->TH;
    Alignment = ASource->Alignment;
    Selected = ASource->Selected;
    SelFrom = ASource->SelFrom;
    SelTo = ASource->SelTo;
    Text = ASource->Text;
    Indent = ASource->Indent;
    Tag = ASource->Tag;
    Font = ASource->Font;
    Color = ASource->Color;
    TextColor = ASource->TextColor;
    BulletIndent = ASource->BulletIndent;
    TagText = ASource->TagText;
    Highlight = ASource->Highlight;
    Hint = ASource->Hint;
    MergeRef = ASource->MergeRef;
    Baseline = ASource->Baseline;
    URL = ASource->URL;
    Comment = ASource->Comment;
    FontCharset = ASource->FontCharset;
}

std::unique_ptr<TREElement> TREElement::Create() const
{
    return std::make_unique<TREElement>();
}

bool TREElement::Equal(const TREElement *AElement) const
{
    // FCN is compared first, so elements of different classes are never equal, however alike their
    // formatting.
    return AElement && AElement->FCN == FCN && AElement->Alignment == Alignment
           && AElement->URL == URL && AElement->Color == Color
           && AElement->TextColor == TextColor && AElement->MergeRef == MergeRef;
}

int TREElement::TextLength() const
{
    return 0;
}

int TREElement::IndexAtEnd() const
{
    return 1;
}

QSize TREElement::Size() const
{
    return QSize(0, 0);
}

QSize TREElement::DrawSize() const
{
    return Size();
}

QString TREElement::DisplayText() const
{
    if (MergeRef.isEmpty())
        return Text;
    // A merge field shows its Text between guillemets, e.g. Text "Name" displays as «Name», two
    // characters longer than Text.
    return QStringLiteral("\u00AB") + Text + QStringLiteral("\u00BB");
}

std::unique_ptr<TREElement> TREElement::Clone() const
{
    // Clone goes through the virtual Create, so the result has the derived class even when it is
    // called through a base pointer.
    return Create();
}

void TREElement::SetColorC(TAlphaColor AValue)
{
    // 0 stays 0 (no colour); any other value gets a full alpha byte, e.g. 0x00FF0000 becomes
    // 0xFFFF0000.
    Color = AValue == 0 ? 0 : (AValue | claAlphaMask);
}

void TREElement::SetTextColorC(TAlphaColor AValue)
{
    // Unlike SetColorC, this does not keep 0: it becomes opaque black, 0xFF000000.
    TextColor = AValue | claAlphaMask;
}

} // namespace qx::richtext
