#pragma once
// The back ends on Qt's SQL drivers: SQLite (QSQLITE, read-only), InterBase
// and Firebird (QIBASE on the embedded engine, over a private copy) and
// MySQL (QMYSQL to the local server). Table names reach SQL only as bound
// values or quoted here, never through a driver's own escaping.
#include "platform/database/ConnectionParameters.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseSettings.h"
#include "platform/database/OpenHooks.h"

#include <memory>

namespace qx::database {

std::unique_ptr<Database> openSqliteDatabase(const ConnectionParameters &parameters, const DatabaseSettings &settings,
                                             const OpenHooks &hooks);
std::unique_ptr<Database> openFirebirdDatabase(const ConnectionParameters &parameters,
                                               const DatabaseSettings &settings, const OpenHooks &hooks);
std::unique_ptr<Database> openMySqlDatabase(const ConnectionParameters &parameters, const DatabaseSettings &settings,
                                            const OpenHooks &hooks);

enum class QuoteStyle {
    Standard, // "name", with " doubled (SQLite, InterBase, Firebird)
    MySql     // `name`, with ` doubled
};

// name as one SQL identifier, whatever characters it holds.
QString quoteIdentifier(const QString &name, QuoteStyle style);

} // namespace qx::database
