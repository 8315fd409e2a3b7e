#pragma once
// The spell checker: it judges a single word at once on the calling thread
// (a typed word), and checks whole texts and finds a typed word's first
// suggestion on a worker thread of its own, handing the answers back on the
// thread the checker lives on. It keeps the words the user ignores in a file
// of its own.
#include "platform/spell/SpellDictionary.h"

#include <QHash>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace qx::spell {

enum TWordValidationResult { wvrValidated, wvrNotValidated };

class TSpellChecker : public QObject {
    Q_OBJECT
public:
    using TDone = std::function<void(const std::vector<TWordSpan> &AErrors)>;
    using TSuggested = std::function<void(const QString &ASuggestion)>;

    explicit TSpellChecker(TSpellDictionary::TFiles AFiles = TSpellDictionary::EnglishFiles(),
                           QObject *AParent = nullptr);
    // Ends a running check and the worker.
    ~TSpellChecker() override;

    TSpellDictionary &Dictionary() { return *FDictionary; }

    TWordValidationResult Validate(const QString &AWord, TWordValidationOptions AOptions);
    // The best suggestion for a word, empty when there is none.
    QString FirstSuggestion(const QString &AWord, bool ASameCapsSuggestion);
    QStringList Suggestions(const QString &AWord, bool ASameCapsSuggestion);
    // FirstSuggestion without waiting for it: finding one takes the word list
    // tens of milliseconds, so it is found on the worker, with a word list of
    // its own (a word judged meanwhile never waits for it), and ADone gets it
    // on this object's thread, empty when there is none. The latest answers
    // are kept: a word asked again is answered from them, still through the
    // event loop. Nothing is answered once the checker is destroyed.
    void FindFirstSuggestion(const QString &AWord, bool ASameCapsSuggestion, TSuggested ADone);

    // Reads the ignored words from AFileName, which later additions are
    // written to. Raises qx::Error when the file exists but cannot be read;
    // that file is then left alone, and words ignored later are kept for
    // this run only.
    void LoadIgnoreList(const QString &AFileName);
    QString IgnoreListFile() const { return FIgnoreListFile; }
    // Ignores AWord's checkable part from now on and writes the list when it
    // has a file. Raises qx::Error when the file cannot be written; the word
    // is ignored for the rest of the run all the same.
    void IgnoreWord(const QString &AWord);

    // Checks the words of AText on the worker; ADone gets the misspelt ones,
    // in order, on this object's thread, unless Cancel or another Check came
    // first or the checker was destroyed.
    void Check(const QString &AText, TWordValidationOptions AOptions, TDone ADone);
    void Cancel();
    bool Busy() const { return bool(FDone); }

private:
    void Deliver(quint64 ARequest, const std::vector<TWordSpan> &AErrors);
    QObject &Worker();

    std::unique_ptr<TSpellDictionary> FDictionary;
    // The worker's own, for suggestions; loaded by its first one.
    std::unique_ptr<TSpellDictionary> FSuggester;
    // Answers of FindFirstSuggestion by word and capitals, touched on this
    // object's thread only; words come from documents, so what is kept starts
    // again rather than grows.
    QHash<std::pair<QString, bool>, QString> FFirstSuggestions;
    QString FIgnoreListFile;
    QThread FThread;
    std::unique_ptr<QObject> FWorker; // lives on FThread
    std::atomic<quint64> FRequest{0};
    TDone FDone;
};

} // namespace qx::spell
