#pragma once
// A read-only grid model of one database table, read lazily: it holds the
// rows a view has asked for so far (a batch when it opens, more as the view
// scrolls), so memory follows what is shown rather than the table's size.
#include "platform/database/RowSource.h"

#include <QAbstractTableModel>

#include <memory>

namespace qx::database {

class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int FetchBatch = 256;

    // Takes the table's rows and reads the first batch; raises qx::Error
    // naming the file and the table when that fails.
    explicit TableModel(std::unique_ptr<RowSource> source, QObject *parent = nullptr);
    ~TableModel() override;

    QString fileName() const;
    QString tableName() const;
    const QList<Column> &columns() const { return m_columns; }
    FieldKind fieldKind(int column) const;

    // True once every row of the table has been read, or as many as the
    // grid holds (limits::MaxDatabaseGridCells values).
    bool allFetched() const { return m_atEnd; }
    // Reads every remaining row, up to the grid's bound. Raises qx::Error,
    // also when the bound stops it (the rows read stay).
    void fetchAll();
    // Reads the table anew from its first batch (a navigator's "refresh").
    // Raises qx::Error; the model is then empty.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A batch a view asked for could not be read, or the grid's bound was
    // reached. The rows read before stay; no further batch is asked for
    // until refresh. A read the user cancelled stops the same way, silently.
    void fetchFailed(const QString &message);

private:
    qint64 rowLimit() const;
    // Reads up to maxRows more rows (all when negative) and inserts them.
    void appendRows(int maxRows);

    std::unique_ptr<RowSource> m_source;
    QList<Column> m_columns;
    QList<QStringList> m_rows;
    bool m_atEnd = false;
};

} // namespace qx::database
