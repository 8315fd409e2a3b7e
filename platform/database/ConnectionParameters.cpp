/*
 * Derives how a database file is reached from its extension and the viewer settings, and renders
 * that as the ordered Name=Value lines each driver kind expects. connectionParametersFor calls
 * databaseKindOf first, and lines() switches on the kind it stored.
 */
#include "platform/database/ConnectionParameters.h"

#include <QDir>
#include <QFileInfo>

namespace qx::database {

DatabaseKind databaseKindOf(const QString &path)
{
    // suffix() is the text after the last dot, upper-cased, so "data.backup.Fdb" gives FDB and
    // Firebird; a name without a dot gives an empty suffix and Other.
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("MDB"))
        return DatabaseKind::Access;
    if (ext == QLatin1String("SQL"))
        return DatabaseKind::MySql;
    if (ext == QLatin1String("SDB"))
        return DatabaseKind::Sqlite;
    if (ext == QLatin1String("GDB"))
        return DatabaseKind::InterBase;
    if (ext == QLatin1String("FDB"))
        return DatabaseKind::Firebird;
    return DatabaseKind::Other;
}

ConnectionParameters connectionParametersFor(const QString &path, const DatabaseSettings &settings)
{
    ConnectionParameters p;
    p.kind = databaseKindOf(path);
    p.fileName = path;
    // The file name is taken as it is, blanks included: trimming it could
    // name another file than the one the user chose.
    p.database = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Each kind fills only the fields its lines() case uses; Other keeps an empty driver.
    switch (p.kind) {
    case DatabaseKind::Access:
        p.driverId = QStringLiteral("MSAcc");
        break;
    case DatabaseKind::MySql:
        p.driverId = QStringLiteral("MySQL");
        p.server = QStringLiteral("localhost");
        break;
    case DatabaseKind::Sqlite:
        p.driverId = QStringLiteral("SQLite");
        break;
    case DatabaseKind::InterBase:
        p.driverId = QStringLiteral("IB");
        // InterBase and Firebird both take the account from the settings; assigning the password
        // engages the optional.
        p.userName = settings.firebirdUser;
        p.password = settings.firebirdPassword;
        break;
    case DatabaseKind::Firebird:
        p.driverId = QStringLiteral("FB");
        p.userName = settings.firebirdUser;
        p.password = settings.firebirdPassword;
        p.characterSet = QStringLiteral("utf8");
        break;
    case DatabaseKind::Other:
        break;
    }
    return p;
}

QStringList ConnectionParameters::lines() const
{
    const QString driverLine = QStringLiteral("DriverID=") + driverId;
    const QString databaseLine = QStringLiteral("Database=") + database;
    const QString userLine = QStringLiteral("User_Name=") + userName;
    // value_or gives an empty value when no password is set; only the Access case tests the
    // optional itself, adding its line whenever a password is set, even an empty one.
    const QString passwordLine = QStringLiteral("Password=") + password.value_or(QString());
    switch (kind) {
    case DatabaseKind::Access:
        if (password)
            return {driverLine, databaseLine, passwordLine};
        return {driverLine, databaseLine};
    case DatabaseKind::MySql:
        return {driverLine, QStringLiteral("Server=") + server, databaseLine};
    case DatabaseKind::Sqlite:
        return {driverLine, databaseLine};
    case DatabaseKind::InterBase:
        return {driverLine, userLine, passwordLine, databaseLine};
    case DatabaseKind::Firebird:
        // Firebird's list starts with the Database line, unlike the other kinds.
        return {databaseLine, driverLine, userLine, passwordLine,
                QStringLiteral("CharacterSet=") + characterSet};
    case DatabaseKind::Other:
        break;
    }
    // Other kinds are described by the database path alone.
    return {databaseLine};
}

} // namespace qx::database
