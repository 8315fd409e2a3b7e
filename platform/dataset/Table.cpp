/*
 * Holds the records of one data file in memory and shares them among the cursors open on that
 * file. Each record gets a serial from FNextSerial that identifies it across edits, removals and
 * content replacements; lookups by serial are a linear search. replaceContent ends in touched,
 * which moves the generation on, marks the table changed and tells each attached cursor;
 * appendRecord, replaceRecord and removeRecord do not call touched themselves. The registry maps a
 * normalized path to a weak pointer, so shared finds a table only while some owner still holds it.
 */
#include "platform/dataset/Table.h"

#include "platform/core/SafeFile.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace qx::dataset {

namespace {

// Tables by file, for as long as a cursor holds them. UI thread only.
QHash<QString, std::weak_ptr<Table>> &registry()
{
    // Entries stay after their table dies; shared erases a stale one when it meets it.
    static QHash<QString, std::weak_ptr<Table>> tables;
    return tables;
}

} // namespace

Table::Table(TableContent AContent, QString AFileName) : FFileName(std::move(AFileName))
{
    replaceContent(std::move(AContent));
    // replaceContent marks the table changed; a table freshly read from its file starts out
    // unchanged.
    FChanged = false;
}

int Table::indexOfSerial(quint64 ASerial) const
{
    for (size_t i = 0; i < FRecords.size(); ++i)
        if (FRecords[i].serial == ASerial)
            return int(i);
    return -1;
}

quint64 Table::appendRecord(QVariantList AValues)
{
    // AValues needs one entry per field. Only Null auto-increment values get a number: with
    // FNextAutoInc 12, a Null ID becomes 12 and the counter 13, while an explicit value is kept
    // and leaves the counter alone.
    for (qsizetype i = 0; i < FFields.size(); ++i)
        if (FFields[i].type == FieldType::AutoInc && !AValues[i].isValid())
            AValues[i] = int(FNextAutoInc++);
    const quint64 serial = FNextSerial++;
    FRecords.push_back({serial, std::move(AValues)});
    return serial;
}

void Table::replaceRecord(quint64 ASerial, QVariantList AValues)
{
    const int i = indexOfSerial(ASerial);
    // An unknown serial is ignored.
    if (i >= 0)
        FRecords[size_t(i)].values = std::move(AValues);
}

void Table::removeRecord(quint64 ASerial)
{
    const int i = indexOfSerial(ASerial);
    if (i >= 0)
        FRecords.erase(FRecords.begin() + i);
}

void Table::replaceContent(TableContent AContent)
{
    FFields = std::move(AContent.fields);
    FRecords.clear();
    FRecords.reserve(size_t(AContent.records.size()));
    for (QVariantList &values : AContent.records) {
        // Short records are padded with invalid values, that is Null, and long ones cut to the
        // field count.
        values.resize(FFields.size());
        // Serials continue rather than restart, so a serial held from before the replacement never
        // matches a new record.
        FRecords.push_back({FNextSerial++, std::move(values)});
    }
    FNextAutoInc = AContent.nextAutoInc;
    touched();
}

TableContent Table::content() const
{
    TableContent content;
    content.fields = FFields;
    content.nextAutoInc = FNextAutoInc;
    content.records.reserve(qsizetype(FRecords.size()));
    for (const Record &record : FRecords)
        content.records << record.values;
    return content;
}

void Table::writeBack()
{
    // An unchanged table is still written when its file is missing.
    if (FFileName.isEmpty() || (!FChanged && QFileInfo::exists(FFileName)))
        return;
    writeTo(FFileName);
    // Cleared only once writeTo returns; if it raises, the table stays changed and a later
    // writeBack tries again.
    FChanged = false;
}

void Table::writeTo(const QString &AFileName) const
{
    WriteFileAtomically(AFileName, writeDataPacket(content()), FPermissions);
}

void Table::markWritten()
{
    FChanged = false;
}

void Table::attach(ClientDataSet *ACursor)
{
    FCursors.push_back(ACursor);
}

void Table::detach(ClientDataSet *ACursor)
{
    FCursors.erase(std::remove(FCursors.begin(), FCursors.end(), ACursor), FCursors.end());
}

void Table::touched(ClientDataSet *ASource)
{
    ++FGeneration;
    FChanged = true;
    // The loop runs over a copy, so cursors attaching or detaching while being notified do not
    // disturb it.
    const std::vector<ClientDataSet *> cursors = FCursors;
    for (ClientDataSet *cursor : cursors)
        cursor->tableChanged(cursor == ASource);
}

QString Table::key(const QString &AFileName)
{
    // Relative names resolve against the current directory and ".." parts fold away, so different
    // spellings of one path reach one table.
    return QDir::cleanPath(QFileInfo(AFileName).absoluteFilePath());
}

std::shared_ptr<Table> Table::shared(const QString &AFileName)
{
    auto &tables = registry();
    const auto it = tables.find(key(AFileName));
    if (it == tables.end())
        return nullptr;
    if (auto table = it->lock())
        return table;
    tables.erase(it);
    return nullptr;
}

void Table::share(const std::shared_ptr<Table> &ATable)
{
    // A table already registered under the same key is replaced.
    registry().insert(key(ATable->fileName()), ATable);
}

} // namespace qx::dataset
