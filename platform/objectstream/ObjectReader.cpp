/*
 * Parses records and values from a byte array with a single cursor, m_pos. readRecord checks the
 * signature, skips any filer flags, reads the class and object names, then reads name/value pairs
 * until a zero byte, and finally requires an empty child list. Every read goes through need, which
 * compares the count with the bytes left before anything advances. Every fault goes through fail,
 * which throws a StreamError carrying the offset. Lists recurse through readValueAt with a depth,
 * and all of them share one item budget that is reset per record or per top-level value.
 */
#include "platform/objectstream/ObjectReader.h"

#include "platform/objectstream/Extended80.h"
#include "platform/objectstream/StreamError.h"
#include "platform/text/Windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace qx::objectstream {

namespace {
constexpr char kSignature[] = "TPF0";
constexpr qsizetype kSignatureSize = 4;
constexpr qsizetype kExtendedSize = 10;
} // namespace

ObjectReader::ObjectReader(QByteArray data) : m_data(std::move(data)) {}

bool ObjectReader::atRecordStart() const
{
    // With fewer than four bytes left there is no record, so a truncated signature returns false
    // instead of reading past the end.
    return m_data.size() - m_pos >= kSignatureSize
           && std::memcmp(m_data.constData() + m_pos, kSignature, kSignatureSize) == 0;
}

std::optional<Record> ObjectReader::nextRecord()
{
    // Returning here consumes nothing. A record that begins but is then damaged still throws from
    // readRecord.
    if (!atRecordStart())
        return std::nullopt;
    return readRecord();
}

Record ObjectReader::readRecord()
{
    const qsizetype start = m_pos;
    try {
        if (!atRecordStart())
            throw StreamError(QStringLiteral("Invalid stream format"), start);
        m_pos += kSignatureSize;
        // Each record gets a full list-item budget, so one large record cannot use up the budget
        // of those after it.
        resetBudget();
        skipFilerFlags();
        Record record;
        record.className = readShortString("a class name");
        record.objectName = readShortString("an object name");
        // A zero length byte ends the properties; it is peeked here and consumed by the ++m_pos
        // below.
        while (peekByte("a property name") != 0) {
            Property property;
            property.name = readShortString("a property name");
            property.value = readValueAt(0);
            record.properties.push_back(std::move(property));
        }
        ++m_pos;
        const qsizetype childAt = m_pos;
        // This format never writes child objects, so any nonzero byte here is refused rather than
        // parsed.
        if (readByte("the end of the child objects") != 0)
            fail(QStringLiteral("Unexpected child object"), childAt);
        return record;
    } catch (const StreamError &) {
        // Guarantees progress. If a record at offset 100 fails on its signature, m_pos becomes
        // 104, or the end if fewer bytes remain. A fault found further in keeps the later
        // position.
        m_pos = std::max(m_pos, std::min(start + kSignatureSize, m_data.size()));
        throw;
    }
}

Value ObjectReader::readValue()
{
    resetBudget();
    return readValueAt(0);
}

// A flags byte may precede the class name; when it announces a child
// position, an integer follows. Neither means anything to this format.
void ObjectReader::skipFilerFlags()
{
    // Only a first byte of 0xF0 or above counts as flags; the class name's length byte is always
    // below that. At the end nothing is skipped, and the name read that follows reports the
    // truncation.
    if (atEnd() || (uchar(m_data.at(m_pos)) & 0xF0) != 0xF0)
        return;
    const uchar flags = readByte("filer flags");
    // Bit 0x02 announces a child position. Its integer is read only to move past it and is then
    // discarded.
    if (flags & 0x02) {
        const qsizetype at = m_pos;
        const TValueType tag = TValueType(readByte("a child position"));
        if (tag == TValueType::vaInt8)
            readLittleEndian<qint8>("a child position");
        else if (tag == TValueType::vaInt16)
            readLittleEndian<qint16>("a child position");
        else if (tag == TValueType::vaInt32)
            readLittleEndian<qint32>("a child position");
        else
            fail(QStringLiteral("Invalid child position"), at);
    }
}

