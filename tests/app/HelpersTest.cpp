/*
 * Checks the app's small helpers: the reverse character search, the compact date format and how it
 * is read back, and the password scrambling. The scrambling must round-trip every alphabet
 * character and throw qx::Error for characters outside the alphabet.
 */
#include "AppFixture.h"

#include "platform/core/Error.h"

using namespace qx::app;

namespace {

using Helpers = AppFixture;

TEST_F(Helpers, StringAndDateHelpers)
{
    start();
    // Positions count from 1, so the last '/' in "C:/a/b.txt" is the fifth character; -1, not 0,
    // means the character is absent.
    EXPECT_EQ(InStrRev("C:/a/b.txt", '/'), 5);
    EXPECT_EQ(InStrRev("abc", '/'), -1);
    EXPECT_EQ(InStrRev("", '/'), -1);

    EXPECT_EQ(FlopDate(QDateTime(QDate(2024, 3, 5), QTime(9, 4, 7))), "20240305090407");
    // Years are not padded: year 987 gives "987", then "1231" and "235900", one digit shorter than
    // a four-digit year.
    EXPECT_EQ(FlopDate(QDateTime(QDate(987, 12, 31), QTime(23, 59, 0))), "987123123" "5900");

    // A time is shown only from twelve characters on; shorter input leaves blank fields between
    // the separators.
    const struct {
        const char *in;
        const char *out;
    } unflop[] = {
        {"202403050904", "03/05/2024 09:04"},
        {"20240305", "03/05/2024 :"},
        {"20240305090", "03/05/2024 :"},
        {"202", "//202 :"},
        {"", "// :"},
    };
    for (const auto &u : unflop)
        EXPECT_EQ(UnFlopDate(u.in), u.out) << u.in;
}

TEST_F(Helpers, PasswordsSurviveScramblingOrAreRefused)
{
    const TQuillex1 &w = start();
    QString all;
    // Alphabet entries are read from 1 to 92; the set check below requires them to be distinct.
    for (int i = 1; i <= 92; ++i)
        all += w.Options().ALPHA_ARR[size_t(i)];
    ASSERT_EQ(all.size(), 92);
    EXPECT_EQ(QSet<QChar>(all.begin(), all.end()).size(), 92);
    const QString scrambled = ConvertPassword(all);
    EXPECT_NE(scrambled, all);
    EXPECT_EQ(UnConvertPassword(scrambled), all);
    for (const QString &p : {QString("pa$$w0rd!"), QString("~{}|`"), QString()})
        EXPECT_EQ(UnConvertPassword(ConvertPassword(p)), p);

    // A space, a non-ASCII letter and a backslash are each refused with an exception rather than
    // scrambled.
    for (const QString &refused : {QString("a b"), QString::fromUtf8("\u00e9"), QString("a\\b")})
        EXPECT_THROW(ConvertPassword(refused), qx::Error) << refused.toStdString();
}

} // namespace
