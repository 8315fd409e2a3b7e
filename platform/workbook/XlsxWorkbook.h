#pragma once
// XLSX workbooks: the zip package read through libzip, its XML parts with
// QXmlStreamReader. The sheets come in the workbook's order and are found
// through its relationships; cells take their text from shared strings
// (rich runs joined, phonetic runs left out), inline strings or numbers, and
// numbers under a date format read as dates. Damaged parts and parts beyond
// the limits of platform/core/Limits.h raise qx::Error.
#include "platform/workbook/CellFormat.h"
#include "platform/workbook/Workbook.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace qx::workbook {

class ZipArchive;

class XlsxWorkbook : public Workbook
{
public:
    // Reads the package's workbook part, shared strings and styles. Raises
    // qx::Error naming fileName (which only messages use) when the package
    // is damaged.
    explicit XlsxWorkbook(QByteArray bytes, const QString &fileName = {});
    ~XlsxWorkbook() override;

    QString fileName() const override { return m_fileName; }
    QStringList sheetNames() const override;
    Sheet readSheet(int index) const override;
    using Workbook::readSheet;

private:
    struct SheetEntry
    {
        QString name;
        QString part; // empty when the workbook's relationships do not name one
    };

    void readPackage();
    Sheet parseSheet(const SheetEntry &entry) const;

    QString m_fileName;
    std::unique_ptr<ZipArchive> m_zip;
    QList<SheetEntry> m_sheets;
    QStringList m_sharedStrings;
    QList<DateKind> m_styleDateKinds; // by cell style index
    bool m_date1904 = false;
};

} // namespace qx::workbook
