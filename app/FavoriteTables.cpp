/*
 * Holds the layouts and fixed contents of the favorites and groups tables: field lists, the
 * default groups and the priority texts. Each is a function-local static, built on first call and
 * returned by reference for the life of the program. SeedDefaultGroups walks DefaultGroups in
 * table order, posting one record per group, then writes the table once.
 */
#include "app/FavoriteTables.h"

#include "platform/dataset/ClientDataSet.h"

namespace qx::app {

using dataset::FieldType;

// Each entry is name, type and a number; that number is 0 only for the AutoInc ID and the Memo
// Comments.
const dataset::FieldDefs &FavoritesFields()
{
    static const dataset::FieldDefs fields = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0},
        {QStringLiteral("RecordType"), FieldType::String, 1},
        {QStringLiteral("Name"), FieldType::String, 50},
        {QStringLiteral("Description"), FieldType::String, 150},
        {QStringLiteral("Path"), FieldType::String, 200},
        {QStringLiteral("IconPath"), FieldType::String, 200},
        {QStringLiteral("Priority"), FieldType::String, 25},
        {QStringLiteral("Group"), FieldType::String, 25},
        {QStringLiteral("Type"), FieldType::String, 20},
        {QStringLiteral("SearchWord"), FieldType::String, 25},
        {QStringLiteral("Comments"), FieldType::Memo, 0},
        {QStringLiteral("LastUpdated"), FieldType::String, 25},
    };
    return fields;
}

// Name holds up to 20 characters; the longest default name, "Associates", has 10.
const dataset::FieldDefs &GroupsFields()
{
    static const dataset::FieldDefs fields = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0},
        {QStringLiteral("Name"), FieldType::String, 20},
        {QStringLiteral("Description"), FieldType::String, 200},
        {QStringLiteral("IconPath"), FieldType::String, 200},
        {QStringLiteral("DateCreated"), FieldType::String, 25},
    };
    return fields;
}

const std::vector<std::pair<QString, QString>> &DefaultGroups()
{
    static const std::vector<std::pair<QString, QString>> groups = {
        {QStringLiteral("Family"), QStringLiteral("Family Description")},
        {QStringLiteral("Friends"), QStringLiteral("Friends Description")},
        // Shares the family's description, as the program always has.
        {QStringLiteral("Associates"), QStringLiteral("Family Description")},
        {QStringLiteral("Doctor"), QStringLiteral("Doctor Description")},
        {QStringLiteral("Dentist"), QStringLiteral("Dentist Description")},
        {QStringLiteral("Vacation"), QStringLiteral("Vacation Description")},
        {QStringLiteral("Holiday"), QStringLiteral("Holiday Description")},
        {QStringLiteral("Church"), QStringLiteral("Church Description")},
        {QStringLiteral("Work"), QStringLiteral("Work Description")},
        {QStringLiteral("Recent"), QStringLiteral("Recent Description")},
    };
    return groups;
}

// Each text starts with a two-digit number, so sorting them as strings keeps "10" after "09".
const QStringList &PriorityTexts()
{
    static const QStringList texts = {
        QStringLiteral("01 - Marked Delete"),   QStringLiteral("02 - Lowest Priority"),
        QStringLiteral("03 - Low Priority"),    QStringLiteral("04 - Will Keep"),
        QStringLiteral("05 - Medium Priority"), QStringLiteral("06-  Better than Average"),
        QStringLiteral("07 - Valuable"),        QStringLiteral("08 - Very Valuable"),
        QStringLiteral("09 - Important"),       QStringLiteral("10 - Very Important"),
    };
    return texts;
}

// AGroups must already be open; ID is never set here.
void SeedDefaultGroups(dataset::ClientDataSet &AGroups, const QString &ADateText)
{
    for (const auto &[name, description] : DefaultGroups()) {
        AGroups.append();
        AGroups.setValue(QStringLiteral("Name"), name);
        AGroups.setValue(QStringLiteral("Description"), description);
        AGroups.setValue(QStringLiteral("DateCreated"), ADateText);
        // Each record is posted before the next append starts a new one.
        AGroups.post();
    }
    // One write, after the last post, to the file the table is bound to, rather than a write per
    // record.
    AGroups.saveToFile(AGroups.fileName());
}

} // namespace qx::app
