#pragma once
// The file format of client-dataset tables: an XML data packet
//
//   <DATAPACKET Version="2.0">
//     <METADATA><FIELDS><FIELD attrname="ID" fieldtype="i4" SUBTYPE="Autoinc" .../>...</FIELDS>
//               <PARAMS AUTOINCVALUE="12"/></METADATA>
//     <ROWDATA><ROW ID="1" Name="..."/>...</ROWDATA>
//   </DATAPACKET>
//
// One attribute per non-Null value (a missing attribute is Null, an empty
// one an empty string). Strings and memos are written as text, byte fields
// in Base64, date-times as yyyyMMddThh:mm:sszzz (read back without a time
// zone, as UTC), Booleans as TRUE/FALSE.
#include "platform/dataset/FieldDef.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

namespace qx::dataset {

struct TableContent {
    FieldDefs fields;
    QList<QVariantList> records; // one value per field, invalid QVariant = Null
    qint64 nextAutoInc = 1;
};

QByteArray writeDataPacket(const TableContent &AContent);

// Parses a data packet. Raises qx::Error naming AFileName (and the line)
// when the bytes are no well-formed packet, declare a field badly, or hold a
// value that does not fit its field. Bounded by limits::MaxDataSetFields,
// MaxDataSetRecords, MaxDataSetCells and MaxDataSetAttributes, each checked
// before the records it concerns are read.
TableContent readDataPacket(const QByteArray &ABytes, const QString &AFileName = {});

// The same for a table of known fields: the packet's fields are checked
// against AExpected as conformFields does, before any record is read, and the
// content comes in AExpected's order.
TableContent readDataPacket(const QByteArray &ABytes, const FieldDefs &AExpected, const QString &AFileName);

// AContent with its fields in the order of AExpected; fields are matched by
// name. Raises qx::Error naming AFileName when the file's fields are not
// exactly AExpected (the same names, each with the same type and size),
// except that a field marked mayBeAbsent may be missing: it is Null then.
TableContent conformFields(const FieldDefs &AExpected, TableContent AContent, const QString &AFileName);

// Whether AText can be stored in a packet (XML 1.0 characters only).
bool isStorableText(const QString &AText);

} // namespace qx::dataset
