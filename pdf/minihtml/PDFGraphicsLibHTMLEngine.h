#pragma once
// The mini-HTML engine: the small tag markup in which formatted text reaches
// the graphics library (document exports, header and footer bands) is
// parsed into a flat list of items and laid out through the graphics
// library, wrapping at words and starting new pages when asked to.
//
// The parser keeps no stack of open tags: the attributes gathered since the
// last text run apply to the next run only. Producers therefore wrap every
// run in its full set of tags.
#include "pdf/graphics/PDFGraphicsLibHTMLEngineInterface.h"
#include "pdf/core/PDFLibInterfaces.h"

#include <QImage>

#include <memory>
#include <vector>

namespace qx::pdf {

// One parsed item: a text run, a line break (optionally a rule) or a picture.
class TQxPDFGraphicsLibHTMLLine {
public:
    TQxPDFGraphicsLibHTMLLine() { Reset(); }
    virtual ~TQxPDFGraphicsLibHTMLLine() = default;

    // Back to the defaults; the rule colour and flag and the picture stay.
    void Reset();

    TAlphaColor FTextColor = 0xFF000000;
    // 0 or less: the base font's size applies.
    int FFontSize = -1;
    TFontStyles FFontStyle;
    bool FLineBreak = false;
    QImage FBitmap;
    bool FHasImage = false;
    QString FFontName;
    bool FIsURL = false;
    QString FText;
    QString FURL;
    TAlphaColor FBackgroundColor = 0;
    float FBitmapHeight = 0;
    float FBitmapWidth = 0;
    bool FSuperscript = false;
    bool FSubscript = false;
    TQxGraphicsTextAlign FTextAlign = gtaLeading;
    float FOffset = 0;
    bool FBullet = false;
    TAlphaColor FLineColor = 0;
    bool FIsLine = false;

    bool IsUrl() const { return FIsURL; }
};

class TQxPDFGraphicsLibHTMLLineBreak : public TQxPDFGraphicsLibHTMLLine {
public:
    TQxPDFGraphicsLibHTMLLineBreak() { FLineBreak = true; }
};

class TQxPDFGraphicsLibHTMLImage : public TQxPDFGraphicsLibHTMLLine {
public:
    TQxPDFGraphicsLibHTMLImage() { FHasImage = true; }
};

// Items in reading order; the list owns them.
using TQxPDFGraphicsLibHTMLLines = std::vector<std::unique_ptr<TQxPDFGraphicsLibHTMLLine>>;

// Markup parsed a step at a time, so that a caller can lay out the items
// of one step and let them go before the next: a whole document's items
// held at once take several megabytes. The constructor raises EQxPDFError
// for markup over the length limit; Step raises what ParseHTML raises.
class TQxPDFGraphicsLibHTMLStepParser {
public:
    TQxPDFGraphicsLibHTMLStepParser(const QString &AHTML, TQxBitmapContainer *ABitmapContainer);
    ~TQxPDFGraphicsLibHTMLStepParser();
    TQxPDFGraphicsLibHTMLStepParser(const TQxPDFGraphicsLibHTMLStepParser &) = delete;
    TQxPDFGraphicsLibHTMLStepParser &operator=(const TQxPDFGraphicsLibHTMLStepParser &) = delete;

    bool AtEnd() const;
    // Appends the items of the next step to AItems.
    void Step(TQxPDFGraphicsLibHTMLLines &AItems);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// Stateless: every operation is static.
class TQxPDFGraphicsLibHTMLEngine {
public:
    // Pictures named without a scheme are looked up in ABitmapContainer
    // (may be null). A "#" colour that cannot be read and a picture file
    // that cannot be read raise EQxPDFError.
    static TQxPDFGraphicsLibHTMLLines ParseHTML(const QString &AHTML, TQxBitmapContainer *ABitmapContainer);

    // Lays the markup out inside ARect and returns (left, top, rightmost x,
    // lowest bottom) of what it used.
    static TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, const QString &Text,
                               const TRectF &Rect, TQxBitmapContainer *ABitmapContainer, bool Paging, float AScale,
                               bool Calculate);
    // The same for markup that comes in pieces: the layout goes on from
    // one piece to the next, and each piece is let go once laid out.
    static TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, IQxPDFGraphicsLibHTMLSource &ASource,
                               const TRectF &Rect, TQxBitmapContainer *ABitmapContainer, bool Paging, float AScale,
                               bool Calculate);
    static TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, const QString &Text,
                               const TPointF &Point, TQxBitmapContainer *ABitmapContainer, float AScale,
                               bool Calculate);
};

// The markup helpers the parser is built from.
// Decodes each character reference of a text run or attribute value once:
// "&amp;", "&quot;", "&sect;", "&permil;", "&reg;", "&copy;", "&para;",
// "&trade;", "&euro;", "&pound;" and "&dollar;" in any letter case, "&nbsp;",
// "&lt;" and "&gt;" in lower case; any other "&" stands for itself.
QString DecodeHTMLReferences(QStringView AText);
// Text that the parser gives back exactly as it is: "&", "<", ">" and the
// double quote written as references. Producers put document text (runs,
// link targets, family names) into markup through it.
QString EscapeHTMLText(const QString &AText);
TAlphaColor HTMLColorToAlphaColor(const QString &AValue);
int HTMLAttributeToInt(const QString &AValue);
QString UnwrapHashMarker(const QString &AText);
QString LineBreaksToHTML(const QString &AText, bool AToBreakTag);
// One parse step: consumes at least one character from the front of AText.
void ParseHTMLTags(QString &AText, TQxPDFGraphicsLibHTMLLines &AItems, TQxBitmapContainer *ABitmapContainer);

// What the graphics library is given at start-up.
class TQxPDFGraphicsLibHTMLEngineAdapter : public IQxPDFGraphicsLibHTMLEngine {
public:
    TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, const QString &AText, const TRectF &ARect,
                        TQxBitmapContainer *ABitmapContainer, bool APaging, float AScale, bool ACalculate) override
    {
        return TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(APDFLib, AText, ARect, ABitmapContainer, APaging, AScale,
                                                         ACalculate);
    }
    TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, IQxPDFGraphicsLibHTMLSource &ASource,
                        const TRectF &ARect, TQxBitmapContainer *ABitmapContainer, bool APaging, float AScale,
                        bool ACalculate) override
    {
        return TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(APDFLib, ASource, ARect, ABitmapContainer, APaging, AScale,
                                                         ACalculate);
    }
    TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, const QString &AText,
                        const TPointF &APoint, TQxBitmapContainer *ABitmapContainer, float AScale,
                        bool ACalculate) override
    {
        return TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(APDFLib, AText, APoint, ABitmapContainer, AScale,
                                                         ACalculate);
    }
};

} // namespace qx::pdf
