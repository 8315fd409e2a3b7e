/*
 * Reads and writes a table as an XML data packet: a DATAPACKET root holding METADATA (FIELD
 * declarations and a PARAMS element carrying AUTOINCVALUE), then ROWDATA with one ROW per record,
 * each value an attribute named after its field. Reading first runs scanPacket over the raw bytes
 * to check the attribute and record limits. It then drives PacketReader, a libxml2 SAX state
 * machine that builds a TableContent and turns recorded faults into a thrown Error once the parse
 * returns. writeDataPacket emits the same layout, writing values as valueText formats them. With
 * expected fields, conformFields then reorders the columns to match.
 */
#include "platform/dataset/DataPacket.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace qx::dataset {

namespace {

// The one date-time text form: valueText writes it, and parseValue reads the same layout back as
// an eight-digit date, 'T', then the time.
const QString kDateTimeFormat = QStringLiteral("yyyyMMdd'T'hh:mm:sszzz");

// One row of the type table: the fieldtype attribute text and the SUBTYPE text that a FieldType is
// written as.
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

// Finds the table entry used for writing; the first entry for a type wins, and a type not in the
// table gets the string entry.
const TypeName &typeName(FieldType AType)
{
    for (const TypeName &t : kTypeNames)
        if (t.type == AType)
            return t;
    return kTypeNames[1];
}

// Text for every non-string value. TRUE and FALSE are what parseValue accepts without regard to
// case. Doubles use 17 significant digits so the read-back double is the same one. Blobs are
// base64.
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
    // Strings and memos fall through to the plain text conversion below.
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    return AValue.toString();
}

// Fixed US English grouping, so messages read the same on any system locale: 1000000 becomes
// "1,000,000".
QString countText(qint64 ACount)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(ACount);
}

// What a look over the bytes finds before the parser sees them.
struct PacketShape {
    // Count of elements named exactly ROW seen before the scan ended.
    qint64 rows = 0;
    QString fault; // empty when the packet is within the limits
    // Byte offset of the '<' of the element that broke a limit; read turns it into a line number.
    qsizetype faultAt = 0;
};

