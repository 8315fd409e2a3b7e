#pragma once
// Helpers of the database tests: SQLite files built in a temporary folder
// through a writable connection of their own (closed before a test opens
// them), checksums, hostile table names, caught errors.
#include "platform/core/Error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace dbtest {

// Runs each statement on a new SQLite file at path, then closes it.
inline void makeSqlite(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("fixture_writer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        for (const QString &sql : statements)
            ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

inline QByteArray checksumOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Table names no query may take apart: each table holds one row whose only
// value is the table's own name.
inline const QStringList &hostileNames()
{
    static const QStringList names = {QStringLiteral("a\"b"), QStringLiteral("x; DROP TABLE t"),
                                      QStringLiteral("[br]"), QStringLiteral("a.b"),
                                      QStringLiteral("Zürich 表")};
    return names;
}

inline QString quoted(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

inline QString literal(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The error action raises, or nullopt when it raises none.
inline std::optional<qx::Error> errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const qx::Error &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace dbtest
