/*
 * Maps class names to makers through a fixed table searched in order. CreateElementByClassName
 * calls the maker of the exactly matching name, and ElementClassNames builds the list of names
 * once, on its first call.
 */
#include "richtext/model/ElementFactory.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TableElement.h"
#include "richtext/model/TextElement.h"

#include <array>

namespace qx::richtext {

namespace {

// A table row: the streamed class name and a function that makes a default element of that class.
struct ElementClass {
    const char *Name;
    std::unique_ptr<TREElement> (*Make)();
};

// One instantiation per class gives a plain function pointer that the constant table can hold.
template <class T>
std::unique_ptr<TREElement> make()
{
    return std::make_unique<T>();
}

// The classes a stream may name. TCustomGraphicElement is a base only and
// not among them.
const std::array<ElementClass, 13> kElementClasses = {{
    {"TREElement", make<TREElement>},
    {"TTextElement", make<TTextElement>},
    {"TLineBreakElement", make<TLineBreakElement>},
    {"TTabElement", make<TTabElement>},
    {"TTableElement", make<TTableElement>},
    {"TPictureElement", make<TPictureElement>},
    {"TNamedPictureElement", make<TNamedPictureElement>},
    {"TEmoticonPictureElement", make<TEmoticonPictureElement>},
    {"TGraphicElement", make<TGraphicElement>},
    {"TBulletElement", make<TBulletElement>},
    {"TLineElement", make<TLineElement>},
    {"TBulletStart", make<TBulletStart>},
    {"TBulletEnd", make<TBulletEnd>},
}};

} // namespace

std::unique_ptr<TREElement> CreateElementByClassName(QStringView AClassName)
{
    // QLatin1String comparison is exact and case-sensitive, so "ttextelement" gives nullptr.
    for (const ElementClass &c : kElementClasses)
        if (AClassName == QLatin1String(c.Name))
            return c.Make();
    return nullptr;
}

const QStringList &ElementClassNames()
{
    // A function-local static is built once and lives until the program ends, so the returned
    // reference stays valid.
    static const QStringList names = [] {
        QStringList l;
        for (const ElementClass &c : kElementClasses)
            l << QString::fromLatin1(c.Name);
        return l;
    }();
    return names;
}

} // namespace qx::richtext