// One linear pass over the packet's markup: counts its records and the
// attributes of each element. The parser keeps every attribute of an element
// and compares each with all before it, and it would read every record
// before the count could be checked; both are known here first. Comments and
// processing instructions are passed over; anything else that could hide a
// "<" (CDATA, a document type) is refused by the parse itself, so the counts
// are never below what the parser would deliver.
PacketShape scanPacket(const QByteArray &ABytes)
{
    // The scan stops at the first limit broken, so rows holds a partial count when fault is set.
    PacketShape shape;
    const char *const begin = ABytes.constData();
    const char *const end = begin + ABytes.size();
    // Returns the position just after the next ATerminator at or after AFrom, or end when there is
    // none, which ends the outer loop.
    const auto skipPast = [&](const char *AFrom, QByteArrayView ATerminator) {
        const qsizetype at = QByteArrayView(AFrom, end - AFrom).indexOf(ATerminator);
        return at < 0 ? end : AFrom + at + ATerminator.size();
    };
    const char *p = begin;
    while (p < end) {
        p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            break;
        // p now stands just after the '<'; tag keeps the element's start for the fault offset.
        const char *const tag = p++;
        if (p < end && *p == '!') {
            // "<!--" skips to the end of the comment; any other "<!" skips to its next '>', as the
            // parser itself refuses those forms.
            p = QByteArrayView(p, end - p).startsWith("!--") ? skipPast(p + 3, "-->") : skipPast(p, ">");
            continue;
        }
        if (p < end && *p == '?') {
            p = skipPast(p, "?>");
            continue;
        }
        // An end tag has no attributes; the next search for '<' starts from here.
        if (p < end && *p == '/')
            continue;
        const char *name = p;
        // The element name runs up to a blank, '/' or '>'.
        while (p < end && *p != '>' && *p != '/' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            ++p;
        const bool row = QByteArrayView(name, p - name) == "ROW";
        int attributes = 0;
        char quote = 0;
        // Counts each '=' outside quotes as one attribute. For <ROW a="x=y" b='1'> the '=' inside
        // "x=y" is skipped while the quote is open, giving 2.
        for (; p < end; ++p) {
            if (quote) {
                if (*p == quote)
                    quote = 0;
            } else if (*p == '"' || *p == '\'') {
                quote = *p;
            } else if (*p == '=') {
                ++attributes;
            } else if (*p == '>') {
                break;
            }
        }
        if (attributes > limits::MaxDataSetAttributes) {
            shape.fault = QStringLiteral("An element has more than %1 attributes.")
                              .arg(countText(limits::MaxDataSetAttributes));
            shape.faultAt = tag - begin;
            return shape;
        }
        // Only ROW elements count toward rows, and only after the attribute check passed.
        if (row && ++shape.rows > limits::MaxDataSetRecords) {
            shape.fault =
                QStringLiteral("It holds more than %1 records.").arg(countText(limits::MaxDataSetRecords));
            shape.faultAt = tag - begin;
            return shape;
        }
    }
    return shape;
}

// Why AActual are not the fields AExpected (the same names, each with the
// same type and size, in any order; one that may be absent may be missing);
// empty when they are.
QString fieldMismatch(const FieldDefs &AExpected, const FieldDefs &AActual)
{
    // Every expected field must be present with the same type and size, unless mayBeAbsent allows
    // it to be missing; the first difference found is the reason given.
    for (const FieldDef &expected : AExpected) {
        const auto found = std::find_if(AActual.begin(), AActual.end(),
                                        [&](const FieldDef &f) { return f.name == expected.name; });
        if (found == AActual.end()) {
            if (expected.mayBeAbsent)
                continue;
            return QStringLiteral("the field \"%1\" is missing.").arg(expected.name);
        }
        if (found->type != expected.type || found->size != expected.size)
            return QStringLiteral("the field \"%1\" is %2, expected %3.")
                .arg(expected.name, describeFieldType(*found), describeFieldType(expected));
    }
    // Extra fields are only looked for when the counts differ; then the first actual field with no
    // expected name is reported.
    if (AActual.size() != AExpected.size())
        for (const FieldDef &field : AActual)
            if (std::none_of(AExpected.begin(), AExpected.end(), [&](const FieldDef &e) { return e.name == field.name; }))
                return QStringLiteral("the field \"%1\" is not expected.").arg(field.name);
    return {};
}

// The message thrown for a field mismatch carries no line number, unlike the parse faults raised
// by PacketReader::fail.
QString mismatchMessage(const QString &AFileName, const QString &AReason)
{
    return QStringLiteral("\"%1\" does not hold the expected table: %2")
        .arg(QDir::toNativeSeparators(AFileName), AReason);
}

// Reads a packet with libxml2's SAX parser (no DTD, no entities of its
// own, no network), checking the packet's structure as elements arrive.
// Faults inside the callbacks are recorded and stop the parser: nothing is
// thrown through the C library.
class PacketReader {
public:
    PacketReader(const QByteArray &ABytes, const QString &AFileName, const FieldDefs *AExpected)
        : FBytes(ABytes), FFileName(AFileName), FExpected(AExpected)
    {
    }

    TableContent read()
    {
        // A function-local static, so the library set-up runs once per process, on the first read.
        static const bool initialised = [] {
            xmlInitParser();
            // Faults are reported through the parse's own handler; the
            // library's other channel would print to the terminal.
            xmlSetGenericErrorFunc(nullptr, &PacketReader::quiet);
            return true;
        }();
        Q_UNUSED(initialised);

        // A zeroed SAX2 handler: only the callbacks set here are called, and each one either
        // builds content or stops the parse.
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &PacketReader::startElement;
        sax.endElementNs = &PacketReader::endElement;
        sax.characters = &PacketReader::characters;
        sax.ignorableWhitespace = &PacketReader::characters;
        sax.cdataBlock = &PacketReader::cdata;
        sax.internalSubset = &PacketReader::doctype;
        sax.entityDecl = &PacketReader::entityDecl;
        sax.serror = &PacketReader::xmlFault;

        // Each of these checks throws through fail before the parser is created, so nothing needs
        // freeing.
        if (FBytes.isEmpty())
            fail(QStringLiteral("The file is empty."), 0);
        // The size is checked because the memory parser takes its length as an int.
        if (FBytes.size() > std::numeric_limits<int>::max())
            fail(QStringLiteral("The file is too large."), 0);
        const PacketShape shape = scanPacket(FBytes);
        if (!shape.fault.isEmpty())
            fail(shape.fault, int(1 + QByteArrayView(FBytes).first(shape.faultAt).count('\n')));
        // The record count is kept so fieldsDeclared can refuse the packet by total value count
        // before any record is parsed.
        FDeclaredRows = shape.rows;
        // Parsed in place from memory; the handler replaces the context's
        // default one and is freed with the context.
        xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(FBytes.constData(), int(FBytes.size()));
        if (!ctxt)
            fail(QStringLiteral("Out of memory."), 0);
        auto *handler = static_cast<xmlSAXHandler *>(xmlMalloc(sizeof(xmlSAXHandler)));
        if (!handler) {
            xmlFreeParserCtxt(ctxt);
            fail(QStringLiteral("Out of memory."), 0);
        }
        std::memcpy(handler, &sax, sizeof sax);
        // A context's own handler is freed before being replaced; the library's shared default one
        // is left alone.
        if (ctxt->sax != reinterpret_cast<xmlSAXHandlerPtr>(&xmlDefaultSAXHandler))
            xmlFree(ctxt->sax);
        ctxt->sax = handler;
        // userData is what each SAX2 callback gets as its first argument, so the static callbacks
        // reach this reader.
        ctxt->userData = this;
        FContext = ctxt;
        // References in values come decoded; no entity of a document type can
        // be declared, as the first sign of one stops the parse.
        xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOENT);
        xmlParseDocument(ctxt);
        // wellFormed and the line are read before the context is freed. FContext is cleared so a
        // later stop cannot touch the freed context.
        const bool wellFormed = ctxt->wellFormed;
        const int line = xmlSAX2GetLineNumber(ctxt);
        FContext = nullptr;
        xmlFreeParserCtxt(ctxt);

        // The checks run in order of precedence: a field mismatch wins, then the first recorded
        // fault, then malformed XML, then a packet that never closed ROWDATA.
        if (!FMismatch.isEmpty())
            throw Error(mismatchMessage(FFileName, FMismatch), FFileName);
        if (!FError.isEmpty())
            fail(FError, FErrorLine);
        if (!wellFormed)
            fail(QStringLiteral("It is not well-formed XML."), line);
        if (FState != State::Done)
            fail(QStringLiteral("The data packet ends too early."), line);
        // At the 32-bit maximum, one more key cannot be given out.
        if (FMaxAutoInc >= std::numeric_limits<qint32>::max())
            fail(QStringLiteral("The key values are exhausted."), line);
        // The next key stays above every stored one: AUTOINCVALUE 5 with a row holding 9 gives 10.
        FContent.nextAutoInc = std::max(FContent.nextAutoInc, FMaxAutoInc + 1);
        return std::move(FContent);
    }

private:
    // The position in the expected nesting: DATAPACKET, then METADATA with one FIELDS of FIELD
    // elements and any PARAMS, then ROWDATA of ROW elements. Done is entered when ROWDATA closes.
    enum class State { Start, InPacket, InMetadata, InFields, InField, InParams, AfterMetadata, InRowData, InRow, Done };


    // Every parse fault is thrown from here as one message naming the file, or "the data packet"
    // when there is no file name, plus the line.
    [[noreturn]] void fail(const QString &AReason, int ALine)
    {
        const QString where = FFileName.isEmpty() ? QStringLiteral("the data packet")
                                                  : QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(FFileName));
        throw Error(QStringLiteral("Cannot read %1 (line %2): %3").arg(where).arg(ALine).arg(AReason), FFileName);
    }

    // Records the first fault and stops the parser.
    void stop(const QString &AReason)
    {
        // Keeps only the first fault; later callbacks see FError set and do nothing.
        if (!FError.isEmpty())
            return;
        FError = AReason;
        // Without a live context, as after the parse, the line is 0.
        FErrorLine = FContext ? xmlSAX2GetLineNumber(FContext) : 0;
        if (FContext)
            xmlStopParser(FContext);
    }

    static bool is(const xmlChar *AName, const char *AWanted)
    {
        return std::strcmp(reinterpret_cast<const char *>(AName), AWanted) == 0;
    }

    static QString text(const xmlChar *ABegin, const xmlChar *AEnd)
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(ABegin), AEnd - ABegin);
    }

    // Attribute i of a SAX2 start: local name, prefix, URI, value, value end.
    struct Attr {
        const xmlChar *name;
        const xmlChar *begin;
        const xmlChar *end;
        QByteArrayView value() const
        {
            return QByteArrayView(reinterpret_cast<const char *>(begin), end - begin);
        }
    };

    // SAX2 passes five pointers per attribute, so attribute 2 starts at slot 10; its value runs
    // from slot 13 to slot 14, with no terminating nul.
    static Attr attr(const xmlChar **AAttrs, int AIndex)
    {
        return {AAttrs[5 * AIndex], AAttrs[5 * AIndex + 3], AAttrs[5 * AIndex + 4]};
    }

    static void startElement(void *ACtx, const xmlChar *AName, const xmlChar *, const xmlChar *, int ANamespaces,
                             const xmlChar **, int AAttrCount, int, const xmlChar **AAttrs)
    {
        PacketReader &r = *static_cast<PacketReader *>(ACtx);
        if (!r.FError.isEmpty())
            return;
        // Any namespace declaration on any element ends the parse.
        if (ANamespaces != 0) {
            r.stop(QStringLiteral("Unexpected namespace declaration."));
            return;
        }
        r.onStart(AName, AAttrCount, AAttrs);
    }

    void onStart(const xmlChar *AName, int ACount, const xmlChar **AAttrs)
    {
        const auto unexpected = [&] {
            stop(QStringLiteral("Unexpected <%1>.").arg(QString::fromUtf8(reinterpret_cast<const char *>(AName))));
        };
        switch (FState) {
        case State::Start:
            if (!is(AName, "DATAPACKET"))
                return stop(QStringLiteral("It is not a data packet."));
            FState = State::InPacket;
            return;
        case State::InPacket:
            if (!is(AName, "METADATA"))
                return unexpected();
            FState = State::InMetadata;
            return;
        case State::InMetadata:
            // A second FIELDS is refused as unexpected; PARAMS may appear more than once.
            if (is(AName, "FIELDS") && !FHaveFields) {
                FHaveFields = true;
                FState = State::InFields;
            } else if (is(AName, "PARAMS")) {
                FState = State::InParams;
                readParams(ACount, AAttrs);
            } else {
                unexpected();
            }
            return;
        case State::InFields:
            if (!is(AName, "FIELD"))
                return unexpected();
            FState = State::InField;
            readField(ACount, AAttrs);
            return;
        case State::AfterMetadata:
            if (!is(AName, "ROWDATA"))
                return unexpected();
            FState = State::InRowData;
            return;
        case State::InRowData:
            if (!is(AName, "ROW"))
                return unexpected();
            FState = State::InRow;
            readRow(ACount, AAttrs);
            return;
        // FIELD, PARAMS and ROW hold only attributes, so any child of them is refused.
        case State::InField:
        case State::InParams:
        case State::InRow:
        case State::Done:
            return unexpected();
        }
    }

    static void endElement(void *ACtx, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        PacketReader &r = *static_cast<PacketReader *>(ACtx);
        if (!r.FError.isEmpty())
            return;
        switch (r.FState) {
        // The root closes before a ROWDATA was seen, either right away or right after METADATA.
        case State::InPacket: // </DATAPACKET> without content
        case State::AfterMetadata:
            r.stop(QStringLiteral("The packet holds no records part."));
            return;
        case State::InMetadata:
            if (!r.FHaveFields)
                return r.stop(QStringLiteral("The packet declares no fields."));
            r.FState = State::AfterMetadata;
            // The closing METADATA is where all fields are known, so the checks that need the full
            // field list run here.
            r.fieldsDeclared();
            return;
        // Each end tag moves the state back to the parent level.
        case State::InFields:
        case State::InParams:
            r.FState = State::InMetadata;
            return;
        case State::InField:
            r.FState = State::InFields;
            return;
        case State::InRow:
            r.FState = State::InRowData;
            return;
        case State::InRowData:
            // The only way into Done; the root's end tag must come next.
            r.FState = State::Done; // </ROWDATA>; the root closes next
            r.FRowDataClosed = true;
            return;
        case State::Done:
            // Done accepts exactly one end tag, the root's; any other end tag is a fault.
            if (!r.FRowDataClosed || r.FRootClosed)
                return r.stop(QStringLiteral("Unexpected end tag."));
            r.FRootClosed = true;
            return;
        case State::Start:
            return;
        }
    }

    static void characters(void *ACtx, const xmlChar *AChars, int ALength)
    {
        PacketReader &r = *static_cast<PacketReader *>(ACtx);
        // Blank text between elements is allowed; any other character anywhere is a fault, since
        // values live only in attributes.
        for (int i = 0; i < ALength; ++i)
            if (AChars[i] != ' ' && AChars[i] != '\t' && AChars[i] != '\n' && AChars[i] != '\r')
                return r.stop(QStringLiteral("Unexpected text."));
    }

    // Swallows the library's generic messages; parse faults come through xmlFault instead.
    static void quiet(void *, const char *, ...) {}

    static void cdata(void *ACtx, const xmlChar *, int)
    {
        static_cast<PacketReader *>(ACtx)->stop(QStringLiteral("Unexpected text."));
    }

    static void doctype(void *ACtx, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        static_cast<PacketReader *>(ACtx)->stop(QStringLiteral("Document type declarations are not allowed."));
    }

    static void entityDecl(void *ACtx, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *)
    {
        static_cast<PacketReader *>(ACtx)->stop(QStringLiteral("Document type declarations are not allowed."));
    }

    static void xmlFault(void *ACtx, xmlErrorPtr AError)
    {
        auto &r = *static_cast<PacketReader *>(ACtx);
        // Warnings are ignored; the first error or fatal error is kept with the library's line and
        // stops the parser.
        if (AError && AError->level >= XML_ERR_ERROR && r.FError.isEmpty()) {
            r.FError = QString::fromUtf8(AError->message ? AError->message : "It is not well-formed XML.").trimmed();
            r.FErrorLine = AError->line;
            if (r.FContext)
                xmlStopParser(r.FContext);
        }
    }

    // The fields are known: a table of other fields, or of more values than
    // memory is given for, is refused before any record is read.
    void fieldsDeclared()
    {
        if (FExpected) {
            // With expected fields, a mismatch is recorded apart from FError, so read throws the
            // mismatch message rather than a parse fault.
            const QString reason = fieldMismatch(*FExpected, FContent.fields);
            if (!reason.isEmpty()) {
                FMismatch = reason;
                return stop(reason);
            }
        }
        const qint64 fields = FContent.fields.size();
        // Uses the ROW count from the scan: 1,000 records of 5 fields are 5,000 values, checked
        // against the cell limit.
        if (FDeclaredRows * fields > limits::MaxDataSetCells)
            return stop(QStringLiteral("It holds more than %1 values (%2 records of %3 fields).")
                            .arg(countText(limits::MaxDataSetCells), countText(FDeclaredRows), countText(fields)));
        // The index is built only once all fields are read, so FFieldNames no longer changes while
        // these views are used.
        for (qsizetype i = 0; i < FFieldNames.size(); ++i)
            FFieldIndex.emplace(std::string_view(FFieldNames[i].constData(), size_t(FFieldNames[i].size())), int(i));
    }

    void readParams(int ACount, const xmlChar **AAttrs)
    {
        for (int i = 0; i < ACount; ++i) {
            const Attr a = attr(AAttrs, i);
            if (!is(a.name, "AUTOINCVALUE"))
                continue;
            bool ok = false;
            FContent.nextAutoInc = a.value().toLongLong(&ok);
            // The value must be a whole number from 1 to the 32-bit maximum. A later AUTOINCVALUE
            // replaces an earlier one.
            if (!ok || FContent.nextAutoInc < 1 || FContent.nextAutoInc > std::numeric_limits<qint32>::max())
                return stop(QStringLiteral("Bad AUTOINCVALUE."));
        }
    }

    void readField(int ACount, const xmlChar **AAttrs)
    {
        // The limit is checked before the field is added, so the last allowed field still passes.
        if (FContent.fields.size() >= limits::MaxDataSetFields)
            return stop(QStringLiteral("Too many fields."));
        FieldDef field;
        QByteArray fieldtype;
        QByteArray subtype;
        QByteArray width;
        // Attributes other than these four, such as readonly, are ignored.
        for (int i = 0; i < ACount; ++i) {
            const Attr a = attr(AAttrs, i);
            if (is(a.name, "attrname"))
                field.name = text(a.begin, a.end);
            else if (is(a.name, "fieldtype"))
                fieldtype = a.value().toByteArray();
            else if (is(a.name, "SUBTYPE"))
                subtype = a.value().toByteArray();
            else if (is(a.name, "WIDTH"))
                width = a.value().toByteArray();
        }
        if (field.name.isEmpty())
            return stop(QStringLiteral("A field has no name."));
        for (const FieldDef &other : std::as_const(FContent.fields))
            if (other.name == field.name)
                return stop(QStringLiteral("The field \"%1\" is declared twice.").arg(field.name));
        bool known = false;
        // The first table entry whose fieldtype matches and whose SUBTYPE fits wins. An entry with
        // a subtype needs that subtype, compared without case; one without needs none. So "i4"
        // with SUBTYPE "autoinc" is AutoInc, and plain "i4" is Integer.
        for (const TypeName &t : kTypeNames) {
            if (fieldtype != t.fieldtype)
                continue;
            if (t.subtype ? subtype.compare(t.subtype, Qt::CaseInsensitive) != 0 : !subtype.isEmpty())
                continue;
            field.type = t.type;
            known = true;
            break;
        }
        if (!known)
            return stop(QStringLiteral("The field \"%1\" has an unknown type.").arg(field.name));
        // WIDTH is read only for strings; it must be from 1 to the string size limit.
        if (field.type == FieldType::String) {
            bool ok = false;
            field.size = width.toInt(&ok);
            if (!ok || field.size < 1 || field.size > limits::MaxStringFieldSize)
                return stop(QStringLiteral("The field \"%1\" has a bad width.").arg(field.name));
        }
        FContent.fields << field;
        FFieldNames << field.name.toUtf8();
    }

    void readRow(int ACount, const xmlChar **AAttrs)
    {
        // Checks the records actually parsed, beside the scan's count.
        if (FContent.records.size() >= limits::MaxDataSetRecords)
            return stop(QStringLiteral("Too many records."));
        const int fieldCount = int(FContent.fields.size());
        // Every value starts invalid, which stands for Null when its field has no attribute in the
        // row.
        QVariantList record(fieldCount);
        int guess = 0; // attributes mostly come in field order
        for (int i = 0; i < ACount; ++i) {
            const Attr a = attr(AAttrs, i);
            const QByteArrayView name(reinterpret_cast<const char *>(a.name));
            int index = -1;
            // For fields a, b, c and attributes a, c: a matches guess 0; c misses guess 1 and is
            // found by the index at 2, and guess becomes 3.
            if (guess < fieldCount && FFieldNames[guess] == name) {
                index = guess;
            } else {
                const auto found = FFieldIndex.find(std::string_view(name.data(), size_t(name.size())));
                if (found == FFieldIndex.end())
                    continue; // bookkeeping such as RowState
                index = found->second;
            }
            guess = index + 1;
            const FieldDef &field = FContent.fields[index];
            QVariant value = parseValue(field, a.value());
            if (!value.isValid())
                return stop(QStringLiteral("The value of \"%1\" in record %2 is not valid.")
                                .arg(field.name)
                                .arg(FContent.records.size() + 1));
            if (field.type == FieldType::AutoInc)
                FMaxAutoInc = std::max(FMaxAutoInc, value.toLongLong());
            // A field named twice in one row keeps its last value.
            record[index] = std::move(value);
        }
        FContent.records << std::move(record);
    }

    // The value, or an invalid QVariant when the text does not fit the field.
    static QVariant parseValue(const FieldDef &AField, QByteArrayView AText)
    {
        bool ok = false;
        switch (AField.type) {
        case FieldType::String: {
            QString v = QString::fromUtf8(AText);
            // Width is counted in UTF-16 units of the decoded text.
            if (v.size() > AField.size)
                return {};
            return v;
        }
        case FieldType::Memo:
            return QString::fromUtf8(AText);
        case FieldType::Boolean:
            if (AText.compare("TRUE", Qt::CaseInsensitive) == 0)
                return true;
            if (AText.compare("FALSE", Qt::CaseInsensitive) == 0)
                return false;
            return {};
        case FieldType::AutoInc:
        case FieldType::Integer: {
            const int v = AText.toInt(&ok);
            // AutoInc values must fit an int and be at least 1.
            if (!ok || (AField.type == FieldType::AutoInc && v < 1))
                return {};
            return v;
        }
        case FieldType::SmallInt: {
            // Values outside the short range fail the conversion and are refused.
            const short v = AText.toShort(&ok);
            return ok ? QVariant(int(v)) : QVariant();
        }
        case FieldType::LargeInt: {
            const qlonglong v = AText.toLongLong(&ok);
            return ok ? QVariant(v) : QVariant();
        }
        case FieldType::Float: {
            const double v = AText.toDouble(&ok);
            // Infinite and NaN values are refused.
            return ok && std::isfinite(v) ? QVariant(v) : QVariant();
        }
        case FieldType::DateTime: {
            // Kept as written, without a time zone, so no local clock change
            // can move or refuse it.
            const QString t = QString::fromLatin1(AText);
            const QDate date = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
            // A time is required: without a 'T' at index 8 and text after it, the time is invalid
            // and the value is refused.
            const QTime time = t.size() > 9 && t[8] == u'T' ? QTime::fromString(t.mid(9), QStringLiteral("hh:mm:sszzz"))
                                                            : QTime();
            const QDateTime v(date, time, Qt::UTC);
            return date.isValid() && time.isValid() && v.isValid() ? QVariant(v) : QVariant();
        }
        case FieldType::Blob:
        case FieldType::Graphic: {
            // Any character that is not base64 refuses the value instead of being skipped.
            const auto decoded =
                QByteArray::fromBase64Encoding(AText.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
            return decoded ? QVariant(*decoded) : QVariant();
        }
        }
        return {};
    }

    // A reference to the caller's bytes, which the parser reads in place, so they must outlive
    // read.
    const QByteArray &FBytes;
    QString FFileName;
    const FieldDefs *FExpected;
    TableContent FContent;
    QList<QByteArray> FFieldNames;
    // Maps each field name to its column for readRow's lookups.
    std::unordered_map<std::string_view, int> FFieldIndex; // views into FFieldNames
    qint64 FDeclaredRows = 0;
    QString FMismatch;
    xmlParserCtxtPtr FContext = nullptr;
    State FState = State::Start;
    bool FHaveFields = false;
    bool FRowDataClosed = false;
    bool FRootClosed = false;
    // The largest AutoInc value in any record, used to keep nextAutoInc above every stored key.
    qint64 FMaxAutoInc = 0;
    QString FError;
    int FErrorLine = 0;
};

} // namespace

