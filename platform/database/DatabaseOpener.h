#pragma once
// Opens a database file for viewing with the back end its extension names:
// SQLite read-only, InterBase and Firebird on the embedded engine over a
// private copy, MySQL on the local server, Access through libmdb. A back end
// that asks for a password gets one through the sign-on hook, once.
#include "platform/database/ConnectionParameters.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseSettings.h"
#include "platform/database/OpenHooks.h"

#include <QHash>

#include <functional>
#include <memory>

namespace qx::database {

// Opens one database from its connection parameters; raises qx::Error (or
// PasswordRequired) when it cannot.
using BackendFactory = std::function<std::unique_ptr<Database>(
    const ConnectionParameters &parameters, const DatabaseSettings &settings, const OpenHooks &hooks)>;

class DatabaseOpener
{
public:
    explicit DatabaseOpener(DatabaseSettings settings = {});

    const DatabaseSettings &settings() const { return m_settings; }

    // Replaces the back end of one kind (tests put fakes here).
    void setBackend(DatabaseKind kind, BackendFactory factory);

    // The database in path. Answers nullptr only when the user cancelled the
    // sign-on. Raises qx::Error naming the file when it cannot be opened,
    // its extension has no driver, or the second attempt after a sign-on
    // fails too.
    std::unique_ptr<Database> open(const QString &path, const OpenHooks &hooks = {}) const;

private:
    DatabaseSettings m_settings;
    QHash<int, BackendFactory> m_backends;
};

} // namespace qx::database
