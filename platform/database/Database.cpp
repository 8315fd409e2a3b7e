/*
 * Holds the base class's shared parts: its out-of-line destructor, openTable wrapping openRows in
 * a TableModel, and the error texts every back end builds its messages from.
 */
#include "platform/database/Database.h"

#include <QDir>

namespace qx::database {

Database::~Database() = default;

std::unique_ptr<TableModel> Database::openTable(const QString &table)
{
    return std::make_unique<TableModel>(openRows(table));
}

namespace {

QString withReason(const QString &text, const QString &reason)
{
    // The reason is trimmed first: "  it is damaged. " follows a colon as "it is damaged.", while
    // a reason of only blanks leaves the sentence ending in a period.
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty())
        return text + QLatin1Char('.');
    return text + QStringLiteral(": ") + trimmed;
}

} // namespace

QString cannotOpenDatabase(const QString &fileName, const QString &reason)
{
    return withReason(QStringLiteral("Cannot open the database \"%1\"").arg(QDir::toNativeSeparators(fileName)),
                      reason);
}

QString cannotReadTableNames(const QString &fileName, const QString &reason)
{
    return withReason(
        QStringLiteral("Cannot read the table names of \"%1\"").arg(QDir::toNativeSeparators(fileName)), reason);
}

QString cannotReadTable(const QString &fileName, const QString &table, const QString &reason)
{
    return withReason(QStringLiteral("Cannot read the table \"%1\" of \"%2\"")
                          .arg(table, QDir::toNativeSeparators(fileName)),
                      reason);
}

} // namespace qx::database
