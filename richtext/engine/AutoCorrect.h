#pragma once
// Auto-correct word lists: entry i of OldValue is replaced by entry i of
// NewValue as the user finishes a word.
#include <QStringList>

namespace qx::richtext {

class TRichEditorAutoReplace {
public:
    virtual ~TRichEditorAutoReplace() = default;

    void Add(const QString &AOldValue, const QString &ANewValue);
    // Copies Active, CaseSensitive and both lists.
    void Assign(const TRichEditorAutoReplace &ASource);

    // The replacement of AWord: the NewValue of the last OldValue entry that
    // matches it (case-insensitively unless CaseSensitive) and has a NewValue
    // at its position. False when none does. Active is not consulted.
    bool FindReplacement(const QString &AWord, QString &AReplacement) const;

    const QStringList &OldValue() const { return FOldValue; }
    const QStringList &NewValue() const { return FNewValue; }
    void SetOldValue(const QStringList &AValue) { FOldValue = AValue; }
    void SetNewValue(const QStringList &AValue) { FNewValue = AValue; }

    bool Active = true;
    bool CaseSensitive = true;

private:
    QStringList FOldValue;
    QStringList FNewValue;
};

// The editor's list; it adds CaseSensitive to the stored properties.
class TRichEditorAutoCorrect : public TRichEditorAutoReplace {};

} // namespace qx::richtext
