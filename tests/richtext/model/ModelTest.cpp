/*
 * Checks the editor model's helper objects: caret, selection, page margin, the element list held
 * by TContext, and the autocorrect table. Counting change callbacks shows which setters notify,
 * and that Assign copies without notifying. The long context test drives every list operation from
 * a fixed seed. After each step it checks index lookups and the marker flag, and at random points
 * it checks the range a watcher reports since its previous TakeChanges against snapshots of the
 * list.
 */
#include "richtext/engine/AutoCorrect.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/Caret.h"
#include "richtext/model/Context.h"
#include "richtext/model/PageMargin.h"
#include "richtext/model/Selection.h"
#include "richtext/model/TextElement.h"
#include "richtext/model/LineBreakElement.h"

#include "support/ElementDump.h"

#include <gtest/gtest.h>

#include <map>

using namespace qx::richtext;

TEST(Caret, CharIndexFiresOnlyOnChangeAndAssignIsSilent)
{
    // A standalone caret starts with no element and index 0, while a context's caret starts at -1.
    TCaret caret;
    EXPECT_EQ(caret.Element, nullptr);
    EXPECT_EQ(caret.CharIndex(), 0);
    int fired = 0;
    caret.OnChange = [&](TCaret *sender) {
        EXPECT_EQ(sender, &caret);
        ++fired;
    };
    // Setting the index to its current value does not notify.
    caret.SetCharIndex(0);
    EXPECT_EQ(fired, 0);
    caret.SetCharIndex(3);
    EXPECT_EQ(fired, 1);
    TTextElement run;
    caret.Element = &run; // a plain field
    EXPECT_EQ(fired, 1);

    TCaret other;
    other.Element = &run;
    other.SetCharIndex(9);
    other.XY = QPoint(4, 5);
    other.LH = 16;
    other.EOL = true;
    other.Color = 0xFF112233u;
    other.Descent = 3; // not copied
    // Assign copies element, index, position, line height, EOL flag and colour without calling
    // OnChange; Descent keeps its default of 0.
    caret.Assign(other);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(caret.CharIndex(), 9);
    EXPECT_EQ(caret.XY, QPoint(4, 5));
    EXPECT_EQ(caret.LH, 16);
    EXPECT_TRUE(caret.EOL);
    EXPECT_EQ(caret.Color, 0xFF112233u);
    EXPECT_EQ(caret.Descent, 0);
}

TEST(Selection, EachRangeSetterFiresOnChangeWhenTheValueChanges)
{
    TSelection selection;
    int fired = 0;
    selection.OnChange = [&](TSelection *) { ++fired; };
    TTextElement a, b;
    // Setting the same from element twice notifies once, and setting FromChar to its current 0
    // notifies not at all, so four of the six calls fire.
    selection.SetFromElement(&a);
    selection.SetFromElement(&a);
    selection.SetToElement(&b);
    selection.SetFromChar(0); // unchanged
    selection.SetFromChar(2);
    selection.SetToChar(1);
    EXPECT_EQ(fired, 4);

    TSelection copy;
    int copyFired = 0;
    copy.OnChange = [&](TSelection *) { ++copyFired; };
    // Assign copies the whole range without notifying.
    copy.Assign(selection);
    EXPECT_EQ(copyFired, 0);
    EXPECT_EQ(copy.FromElement(), &a);
    EXPECT_EQ(copy.ToElement(), &b);
    EXPECT_EQ(copy.FromChar(), 2);
    EXPECT_EQ(copy.ToChar(), 1);
}

