#pragma once
// XLS workbooks (BIFF), read by freexl. freexl gives formula cells no value,
// so they show empty; dates come as freexl formats them (yyyy-MM-dd,
// hh:mm:ss), which matches the XLSX reader.
#include "platform/workbook/Workbook.h"

namespace qx::workbook {

class XlsWorkbook : public Workbook
{
public:
    // Opens and checks fileName. Raises qx::Error naming it when it is no
    // workbook freexl can read, is damaged, larger than
    // limits::MaxWorkbookFileBytes, or protected by a password.
    explicit XlsWorkbook(const QString &fileName);
    ~XlsWorkbook() override;

    QString fileName() const override { return m_fileName; }
    QStringList sheetNames() const override { return m_sheetNames; }
    Sheet readSheet(int index) const override;
    using Workbook::readSheet;

private:
    QString m_fileName;
    const void *m_handle = nullptr;
    QStringList m_sheetNames;
};

} // namespace qx::workbook
