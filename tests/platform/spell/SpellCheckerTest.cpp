// The spell checker with the installed English dictionary: which words it
// judges and how, suggestions, the ignore list file and checks on its worker.
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/spell/IgnoreList.h"
#include "platform/spell/SpellChecker.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace qx::spell;

namespace {

// Maps each span from SplitWords back to its substring, so the cases below compare word lists
// rather than offsets; "  Hello, world!" gives "Hello" and "world".
QStringList wordsOf(const QString &AText)
{
    QStringList words;
    for (const TWordSpan &span : SplitWords(AText))
        words << AText.mid(span.Start, span.Length);
    return words;
}

TEST(SpellWords, SplitsAtWordBoundariesAndSkipsAddresses)
{
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {"  Hello, world!", {"Hello", "world"}},
        {"don't stop\u2019n", {"don't", "stop\u2019n"}},
        {"1999 x9 (a)", {"x9", "a"}},
        {"see http://example.com/helo or mailto:ann@example.com now", {"see", "or", "now"}},
        {"line\none\u2029two", {"line", "one", "two"}},
        {"", {}},
    };
    // By the table, numbers alone such as "1999" are no words but "x9" is, straight and curly
    // apostrophes stay inside a word, a URL or mailto address yields no words, a paragraph
    // separator splits like a newline, and empty text gives none.
    for (const auto &c : cases)
        EXPECT_EQ(wordsOf(c.text), c.words) << c.text.toStdString();
}

TEST(SpellWords, CheckablePartIsTheEnglishLettersInside)
{
    // One character past MaxSpellWordChars, so the last case expects an over-long word to have no
    // checkable part.
    const QString tooLong(qx::limits::MaxSpellWordChars + 1, u'a');
    const struct {
        QString word;
        TWordSpan part;
    } cases[] = {
        {"(hello!)", {1, 5}}, {"don't", {0, 5}}, {"na\u00EFve", {0, 5}}, {"'quoted'", {1, 6}},
        {"x9", {}},           {"4th", {}},       {"e.g", {}},       {"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1", {}},
        {"123", {}},          {"--", {}},        {tooLong, {}},
    };
    // A part is a start and length within the word: "(hello!)" keeps the five letters from index 1
    // and "'quoted'" drops both quotes to give {1, 6}. Words with digits, dots, no letters, Greek
    // letters or too many characters get an empty span.
    for (const auto &c : cases)
        EXPECT_EQ(CheckablePart(c.word), c.part) << c.word.toStdString();
}

struct SpellCheckerTest : ::testing::Test {
    void SetUp() override
    {
        // Without the word list every word would validate, so the cases below could not tell right
        // from wrong; they are skipped rather than failed.
        if (!checker.Dictionary().IsAvailable())
            GTEST_SKIP() << "the en_US dictionary of hunspell is not installed";
    }

    TSpellChecker checker;
    const TWordValidationOptions all = wlcCaseInsensitive | wlcAllCapitalWords;
};

TEST_F(SpellCheckerTest, JudgesWordsByTheirLettersWithTheOptions)
{
    const struct {
        QString word;
        TWordValidationOptions options;
        TWordValidationResult result;
    } cases[] = {
        {"hello", all, wvrValidated},
        {"Hello,", all, wvrValidated},
        {"helo", all, wvrNotValidated},
        {"(helo)", all, wvrNotValidated},
        {"HELO", all, wvrNotValidated},
        {"HELO", wlcCaseInsensitive, wvrValidated}, // capitals pass unjudged
        {"paris", all, wvrValidated},
        {"paris", wlcAllCapitalWords, wvrNotValidated},
        {"hELLO", all, wvrValidated},
        {"x86", all, wvrValidated},
        {"\u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", all, wvrValidated},
    };
    // By the table, punctuation around the letters is not judged. Without wlcAllCapitalWords an
    // all-capital word passes unjudged. Without wlcCaseInsensitive a lower-case "paris" fails.
    // Words with digits or in another script have no checkable part and pass.
    for (const auto &c : cases)
        EXPECT_EQ(checker.Validate(c.word, c.options), c.result) << c.word.toStdString();
}

