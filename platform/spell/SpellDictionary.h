#pragma once
// The word list the spell checker judges English words by (hunspell with
// its en_US dictionary) and the words the user chose to ignore. One lock
// guards both, so that the UI thread and the checker's worker may use it at
// once; the word list is loaded by the first call that needs it.
#include "platform/spell/WordSplitter.h"

#include <QFlags>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class Hunspell;

namespace qx::spell {

enum TWordValidationOption {
    // A word passes in any capitalisation the dictionary allows of it in
    // some form ("paris" as "Paris", "hELLO" as "hello").
    wlcCaseInsensitive = 0x1,
    // Words in capitals are judged too; without it they pass (acronyms).
    wlcAllCapitalWords = 0x2,
};
Q_DECLARE_FLAGS(TWordValidationOptions, TWordValidationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWordValidationOptions)

class TSpellDictionary {
public:
    struct TFiles {
        QString Affix;
        QString Words;
    };
    // The en_US dictionary of hunspell as Debian installs it.
    static TFiles EnglishFiles();

    explicit TSpellDictionary(TFiles AFiles = EnglishFiles());
    ~TSpellDictionary();
    TSpellDictionary(const TSpellDictionary &) = delete;
    TSpellDictionary &operator=(const TSpellDictionary &) = delete;

    // Whether the word list is there; without it every word passes and
    // there are no suggestions.
    bool IsAvailable();

    // True when AWord is spelt correctly, is ignored, or is nothing the
    // dictionary judges (CheckablePart): only its checkable part counts.
    bool IsCorrect(QStringView AWord, TWordValidationOptions AOptions);
    // The misspelt ones among AWords, spans of AText, in order. ACancelled is
    // asked between batches of words; when it answers true the walk ends and
    // the result is incomplete.
    std::vector<TWordSpan> Misspelt(QStringView AText, const std::vector<TWordSpan> &AWords,
                                    TWordValidationOptions AOptions, const std::function<bool()> &ACancelled);
    // Suggestions for AWord's checkable part, best first, each with what
    // stood around that part in AWord; with ASameCaps in the part's
    // capitalisation (all capitals, or a capital first letter).
    QStringList Suggestions(QStringView AWord, bool ASameCaps);

    // The ignored words; a word passes when it is one of them exactly or, for
    // a check that ignores case, in another capitalisation.
    void SetIgnored(const QStringList &AWords);
    // False when the word was ignored already.
    bool AddIgnored(const QString &AWord);
    QStringList Ignored() const;

private:
    bool LoadLocked();
    bool KnownLocked(const QString &AWord);
    bool CorrectLocked(QStringView ACore, TWordValidationOptions AOptions);
    std::string EncodeLocked(const QString &AWord) const;

    mutable QMutex FLock;
    const TFiles FFiles;
    std::unique_ptr<Hunspell> FHunspell;
    bool FLoadTried = false;
    bool FLatin1 = false; // the dictionary's encoding; UTF-8 otherwise
    QStringList FIgnoredInOrder;
    QSet<QString> FIgnored;
    QSet<QString> FIgnoredFolded;
};

} // namespace qx::spell
