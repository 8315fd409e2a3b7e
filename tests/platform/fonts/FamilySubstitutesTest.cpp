#include "platform/fonts/FamilySubstitutes.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

using namespace qx::fonts;

namespace {

// Names fontconfig's rules speak of (generic families, metric aliases,
// families with fall-backs of their own) beside names nobody knows.
const QStringList kMentioned = {QStringLiteral("sans-serif"), QStringLiteral("monospace"), QStringLiteral("serif"),
                                QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                                QStringLiteral("Courier New"), QStringLiteral("Helvetica")};

QString unheardOf(int AIndex)
{
    return QStringLiteral("Quillex Test Face %1 Regular").arg(AIndex, 6, 10, QLatin1Char('0'));
}

} // namespace

TEST(FamilySubstitutes, NamesNoRuleMentionsResolveAlike)
{
    EXPECT_TRUE(substitutedLikeAnyName(unheardOf(1)));
    EXPECT_TRUE(substitutedLikeAnyName(unmentionedFamilyName()));
    for (const QString &name : kMentioned)
        EXPECT_FALSE(substitutedLikeAnyName(name)) << name.toStdString();
}

// A document's names looked up many at a time answer as each name asked
// alone does, wherever a mentioned one stands among the others.
TEST(FamilySubstitutes, LookingUpAheadAnswersAsAlone)
{
    QStringList names;
    std::vector<bool> alone;
    for (int i = 0; i < 300; ++i) {
        names << unheardOf(1000 + i);
        if (i % 40 == 7)
            names << kMentioned[(i / 40) % kMentioned.size()];
    }
    names << names.front() << QString(); // a repeat and an empty name
    for (const QString &name : names)
        alone.push_back(substitutedLikeAnyName(name));

    lookUpFamiliesAhead(names);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(substitutedLikeAnyName(names[i]), alone[size_t(i)]) << names[i].toStdString();
}

// Spellings that differ in letter case or blanks are one family to
// fontconfig, and answer alike.
TEST(FamilySubstitutes, SpellingsOfAFamilyAnswerAlike)
{
    const std::pair<QString, QString> cases[] = {
        {"ARIAL", "Arial"}, {"ari al", "Arial"}, {"TimesNewRoman", "Times New Roman"},
        {"QUILLEX TEST FACE 1", "Quillex Test Face 1"},
    };
    for (const auto &[spelling, family] : cases) {
        EXPECT_EQ(fontconfigKey(spelling), fontconfigKey(family)) << spelling.toStdString();
        EXPECT_EQ(substitutedLikeAnyName(spelling), substitutedLikeAnyName(family)) << spelling.toStdString();
    }
    // Only ASCII letters are folded.
    EXPECT_NE(fontconfigKey(QStringLiteral("\u00C9cole")), fontconfigKey(QStringLiteral("\u00E9cole")));
}

TEST(FamilySubstitutes, NamesAreReadAsTheToolkitReadsThem)
{
    const struct {
        const char *name;
        QStringList families;
        QStringList foundries;
    } cases[] = {
        {"Arial", {"Arial"}, {""}},
        {" Arial , \"Times New Roman\",'Courier'", {"Arial", "Times New Roman", "Courier"}, {"", "", ""}},
        {"Helvetica [Adobe], Nowhere[x]", {"Helvetica", "Nowhere"}, {"Adobe", "x"}},
        {"\"Half quoted, a [b", {"\"Half quoted", "a [b"}, {"", ""}},
        {"a,,b", {"a", "", "b"}, {"", "", ""}},
        {"\"", {""}, {""}},
        {"", {}, {}},
    };
    for (const auto &c : cases) {
        QStringList foundries;
        EXPECT_EQ(toolkitFamiliesOf(QString::fromUtf8(c.name), &foundries), c.families) << c.name;
        EXPECT_EQ(foundries, c.foundries) << c.name;
    }
}
