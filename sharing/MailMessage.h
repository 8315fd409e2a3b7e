#pragma once
// A received mail message as the mail panel shows it, read from the raw bytes
// a POP3 server hands out, and the saving of its attachments.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qx::sharing {

struct MailAttachment
{
    QString name;   // the file name the message gives (may be empty or hostile)
    QByteArray data; // decoded content
};

struct MailMessage
{
    QString from;    // the sender as display text: "Name <address>" or the address
    QString to;      // the recipients, "; " between them
    QString cc;      // the copy recipients, "; " between them
    QString subject; // decoded
    QDateTime date;  // invalid when the message has none
    // The text to show: of the text parts in their order the last one wins
    // (so an HTML alternative after the plain text is what shows); line ends "\n".
    QString body;
    QList<MailAttachment> attachments;
};

// Parses a whole message (or only its header, as TOP n 0 gives it). Raises
// qx::Error when the bytes are no message or nest parts beyond
// limits::MaxMimeNesting.
MailMessage ParseMailMessage(const QByteArray &ARaw);

// The name an attachment is saved under: the last path component of AName
// with control and format characters removed, cut (keeping its extension) to
// what SaveAttachment can write; a name left empty or made only of dots
// becomes "attachment". It never names another folder.
QString SafeAttachmentName(const QString &AName);

// Saves AAttachment into AFolder (created when missing) under its safe name,
// replacing a file of that name; returns the path written. Raises qx::Error
// when the folder or file cannot be written.
QString SaveAttachment(const MailAttachment &AAttachment, const QString &AFolder);

} // namespace qx::sharing
