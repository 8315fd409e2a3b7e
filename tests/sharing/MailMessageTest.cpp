/*
 * Parses fixed MIME messages and checks decoded headers, the choice of body, attachments, damaged
 * input and input nested too deeply. It also checks that attachment names are reduced to plain
 * file names that SaveAttachment keeps inside its folder. Names are tested both through
 * SafeAttachmentName and by saving, since saving creates the folder and writes the file under the
 * cleaned name. The long-name cases check that cutting stays within qx::MaxAtomicFileNameBytes in
 * UTF-8 and keeps the extension.
 */
#include "sharing/MailMessage.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::sharing;

namespace {

// A mixed message with an alternative part that holds a quoted-printable Latin-1 plain text and a
// UTF-8 HTML text. It also has one attachment named through an RFC 2231 filename* parameter and an
// unnamed image part, and its headers use encoded words in both the q and b forms.
const QByteArray Alternative =
    "From: =?utf-8?q?J=C3=BCrgen?= <juergen@example.test>\r\n"
    "To: a@example.test, \"B, Person\" <b@example.test>\r\n"
    "Cc: c@example.test\r\n"
    "Subject: =?utf-8?b?R3LDvMOfZSDigJMg5p2x5Lqs?=\r\n"
    "Date: Tue, 14 Nov 2023 22:13:20 +0100\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=outer\r\n"
    "\r\n"
    "--outer\r\n"
    "Content-Type: multipart/alternative; boundary=inner\r\n"
    "\r\n"
    "--inner\r\n"
    "Content-Type: text/plain; charset=iso-8859-1\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "Gr=FC=DFe\r\n"
    "--inner\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "\r\n"
    "<p>Gr\xC3\xBC\xC3\x9F" "e</p>\r\n"
    "--inner--\r\n"
    "--outer\r\n"
    "Content-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename*=utf-8''%C3%9Cbersicht.bin\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "AAEC/w==\r\n"
    "--outer\r\n"
    "Content-Type: image/png\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "iVBORw==\r\n"
    "--outer--\r\n";

} // namespace

TEST(MailMessageTest, HeadersDecodedAndTheLastTextPartWins)
{
    const MailMessage message = ParseMailMessage(Alternative);
    EXPECT_EQ(message.from, QStringLiteral("Jürgen <juergen@example.test>"));
    // To is split on commas outside quotes and rejoined with "; ", so the comma inside the quoted
    // name stays.
    EXPECT_EQ(message.to, QStringLiteral("a@example.test; \"B, Person\" <b@example.test>"));
    EXPECT_EQ(message.cc, QStringLiteral("c@example.test"));
    EXPECT_EQ(message.subject, QStringLiteral("Grüße – 東京"));
    // The +0100 offset puts the instant 3600 seconds before the same clock time read as UTC, and
    // the offset itself is kept.
    EXPECT_EQ(message.date.toSecsSinceEpoch(), 1699996400);
    EXPECT_EQ(message.date.offsetFromUtc(), 3600);
    // The HTML part comes after the plain part, so it becomes the body. The CR LF before the next
    // boundary line is not part of the body, so no line break follows the closing tag.
    EXPECT_EQ(message.body, QStringLiteral("<p>Grüße</p>"));
    ASSERT_EQ(message.attachments.size(), 2);
    EXPECT_EQ(message.attachments[0].name, QStringLiteral("Übersicht.bin"));
    // The explicit length 4 stops the leading zero byte from being read as the end of the string.
    EXPECT_EQ(message.attachments[0].data, QByteArray("\x00\x01\x02\xFF", 4));
    // A part that is neither text nor named is still an attachment.
    EXPECT_EQ(message.attachments[1].name, QString());
    EXPECT_EQ(message.attachments[1].data, QByteArray("\x89PNG", 4));
}

