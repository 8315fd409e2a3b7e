/*
 * Appends each word pair at the same index of both lists, which keeps them aligned, and copies
 * another list's flags and pairs wholesale.
 */
#include "richtext/AutoCorrect.h"

namespace qx::richtext {

void TRichEditorAutoReplace::Add(const QString &AOldValue, const QString &ANewValue)
{
    FOldValue.append(AOldValue);
    FNewValue.append(ANewValue);
}

void TRichEditorAutoReplace::Assign(const TRichEditorAutoReplace &ASource)
{
    Active = ASource.Active;
    CaseSensitive = ASource.CaseSensitive;
    FOldValue = ASource.FOldValue;
    FNewValue = ASource.FNewValue;
}

} // namespace qx::richtext
