// XLSX reader on arbitrary bytes: the zip layer, the package relationships
// and every XML part. Beyond "no crash, no hang" it checks the reader's
// promises: a sheet that reads stays within the cell limit, its cells lie
// inside its bounds, and reading it again gives the same cells.
//
// An input starting with "PARTS\n" is not a zip: the rest is split at lines
// "====" into a sheet, shared strings, styles and a workbook part, which are
// packed here with correct checksums, so that mutations reach the XML
// readers instead of dying at the zip layer's CRC check.
// fuzz-link: qx_platform_workbook
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/workbook/XlsxWorkbook.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::workbook;

namespace {

// The zip checksum (CRC-32, reflected polynomial 0xEDB88320), bit by bit:
// the fuzzer's parts are small.
quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(QByteArray &out, quint32 v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// A zip of stored entries.
QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    QByteArray body;
    QByteArray central;
    for (const auto &[name, data] : entries) {
        const quint32 crc = crc32Of(data);
        const quint32 offset = quint32(body.size());
        for (QByteArray *out : {&body, &central}) {
            const bool isCentral = out == &central;
            put32(*out, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral)
                put16(*out, 20);
            put16(*out, 20);
            put16(*out, 0);
            put16(*out, 0); // stored
            put16(*out, 0);
            put16(*out, 0x21);
            put32(*out, crc);
            put32(*out, quint32(data.size()));
            put32(*out, quint32(data.size()));
            put16(*out, quint32(name.size()));
            put16(*out, 0);
            if (isCentral) {
                put16(*out, 0);
                put16(*out, 0);
                put16(*out, 0);
                put32(*out, 0);
                put32(*out, offset);
            }
            *out += name;
        }
        body += data;
    }
    QByteArray zip = body + central;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint32(entries.size()));
    put16(zip, quint32(entries.size()));
    put32(zip, quint32(central.size()));
    put32(zip, quint32(body.size()));
    put16(zip, 0);
    return zip;
}

QByteArray packParts(const QByteArray &text)
{
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf("\n====\n", from);
        pieces.append(text.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            break;
        from = at + 6;
    }
    while (pieces.size() < 4)
        pieces.append(QByteArray());
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray workbook = pieces[3];
    if (workbook.isEmpty())
        workbook = "<workbook xmlns:r=\"" + rel.chopped(1) + "\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>";
    return storedZip({
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel
                            + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel
             + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel
             + "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" + rel
             + "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/workbook.xml", workbook},
        {"xl/worksheets/sheet1.xml", pieces[0]},
        {"xl/sharedStrings.xml", pieces[1]},
        {"xl/styles.xml", pieces[2]},
    });
}

bool sameCells(const Sheet &a, const Sheet &b)
{
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount())
        return false;
    for (int r = 0; r < a.rowCount(); ++r) {
        for (int c = 0; c < a.columnCount(); ++c) {
            if (a.cell(r, c) != b.cell(r, c))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    try {
        QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        if (bytes.startsWith("PARTS\n"))
            bytes = packParts(bytes.mid(6));
        const XlsxWorkbook book(bytes);
        const QStringList names = book.sheetNames();
        for (int i = 0; i < names.size() && i < 8; ++i) {
            try {
                const Sheet sheet = book.readSheet(i);
                if (qint64(sheet.rowCount()) * sheet.columnCount() > qx::limits::MaxSheetCells)
                    std::abort();
                if (!sheet.cell(sheet.rowCount(), 0).isEmpty() || !sheet.cell(0, sheet.columnCount()).isEmpty())
                    std::abort();
                if (!sameCells(sheet, book.readSheet(i)))
                    std::abort();
            } catch (const qx::Error &) {
                // A damaged or oversized sheet: reported, not a fault.
            }
        }
    } catch (const qx::Error &) {
        // No package, or a damaged one.
    }
    return 0;
}
