/*
 * Keeps a plain text string and routes every attribute setter and getter through two hooks,
 * SetAttribute and QueryAttribute, which do nothing here. Set attributes are therefore dropped,
 * and getters report the defaults of TQxPDFRichTextLibAttributeValue. Each setter uses SetOne: it
 * builds one fresh default value, changes only its own fields in a lambda and hands the value to
 * SetAttribute. Each getter starts from a fresh default through Query and reads one field. Drawing
 * reports an empty rectangle or zero, and a factory service creates instances while one
 * module-wide slot holds the registered service.
 */
#include "pdf/core/PDFRichTextLib.h"

#include "pdf/graphics/GeneralPDFGraphicsLib.h"
#include "pdf/core/PDFPictureFile.h"

namespace qx::pdf {

namespace {

// A function-local static, created on first call, so registration, unregistration and
// GeneralPDFRichTextLibService all share one slot without depending on the order of static
// initialisation across files.
std::shared_ptr<IQxPDFRichTextLibService> &ModuleService()
{
    static std::shared_ptr<IQxPDFRichTextLibService> service;
    return service;
}

} // namespace

void TQxGeneralPDFRichTextLib::SetText(const QString &AValue)
{
    FText = AValue;
    // The text is stored before the hook runs, so an override of TextChanged can read the new
    // value through GetText.
    TextChanged();
}

// ---------------------------------------------------------------------------
// Drawing: no layout of attributed text exists, so nothing is placed.

TRectF TQxGeneralPDFRichTextLib::DrawRichText(const TRectF &ARect, bool ACalculate)
{
    // An empty rectangle both when calculating and when drawing, since nothing is laid out.
    return {};
}

int TQxGeneralPDFRichTextLib::DrawRichText(const TRectF &ARect, int AColumns, float APadding, bool ACalculate)
{
    // Splits the rectangle into AColumns rectangles with ColumnRects and defers to the array
    // overload, so a subclass that overrides only that overload also serves this one.
    return DrawRichText(ColumnRects(ARect, AColumns), APadding, ACalculate);
}

int TQxGeneralPDFRichTextLib::DrawRichText(const TQxPDFGraphicsLibRectArray &ARects, float APadding,
                                           bool ACalculate)
{
    // Zero for any rectangles, whether calculating or drawing.
    return 0;
}

// ---------------------------------------------------------------------------
// Attributes

void TQxGeneralPDFRichTextLib::SetAttribute(const TQxPDFRichTextLibAttributeValue &AValue, int AStart,
                                            int ALength)
{
}

void TQxGeneralPDFRichTextLib::QueryAttribute(TQxPDFRichTextLibAttributeValue &AValue, int AStart, int ALength)
{
}

template <class F>
void TQxGeneralPDFRichTextLib::SetOne(int AStart, int ALength, F AFill)
{
    // A fresh default value, so the lambda changes only the fields of the attribute being set, and
    // every other field reaches SetAttribute at its default.
    TQxPDFRichTextLibAttributeValue value;
    AFill(value);
    SetAttribute(value, AStart, ALength);
}

TQxPDFRichTextLibAttributeValue TQxGeneralPDFRichTextLib::Query(int AStart, int ALength)
{
    // QueryAttribute gets a default-filled value, so whatever it leaves untouched is reported as
    // the default; here it touches nothing, so every getter returns the defaults.
    TQxPDFRichTextLibAttributeValue value;
    QueryAttribute(value, AStart, ALength);
    return value;
}

void TQxGeneralPDFRichTextLib::SetURL(const QString &AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.URL = AValue; });
}

void TQxGeneralPDFRichTextLib::SetBitmap(const QImage &AValue, float AHeight, int AStart, int ALength)
{
    // The height only matters to a layout, and this library lays nothing out.
    SetOne(AStart, ALength, [&](auto &v) { v.Bitmap = AValue; });
}

