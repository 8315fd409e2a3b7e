#pragma once
// The records the print window prints, from a client-dataset table or from a
// table of a database file, read the same way: a record at a time from the
// first, each value as text as the grids show it.
#include "platform/database/FieldKind.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qx::dataset {
class ClientDataSet;
}
namespace qx::database {
class RowSource;
}

namespace qx::app {

struct PrintField {
    QString name;
    database::FieldKind kind = database::FieldKind::Text;
    // Characters a text field holds; 0 for the other kinds. A database's
    // text columns declare none here and count as long.
    int size = 0;
};

// A value as text; nullopt for Null.
using PrintValue = std::optional<QString>;

class PrintRecords {
public:
    virtual ~PrintRecords();

    virtual QList<PrintField> fields() const = 0;
    // The number of records, or -1 when it is known only at the end.
    virtual qint64 count() const = 0;
    // The next record's values, one per field; false after the last. Raises
    // qx::Error when the table cannot be read.
    virtual bool next(QList<PrintValue> &AValues) = 0;
};

// The records of an open client dataset, in the order of its view. The
// dataset must stay open while they are read.
std::unique_ptr<PrintRecords> dataSetRecords(const dataset::ClientDataSet &ADataSet);

// The rows of a database table, read a batch at a time. A database hands
// rows over as text, so an empty value reads as Null.
std::unique_ptr<PrintRecords> databaseRecords(std::unique_ptr<database::RowSource> ARows);

} // namespace qx::app
