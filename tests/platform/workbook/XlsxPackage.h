/*
 * Builds an XLSX package in memory from the parts a test supplies, and adds the content types,
 * root relationships, workbook and workbook relationships around them. build() gathers every part
 * as a ZipEntry in a fixed order, then hands each one to ZipWriter unless its name is in omitted.
 * A name found in replaced swaps in the stored entry whole, with its own compression, stated size
 * or precompressed bytes. worksheet() gives the wrapper that a sheet's rows need.
 */
#pragma once
// Small XLSX packages built in code: the sheets' XML, shared strings and
// styles are given by the test, the package parts around them made here.
// Sheet files are numbered against the workbook's order and listed in the
// relationships in reverse, so only a reader that follows r:id gets the
// right sheet.
#include "ZipWriter.h"

#include <QHash>
#include <QSet>

namespace wbtest {

// The rows go in unescaped, so a test can put any markup inside, well-formed or broken; the root
// also declares the r namespace.
inline QByteArray worksheet(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheetData>"
           + rows + "</sheetData></worksheet>";
}

struct XlsxPackage {
    struct SheetPart {
        QByteArray name;
        QByteArray xml;
    };
    QList<SheetPart> sheets;
    QByteArray sharedStrings; // the <si> items; empty: no part
    QByteArray styles;        // the children of <styleSheet>; empty: no part
    bool date1904 = false;
    // The replacing entry is added as it stands, so its name, data, compression and sizes all come
    // from the map's value and none from the built part.
    QHash<QByteArray, ZipEntry> replaced; // by part name
    // omitted is checked before replaced, so a part listed in both is left out.
    QSet<QByteArray> omitted;             // part names left out

    // Index 0 of 2 gives xl/worksheets/sheet2.xml, so the first sheet lives in the
    // highest-numbered file; this matches the Target that build() writes for rId10.
    static QByteArray sheetPart(int index, int count) { return "xl/worksheets/sheet" + QByteArray::number(count - index) + ".xml"; }

    QByteArray build() const
    {
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        QList<ZipEntry> parts;
        parts.append(ZipEntry{"[Content_Types].xml",
                      "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"});
        parts.append(ZipEntry{"_rels/.rels",
                      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\"><Relationship Id=\"rId1\" Type=\""
                          + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
        QByteArray list;
        QByteArray relationships;
        // The loop walks backwards, so the relationships list the last sheet first. Sheet i gets
        // rId(10 + i) and file size - i: with two sheets, rId11 → sheet1.xml is written before
        // rId10 → sheet2.xml.
        for (int i = int(sheets.size()) - 1; i >= 0; --i) {
            relationships += "<Relationship Id=\"rId" + QByteArray::number(10 + i) + "\" Type=\"" + rel
                             + "worksheet\" Target=\"worksheets/sheet" + QByteArray::number(sheets.size() - i)
                             + ".xml\"/>";
        }
        for (int i = 0; i < sheets.size(); ++i) {
            // sheetId counts up from 1 in workbook order, and r:id is the only link to the file,
            // because the file numbers run the other way.
            list += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + QByteArray::number(i + 1) + "\" r:id=\"rId"
                    + QByteArray::number(10 + i) + "\"/>";
            parts.append(ZipEntry{sheetPart(i, int(sheets.size())), sheets[i].xml});
        }
        if (!sharedStrings.isEmpty()) {
            // rId1 and rId2 are free here because the sheets start at rId10; the root
            // relationships file has its own separate rId1.
            relationships += "<Relationship Id=\"rId1\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
            parts.append(ZipEntry{"xl/sharedStrings.xml",
                          "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                          "main\">"
                              + sharedStrings + "</sst>"});
        }
        if (!styles.isEmpty()) {
            // This target starts at the package root, while the others are relative to xl/, so the
            // reader has to resolve both kinds.
            relationships += "<Relationship Id=\"rId2\" Type=\"" + rel + "styles\" Target=\"/xl/styles.xml\"/>";
            parts.append(ZipEntry{"xl/styles.xml",
                          "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/"
                          "spreadsheetml/2006/main\">"
                              + styles + "</styleSheet>"});
        }
        parts.append(ZipEntry{"xl/workbook.xml",
                      "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                      "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          + QByteArray(date1904 ? "<workbookPr date1904=\"1\"/>" : "") + "<sheets>" + list
                          + "</sheets></workbook>"});
        parts.append(ZipEntry{"xl/_rels/workbook.xml.rels",
                      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\">"
                          + relationships + "</Relationships>"});

        ZipWriter zip;
        for (const ZipEntry &part : parts) {
            if (omitted.contains(part.name))
                continue;
            // value() falls back to the built entry when the name has no replacement.
            zip.add(replaced.value(part.name, part));
        }
        return zip.finish();
    }
};

} // namespace wbtest
