/*
 * Implements the cursor: it opens or creates a table that cursors naming the same file share
 * through Table::shared and Table::share, attaches to it, and keeps a private view, a list of
 * record positions in the table that pass the filter, sorted by the index fields. The view is
 * rebuilt lazily whenever the table's generation differs from FViewGeneration, while this cursor's
 * own posts and deletes patch the view in place and then publish. The current record is tracked
 * both by view position and by record serial, so a rebuild can find it again. Edits collect in
 * FBuffer, each value converted by checkedValue, and reach the table only on post.
 */
#include "platform/dataset/ClientDataSet.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Table.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::dataset {

namespace {

// Every error in this file is raised here as qx::Error; being noreturn lets callers such as
// checkedValue's wrong lambda skip a return after it.
[[noreturn]] void fail(const QString &AMessage)
{
    throw Error(AMessage);
}

// Three-way compare: negative, zero or positive. A null (invalid) value sorts before any set
// value: left null and right set gives 0 - 1 = -1, and two nulls compare equal.
int compareValues(FieldType AType, const QVariant &ALeft, const QVariant &ARight)
{
    if (!ALeft.isValid() || !ARight.isValid())
        return int(ALeft.isValid()) - int(ARight.isValid());
    switch (AType) {
    // Text compares without letter case first and falls back to a case-sensitive compare only to
    // break ties, so "apple" sorts before "Banana" even though 'B' comes before 'a' by code, and
    // "abc" and "ABC" stay next to each other in a fixed order.
    case FieldType::String:
    case FieldType::Memo: {
        // Stored text is a QString (checkedValue); read it in place.
        Q_ASSERT(ALeft.typeId() == QMetaType::QString && ARight.typeId() == QMetaType::QString);
        // Reads the stored strings directly instead of converting, which is sound only because the
        // assertion above holds for stored text.
        const QString &l = *static_cast<const QString *>(ALeft.constData());
        const QString &r = *static_cast<const QString *>(ARight.constData());
        const int c = QString::compare(l, r, Qt::CaseInsensitive);
        return c != 0 ? c : QString::compare(l, r, Qt::CaseSensitive);
    }
    case FieldType::Float: {
        const double l = ALeft.toDouble();
        const double r = ARight.toDouble();
        return l < r ? -1 : (r < l ? 1 : 0);
    }
    case FieldType::DateTime: {
        const QDateTime l = ALeft.toDateTime();
        const QDateTime r = ARight.toDateTime();
        return l < r ? -1 : (r < l ? 1 : 0);
    }
    // Byte arrays compare byte by byte, a shorter prefix first.
    case FieldType::Blob:
    case FieldType::Graphic: {
        const QByteArray l = ALeft.toByteArray();
        const QByteArray r = ARight.toByteArray();
        return l < r ? -1 : (r < l ? 1 : 0);
    }
    // Boolean and every integer kind share the 64-bit integer compare after the switch; false (0)
    // sorts before true (1).
    case FieldType::Boolean:
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        break;
    }
    const qlonglong l = ALeft.toLongLong();
    const qlonglong r = ARight.toLongLong();
    return l < r ? -1 : (r < l ? 1 : 0);
}

} // namespace

ClientDataSet::ClientDataSet(QObject *AParent) : QObject(AParent) {}

// close() throws when the write-back fails, and an exception must not leave a destructor, so it is
// swallowed here.
ClientDataSet::~ClientDataSet()
{
    try {
        close();
    } catch (const std::exception &) {
        // Nowhere to report it while being destroyed; owners close first.
    }
}

void ClientDataSet::setFieldDefs(const FieldDefs &AFields)
{
    FDefs = AFields;
}

// Once open, the table's fields win; they can come from the file itself when no fields were
// declared.
const FieldDefs &ClientDataSet::fieldDefs() const
{
    return FTable ? FTable->fields() : FDefs;
}

void ClientDataSet::setFileName(const QString &AFileName)
{
    FFileName = AFileName;
}

