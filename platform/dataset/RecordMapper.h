#pragma once
// Binds boxes to the fields of a client dataset's current record: each box
// shows its field and follows the cursor; the user's changes go into the
// record (putting it into edit state), to be posted with the record. A box
// bound to a sized string field accepts no more characters than the field
// holds.
#include <QList>
#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace qx::dataset {

class ClientDataSet;

class RecordMapper : public QObject {
    Q_OBJECT
public:
    explicit RecordMapper(ClientDataSet &ADataSet, QObject *AParent = nullptr);

    void bind(QLineEdit *ABox, const QString &AField);
    void bind(QPlainTextEdit *ABox, const QString &AField);
    void bind(QComboBox *ABox, const QString &AField);
    void bind(QCheckBox *ABox, const QString &AField);
    void bind(QSpinBox *ABox, const QString &AField);
    void bind(QLabel *ALabel, const QString &AField); // shows only

    // Shows the current record in every bound box.
    void refresh();

private:
    struct Binding {
        QPointer<QWidget> box;
        QString field;
    };
    void add(QWidget *ABox, const QString &AField);
    void write(const QString &AField, const QVariant &AValue);
    void show(const Binding &ABinding);

    QPointer<ClientDataSet> FDataSet;
    QList<Binding> FBindings;
    bool FWriting = false;
};

} // namespace qx::dataset
