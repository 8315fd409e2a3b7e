#include "platform/dataset/DataPacket.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <limits>

namespace qx::dataset {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyyMMdd'T'hh:mm:sszzz");

struct TypeName {
    FieldType type;
    const char *fieldtype;
    const char *subtype; // nullptr: none
};

// The type attributes as they appear in a packet; the first match by
// (fieldtype, SUBTYPE) wins when reading.
constexpr TypeName kTypeNames[] = {
    {FieldType::AutoInc, "i4", "Autoinc"},
    {FieldType::String, "string", nullptr},
    {FieldType::Boolean, "boolean", nullptr},
    {FieldType::SmallInt, "i2", nullptr},
    {FieldType::Integer, "i4", nullptr},
    {FieldType::LargeInt, "i8", nullptr},
    {FieldType::Float, "r8", nullptr},
    {FieldType::DateTime, "dateTime", nullptr},
    {FieldType::Memo, "bin.hex", "Text"},
    {FieldType::Blob, "bin.hex", "Binary"},
    {FieldType::Graphic, "bin.hex", "Graphics"},
};

const TypeName &typeName(FieldType AType)
{
    for (const TypeName &t : kTypeNames)
        if (t.type == AType)
            return t;
    return kTypeNames[1];
}

QString valueText(const FieldDef &AField, const QVariant &AValue)
{
    switch (AField.type) {
    case FieldType::Boolean:
        return AValue.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(AValue.toLongLong());
    case FieldType::Float:
        return QString::number(AValue.toDouble(), 'g', 17);
    case FieldType::DateTime:
        return AValue.toDateTime().toString(kDateTimeFormat);
    case FieldType::Blob:
    case FieldType::Graphic:
        return QString::fromLatin1(AValue.toByteArray().toBase64());
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    return AValue.toString();
}

class PacketReader {
public:
    PacketReader(const QByteArray &ABytes, const QString &AFileName) : FXml(ABytes), FFileName(AFileName) {}

    TableContent read()
    {
        nextElement();
        expect(u"DATAPACKET");
        nextElement();
        expect(u"METADATA");
        readMetadata();
        nextElement();
        expect(u"ROWDATA");
        readRows();
        // Past the root only comments and blanks may follow.
        while (!FXml.atEnd()) {
            const auto token = FXml.readNext();
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Characters)
                if (token == QXmlStreamReader::StartElement || !FXml.isWhitespace())
                    fail(QStringLiteral("Unexpected content after the data."));
        }
        checkXml();
        return std::move(FContent);
    }

private:
    [[noreturn]] void fail(const QString &AReason)
    {
        const QString where = FFileName.isEmpty() ? QStringLiteral("the data packet")
                                                  : QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(FFileName));
        throw Error(QStringLiteral("Cannot read %1 (line %2): %3").arg(where).arg(FXml.lineNumber()).arg(AReason),
                    FFileName, qsizetype(FXml.characterOffset()));
    }

    void checkXml()
    {
        if (FXml.hasError())
            fail(FXml.errorString());
    }

