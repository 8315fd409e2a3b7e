#pragma once
// Reads object-stream records and values from bytes of outside origin. Every
// length is checked against the bytes left before anything is allocated,
// nesting is bounded, and every failure is a StreamError after which the
// reader has moved on, so a loop over records always ends.
#include "platform/core/Limits.h"
#include "platform/objectstream/Record.h"
#include "platform/objectstream/Value.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>
#include <unordered_map>

namespace qx::objectstream {

class ObjectReader {
public:
    // Lists inside a value may nest this deep; deeper input is refused
    // rather than recursed into.
    static constexpr int kMaxNesting = limits::MaxObjectStreamNesting;
    // Items of all the lists in one value or record together. The native
    // format writes no lists at all; the bound keeps a stream of one-byte
    // items from costing many times its size in memory.
    static constexpr int kMaxListItems = limits::MaxListItems;

    // Shares the bytes (implicitly shared, or QByteArray::fromRawData for
    // data the caller keeps alive) and starts at offset 0.
    explicit ObjectReader(QByteArray data);

    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_data.size(); }
    bool atEnd() const { return m_pos >= m_data.size(); }

    // True when the bytes at the position are the "TPF0" signature; consumes
    // nothing.
    bool atRecordStart() const;

    // Reads one record. A record that does not begin with the signature
    // raises "Invalid stream format".
    // After a failure the position is just past the bytes that had been read
    // whole when the fault was found (a length or name that runs past the
    // end is not consumed), and at least four bytes past where the record
    // began, or at the end when fewer were left. So every attempt advances,
    // and the next one starts after the damage.
    Record readRecord();

    // The record at the position, or nullopt, consuming nothing, when the
    // position does not begin one (including at the end). A caller that
    // reads "records while there are records" stops here and leaves the
    // following bytes, whose offset is position(), to whoever reads on.
    std::optional<Record> nextRecord();

    // One tagged value. After a failure the tag and every part read whole
    // before the fault are consumed.
    Value readValue();

private:
    void resetBudget() { m_listItemsLeft = kMaxListItems; }
    Value readValueAt(int depth);
    Value readList(int depth);
    void skipFilerFlags();
    void need(qsizetype count, const char *what) const;
    uchar peekByte(const char *what) const;
    uchar readByte(const char *what);
    template <typename T> T readLittleEndian(const char *what);
    qint32 readLength(const char *what);
    QString readShortString(const char *what);
    // The next count bytes, in place; valid as long as the reader.
    QByteArrayView viewBytes(qsizetype count, const char *what);
    QByteArray readBytes(qsizetype count, const char *what);
    [[noreturn]] void fail(const QString &message, qsizetype offset) const;

    QByteArray m_data;
    qsizetype m_pos = 0;
    int m_listItemsLeft = kMaxListItems;
    // Names seen so far, keyed by their bytes in m_data; bounded, since a
    // damaged stream may hold any number of different ones.
    static constexpr size_t kMaxSharedNames = 256;
    std::unordered_map<std::string_view, QString> m_names;
};

} // namespace qx::objectstream
