/*
 * Runs the checker on two threads. Single words are judged at once against FDictionary, while
 * Check and FindFirstSuggestion post work to a lazily started worker object, which posts answers
 * back to the checker with queued calls. A request counter shared with the worker lets Check,
 * Cancel and the destructor stop a running walk between batches and make a pending answer be
 * dropped. FDone holds the one callback awaiting a check, and FFirstSuggestions caches suggestion
 * answers on the checker's thread.
 */
#include "platform/spell/SpellChecker.h"

#include "platform/spell/IgnoreList.h"

namespace qx::spell {

namespace {

// Ceiling on cached first suggestions; reaching it clears the whole cache.
constexpr qsizetype MaxKeptSuggestions = 256;

} // namespace

// FDictionary is built from a copy of AFiles before FSuggester takes the moved original; the
// members' declaration order guarantees this.
TSpellChecker::TSpellChecker(TSpellDictionary::TFiles AFiles, QObject *AParent)
    : QObject(AParent),
      FDictionary(std::make_unique<TSpellDictionary>(AFiles)),
      FSuggester(std::make_unique<TSpellDictionary>(std::move(AFiles)))
{
    FThread.setObjectName(QStringLiteral("SpellChecker"));
}

TSpellChecker::~TSpellChecker()
{
    // Bumping the request turns a running walk's cancel test true, so the worker leaves it at the
    // next batch and wait returns. The thread is stopped before any member is destroyed.
    ++FRequest;
    FThread.quit();
    FThread.wait();
}

TWordValidationResult TSpellChecker::Validate(const QString &AWord, TWordValidationOptions AOptions)
{
    return FDictionary->IsCorrect(AWord, AOptions) ? wvrValidated : wvrNotValidated;
}

QString TSpellChecker::FirstSuggestion(const QString &AWord, bool ASameCapsSuggestion)
{
    const QStringList suggestions = FDictionary->Suggestions(AWord, ASameCapsSuggestion);
    return suggestions.isEmpty() ? QString() : suggestions.front();
}

QStringList TSpellChecker::Suggestions(const QString &AWord, bool ASameCapsSuggestion)
{
    return FDictionary->Suggestions(AWord, ASameCapsSuggestion);
}

void TSpellChecker::FindFirstSuggestion(const QString &AWord, bool ASameCapsSuggestion, TSuggested ADone)
{
    const std::pair<QString, bool> key{AWord, ASameCapsSuggestion};
    // A cached answer is still posted through the event loop, so ADone never runs inside this
    // call.
    if (const auto kept = FFirstSuggestions.constFind(key); kept != FFirstSuggestions.cend()) {
        QMetaObject::invokeMethod(
            this, [suggestion = *kept, done = std::move(ADone)] { done(suggestion); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        &Worker(),
        [this, key, done = std::move(ADone)]() mutable {
            // Runs on the worker against FSuggester, so FDictionary's lock is not held for the
            // time a suggestion takes.
            const QStringList found = FSuggester->Suggestions(key.first, key.second);
            const QString suggestion = found.isEmpty() ? QString() : found.front();
            // Posted to the checker: when it is gone by then, so is the post.
            QMetaObject::invokeMethod(
                this,
                [this, key, suggestion, done = std::move(done)] {
                    // At 256 entries the cache is emptied wholesale before the new answer goes in.
                    if (FFirstSuggestions.size() >= MaxKeptSuggestions)
                        FFirstSuggestions.clear();
                    FFirstSuggestions.insert(key, suggestion);
                    done(suggestion);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TSpellChecker::LoadIgnoreList(const QString &AFileName)
{
    // A list that exists but cannot be read is never written over: the words
    // ignored in this run are then kept for this run only.
    FIgnoreListFile.clear();
    // Replaces the whole ignored set; this line is reached only when the read succeeded.
    FDictionary->SetIgnored(ReadIgnoreList(AFileName));
    // Set last, so a read that raises leaves no file name and later ignores are not written.
    FIgnoreListFile = AFileName;
}

void TSpellChecker::IgnoreWord(const QString &AWord)
{
    const TWordSpan part = CheckablePart(AWord);
    // Only the checkable part is stored. AddIgnored returns false for a duplicate, so an already
    // ignored word causes no write.
    if (part.Length == 0 || !FDictionary->AddIgnored(AWord.sliced(part.Start, part.Length)))
        return;
    if (!FIgnoreListFile.isEmpty())
        WriteIgnoreList(FIgnoreListFile, FDictionary->Ignored());
}

void TSpellChecker::Check(const QString &AText, TWordValidationOptions AOptions, TDone ADone)
{
    // Each Check takes a new request number; older walks see the mismatch and stop.
    const quint64 request = ++FRequest;
    // Replaces any earlier callback, so only the latest Check can be answered.
    FDone = std::move(ADone);
    QMetaObject::invokeMethod(
        &Worker(),
        [this, request, AText, AOptions] {
            // Records the cancel test's last answer, so a walk cut short posts nothing rather than
            // partial errors.
            bool cancelled = false;
            std::vector<TWordSpan> errors =
                FDictionary->Misspelt(AText, SplitWords(AText), AOptions,
                                      [&] { return cancelled = FRequest.load() != request; });
            if (cancelled)
                return;
            // Posted to the checker: when it is gone by then, so is the post.
            QMetaObject::invokeMethod(
                this, [this, request, errors = std::move(errors)] { Deliver(request, errors); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QObject &TSpellChecker::Worker()
{
    // The worker object and its thread are created on first use only.
    if (!FWorker) {
        FWorker = std::make_unique<QObject>();
        FWorker->moveToThread(&FThread);
        FThread.start();
    }
    return *FWorker;
}

void TSpellChecker::Cancel()
{
    // Makes any running walk stop and any posted result stale; clearing FDone also makes Busy
    // false at once.
    ++FRequest;
    FDone = nullptr;
}

void TSpellChecker::Deliver(quint64 ARequest, const std::vector<TWordSpan> &AErrors)
{
    // Drops results of a superseded request, or of one cancelled after its result was posted.
    if (ARequest != FRequest.load() || !FDone)
        return;
    // FDone is cleared before the call, so Busy is false inside the callback and the callback may
    // start another Check.
    const TDone done = std::exchange(FDone, nullptr);
    done(AErrors);
}

} // namespace qx::spell
