/*
 * Reads an XLSX package held in memory. The constructor opens the zip and, in readPackage, follows
 * the package relationships to the workbook part, lists its sheets, loads every shared string and
 * turns the cell styles into date kinds. readSheet later parses one worksheet part on demand using
 * those tables. Every XML part goes through PartReader, which rejects DTDs and turns parse errors
 * into PackageError; the constructor and readSheet convert PackageError and SheetTooLarge into
 * qx::Error naming the file and the sheet.
 */
#include "platform/workbook/XlsxWorkbook.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/workbook/PackageError.h"
#include "platform/workbook/ZipArchive.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

namespace qx::workbook {

namespace {

// The largest grid a sheet may have; 16384 columns end at "XFD".
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// The namespace bound to the reserved xml prefix, used to find xml:space.
const QString XmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

struct Relationship
{
    QString type;
    QString target; // a part name, resolved against the source part
};

// A reader over one part that refuses document type declarations (no part
// of a workbook has one, and they are how entity bombs come in).
class PartReader : public QXmlStreamReader
{
public:
    PartReader(const QByteArray &bytes, const QString &part) : QXmlStreamReader(bytes), m_part(part) {}

    // The next token; raises PackageError at an error or a DTD.
    bool next()
    {
        // atEnd is also true after an error, so check runs before the end is reported.
        if (atEnd()) {
            check();
            return false;
        }
        const TokenType token = readNext();
        // Throwing at the DTD token stops the part before any content that could use its
        // declarations.
        if (token == DTD)
            throw PackageError(QStringLiteral("the part \"%1\" has a document type declaration.").arg(m_part));
        if (token == Invalid) {
            check();
            return false;
        }
        return true;
    }

    void check() const
    {
        if (hasError())
            throw PackageError(QStringLiteral("the part \"%1\" is damaged (%2, line %3).")
                                   .arg(m_part, errorString())
                                   .arg(lineNumber()));
    }

    // Compares the local name only, so a prefixed element such as x:row matches as well.
    bool startOf(QLatin1String local) const { return isStartElement() && name() == local; }

private:
    QString m_part;
};

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    // "xl/worksheets/sheet1.xml" gives "xl/worksheets"; a name without a slash gives an empty
    // folder.
    return slash < 0 ? QString() : part.left(slash);
}

// target (a relative or absolute URI in the package) as a part name.
QString resolvePart(const QString &sourcePart, const QString &target)
{
    QString path = QUrl::fromPercentEncoding(target.toUtf8());
    if (path.startsWith(u'/')) {
        // A leading slash means the package root.
        path.remove(0, 1);
    } else {
        const QString folder = folderOf(sourcePart);
        // From "xl/workbook.xml", the target "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml".
        if (!folder.isEmpty())
            path = folder + u'/' + path;
    }
    // Resolve "." and ".." by hand: a name never climbs out of the package.
    QStringList parts;
    // Empty segments vanish, so "a//b" becomes "a/b"; "xl/../docProps/app.xml" becomes
    // "docProps/app.xml".
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            // A ".." above the root yields an empty name, which readPart treats as absent.
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        parts.append(segment);
    }
    return parts.join(u'/');
}

QString relationshipsPartOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a part at the root gives "_rels/"
    // plus its name plus ".rels".
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

std::optional<QByteArray> readPart(const ZipArchive &zip, const QString &part)
{
    // An empty name, from a missing relationship or a refused target, is answered as absent
    // without asking the archive.
    if (part.isEmpty())
        return std::nullopt;
    // Every part is read with limits::MaxWorkbookPartBytes as its cap.
    return zip.read(part, qx::limits::MaxWorkbookPartBytes);
}

// The relationships of sourcePart ("" for the package itself), by id.
QHash<QString, Relationship> readRelationships(const ZipArchive &zip, const QString &sourcePart)
{
    QHash<QString, Relationship> relationships;
    const QString partName =
        sourcePart.isEmpty() ? QStringLiteral("_rels/.rels") : relationshipsPartOf(sourcePart);
    const std::optional<QByteArray> bytes = readPart(zip, partName);
    // A package without this relationships part simply has no relationships.
    if (!bytes)
        return relationships;
    PartReader reader(*bytes, partName);
    while (reader.next()) {
        if (!reader.startOf(QLatin1String("Relationship")))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // External targets point outside the package and are never read.
        if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        // A repeated Id keeps the last entry, because QHash::insert replaces.
        relationships.insert(attributes.value(QLatin1String("Id")).toString(),
                             {attributes.value(QLatin1String("Type")).toString(),
                              resolvePart(sourcePart, attributes.value(QLatin1String("Target")).toString())});
    }
    return relationships;
}