TEST_F(SpellCheckerTest, SuggestsInTheWordsCapitalsKeepingItsPunctuation)
{
    // "helo" must have a suggestion, and that suggestion must itself pass validation.
    const QString first = checker.FirstSuggestion("helo", true);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(checker.Validate(first, all), wvrValidated);
    EXPECT_TRUE(checker.Suggestions("helo", true).contains("hello"));
    // The suggestion follows the word's capitals: all capitals give the upper-cased suggestion,
    // and an initial capital gives a capitalised one.
    EXPECT_EQ(checker.FirstSuggestion("HELO", true), first.toUpper());
    const QString capital = checker.FirstSuggestion("Helo", true);
    EXPECT_TRUE(!capital.isEmpty() && capital.front().isUpper() && capital.mid(1) == capital.mid(1).toLower())
        << capital.toStdString();
    // Punctuation before and after the word is put back around the suggestion. A word with no
    // suggestion, or with no checkable part like "x86", gives an empty string.
    EXPECT_EQ(checker.FirstSuggestion("\"helo!", true), "\"" + first + "!");
    EXPECT_EQ(checker.FirstSuggestion("xqzvbnm", true), QString());
    EXPECT_EQ(checker.FirstSuggestion("x86", true), QString());
}

TEST_F(SpellCheckerTest, IgnoredWordsPassAndSurviveInTheirFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("QXSPELLCHECK.SPLX");
    // Loading a list whose file does not exist yet leaves nothing ignored, but sets the file that
    // IgnoreWord writes to.
    checker.LoadIgnoreList(file); // none yet
    ASSERT_EQ(checker.Validate("Quillexx", all), wvrNotValidated);
    checker.IgnoreWord("Quillexx,");
    // The punctuated form reduces to the same word, so the file holds one line and not two.
    checker.IgnoreWord("Quillexx");
    EXPECT_EQ(checker.Validate("Quillexx", all), wvrValidated);
    EXPECT_EQ(checker.Validate("quillexx", all), wvrValidated);
    // An ignored word matches another case only when wlcCaseInsensitive is set.
    EXPECT_EQ(checker.Validate("quillexx", wlcAllCapitalWords), wvrNotValidated);
    EXPECT_EQ(qx::ReadWholeFile(file, 1000), "Quillexx\n");

    TSpellChecker later;
    // A new checker reading the same file sees the word, so the list outlives the checker that
    // wrote it.
    later.LoadIgnoreList(file);
    EXPECT_EQ(later.Validate("Quillexx", all), wvrValidated);
}

TEST(SpellIgnoreList, ReadsWordsAndRefusesWhatItCannotRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("list");
    qx::WriteFileAtomically(file, "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\r\n  spaced  \n" + QByteArray(200, 'a') + "\nlast");
    // The byte order mark and CR are dropped, the blank and 200-character lines are skipped,
    // spaces are trimmed and a last line without a newline still counts.
    EXPECT_EQ(ReadIgnoreList(file), (QStringList{"caf\u00E9", "spaced", "last"}));
    EXPECT_EQ(ReadIgnoreList(dir.filePath("missing")), QStringList());
    // A missing file reads as an empty list, but a directory at the path is an error.
    EXPECT_THROW(ReadIgnoreList(dir.path()), qx::Error);

    // A list that cannot be written is reported; the word is ignored anyway.
    TSpellChecker checker;
    checker.LoadIgnoreList(dir.filePath("no-such-folder/list"));
    // The folder does not exist, so writing fails with an error, yet the word is still ignored in
    // memory.
    EXPECT_THROW(checker.IgnoreWord("Quillexx"), qx::Error);
    EXPECT_TRUE(checker.Dictionary().Ignored().contains("Quillexx"));

    // One that exists but cannot be read is never written over.
    const QString large = dir.filePath("large");
    // One byte over MaxSpellIgnoreListBytes makes the load throw. The size check afterwards shows
    // the later IgnoreWord left the file as it was.
    qx::WriteFileAtomically(large, QByteArray(qx::limits::MaxSpellIgnoreListBytes + 1, 'a'));
    EXPECT_THROW(checker.LoadIgnoreList(large), qx::Error);
    checker.IgnoreWord("Quillexy");
    EXPECT_TRUE(checker.Dictionary().Ignored().contains("Quillexy"));
    EXPECT_EQ(QFileInfo(large).size(), qx::limits::MaxSpellIgnoreListBytes + 1);
}

TEST(SpellDictionaryFiles, WithoutTheWordListEveryWordPasses)
{
    // Paths that do not exist make the dictionary unavailable; then even nonsense validates and
    // nothing is suggested.
    TSpellChecker checker({"/nonexistent/en_US.aff", "/nonexistent/en_US.dic"});
    EXPECT_FALSE(checker.Dictionary().IsAvailable());
    EXPECT_EQ(checker.Validate("xqzvbnm", wlcAllCapitalWords), wvrValidated);
    EXPECT_EQ(checker.FirstSuggestion("helo", true), QString());
}