// The type as written in a packet, used in mismatch messages: "i4 Autoinc", "bin.hex Text", or
// "string(40)" for a string of size 40.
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

// True when every UTF-16 unit is one XML 1.0 can hold. Controls other than tab, LF and CR are
// refused, as are unpaired surrogates and U+FFFE and U+FFFF.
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
            // A high surrogate must be followed by a low one; the pair is accepted and both units
            // skipped.
            if (i + 1 >= n || p[i + 1] < 0xDC00 || p[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

namespace {

// Appends AText as the value of an attribute in double quotes: markup
// characters and the blanks that attribute normalisation would change are
// written as references.
void appendAttributeText(QByteArray &AOut, QStringView AText)
{
    qsizetype plainFrom = 0;
    // Plain runs between escaped characters are converted in one piece: for "a<b", "a" is flushed,
    // "&lt;" appended, then "b" at the end.
    const auto flush = [&](qsizetype AUpTo) {
        if (AUpTo > plainFrom)
            AOut += AText.mid(plainFrom, AUpTo - plainFrom).toUtf8();
    };
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        const char *reference = nullptr;
        switch (c) {
        case u'&': reference = "&amp;"; break;
        case u'<': reference = "&lt;"; break;
        case u'>': reference = "&gt;"; break;
        case u'"': reference = "&quot;"; break;
        // Written as references because attribute normalisation would turn literal tab, LF and CR
        // into spaces on reading.
        case u'\n': reference = "&#10;"; break;
        case u'\r': reference = "&#13;"; break;
        case u'\t': reference = "&#9;"; break;
        // A single quote is left as is, since values are always in double quotes.
        default: continue;
        }
        flush(i);
        AOut += reference;
        plainFrom = i + 1;
    }
    flush(AText.size());
}

void appendAttribute(QByteArray &AOut, const QByteArray &AName, QStringView AText)
{
    AOut += ' ';
    AOut += AName;
    AOut += "=\"";
    appendAttributeText(AOut, AText);
    AOut += '"';
}

} // namespace

QByteArray writeDataPacket(const TableContent &AContent)
{
    QByteArray out;
    // A rough guess of 64 bytes per value, so the buffer seldom grows while writing.
    out.reserve(256 + AContent.records.size() * 64 * qMax<qsizetype>(1, AContent.fields.size()));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    out += "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    // Field names are converted to UTF-8 once, then reused for every row.
    QList<QByteArray> names;
    for (const FieldDef &field : AContent.fields) {
        const TypeName &t = typeName(field.type);
        out += "<FIELD";
        appendAttribute(out, "attrname", field.name);
        names << field.name.toUtf8();
        out += " fieldtype=\"";
        out += t.fieldtype;
        out += '"';
        if (t.subtype) {
            out += " SUBTYPE=\"";
            out += t.subtype;
            out += '"';
        }
        if (field.type == FieldType::String)
            out += " WIDTH=\"" + QByteArray::number(field.size) + '"';
        // readField ignores this attribute when the packet is read back.
        if (field.type == FieldType::AutoInc)
            out += " readonly=\"true\"";
        out += "/>";
    }
    out += "</FIELDS><PARAMS AUTOINCVALUE=\"" + QByteArray::number(AContent.nextAutoInc) + "\"/></METADATA><ROWDATA>\n";
    for (const QVariantList &record : AContent.records) {
        out += "<ROW";
        // Only values the record has are written; an invalid QVariant is left out and reads back
        // as Null.
        for (qsizetype i = 0; i < AContent.fields.size() && i < record.size(); ++i) {
            if (!record[i].isValid())
                continue;
            const FieldType type = AContent.fields[i].type;
            // Text values held as QString are passed to the escaper directly; every other value
            // goes through valueText first.
            if ((type == FieldType::String || type == FieldType::Memo) && record[i].typeId() == QMetaType::QString)
                appendAttribute(out, names[i], *static_cast<const QString *>(record[i].constData()));
            else
                appendAttribute(out, names[i], valueText(AContent.fields[i], record[i]));
        }
        out += "/>\n";
    }
    out += "</ROWDATA></DATAPACKET>\n";
    return out;
}

TableContent readDataPacket(const QByteArray &ABytes, const QString &AFileName)
{
    // Accepts whatever fields the packet declares.
    return PacketReader(ABytes, AFileName, nullptr).read();
}

TableContent readDataPacket(const QByteArray &ABytes, const FieldDefs &AExpected, const QString &AFileName)
{
    // The reader checks the fields as soon as METADATA closes; conformFields then puts the values
    // in the expected order.
    return conformFields(AExpected, PacketReader(ABytes, AFileName, &AExpected).read(), AFileName);
}

TableContent conformFields(const FieldDefs &AExpected, TableContent AContent, const QString &AFileName)
{
    // The same check the reader already ran, so content passed in from elsewhere is checked too.
    const QString reason = fieldMismatch(AExpected, AContent.fields);
    if (!reason.isEmpty())
        throw Error(mismatchMessage(AFileName, reason), AFileName);
    // Where each expected field stands in the file's records; -1 for a
    // field the file lacks, which reads as Null.
    QList<int> from;
    // For expected a, b, c and a file holding c, a, from becomes [1, -1, 0].
    for (const FieldDef &expected : AExpected) {
        int at = -1;
        for (qsizetype i = 0; i < AContent.fields.size(); ++i)
            if (AContent.fields[i].name == expected.name)
                at = int(i);
        from << at;
    }
    bool inOrder = true;
    for (qsizetype i = 0; i < from.size(); ++i)
        inOrder = inOrder && from[i] == i;
    // Records already in the expected order are left as they are; otherwise each one is rebuilt.
    for (QVariantList &record : AContent.records) {
        if (inOrder)
            break;
        QVariantList ordered;
        ordered.reserve(from.size());
        for (int i : from)
            ordered << record.value(i);
        record = std::move(ordered);
    }
    // The expected definitions replace the file's, so the result carries the caller's flags such
    // as mayBeAbsent.
    AContent.fields = AExpected;
    return AContent;
}

} // namespace qx::dataset
