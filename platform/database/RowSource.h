#pragma once
// The rows of one table as a back end delivers them: its columns first, then
// the rows in order, a batch at a time, so that nothing is read before a
// view asks for it.
#include "platform/database/FieldKind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qx::database {

struct Column
{
    QString name;
    FieldKind kind = FieldKind::Text;
};

class RowSource
{
public:
    virtual ~RowSource();

    // The user's file and the table, for messages.
    virtual QString fileName() const = 0;
    virtual QString tableName() const = 0;
    virtual QList<Column> columns() const = 0;

    // Appends up to maxRows further rows to rows, each as the grid shows it
    // (one text per column, see displayText). Answers false once the table
    // has no more rows. Raises qx::Error naming the file and the table when
    // the database cannot deliver them.
    virtual bool fetch(int maxRows, QList<QStringList> &rows) = 0;

    // Starts again from the first row, reading the table anew. Raises like
    // fetch.
    virtual void restart() = 0;
};

} // namespace qx::database
