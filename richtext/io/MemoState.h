#pragma once
// The document-state record at the head of a native stream: document
// information, default font and colours, caret, selection and scroll position.
#include "richtext/model/Font.h"
#include "richtext/model/RichTextTypes.h"

#include <QString>

namespace qx::richtext {

class TMemoState {
public:
    static constexpr qint32 CurrentVersion = 1;

    // The DefaultFont with the element accessors' rules.
    QString FontName() const { return DefaultFont.Family; }
    void SetFontName(const QString &AValue) { DefaultFont.Family = AValue; }
    int FontSize() const { return RoundedFontSize(DefaultFont); }
    void SetFontSize(int AValue) { DefaultFont.Size = float(AValue); }
    TFontStyles FontStyle() const { return DefaultFont.Style; }
    void SetFontStyle(TFontStyles AValue) { DefaultFont.Style = AValue; }

    // Both keep 0 and force the alpha byte of any other colour to FF.
    TAlphaColor TextColorC() const { return FTextColor; }
    void SetTextColorC(TAlphaColor AValue);
    TAlphaColor ColorC() const { return FColor; }
    void SetColorC(TAlphaColor AValue);

    TFont DefaultFont;
    QString Author;
    TRTEProducer Producer = pVCL;
    QString Comments;
    QString LastModifiedBy;
    qint32 Caret = 0;              // index of the caret element, -1 for none
    qint32 CaretIndex = 0;
    qint32 SelectionFrom = 0;      // index of the from-element, -1 for none
    qint32 SelectionFromIndex = 0;
    qint32 SelectionTo = 0;        // index of the to-element, -1 for none
    qint32 SelectionToIndex = 0;
    qint32 Version = 0;            // records of another version than 1 are ignored
    QString Tags;
    qint32 Top = 0;                // vertical scroll offset
    qint32 Left = 0;               // horizontal scroll offset

private:
    TAlphaColor FTextColor = 0;
    TAlphaColor FColor = 0;
};

} // namespace qx::richtext