// Also applied at once to an open table; -1 leaves the table's own setting alone, as attachTo also
// does.
void ClientDataSet::setFilePermissions(int APermissions)
{
    FPermissions = APermissions;
    if (FTable)
        FTable->setPermissions(APermissions);
}

// Reuses a table another cursor already holds for this name, checking only that the declared
// fields match it; otherwise reads the whole file, bounded by MaxDataFileBytes, and registers the
// new table for sharing. attachTo runs last, so any error before it leaves the cursor closed.
void ClientDataSet::open()
{
    if (active())
        return;
    if (FFileName.isEmpty())
        fail(QStringLiteral("The table has no file name."));
    std::shared_ptr<Table> table = Table::shared(FFileName);
    if (table) {
        if (!FDefs.isEmpty())
            conformFields(FDefs, TableContent{table->fields(), {}, 1}, FFileName);
    } else {
        const QByteArray bytes = ReadWholeFile(FFileName, limits::MaxDataFileBytes);
        TableContent content =
            FDefs.isEmpty() ? readDataPacket(bytes, FFileName) : readDataPacket(bytes, FDefs, FFileName);
        table = std::make_shared<Table>(std::move(content), FFileName);
        Table::share(table);
    }
    attachTo(std::move(table));
}

// Closes first, which may write back the previous table. When another cursor already holds a table
// for this name, joins it after checking the fields rather than creating an empty one, so its
// records are kept.
void ClientDataSet::createDataSet()
{
    close();
    if (FDefs.isEmpty())
        fail(QStringLiteral("The table has no fields."));
    if (!FFileName.isEmpty()) {
        if (std::shared_ptr<Table> live = Table::shared(FFileName)) {
            conformFields(FDefs, TableContent{live->fields(), {}, 1}, FFileName);
            attachTo(std::move(live));
            return;
        }
    }
    auto table = std::make_shared<Table>(TableContent{FDefs, {}, 1}, FFileName);
    // An unnamed table is not registered, so no other cursor can find it.
    if (!FFileName.isEmpty())
        Table::share(table);
    attachTo(std::move(table));
}

void ClientDataSet::openOrCreate()
{
    // A live shared table counts as existing even when its file has not been written yet.
    if (!FFileName.isEmpty() && (Table::shared(FFileName) || QFileInfo::exists(FFileName)))
        open();
    else
        createDataSet();
}

void ClientDataSet::attachTo(std::shared_ptr<Table> ATable)
{
    if (FPermissions >= 0)
        ATable->setPermissions(FPermissions);
    // The filter's field is checked here because setFilter cannot check names while closed. This
    // runs before FTable is set, so a failure leaves the cursor closed.
    if (!FFilterField.isEmpty() && !ATable->fields().isEmpty()) {
        const auto &fields = ATable->fields();
        if (std::none_of(fields.begin(), fields.end(), [&](const FieldDef &f) { return f.name == FFilterField; }))
            fail(QStringLiteral("The filter names the unknown field \"%1\".").arg(FFilterField));
    }
    FTable = std::move(ATable);
    FTable->attach(this);
    FState = State::Browse;
    // FViewGeneration is reset and first() below calls ensureView, which rebuilds whenever it
    // differs from the table's generation.
    FViewGeneration = 0;
    FCurrentSerial = 0;
    FCurrentPos = -1;
    // Resolves index names stored while closed, now that the field names are known.
    setIndexFieldNames(FIndexFieldNames);
    first();
    emit dataChanged();
}

void ClientDataSet::close()
{
    if (!FTable)
        return;
    // Any pending edit is dropped, not posted.
    FBuffer.clear();
    FState = State::Inactive;
    std::shared_ptr<Table> table = std::move(FTable);
    FTable.reset();
    // Detaching before the count check lets cursorCount reflect only the other cursors; the
    // signals fire once the cursor already reads as closed, and a write-back error is thrown only
    // after the cursor is fully closed.
    table->detach(this);
    FView.clear();
    FCurrentPos = -1;
    FEof = FBof = true;
    emit dataChanged();
    emit currentChanged();
    if (table->cursorCount() == 0)
        table->writeBack();
}

