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
