/*
 * Builds the shared graphics state in a fixed order and forwards each change to a virtual hook.
 * Create runs BeforeCreateObjects first, then makes the font, link font, fill and stroke and wires
 * their listeners. InitializePage comes last, once every object exists.
 */
#include "pdf/graphics/PDFGraphicsLibBase.h"

namespace qx::pdf {

TQxPDFGraphicsLibBase::~TQxPDFGraphicsLibBase()
{
    FFill.reset();
    FStroke.reset();
    FURLFont.reset();
    FFont.reset();
}

void TQxPDFGraphicsLibBase::Create()
{
    BeforeCreateObjects();
    FFont = std::make_unique<TQxPDFGraphicsLibFont>();
    FFont->SetOnChanged([this](TQxPDFGraphicsLibFont *) { FontChanged(); });
    FURLFont = std::make_unique<TQxPDFGraphicsLibFont>();
    // The link font never gets a listener, so its changes reach no hook.
    FURLFont->SetColor(0xFF0000FF);
    FURLFont->SetStyle(fsUnderline);
    FLineBreakMode = bmLineBreakModeWordWrap;
    FAlignment = gtaLeading;
    FFill = std::make_unique<TQxPDFGraphicsFill>();
    // The listener is attached only after these setters run, so the defaults call no FillChanged.
    FFill->SetKind(gfkSolid);
    FFill->SetColor(0xFFFFFFFF);
    FFill->SetOnChanged([this](TQxCustomGraphicsFill *) { FillChanged(); });
    FStroke = std::make_unique<TQxPDFGraphicsStroke>();
    FStroke->SetKind(gskSolid);
    FStroke->SetColor(0xFFC0C0C0);
    FStroke->SetOnChanged([this](TQxCustomGraphicsStroke *) { StrokeChanged(); });
    InitializePage();
}

void TQxPDFGraphicsLibBase::SetAlignment(TQxGraphicsTextAlign AValue)
{
    // Unlike the fill and stroke setters, this calls the hook even when the value is unchanged.
    FAlignment = AValue;
    AlignmentChanged();
}

void TQxPDFGraphicsLibBase::SetLineBreakMode(TQxPDFGraphicsLibLineBreakMode AValue)
{
    FLineBreakMode = AValue;
    LineBreakModeChanged();
}

} // namespace qx::pdf
