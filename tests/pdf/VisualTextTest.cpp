#include "pdf/writer/VisualText.h"

#include <gtest/gtest.h>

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
