#pragma once
// Cutting text into the words a spell checker judges, by the Unicode word
// boundaries, and finding the part of a word that an English dictionary can
// judge at all.
#include <QStringView>

#include <vector>

namespace qx::spell {

// A piece of a text: where it starts and how many UTF-16 code units it has.
struct TWordSpan {
    qsizetype Start = 0;
    qsizetype Length = 0;
    friend bool operator==(const TWordSpan &, const TWordSpan &) = default;
};

// The words of AText in order: the pieces between word boundaries that hold
// a letter (an apostrophe inside a word, as in "don't", is part of it;
// blanks, punctuation and numbers are no words). Words inside a web or mail
// address (a piece between blanks holding "://" or "mailto:") are left out.
std::vector<TWordSpan> SplitWords(QStringView AText);

// The part of AWord a dictionary judges: AWord without the punctuation
// before and after it. Empty when AWord is nothing an English dictionary can
// judge: no letter, a digit, a sign other than an apostrophe between its
// letters, a letter of another script, or more than
// limits::MaxSpellWordChars characters.
TWordSpan CheckablePart(QStringView AWord);

} // namespace qx::spell
