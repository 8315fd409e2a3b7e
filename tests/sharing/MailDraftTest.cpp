/*
 * Builds outgoing mails from drafts, then checks the wire bytes and the envelope. It also parses
 * the bytes back with ParseMailMessage to confirm that headers, body and attachments survive.
 * basicDraft gives a valid starting point whose fields single tests change, and headerCount looks
 * only at the header block. Bad addresses must throw qx::Error, and line breaks that would add
 * headers or SMTP commands are either refused or flattened to blanks.
 */
#include "sharing/MailDraft.h"

#include "platform/core/Error.h"
#include "sharing/MailMessage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::sharing;

namespace {

// Each byte value from 0 to 255 appears once, so the attachment round trip covers bytes that a
// text encoding would change.
QByteArray allBytes()
{
    QByteArray data;
    for (int i = 0; i < 256; ++i)
        data.append(char(i));
    return data;
}

MailDraft basicDraft()
{
    MailDraft draft;
    draft.from = QStringLiteral("Sender <sender@example.test>");
    draft.to = QStringLiteral("to@example.test");
    draft.subject = QStringLiteral("Hello");
    draft.body = QStringLiteral("Text");
    return draft;
}

qsizetype headerCount(const QByteArray &AMessage, const QByteArray &AName)
{
    // The cut keeps the header block up to the CR LF that ends its last line, so every header line
    // ends in CR LF. With no blank line, indexOf gives -1 and only the first character is kept,
    // which counts as no headers.
    const QByteArray head = AMessage.left(AMessage.indexOf("\r\n\r\n") + 2);
    qsizetype count = head.startsWith(AName + ":") ? 1 : 0;
    // A name counts only at the start of a line, so text such as "Bcc:" inside another header's
    // value is not counted. A header that starts the message adds the one match that has no CR LF
    // before it.
    return count + head.count("\r\n" + AName + ":");
}

} // namespace

TEST(MailDraftTest, BuiltMessageReadsBackWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Übersicht.bin"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(allBytes());
    out.close();

    MailDraft draft;
    draft.from = QStringLiteral("Jürgen <juergen@example.test>");
    draft.to = QStringLiteral("a@example.test; \"B, Person\" <b@example.test>");
    draft.cc = QStringLiteral("c@example.test; a@example.test");
    draft.subject = QStringLiteral("Grüße – 東京");
    draft.body = QStringLiteral("Line one\nZeile zwei: äöü\n");
    // The first attachment gives only a file path, so its name and bytes come from the file. The
    // second gives a name and bytes with no path, and its CR LF and bare LF must come back
    // unchanged.
    draft.attachments = {{file, {}, {}}, {{}, QStringLiteral("kept.txt"), QByteArray("kept\r\nbytes\n")}};
    draft.date = QDateTime::fromSecsSinceEpoch(1700000000);
    const OutgoingMail mail = BuildOutgoingMail(draft);

    // The envelope sender is the bare address, without the display name.
    EXPECT_EQ(mail.envelopeFrom, QByteArray("juergen@example.test"));
    EXPECT_EQ(mail.recipients, (QList<QByteArray>{"a@example.test", "b@example.test", "c@example.test"}));
    // On the wire: CR LF only, 7-bit headers, one Date and one Message-Id.
    EXPECT_FALSE(mail.bytes.contains("\r\r"));
    // Equal counts mean every LF is preceded by a CR, so the bare LFs in the body were converted.
    EXPECT_EQ(mail.bytes.count('\n'), mail.bytes.count("\r\n"));
    EXPECT_EQ(headerCount(mail.bytes, "Date"), 1);
    EXPECT_EQ(headerCount(mail.bytes, "Message-Id"), 1);
    const QByteArray head = mail.bytes.left(mail.bytes.indexOf("\r\n\r\n"));
    // Every header byte being below 0x80 means the non-ASCII From and Subject were encoded for
    // transport.
    EXPECT_TRUE(std::all_of(head.begin(), head.end(), [](char c) { return uchar(c) < 0x80; }));

    const MailMessage back = ParseMailMessage(mail.bytes);
    EXPECT_EQ(back.subject, draft.subject);
    EXPECT_EQ(back.from, QStringLiteral("Jürgen <juergen@example.test>"));
    EXPECT_EQ(back.body, draft.body);
    EXPECT_EQ(back.date.toSecsSinceEpoch(), 1700000000);
    ASSERT_EQ(back.attachments.size(), 2);
    EXPECT_EQ(back.attachments[0].name, QStringLiteral("Übersicht.bin"));
    EXPECT_EQ(back.attachments[0].data, allBytes());
    EXPECT_EQ(back.attachments[1].name, QStringLiteral("kept.txt"));
    EXPECT_EQ(back.attachments[1].data, QByteArray("kept\r\nbytes\n"));
}

TEST(MailDraftTest, LineBreaksInTheSubjectBecomeBlanks)
{
    MailDraft draft = basicDraft();
    // A CR LF here could start a separate Bcc header. Each of the two characters becomes one
    // blank, which gives the two spaces expected below.
    draft.subject = QStringLiteral("Hi\r\nBcc: x@y.test");
    const OutgoingMail mail = BuildOutgoingMail(draft);
    EXPECT_EQ(headerCount(mail.bytes, "Subject"), 1);
    EXPECT_EQ(headerCount(mail.bytes, "Bcc"), 0);
    // The Bcc address never becomes a recipient.
    EXPECT_EQ(mail.recipients, QList<QByteArray>{"to@example.test"});
    EXPECT_EQ(ParseMailMessage(mail.bytes).subject, QStringLiteral("Hi  Bcc: x@y.test"));
}

TEST(MailDraftTest, BadAddressesAreRefused)
{
    // The cases, in order, are: a line break in To, a line break in Cc, no @, no domain, a group
    // list, an empty sender, a line break in From, and a Cc of only blanks and separators with no
    // To. Each must throw rather than be cleaned up.
    const struct {
        const char *from;
        const char *to;
        const char *cc;
    } cases[] = {
        {"s@example.test", "a@b.test\r\nRCPT TO:<c@d.test>", ""},
        {"s@example.test", "a@b.test", "c@d.test\nx"},
        {"s@example.test", "not an address", ""},
        {"s@example.test", "a@", ""},
        {"s@example.test", "team: a@b.test, c@d.test", ""},
        {"", "a@b.test", ""},
        {"s@example.test\r\nBcc: x@y.test", "a@b.test", ""},
        {"s@example.test", "", " ; "},
    };
    for (const auto &c : cases) {
        MailDraft draft = basicDraft();
        draft.from = QString::fromUtf8(c.from);
        draft.to = QString::fromUtf8(c.to);
        draft.cc = QString::fromUtf8(c.cc);
        EXPECT_THROW(BuildOutgoingMail(draft), qx::Error) << c.from << " | " << c.to << " | " << c.cc;
    }
}
