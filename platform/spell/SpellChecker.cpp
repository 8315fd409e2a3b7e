#include "platform/spell/SpellChecker.h"

#include "platform/spell/IgnoreList.h"

namespace qx::spell {

TSpellChecker::TSpellChecker(TSpellDictionary::TFiles AFiles, QObject *AParent)
    : QObject(AParent), FDictionary(std::make_unique<TSpellDictionary>(std::move(AFiles)))
{
    FThread.setObjectName(QStringLiteral("SpellChecker"));
}

TSpellChecker::~TSpellChecker()
{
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

void TSpellChecker::LoadIgnoreList(const QString &AFileName)
{
    // A list that exists but cannot be read is never written over: the words
    // ignored in this run are then kept for this run only.
    FIgnoreListFile.clear();
    FDictionary->SetIgnored(ReadIgnoreList(AFileName));
    FIgnoreListFile = AFileName;
}

void TSpellChecker::IgnoreWord(const QString &AWord)
{
    const TWordSpan part = CheckablePart(AWord);
    if (part.Length == 0 || !FDictionary->AddIgnored(AWord.sliced(part.Start, part.Length)))
        return;
    if (!FIgnoreListFile.isEmpty())
        WriteIgnoreList(FIgnoreListFile, FDictionary->Ignored());
}

void TSpellChecker::Check(const QString &AText, TWordValidationOptions AOptions, TDone ADone)
{
    const quint64 request = ++FRequest;
    FDone = std::move(ADone);
    if (!FWorker) {
        FWorker = std::make_unique<QObject>();
        FWorker->moveToThread(&FThread);
        FThread.start();
    }
    QMetaObject::invokeMethod(
        FWorker.get(),
        [this, request, AText, AOptions] {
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

void TSpellChecker::Cancel()
{
    ++FRequest;
    FDone = nullptr;
}

void TSpellChecker::Deliver(quint64 ARequest, const std::vector<TWordSpan> &AErrors)
{
    if (ARequest != FRequest.load() || !FDone)
        return;
    const TDone done = std::exchange(FDone, nullptr);
    done(AErrors);
}

} // namespace qx::spell
