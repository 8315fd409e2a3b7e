/*
 * Maps each DatabaseKind to a factory and opens a file through the one its extension selects,
 * retrying once with a password when the factory raises PasswordRequired and a sign-on hook is
 * given.
 */
#include "platform/database/DatabaseOpener.h"

#include "platform/database/AccessDatabase.h"
#include "platform/database/SqlDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace qx::database {

DatabaseOpener::DatabaseOpener(DatabaseSettings settings) : m_settings(std::move(settings))
{
    m_backends.insert(int(DatabaseKind::Sqlite), &openSqliteDatabase);
    m_backends.insert(int(DatabaseKind::Firebird), &openFirebirdDatabase);
    // InterBase files share the Firebird factory; both kinds get the same account from
    // connectionParametersFor.
    m_backends.insert(int(DatabaseKind::InterBase), &openFirebirdDatabase);
    m_backends.insert(int(DatabaseKind::MySql), &openMySqlDatabase);
    m_backends.insert(int(DatabaseKind::Access), &openAccessDatabase);
}

void DatabaseOpener::setBackend(DatabaseKind kind, BackendFactory factory)
{
    m_backends.insert(int(kind), std::move(factory));
}

std::unique_ptr<Database> DatabaseOpener::open(const QString &path, const OpenHooks &hooks) const
{
    ConnectionParameters parameters = connectionParametersFor(path, m_settings);
    // value() returns an empty std::function for an unregistered kind, which the next test treats
    // as having no driver; Other is never registered.
    const BackendFactory factory = m_backends.value(int(parameters.kind));
    if (!factory) {
        const QString suffix = QFileInfo(path).suffix();
        throw qx::Error(cannotOpenDatabase(path, suffix.isEmpty()
                                                     ? QStringLiteral("no database driver reads files without an extension.")
                                                     : QStringLiteral("no database driver reads \".%1\" files.")
                                                           .arg(suffix.toUpper())),
                        path);
    }
    try {
        return factory(parameters, m_settings, hooks);
    } catch (const PasswordRequired &) {
        if (!hooks.signOn)
            throw;
    }
    const std::optional<QString> password = hooks.signOn(path);
    if (!password)
        return nullptr;
    parameters.password = *password;
    // The second attempt sits outside the try, so a second PasswordRequired, as for a wrong
    // password, reaches the caller instead of asking again.
    return factory(parameters, m_settings, hooks);
}

} // namespace qx::database
