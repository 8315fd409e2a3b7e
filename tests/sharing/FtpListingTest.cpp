/*
 * Checks how single FTP directory listing lines and whole listings become entries with a name, a
 * folder flag, two fixed column slices and the raw line. Unix-style lines give the name after the
 * date and time, keeping its inner and leading spaces. For a link, the name is the part before "
 * -> ". DOS-style lines give the whole name, and "<DIR>" marks a folder. Any other layout gives
 * its last word. A whole listing is split into lines before each line is parsed, and some lines
 * are dropped.
 */
#include "sharing/FtpListing.h"

#include <gtest/gtest.h>

using namespace qx::sharing;

TEST(FtpListingTest, NamesAndKindsByLayout)
{
    const struct {
        const char *line;
        const char *name;
        bool folder;
    } cases[] = {
        {"drwxr-xr-x    2 owner    group        4096 Jan 01 00:00 photos", "photos", true},
        {"-rw-r--r--    1 owner    group       12345 Feb 29  2024 report.doc", "report.doc", false},
        {"-rw-r--r--    1 owner    group           7 Mar  3 12:30 image.jpg", "image.jpg", false},
        {"-rw-r--r--    1 owner    group           7 Mar  3 12:30 README", "README", false},
        {"drwxr-xr-x    2 owner    group        4096 Jan 01 00:00 my photos", "my photos", true},
        {"-rw-r--r--    1 owner    group         512 Jan 01 00:00 my report.doc", "my report.doc", false},
        {"-rw-r--r--    1 owner    group         512 Jan 01 00:00  leading blank", " leading blank", false},
        {"lrwxrwxrwx    1 owner    group          11 Jan 01 00:00 current -> release-1.2", "current", true},
        {"lrwxrwxrwx    1 owner    group          11 Jan 01 00:00 doc.txt -> ../doc.txt", "doc.txt", false},
        {"-rw-r--r--+   1 owner    group          11 Jan 01 00:00 acl.txt", "acl.txt", false},
        {"-rw-r--r--    1 1000           11 Jan 01 00:00 nogroup.txt", "nogroup.txt", false},
        // DOS-style servers: the whole name, the kind from "<DIR>".
        {"01-01-24  10:00AM       <DIR>          Archive", "Archive", true},
        {"01-01-24  10:00AM                 1234 notes.txt", "notes.txt", false},
        {"12-31-2024  09:15PM       <DIR>          My Photos.2024", "My Photos.2024", true},
        {"02-03-25  11:07                    77 READ ME", "READ ME", false},
        // Other layouts: the last word, and a folder when it has no extension.
        {"bare", "bare", true},
        {"type=dir; Archive", "Archive", true},
    };
    // In the "nogroup.txt" case the group column is missing, so the name is not found by counting
    // a fixed number of fields. In the "acl.txt" case a "+" follows the permissions and does not
    // change the result.
    for (const auto &c : cases) {
        const FtpEntry entry = ParseFtpListLine(QString::fromUtf8(c.line));
        EXPECT_EQ(entry.name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(entry.isFolder, c.folder) << c.line;
    }
}

TEST(FtpListingTest, ColumnsAreFixedSlicesOfTheLine)
{
    const QString line = QStringLiteral("-rw-r--r--    1 owner    group       12345 Feb 29  2024 report.doc");
    const FtpEntry entry = ParseFtpListLine(line);
    // The two slices overlap by one character: the first covers indexes 0 to 39 and the second
    // starts at index 39.
    EXPECT_EQ(entry.column1, line.left(40));
    EXPECT_EQ(entry.column2, line.mid(39, 20));
    EXPECT_EQ(entry.line, line);
}

TEST(FtpListingTest, ListingSkipsDotEntriesAndEmptyLinesAndKeepsOddNames)
{
    const QByteArray listing =
        "drwxr-xr-x    2 o g 4096 Jan 01 00:00 .\r\n"
        "drwxr-xr-x    2 o g 4096 Jan 01 00:00 ..\r\n"
        "\r\n"
        "-rw-r--r--    1 o g 5 Jan 01 00:00 x\rDELE y\r\n"
        "-rw-r--r--    1 o g 5 Jan 01 00:00 Zürich.txt\n";
    // The listing has five lines: ".", "..", an empty line and two files. Lines are split only at
    // LF, so the lone CR inside the fourth line stays part of that name.
    const QList<FtpEntry> entries = ParseFtpListing(listing);
    ASSERT_EQ(entries.size(), 2);
    // A name holding CR is kept as the server sent it, for the client to refuse.
    EXPECT_EQ(entries[0].name, QStringLiteral("x\rDELE y"));
    // The non-ASCII name comes back equal to the same text written as a string literal.
    EXPECT_EQ(entries[1].name, QStringLiteral("Zürich.txt"));
}
