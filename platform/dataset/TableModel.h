#pragma once
// A client dataset as a Qt table model, for grids: one row per record of the
// cursor's view (and the record being appended, after the others), one
// column per field. Editing a cell moves the cursor to that record and puts
// it into edit state; the record is posted when the cursor moves on or is
// posted, as with the bound boxes of a record mapper.
#include <QAbstractTableModel>
#include <QPointer>

namespace qx::dataset {

class ClientDataSet;

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(ClientDataSet &ADataSet, QObject *AParent = nullptr);

    int rowCount(const QModelIndex &AParent = {}) const override;
    int columnCount(const QModelIndex &AParent = {}) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

    ClientDataSet &dataSet() const { return *FDataSet; }

private:
    QPointer<ClientDataSet> FDataSet;
    int FRows = 0;
    int FColumns = 0;
};

} // namespace qx::dataset
