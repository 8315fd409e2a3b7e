/*
 * Appends elements to a FakeRichEditor's content through AppendRaw and remembers the last one, so
 * each shortcut creates a default element with add<T>, fills its fields and returns the builder
 * for chaining. Caret, SelFrom and SelTo act on that last element, so they must come right after
 * the element they refer to. DumpAfter ties this together: build, edit, then dump with
 * ElementDump.
 */
#include "support/DocBuilder.h"

#include "support/ElementDump.h"

namespace qx::test {

using namespace richtext;

// All shortcuts pass through here, so FLast always holds what AppendRaw gave back for the newest
// element.
DocBuilder &DocBuilder::Add(std::unique_ptr<TREElement> AElement)
{
    FLast = FEditor.AppendRaw(std::move(AElement));
    return *this;
}

// AFormat is optional and runs after the text is set, so it sees the run with its text.
DocBuilder &DocBuilder::T(const QString &AText, const std::function<void(TTextElement &)> &AFormat)
{
    auto *run = add<TTextElement>();
    run->Text = AText;
    if (AFormat)
        AFormat(*run);
    return *this;
}

DocBuilder &DocBuilder::LB()
{
    add<TLineBreakElement>();
    return *this;
}

DocBuilder &DocBuilder::HR()
{
    add<TLineElement>();
    return *this;
}

DocBuilder &DocBuilder::Tab()
{
    add<TTabElement>();
    return *this;
}

// The bitmap is filled solid red; only its pixel size matters to the tests.
DocBuilder &DocBuilder::Pic(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(Qt::red);
    add<TPictureElement>()->SetPicture(image);
    return *this;
}

// Sets only a name and a size; no bitmap is attached.
DocBuilder &DocBuilder::NPic(const QString &AName, int AWidth, int AHeight)
{
    auto *picture = add<TNamedPictureElement>();
    picture->Name = AName;
    picture->Width = AWidth;
    picture->Height = AHeight;
    return *this;
}

DocBuilder &DocBuilder::Emo(const QString &AName)
{
    add<TEmoticonPictureElement>()->Name = AName;
    return *this;
}

DocBuilder &DocBuilder::Graphic(const QString &AID, int AWidth, int AHeight)
{
    auto *graphic = add<TGraphicElement>();
    graphic->ID = AID;
    graphic->Width = AWidth;
    graphic->Height = AHeight;
    return *this;
}

DocBuilder &DocBuilder::Bullet(TBulletType AType)
{
    add<TBulletElement>()->Type = AType;
    return *this;
}

DocBuilder &DocBuilder::BS()
{
    add<TBulletStart>();
    return *this;
}

DocBuilder &DocBuilder::BE()
{
    add<TBulletEnd>();
    return *this;
}

DocBuilder &DocBuilder::Caret(int ACharIndex)
{
    FEditor.Caret()->Element = FLast;
    FEditor.Caret()->SetCharIndex(ACharIndex);
    return *this;
}

// The two selection ends may sit on different elements and in either order; DumpDocument puts them
// in document order.
DocBuilder &DocBuilder::SelFrom(int AChar)
{
    FEditor.Selection()->SetFromElement(FLast);
    FEditor.Selection()->SetFromChar(AChar);
    return *this;
}

DocBuilder &DocBuilder::SelTo(int AChar)
{
    FEditor.Selection()->SetToElement(FLast);
    FEditor.Selection()->SetToChar(AChar);
    return *this;
}

// Each call uses its own editor, so the rows of an editing table never share state.
QString DumpAfter(const std::function<void(DocBuilder &)> &ABuild,
                  const std::function<void(FakeRichEditor &)> &AEdit)
{
    FakeRichEditor editor;
    DocBuilder builder(editor);
    ABuild(builder);
    AEdit(editor);
    return DumpDocument(editor);
}

} // namespace qx::test
