/*
 * Stores auto-replace pairs as two parallel lists. A lookup compares words exactly, or after
 * lowercasing both sides when CaseSensitive is off.
 */
#include "richtext/engine/AutoCorrect.h"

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

bool TRichEditorAutoReplace::FindReplacement(const QString &AWord, QString &AReplacement) const
{
    const QString word = CaseSensitive ? AWord : AWord.toLower();
    bool found = false;
    // Only positions present in both lists count. The scan continues after a match, so the last
    // matching entry wins.
    for (qsizetype i = 0; i < FOldValue.size() && i < FNewValue.size(); ++i)
        if (word == (CaseSensitive ? FOldValue.at(i) : FOldValue.at(i).toLower())) {
            AReplacement = FNewValue.at(i);
            found = true;
        }
    return found;
}

} // namespace qx::richtext
