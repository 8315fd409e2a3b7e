/*
 * Builds a toolbar of buttons that drive one ClientDataSet: each button the caller's flags select
 * runs one cursor call when clicked, and every button is enabled or disabled again from the
 * cursor's state whenever it signals currentChanged or dataChanged. Buttons appear in the table's
 * order, and the Delete button can first ask FConfirmDelete.
 */
#include "platform/dataset/DataNavigator.h"

#include "platform/dataset/ClientDataSet.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace qx::dataset {

DataNavigator::DataNavigator(ClientDataSet &ADataSet, Buttons AButtons, QWidget *AParent)
    : QWidget(AParent), FDataSet(&ADataSet)
{
    struct ButtonDef {
        Button button;
        const char *text;
        const char *hint;
        std::function<void(ClientDataSet &)> action;
    };
    // Refresh only moves to the first record, which posts a pending edit on the way.
    const ButtonDef buttonDefs[] = {
        {First, "|<", "First record", [](ClientDataSet &d) { d.first(); }},
        {Prior, "<", "Prior record", [](ClientDataSet &d) { d.prior(); }},
        {Next, ">", "Next record", [](ClientDataSet &d) { d.next(); }},
        {Last, ">|", "Last record", [](ClientDataSet &d) { d.last(); }},
        {Insert, "+", "Insert record", [](ClientDataSet &d) { d.append(); }},
        {Delete, "-", "Delete record",
         [this](ClientDataSet &d) {
             // Without a confirmation callback the record is deleted at once.
             if (!FConfirmDelete || FConfirmDelete())
                 d.deleteRecord();
         }},
        {Edit, "Edit", "Edit record", [](ClientDataSet &d) { d.edit(); }},
        {Post, "Post", "Post edit", [](ClientDataSet &d) { d.post(); }},
        {Cancel, "Cancel", "Cancel edit", [](ClientDataSet &d) { d.cancel(); }},
        {Refresh, "Refresh", "Refresh data", [](ClientDataSet &d) { d.first(); }},
    };
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonDef &def : buttonDefs) {
        if (!(AButtons & def.button))
            continue;
        auto *b = new QToolButton(this);
        b->setText(QString::fromLatin1(def.text));
        b->setToolTip(QString::fromLatin1(def.hint));
        // The action is copied into the slot because buttonDefs lives only during this
        // constructor.
        const auto action = def.action;
        connect(b, &QToolButton::clicked, this, [this, action] {
            // Clicks on a closed cursor do nothing.
            if (FDataSet && FDataSet->active())
                action(*FDataSet);
        });
        layout->addWidget(b);
        FButtons.append({def.button, b});
    }
    layout->addStretch();
    connect(&ADataSet, &ClientDataSet::currentChanged, this, &DataNavigator::updateButtons);
    connect(&ADataSet, &ClientDataSet::dataChanged, this, &DataNavigator::updateButtons);
    updateButtons();
}

// Null for a button the flags left out.
QToolButton *DataNavigator::button(Button AButton) const
{
    for (const auto &[button, widget] : FButtons)
        if (button == AButton)
            return widget;
    return nullptr;
}

// While editing, the move buttons stay enabled because moving posts first. Example: with 5 records
// on position 4, Next and Last are disabled while First and Prior stay enabled.
void DataNavigator::updateButtons()
{
    const bool active = FDataSet && FDataSet->active();
    const bool editing = active && FDataSet->state() != ClientDataSet::State::Browse;
    const bool any = active && FDataSet->recordCount() > 0;
    const int pos = active ? FDataSet->recNo() : -1;
    const int count = active ? FDataSet->recordCount() : 0;
    for (const auto &[button, widget] : FButtons) {
        bool enabled = active;
        switch (button) {
        case First:
        case Prior:
            enabled = any && (editing || pos > 0);
            break;
        case Next:
        case Last:
            enabled = any && (editing || pos < count - 1);
            break;
        case Delete:
        case Edit:
            enabled = any && !editing;
            break;
        case Post:
        case Cancel:
            enabled = editing;
            break;
        // Insert and Refresh only need an open cursor.
        case Insert:
        case Refresh:
            break;
        }
        widget->setEnabled(enabled);
    }
}

} // namespace qx::dataset
