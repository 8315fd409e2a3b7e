/*
 * Plain value types that describe formats over ranges of the rich-text library's text. They cover
 * underline and strike styles as combinable bit flags, tab stops and a paragraph style. One
 * attribute record's member initialisers are the defaults that setting and querying start from.
 */
#pragma once
// The attributes of the rich-text library's interface: character and
// paragraph formats over ranges of its text.
#include "pdf/core/PDFLibTypes.h"

#include <QImage>

#include <vector>

namespace qx::pdf {

// Each value is its own bit, so a style, a pattern and by-word can be combined: for example,
// usUnderlineStyleSingle | usUnderlinePatternDash = 0x42.
enum TQxPDFRichTextLibUnderlineStyle : unsigned {
    usUnderlineStyleNone = 0x1,
    usUnderlineStyleSingle = 0x2,
    usUnderlineStyleThick = 0x4,
    usUnderlineStyleDouble = 0x8,
    usUnderlinePatternSolid = 0x10,
    usUnderlinePatternDot = 0x20,
    usUnderlinePatternDash = 0x40,
    usUnderlinePatternDashDot = 0x80,
    usUnderlinePatternDashDotDot = 0x100,
    usUnderlineByWord = 0x200,
};
// A default-constructed TQxPDFRichTextLibUnderlineStyles holds no bits, which differs from
// usUnderlineStyleNone (0x1).
Q_DECLARE_FLAGS(TQxPDFRichTextLibUnderlineStyles, TQxPDFRichTextLibUnderlineStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQxPDFRichTextLibUnderlineStyles)

struct TQxPDFRichTextLibTabStop {
    float Location = 0;
    TQxGraphicsTextAlign Alignment = gtaLeading;
    friend bool operator==(const TQxPDFRichTextLibTabStop &, const TQxPDFRichTextLibTabStop &) = default;
};
using TQxPDFRichTextLibTabStops = std::vector<TQxPDFRichTextLibTabStop>;

struct TQxPDFRichTextLibParagraphStyle {
    TQxGraphicsTextAlign Alignment = gtaLeading;
    float FirstLineHeadIndent = 0;
    float HeadIndent = 0;
    float TailIndent = 0;
    float LineHeightMultiple = 0;
    float MaximumLineHeight = 0;
    float MinimumLineHeight = 0;
    float LineSpacing = 0;
    float ParagraphSpacing = 0;
    float ParagraphSpacingBefore = 0;
    TQxPDFRichTextLibTabStops TabStops;
    TQxPDFGraphicsLibLineBreakMode LineBreakMode = bmLineBreakModeWordWrap;
    float HyphenationFactor = 0;
    // Defaulted equality compares every member, including the tab stops vector element by element.
    friend bool operator==(const TQxPDFRichTextLibParagraphStyle &,
                           const TQxPDFRichTextLibParagraphStyle &) = default;
};

// The member initialisers are the defaults every attribute starts from.
struct TQxPDFRichTextLibAttributeValue {
    TQxPDFRichTextLibParagraphStyle ParagraphStyle;
    QImage Bitmap;
    QString BitmapFile;
    TAlphaColor ForegroundColor = 0;
    TAlphaColor BackgroundColor = 0;
    TAlphaColor UnderlineColor = 0;
    TAlphaColor StrikethroughColor = 0;
    float BaselineOffset = 0;
    TAlphaColor StrokeColor = 0;
    float StrokeWidth = 0;
    QString URL;
    QString ToolTip;
    TQxPDFRichTextLibUnderlineStyles Underline;
    TQxPDFRichTextLibUnderlineStyles Strikethrough;
    // Setters raise each Apply flag together with its paired field, so a value that was set to the
    // default, such as size 12, can be told from one left untouched.
    bool ApplyBold = false;
    bool Bold = false;
    bool ApplyItalic = false;
    bool Italic = false;
    bool ApplyFontName = false;
    QString FontName = QStringLiteral("Roboto");
    QString FontFamily;
    bool ApplyFontSize = false;
    float FontSize = 12;
};

} // namespace qx::pdf
