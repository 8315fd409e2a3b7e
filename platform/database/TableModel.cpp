/*
 * Shows a RowSource's rows to Qt views as a flat table of display texts, read lazily. The
 * constructor takes the columns and a first batch, views pull further batches through canFetchMore
 * and fetchMore, fetchAll reads to the end, and refresh restarts the source and reads anew.
 * appendRows is the only path by which rows enter, bounded by a cell limit shared among the
 * columns, and m_atEnd stops all further reading once the source ends, fails or reaches that
 * bound. Errors leave as exceptions, except from fetchMore, which emits fetchFailed.
 */
#include "platform/database/TableModel.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/database/Database.h"

#include <QLocale>

namespace qx::database {

RowSource::~RowSource() = default;

TableModel::TableModel(std::unique_ptr<RowSource> source, QObject *parent)
    : QAbstractTableModel(parent), m_source(std::move(source))
{
    m_columns = m_source->columns();
    // Can raise like appendRows, so a failing first read or an over-large first batch leaves the
    // constructor.
    appendRows(FetchBatch);
}

TableModel::~TableModel() = default;

QString TableModel::fileName() const
{
    return m_source->fileName();
}

QString TableModel::tableName() const
{
    return m_source->tableName();
}

FieldKind TableModel::fieldKind(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].kind : FieldKind::Text;
}

qint64 TableModel::rowLimit() const
{
    // With 8 columns the grid holds MaxDatabaseGridCells / 8 rows; a table with no columns divides
    // by 1 rather than zero.
    return qx::limits::MaxDatabaseGridCells / std::max<qint64>(1, m_columns.size());
}

void TableModel::appendRows(int maxRows)
{
    if (m_atEnd)
        return;
    // However far a view scrolls, an endless view or a huge table fills the
    // grid only up to the bound; what was read stays shown.
    const qint64 room = rowLimit() - m_rows.size();
    QList<QStringList> batch;
    bool more = true;
    try {
        // A negative maxRows means read up to the bound, in pieces of 16 batches so that no single
        // fetch asks for everything at once.
        if (maxRows < 0) {
            while (more && batch.size() < room)
                more = m_source->fetch(int(std::min<qint64>(FetchBatch * 16, room - batch.size())), batch);
        } else {
            more = m_source->fetch(int(std::min<qint64>(maxRows, room)), batch);
        }
    } catch (...) {
        // What was read before the failure is shown; nothing more is asked for.
        m_atEnd = true;
        if (!batch.isEmpty()) {
            beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + batch.size() - 1));
            m_rows.append(std::move(batch));
            endInsertRows();
        }
        throw;
    }
    m_atEnd = !more;
    if (!batch.isEmpty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + batch.size() - 1));
        m_rows.append(std::move(batch));
        endInsertRows();
    }
    // Only when rows remain unread: a table that ends exactly at the bound reads fully and raises
    // nothing.
    if (more && m_rows.size() >= rowLimit()) {
        m_atEnd = true;
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        throw qx::Error(cannotReadTable(fileName(), tableName(),
                                        QStringLiteral("a grid holds at most %1 values of a table; the first %2 rows "
                                                       "are shown.")
                                            .arg(english.toString(qx::limits::MaxDatabaseGridCells),
                                                 english.toString(qint64(m_rows.size())))),
                        fileName());
    }
}

void TableModel::fetchAll()
{
    appendRows(-1);
}

void TableModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    // Releases the old rows' memory before the table is read again.
    m_rows.squeeze();
    m_atEnd = false;
    try {
        m_source->restart();
    } catch (...) {
        // A failed restart leaves an empty model that asks the source for nothing more until the
        // next refresh.
        m_atEnd = true;
        endResetModel();
        throw;
    }
    endResetModel();
    // The first batch is read after the reset ends, so views see it as inserted rows.
    appendRows(FetchBatch);
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const QStringList &row = m_rows[index.row()];
    // A row shorter than the column list shows empty cells instead of reading past its end.
    return index.column() < row.size() ? QVariant(row[index.column()]) : QVariant();
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_columns.size())
        return m_columns[section].name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool TableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void TableModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // Views ask from inside painting and scrolling, where an exception must
    // not go; the failure is reported instead.
    try {
        appendRows(FetchBatch);
    } catch (const QueryCancelled &) {
        // The user stopped it, and knows.
    } catch (const qx::Error &e) {
        emit fetchFailed(e.message());
    } catch (const std::exception &e) {
        emit fetchFailed(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace qx::database
