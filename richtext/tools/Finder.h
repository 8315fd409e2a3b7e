#pragma once
// Find, replace and highlight over the text of the runs. Neighbouring runs
// are searched as one text, so a match may span formats but never a picture,
// a break or any other element. It owns what was searched for last: the
// text, its replacement, the letter-case choice and whether it was found.
#include "richtext/engine/EditorPart.h"

#include <QString>

namespace qx::richtext {

class TFinder : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    bool Find(const QString &AText, bool MatchCase);
    bool FindFirst(const QString &AText, bool MatchCase);
    bool FindNext();
    bool Replace(const QString &AText, const QString &AReplacement, bool MatchCase);
    bool ReplaceFirst(const QString &AText, const QString &AReplacement, bool MatchCase);
    bool ReplaceNext();
    bool ReplaceAll(const QString &AText, const QString &AReplacement, bool MatchCase);
    bool Highlight(const QString &AText, bool MatchCase);
    void UnHighlight();

    bool LastResult() const { return FLastResult; }
    QString FindText() const { return FFindText; }
    QString ReplaceText() const { return FReplaceText; }
    bool FindMatchCase() const { return FFindMatchCase; }

private:
    // One search from element AStart, skipping AOffset characters of the text
    // joined there; replaces the match with *AReplacement when given.
    bool SearchText(int AStart, int AOffset, const QString &AText, bool MatchCase,
                    const QString *AReplacement);
    bool ReplaceMatch(const QString &AReplacement);

    QString FFindText;
    QString FReplaceText;
    bool FFindMatchCase = false;
    bool FLastResult = false;
};

} // namespace qx::richtext
