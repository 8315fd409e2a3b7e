/*
 * Tests the Qt bindings that follow one ClientDataSet cursor: TableModel for grids, RecordMapper
 * for editors bound to a field, and DataNavigator for button bars. The Groups fixture builds a
 * two-record table indexed by Name and leaves the cursor on its first row.
 */
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataNavigator.h"
#include "platform/dataset/RecordMapper.h"
#include "platform/dataset/TableModel.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qx::dataset;

namespace {

struct Groups {
    ClientDataSet ds;
    Groups()
    {
        ds.setFieldDefs({{"ID", FieldType::AutoInc}, {"Name", FieldType::String, 5}});
        ds.createDataSet();
        for (const char *name : {"Work", "Home"}) {
            ds.append();
            ds.setValue("Name", name);
            ds.post();
        }
        // Sorting by Name puts Home (ID 2) at row 0 and Work (ID 1) at row 1.
        ds.setIndexFieldNames("Name");
        ds.first();
    }
};

TEST(TableBinding, GridShowsTheViewAndEditsTheRecord)
{
    Groups g;
    TableModel model(g.ds);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole), QVariant("Name"));
    EXPECT_EQ(model.index(0, 1).data(), QVariant("Home"));
    // Column 0 is the AutoInc key, which the grid must not offer for editing.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable) << "the key";

    // Writing through the model puts the cursor into Edit on row 1, Work, rather than posting at
    // once.
    ASSERT_TRUE(model.setData(model.index(1, 1), "Zoo", Qt::EditRole));
    EXPECT_EQ(g.ds.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(model.index(1, 1).data(), QVariant("Zoo")) << "the edit buffer shows";
    g.ds.post();

    g.ds.append();
    // An appended, unposted record adds a row, and cancel removes it again.
    EXPECT_EQ(model.rowCount(), 3) << "the new record shows after the others";
    g.ds.cancel();
    EXPECT_EQ(model.rowCount(), 2);
}

TEST(TableBinding, BoundBoxFollowsTheCursorAndKeepsToTheFieldSize)
{
    Groups g;
    QLineEdit box;
    RecordMapper mapper(g.ds);
    mapper.bind(&box, "Name");
    EXPECT_EQ(box.text(), "Home");
    EXPECT_EQ(box.maxLength(), 5);

    g.ds.next();
    EXPECT_EQ(box.text(), "Work");

    box.selectAll();
    // maxLength comes from the field size 5, so the sixth key is dropped. Typing also starts an
    // edit.
    QTest::keyClicks(&box, "Office"); // one character too many
    EXPECT_EQ(box.text(), "Offic");
    EXPECT_EQ(g.ds.state(), ClientDataSet::State::Edit);
    g.ds.post();
    g.ds.setIndexFieldNames({});
    g.ds.first();
    // Back in key order, first is ID 1, the record that read Work, and it now holds the posted
    // "Offic".
    EXPECT_EQ(box.text(), "Offic");
}

TEST(TableBinding, NavigatorEnablesWhatCanRun)
{
    Groups g;
    DataNavigator nav(g.ds, DataNavigator::First | DataNavigator::Next | DataNavigator::Post | DataNavigator::Delete);
    // On the first record in browse state there is nowhere to go back to and nothing to post, so
    // First and Post are disabled.
    EXPECT_FALSE(nav.button(DataNavigator::First)->isEnabled());
    EXPECT_FALSE(nav.button(DataNavigator::Post)->isEnabled());
    nav.button(DataNavigator::Next)->click();
    EXPECT_EQ(g.ds.asString("Name"), "Work");
    EXPECT_FALSE(nav.button(DataNavigator::Next)->isEnabled());

    bool asked = false;
    // The callback answers false, so pressing Delete asks and then deletes nothing.
    nav.setConfirmDelete([&] {
        asked = true;
        return false;
    });
    nav.button(DataNavigator::Delete)->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(g.ds.recordCount(), 2);
}

} // namespace
