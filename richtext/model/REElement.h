#pragma once
// The base of every document element. A document is a flat list of these in
// reading order; each element carries its own formatting.
#include "richtext/model/Font.h"
#include "richtext/model/RichTextTypes.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>

namespace qx::richtext {

class TREElement {
public:
    TREElement();
    virtual ~TREElement() = default;
    TREElement(const TREElement &) = delete;
    TREElement &operator=(const TREElement &) = delete;

    // Copies the attributes of another element (CN and WriteAccess stay).
    virtual void Assign(const TREElement *ASource);
    // Virtual constructor: a new element of this object's class with the
    // class defaults. The native stream creates elements by class name
    // through the same table (ElementFactory).
    virtual std::unique_ptr<TREElement> Create() const;
    // Same formatting; merges runs and compares undo snapshots. Text is
    // never compared.
    virtual bool Equal(const TREElement *AElement) const;
    // Character positions the element occupies in offsets.
    virtual int TextLength() const;
    // Caret character index after the element.
    virtual int IndexAtEnd() const;
    virtual QSize Size() const;
    virtual QSize DrawSize() const;

    QString DisplayText() const;
    // A new element of the same class; attributes are not copied.
    std::unique_ptr<TREElement> Clone() const;

    const QString &CN() const { return FCN; }

    // Stored-property accessors.
    TAlphaColor ColorC() const { return Color; }
    void SetColorC(TAlphaColor AValue);
    TAlphaColor TextColorC() const { return TextColor; }
    void SetTextColorC(TAlphaColor AValue);
    QString FontName() const { return Font.Family; }
    void SetFontName(const QString &AValue) { Font.Family = AValue; }
    int FontSize() const { return RoundedFontSize(Font); }
    void SetFontSize(int AValue) { Font.Size = float(AValue); }
    TFontStyles FontStyle() const { return Font.Style; }
    void SetFontStyle(TFontStyles AValue) { Font.Style = AValue; }

    // Written by layout and painting, which read the document through a
    // const view: these are the only fields they change.
    mutable QPoint XY;
    mutable QPoint XYE;
    mutable qint32 LH = 0;
    mutable qint32 TH = 0;
    mutable bool Selected = false;
    mutable qint32 SelFrom = 0;
    mutable qint32 SelTo = 0;

    TAlignment Alignment = taLeftJustify;
    QString Text;
    qint32 Indent = 0;
    qint32 Tag = 0;
    QString URL;
    TAlphaColor Color = 0;
    TAlphaColor TextColor = claBlack;
    TFont Font;
    qint32 BulletIndent = 0;
    TTextBaseLine Baseline = tbRegular;
    QString TagText;
    QString MergeRef;
    bool Highlight = false;
    QString Comment;
    QString Hint;
    // Set by the native stream writer, cleared by its reader; it picks the
    // name under which a picture declares its binary data.
    bool WriteAccess = false;
    qint32 FontCharset = 0;

protected:
    // A literal's name: every element of a class shares its characters, so
    // making an element allocates no name.
    explicit TREElement(const QString &AClassName);

private:
    QString FCN;
};

template <class T>
inline bool ElementIs(const TREElement *AElement)
{
    return dynamic_cast<const T *>(AElement) != nullptr;
}

template <class T>
inline T *ElementAs(TREElement *AElement)
{
    return dynamic_cast<T *>(AElement);
}

template <class T>
inline const T *ElementAs(const TREElement *AElement)
{
    return dynamic_cast<const T *>(AElement);
}

} // namespace qx::richtext
