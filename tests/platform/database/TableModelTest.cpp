#include "platform/core/Error.h"
#include "platform/database/Database.h"
#include "platform/database/TableModel.h"

#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qx::database;

namespace {

// Numbered rows that fail once at a given row, as a damaged page would.
class FailingRows : public RowSource
{
public:
    FailingRows(int total, int failAt) : m_total(total), m_failAt(failAt) {}

    QString fileName() const override { return QStringLiteral("/data/a.sdb"); }
    QString tableName() const override { return QStringLiteral("t"); }
    QList<Column> columns() const override { return {{QStringLiteral("n"), FieldKind::Integer}}; }

    bool fetch(int maxRows, QList<QStringList> &rows) override
    {
        for (int n = 0; n < maxRows; ++n) {
            if (m_next == m_failAt) {
                m_failAt = -1;
                throw qx::Error(QStringLiteral("Cannot read the table \"t\": disk I/O error"), fileName());
            }
            if (m_next == m_total)
                return false;
            rows.append({QString::number(m_next++)});
        }
        return true;
    }
    void restart() override { m_next = 0; }

private:
    int m_total;
    int m_failAt;
    int m_next = 0;
};

// Views fetch from inside painting, where an exception must not go: a
// failing batch is reported by signal, keeps what was read, and stops
// further fetching until a refresh.
TEST(TableModel, AFailingBatchIsReportedAndTheRowsReadStay)
{
    TableModel model(std::make_unique<FailingRows>(1000, 300));
    QSignalSpy failed(&model, &TableModel::fetchFailed);
    ASSERT_EQ(model.rowCount(), TableModel::FetchBatch);

    model.fetchMore({});
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("Cannot read the table \"t\": disk I/O error"));
    EXPECT_EQ(model.rowCount(), 300);
    EXPECT_EQ(model.data(model.index(299, 0)).toString(), QStringLiteral("299"));
    EXPECT_FALSE(model.canFetchMore({}));

    model.refresh();
    EXPECT_EQ(model.rowCount(), TableModel::FetchBatch);
    model.fetchAll();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(failed.count(), 1);
}

// A read the user stopped is not reported back to them; like a failure it
// ends the reading until a refresh.
TEST(TableModel, AStoppedReadIsNotReported)
{
    class StoppedRows : public FailingRows
    {
    public:
        StoppedRows() : FailingRows(1000, -1) {}
        bool fetch(int maxRows, QList<QStringList> &rows) override
        {
            if (m_stop)
                throw QueryCancelled(QStringLiteral("Cannot read the table \"t\": reading was stopped."), fileName());
            return FailingRows::fetch(maxRows, rows);
        }
        bool m_stop = false;
    };
    auto rows = std::make_unique<StoppedRows>();
    StoppedRows &source = *rows;
    TableModel model(std::move(rows));
    QSignalSpy failed(&model, &TableModel::fetchFailed);
    source.m_stop = true;
    model.fetchMore({});
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(model.rowCount(), TableModel::FetchBatch);
    EXPECT_FALSE(model.canFetchMore({}));
}

TEST(TableModel, AFailingFirstBatchFailsTheOpen)
{
    EXPECT_THROW(TableModel(std::make_unique<FailingRows>(10, 0)), qx::Error);
}

} // namespace
