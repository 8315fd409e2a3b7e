/*
 * Turns a MailDraft into CR LF MIME bytes with GMime, together with the SMTP envelope sender and
 * recipient list. BuildOutgoingMail passes From, To and Cc through parseAddresses, which fills the
 * message's header lists and the envelope lists at the same time. It then sets the subject, date
 * and Message-Id. The text part goes in alone, or inside multipart/mixed with one attachmentPart
 * per attachment, and the message is written to a memory stream. Each GMime object sits in a GPtr,
 * so an address error thrown midway still releases it.
 */
#include "sharing/MailDraft.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "sharing/GMimeSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qx::sharing {

namespace {

// CR and LF are shown as the two-character escapes \r and \n, so the error text stays on one line.
[[noreturn]] void invalidAddress(const QString &AText)
{
    QString shown = AText;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    throw qx::Error(QStringLiteral("Invalid e-mail address: \"%1\"").arg(shown));
}

// The mailboxes of one ";"-separated address text, appended to AList and, by
// address, to AEnvelope (each address once).
void parseAddresses(const QString &AText, InternetAddressList *AList, QList<QByteArray> *AEnvelope)
{
    // Empty entries, as between ";;" or after a trailing ";", are skipped rather than refused.
    for (const QString &entry : AText.split(QLatin1Char(';'))) {
        const QString trimmed = entry.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Control characters are refused before GMime sees the text, so no CR or LF can reach a
        // header.
        for (const QChar ch : trimmed)
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
                invalidAddress(trimmed);
        // One entry may still parse to several addresses, such as "a@x, b@y"; every one of them
        // must pass the checks below.
        GPtr<InternetAddressList> parsed(internet_address_list_parse(nullptr, trimmed.toUtf8().constData()));
        if (!parsed || internet_address_list_length(parsed.get()) == 0)
            invalidAddress(trimmed);
        for (int i = 0; i < internet_address_list_length(parsed.get()); ++i) {
            InternetAddress *address = internet_address_list_get_address(parsed.get(), i);
            // A group address is not a mailbox and is refused with the whole entry.
            if (!INTERNET_ADDRESS_IS_MAILBOX(address))
                invalidAddress(trimmed);
            InternetAddressMailbox *mailbox = INTERNET_ADDRESS_MAILBOX(address);
            // The IDN form of the address is what the envelope gets. The check below needs text on
            // both sides of the first '@', so "@x" and "a@" fail, as does any blank or angle
            // bracket.
            const char *idn = internet_address_mailbox_get_idn_addr(mailbox);
            const QByteArray mailboxAddress = idn ? QByteArray(idn) : QByteArray();
            const qsizetype at = mailboxAddress.indexOf('@');
            if (at <= 0 || at == mailboxAddress.size() - 1 || mailboxAddress.contains(' ') || mailboxAddress.contains('<') || mailboxAddress.contains('>'))
                invalidAddress(trimmed);
            // The envelope keeps an address only once, so an address in both To and Cc is sent to
            // once, while the header lists keep every entry.
            if (AEnvelope && !AEnvelope->contains(mailboxAddress))
                AEnvelope->append(mailboxAddress);
            internet_address_list_add(AList, address);
        }
    }
}

// A file path wins over stored data when both are set. The file is read whole, up to
// limits::MaxMailAttachmentFileBytes, and its own name is used when no name is given.
GPtr<GMimePart> attachmentPart(const OutgoingAttachment &AAttachment)
{
    QByteArray data = AAttachment.data;
    QString name = AAttachment.name;
    if (!AAttachment.filePath.isEmpty()) {
        data = ReadWholeFile(AAttachment.filePath, limits::MaxMailAttachmentFileBytes);
        if (name.isEmpty())
            name = QFileInfo(AAttachment.filePath).fileName();
    }
    GPtr<GMimePart> part(g_mime_part_new_with_type("application", "octet-stream"));
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size())));
    GPtr<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.get(), content.get());
    // Attachments are always sent as base64, whatever their content.
    g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
    // A name goes into both the disposition filename and the Content-Type name parameter; a
    // nameless part still gets an explicit attachment disposition.
    if (!name.isEmpty()) {
        const QByteArray utf8 = name.toUtf8();
        g_mime_part_set_filename(part.get(), utf8.constData());
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "name", utf8.constData());
    } else {
        g_mime_object_set_disposition(GMIME_OBJECT(part.get()), GMIME_DISPOSITION_ATTACHMENT);
    }
    return part;
}