Value ObjectReader::readValueAt(int depth)
{
    const qsizetype at = m_pos;
    const uchar tag = readByte("a value type");
    switch (TValueType(tag)) {
    case TValueType::vaNull:
        // vaNull only ends a list, and readList stops before it, so meeting one here is an error.
        fail(QStringLiteral("Unexpected end of list"), at);
    case TValueType::vaList:
        return readList(depth);
    case TValueType::vaInt8:
        return Value::integer(readLittleEndian<qint8>("an 8-bit integer"));
    case TValueType::vaInt16:
        return Value::integer(readLittleEndian<qint16>("a 16-bit integer"));
    case TValueType::vaInt32:
        return Value::integer(readLittleEndian<qint32>("a 32-bit integer"));
    case TValueType::vaInt64:
        return Value::integer(readLittleEndian<qint64>("a 64-bit integer"));
    case TValueType::vaExtended: {
        // The ten bytes are taken as a view into m_data, with no copy, and decoded in place.
        const QByteArrayView bytes = viewBytes(kExtendedSize, "an extended number");
        return Value::extended(decodeExtended80(reinterpret_cast<const uchar *>(bytes.data())));
    }
    case TValueType::vaSingle:
        return Value::single(readLittleEndian<float>("a single"));
    case TValueType::vaDouble:
        return Value::real(readLittleEndian<double>("a double"));
    case TValueType::vaDate:
        return Value::date(readLittleEndian<double>("a date"));
    case TValueType::vaCurrency:
        return Value::currency(readLittleEndian<qint64>("a currency value"));
    case TValueType::vaString: {
        const uchar length = readByte("a string length");
        // A short string's length is a single byte, so it holds at most 255 bytes, decoded as
        // Windows-1252.
        return Value::string(text::fromWindows1252(viewBytes(length, "a string")));
    }
    case TValueType::vaLString: {
        // readLength rejects negative lengths, and viewBytes checks the rest against the bytes
        // left, so a huge length fails before anything is allocated.
        const qint32 length = readLength("a long string length");
        return Value::string(text::fromWindows1252(viewBytes(length, "a long string")));
    }
    case TValueType::vaUTF8String: {
        const qint32 length = readLength("a UTF-8 string length");
        return Value::string(QString::fromUtf8(viewBytes(length, "a UTF-8 string")));
    }
    case TValueType::vaWString: {
        const qint32 count = readLength("a wide string length");
        // The count is in UTF-16 units. Widening it to qsizetype before doubling keeps a count
        // near 2^31 from overflowing, and need runs before the QString is allocated.
        const QByteArrayView bytes = viewBytes(qsizetype(count) * 2, "a wide string");
        QString s(count, Qt::Uninitialized);
        for (qint32 i = 0; i < count; ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
        return Value::string(std::move(s));
    }
    case TValueType::vaIdent:
        return Value::ident(readShortString("an identifier"));
    case TValueType::vaFalse:
        return Value::boolean(false);
    case TValueType::vaTrue:
        return Value::boolean(true);
    case TValueType::vaNil:
        return Value();
    case TValueType::vaBinary: {
        const qint32 length = readLength("a binary length");
        return Value::binary(readBytes(length, "binary data"));
    }
    case TValueType::vaSet: {
        QStringList members;
        // A set is a run of short names ended by a zero length byte, which is why the writer
        // refuses empty members.
        while (peekByte("a set member") != 0)
            members.append(readShortString("a set member"));
        ++m_pos;
        return Value::set(std::move(members));
    }
    case TValueType::vaCollection:
        // No class of the native format has a collection property.
        fail(QStringLiteral("Unsupported value type vaCollection"), at);
    }
    // Reached only for a tag with no case above. The vaNull and vaCollection cases have already
    // thrown.
    fail(QStringLiteral("Unknown value type %1").arg(tag), at);
}

Value ObjectReader::readList(int depth)
{
    if (depth >= kMaxNesting)
        fail(QStringLiteral("Lists nested deeper than %1 levels").arg(kMaxNesting), m_pos - 1);
    std::vector<Value> items;
    while (peekByte("a list item") != quint8(TValueType::vaNull)) {
        // The budget is shared by every list in the record or value, and it drops before each item
        // is read. The first item beyond kMaxListItems fails at its own offset.
        if (--m_listItemsLeft < 0)
            fail(QStringLiteral("More than %1 list items").arg(kMaxListItems), m_pos);
        items.push_back(readValueAt(depth + 1));
    }
    // Consumes the vaNull terminator that peekByte found.
    ++m_pos;
    return Value::list(std::move(items));
}

void ObjectReader::need(qsizetype count, const char *what) const
{
    // The count is compared with the bytes remaining rather than m_pos + count, so a huge count
    // cannot overflow the sum.
    if (count > m_data.size() - m_pos)
        fail(QStringLiteral("Unexpected end of stream reading %1 (%2 bytes needed, %3 left)")
                 .arg(QLatin1StringView(what))
                 .arg(count)
                 .arg(m_data.size() - m_pos),
             m_pos);
}

uchar ObjectReader::peekByte(const char *what) const
{
    need(1, what);
    return uchar(m_data[m_pos]);
}

uchar ObjectReader::readByte(const char *what)
{
    const uchar b = peekByte(what);
    ++m_pos;
    return b;
}

template <typename T>
T ObjectReader::readLittleEndian(const char *what)
{
    need(sizeof(T), what);
    // qFromLittleEndian reads unaligned bytes, so any offset works. The position moves only after
    // need has passed, so a truncated value stays unconsumed.
    const T v = qFromLittleEndian<T>(m_data.constData() + m_pos);
    m_pos += sizeof(T);
    return v;
}

qint32 ObjectReader::readLength(const char *what)
{
    const qsizetype at = m_pos;
    const qint32 length = readLittleEndian<qint32>(what);
    // A negative length fails at the offset of the length itself; its four bytes stay consumed.
    if (length < 0)
        fail(QStringLiteral("Invalid length %1 for %2").arg(length).arg(QLatin1StringView(what)), at);
    return length;
}

// Class, property and identifier names repeat from a small set in every
// stream: each distinct one is decoded once and then shared.
QString ObjectReader::readShortString(const char *what)
{
    const uchar length = readByte(what);
    const QByteArrayView bytes = viewBytes(length, what);
    // The key views bytes in m_data, which the reader never modifies, so the cached keys stay
    // valid for the reader's lifetime.
    const std::string_view key(bytes.data(), size_t(bytes.size()));
    if (const auto known = m_names.find(key); known != m_names.end())
        return known->second;
    // Names are decoded as UTF-8, unlike short string values, which are decoded as Windows-1252.
    QString name = QString::fromUtf8(bytes);
    // Once the cache is full, new names are still decoded and returned; they are just not stored.
    if (m_names.size() < kMaxSharedNames)
        m_names.emplace(key, name);
    return name;
}

QByteArrayView ObjectReader::viewBytes(qsizetype count, const char *what)
{
    need(count, what);
    const QByteArrayView bytes(m_data.constData() + m_pos, count);
    m_pos += count;
    return bytes;
}

QByteArray ObjectReader::readBytes(qsizetype count, const char *what)
{
    // Binary values get an owned copy, while the other reads use views into m_data.
    return viewBytes(count, what).toByteArray();
}

void ObjectReader::fail(const QString &message, qsizetype offset) const
{
    throw StreamError(QStringLiteral("%1 at offset %2").arg(message).arg(offset), offset);
}

} // namespace qx::objectstream
