/*
 * Reads raw message bytes into a MailMessage with GMime, and prepares attachment names and files
 * for saving. ParseMailMessage first bounds the nesting with a cheap count, then parses. It copies
 * the address headers, subject and date, and collectParts walks the MIME tree to choose the body
 * and gather the attachments. SafeAttachmentName reduces any given name to a single file name, and
 * SaveAttachment writes the data under that name in the target folder through WriteFileAtomically.
 */
#include "sharing/MailMessage.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "sharing/GMimeSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>

namespace qx::sharing {

namespace {

QString addressText(InternetAddressList *AList)
{
    QStringList parts;
    // Each address is rendered for display, not encoded (the FALSE argument), and they are joined
    // with "; "; a null list gives empty text.
    const int count = AList ? internet_address_list_length(AList) : 0;
    for (int i = 0; i < count; ++i) {
        GString8 text(internet_address_to_string(internet_address_list_get_address(AList, i), nullptr, FALSE));
        parts.append(text.toQString());
    }
    return parts.join(QStringLiteral("; "));
}

QString headerAddresses(GMimeMessage *AMessage, GMimeAddressType AType)
{
    return addressText(g_mime_message_get_addresses(AMessage, AType));
}

QDateTime messageDate(GMimeMessage *AMessage)
{
    GDateTime *date = g_mime_message_get_date(AMessage);
    if (!date)
        return {};
    const qint64 seconds = g_date_time_to_unix(date);
    // The header's own offset is kept: a date at +02:00 gives QTimeZone(7200), since GLib's
    // microsecond offset is divided by G_TIME_SPAN_SECOND.
    const int offset = int(g_date_time_get_utc_offset(date) / G_TIME_SPAN_SECOND);
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone(offset));
}

QByteArray decodedContent(GMimePart *APart)
{
    // The data wrapper decodes the transfer encoding, such as base64, as it writes; missing
    // content or a failed write gives empty bytes.
    GMimeDataWrapper *content = g_mime_part_get_content(APart);
    if (!content)
        return {};
    GPtr<GMimeStream> stream(g_mime_stream_mem_new());
    if (g_mime_data_wrapper_write_to_stream(content, stream.get()) < 0)
        return {};
    return StreamBytes(stream.get());
}

// Line ends become "\n"; carriage returns before one (as "=0D" in quoted-
// printable text can leave) go with it.
QString normalisedLines(const QString &AText)
{
    // For example, "x\r\r\ny" becomes "x\ny"; a lone CR not before a newline stays.
    static const QRegularExpression lineEnd(QStringLiteral("\r+\n"));
    QString text = AText;
    text.replace(lineEnd, QStringLiteral("\n"));
    return text;
}

// Walks the part tree depth-first in document order with an explicit stack,
// so a hostile nesting cannot exhaust ours.
void collectParts(GMimeObject *ARoot, MailMessage &AResult)
{
    // Each item carries its depth. Children are pushed last to first, so takeLast pops them in
    // document order.
    struct Item { GMimeObject *object; int depth; };
    QList<Item> stack{{ARoot, 0}};
    while (!stack.isEmpty()) {
        const Item item = stack.takeLast();
        if (!item.object)
            continue;
        // The limit is checked here as well, even though this walk itself needs no recursion.
        if (item.depth > limits::MaxMimeNesting)
            throw qx::Error(QStringLiteral("The message nests its parts too deeply."));
        if (GMIME_IS_MULTIPART(item.object)) {
            GMimeMultipart *multipart = GMIME_MULTIPART(item.object);
            for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i)
                stack.append({g_mime_multipart_get_part(multipart, i), item.depth + 1});
        } else if (GMIME_IS_MESSAGE_PART(item.object)) {
            // An attached message stays one attachment, as it came.
            GMimeMessagePart *part = GMIME_MESSAGE_PART(item.object);
            GPtr<GMimeStream> stream(g_mime_stream_mem_new());
            // The inner message is written out with default format options; with no inner message
            // the attachment's data stays empty.
            if (GMimeMessage *inner = g_mime_message_part_get_message(part))
                g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, stream.get());
            // The name comes from the disposition's filename, or else from the Content-Type name;
            // with neither, the name is empty.
            const char *name = g_mime_object_get_content_disposition_parameter(item.object, "filename");
            if (!name)
                name = g_mime_object_get_content_type_parameter(item.object, "name");
            AResult.attachments.append({name ? QString::fromUtf8(name) : QString(), StreamBytes(stream.get())});
        } else if (GMIME_IS_PART(item.object)) {
            GMimePart *part = GMIME_PART(item.object);
            const char *fileName = g_mime_part_get_filename(part);
            // Only a text part with no file name and no attachment disposition counts as the body.
            // Each one found replaces the body before it, so the last in document order wins.
            if (GMIME_IS_TEXT_PART(item.object) && !fileName && !g_mime_part_is_attachment(part)) {
                // GString8 frees the text GMime returns once it has been converted.
                GString8 text(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
                AResult.body = normalisedLines(text.toQString());
            } else {
                // Every other leaf part, text or not, becomes an attachment with its decoded
                // bytes.
                AResult.attachments.append({fileName ? QString::fromUtf8(fileName) : QString(), decodedContent(part)});
            }
        }
    }
}

} // namespace