TEST(MailMessageTest, HeaderOnlyAndDamagedInput)
{
    const MailMessage header = ParseMailMessage("From: x@example.test\r\nSubject: Only a header\r\n\r\n");
    EXPECT_EQ(header.subject, QStringLiteral("Only a header"));
    // With no Date header the date stays invalid rather than taking a default.
    EXPECT_FALSE(header.date.isValid());
    EXPECT_TRUE(header.attachments.isEmpty());

    // A carriage return encoded before a line end does not leave a CR LF behind.
    const MailMessage qp = ParseMailMessage("Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n"
                                            "\r\none=0D\r\ntwo\r\n");
    // The decoded CR and the line's own CR LF together give one LF, and the last line keeps its LF
    // because no boundary follows it.
    EXPECT_EQ(qp.body, QStringLiteral("one\ntwo\n"));

    // Nesting up to the bound parses; beyond it the message is refused
    // before the parser (which recurses) sees it.
    const auto nested = [](int ADepth) {
        // ADepth counts multipart levels. b0 is the top, the loop adds ADepth-1 nested multipart
        // parts with boundaries b1 onward, and the last boundary holds the text part. For ADepth
        // 2, b0 contains b1, which contains the text.
        QByteArray deep = "Content-Type: multipart/mixed; boundary=b0\r\n\r\n";
        for (int i = 1; i < ADepth; ++i)
            deep += "--b" + QByteArray::number(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=b" +
                    QByteArray::number(i) + "\r\n\r\n";
        return deep + "--b" + QByteArray::number(ADepth - 1) + "\r\nContent-Type: text/plain\r\n\r\ninner\r\n";
    };
    // No boundary is ever closed, so the text part runs to the end and keeps its trailing LF.
    EXPECT_EQ(ParseMailMessage(nested(qx::limits::MaxMimeNesting)).body, QStringLiteral("inner\n"));
    EXPECT_THROW(ParseMailMessage(nested(qx::limits::MaxMimeNesting + 1)), qx::Error);
}

TEST(MailMessageTest, AttachmentNamesNeverLeaveTheFolder)
{
    const struct {
        const char *name;
        const char *safe;
    } cases[] = {
        {"../../x", "x"},
        {"/tmp/x", "x"},
        {"..\\x", "x"},
        {"a\nb", "ab"},
        {"", "attachment"},
        {"..", "attachment"},
        {"dir/", "attachment"},
        {"Übersicht.bin", "Übersicht.bin"},
        // A right-to-left override would show "photo\u202Egpj.exe" as
        // "photoexe.jpg"; format characters go like control characters.
        {"photo\u202Egpj.exe", "photogpj.exe"},
        {"zero\u200Bwidth\uFEFF.txt", "zerowidth.txt"},
    };
    // The folder lies under a temporary root and does not exist yet, so the first save must create
    // it.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("EmailAttm"));
    for (const auto &c : cases) {
        EXPECT_EQ(SafeAttachmentName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
        // Saving creates the folder when missing and lands inside it.
        const QString path = SaveAttachment({QString::fromUtf8(c.name), QByteArray("data")}, folder);
        // Comparing absolute paths shows that no case escaped the folder, whatever dots or
        // separators its name held.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath()) << c.name;
        EXPECT_TRUE(QFile::exists(path));
    }
    // The ten names clean down to six distinct ones: x three times, attachment three times, and
    // four others. Saving a repeated name therefore does not add a file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 6);

    // Names too long for the disk are cut, keeping the extension, so that
    // the temporary file saved first fits too.
    const struct {
        QString name;
        QString extension;
    } longNames[] = {
        {QString(1000, QLatin1Char('n')) + QStringLiteral(".pdf"), QStringLiteral(".pdf")},
        {QString(300, QChar(0x00FC)) + QStringLiteral(".docx"), QStringLiteral(".docx")},
        {QString(200, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600", 1).repeated(30) + QStringLiteral(".png"),
         QStringLiteral(".png")},
        {QStringLiteral("x.") + QString(400, QLatin1Char('e')), QString()},
    };
    // Sizes are counted in UTF-8 bytes: ü takes two and the emoji four, so each cut must fall on a
    // character boundary. The last case's extension is too long to keep, so only the empty suffix
    // is checked.
    for (const auto &c : longNames) {
        const QString safe = SafeAttachmentName(c.name);
        EXPECT_LE(safe.toUtf8().size(), qx::MaxAtomicFileNameBytes);
        // A UTF-8 character takes at most four bytes, so a cut on a character boundary leaves at
        // most three bytes unused below the limit.
        EXPECT_GT(safe.toUtf8().size(), qx::MaxAtomicFileNameBytes - 4) << "cut no more than needed";
        EXPECT_TRUE(safe.endsWith(c.extension)) << safe.right(10).toStdString();
        // The emoji is a surrogate pair in QString, and a cut between its halves would not survive
        // the UTF-8 round trip.
        EXPECT_TRUE(QString::fromUtf8(safe.toUtf8()) == safe) << "no half of a character left";
        const QString path = SaveAttachment({c.name, QByteArray("long")}, folder);
        // The saved file gets exactly the name that SafeAttachmentName returned.
        EXPECT_EQ(QFileInfo(path).fileName(), safe);
        EXPECT_TRUE(QFile::exists(path));
    }
}