void TQxGeneralPDFRichTextLib::SetBitmapFile(const QString &AFileName, float AHeight, int AStart, int ALength)
{
    // LoadPDFBitmapFile throws EQxPDFError for an unreadable file before SetBitmap runs, so a
    // failed load sets nothing. The one-argument overload makes a fresh DocumentPictures on each
    // call, so repeated calls share no cache or budget.
    SetBitmap(LoadPDFBitmapFile(AFileName), AHeight, AStart, ALength);
}

void TQxGeneralPDFRichTextLib::SetBaselineOffset(float AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.BaselineOffset = AValue; });
}

// Raised and lowered by a third of the size, as superscripts commonly are.
void TQxGeneralPDFRichTextLib::SetSuperscript(int AStart, int ALength)
{
    // v is a fresh default value, so its FontSize is the default 12 rather than the size of the
    // range, and the offset comes out as 12 / 3 = 4.
    SetOne(AStart, ALength, [&](auto &v) { v.BaselineOffset = v.FontSize / 3; });
}

void TQxGeneralPDFRichTextLib::SetSubscript(int AStart, int ALength)
{
    // The same computation negated: -12 / 3 = -4.
    SetOne(AStart, ALength, [&](auto &v) { v.BaselineOffset = -v.FontSize / 3; });
}

void TQxGeneralPDFRichTextLib::SetStrokeColor(TAlphaColor AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.StrokeColor = AValue; });
}

void TQxGeneralPDFRichTextLib::SetStrokeWidth(float AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.StrokeWidth = AValue; });
}

void TQxGeneralPDFRichTextLib::SetUnderline(TQxPDFRichTextLibUnderlineStyles AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.Underline = AValue; });
}

void TQxGeneralPDFRichTextLib::SetUnderlineColor(TAlphaColor AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.UnderlineColor = AValue; });
}

void TQxGeneralPDFRichTextLib::SetStrikethrough(TQxPDFRichTextLibUnderlineStyles AValue, int AStart,
                                                int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.Strikethrough = AValue; });
}

void TQxGeneralPDFRichTextLib::SetStrikethroughColor(TAlphaColor AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.StrikethroughColor = AValue; });
}

void TQxGeneralPDFRichTextLib::SetFont(const QString &AName, float ASize, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) {
        v.ApplyFontName = true;
        v.FontName = AName;
        // -1 leaves the size alone: ApplyFontSize stays false, so SetFont("Arial", -1, 0, 5)
        // applies only the name.
        if (ASize != -1) {
            v.ApplyFontSize = true;
            v.FontSize = ASize;
        }
    });
}

void TQxGeneralPDFRichTextLib::SetToolTip(const QString &AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.ToolTip = AValue; });
}

void TQxGeneralPDFRichTextLib::SetFontSize(float AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) {
        v.ApplyFontSize = true;
        v.FontSize = AValue;
    });
}

void TQxGeneralPDFRichTextLib::SetBackgroundColor(TAlphaColor AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.BackgroundColor = AValue; });
}

void TQxGeneralPDFRichTextLib::SetForegroundColor(TAlphaColor AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.ForegroundColor = AValue; });
}

void TQxGeneralPDFRichTextLib::SetBold(bool AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) {
        // Each setter raises the Apply flag together with its field, so a false Bold that was set
        // can be told apart from the default false.
        v.ApplyBold = true;
        v.Bold = AValue;
    });
}

void TQxGeneralPDFRichTextLib::SetItalic(bool AValue, int AStart, int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) {
        v.ApplyItalic = true;
        v.Italic = AValue;
    });
}

void TQxGeneralPDFRichTextLib::SetParagraphStyle(const TQxPDFRichTextLibParagraphStyle &AValue, int AStart,
                                                 int ALength)
{
    SetOne(AStart, ALength, [&](auto &v) { v.ParagraphStyle = AValue; });
}