TEST_F(SpellCheckerTest, ChecksTextsOnItsWorkerAndAnswersOnItsOwnThread)
{
    // A word repeated is reported at each of its places.
    const QString text = "This sentnce has two erors, and HTTP://x.org/zzqx is no word. This sentnce, erors.";
    std::vector<TWordSpan> errors;
    QThread *answeredOn = nullptr;
    int answers = 0;
    // Check returns at once. The callback runs later on this thread, and only while qWaitFor spins
    // the event loop.
    checker.Check(text, all, [&](const std::vector<TWordSpan> &AErrors) {
        errors = AErrors;
        answeredOn = QThread::currentThread();
        ++answers;
    });
    EXPECT_TRUE(checker.Busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 30000));
    EXPECT_EQ(answeredOn, QThread::currentThread());
    EXPECT_FALSE(checker.Busy());
    QStringList words;
    for (const TWordSpan &span : errors)
        words << text.mid(span.Start, span.Length);
    // Nothing from the URL is reported, and each misspelling is reported at every place it occurs,
    // in text order.
    EXPECT_EQ(words, (QStringList{"sentnce", "erors", "sentnce", "erors"}));
    // The last "erors." is five letters and a full stop, so its span starts six characters before
    // the end.
    EXPECT_EQ(errors.back().Start, text.size() - 6);

    // A newer check replaces the running one, and a cancelled one never
    // answers.
    int firstAnswers = 0;
    int secondAnswers = 0;
    checker.Check(text, all, [&](const std::vector<TWordSpan> &) { ++firstAnswers; });
    checker.Check("fyne", all, [&](const std::vector<TWordSpan> &) { ++secondAnswers; });
    // The second Check replaces the first before it answers, so only secondAnswers grows. Cancel
    // then drops the third check, and the 200 ms wait gives any stray answer time to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondAnswers > 0; }, 30000));
    checker.Check(text, all, [&](const std::vector<TWordSpan> &) { ++firstAnswers; });
    checker.Cancel();
    QTest::qWait(200);
    EXPECT_EQ(firstAnswers, 0);
    EXPECT_EQ(secondAnswers, 1);
}

TEST_F(SpellCheckerTest, DestroyedWhileCheckingItNeverAnswers)
{
    // 20,000 repetitions keep the check running when the checker leaves scope. The callbacks refer
    // to a local, so none of them may run after destruction.
    const QString text = QStringLiteral("wrods ").repeated(20000);
    bool answered = false;
    {
        TSpellChecker checker;
        checker.Check(text, all, [&](const std::vector<TWordSpan> &) { answered = true; });
        checker.FindFirstSuggestion("helo", true, [&](const QString &) { answered = true; });
    }
    // Spins the event loop so that any answer already queued would be delivered before the check.
    QTest::qWait(100);
    EXPECT_FALSE(answered);
}

// The first suggestion found on the worker is FirstSuggestion's, answered
// on the checker's thread in the order asked; a word asked again is
// answered from what was kept, never at once.
TEST_F(SpellCheckerTest, FindsTheFirstSuggestionOnItsWorkerAndAnswersInOrder)
{
    const struct {
        QString word;
        bool sameCaps;
    } asked[] = {{"helo", true}, {"HELO", true}, {"HELO", false}, {"xqzvbnm", true}, {"helo", true}};
    QStringList answers;
    QList<QThread *> threads;
    for (const auto &a : asked)
        checker.FindFirstSuggestion(a.word, a.sameCaps, [&](const QString &ASuggestion) {
            answers << ASuggestion;
            threads << QThread::currentThread();
        });
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == std::size(asked); }, 60000));
    QStringList expected;
    for (const auto &a : asked)
        expected << checker.FirstSuggestion(a.word, a.sameCaps);
    // Each answer from the worker must equal what the synchronous FirstSuggestion returns, in the
    // order asked.
    EXPECT_EQ(answers, expected);
    EXPECT_FALSE(answers.front().isEmpty());
    EXPECT_EQ(threads, QList<QThread *>(std::size(asked), QThread::currentThread()));

    checker.FindFirstSuggestion("helo", true, [&](const QString &ASuggestion) { answers << ASuggestion; });
    // "helo" was answered before, yet its callback has not run right after the call; it arrives
    // only through the event loop.
    EXPECT_EQ(answers.size(), std::size(asked));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() > std::size(asked); }, 60000));
    EXPECT_EQ(answers.back(), expected.front());
}

} // namespace
