/*
 * Wraps a Hunspell word list behind one mutex so the calling thread and the worker can share it.
 * The list is loaded on first use and only once. IsCorrect and Misspelt cut each word to its
 * checkable part, then consult the ignored words, the all-capitals rule and the list, with
 * case-folded retries when asked. Misspelt walks a text in locked batches and caches each distinct
 * word's verdict. Suggestions recases Hunspell's answers and restores the characters around the
 * core.
 */
#include "platform/spell/SpellDictionary.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>

#include <hunspell/hunspell.hxx>

namespace qx::spell {

namespace {

// Words are judged in batches under one lock, so that a word the user types
// meanwhile waits no longer than one batch.
constexpr size_t kBatch = 256;

// True only when no character is lower case and at least one is a letter: "NASA" and "R2D2" pass,
// "123" and "Nasa" do not.
bool isAllCapitals(QStringView AWord)
{
    bool letter = false;
    for (QChar c : AWord) {
        if (c.isLower())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

// Recases a suggestion after the misspelt word. With model "TEH", "the" becomes "THE"; with model
// "Teh" it becomes "The"; otherwise it is left as Hunspell gave it.
QString withCapitalsOf(QStringView AModel, const QString &AWord)
{
    if (AWord.isEmpty())
        return AWord;
    if (isAllCapitals(AModel))
        return AWord.toUpper();
    if (AModel.front().isUpper())
        return AWord.front().toUpper() + AWord.sliced(1);
    return AWord;
}

} // namespace

TSpellDictionary::TFiles TSpellDictionary::EnglishFiles()
{
    return {QStringLiteral("/usr/share/hunspell/en_US.aff"), QStringLiteral("/usr/share/hunspell/en_US.dic")};
}

TSpellDictionary::TSpellDictionary(TFiles AFiles) : FFiles(std::move(AFiles)) {}

TSpellDictionary::~TSpellDictionary() = default;

// The caller holds FLock. A missing file or unsupported encoding leaves FHunspell null, and
// because FLoadTried stays set, later calls return false without trying again.
bool TSpellDictionary::LoadLocked()
{
    if (FLoadTried)
        return FHunspell != nullptr;
    FLoadTried = true;
    if (!QFileInfo(FFiles.Affix).isFile() || !QFileInfo(FFiles.Words).isFile())
        return false;
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(FFiles.Affix).constData(),
                                               QFile::encodeName(FFiles.Words).constData());
    const std::string encoding = hunspell->get_dict_encoding();
    // The English dictionaries come in these two; a word list in another
    // encoding would be misread, so it is not used.
    if (encoding == "ISO8859-1")
        FLatin1 = true;
    else if (encoding != "UTF-8")
        return false;
    FHunspell = std::move(hunspell);
    return true;
}

bool TSpellDictionary::IsAvailable()
{
    QMutexLocker lock(&FLock);
    return LoadLocked();
}

std::string TSpellDictionary::EncodeLocked(const QString &AWord) const
{
    // For a UTF-8 list, toStdString already yields UTF-8.
    if (!FLatin1)
        return AWord.toStdString();
    // A Latin-1 list cannot hold a character above 0xFF, so such a word encodes to empty, which
    // KnownLocked treats as unknown.
    for (QChar c : AWord)
        if (c.unicode() > 0xFF)
            return {};
    return AWord.toLatin1().toStdString();
}

bool TSpellDictionary::KnownLocked(const QString &AWord)
{
    const std::string word = EncodeLocked(AWord);
    // Callers reach this only after LoadLocked succeeded, so FHunspell is set.
    return !word.empty() && FHunspell->spell(word);
}

bool TSpellDictionary::CorrectLocked(QStringView ACore, TWordValidationOptions AOptions)
{
    const QString word = ACore.toString();
    const bool anyCase = AOptions.testFlag(wlcCaseInsensitive);
    // Exact ignores always count; the lowercased set is consulted only for case-insensitive
    // checks.
    if (FIgnored.contains(word) || (anyCase && FIgnoredFolded.contains(word.toLower())))
        return true;
    // All-capital words pass unless the options ask for them to be checked.
    if (!AOptions.testFlag(wlcAllCapitalWords) && isAllCapitals(word))
        return true;
    // Without a loaded list every word counts as correct, so nothing gets flagged.
    if (!LoadLocked() || KnownLocked(word))
        return true;
    if (!anyCase)
        return false;
    const QString lower = word.toLower();
    // ACore is never empty here, since both callers skip words with no checkable part. Example:
    // "HeLLo" retries as "hello" and then "Hello".
    const QString capital = lower.front().toUpper() + lower.sliced(1);
    return (lower != word && KnownLocked(lower)) || (capital != word && KnownLocked(capital));
}

bool TSpellDictionary::IsCorrect(QStringView AWord, TWordValidationOptions AOptions)
{
    const TWordSpan part = CheckablePart(AWord);
    // A word with nothing checkable in it counts as correct.
    if (part.Length == 0)
        return true;
    QMutexLocker lock(&FLock);
    return CorrectLocked(AWord.sliced(part.Start, part.Length), AOptions);
}

std::vector<TWordSpan> TSpellDictionary::Misspelt(QStringView AText, const std::vector<TWordSpan> &AWords,
                                                  TWordValidationOptions AOptions,
                                                  const std::function<bool()> &ACancelled)
{
    std::vector<TWordSpan> errors;
    // A document uses the same words again and again: each is judged once
    // per walk.
    QHash<QStringView, bool> judged;
    // The lock is taken per batch of 256 words, and cancellation is tested before each batch.
    for (size_t from = 0; from < AWords.size(); from += kBatch) {
        if (ACancelled && ACancelled())
            break;
        QMutexLocker lock(&FLock);
        // If the list cannot load, the first batch breaks out, leaving no errors.
        if (!LoadLocked())
            break;
        for (size_t i = from; i < std::min(AWords.size(), from + kBatch); ++i) {
            // The cache is keyed by views into AText, which outlives the walk.
            const QStringView word = AText.sliced(AWords[i].Start, AWords[i].Length);
            const TWordSpan part = CheckablePart(word);
            if (part.Length == 0)
                continue;
            const QStringView core = word.sliced(part.Start, part.Length);
            auto known = judged.constFind(core);
            if (known == judged.cend())
                known = judged.insert(core, CorrectLocked(core, AOptions));
            if (!*known)
                errors.push_back({AWords[i].Start + part.Start, part.Length});
        }
    }
    return errors;
}

QStringList TSpellDictionary::Suggestions(QStringView AWord, bool ASameCaps)
{
    const TWordSpan part = CheckablePart(AWord);
    if (part.Length == 0)
        return {};
    const QStringView core = AWord.sliced(part.Start, part.Length);
    const QStringView before = AWord.first(part.Start);
    const QStringView after = AWord.sliced(part.Start + part.Length);
    std::vector<std::string> found;
    {
        QMutexLocker lock(&FLock);
        if (!LoadLocked())
            return {};
        const std::string word = EncodeLocked(core.toString());
        if (word.empty())
            return {};
        found = FHunspell->suggest(word);
    }
    QStringList suggestions;
    for (const std::string &entry : found) {
        QString suggestion = FLatin1 ? QString::fromLatin1(entry.data(), qsizetype(entry.size()))
                                     : QString::fromUtf8(entry.data(), qsizetype(entry.size()));
        if (ASameCaps)
            suggestion = withCapitalsOf(core, suggestion);
        // The characters around the core are put back: for "(teh)", "the" becomes "(the)".
        suggestion = before.toString() + suggestion + after.toString();
        // Recasing can make different answers equal, such as "the" and "The" both becoming "The";
        // only the first is kept.
        if (!suggestions.contains(suggestion))
            suggestions << suggestion;
    }
    return suggestions;
}

void TSpellDictionary::SetIgnored(const QStringList &AWords)
{
    QMutexLocker lock(&FLock);
    FIgnoredInOrder.clear();
    FIgnored.clear();
    FIgnoredFolded.clear();
    // Duplicates are dropped, keeping the first occurrence's place in the saved order.
    for (const QString &word : AWords)
        if (!FIgnored.contains(word)) {
            FIgnoredInOrder << word;
            FIgnored.insert(word);
            FIgnoredFolded.insert(word.toLower());
        }
}

bool TSpellDictionary::AddIgnored(const QString &AWord)
{
    QMutexLocker lock(&FLock);
    // False for empty or already ignored words tells IgnoreWord there is nothing to write.
    if (AWord.isEmpty() || FIgnored.contains(AWord))
        return false;
    FIgnoredInOrder << AWord;
    FIgnored.insert(AWord);
    FIgnoredFolded.insert(AWord.toLower());
    return true;
}

QStringList TSpellDictionary::Ignored() const
{
    QMutexLocker lock(&FLock);
    // A copy taken under the lock, in insertion order, which is the order WriteIgnoreList saves.
    return FIgnoredInOrder;
}

} // namespace qx::spell