    // Moves to the next start or end element; text between elements must be
    // blank, and no DTD or entity declarations are accepted.
    QXmlStreamReader::TokenType nextElement()
    {
        for (;;) {
            const auto token = FXml.readNext();
            switch (token) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return token;
            case QXmlStreamReader::Characters:
                if (!FXml.isWhitespace())
                    fail(QStringLiteral("Unexpected text."));
                break;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("Document type declarations are not allowed."));
            case QXmlStreamReader::Invalid:
                checkXml();
                fail(QStringLiteral("It is not a data packet."));
            case QXmlStreamReader::EndDocument:
                fail(QStringLiteral("The data packet ends too early."));
            default:
                break;
            }
        }
    }

    void expect(QStringView AName)
    {
        if (!FXml.isStartElement() || FXml.name() != AName)
            fail(QStringLiteral("Expected <%1>.").arg(AName));
    }

    void expectEnd(QStringView AName)
    {
        if (nextElement() != QXmlStreamReader::EndElement || FXml.name() != AName)
            fail(QStringLiteral("Expected </%1>.").arg(AName));
    }

    void readMetadata()
    {
        bool haveFields = false;
        while (nextElement() == QXmlStreamReader::StartElement) {
            if (FXml.name() == u"FIELDS" && !haveFields) {
                haveFields = true;
                while (nextElement() == QXmlStreamReader::StartElement) {
                    expect(u"FIELD");
                    readField();
                    expectEnd(u"FIELD");
                }
            } else if (FXml.name() == u"PARAMS") {
                const QStringView value = FXml.attributes().value(QLatin1String("AUTOINCVALUE"));
                if (!value.isNull()) {
                    bool ok = false;
                    FContent.nextAutoInc = value.toLongLong(&ok);
                    if (!ok || FContent.nextAutoInc < 1 || FContent.nextAutoInc > std::numeric_limits<qint32>::max())
                        fail(QStringLiteral("Bad AUTOINCVALUE."));
                }
                FXml.skipCurrentElement();
            } else {
                fail(QStringLiteral("Unexpected <%1>.").arg(FXml.name()));
            }
        }
        if (!haveFields)
            fail(QStringLiteral("The packet declares no fields."));
    }

    void readField()
    {
        if (FContent.fields.size() >= limits::MaxDataSetFields)
            fail(QStringLiteral("Too many fields."));
        const QXmlStreamAttributes attrs = FXml.attributes();
        FieldDef field;
        field.name = attrs.value(QLatin1String("attrname")).toString();
        if (field.name.isEmpty())
            fail(QStringLiteral("A field has no name."));
        if (FFieldIndex.contains(field.name))
            fail(QStringLiteral("The field \"%1\" is declared twice.").arg(field.name));
        const QStringView fieldtype = attrs.value(QLatin1String("fieldtype"));
        const QStringView subtype = attrs.value(QLatin1String("SUBTYPE"));
        bool known = false;
        for (const TypeName &t : kTypeNames) {
            if (fieldtype != QLatin1String(t.fieldtype))
                continue;
            if (t.subtype ? subtype.compare(QLatin1String(t.subtype), Qt::CaseInsensitive) != 0 : !subtype.isEmpty())
                continue;
            field.type = t.type;
            known = true;
            break;
        }
        if (!known)
            fail(QStringLiteral("The field \"%1\" has an unknown type.").arg(field.name));
        if (field.type == FieldType::String) {
            bool ok = false;
            field.size = attrs.value(QLatin1String("WIDTH")).toInt(&ok);
            if (!ok || field.size < 1 || field.size > limits::MaxStringFieldSize)
                fail(QStringLiteral("The field \"%1\" has a bad width.").arg(field.name));
        }
        FFieldIndex.insert(field.name, int(FContent.fields.size()));
        FContent.fields << field;
    }

    void readRows()
    {
        qint64 maxAutoInc = 0;
        while (nextElement() == QXmlStreamReader::StartElement) {
            expect(u"ROW");
            if (FContent.records.size() >= limits::MaxDataSetRecords)
                fail(QStringLiteral("Too many records."));
            QVariantList record(FContent.fields.size());
            const QXmlStreamAttributes attrs = FXml.attributes();
            for (const QXmlStreamAttribute &attr : attrs) {
                const auto it = FFieldIndex.constFind(attr.name().toString());
                if (it == FFieldIndex.constEnd())
                    continue; // bookkeeping such as RowState
                const FieldDef &field = FContent.fields[*it];
                record[*it] = parseValue(field, attr.value());
                if (field.type == FieldType::AutoInc)
                    maxAutoInc = std::max(maxAutoInc, record[*it].toLongLong());
            }
            FContent.records << std::move(record);
            expectEnd(u"ROW");
        }
        if (maxAutoInc >= std::numeric_limits<qint32>::max())
            fail(QStringLiteral("The key values are exhausted."));
        FContent.nextAutoInc = std::max(FContent.nextAutoInc, maxAutoInc + 1);
        // </ROWDATA> was read by the loop; the root must close next.
        expectEnd(u"DATAPACKET");
    }

    [[noreturn]] void badValue(const FieldDef &AField)
    {
        fail(QStringLiteral("The value of \"%1\" in record %2 is not valid.")
                 .arg(AField.name)
                 .arg(FContent.records.size() + 1));
    }

    QVariant parseValue(const FieldDef &AField, QStringView AText)
    {
                bool ok = false;
        switch (AField.type) {
        case FieldType::String:
            if (AText.size() > AField.size)
                badValue(AField);
            return AText.toString();
        case FieldType::Memo:
            return AText.toString();
        case FieldType::Boolean:
            if (AText.compare(u"TRUE", Qt::CaseInsensitive) == 0)
                return true;
            if (AText.compare(u"FALSE", Qt::CaseInsensitive) == 0)
                return false;
            badValue(AField);
        case FieldType::AutoInc:
        case FieldType::Integer: {
            const int v = AText.toInt(&ok);
            if (!ok || (AField.type == FieldType::AutoInc && v < 1))
                badValue(AField);
            return v;
        }
        case FieldType::SmallInt: {
            const short v = AText.toShort(&ok);
            if (!ok)
                badValue(AField);
            return int(v);
        }
        case FieldType::LargeInt: {
            const qlonglong v = AText.toLongLong(&ok);
            if (!ok)
                badValue(AField);
            return v;
        }
        case FieldType::Float: {
            const double v = AText.toDouble(&ok);
            if (!ok)
                badValue(AField);
            return v;
        }
        case FieldType::DateTime: {
            const QDateTime v = QDateTime::fromString(AText.toString(), kDateTimeFormat);
            if (!v.isValid())
                badValue(AField);
            return v;
        }
        case FieldType::Blob:
        case FieldType::Graphic: {
            const auto decoded = QByteArray::fromBase64Encoding(AText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                badValue(AField);
            return *decoded;
        }
        }
        badValue(AField);
    }

    QXmlStreamReader FXml;
    QString FFileName;
    TableContent FContent;
    QHash<QString, int> FFieldIndex;
};

} // namespace

