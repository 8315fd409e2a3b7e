#include "platform/spell/WordSplitter.h"

#include "platform/core/Limits.h"

#include <QTextBoundaryFinder>

namespace qx::spell {

namespace {

bool hasLetter(QStringView AText)
{
    for (QChar c : AText)
        if (c.isLetter())
            return true;
    return false;
}

bool isApostrophe(QChar AChar)
{
    return AChar == u'\'' || AChar == u'\u2019';
}

// The pieces between blanks that are addresses, in order.
std::vector<TWordSpan> addressPieces(QStringView AText)
{
    std::vector<TWordSpan> pieces;
    qsizetype i = 0;
    while (i < AText.size()) {
        while (i < AText.size() && AText[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < AText.size() && !AText[i].isSpace())
            ++i;
        const QStringView piece = AText.sliced(start, i - start);
        if (piece.contains(u"://") || piece.contains(u"mailto:", Qt::CaseInsensitive))
            pieces.push_back({start, i - start});
    }
    return pieces;
}

} // namespace

std::vector<TWordSpan> SplitWords(QStringView AText)
{
    std::vector<TWordSpan> words;
    const std::vector<TWordSpan> addresses = addressPieces(AText);
    auto address = addresses.begin();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, AText);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to > 0; from = to, to = finder.toNextBoundary()) {
        const QStringView piece = AText.sliced(from, to - from);
        if (!hasLetter(piece))
            continue;
        while (address != addresses.end() && address->Start + address->Length <= from)
            ++address;
        if (address != addresses.end() && address->Start <= from)
            continue;
        words.push_back({from, to - from});
    }
    return words;
}

TWordSpan CheckablePart(QStringView AWord)
{
    // Punctuation around the word goes; a digit stays, since it makes the
    // word a name or a number ("x86", "4th") that no dictionary judges.
    const auto inWord = [](QChar AChar) { return AChar.isLetterOrNumber(); };
    qsizetype first = 0;
    while (first < AWord.size() && !inWord(AWord[first]))
        ++first;
    qsizetype last = AWord.size() - 1;
    while (last >= first && !inWord(AWord[last]))
        --last;
    if (last < first || last - first + 1 > limits::MaxSpellWordChars)
        return {};
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = AWord[i];
        // Half of a character beyond the basic plane is neither, so words
        // with one are not judged.
        if (c.isLetter() ? c.script() != QChar::Script_Latin : !isApostrophe(c))
            return {};
    }
    return {first, last - first + 1};
}

} // namespace qx::spell
