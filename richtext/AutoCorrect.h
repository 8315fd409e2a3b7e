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
