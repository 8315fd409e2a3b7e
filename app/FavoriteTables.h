#pragma once
// The two data files of the favorites: their field definitions, the ten
// groups an empty groups file starts with, and the favorites' priorities.
#include "platform/dataset/FieldDef.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qx::dataset {
class ClientDataSet;
}

namespace qx::app {

const dataset::FieldDefs &FavoritesFields(); // Favorites.cds
const dataset::FieldDefs &GroupsFields();    // Groups.cds

// Name and description of the default groups, in the order they are written.
const std::vector<std::pair<QString, QString>> &DefaultGroups();

// The organizer's priority texts, lowest first; a new favorite gets the sixth.
const QStringList &PriorityTexts();

// Appends the default groups to an open, empty groups table, each dated
// ADateText, and writes the table to its file.
void SeedDefaultGroups(dataset::ClientDataSet &AGroups, const QString &ADateText);

} // namespace qx::app