QString describeFieldType(const FieldDef &AField)
{
    const TypeName &t = typeName(AField.type);
    QString text = QLatin1String(t.fieldtype);
    if (t.subtype)
        text += QLatin1Char(' ') + QLatin1String(t.subtype);
    if (AField.type == FieldType::String)
        text += QStringLiteral("(%1)").arg(AField.size);
    return text;
}

bool isStorableText(const QString &AText)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(AText.utf16());
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r')
                return false;
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || p[i + 1] < 0xDC00 || p[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

QByteArray writeDataPacket(const TableContent &AContent)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef &field : AContent.fields) {
        const TypeName &t = typeName(field.type);
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), field.name);
        xml.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(t.fieldtype));
        if (t.subtype)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(t.subtype));
        if (field.type == FieldType::String)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.size));
        if (field.type == FieldType::AutoInc)
            xml.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeAttribute(QStringLiteral("AUTOINCVALUE"), QString::number(AContent.nextAutoInc));
    xml.writeEndElement(); // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const QVariantList &record : AContent.records) {
        xml.writeCharacters(QStringLiteral("\n"));
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (qsizetype i = 0; i < AContent.fields.size() && i < record.size(); ++i)
            if (record[i].isValid())
                xml.writeAttribute(AContent.fields[i].name, valueText(AContent.fields[i], record[i]));
    }
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();
    return bytes;
}

TableContent readDataPacket(const QByteArray &ABytes, const QString &AFileName)
{
    return PacketReader(ABytes, AFileName).read();
}

TableContent conformFields(const FieldDefs &AExpected, TableContent AContent, const QString &AFileName)
{
    const auto mismatch = [&](const QString &AReason) {
        throw Error(QStringLiteral("\"%1\" does not hold the expected table: %2")
                        .arg(QDir::toNativeSeparators(AFileName), AReason),
                    AFileName);
    };
    QList<int> from;
    for (const FieldDef &expected : AExpected) {
        int found = -1;
        for (qsizetype i = 0; i < AContent.fields.size(); ++i)
            if (AContent.fields[i].name == expected.name)
                found = int(i);
        if (found < 0)
            mismatch(QStringLiteral("the field \"%1\" is missing.").arg(expected.name));
        if (!(AContent.fields[found] == expected))
            mismatch(QStringLiteral("the field \"%1\" is %2, expected %3.")
                         .arg(expected.name, describeFieldType(AContent.fields[found]), describeFieldType(expected)));
        from << found;
    }
    if (AContent.fields.size() != AExpected.size())
        for (const FieldDef &field : AContent.fields)
            if (std::none_of(AExpected.begin(), AExpected.end(), [&](const FieldDef &e) { return e.name == field.name; }))
                mismatch(QStringLiteral("the field \"%1\" is not expected.").arg(field.name));
    for (QVariantList &record : AContent.records) {
        QVariantList ordered;
        ordered.reserve(from.size());
        for (int i : from)
            ordered << record.value(i);
        record = std::move(ordered);
    }
    AContent.fields = AExpected;
    return AContent;
}

} // namespace qx::dataset