MailMessage ParseMailMessage(const QByteArray &ARaw)
{
    EnsureGMime();
    // GMime's parser descends into nested multiparts recursively; a message
    // cannot nest deeper than it names multipart or message content types.
    // Counting the names is a cheap bound checked before the parser runs.
    const QByteArray lower = ARaw.toLower();
    // For example, a message naming multipart/mixed twice and message/rfc822 once counts 3. The
    // count runs over lower-cased bytes, so case does not matter, and mentions anywhere in the
    // bytes, body text included, count as well.
    const qsizetype nestingNames = lower.count("multipart/") + lower.count("message/");
    if (nestingNames > limits::MaxMimeNesting)
        throw qx::Error(QStringLiteral("The message nests its parts too deeply."));

    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(ARaw.constData(), size_t(ARaw.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    // The parser gives no message for bytes it cannot read as one.
    if (!message)
        throw qx::Error(QStringLiteral("The server sent something that is not a mail message."));

    MailMessage result;
    result.from = headerAddresses(message.get(), GMIME_ADDRESS_TYPE_FROM);
    result.to = headerAddresses(message.get(), GMIME_ADDRESS_TYPE_TO);
    result.cc = headerAddresses(message.get(), GMIME_ADDRESS_TYPE_CC);
    // GMime hands back the subject already decoded from RFC 2047 words; a message without a
    // subject leaves it empty.
    if (const char *subject = g_mime_message_get_subject(message.get()))
        result.subject = QString::fromUtf8(subject);
    result.date = messageDate(message.get());
    // A null root (a message with no body part) leaves the body and attachments empty, because
    // collectParts skips null items.
    collectParts(g_mime_message_get_mime_part(message.get()), result);
    return result;
}

QString SafeAttachmentName(const QString &AName)
{
    QString name = AName;
    // Only the text after the last '/' or '\\' is kept, so "..\\x/evil.exe" becomes "evil.exe"; a
    // name with no separator is kept whole.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    // Control characters, and format characters such as U+202E, which turns
    // "exe.txt" around to read as another name.
    QString kept;
    // The loop goes by code point, so a surrogate pair is judged and kept as one character.
    for (const char32_t ch : name.toUcs4()) {
        const QChar::Category category = QChar::category(ch);
        if (ch < 0x20 || ch == 0x7F || category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        kept += QString::fromUcs4(&ch, 1);
    }
    name = kept.trimmed();
    // The limit counts UTF-8 bytes, not characters.
    if (name.toUtf8().size() > MaxAtomicFileNameBytes) {
        // Cut from the end of the stem, so the extension (what opens the
        // file) stays; an extension too long to be one goes with the rest.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // dot > 0 leaves a leading dot in the stem: ".profile" has no extension.
        QString extension = dot > 0 ? name.mid(dot) : QString();
        // An extension over 32 UTF-8 bytes is dropped here and cut along with the stem.
        if (extension.toUtf8().size() > 32)
            extension.clear();
        QString stem = name.left(name.size() - extension.size());
        // The stem loses one UTF-16 unit at a time, or two when the last is a low surrogate, so no
        // pair is split. For example, a 300-byte ASCII stem with ".pdf" shrinks until stem plus
        // ".pdf" fits the limit.
        while (!stem.isEmpty() && (stem + extension).toUtf8().size() > MaxAtomicFileNameBytes)
            stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
        // If the stem is used up, only the extension remains, and the check below still covers a
        // result made only of dots.
        name = stem.trimmed() + extension;
    }
    // Names such as "", "." or ".." become "attachment", so the result never names the folder
    // itself or its parent.
    if (name.isEmpty() || name.count(QLatin1Char('.')) == name.size())
        return QStringLiteral("attachment");
    return name;
}

QString SaveAttachment(const MailAttachment &AAttachment, const QString &AFolder)
{
    // mkpath also succeeds when the folder already exists; on failure the error carries the folder
    // path.
    if (!QDir().mkpath(AFolder))
        throw qx::Error(QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(AFolder)),
                        AFolder);
    // SafeAttachmentName leaves a single path component, so the path stays directly inside
    // AFolder.
    const QString path = QDir(AFolder).filePath(SafeAttachmentName(AAttachment.name));
    WriteFileAtomically(path, AAttachment.data);
    return path;
}

} // namespace qx::sharing
