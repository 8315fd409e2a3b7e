#pragma once
// The small value types and enumerations that the document model, the editor
// and the format readers and writers share. Enumerators keep their documented
// names because the native stream writes them by name.
#include <QFlags>
#include <QtGlobal>
#include <functional>

namespace qx::richtext {

// 32-bit colour: alpha in bits 24-31, then red, green, blue. In the document
// model 0 means "no colour" (control background or default text colour).
using TAlphaColor = quint32;

inline constexpr TAlphaColor claBlack = 0xFF000000u;
inline constexpr TAlphaColor claWhite = 0xFFFFFFFFu;
inline constexpr TAlphaColor claAlphaMask = 0xFF000000u;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TTextBaseLine { tbRegular, tbSubscript, tbSuperScript };

// Bit values so that a set of them is a QFlags; the ordinal order (bold,
// italic, underline, strike-out) is the order in which sets are streamed.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum TPenStyle {
    psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate
};

enum TBulletType { btCircle, btSquare, btArrow, btTick, btStar, btNumber, btChar, btCustom, btNone };

// Kind of editor that wrote a native stream; this system writes pFMX.
enum TRTEProducer { pVCL, pFMX };

// How a click opens a hyperlink.
enum TURLOpen { uoCtrl, uoAlt, uoClick, uoNone };

// Whether typed and inserted URLs become hyperlinks.
enum TURLAuto { uAuto, uOff };

// How attribute setters widen an empty selection.
enum TSelectionType { stDefault, stWord, stLine, stSingle };

// How the HTML writer emits pictures.
enum THTMLImageGeneration { igFile, igInline, igID, igNone, igReference };

// Direction of the spelling-error walk.
enum TErrorSelection { esFirst, esNext, esPrevious, esLast, esUndo };

enum TPageSize { psA4, psA5, psA6, psLetter, psLegal };

// Every event of the engine is a plain callback whose first argument is the
// object that fires it; an empty function means "not assigned".
template <class TSender>
using TNotifyEventOf = std::function<void(TSender *Sender)>;

// Stores AValue in AField and, when it changed, fires AEvent for ASender:
// the rule of every notifying property of the model.
template <class TSender, class T>
void SetAndNotify(TSender *ASender, T &AField, T AValue, const TNotifyEventOf<TSender> &AEvent)
{
    if (AField == AValue)
        return;
    AField = AValue;
    if (AEvent)
        AEvent(ASender);
}

} // namespace qx::richtext
