#pragma once
// Builds small documents for editor tests in one expression, for example
//   DocBuilder(ed).T("ab").Caret(1).LB().T("x");
// Elements go straight into the content (no gate, no events); Caret, SelFrom
// and SelTo place the editor's caret and selection on the element added last.
#include "support/FakeRichEditor.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <functional>

namespace qx::test {

class DocBuilder {
public:
    explicit DocBuilder(FakeRichEditor &AEditor) : FEditor(AEditor) {}

    DocBuilder &T(const QString &AText, const std::function<void(richtext::TTextElement &)> &AFormat = {});
    DocBuilder &LB();
    DocBuilder &HR();
    DocBuilder &Tab();
    // A picture with a solid bitmap of the given pixel size.
    DocBuilder &Pic(int AWidth, int AHeight);
    DocBuilder &NPic(const QString &AName, int AWidth = 0, int AHeight = 0);
    DocBuilder &Emo(const QString &AName);
    DocBuilder &Graphic(const QString &AID, int AWidth = 0, int AHeight = 0);
    DocBuilder &Bullet(richtext::TBulletType AType = richtext::btCircle);
    DocBuilder &BS();
    DocBuilder &BE();
    // Any element, for the cases the shortcuts above do not cover.
    DocBuilder &Add(std::unique_ptr<richtext::TREElement> AElement);

    DocBuilder &Caret(int ACharIndex);
    DocBuilder &SelFrom(int AChar);
    DocBuilder &SelTo(int AChar);

    richtext::TREElement *Last() const { return FLast; }

private:
    template <class T>
    T *add()
    {
        auto element = std::make_unique<T>();
        T *raw = element.get();
        Add(std::move(element));
        return raw;
    }

    FakeRichEditor &FEditor;
    richtext::TREElement *FLast = nullptr;
};

// Builds a document with ABuild in a fresh editor, applies AEdit to it and
// returns DumpDocument of the result: one row of an editing table.
QString DumpAfter(const std::function<void(DocBuilder &)> &ABuild,
                  const std::function<void(FakeRichEditor &)> &AEdit);

} // namespace qx::test
