#include "richtext/model/Context.h"

#include <algorithm>

namespace qx::richtext {

TContext::TContext(const QRect &ARect)
    : ClientRect(ARect), FCaret(std::make_unique<TCaret>()), FSelection(std::make_unique<TSelection>())
{
    FCaret->SetCharIndex(-1);
}

TContext::~TContext()
{
    Clear();
}

void TContext::Clear()
{
    // A caret or selection left pointing at a freed element could later
    // compare equal to a new element allocated at the same address.
    FCaret->Element = nullptr;
    FSelection->SetFromElement(nullptr);
    FSelection->SetToElement(nullptr);
    FContent.clear();
}

bool TContext::Equal(const TContext &AContext) const
{
    if (AContext.Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!FContent[i]->Equal(AContext.FContent[i].get()))
            return false;
    return true;
}

TREElement *TContext::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FContent[AIndex].get();
}

int TContext::IndexOf(const TREElement *AElement) const
{
    if (!AElement)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (FContent[i].get() == AElement)
            return i;
    return -1;
}

TREElement *TContext::Insert(int AIndex, std::unique_ptr<TREElement> AElement)
{
    TREElement *el = AElement.get();
    if (!el)
        return nullptr;
    AIndex = std::clamp(AIndex, 0, Count());
    FContent.insert(FContent.begin() + AIndex, std::move(AElement));
    return el;
}

TREElement *TContext::Append(std::unique_ptr<TREElement> AElement)
{
    return Insert(Count(), std::move(AElement));
}

std::unique_ptr<TREElement> TContext::Extract(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    std::unique_ptr<TREElement> el = std::move(FContent[AIndex]);
    FContent.erase(FContent.begin() + AIndex);
    return el;
}

void TContext::Move(int AFrom, int ATo)
{
    if (AFrom < 0 || AFrom >= Count())
        return;
    ATo = std::clamp(ATo, 0, Count() - 1);
    if (AFrom < ATo)
        std::rotate(FContent.begin() + AFrom, FContent.begin() + AFrom + 1, FContent.begin() + ATo + 1);
    else if (AFrom > ATo)
        std::rotate(FContent.begin() + ATo, FContent.begin() + AFrom, FContent.begin() + AFrom + 1);
}

} // namespace qx::richtext
