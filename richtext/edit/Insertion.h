#pragma once
// Adding and inserting content: the Add family, which appends at the end of
// the document (building a document from code), the element primitives, and
// the Insert family, which works at the caret (pasting, readers): runs,
// multi-line text, line breaks, tabs, pictures and graphics, and the URLs
// found in inserted text. It keeps no state of its own.
#include "richtext/engine/EditorPart.h"
#include "richtext/model/Font.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/RichTextTypes.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

namespace qx::richtext {

class TREElement;
class TTextElement;
class TLineBreakElement;
class TTabElement;

class TInsertion : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    // ---- appending -------------------------------------------------------------
    TREElement *AddElement(std::unique_ptr<TREElement> AElement);
    TREElement *AppendElement(std::unique_ptr<TREElement> ANew);
    TLineBreakElement *AppendLineBreak();
    TTextElement *AddText(const QString &AValue, TAlphaColor AColor);
    TTextElement *AddText(const QString &AValue, TAlignment AAlignment);
    TTextElement *AddText(const QString &AValue, TAlphaColor AColor, TAlphaColor BkColor);
    TTextElement *AddText(const QString &AValue, const TFont &AFont);
    TTextElement *AddText(const QString &AValue, int AFontSize, const QString &AFontName,
                          TFontStyles AFontStyle, TAlignment AAlignment);
    void AddHyperlink(const QString &AValue, const QString &AURL);
    void AddLine(TAlphaColor AColor, int AWidth, TPenStyle APenStyle);
    TLineBreakElement *AddLineBreak();
    TTabElement *AddTab();
    void AddBullet(TBulletType AType);
    TPictureElement *AddImage(const QString &FileName, int AWidth, int AHeight);
    TPictureElement *AddImage(const TPicture &Picture, int AWidth, int AHeight);
    void AddGraphic(int AWidth, int AHeight, const QString &AID);
    void AddNamedPicture(int AWidth, int AHeight, const QString &AName);
    void AddEmoticonPicture(int AWidth, int AHeight, const QString &AName);
    void AddMultiLineText(const QString &AValue);

    // ---- inserting at an index ------------------------------------------------------
    TREElement *InsertElementAt(int AIndex, std::unique_ptr<TREElement> AElement);
    bool InsertElementsAt(int AIndex, std::vector<std::unique_ptr<TREElement>> &AElements);
    TREElement *InsertElementBeside(TREElement *AElement, std::unique_ptr<TREElement> ANew, bool AAfter);
    TTextElement *InsertText(int AIndex, const QString &AValue);
    TTabElement *InsertTab(int AIndex);
    TLineBreakElement *InsertLineBreakAt(int AIndex);

    // ---- inserting at the caret ------------------------------------------------------
    TREElement *InsertElementAtCaret(std::unique_ptr<TREElement> AElement);
    TTextElement *InsertText(const QString &AValue);
    TTextElement *InsertMultiLineText(const QString &AValue);
    TLineBreakElement *InsertLineBreak();
    TTabElement *InsertTab();
    TPictureElement *InsertImage(const QString &FileName, int AWidth, int AHeight);
    TPictureElement *InsertImage(QIODevice &AStream);
    TPictureElement *InsertPicture(const TPicture &APicture, int AWidth, int AHeight);
    TGraphicElement *InsertGraphic(const QString &ID, int AWidth, int AHeight);
    TNamedPictureElement *InsertNamedPicture(const QString &AName, int AWidth, int AHeight);
    TEmoticonPictureElement *InsertEmoticonPicture(const QString &AName, int AWidth, int AHeight);

    // ---- URLs --------------------------------------------------------------------------
    static bool ContainsURL(const QString &S);
    QStringList SplitURLText(const QString &AValue) const;

private:
    // After elements went in (ALast the last of them): the last element,
    // the change, the modified mark and the scroll range.
    void Inserted(TREElement *ALast);
    // A run in the editor defaults at the caret.
    TTextElement *InsertRunAtCaret(const QString &AValue);
    // A picture file read for the document (a regular file within the
    // size limit): bytes it holds the bitmap of already give that bitmap,
    // others are decoded within what its budget has left. Raises before
    // anything is inserted.
    QImage ReadPictureFile(const QString &AFileName);
};

} // namespace qx::richtext
