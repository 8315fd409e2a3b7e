/*
 * Builds a byte stream in m_data that ObjectReader can read back. A record is opened by
 * beginRecord, filled by writeProperty calls and closed by endRecord; m_inRecord enforces that
 * order, and each misuse throws a StreamError. writeValue picks the narrowest tag for each value,
 * and strings take the shortest of several encodings. takeData hands over the bytes and leaves the
 * writer empty for the next stream.
 */
#include "platform/objectstream/ObjectWriter.h"

#include "platform/objectstream/Extended80.h"
#include "platform/objectstream/StreamError.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace qx::objectstream {

namespace {

template <typename T>
void appendLittleEndian(QByteArray &out, T v)
{
    uchar buf[sizeof(T)];
    // The bytes pass through a local buffer so the stream is little-endian whatever the host's
    // byte order.
    qToLittleEndian(v, buf);
    out.append(reinterpret_cast<const char *>(buf), sizeof(T));
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

bool isAscii(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

void ObjectWriter::beginRecord(QStringView className, QStringView objectName)
{
    if (m_inRecord)
        throw StreamError(QStringLiteral("A record is already open"));
    // A reader takes a first byte of F0 or above for a flags byte, so a
    // longer class name could be written but never read back.
    if (className.toUtf8().size() >= 0xF0)
        throw StreamError(QStringLiteral("Class name \"%1\" is too long").arg(className));
    // No filer flags byte is written, so the class name's length byte follows the signature
    // directly.
    m_data.append("TPF0", 4);
    writeShortString(className);
    writeShortString(objectName);
    m_inRecord = true;
}

void ObjectWriter::writeProperty(QStringView name, const Value &value)
{
    if (!m_inRecord)
        throw StreamError(QStringLiteral("Property \"%1\" written outside a record").arg(name));
    if (name.isEmpty())
        throw StreamError(QStringLiteral("A property name must not be empty"));
    writeShortString(name);
    writeValue(value);
}

void ObjectWriter::writeProperty(QLatin1StringView path, QLatin1StringView name, const Value &value)
{
    if (!m_inRecord)
        throw StreamError(QStringLiteral("Property \"%1%2\" written outside a record").arg(path, name));
    const qsizetype length = path.size() + name.size();
    // The direct path only handles ASCII that fits a one-byte length. Anything else is joined and
    // sent through the general overload, which encodes it as UTF-8, cuts it to 255 bytes or
    // rejects it when empty.
    if (length == 0 || length > 255 || !isAscii(QByteArrayView(path.data(), path.size()))
        || !isAscii(QByteArrayView(name.data(), name.size()))) {
        writeProperty(QString(path) + name, value);
        return;
    }
    // Writes the joined name without building a string. For example, path "Font." and name "Size"
    // give the length 9, then nine bytes.
    m_data.append(char(length));
    m_data.append(path.data(), path.size());
    m_data.append(name.data(), name.size());
    writeValue(value);
}

void ObjectWriter::endRecord()
{
    if (!m_inRecord)
        throw StreamError(QStringLiteral("No record is open"));
    // The first zero is an empty name, which ends the properties. The second ends the child list,
    // which the reader requires to be empty.
    m_data.append('\0'); // end of properties
    m_data.append('\0'); // end of child objects
    m_inRecord = false;
}

void ObjectWriter::writeRecord(const Record &record)
{
    // Goes through the same checks, in the same order, as calling beginRecord, writeProperty and
    // endRecord directly.
    beginRecord(record.className, record.objectName);
    for (const Property &p : record.properties)
        writeProperty(p.name, p.value);
    endRecord();
}

QByteArray ObjectWriter::takeData()
{
    QByteArray out;
    // The swap hands over the buffer without a copy and leaves m_data empty; m_inRecord is left as
    // it is.
    out.swap(m_data);
    return out;
}

void ObjectWriter::writeTag(TValueType tag)
{
    m_data.append(char(tag));
}

void ObjectWriter::appendAscii(QStringView s)
{
    // A piece at a time through a buffer: no string is made for it.
    char buffer[512];
    while (!s.isEmpty()) {
        // At most 512 characters go into each append. Callers pass only characters below 0x80, so
        // the narrowing keeps each value.
        const qsizetype n = std::min<qsizetype>(s.size(), qsizetype(sizeof buffer));
        for (qsizetype i = 0; i < n; ++i)
            buffer[i] = char(s[i].unicode());
        m_data.append(buffer, n);
        s = s.sliced(n);
    }
}

void ObjectWriter::writeShortString(QStringView s)
{
    // Names are ASCII: their bytes go in as they are.
    if (s.size() <= 255 && isAscii(s)) {
        m_data.append(char(s.size()));
        appendAscii(s);
        return;
    }
    QByteArray u = s.toUtf8();
    if (u.size() > 255) {
        // Cut at a character boundary: a split sequence would read back as
        // garbage instead of a shorter name.
        qsizetype n = 255;
        // Steps back while byte n is a continuation byte (10xxxxxx). For example, if a three-byte
        // character spans bytes 254 to 256, n moves to 254 and the 254 bytes kept end cleanly.
        while (n > 0 && (uchar(u[n]) & 0xC0) == 0x80)
            --n;
        u.truncate(n);
    }
    m_data.append(char(u.size()));
    m_data.append(u);
}

void ObjectWriter::writeLength(qsizetype length)
{
    // Lengths are stored as signed 32-bit values, the range that readLength accepts.
    if (length > std::numeric_limits<qint32>::max())
        throw StreamError(QStringLiteral("A value of %1 bytes is too large for the stream").arg(length));
    appendLittleEndian(m_data, static_cast<qint32>(length));
}

void ObjectWriter::writeString(const QString &s)
{
    // Most strings are ASCII, which takes the short or long string tag with
    // the characters as they are. (An empty string takes the UTF-16 tag.)
    if (!s.isEmpty() && isAscii(QStringView(s))) {
        if (s.size() <= 255) {
            writeTag(TValueType::vaString);
            m_data.append(char(s.size()));
        } else {
            writeTag(TValueType::vaLString);
            writeLength(s.size());
        }
        appendAscii(s);
        return;
    }
    const QByteArray u = s.toUtf8();
    // UTF-16 is chosen when UTF-8 is no shorter, since each QChar costs two bytes there. For
    // example, "é" is 2 UTF-8 bytes against 2, so it picks UTF-16; "éa" is 3 against 4, so it
    // picks UTF-8.
    if (u.size() >= 2 * s.size()) {
        writeTag(TValueType::vaWString);
        writeLength(s.size());
        for (QChar ch : s)
            appendLittleEndian(m_data, static_cast<quint16>(ch.unicode()));
        return;
    }
    // Beyond ASCII, and shorter as UTF-8.
    writeTag(TValueType::vaUTF8String);
    writeLength(u.size());
    m_data.append(u);
}

void ObjectWriter::writeValue(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Nil:
        writeTag(TValueType::vaNil);
        return;
    case Value::Kind::Integer: {
        const qint64 v = value.toInteger();
        // Uses the narrowest signed width that holds the value: 100 takes vaInt8 and one byte, 300
        // takes vaInt16, and 70000 takes vaInt32.
        if (v >= std::numeric_limits<qint8>::min() && v <= std::numeric_limits<qint8>::max()) {
            writeTag(TValueType::vaInt8);
            appendLittleEndian(m_data, static_cast<qint8>(v));
        } else if (v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max()) {
            writeTag(TValueType::vaInt16);
            appendLittleEndian(m_data, static_cast<qint16>(v));
        } else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
            writeTag(TValueType::vaInt32);
            appendLittleEndian(m_data, static_cast<qint32>(v));
        } else {
            writeTag(TValueType::vaInt64);
            appendLittleEndian(m_data, v);
        }
        return;
    }
    case Value::Kind::Boolean:
        writeTag(value.toBoolean() ? TValueType::vaTrue : TValueType::vaFalse);
        return;
    case Value::Kind::String:
        writeString(value.toString());
        return;
    case Value::Kind::Ident:
        writeTag(TValueType::vaIdent);
        writeShortString(value.toIdent());
        return;
    case Value::Kind::Set:
        writeTag(TValueType::vaSet);
        for (const QString &member : value.toSet()) {
            // Empty members are refused, because a zero length byte is what ends a set when it is
            // read.
            if (member.isEmpty())
                throw StreamError(QStringLiteral("A set member must not be empty"));
            writeShortString(member);
        }
        m_data.append('\0');
        return;
    case Value::Kind::Binary:
        writeTag(TValueType::vaBinary);
        // The raw payload follows its 32-bit length. writeLength throws for sizes beyond qint32
        // after the tag is already appended.
        writeLength(value.toBinary().size());
        m_data.append(value.toBinary());
        return;
    case Value::Kind::List:
        writeTag(TValueType::vaList);
        // Each item recurses through writeValue. The closing vaNull tag is what readList stops on.
        for (const Value &item : value.toList())
            writeValue(item);
        writeTag(TValueType::vaNull);
        return;
    case Value::Kind::Single:
        writeTag(TValueType::vaSingle);
        // The value is narrowed to float, so any precision beyond single is dropped.
        appendLittleEndian(m_data, static_cast<float>(value.toReal()));
        return;
    case Value::Kind::Double:
    case Value::Kind::Date:
        // Dates and doubles share the 8-byte layout and differ only in their tag.
        writeTag(value.kind() == Value::Kind::Date ? TValueType::vaDate : TValueType::vaDouble);
        appendLittleEndian(m_data, value.toReal());
        return;
    case Value::Kind::Extended: {
        writeTag(TValueType::vaExtended);
        uchar buf[10];
        // Encoded by hand so the ten bytes match what decodeExtended80 expects on any host.
        encodeExtended80(value.toReal(), buf);
        m_data.append(reinterpret_cast<const char *>(buf), sizeof buf);
        return;
    }
    case Value::Kind::Currency:
        writeTag(TValueType::vaCurrency);
        appendLittleEndian(m_data, value.toCurrency());
        return;
    }
}

} // namespace qx::objectstream
