// Graphics library: paint state, paths, shapes, state and transforms, and
// the initialization and extension interfaces.
#include "pdf/graphics/GeneralPDFGraphicsLib.h"

#include <cmath>

namespace qx::pdf {

namespace {

// The control-point distance that makes four cubic curves a close ellipse.
const double EllipseKappa = (std::sqrt(2.0) - 1.0) * 4.0 / 3.0;

} // namespace

// FOutput is only pointed to, set by SetOutput; the destructor drops the pointer and deletes
// nothing.
TQxGeneralPDFGraphicsLib::~TQxGeneralPDFGraphicsLib()
{
    FOutput = nullptr;
}

// Splits the width evenly: column i spans Left + width*i to Left + width*(i+1) at full height.
// With Left 0, Right 300 and 3 columns the columns are 0–100, 100–200 and 200–300. A count below 1
// returns no columns, so nothing is divided by zero.
TQxPDFGraphicsLibRectArray ColumnRects(const TRectF &ARect, int AColumns)
{
    TQxPDFGraphicsLibRectArray rects;
    if (AColumns < 1)
        return rects;
    rects.reserve(static_cast<size_t>(AColumns));
    const float width = (ARect.Right - ARect.Left) / static_cast<float>(AColumns);
    for (int i = 0; i < AColumns; ++i)
        rects.push_back({ARect.Left + width * static_cast<float>(i), ARect.Top,
                         ARect.Left + width * static_cast<float>(i + 1), ARect.Bottom});
    return rects;
}

// ---------------------------------------------------------------------------
// State hooks and initialization

void TQxGeneralPDFGraphicsLib::FontChanged()
{
    // The base class handles the change before the writer is told about it.
    TQxPDFGraphicsLibBase::FontChanged();
    // The document writer selects the PDF font for the new graphics font.
    if (FOutput)
        FOutput->NotifyFontChanged();
}

void TQxGeneralPDFGraphicsLib::NotifyNewPage()
{
    if (FOnNotifyNewPage)
        FOnNotifyNewPage(static_cast<IQxCustomPDFGraphicsLib *>(this));
}

// ---------------------------------------------------------------------------
// Extension: attributed text belongs to the rich-text library.

TRectF TQxGeneralPDFGraphicsLib::DrawRichText(const TRectF &ARect, bool ACalculate)
{
    // Without a rich-text library this answers an empty rectangle, and the column forms below
    // answer 0.
    return FPDFRichTextLib ? FPDFRichTextLib->DrawRichText(ARect, ACalculate) : TRectF{};
}

int TQxGeneralPDFGraphicsLib::DrawRichText(const TRectF &ARect, int AColumns, float APadding, bool ACalculate)
{
    return FPDFRichTextLib ? FPDFRichTextLib->DrawRichText(ARect, AColumns, APadding, ACalculate) : 0;
}

int TQxGeneralPDFGraphicsLib::DrawRichText(const TQxPDFGraphicsLibRectArray &ARects, float APadding,
                                           bool ACalculate)
{
    return FPDFRichTextLib ? FPDFRichTextLib->DrawRichText(ARects, APadding, ACalculate) : 0;
}

// ---------------------------------------------------------------------------
// Paint state

bool TQxGeneralPDFGraphicsLib::StrokeVisible() const
{
    // A colour value of 0 hides the stroke just as kind gskNone does, so DrawPathBegin writes no
    // stroke colour for it.
    return FStroke->Color() != 0 && FStroke->Kind() != gskNone;
}

bool TQxGeneralPDFGraphicsLib::FillVisible() const
{
    return FFill->Color() != 0 && FFill->Kind() != gfkNone;
}

bool TQxGeneralPDFGraphicsLib::FillIsGradient() const
{
    // A gradient counts only with a nonzero end colour that differs from the start colour, so a
    // gradient from one colour to the same colour is painted as a plain fill.
    return FFill->Kind() == gfkGradient && FFill->ColorTo() != 0 && FFill->ColorTo() != FFill->Color();
}

// DrawPathBegin sets every edge to -1, so the first point sets all four. Points (10,50) then
// (30,20) give Left 10, Top 20, Right 30, Bottom 50.
void TQxGeneralPDFGraphicsLib::GrowPathRect(float AX, float AY)
{
    if (AX < FPathRect.Left || FPathRect.Left == -1)
        FPathRect.Left = AX;
    if (AY < FPathRect.Top || FPathRect.Top == -1)
        FPathRect.Top = AY;
    if (AX > FPathRect.Right || FPathRect.Right == -1)
        FPathRect.Right = AX;
    if (AY > FPathRect.Bottom || FPathRect.Bottom == -1)
        FPathRect.Bottom = AY;
}

void TQxGeneralPDFGraphicsLib::WriteOperator(const QString &AOperator)
{
    FOutput->WriteString(AOperator + QStringLiteral("\r\n"));
}

// Each value is written as ConvertFloatToString gives it, followed by a space, and the operator
// comes last, as in "x y w h re".
void TQxGeneralPDFGraphicsLib::WriteOperator(std::initializer_list<double> AValues, const QString &AOperator)
{
    QString line;
    for (double value : AValues)
        line += TQxPDFGraphicsLibOutputWriter::ConvertFloatToString(value) + u' ';
    WriteOperator(line + AOperator);
}

// ---------------------------------------------------------------------------
// Paths

void TQxGeneralPDFGraphicsLib::DrawPathBegin()
{
    // The "n" ends any open path without painting it, so each new path starts clean. A stroke
    // colour is written only when the stroke is visible; the width is written only when it is
    // above 0, so a width of 0 keeps the width already in effect, while the kind is always
    // written.
    if (!FOutput)
        return;
    FPathRect = {-1, -1, -1, -1};
    FPathShaded = false;
    WriteOperator(QStringLiteral("n"));
    if (StrokeVisible())
        FOutput->WriteStrokeColor(FStroke->Color());
    if (FillVisible()) {
        QString pattern;
        // NotifyShading fills in the pattern name; it stays empty when no gradient is wanted or
        // the writer gives none.
        if (FillIsGradient())
            FOutput->NotifyShading(FFill->Color(), FFill->ColorTo(), FFill->Orientation(), pattern);
        // Without a pattern from the document writer (no page open) the
        // plain colour stands in: a nameless pattern would break the page.
        if (!pattern.isEmpty()) {
            FPathShaded = true;
            WriteOperator(QStringLiteral("/Pattern cs"));
            WriteOperator(pattern + QStringLiteral(" scn"));
        } else {
            FOutput->WriteFillColor(FFill->Color());
        }
    }
    if (FStroke->Width() > 0)
        FOutput->WriteStrokeWidth(FStroke->Width());
    FOutput->WriteStrokeKind(FStroke->Kind());
}

void TQxGeneralPDFGraphicsLib::DrawPathMoveToPoint(const TPointF &APoint)
{
    if (!FOutput)
        return;
    // FPathRect grows with the same flipped coordinates that the writer receives.
    GrowPathRect(APoint.X, FlipY(APoint.Y));
    FOutput->MoveTo({APoint.X, FlipY(APoint.Y)});
}

void TQxGeneralPDFGraphicsLib::DrawPathAddLineToPoint(const TPointF &APoint)
{
    if (!FOutput)
        return;
    GrowPathRect(APoint.X, FlipY(APoint.Y));
    FOutput->LineTo({APoint.X, FlipY(APoint.Y)});
}

void TQxGeneralPDFGraphicsLib::DrawPathAddRectangle(const TRectF &ARect)
{
    if (!FOutput)
        return;
    // PDF's "re" takes the lower-left corner, which is the flipped Bottom edge. With a page height
    // of 800, the rectangle 10,20,110,70 becomes "10 730 100 50 re".
    GrowPathRect(ARect.Left, FlipY(ARect.Bottom));
    GrowPathRect(ARect.Right, FlipY(ARect.Top));
    WriteOperator({ARect.Left, FlipY(ARect.Bottom), ARect.Right - ARect.Left, ARect.Bottom - ARect.Top},
                  QStringLiteral("re"));
}

void TQxGeneralPDFGraphicsLib::DrawPathAddEllipse(const TRectF &ARect)
{
    if (!FOutput)
        return;
    // cy = FlipY(Bottom) + ry, which is the flipped vertical middle. The four curves run from the
    // left middle to the bottom, the right middle, the top, and back to the left middle, each with
    // handles kappa ≈ 0.552 of the radius long. For a rectangle of 0,0,100,50 on a page 100 high:
    // rx 50, ry 25, cx 50, yb 50, yt 100, cy 75.
    const double l = ARect.Left;
    const double r = ARect.Right;
    // Only the corners of the bounding box widen FPathRect; the curve points themselves do not.
    GrowPathRect(ARect.Left, FlipY(ARect.Bottom));
    GrowPathRect(ARect.Right, FlipY(ARect.Top));
    const double rx = (r - l) / 2;
    const double ry = (double(ARect.Bottom) - ARect.Top) / 2;
    const double cx = l + rx;
    const double yb = FlipY(ARect.Bottom);
    const double yt = FlipY(ARect.Top);
    const double cy = yb + ry;
    const double kx = rx * EllipseKappa;
    const double ky = ry * EllipseKappa;
    FOutput->CurveTo(l, cy - ky, cx - kx, yb, cx, yb);
    FOutput->CurveTo(cx + kx, yb, r, cy - ky, r, cy);
    FOutput->CurveTo(r, cy + ky, cx + kx, yt, cx, yt);
    FOutput->CurveTo(cx - kx, yt, l, cy + ky, l, cy);
}

void TQxGeneralPDFGraphicsLib::DrawPathAddCurveToPoint(const TPointF &AControlPoint1,
                                                       const TPointF &AControlPoint2, const TPointF &AEndPoint)
{
    if (!FOutput)
        return;
    // Only the y values are flipped, and FPathRect does not grow for curve points.
    FOutput->CurveTo(AControlPoint1.X, FlipY(AControlPoint1.Y), AControlPoint2.X, FlipY(AControlPoint2.Y),
                     AEndPoint.X, FlipY(AEndPoint.Y));
}

void TQxGeneralPDFGraphicsLib::DrawPathAddCurveToPoint(const TPointF &AControlPoint, const TPointF &AEndPoint)
{
    if (!FOutput)
        return;
    FOutput->CurveTo2(AControlPoint.X, FlipY(AControlPoint.Y), AEndPoint.X, FlipY(AEndPoint.Y));
}

void TQxGeneralPDFGraphicsLib::DrawPathAddLines(const TQxPDFGraphicsLibPointArray &APoints)
{
    // Fewer than two points draw nothing; the first point starts a new subpath and each later one
    // adds a line to it.
    if (!FOutput || APoints.size() < 2)
        return;
    DrawPathMoveToPoint(APoints.front());
    for (size_t i = 1; i < APoints.size(); ++i)
        DrawPathAddLineToPoint(APoints[i]);
}

void TQxGeneralPDFGraphicsLib::DrawPathClose()
{
    if (FOutput)
        WriteOperator(QStringLiteral("h"));
}

void TQxGeneralPDFGraphicsLib::DrawPathClip()
{
    if (FOutput)
        WriteOperator(QStringLiteral("W"));
}

void TQxGeneralPDFGraphicsLib::DrawPathEnd(TQxPDFGraphicsLibPathEndMode AMode)
{
    if (!FOutput)
        return;
    switch (AMode) {
    case pemFill: WriteOperator(QStringLiteral("f")); break;
    case pemCloseFill: WriteOperator(QStringLiteral("h")); WriteOperator(QStringLiteral("f")); break;
    case pemStroke: WriteOperator(QStringLiteral("S")); break;
    case pemCloseStroke: WriteOperator(QStringLiteral("h")); WriteOperator(QStringLiteral("S")); break;
    case pemFillStroke: WriteOperator(QStringLiteral("B")); break;
    case pemCloseFillStroke: WriteOperator(QStringLiteral("h")); WriteOperator(QStringLiteral("B")); break;
    }
    // FPathShaded guards this, so a gradient fill set after DrawPathBegin, with no pattern
    // selected, reports no extent.
    if (FPathShaded && FillIsGradient())
        FOutput->NotifyShadingRect(FPathRect);
}

void TQxGeneralPDFGraphicsLib::DrawPathEndLinearGradient(const TPointF &AStartPoint, const TPointF &AEndPoint)
{
    if (!FOutput)
        return;
    // Always fills, whatever the stroke. The extent given is the box between the two points,
    // flipped: on a page 800 high, start (0,100) and end (200,300) give 0, 500, 200, 700.
    WriteOperator(QStringLiteral("f"));
    if (FPathShaded && FillIsGradient())
        FOutput->NotifyShadingRect({AStartPoint.X, FlipY(AEndPoint.Y), AEndPoint.X, FlipY(AStartPoint.Y)});
}

// ---------------------------------------------------------------------------
// Shapes

void TQxGeneralPDFGraphicsLib::DrawLine(const TPointF &AStartPoint, const TPointF &AEndPoint)
{
    // Skipped when the stroke kind is gskNone. Closing a two-point path adds only the segment back
    // along the same line before stroking.
    if (!FOutput || FStroke->Kind() == gskNone)
        return;
    DrawPathBegin();
    DrawPathMoveToPoint(AStartPoint);
    DrawPathAddLineToPoint(AEndPoint);
    DrawPathClose();
    DrawPathEnd(pemStroke);
}

void TQxGeneralPDFGraphicsLib::EndClosedShape()
{
    // When neither fill nor stroke is visible, no paint operator follows the "h".
    DrawPathClose();
    const bool fill = FillVisible();
    const bool stroke = StrokeVisible();
    if (fill && stroke)
        DrawPathEnd(pemFillStroke);
    else if (fill)
        DrawPathEnd(pemFill);
    else if (stroke)
        DrawPathEnd(pemStroke);
}

void TQxGeneralPDFGraphicsLib::DrawRectangle(const TRectF &ARect)
{
    if (!FOutput)
        return;
    // The save and restore bracket the shape, so the colours, width and kind that DrawPathBegin
    // writes do not outlast it.
    DrawSaveState();
    DrawPathBegin();
    DrawPathMoveToPoint({ARect.Left, ARect.Top});
    DrawPathAddLineToPoint({ARect.Right, ARect.Top});
    DrawPathAddLineToPoint({ARect.Right, ARect.Bottom});
    DrawPathAddLineToPoint({ARect.Left, ARect.Bottom});
    EndClosedShape();
    DrawRestoreState();
}

void TQxGeneralPDFGraphicsLib::DrawEllipse(const TRectF &ARect)
{
    if (!FOutput)
        return;
    DrawSaveState();
    DrawPathBegin();
    // The move puts the current point at the left middle, where DrawPathAddEllipse's first curve
    // starts.
    DrawPathMoveToPoint({ARect.Left, ARect.Top + (ARect.Bottom - ARect.Top) / 2});
    DrawPathAddEllipse(ARect);
    EndClosedShape();
    DrawRestoreState();
}

// ---------------------------------------------------------------------------
// Graphics state and transforms

void TQxGeneralPDFGraphicsLib::DrawSaveState()
{
    if (FOutput)
        WriteOperator(QStringLiteral("q"));
}

void TQxGeneralPDFGraphicsLib::DrawRestoreState()
{
    if (FOutput)
        WriteOperator(QStringLiteral("Q"));
}

void TQxGeneralPDFGraphicsLib::DrawSetTransform(double m11, double m12, double m21, double m22, double dx,
                                                double dy)
{
    // The six values go in PDF's matrix order a b c d e f; they are not flipped the way points
    // are.
    if (FOutput)
        FOutput->WriteMatrix(m11, m12, m21, m22, dx, dy);
}

void TQxGeneralPDFGraphicsLib::DrawSetTransform(const QTransform &AMatrix)
{
    // QTransform keeps the translation in m31 and m32, so these become dx and dy.
    DrawSetTransform(AMatrix.m11(), AMatrix.m12(), AMatrix.m21(), AMatrix.m22(), AMatrix.m31(), AMatrix.m32());
}

} // namespace qx::pdf
