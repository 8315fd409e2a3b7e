/*
 * Keeps each bound widget showing its field of the dataset's current record, and puts the user's
 * edits into that record. Each bind overload hooks the widget's user-edit signal to write and
 * registers the widget through add, which shows the current value at once. The dataset's
 * currentChanged and dataChanged signals call refresh, which redraws every binding through show.
 * FWriting is shared by write and show: it is set while a value goes into the dataset or into a
 * widget, so the echo of that change neither redraws the box being typed in nor writes a shown
 * value back.
 */
#include "platform/dataset/RecordMapper.h"

#include "platform/dataset/ClientDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace qx::dataset {

RecordMapper::RecordMapper(ClientDataSet &ADataSet, QObject *AParent) : QObject(AParent), FDataSet(&ADataSet)
{
    // Both cursor moves and data changes redraw every box, so boxes follow the record without the
    // caller calling refresh.
    connect(&ADataSet, &ClientDataSet::currentChanged, this, &RecordMapper::refresh);
    connect(&ADataSet, &ClientDataSet::dataChanged, this, &RecordMapper::refresh);
}

void RecordMapper::add(QWidget *ABox, const QString &AField)
{
    // The box is shown at once, so a box bound to an already open dataset displays its value
    // before any signal arrives.
    FBindings << Binding{ABox, AField};
    show(FBindings.last());
}

void RecordMapper::bind(QLineEdit *ABox, const QString &AField)
{
    if (FDataSet) {
        const int i = FDataSet->fieldIndex(AField);
        // Only String fields carry a size: a string(25) field limits the box to 25 characters,
        // while an unknown field or another type leaves the box's limit as it was.
        if (i >= 0 && FDataSet->fieldDefs()[i].type == FieldType::String)
            ABox->setMaxLength(FDataSet->fieldDefs()[i].size);
    }
    // textEdited fires only for typing, not for setText, so values that show puts in are never
    // written back.
    connect(ABox, &QLineEdit::textEdited, this, [this, AField](const QString &AText) { write(AField, AText); });
    add(ABox, AField);
}

void RecordMapper::bind(QPlainTextEdit *ABox, const QString &AField)
{
    // textChanged also fires on setPlainText, hence the FWriting check.
    connect(ABox, &QPlainTextEdit::textChanged, this, [this, ABox, AField] {
        if (!FWriting)
            write(AField, ABox->toPlainText());
    });
    add(ABox, AField);
}

void RecordMapper::bind(QComboBox *ABox, const QString &AField)
{
    // Only an editable combo has a line edit to limit and listen to; a fixed combo writes only
    // through activated, with the chosen item's text.
    if (FDataSet && ABox->isEditable()) {
        const int i = FDataSet->fieldIndex(AField);
        if (i >= 0 && FDataSet->fieldDefs()[i].type == FieldType::String)
            ABox->lineEdit()->setMaxLength(FDataSet->fieldDefs()[i].size);
        connect(ABox->lineEdit(), &QLineEdit::textEdited, this, [this, AField](const QString &AText) { write(AField, AText); });
    }
    connect(ABox, &QComboBox::activated, this, [this, ABox, AField](int) { write(AField, ABox->currentText()); });
    add(ABox, AField);
}

void RecordMapper::bind(QCheckBox *ABox, const QString &AField)
{
    connect(ABox, &QCheckBox::clicked, this, [this, AField](bool AChecked) { write(AField, AChecked); });
    add(ABox, AField);
}

void RecordMapper::bind(QSpinBox *ABox, const QString &AField)
{
    // valueChanged also fires on setValue, hence the FWriting check.
    connect(ABox, &QSpinBox::valueChanged, this, [this, AField](int AValue) {
        if (!FWriting)
            write(AField, AValue);
    });
    add(ABox, AField);
}

void RecordMapper::bind(QLabel *ALabel, const QString &AField)
{
    add(ALabel, AField);
}

void RecordMapper::write(const QString &AField, const QVariant &AValue)
{
    // Without an active dataset the edit is dropped; the box keeps the typed text until the next
    // refresh.
    if (!FDataSet || !FDataSet->active())
        return;
    FWriting = true;
    // Clears FWriting on every exit, including when edit or setValue raises, so a failed write
    // cannot leave refresh silenced.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{FWriting};
    // The first change to a browsed record puts it into edit state; later changes go into the same
    // edit buffer.
    if (FDataSet->state() == ClientDataSet::State::Browse)
        FDataSet->edit();
    FDataSet->setValue(AField, AValue);
}

void RecordMapper::refresh()
{
    // Signals the dataset raises while write stores a value are ignored, so the box being typed in
    // is not reset under the caret.
    if (FWriting)
        return;
    for (const Binding &binding : FBindings)
        show(binding);
}

void RecordMapper::show(const Binding &ABinding)
{
    QWidget *box = ABinding.box;
    // A widget destroyed since binding reads as null through its QPointer and is skipped.
    if (!box || !FDataSet)
        return;
    // An inactive dataset or a field it lacks shows as an invalid value: blank text, unchecked,
    // zero.
    const bool hasValue = FDataSet->active() && FDataSet->fieldIndex(ABinding.field) >= 0;
    const QVariant value = hasValue ? FDataSet->value(ABinding.field) : QVariant();
    FWriting = true;
    const QSignalBlocker block(box);
    if (auto *edit = qobject_cast<QLineEdit *>(box)) {
        // Text is replaced only when it differs, so the caret and selection stay put when a
        // refresh brings the same value.
        if (edit->text() != value.toString())
            edit->setText(value.toString());
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(box)) {
        if (memo->toPlainText() != value.toString())
            memo->setPlainText(value.toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(box)) {
        const int i = combo->findText(value.toString());
        // A value that is no item selects index -1, no item, in a fixed combo; an editable combo
        // shows it as typed text instead.
        if (i >= 0 || !combo->isEditable())
            combo->setCurrentIndex(i);
        else
            combo->setEditText(value.toString());
    } else if (auto *check = qobject_cast<QCheckBox *>(box)) {
        check->setChecked(value.toBool());
    } else if (auto *spin = qobject_cast<QSpinBox *>(box)) {
        spin->setValue(value.toInt());
    } else if (auto *label = qobject_cast<QLabel *>(box)) {
        label->setText(value.toString());
    }
    FWriting = false;
}

} // namespace qx::dataset
