/*
 * Presents a client dataset as a flat Qt table model, reading each cell through valueAt and
 * writing edits through the dataset's cursor. While the dataset is in Insert state, rowCount
 * counts one extra row for the record being appended. dataChanged resets the whole model;
 * currentChanged resets only when the row count has moved, and otherwise repaints the current row.
 * FRows and FColumns hold the counts as of the last reset, which is how currentChanged tells an
 * added or cancelled insert row from an edit.
 */
#include "platform/dataset/TableModel.h"

#include "platform/dataset/ClientDataSet.h"

namespace qx::dataset {

TableModel::TableModel(ClientDataSet &ADataSet, QObject *AParent) : QAbstractTableModel(AParent), FDataSet(&ADataSet)
{
    // An empty reset makes views drop everything and ask for all rows and columns again.
    const auto reset = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(&ADataSet, &ClientDataSet::dataChanged, this, reset);
    // The edit buffer and an appended record show in the current row.
    connect(&ADataSet, &ClientDataSet::currentChanged, this, [this, reset] {
        const int rows = rowCount();
        // Entering or leaving Insert state moves the row count by one, for example 10 records plus
        // an insert give 11 against a cached 10, and that needs a reset.
        if (rows != FRows) {
            reset();
            return;
        }
        const int row = FDataSet->recNo();
        // A change within the same rows only repaints the cursor's row across all columns.
        if (row >= 0 && row < rows && FColumns > 0)
            emit dataChanged(index(row, 0), index(row, FColumns - 1));
    });
    // Caches the counts after every reset, including those from dataChanged.
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        FRows = rowCount();
        FColumns = columnCount();
    });
    FRows = rowCount();
    FColumns = columnCount();
}

int TableModel::rowCount(const QModelIndex &AParent) const
{
    // A flat model: a valid parent has no children, and an inactive dataset has no rows.
    if (AParent.isValid() || !FDataSet || !FDataSet->active())
        return 0;
    return FDataSet->recordCount() + (FDataSet->state() == ClientDataSet::State::Insert ? 1 : 0);
}

int TableModel::columnCount(const QModelIndex &AParent) const
{
    if (AParent.isValid() || !FDataSet)
        return 0;
    return FDataSet->fieldCount();
}

QVariant TableModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid() || !FDataSet || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
        return {};
    const QVariant value = FDataSet->valueAt(AIndex.row(), AIndex.column());
    // Bytes display as a count such as "(3 bytes)"; EditRole still returns the raw bytes.
    if (ARole == Qt::DisplayRole && value.typeId() == QMetaType::QByteArray)
        return tr("(%n bytes)", nullptr, int(value.toByteArray().size()));
    return value;
}

bool TableModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
    if (!AIndex.isValid() || !FDataSet || ARole != Qt::EditRole || !(flags(AIndex) & Qt::ItemIsEditable))
        return false;
    ClientDataSet &ds = *FDataSet;
    // Editing a cell of another row moves the cursor there first, so the value lands in that row's
    // record.
    if (AIndex.row() != ds.recNo())
        ds.moveTo(AIndex.row());
    // A record already in edit or insert state keeps its buffer.
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.setValue(AIndex.column(), AValue);
    return true;
}

QVariant TableModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (ARole != Qt::DisplayRole || !FDataSet)
        return {};
    if (AOrientation == Qt::Horizontal)
        return ASection >= 0 && ASection < FDataSet->fieldCount() ? FDataSet->fieldDefs()[ASection].name : QVariant();
    // Row headers count from 1: row 0 shows 1.
    return ASection + 1;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &AIndex) const
{
    if (!AIndex.isValid() || !FDataSet)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const FieldType type = FDataSet->fieldDefs()[AIndex.column()].type;
    // Auto-increment keys and byte fields are read-only in the grid.
    if (type != FieldType::AutoInc && type != FieldType::Blob && type != FieldType::Graphic)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace qx::dataset
