#pragma once
// A row of buttons that moves a client dataset's cursor and edits its
// records: first, prior, next, last, insert, delete, edit, post, cancel,
// refresh; a window shows the ones it names. Buttons are enabled only when
// their action can run.
#include <QFlags>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace qx::dataset {

class ClientDataSet;

class DataNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 0x1,
        Prior = 0x2,
        Next = 0x4,
        Last = 0x8,
        Insert = 0x10,
        Delete = 0x20,
        Edit = 0x40,
        Post = 0x80,
        Cancel = 0x100,
        Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    DataNavigator(ClientDataSet &ADataSet, Buttons AButtons, QWidget *AParent = nullptr);

    // Asked before a record is deleted; the delete runs when it answers true.
    void setConfirmDelete(std::function<bool()> AConfirm) { FConfirmDelete = std::move(AConfirm); }
    QToolButton *button(Button AButton) const;

private:
    void updateButtons();

    QPointer<ClientDataSet> FDataSet;
    QList<QPair<Button, QToolButton *>> FButtons;
    std::function<bool()> FConfirmDelete;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataNavigator::Buttons)

} // namespace qx::dataset
