#pragma once
// A cursor on a client-dataset table: the program's stand-in for the
// platform's in-memory table bound to a data file. It holds the field
// definitions the program expects, an index (sort order on a list of fields),
// one form of filter ("[Field] = 'value'"), the current record and the edit
// state (browse, edit, insert). Cursors naming the same file share one table;
// the file is read on opening and written back on closing when the table has
// changes or the file is missing.
//
// Values are checked against their field: a string longer than its field, a
// number out of range or a character that cannot be stored raises qx::Error
// naming the field; nothing is cut.
#include "platform/dataset/FieldDef.h"

#include <QObject>
#include <QVariant>

#include <memory>
#include <vector>

namespace qx::dataset {

class Table;

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(QObject *AParent = nullptr);
    ~ClientDataSet() override; // closes; a failed write-back is dropped here, call close() to see it

    // Design-time setup. Without field definitions, open() takes the file's.
    void setFieldDefs(const FieldDefs &AFields);
    const FieldDefs &fieldDefs() const;
    void setFileName(const QString &AFileName);
    QString fileName() const { return FFileName; }
    // Mode bits of the written file, -1 for the default (0600 for credentials).
    void setFilePermissions(int APermissions);

    // Opens the file (or the table another cursor already holds for it).
    // Raises qx::Error naming the file when it cannot be read, is no data
    // packet or does not hold the declared fields; the cursor stays closed.
    void open();
    // A new empty table with the declared fields, bound to the file name.
    void createDataSet();
    // open() when the file or its table exists, createDataSet() otherwise.
    void openOrCreate();
    // Drops a pending edit, detaches and, as the last cursor of a table with
    // a file name, writes it back when it has changes or the file is missing.
    // Raises qx::Error when that write fails (the cursor is closed anyway).
    void close();
    bool active() const { return FTable != nullptr; }
    State state() const { return FState; }

    // "Field1;Field2": records in that order (strings ignore letter case
    // first; Null first). Empty: the order the records were added in.
    void setIndexFieldNames(const QString &ANames);
    QString indexFieldNames() const { return FIndexFieldNames; }
    // Only the form "[Field] = 'value'" (a quote inside doubled); raises
    // qx::Error for anything else. Applies while filtered() is true.
    void setFilter(const QString &AFilter);
    QString filter() const { return FFilterText; }
    void setFiltered(bool AFiltered);
    bool filtered() const { return FFiltered; }

    // Navigation over the records that pass the filter, in index order.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 0-based, -1 when there is no current record
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int ARecNo);
    bool eof() const { return FEof; }
    bool bof() const { return FBof; }

    // Editing. append() starts a new record (shown after the others until it
    // is posted); post() stores it or the edited one; moving to another
    // record posts first, as closing drops.
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    // Moves to the first record whose fields (";"-separated names) equal
    // AValues exactly; false leaves the current record.
    bool locate(const QString &AFieldNames, const QVariantList &AValues);

    int fieldIndex(const QString &AName) const; // -1 when there is none
    int fieldCount() const { return int(fieldDefs().size()); }
    // Values of the current record (the edit buffer while editing).
    QVariant value(int AField) const;
    QVariant value(const QString &AName) const { return value(checkedField(AName)); }
    bool isNull(const QString &AName) const { return !value(AName).isValid(); }
    QString asString(const QString &AName) const { return value(AName).toString(); }
    void setValue(int AField, const QVariant &AValue);
    void setValue(const QString &AName, const QVariant &AValue) { setValue(checkedField(AName), AValue); }
    // A value of any record of the view (the edit buffer for the current
    // one while editing), for grids.
    QVariant valueAt(int ARecNo, int AField) const;

    // Writes the whole table to another file (a backup copy); when a cursor
    // holds that file, its table takes the content too.
    void saveToFile(const QString &AFileName) const;
    // Opens this (unnamed) cursor on the content of a file, fields and all.
    void loadFromFile(const QString &AFileName);

signals:
    // Records were added, changed or removed (by any cursor of the table),
    // or the cursor was opened or closed.
    void dataChanged();
    // The current record, its edit buffer or the edit state changed.
    void currentChanged();
    // append() has set up an empty record: a place to give it defaults.
    void newRecord();
    // A record being edited or inserted is about to be posted, by post() or
    // by a move that posts it: a place to stamp it.
    void beforePost();

private:
    friend class Table;
    void tableChanged(bool AByThis);
    void attachTo(std::shared_ptr<Table> ATable);
    void requireActive() const;
    int checkedField(const QString &AName) const;
    void ensureView() const;
    void rebuildView() const;
    bool lessThan(int ALeft, int ARight) const;
    bool passesFilter(int ARecord) const;
    QVariant checkedValue(int AField, const QVariant &AValue) const;
    int currentRecordIndex() const;
    void setCurrent(int AViewPos);
    void postIfEditing();
    void placeInView(int ARecord);
    void publish();

    FieldDefs FDefs;
    QString FFileName;
    int FPermissions = -1;
    std::shared_ptr<Table> FTable;
    State FState = State::Inactive;

    QString FIndexFieldNames;
    QList<int> FIndexFields;
    QString FFilterText;
    QString FFilterField;
    QString FFilterValue;
    bool FFiltered = false;

    // The view: positions into the table's records, filtered and sorted.
    mutable std::vector<int> FView;
    mutable quint64 FViewGeneration = 0;
    mutable quint64 FCurrentSerial = 0;
    mutable int FCurrentPos = -1;
    QVariantList FBuffer;
    bool FEof = true;
    bool FBof = true;
};

} // namespace qx::dataset
