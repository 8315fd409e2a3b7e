/*
 * Puts two kinds of table behind the one PrintRecords interface, so the print window reads both
 * the same way. DataSetRecords walks a client dataset by record index and formats each value with
 * the database's displayText. DatabaseRecords pulls rows from a RowSource in batches of 256 and
 * hands back one row per next call.
 */
#include "app/PrintRecords.h"

#include "platform/database/RowSource.h"
#include "platform/dataset/ClientDataSet.h"

#include <limits>

namespace qx::app {

PrintRecords::~PrintRecords() = default;

namespace {

using database::FieldKind;
using dataset::FieldType;

// Dataset types map to database kinds so displayText formats both sources alike; String, and any
// type not listed, falls through to Text.
FieldKind kindOf(FieldType AType)
{
    switch (AType) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return FieldKind::Integer;
    case FieldType::Boolean:
        return FieldKind::Boolean;
    case FieldType::Float:
        return FieldKind::Float;
    case FieldType::DateTime:
        return FieldKind::DateTime;
    case FieldType::Memo:
        return FieldKind::Memo;
    case FieldType::Blob:
        return FieldKind::Blob;
    case FieldType::Graphic:
        return FieldKind::Graphic;
    case FieldType::String:
        break;
    }
    return FieldKind::Text;
}

class DataSetRecords : public PrintRecords {
public:
    explicit DataSetRecords(const dataset::ClientDataSet &ADataSet) : FDataSet(ADataSet)
    {
        for (const dataset::FieldDef &def : ADataSet.fieldDefs())
            FFields.append({def.name, kindOf(def.type), def.type == FieldType::String ? def.size : 0});
    }

    QList<PrintField> fields() const override { return FFields; }
    qint64 count() const override { return FDataSet.recordCount(); }

    bool next(QList<PrintValue> &AValues) override
    {
        if (FNext >= FDataSet.recordCount())
            return false;
        AValues.clear();
        for (int f = 0; f < FFields.size(); ++f) {
            const QVariant value = FDataSet.valueAt(FNext, f);
            // An invalid or null QVariant becomes nullopt, which the print treats as Null.
            if (value.isValid() && !value.isNull())
                AValues.append(database::displayText(FFields[f].kind, value));
            else
                AValues.append(std::nullopt);
        }
        ++FNext;
        return true;
    }

private:
    const dataset::ClientDataSet &FDataSet;
    QList<PrintField> FFields;
    int FNext = 0;
};

class DatabaseRecords : public PrintRecords {
public:
    static constexpr int Batch = 256;

    explicit DatabaseRecords(std::unique_ptr<database::RowSource> ARows) : FRows(std::move(ARows))
    {
        for (const database::Column &column : FRows->columns()) {
            const bool text = column.kind == FieldKind::Text || column.kind == FieldKind::Memo;
            // Text and memo columns get int's maximum as their size, so they always count as long.
            FFields.append({column.name, column.kind, text ? std::numeric_limits<int>::max() : 0});
        }
    }

    QList<PrintField> fields() const override { return FFields; }
    // The row total is known only after the last fetch.
    qint64 count() const override { return -1; }

    bool next(QList<PrintValue> &AValues) override
    {
        // A loop rather than an if, so a fetch that returns no rows while more remain just fetches
        // again. Rows from the last fetch are still read: if it yields 10 rows and returns false,
        // those 10 come out first, and only the next call returns false.
        while (FNext >= FBatch.size()) {
            if (FAtEnd)
                return false;
            FBatch.clear();
            FNext = 0;
            FAtEnd = !FRows->fetch(Batch, FBatch);
        }
        const QStringList &row = FBatch[FNext++];
        AValues.clear();
        for (int f = 0; f < FFields.size(); ++f) {
            // value gives an empty string for a column the row lacks, so a short row reads as Null
            // there.
            const QString text = row.value(f);
            AValues.append(text.isEmpty() ? PrintValue() : PrintValue(text));
        }
        return true;
    }

private:
    std::unique_ptr<database::RowSource> FRows;
    QList<PrintField> FFields;
    QList<QStringList> FBatch;
    int FNext = 0;
    bool FAtEnd = false;
};

} // namespace

std::unique_ptr<PrintRecords> dataSetRecords(const dataset::ClientDataSet &ADataSet)
{
    return std::make_unique<DataSetRecords>(ADataSet);
}

std::unique_ptr<PrintRecords> databaseRecords(std::unique_ptr<database::RowSource> ARows)
{
    return std::make_unique<DatabaseRecords>(std::move(ARows));
}

} // namespace qx::app
