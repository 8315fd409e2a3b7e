#pragma once
// An outgoing message as the mail panel composes it, and its bytes on the
// wire: MIME with base64 attachments, RFC 2047 subject and RFC 2231 file
// names, Date and Message-Id set. Addresses are checked here, before any
// connection is made, so a bad one never reaches the server.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qx::sharing {

struct OutgoingAttachment
{
    // Either a local file (read when the message is built) or bytes kept
    // from a viewed message; name is the file name the receiver sees
    // (defaults to the local file's name).
    QString filePath;
    QString name;
    QByteArray data;
};

struct MailDraft
{
    QString from;    // one address
    QString to;      // addresses separated by ";"
    QString cc;      // addresses separated by ";"
    QString subject; // line breaks become blanks
    QString body;    // the message text
    QList<OutgoingAttachment> attachments;
    QDateTime date;  // the Date header; invalid: now
};

struct OutgoingMail
{
    QByteArray bytes;                // the message, CR LF line ends
    QByteArray envelopeFrom;         // the sender's address
    QList<QByteArray> recipients;    // To and Cc addresses, in order, each once
};

// Builds the message. Raises qx::Error "Invalid e-mail address: ..." for a
// sender or recipient that holds a line break or does not parse as a mailbox,
// "No recipient." when To and Cc name nobody, and a file error when an
// attached file cannot be read.
OutgoingMail BuildOutgoingMail(const MailDraft &ADraft);

} // namespace qx::sharing
