#include "platform/database/FieldKind.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qx::database {

namespace {

// The declared type's words, upper case, without a size or precision:
// "varchar(20)" -> "VARCHAR", "unsigned big int" -> "UNSIGNED BIG INT".
QString baseTypeName(const QString &typeName)
{
    QString name = typeName.toUpper();
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    if (paren >= 0)
        name.truncate(paren);
    return name.simplified();
}

} // namespace

FieldKind fieldKindOf(QMetaType valueType)
{
    switch (valueType.id()) {
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Float;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QTime:
        return FieldKind::Time;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    default:
        return FieldKind::Text;
    }
}

FieldKind fieldKindOf(const QString &typeName, QMetaType valueType)
{
    const QString name = baseTypeName(typeName);
    // Pictures first: "LONGBLOB" holds anything, "IMAGE" and its kin a picture.
    for (QLatin1String word : {QLatin1String("IMAGE"), QLatin1String("GRAPHIC"), QLatin1String("PICTURE"),
                               QLatin1String("PHOTO")}) {
        if (name.contains(word))
            return FieldKind::Graphic;
    }
    for (QLatin1String word : {QLatin1String("BLOB"), QLatin1String("BINARY"), QLatin1String("BYTEA")}) {
        if (name.contains(word))
            return FieldKind::Blob;
    }
    // A string type without a length bound is a memo; "VARCHAR(20)" is text.
    for (QLatin1String word : {QLatin1String("MEMO"), QLatin1String("CLOB"), QLatin1String("TEXT")}) {
        if (name.contains(word))
            return FieldKind::Memo;
    }
    if (name == QLatin1String("TIMESTAMP") || name == QLatin1String("DATETIME"))
        return FieldKind::DateTime;
    if (name == QLatin1String("DATE"))
        return FieldKind::Date;
    if (name == QLatin1String("TIME"))
        return FieldKind::Time;
    return fieldKindOf(valueType);
}

bool isBinaryKind(FieldKind kind)
{
    return kind == FieldKind::Blob || kind == FieldKind::Graphic;
}

QString displayText(FieldKind kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (kind == FieldKind::Graphic)
        return QStringLiteral("(GRAPHIC)");
    if (value.metaType().id() == QMetaType::QByteArray) {
        // Drivers hand text blobs over as bytes; the connections speak UTF-8.
        if (kind == FieldKind::Memo)
            return QString::fromUtf8(value.toByteArray());
        // A byte value in a column of another kind (SQLite lets any column
        // hold one) is shown as binary too.
        return QStringLiteral("(BLOB)");
    }
    if (kind == FieldKind::Blob)
        return QStringLiteral("(BLOB)");
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return value.toString();
    }
}

} // namespace qx::database