TEST(PageMargin, DefaultsEventsAndAssign)
{
    // A new margin has zero sizes and colour 0xFF808080.
    TPageMargin margin;
    EXPECT_EQ(margin.Horizontal(), 0);
    EXPECT_EQ(margin.Vertical(), 0);
    EXPECT_EQ(margin.Color(), 0xFF808080u);
    int fired = 0;
    margin.OnChange = [&](TPageMargin *sender) {
        EXPECT_EQ(sender, &margin);
        ++fired;
    };
    // SetHorizontal(0) matches the current value, so only three of these four calls notify.
    margin.SetHorizontal(0);
    margin.SetHorizontal(10);
    margin.SetVertical(5);
    margin.SetColor(0xFF000000u);
    EXPECT_EQ(fired, 3);

    TPageMargin copy;
    copy.Assign(margin);
    EXPECT_EQ(copy.Horizontal(), 10);
    EXPECT_EQ(copy.Vertical(), 5);
    EXPECT_EQ(copy.Color(), 0xFF000000u);
}

TEST(Context, EqualComparesCountAndFormattingNeverText)
{
    // Appends one text run per string, with each run owned by the context.
    auto fill = [](TContext &AContext, std::initializer_list<const char *> ATexts) {
        for (const char *text : ATexts) {
            auto run = std::make_unique<TTextElement>();
            run->Text = QString::fromLatin1(text);
            AContext.Append(std::move(run));
        }
    };
    TContext three, two, otherText;
    fill(three, {"a", "b", "c"});
    fill(two, {"a", "b"});
    fill(otherText, {"x", "y", "z"});
    // Lists with different counts are unequal in both directions. Runs with the same count but
    // different text are equal, because text runs compare formatting only; setting Error on one
    // run breaks that.
    EXPECT_FALSE(three.Equal(two));
    EXPECT_FALSE(two.Equal(three));
    EXPECT_TRUE(three.Equal(otherText));
    static_cast<TTextElement *>(otherText.Items(2))->Error = true;
    EXPECT_FALSE(three.Equal(otherText));
    TContext empty;
    EXPECT_TRUE(empty.Equal(TContext()));
}

TEST(Context, StartsWithCaretAtMinusOneAndClearDropsLinksButKeepsIndexes)
{
    // The constructor stores the client rectangle.
    TContext context(QRect(0, 0, 10, 10));
    EXPECT_EQ(context.ClientRect, QRect(0, 0, 10, 10));
    EXPECT_EQ(context.Caret()->CharIndex(), -1);
    EXPECT_EQ(context.Selection()->FromElement(), nullptr);

    TREElement *run = context.Append(std::make_unique<TTextElement>());
    context.Caret()->Element = run;
    context.Caret()->SetCharIndex(1);
    context.Selection()->SetFromElement(run);
    context.Selection()->SetToElement(run);
    context.Selection()->SetToChar(1);
    // Clear empties the list and nulls the caret and selection element pointers, which would
    // otherwise point at removed elements. The character indexes are left as they were.
    context.Clear();
    EXPECT_TRUE(context.IsEmpty());
    EXPECT_EQ(context.Caret()->Element, nullptr);
    EXPECT_EQ(context.Caret()->CharIndex(), 1);
    EXPECT_EQ(context.Selection()->FromElement(), nullptr);
    EXPECT_EQ(context.Selection()->ToElement(), nullptr);
    EXPECT_EQ(context.Selection()->ToChar(), 1);
}

TEST(Context, ListPrimitivesClipInsteadOfIndexingPastTheEnds)
{
    TContext context;
    auto text = [](const char *AText) {
        auto run = std::make_unique<TTextElement>();
        run->Text = QString::fromLatin1(AText);
        return run;
    };
    // Insert clips its index: -4 puts "a" at the front and 99 puts the line break at the end, so
    // "c" at 2 lands before LB.
    context.Append(text("b"));
    context.Insert(-4, text("a"));
    context.Insert(99, std::make_unique<TLineBreakElement>());
    context.Insert(2, text("c"));
    EXPECT_EQ(qx::test::DumpElements(context), QStringLiteral("T\"a\" T\"b\" T\"c\" LB"));
    // Items out of range gives null; IndexOf with null, or with an element not in the list, gives
    // -1.
    EXPECT_EQ(context.Items(-1), nullptr);
    EXPECT_EQ(context.Items(4), nullptr);
    EXPECT_EQ(context.IndexOf(nullptr), -1);
    TTextElement stranger;
    EXPECT_EQ(context.IndexOf(&stranger), -1);

    // Move(0, 3) takes the first element out and puts it at index 3, so the ones after it shift
    // left; Move(2, 0) then brings LB to the front.
    context.Move(0, 3);
    EXPECT_EQ(qx::test::DumpElements(context), QStringLiteral("T\"b\" T\"c\" LB T\"a\""));
    context.Move(2, 0);
    EXPECT_EQ(qx::test::DumpElements(context), QStringLiteral("LB T\"b\" T\"c\" T\"a\""));
    // Extract out of range gives null; a valid Extract hands ownership back to the caller.
    EXPECT_EQ(context.Extract(7), nullptr);
    std::unique_ptr<TREElement> taken = context.Extract(0);
    EXPECT_EQ(qx::test::DumpElement(*taken), QStringLiteral("LB"));
    EXPECT_EQ(context.Count(), 3);
}