QString targetOfType(const QHash<QString, Relationship> &relationships, QLatin1String typeEnd)
{
    for (const Relationship &relationship : relationships) {
        // Matches on the end of the type URI; when several match, the first one met in the hash's
        // order is taken.
        if (relationship.type.endsWith(typeEnd))
            return relationship.target;
    }
    return {};
}

bool isXmlSpace(QChar c)
{
    // Only the four white-space characters of XML; other Unicode spaces count as content.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Characters the file format cannot hold directly are written as _xHHHH_.
QString decodeEscapes(const QString &text)
{
    // Without "_x" the input is returned as it is, sharing its data.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // All seven characters are needed: "_x0041_" decodes to "A", while "_x004_" or "_xZZZZ_"
        // pass through as written.
        if (text[i] == u'_' && i + 6 < n && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                // Each escape makes one UTF-16 unit, so a surrogate pair needs two escapes.
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a <t> element. Without xml:space="preserve" its leading and
// trailing white space is layout, not content.
QString readTextElement(PartReader &reader)
{
    // Read before readElementText, which moves the reader past the element.
    const bool preserve =
        reader.attributes().value(XmlNamespace, QLatin1String("space")) == QLatin1String("preserve");
    QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
    // readElementText reports errors only through the reader's state, so the state is checked
    // here.
    reader.check();
    if (!preserve) {
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && isXmlSpace(text[start]))
            ++start;
        while (end > start && isXmlSpace(text[end - 1]))
            --end;
        text = text.mid(start, end - start);
    }
    return text;
}

// The text of a string item (<si> or <is>): a plain <t>, or rich runs <r>
// whose <t> texts join. Phonetic runs (<rPh>) are reading aids, not text.
QString readStringItem(PartReader &reader)
{
    QString text;
    // Runs until the end of the enclosing item, which leaves the reader on its end tag for the
    // caller's loop.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("t")) {
            text += readTextElement(reader);
        } else if (reader.name() == QLatin1String("r")) {
            // Inside a run only <t> holds text; run properties and anything else are skipped.
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("t"))
                    text += readTextElement(reader);
                else
                    reader.skipCurrentElement();
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    reader.check();
    // Escapes are decoded once, over the joined text.
    return decodeEscapes(text);
}

// "B12" -> row 11, column 1. Raises PackageError on anything else or beyond
// the format's last row and column.
void parseCellReference(QStringView ref, int &row, int &column)
{
    qsizetype i = 0;
    qint64 col = 0;
    // At most four ASCII letters in either case; together with the 8-digit cap below, neither
    // counter can overflow.
    while (i < ref.size() && i < 4 && ref[i].isLetter() && ref[i].toUpper() >= u'A' && ref[i].toUpper() <= u'Z') {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    qint64 r = 0;
    const qsizetype digitsStart = i;
    while (i < ref.size() && i - digitsStart < 8 && ref[i] >= u'0' && ref[i] <= u'9') {
        r = r * 10 + (ref[i].unicode() - u'0');
        ++i;
    }
    // "XFD1" gives column 24*676+6*26+4 = 16384, the last one allowed, whereas "XFE1", "A0", "12",
    // "$A$1" and "A1B" are all refused.
    if (col == 0 || i == digitsStart || i != ref.size() || r < 1 || r > MaxRows || col > MaxColumns)
        throw PackageError(QStringLiteral("the cell reference \"%1\" is not valid.").arg(ref.toString()));
    row = int(r - 1);
    column = int(col - 1);
}

} // namespace

XlsxWorkbook::XlsxWorkbook(QByteArray bytes, const QString &fileName) : m_fileName(fileName)
{
    try {
        // A PackageError from the archive or from readPackage is reported as an unreadable
        // workbook.
        m_zip = std::make_unique<ZipArchive>(std::move(bytes));
        readPackage();
    } catch (const PackageError &e) {
        throw qx::Error(cannotReadWorkbook(m_fileName, e.reason()), m_fileName);
    }
}

XlsxWorkbook::~XlsxWorkbook() = default;

void XlsxWorkbook::readPackage()
{
    // The package's officeDocument relationship names the workbook part; when there is none,
    // "xl/workbook.xml" is tried.
    QString workbookPart = targetOfType(readRelationships(*m_zip, {}), QLatin1String("/officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    const std::optional<QByteArray> workbook = readPart(*m_zip, workbookPart);
    if (!workbook)
        throw PackageError(QStringLiteral("it has no workbook part."));

    // The targets of the sheets, the shared strings and the styles resolve against the workbook
    // part.
    const QHash<QString, Relationship> relationships = readRelationships(*m_zip, workbookPart);
    PartReader reader(*workbook, workbookPart);
    while (reader.next()) {
        if (reader.startOf(QLatin1String("workbookPr"))) {
            const QStringView value = reader.attributes().value(QLatin1String("date1904"));
            // Both spellings of true are accepted; anything else, or no attribute at all, means
            // the 1900 system.
            m_date1904 = value == QLatin1String("1") || value == QLatin1String("true");
        } else if (reader.startOf(QLatin1String("sheet"))) {
            if (m_sheets.size() >= qx::limits::MaxListItems)
                throw PackageError(QStringLiteral("it has more than %1 sheets.").arg(qx::limits::MaxListItems));
            SheetEntry entry;
            QString id;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                // The name is the unqualified attribute, while the id is whichever namespaced
                // attribute is called id.
                if (attribute.name() == QLatin1String("name") && attribute.namespaceUri().isEmpty())
                    entry.name = attribute.value().toString();
                else if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
                    id = attribute.value().toString();
            }
            // An unknown or missing id leaves the part empty, so reading that sheet later fails as
            // a missing part.
            entry.part = relationships.value(id).target;
            m_sheets.append(entry);
        }
    }

    const QString sharedPart = targetOfType(relationships, QLatin1String("/sharedStrings"));
    // Without a shared strings part, every "s" cell later fails its index check.
    if (const std::optional<QByteArray> shared = readPart(*m_zip, sharedPart)) {
        PartReader sst(*shared, sharedPart);
        while (sst.next()) {
            if (!sst.startOf(QLatin1String("si")))
                continue;
            if (m_sharedStrings.size() >= qx::limits::MaxWorkbookSharedStrings)
                throw PackageError(QStringLiteral("it shares more than %1 strings.")
                                       .arg(qx::limits::MaxWorkbookSharedStrings));
            // readStringItem consumes the whole <si>, so the indexes follow document order.
            m_sharedStrings.append(readStringItem(sst));
        }
    }

    const QString stylesPart = targetOfType(relationships, QLatin1String("/styles"));
    if (const std::optional<QByteArray> styles = readPart(*m_zip, stylesPart)) {
        PartReader xml(*styles, stylesPart);
        QHash<int, QString> codes;
        QList<int> formats;
        bool inCellFormats = false;
        while (xml.next()) {
            if (xml.startOf(QLatin1String("numFmt"))) {
                // Custom format codes by id, gathered wherever they appear in the part; a repeated
                // id keeps the last code.
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.startOf(QLatin1String("cellXfs"))) {
                inCellFormats = true;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellFormats = false;
            } else if (inCellFormats && xml.startOf(QLatin1String("xf"))) {
                // Only <xf> elements inside <cellXfs> count: a cell's s attribute indexes this
                // list, and <xf> elements from elsewhere would shift it.
                if (formats.size() >= qx::limits::MaxListItems)
                    throw PackageError(QStringLiteral("it has more than %1 cell styles.").arg(qx::limits::MaxListItems));
                formats.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        }
        // An id without a custom code passes an empty code, so dateKindOf falls back to its
        // built-in table; a missing numFmtId reads as 0.
        for (int id : formats)
            m_styleDateKinds.append(dateKindOf(id, codes.value(id)));
    }
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    for (const SheetEntry &entry : m_sheets)
        names.append(entry.name);
    return names;
}

Sheet XlsxWorkbook::readSheet(int index) const
{
    // Without a valid entry there is no name, so the message uses the 1-based number instead.
    if (index < 0 || index >= m_sheets.size())
        throw qx::Error(cannotReadSheet(m_fileName, QString::number(index + 1),
                                        QStringLiteral("the workbook has no such sheet.")),
                        m_fileName);
    const SheetEntry &entry = m_sheets[index];
    try {
        return parseSheet(entry);
    } catch (const PackageError &e) {
        throw qx::Error(cannotReadSheet(m_fileName, entry.name, e.reason()), m_fileName);
    } catch (const SheetTooLarge &) {
        // SheetTooLarge carries no reason of its own; sheetTooLarge builds the message with the
        // limit.
        throw qx::Error(sheetTooLarge(m_fileName, entry.name), m_fileName);
    }
}

Sheet XlsxWorkbook::parseSheet(const SheetEntry &entry) const
{
    const std::optional<QByteArray> bytes = readPart(*m_zip, entry.part);
    // An empty part name, left by an unresolved sheet id, lands here too.
    if (!bytes)
        throw PackageError(QStringLiteral("its part is missing from the package."));

    Sheet sheet;
    sheet.name = entry.name;
    PartReader reader(*bytes, entry.part);
    // Hold the position of the last row and cell, so that elements without a reference can follow
    // on from it.
    int row = -1;
    int column = -1;
    qint64 lastRow = -1;
    qint64 lastColumn = -1;
    // Elements count whatever they hold: a part of empty or repeated cells
    // costs as much to read as one of values.
    qint64 rowElements = 0;
    qint64 cellElements = 0;
    while (reader.next()) {
        if (reader.startOf(QLatin1String("row"))) {
            // Counting elements rather than distinct rows bounds the work even when rows repeat a
            // number.
            if (++rowElements > MaxRows)
                throw PackageError(QStringLiteral("it has more rows than a sheet can have."));
            const QStringView r = reader.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                // A row without r follows the previous row, and the first such row is row 0.
                ++row;
            } else {
                bool ok = false;
                const int number = r.toInt(&ok);
                if (!ok || number < 1 || number > MaxRows)
                    throw PackageError(QStringLiteral("the row number \"%1\" is not valid.").arg(r.toString()));
                row = number - 1;
            }
            // Cells without a reference in the new row start again from column A.
            column = -1;
            // Only the unnumbered step can get here: from the last row, ++row gives 1048576.
            if (row >= MaxRows)
                throw PackageError(QStringLiteral("it has more rows than a sheet can have."));
            continue;
        }
        if (!reader.startOf(QLatin1String("c")))
            continue;
        if (++cellElements > qx::limits::MaxSheetCells)
            throw SheetTooLarge();

        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView ref = attributes.value(QLatin1String("r"));
        if (ref.isEmpty()) {
            // Without a reference a cell follows the one before it.
            row = std::max(row, 0);
            // row was raised to 0 just above for a cell that comes before any <row>; the column
            // steps on from the previous cell.
            if (++column >= MaxColumns)
                throw PackageError(QStringLiteral("a row has more cells than a sheet can have."));
        } else {
            // A reference sets both row and column, overriding the row element's number, and later
            // cells without a reference continue from it.
            parseCellReference(ref, row, column);
        }
        const QString type = attributes.value(QLatin1String("t")).toString();
        bool styleOk = false;
        // An absent or non-numeric s leaves styleOk false, so a number is shown plainly.
        const int style = attributes.value(QLatin1String("s")).toInt(&styleOk);

        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        // Only <v> and <is> are read; a formula in <f> is skipped and its cached result in <v> is
        // shown.
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("v")) {
                value = reader.readElementText(QXmlStreamReader::SkipChildElements);
                hasValue = true;
            } else if (reader.name() == QLatin1String("is")) {
                inlineText = readStringItem(reader);
                hasInline = true;
            } else {
                reader.skipCurrentElement();
            }
        }
        reader.check();

        QString text;
        // inlineStr takes the inline text even when a <v> is present too.
        if (type == QLatin1String("inlineStr")) {
            text = inlineText;
        } else if (!hasValue) {
            // With no <v>, an inline string is still taken whatever the type; otherwise the cell
            // ends up empty and is not stored.
            text = hasInline ? inlineText : QString();
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            // The index is trimmed and range-checked, and the message shows at most 20 characters
            // of it.
            const qint64 at = value.trimmed().toLongLong(&ok);
            if (!ok || at < 0 || at >= m_sharedStrings.size())
                throw PackageError(QStringLiteral("a cell refers to the shared string \"%1\", which does not exist.")
                                       .arg(value.left(20)));
            text = m_sharedStrings[at];
        } else if (type == QLatin1String("b")) {
            // Only "1" is TRUE; any other value, "true" included, shows FALSE.
            text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
            // Formula strings, error values and ISO 8601 dates are shown as stored, with escapes
            // decoded.
            text = decodeEscapes(value);
        } else {
            bool ok = false;
            // Numbers and unknown types: text that does not parse as a double is shown as stored.
            const double number = value.trimmed().toDouble(&ok);
            if (!ok) {
                text = value;
            } else {
                // A style index outside the list, or no styles part at all, means a plain number.
                const DateKind kind = styleOk && style >= 0 && style < m_styleDateKinds.size()
                                          ? m_styleDateKinds[style]
                                          : DateKind::None;
                text = kind == DateKind::None ? numberText(number) : serialDateText(number, kind, m_date1904);
            }
        }
        // Empty results are not stored and do not widen the bounds.
        if (text.isEmpty())
            continue;
        lastRow = std::max<qint64>(lastRow, row);
        lastColumn = std::max<qint64>(lastColumn, column);
        // Bounds the grid the Sheet will report, rows times columns, rather than the stored cells:
        // values only in A1 and in the 1000th row and 1000th column make 1,000,000 cells.
        if ((lastRow + 1) * (lastColumn + 1) > qx::limits::MaxSheetCells)
            throw SheetTooLarge();
        sheet.setCell(row, column, text);
    }
    return sheet;
}

} // namespace qx::workbook
