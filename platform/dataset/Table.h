#pragma once
// The one in-memory table behind every client dataset that names the same
// file: all cursors on a file share it, so what one window posts the others
// see at once, and the file is written from one place.
#include "platform/dataset/DataPacket.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace qx::dataset {

class ClientDataSet;

class Table {
public:
    struct Record {
        quint64 serial; // stable identity while the table lives
        QVariantList values;
    };

    explicit Table(TableContent AContent, QString AFileName = {});

    const FieldDefs &fields() const { return FFields; }
    const std::vector<Record> &records() const { return FRecords; }
    const QString &fileName() const { return FFileName; }
    quint64 generation() const { return FGeneration; }
    bool changed() const { return FChanged; }
    void setPermissions(int APermissions) { FPermissions = APermissions; }

    int indexOfSerial(quint64 ASerial) const;
    // Appends a record; assigns the auto-increment fields that are Null.
    quint64 appendRecord(QVariantList AValues);
    void replaceRecord(quint64 ASerial, QVariantList AValues);
    void removeRecord(quint64 ASerial);
    // Replaces everything, as when another file is restored over this one.
    void replaceContent(TableContent AContent);

    TableContent content() const;
    // Writes the table to its file when it has changes or the file is
    // missing (atomically; raises qx::Error naming the reason).
    void writeBack();
    void writeTo(const QString &AFileName) const;
    // The file now holds the table (after a copy was written over it).
    void markWritten();

    void attach(ClientDataSet *ACursor);
    void detach(ClientDataSet *ACursor);
    int cursorCount() const { return int(FCursors.size()); }

    // The live table bound to AFileName, if a cursor has it open.
    static std::shared_ptr<Table> shared(const QString &AFileName);
    static void share(const std::shared_ptr<Table> &ATable);
    static QString key(const QString &AFileName);

    // Every change ends here: the generation moves on and the cursors hear
    // of it (ASource, the cursor that made the change, keeps its view).
    void touched(ClientDataSet *ASource = nullptr);

private:

    FieldDefs FFields;
    std::vector<Record> FRecords;
    qint64 FNextAutoInc = 1;
    quint64 FNextSerial = 1;
    quint64 FGeneration = 1;
    bool FChanged = false;
    int FPermissions = -1;
    QString FFileName;
    std::vector<ClientDataSet *> FCursors;
};

} // namespace qx::dataset