void ClientDataSet::requireActive() const
{
    if (!FTable)
        fail(QStringLiteral("The table is not open."));
}

// Matches names without letter case; the first match wins.
int ClientDataSet::fieldIndex(const QString &AName) const
{
    const FieldDefs &fields = fieldDefs();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(AName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int ClientDataSet::checkedField(const QString &AName) const
{
    const int i = fieldIndex(AName);
    if (i < 0)
        fail(QStringLiteral("The field \"%1\" does not exist.").arg(AName));
    return i;
}

// Names are split on ';', empty pieces skipped and trimmed: "Name; Id;" gives two fields. While
// closed they are stored unchecked; an unknown name raises before anything is assigned, so the old
// index stays.
void ClientDataSet::setIndexFieldNames(const QString &ANames)
{
    QList<int> fields;
    if (FTable) {
        for (const QString &name : ANames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            fields << checkedField(name.trimmed());
    }
    FIndexFieldNames = ANames;
    FIndexFields = fields;
    if (FTable) {
        // Zeroing the generation makes the next ensureView sort again.
        FViewGeneration = 0;
        emit dataChanged();
    }
}

void ClientDataSet::setFilter(const QString &AFilter)
{
    QString field;
    QString value;
    if (!AFilter.trimmed().isEmpty()) {
        // Example: "[City] = 'O''Hara'" gives the field City and the value O'Hara once the doubled
        // quote is undone.
        static const QRegularExpression form(QStringLiteral(R"(^\s*\[([^\]]+)\]\s*=\s*'((?:[^']|'')*)'\s*$)"));
        const QRegularExpressionMatch m = form.match(AFilter);
        if (!m.hasMatch())
            fail(QStringLiteral("The filter \"%1\" is not of the form [Field] = 'value'.").arg(AFilter));
        field = m.captured(1);
        value = m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"));
        // Takes the defined spelling of the name, which attachTo's exact comparison needs.
        if (FTable)
            field = fieldDefs()[checkedField(field)].name;
    }
    FFilterText = AFilter;
    FFilterField = field;
    FFilterValue = value;
    // The view is reset only while the filter is in force, then the cursor moves to the first
    // record.
    if (FTable && FFiltered) {
        FViewGeneration = 0;
        emit dataChanged();
        first();
    }
}

void ClientDataSet::setFiltered(bool AFiltered)
{
    if (FFiltered == AFiltered)
        return;
    FFiltered = AFiltered;
    if (FTable) {
        // A pending edit is posted before its record's position can change under it.
        postIfEditing();
        FViewGeneration = 0;
        emit dataChanged();
        first();
    }
}

bool ClientDataSet::passesFilter(int ARecord) const
{
    // The value's text form must equal the filter value exactly, letter case included; a null
    // never passes, so "[Name] = ''" matches empty text but not nulls.
    if (!FFiltered || FFilterField.isEmpty())
        return true;
    const int field = fieldIndex(FFilterField);
    if (field < 0)
        return false;
    const QVariant &v = FTable->records()[size_t(ARecord)].values[field];
    return v.isValid() && v.toString() == FFilterValue;
}

// Orders by the index fields in turn, then by record position, so equal keys keep the order they
// were added in and no two records tie. placeInView's binary search relies on this; with no index
// fields it reduces to ascending positions, the order rebuildView produces unsorted.
bool ClientDataSet::lessThan(int ALeft, int ARight) const
{
    const auto &records = FTable->records();
    const FieldDefs &fields = FTable->fields();
    for (int f : FIndexFields) {
        const int c = compareValues(fields[f].type, records[size_t(ALeft)].values[f], records[size_t(ARight)].values[f]);
        if (c != 0)
            return c < 0;
    }
    return ALeft < ARight; // records keep the order they were added in
}

void ClientDataSet::ensureView() const
{
    // Although const, this refreshes the mutable view members.
    if (FTable && FViewGeneration != FTable->generation())
        rebuildView();
}

void ClientDataSet::rebuildView() const
{
    const auto &records = FTable->records();
    FView.clear();
    FView.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        if (passesFilter(int(i)))
            FView.push_back(int(i));
    if (!FIndexFields.isEmpty())
        std::sort(FView.begin(), FView.end(), [this](int a, int b) { return lessThan(a, b); });
    FViewGeneration = FTable->generation();

    // Stay on the same record when it is still there, else at the same place.
    int pos = -1;
    // Serial 0 means no current record.
    if (FCurrentSerial != 0)
        for (size_t i = 0; i < FView.size(); ++i)
            if (records[size_t(FView[i])].serial == FCurrentSerial) {
                pos = int(i);
                break;
            }
    // Example: when the current record was filtered out at position 5 and the view now holds 3
    // records, the clamp puts the cursor on position 2.
    if (pos < 0 && !FView.empty())
        pos = std::clamp(FCurrentPos, 0, int(FView.size()) - 1);
    FCurrentPos = FView.empty() ? -1 : pos;
    FCurrentSerial = FCurrentPos >= 0 ? records[size_t(FView[size_t(FCurrentPos)])].serial : 0;
}

// Called by Table when its records change; the view is only marked stale implicitly and rebuilt on
// the next read.
void ClientDataSet::tableChanged(bool AByThis)
{
    Q_UNUSED(AByThis);
    emit dataChanged();
}

int ClientDataSet::recordCount() const
{
    if (!FTable)
        return 0;
    ensureView();
    return int(FView.size());
}

int ClientDataSet::recNo() const
{
    if (!FTable)
        return -1;
    ensureView();
    // An appended record is shown after the others until posted, so its number is one past the
    // last.
    if (FState == State::Insert)
        return int(FView.size());
    return FCurrentPos;
}

int ClientDataSet::currentRecordIndex() const
{
    ensureView();
    return FCurrentPos >= 0 ? FView[size_t(FCurrentPos)] : -1;
}

// AViewPos must be -1 or a valid view position; the serial lets a later rebuild find the same
// record.
void ClientDataSet::setCurrent(int AViewPos)
{
    FCurrentPos = AViewPos;
    FCurrentSerial = AViewPos >= 0 ? FTable->records()[size_t(FView[size_t(AViewPos)])].serial : 0;
    emit currentChanged();
}

void ClientDataSet::postIfEditing()
{
    if (FState == State::Edit || FState == State::Insert)
        post();
}

void ClientDataSet::first()
{
    requireActive();
    postIfEditing();
    ensureView();
    setCurrent(FView.empty() ? -1 : 0);
    FBof = true;
    FEof = FView.empty();
}

void ClientDataSet::last()
{
    requireActive();
    postIfEditing();
    ensureView();
    setCurrent(int(FView.size()) - 1);
    FEof = true;
    FBof = FView.empty();
}

// At the last record the position stays and only eof turns true, which ends a while (!eof()) loop.
void ClientDataSet::next()
{
    requireActive();
    postIfEditing();
    ensureView();
    FBof = false;
    if (FCurrentPos + 1 < int(FView.size())) {
        setCurrent(FCurrentPos + 1);
        FEof = false;
    } else {
        FEof = true;
    }
}

void ClientDataSet::prior()
{
    requireActive();
    postIfEditing();
    ensureView();
    FEof = false;
    if (FCurrentPos > 0) {
        setCurrent(FCurrentPos - 1);
        FBof = false;
    } else {
        FBof = true;
    }
}

// Returns before posting when already there, so selecting the current row does not post it.
// ensureView runs again after the post, which can move records, and the target is clamped:
// moveTo(99) on 10 records lands on 9.
void ClientDataSet::moveTo(int ARecNo)
{
    requireActive();
    ensureView();
    if (ARecNo == recNo())
        return;
    postIfEditing();
    ensureView();
    if (FView.empty())
        return;
    setCurrent(std::clamp(ARecNo, 0, int(FView.size()) - 1));
    FBof = FEof = false;
}

// The buffer holds one null per field; the record is not in the table or the view until posted,
// and newRecord lets handlers fill in defaults with setValue.
void ClientDataSet::append()
{
    requireActive();
    postIfEditing();
    FBuffer = QVariantList(fieldCount());
    FState = State::Insert;
    emit newRecord();
    emit currentChanged();
}

// Ignored outside Browse; on an empty view it turns into append.
void ClientDataSet::edit()
{
    requireActive();
    if (FState != State::Browse)
        return;
    const int record = currentRecordIndex();
    if (record < 0) {
        append();
        return;
    }
    FBuffer = FTable->records()[size_t(record)].values;
    FState = State::Edit;
    emit currentChanged();
}

// Inserts the record at its sorted place with a binary search and makes it current. A record the
// filter rejects is left out and FCurrentPos is not changed.
void ClientDataSet::placeInView(int ARecord)
{
    if (!passesFilter(ARecord))
        return;
    const auto at = std::upper_bound(FView.begin(), FView.end(), ARecord,
                                     [this](int a, int b) { return lessThan(a, b); });
    FCurrentPos = int(at - FView.begin());
    FView.insert(at, ARecord);
}

// Announces a change this cursor made and has already applied to its view.
void ClientDataSet::publish()
{
    // Set one past the table's generation before touching it: if touched advances the generation
    // by one, the patched view matches it and is not rebuilt. The clamp covers a removed last
    // entry: deleting position 4 of 5 leaves 4 entries, so the position becomes 3.
    FViewGeneration = FTable->generation() + 1;
    FTable->touched(this);
    if (FCurrentPos >= int(FView.size()))
        FCurrentPos = int(FView.size()) - 1;
    FCurrentSerial = FCurrentPos >= 0 ? FTable->records()[size_t(FView[size_t(FCurrentPos)])].serial : 0;
    emit currentChanged();
}

void ClientDataSet::post()
{
    requireActive();
    if (FState == State::Browse)
        return;
    emit beforePost();
    // A beforePost handler may have called cancel(), which returns to Browse.
    if (FState == State::Browse)
        return; // the handler cancelled
    ensureView();
    // The moved-from buffer is cleared explicitly because its state after a move is not specified.
    QVariantList values = std::move(FBuffer);
    FBuffer.clear();
    const State state = FState;
    // State returns to Browse before the table changes, so signals raised during the change see a
    // browsing cursor.
    FState = State::Browse;
    if (state == State::Insert) {
        FTable->appendRecord(std::move(values));
        placeInView(int(FTable->records().size()) - 1);
    } else {
        const int record = currentRecordIndex();
        if (record < 0)
            return;
        // The edited record leaves the view and is placed again, since its key fields may have
        // changed its place or its filter result.
        FView.erase(FView.begin() + FCurrentPos);
        FTable->replaceRecord(FTable->records()[size_t(record)].serial, std::move(values));
        placeInView(record);
    }
    publish();
}

void ClientDataSet::cancel()
{
    if (FState != State::Edit && FState != State::Insert)
        return;
    // An appended record never reached the table, so dropping the buffer undoes it.
    FBuffer.clear();
    FState = State::Browse;
    emit currentChanged();
}

void ClientDataSet::deleteRecord()
{
    requireActive();
    // Deleting an unposted new record just cancels it.
    if (FState == State::Insert) {
        cancel();
        return;
    }
    FState = State::Browse;
    FBuffer.clear();
    const int record = currentRecordIndex();
    if (record < 0)
        fail(QStringLiteral("The table holds no record to delete."));
    FView.erase(FView.begin() + FCurrentPos);
    // View entries above the removed position are lowered by one, keeping them in step with record
    // positions once that record is gone.
    for (int &r : FView)
        if (r > record)
            --r;
    FTable->removeRecord(FTable->records()[size_t(record)].serial);
    publish();
}

bool ClientDataSet::locate(const QString &AFieldNames, const QVariantList &AValues)
{
    requireActive();
    // Names and values are checked and converted first, so errors come before any pending edit is
    // posted; locate("Id", {QString("7")}) on an Integer field searches for the int 7.
    QList<int> fields;
    for (const QString &name : AFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields << checkedField(name.trimmed());
    if (fields.size() != AValues.size())
        fail(QStringLiteral("Locate needs one value per field."));
    QVariantList wanted;
    for (qsizetype i = 0; i < fields.size(); ++i)
        wanted << (AValues[i].isValid() ? checkedValue(fields[i], AValues[i]) : QVariant());
    postIfEditing();
    ensureView();
    const auto &records = FTable->records();
    const FieldDefs &defs = FTable->fields();
    for (size_t pos = 0; pos < FView.size(); ++pos) {
        const QVariantList &values = records[size_t(FView[pos])].values;
        bool equal = true;
        for (qsizetype i = 0; i < fields.size() && equal; ++i) {
            const QVariant &v = values[fields[i]];
            // Null matches only null. Text compares exactly, letter case included, unlike the
            // index order; other types use compareValues.
            equal = v.isValid() == wanted[i].isValid()
                    && (!v.isValid() || (defs[fields[i]].type == FieldType::String || defs[fields[i]].type == FieldType::Memo
                                             ? v.toString() == wanted[i].toString()
                                             : compareValues(defs[fields[i]].type, v, wanted[i]) == 0));
        }
        if (equal) {
            setCurrent(int(pos));
            FBof = FEof = false;
            return true;
        }
    }
    return false;
}

// Converts a value to its field's stored type or raises naming the field; a null passes as null
// for every type.
QVariant ClientDataSet::checkedValue(int AField, const QVariant &AValue) const
{
    const FieldDef &field = fieldDefs()[AField];
    if (!AValue.isValid())
        return {};
    const auto wrong = [&](const QString &AWhy) -> QVariant {
        fail(QStringLiteral("The value for the field \"%1\" %2").arg(field.name, AWhy));
    };
    bool ok = false;
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo: {
        if (!AValue.canConvert<QString>())
            return wrong(QStringLiteral("is not text."));
        const QString text = AValue.toString();
        // Only String has a length limit: with a size of 10, a 12-character text raises. Memo
        // takes any length.
        if (field.type == FieldType::String && text.size() > field.size)
            return wrong(QStringLiteral("is %1 characters long; the field holds at most %2.")
                             .arg(text.size())
                             .arg(field.size));
        if (!isStorableText(text))
            return wrong(QStringLiteral("holds a control character that cannot be stored."));
        return text;
    }
    // Accepts a bool, the text true or false in any letter case, or a number (nonzero is true);
    // "yes" raises.
    case FieldType::Boolean:
        if (AValue.typeId() == QMetaType::Bool)
            return AValue.toBool();
        if (AValue.typeId() == QMetaType::QString) {
            const QString text = AValue.toString();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
            return wrong(QStringLiteral("is not True or False."));
        }
        {
            const qlonglong n = AValue.toLongLong(&ok);
            if (!ok)
                return wrong(QStringLiteral("is not True or False."));
            return n != 0;
        }
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        qlonglong n = 0;
        if (AValue.typeId() == QMetaType::Double || AValue.typeId() == QMetaType::Float) {
            const double d = AValue.toDouble();
            // Doubles must be whole and below 9.2e18, just under the 64-bit limit, so the cast
            // cannot overflow: 3.0 gives 3, 3.5 raises.
            ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
            n = ok ? qlonglong(d) : 0;
        } else {
            n = AValue.toLongLong(&ok);
        }
        if (!ok)
            return wrong(QStringLiteral("is not a whole number."));
        // SmallInt takes 16-bit bounds, LargeInt 64-bit, and Integer and AutoInc 32-bit; 40000
        // into SmallInt raises.
        const qlonglong lo = field.type == FieldType::SmallInt ? std::numeric_limits<qint16>::min()
                             : field.type == FieldType::LargeInt ? std::numeric_limits<qint64>::min()
                                                                  : std::numeric_limits<qint32>::min();
        const qlonglong hi = field.type == FieldType::SmallInt ? std::numeric_limits<qint16>::max()
                             : field.type == FieldType::LargeInt ? std::numeric_limits<qint64>::max()
                                                                  : std::numeric_limits<qint32>::max();
        if (n < lo || n > hi)
            return wrong(QStringLiteral("is out of range."));
        return field.type == FieldType::LargeInt ? QVariant(n) : QVariant(int(n));
    }
    case FieldType::Float: {
        const double d = AValue.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return wrong(QStringLiteral("is not a number."));
        return d;
    }
    case FieldType::DateTime: {
        const QDateTime d = AValue.toDateTime();
        if (!d.isValid())
            return wrong(QStringLiteral("is not a date and time."));
        return d;
    }
    case FieldType::Blob:
    case FieldType::Graphic:
        return AValue.toByteArray();
    }
    // Reached only for a type value the switch does not list.
    return wrong(QStringLiteral("has an unknown type."));
}

QVariant ClientDataSet::value(int AField) const
{
    requireActive();
    if (AField < 0 || AField >= fieldCount())
        fail(QStringLiteral("There is no field number %1.").arg(AField));
    // While editing, the buffer is read; QList::value gives null for a position outside it.
    if (FState == State::Edit || FState == State::Insert)
        return FBuffer.value(AField);
    const int record = currentRecordIndex();
    return record < 0 ? QVariant() : FTable->records()[size_t(record)].values[AField];
}

// Built for grids, so bad positions give null instead of raising; the row being inserted sits at
// the view's size, matching recNo.
QVariant ClientDataSet::valueAt(int ARecNo, int AField) const
{
    if (!FTable || AField < 0 || AField >= fieldCount())
        return {};
    ensureView();
    if ((FState == State::Insert && ARecNo == int(FView.size())) || (FState == State::Edit && ARecNo == FCurrentPos))
        return FBuffer.value(AField);
    if (ARecNo < 0 || ARecNo >= int(FView.size()))
        return {};
    return FTable->records()[size_t(FView[size_t(ARecNo)])].values[AField];
}

void ClientDataSet::setValue(int AField, const QVariant &AValue)
{
    requireActive();
    if (AField < 0 || AField >= fieldCount())
        fail(QStringLiteral("There is no field number %1.").arg(AField));
    if (FState != State::Edit && FState != State::Insert)
        fail(QStringLiteral("The table is not being edited."));
    // AutoInc fields are never set through the buffer.
    if (fieldDefs()[AField].type == FieldType::AutoInc)
        fail(QStringLiteral("The field \"%1\" is set by the table.").arg(fieldDefs()[AField].name));
    // Converted before storing, so a rejected value leaves the buffer unchanged.
    FBuffer[AField] = checkedValue(AField, AValue);
    emit currentChanged();
}

// This cursor stays on its own file; only a table another cursor holds under the target name takes
// the content and is marked written.
void ClientDataSet::saveToFile(const QString &AFileName) const
{
    requireActive();
    const TableContent content = FTable->content();
    WriteFileAtomically(AFileName, writeDataPacket(content), FPermissions);
    if (std::shared_ptr<Table> other = Table::shared(AFileName)) {
        if (other != FTable)
            other->replaceContent(content);
        other->markWritten();
    }
}

void ClientDataSet::loadFromFile(const QString &AFileName)
{
    close();
    const QByteArray bytes = ReadWholeFile(AFileName, limits::MaxDataFileBytes);
    TableContent content =
        FDefs.isEmpty() ? readDataPacket(bytes, AFileName) : readDataPacket(bytes, FDefs, AFileName);
    // The table is not registered for sharing, so no other cursor can open it.
    attachTo(std::make_shared<Table>(std::move(content)));
}

} // namespace qx::dataset