QString TQxGeneralPDFRichTextLib::GetURL(int AStart, int ALength) { return Query(AStart, ALength).URL; }
QImage TQxGeneralPDFRichTextLib::GetBitmap(int AStart, int ALength) { return Query(AStart, ALength).Bitmap; }
QString TQxGeneralPDFRichTextLib::GetBitmapFile(int AStart, int ALength)
{
    // No setter here fills BitmapFile, because SetBitmapFile stores only the loaded image. This
    // getter therefore reports what QueryAttribute leaves, which is the empty default in this
    // class.
    return Query(AStart, ALength).BitmapFile;
}
float TQxGeneralPDFRichTextLib::GetBaselineOffset(int AStart, int ALength)
{
    return Query(AStart, ALength).BaselineOffset;
}
TAlphaColor TQxGeneralPDFRichTextLib::GetStrokeColor(int AStart, int ALength)
{
    return Query(AStart, ALength).StrokeColor;
}
float TQxGeneralPDFRichTextLib::GetStrokeWidth(int AStart, int ALength)
{
    return Query(AStart, ALength).StrokeWidth;
}
TQxPDFRichTextLibUnderlineStyles TQxGeneralPDFRichTextLib::GetUnderline(int AStart, int ALength)
{
    return Query(AStart, ALength).Underline;
}
TAlphaColor TQxGeneralPDFRichTextLib::GetUnderlineColor(int AStart, int ALength)
{
    return Query(AStart, ALength).UnderlineColor;
}
TQxPDFRichTextLibUnderlineStyles TQxGeneralPDFRichTextLib::GetStrikethrough(int AStart, int ALength)
{
    return Query(AStart, ALength).Strikethrough;
}
TAlphaColor TQxGeneralPDFRichTextLib::GetStrikethroughColor(int AStart, int ALength)
{
    return Query(AStart, ALength).StrikethroughColor;
}

void TQxGeneralPDFRichTextLib::GetFont(int AStart, int ALength, QString &AFamily, QString &AName, float &ASize)
{
    // One query serves all three outputs; with the defaults the family is empty, the name is
    // Roboto and the size is 12.
    const TQxPDFRichTextLibAttributeValue value = Query(AStart, ALength);
    AFamily = value.FontFamily;
    AName = value.FontName;
    ASize = value.FontSize;
}

QString TQxGeneralPDFRichTextLib::GetToolTip(int AStart, int ALength) { return Query(AStart, ALength).ToolTip; }
float TQxGeneralPDFRichTextLib::GetFontSize(int AStart, int ALength) { return Query(AStart, ALength).FontSize; }
TAlphaColor TQxGeneralPDFRichTextLib::GetBackgroundColor(int AStart, int ALength)
{
    return Query(AStart, ALength).BackgroundColor;
}
TAlphaColor TQxGeneralPDFRichTextLib::GetForegroundColor(int AStart, int ALength)
{
    return Query(AStart, ALength).ForegroundColor;
}
bool TQxGeneralPDFRichTextLib::GetBold(int AStart, int ALength) { return Query(AStart, ALength).Bold; }
bool TQxGeneralPDFRichTextLib::GetItalic(int AStart, int ALength) { return Query(AStart, ALength).Italic; }
TQxPDFRichTextLibParagraphStyle TQxGeneralPDFRichTextLib::GetParagraphStyle(int AStart, int ALength)
{
    return Query(AStart, ALength).ParagraphStyle;
}

// ---------------------------------------------------------------------------
// Service

std::shared_ptr<IQxCustomPDFRichTextLib> TQxGeneralPDFRichTextLibService::DoCreatePDFRichTextLib()
{
    // Each call makes an independent library with empty text; nothing is shared between instances.
    return std::make_shared<TQxGeneralPDFRichTextLib>();
}

void RegisterGeneralPDFRichTextLibService()
{
    // The module slot is passed by reference, so whatever RegisterPDFLibService leaves in it is
    // what GeneralPDFRichTextLibService returns.
    RegisterPDFLibService<IQxPDFRichTextLibService, TQxGeneralPDFRichTextLibService>(ModuleService());
}

void UnregisterGeneralPDFRichTextLibService()
{
    // The same slot is handed over, so unregistering acts on exactly what the registration left
    // there.
    UnregisterPDFLibService(ModuleService());
}

std::shared_ptr<IQxPDFRichTextLibService> GeneralPDFRichTextLibService()
{
    // A copy of the shared pointer, empty if nothing was ever stored in the slot.
    return ModuleService();
}

} // namespace qx::pdf