GPtr<GMimeTextPart> textPart(const QString &ABody)
{
    GPtr<GMimeTextPart> part(g_mime_text_part_new_with_subtype("plain"));
    // GMime writes "\n" as CR LF; a CR already before it would double.
    static const QRegularExpression lineEnd(QStringLiteral("\r+\n"));
    QString body = ABody;
    // For example, "a\r\r\nb" becomes "a\nb"; a CR that is not before a newline stays.
    body.replace(lineEnd, QStringLiteral("\n"));
    g_mime_text_part_set_text(part.get(), body.toUtf8().constData());
    // The encoding is the one GMime judges best for a 7-bit channel, so non-ASCII text gets a
    // transfer encoding.
    const GMimeContentEncoding encoding =
        g_mime_part_get_best_content_encoding(GMIME_PART(part.get()), GMIME_ENCODING_CONSTRAINT_7BIT);
    g_mime_part_set_content_encoding(GMIME_PART(part.get()), encoding);
    return part;
}

} // namespace

OutgoingMail BuildOutgoingMail(const MailDraft &ADraft)
{
    EnsureGMime();
    OutgoingMail result;
    GPtr<GMimeMessage> message(g_mime_message_new(TRUE));

    QList<QByteArray> sender;
    // From must give exactly one address: "a@x; b@y" gives two and is refused with the whole From
    // text.
    parseAddresses(ADraft.from, g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_FROM), &sender);
    if (sender.size() != 1)
        invalidAddress(ADraft.from);
    result.envelopeFrom = sender.first();
    // Reply-To repeats From; passing no envelope list keeps it out of the recipients.
    parseAddresses(ADraft.from, g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_REPLY_TO), nullptr);
    parseAddresses(ADraft.to, g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_TO), &result.recipients);
    parseAddresses(ADraft.cc, g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_CC), &result.recipients);
    // Recipients collect To and then Cc in that order; if both are empty or blank, nothing is
    // sent.
    if (result.recipients.isEmpty())
        throw qx::Error(QStringLiteral("No recipient."));

    // A line break in the subject would start a header of its own.
    QString subject = ADraft.subject;
    subject.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    g_mime_message_set_subject(message.get(), subject.toUtf8().constData(), "utf-8");

    const QDateTime when = ADraft.date.isValid() ? ADraft.date : QDateTime::currentDateTime();
    // GMime gets the date as local time from whole Unix seconds, so any fraction of a second is
    // dropped.
    GDateTime *date = g_date_time_new_from_unix_local(when.toSecsSinceEpoch());
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
    // The part after the sender's last '@' seeds the Message-Id; parseAddresses has already made
    // sure there is text after it.
    const QByteArray domain = result.envelopeFrom.mid(result.envelopeFrom.lastIndexOf('@') + 1);
    GString8 id(g_mime_utils_generate_message_id(domain.constData()));
    g_mime_message_set_message_id(message.get(), id.get());

    GPtr<GMimeTextPart> text = textPart(ADraft.body);
    if (ADraft.attachments.isEmpty()) {
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(text.get()));
    } else {
        GPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
        for (const OutgoingAttachment &attachment : ADraft.attachments) {
            GPtr<GMimePart> part = attachmentPart(attachment);
            // This function's reference to the part is dropped at the end of each pass, when the
            // GPtr goes out of scope.
            g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
        }
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }

    GMimeFormatOptions *options = g_mime_format_options_new();
    // DOS newline format makes GMime write CR LF line ends, which OutgoingMail.bytes promises.
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    const ssize_t written = g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options, out.get());
    g_mime_format_options_free(options);
    // A negative count means GMime failed to write; otherwise StreamBytes reads the stream from
    // its start.
    if (written < 0)
        throw qx::Error(QStringLiteral("Cannot build the message."));
    result.bytes = StreamBytes(out.get());
    return result;
}

} // namespace qx::sharing
