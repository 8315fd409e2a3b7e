#pragma once
// Builds object-stream records byte for byte: the "TPF0" signature, class and
// object names, property name/value pairs with the tag the format prescribes
// for each value, and the two end markers.
#include "platform/objectstream/Record.h"
#include "platform/objectstream/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qx::objectstream {

class ObjectWriter {
public:
    // Opens a record: signature, class name, object name. No flags byte is
    // ever written. Class names must stay below 240 UTF-8 bytes.
    void beginRecord(QStringView className, QStringView objectName = {});
    // One name/value pair of the open record. The name must not be empty,
    // since an empty name is the end-of-properties marker.
    void writeProperty(QStringView name, const Value &value);
    // The same with the name made of an ASCII path and an ASCII name, as
    // the savers name their properties ("SaveElement." + "Text").
    void writeProperty(QLatin1StringView path, QLatin1StringView name, const Value &value);
    // Closes the record: end of the property list and of the (always empty)
    // list of child objects.
    void endRecord();
    void writeRecord(const Record &record);

    void writeInteger(QStringView name, qint64 v) { writeProperty(name, Value::integer(v)); }
    void writeColor(QStringView name, quint32 argb) { writeProperty(name, Value::color(argb)); }
    void writeBoolean(QStringView name, bool v) { writeProperty(name, Value::boolean(v)); }
    void writeString(QStringView name, const QString &v) { writeProperty(name, Value::string(v)); }
    void writeIdent(QStringView name, const QString &v) { writeProperty(name, Value::ident(v)); }
    void writeSet(QStringView name, const QStringList &members) { writeProperty(name, Value::set(members)); }
    void writeBinary(QStringView name, const QByteArray &bytes) { writeProperty(name, Value::binary(bytes)); }

    // A bare tagged value, in or out of a record.
    void writeValue(const Value &value);

    const QByteArray &data() const { return m_data; }
    QByteArray takeData();
    // Forgets the bytes built so far, keeping the room they took, once the
    // caller has written them out; records go on where they were.
    void dropData() { m_data.resize(0); }

private:
    void writeTag(TValueType tag);
    void writeShortString(QStringView s);
    // Appends characters known to be ASCII, a byte each.
    void appendAscii(QStringView s);
    void writeLength(qsizetype length);
    // A string value with its tag: 06 or 0C for ASCII, 14 when UTF-8 is
    // shorter than UTF-16, 12 (UTF-16LE) otherwise.
    void writeString(const QString &s);

    QByteArray m_data;
    bool m_inRecord = false;
};

} // namespace qx::objectstream
