#include "pdf/writer/VisualText.h"

#include <gtest/gtest.h>

#include <optional>

using qx::pdf::VisualText;

namespace {

bool everyGlyph(char32_t)
{
    return true;
}

bool noArabicForms(char32_t ACode)
{
    return !(ACode >= 0xFB50 && ACode <= 0xFEFC);
}

} // namespace

TEST(VisualText, RightToLeftRunsAreDrawnAsSeen)
{
    const struct {
        const char16_t *Logical;
        const char16_t *Visual;
    } cases[] = {
        {u"plain (Latin) text, 2024", u"plain (Latin) text, 2024"},
        {u"\u05E9\u05DC\u05D5\u05DD", u"\u05DD\u05D5\u05DC\u05E9"},
        // An embedded run turns within the left-to-right line.
        {u"Hello \u05E9\u05DC\u05D5\u05DD world", u"Hello \u05DD\u05D5\u05DC\u05E9 world"},
        // A line that starts right to left runs right to left; numbers keep
        // their digits' order; brackets are mirrored.
        {u"\u05E9\u05DC\u05D5\u05DD 2024", u"2024 \u05DD\u05D5\u05DC\u05E9"},
        {u"(\u05E9\u05DC\u05D5\u05DD)", u"(\u05DD\u05D5\u05DC\u05E9)"},
        // A combining mark follows its base letter.
        {u"\u05D1\u05BC\u05D9\u05EA", u"\u05EA\u05D9\u05D1\u05BC"},
        // Arabic letters joined: initial, final, initial, medial, final.
        {u"\u0645\u0631\u062D\u0628\u0627", u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        // Lam and alef make one ligature.
        {u"\u0644\u0627", u"\uFEFB"},
    };
    for (const auto &c : cases) {
        const QString logical = QString::fromUtf16(c.Logical);
        EXPECT_EQ(VisualText(logical, everyGlyph), QString::fromUtf16(c.Visual)) << logical.toStdString();
    }
}

// A font without the joined forms keeps the letters as written (turned
// all the same): a form it lacks would draw nothing.
TEST(VisualText, LettersStayAsWrittenWhereTheFontHasNoJoinedForms)
{
    EXPECT_EQ(VisualText(QString::fromUtf16(u"\u0645\u0631\u062D\u0628\u0627"), noArabicForms),
              QString::fromUtf16(u"\u0627\u0628\u062D\u0631\u0645"));
    EXPECT_EQ(VisualText(QString::fromUtf16(u"\u0644\u0627"), noArabicForms), QString::fromUtf16(u"\u0627\u0644"));
}

// A run given its direction is drawn in it whatever it holds: a bracket
// alone in a right-to-left run is mirrored, and each mirrored character
// names the one typed.
TEST(VisualText, ARunGivenItsDirectionNamesTheBracketsTyped)
{
    const struct {
        const char16_t *Logical;
        qx::pdf::TQxPDFGraphicsLibTextDirection Direction;
        const char16_t *Visual;
        std::vector<std::pair<qsizetype, char32_t>> Typed;
    } cases[] = {
        {u" (", qx::pdf::tdRightToLeft, u") ", {{0, U'('}}},
        {u"(a)", qx::pdf::tdLeftToRight, u"(a)", {}},
        {u"(\u05D0)", qx::pdf::tdNatural, u"(\u05D0)", {{0, U')'}, {2, U'('}}},
        {u"[\u05D0\u05D1] x", qx::pdf::tdRightToLeft, u"x [\u05D1\u05D0]", {{2, U']'}, {5, U'['}}},
        {u"\u0644\u0627", qx::pdf::tdRightToLeft, u"\uFEFB", {}},
    };
    for (const auto &c : cases) {
        const QString logical = QString::fromUtf16(c.Logical);
        const qx::pdf::TVisualText visual = qx::pdf::VisualTextRun(logical, everyGlyph, c.Direction);
        EXPECT_EQ(visual.Text, QString::fromUtf16(c.Visual)) << logical.toStdString();
        EXPECT_EQ(visual.Typed, c.Typed) << logical.toStdString();
    }
}

// A line is ordered as a whole in its paragraph's direction: where its
// formatting changes makes no difference to the order, runs never reach
// across a change, and the blanks between words stay between them.
TEST(VisualText, ALineIsOrderedAsAWhole)
{
    using qx::pdf::TVisualRun;
    // Hebrew words of three letters, and their runs as drawn.
    const QString a = QStringLiteral("\u05D0\u05D1\u05D2");
    const QString b = QStringLiteral("\u05D3\u05D4\u05D5");
    const QString c = QStringLiteral("\u05D6\u05D7\u05D8");
    const QString sentence = a + u' ' + b + u' ' + c;
    const struct {
        const char *Name;
        QString Line;
        std::vector<qsizetype> Pieces;
        bool RightToLeft;
        std::vector<TVisualRun> Runs;
    } cases[] = {
        {"one piece", sentence, {0}, true, {{0, 11, true}}},
        // The middle word in a format of its own: three runs, right to left.
        {"a bold word", sentence, {0, 4, 7}, true, {{7, 4, true}, {4, 3, true}, {0, 4, true}}},
        {"a blank of its own", sentence, {0, 3, 4}, true, {{4, 7, true}, {3, 1, true}, {0, 3, true}}},
        // Left-to-right words and numbers keep their order within a
        // right-to-left line.
        {"a number", a + QStringLiteral(" 12 ") + b, {0}, true, {{6, 4, true}, {4, 2, false}, {0, 4, true}}},
        {"Latin words", a + QStringLiteral(" one two"), {0, 8}, true,
         {{4, 4, false}, {8, 3, false}, {0, 4, true}}},
        // In a left-to-right paragraph the Hebrew turns in its place; blanks
        // at the end of the line keep the paragraph's direction.
        {"left to right", QStringLiteral("x ") + a + u' ' + b + QStringLiteral(" y "), {0}, false,
         {{0, 2, false}, {2, 7, true}, {9, 3, false}}},
        {"trailing blanks", a + QStringLiteral("  "), {0}, false, {{0, 3, true}, {3, 2, false}}},
        {"a picture", a + QChar(QChar::ObjectReplacementCharacter) + b, {0, 3, 4}, true,
         {{4, 3, true}, {3, 1, true}, {0, 3, true}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(qx::pdf::VisualRuns(c.Line, c.Pieces, c.RightToLeft), c.Runs) << c.Name;
    }
    EXPECT_EQ(qx::pdf::FirstStrongIsRightToLeft(QStringLiteral("12, ") + a), std::optional<bool>(true));
    EXPECT_EQ(qx::pdf::FirstStrongIsRightToLeft(QStringLiteral("(x) ") + a), std::optional<bool>(false));
    EXPECT_EQ(qx::pdf::FirstStrongIsRightToLeft(QStringLiteral("12 ()")), std::nullopt);
}