// The index table and the marker count follow every change of the list:
// after each of a long run of mixed changes, every element is found where it
// is, every element that left is found nowhere (also while its memory is
// still held), and the count of markers is the one a walk finds.
TEST(Context, PositionsMarkersAndWatchersFollowEveryChange)
{
    TContext context;
    // A watcher's range, whenever it is taken, must account for every
    // difference between the list (with its elements' versions: a change in
    // place bumps one) as it was at the last take and as it is now.
    const int watcher = context.Watch();
    // Counts in-place changes per element, so a Changed call shows up in a snapshot even when the
    // order stays the same.
    std::map<const TREElement *, int> versions;
    using TSeen = std::vector<std::pair<const TREElement *, int>>;
    // Snapshots each element pointer together with its version.
    auto look = [&] {
        TSeen seen;
        for (int i = 0; i < context.Count(); ++i)
            seen.emplace_back(context.Items(i), versions[context.Items(i)]);
        return seen;
    };
    // The first take after Watch reports the whole list.
    EXPECT_TRUE(context.TakeChanges(watcher).All);
    TSeen seen = look();
    // Holds one bullet to swap in, so SwapContent can bring a marker into the list.
    TContext other;
    other.Append(std::make_unique<TBulletElement>());
    // Keeps removed elements alive so their addresses cannot be reused by new elements, which
    // would make the -1 lookups below meaningless.
    std::vector<std::unique_ptr<TREElement>> gone;
    unsigned seed = 7;
    // A fixed linear congruential generator gives the same sequence on every run; next returns a
    // value in [0, AUpTo).
    auto next = [&](int AUpTo) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(AUpTo));
    };
    auto element = [&]() -> std::unique_ptr<TREElement> {
        // About one new element in four is a bullet, the kind counted as a marker.
        if (next(4) == 0)
            return std::make_unique<TBulletElement>();
        return std::make_unique<TTextElement>();
    };
    for (int step = 0; step < 3000; ++step) {
        const int count = context.Count();
        // Clear (choice 7) can only come up on every 500th step, when the choice range widens to
        // 8.
        switch (next(step % 500 == 499 ? 8 : 7)) {
        case 0:
        case 1:
            context.Insert(next(count + 1), element());
            break;
        case 2: {
            std::vector<std::unique_ptr<TREElement>> range;
            // Counting down from next(4) to 0 makes 1 to 4 elements.
            for (int n = next(4); n >= 0; --n)
                range.push_back(element());
            context.InsertRange(next(count + 1), range);
            break;
        }
        case 3:
        case 4:
            if (count > 0 && next(3) == 0) {
                // The count can run past the end of the list from the chosen start.
                for (auto &taken : context.ExtractRange(next(count), 1 + next(40)))
                    gone.push_back(std::move(taken));
            } else if (count > 0) {
                gone.push_back(context.Extract(next(count)));
            }
            break;
        case 5:
            if (count > 0 && next(2) == 0) {
                context.Move(next(count), next(count));
            } else if (count > 0) {
                const int from = next(count);
                // The end can pass the list's end; only existing elements are bumped, but Changed
                // gets the unclipped end.
                const int to = from + 1 + next(3);
                for (int i = from; i < std::min(to, count); ++i)
                    ++versions[context.Items(i)];
                context.Changed(from, to);
            }
            break;
        case 6:
            if (next(8) == 0) {
                // The predicate draws from the generator for each element, so roughly four in five
                // elements stay and the rest come back to the caller.
                for (auto &taken : context.ExtractUnless([&](const TREElement *) { return next(5) != 0; }))
                    gone.push_back(std::move(taken));
            } else if (next(8) == 0) {
                context.SwapContent(other);
            } else {
                context.Append(element());
            }
            break;
        default:
            context.Clear();
            break;
        }
        SCOPED_TRACE("step " + std::to_string(step));
        bool markers = false;
        // The marker flag must match whether any bullet is in the list right now.
        for (int i = 0; i < context.Count(); ++i)
            markers = markers || ElementIs<TBulletElement>(context.Items(i));
        ASSERT_EQ(context.HasMarkers(), markers);
        // Mostly one element between changes, so that changes pile up
        // before an index is asked for again.
        if (step % 9 == 0) {
            for (int i = 0; i < context.Count(); ++i)
                ASSERT_EQ(context.IndexOf(context.Items(i)), i);
        } else if (context.Count() > 0) {
            const int i = next(context.Count());
            ASSERT_EQ(context.IndexOf(context.Items(i)), i);
        }
        // Removed elements must not be found, even while their memory is still held.
        for (const auto &left : gone)
            ASSERT_EQ(context.IndexOf(left.get()), -1);
        if (next(3) == 0) {
            const TChangedRange range = context.TakeChanges(watcher);
            const TSeen now = look();
            // When no change is reported, the list must match the last snapshot exactly.
            if (!range.Any) {
                ASSERT_EQ(now, seen);
            } else {
                // Otherwise [From, To) in the new list covers every difference. Elements before
                // From keep their positions, and those from To on match the old list shifted by
                // Delta. For one insertion at 3 into five elements, From is 3, To is 4, Delta is
                // 1, and now[4] is seen[3].
                ASSERT_FALSE(range.All);
                ASSERT_LE(0, range.From);
                ASSERT_LE(range.From, range.To);
                ASSERT_LE(range.To, int(now.size()));
                ASSERT_EQ(int(now.size()) - int(seen.size()), range.Delta);
                for (int i = 0; i < range.From; ++i)
                    ASSERT_EQ(now[size_t(i)], seen[size_t(i)]) << "before the range, at " << i;
                for (int i = range.To; i < int(now.size()); ++i)
                    ASSERT_EQ(now[size_t(i)], seen[size_t(i - range.Delta)]) << "after the range, at " << i;
            }
            seen = now;
        }
        // Frees the 20 oldest removed elements so memory stays bounded.
        if (gone.size() > 40)
            gone.erase(gone.begin(), gone.begin() + 20);
    }
}

TEST(AutoCorrect, ListsStayParallelAndAssignCopiesEverything)
{
    // A new table starts active and case sensitive.
    TRichEditorAutoCorrect source;
    EXPECT_TRUE(source.Active);
    EXPECT_TRUE(source.CaseSensitive);
    source.Add("teh", "the");
    source.Add("adn", "and");
    source.Active = false;
    source.CaseSensitive = false;

    TRichEditorAutoCorrect target;
    target.Add("old", "new");
    // Assign replaces the target's existing pair rather than appending to it, and copies both
    // flags.
    target.Assign(source);
    EXPECT_EQ(target.OldValue(), QStringList({"teh", "adn"}));
    EXPECT_EQ(target.NewValue(), QStringList({"the", "and"}));
    EXPECT_FALSE(target.Active);
    EXPECT_FALSE(target.CaseSensitive);

    QStringList list{"x"};
    // The setter keeps its own copy, so adding to the caller's list afterwards has no effect.
    target.SetOldValue(list);
    list << "y";
    EXPECT_EQ(target.OldValue(), QStringList({"x"}));
}
