#pragma once
// Selection attributes: the format queries at the caret, and the setters that
// format the selection (collected as whole elements, runs split at its ends)
// or, with nothing selected, the defaults that the next typed text takes.
// It keeps no state of its own: the defaults are settings, the collected
// elements belong to the content core.
#include "richtext/engine/EditorPart.h"
#include "richtext/model/Font.h"
#include "richtext/model/RichTextTypes.h"

#include <QString>

namespace qx::richtext {

class TFormatting : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    void CollectSelectionElements(TSelectionType ASelectionType);

    bool IsSelectionBold() const;
    bool IsSelectionItalic() const;
    bool IsSelectionUnderline() const;
    bool IsSelectionStrikeOut() const;
    bool IsSelectionSubscript() const;
    bool IsSelectionSuperscript() const;
    bool IsSelectionUppercase() const;
    bool IsSelectionLowercase() const;
    bool IsSelectionLeft() const;
    bool IsSelectionCenter() const;
    bool IsSelectionRight() const;
    bool IsSelectionError() const;
    QString GetSelectionFontName() const;
    int GetSelectionFontSize() const;
    TAlphaColor GetSelectionTextColor() const;
    TAlphaColor GetSelectionBkColor() const;
    int GetSelectionIndent() const;

    void SetSelectionBold(bool DoBold);
    void SetSelectionItalic(bool DoItalic);
    void SetSelectionUnderline(bool DoUnderline);
    void SetSelectionStrikeOut(bool DoStrikeOut);
    void SetSelectionSubscript(bool DoSubScript);
    void SetSelectionSuperscript(bool DoSuperScript);
    void SetSelectionColor(TAlphaColor AColor);
    void SetSelectionBkColor(TAlphaColor AColor);
    void SetSelectionFontName(const QString &AName);
    void SetSelectionFontSize(int ASize);
    void SetSelectionFontCharset(int ACharset);
    void SetSelectionUppercase(bool DoUppercase);
    void SetSelectionLowercase(bool DoLowercase);
    void SetSelectionNoCase(bool DoNoCase);
    void SetSelectionError(bool DoError);
    void SetSelectionHyperlink(const QString &AURL);
    void SetSelectionHighlight();
    void SetSelectionHint(const QString &AHint);
    void SetSelectionLine(bool DoLine);
    void SetSelectionAttribute(bool AError);
    void SetSelectionAttribute(TAlignment AAlignment);
    void SetSelectionAttribute(const TFont &AFont, TAlphaColor AColor, TAlphaColor BkColor);
    void SetDefaultFontColor(TAlphaColor AColor);
};

} // namespace qx::richtext
