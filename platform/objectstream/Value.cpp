/*
 * Implements the tagged value. The factories pair each kind with the payload alternative it
 * stores, and the typed getters check the kind before handing the payload back. Integer, Boolean
 * and Currency share the qint64 alternative, and the floating kinds share double. So the stored
 * kind, not the variant's alternative, is what tells them apart. A mismatch surfaces as a
 * StreamError whose message names the kinds through kindName.
 */
#include "platform/objectstream/Value.h"

#include "platform/objectstream/StreamError.h"

#include <limits>

namespace qx::objectstream {

Value Value::integer(qint64 v)
{
    return Value(Kind::Integer, v);
}

Value Value::color(quint32 argb)
{
    // The cast keeps the bits: 0x80000000 becomes -2147483648, which toColor turns back into
    // 0x80000000.
    return integer(static_cast<qint32>(argb));
}

Value Value::boolean(bool v)
{
    // Stored as 0 or 1 in the qint64 alternative; toBoolean treats any non-zero payload as true.
    return Value(Kind::Boolean, qint64(v ? 1 : 0));
}

Value Value::string(QString v)
{
    return Value(Kind::String, std::move(v));
}

Value Value::ident(QString name)
{
    return Value(Kind::Ident, std::move(name));
}

Value Value::set(QStringList members)
{
    return Value(Kind::Set, std::move(members));
}

Value Value::binary(QByteArray bytes)
{
    return Value(Kind::Binary, std::move(bytes));
}

Value Value::list(std::vector<Value> items)
{
    return Value(Kind::List, std::move(items));
}

Value Value::single(float v)
{
    return Value(Kind::Single, double(v));
}

Value Value::real(double v)
{
    return Value(Kind::Double, v);
}

Value Value::extended(double v)
{
    return Value(Kind::Extended, v);
}

Value Value::currency(qint64 tenThousandths)
{
    return Value(Kind::Currency, tenThousandths);
}

Value Value::date(double v)
{
    return Value(Kind::Date, v);
}

QString Value::kindName(Kind kind)
{
    // The switch covers every enumerator, so the fallback is reached only for a value cast from
    // outside the enumeration.
    switch (kind) {
    case Kind::Nil: return QStringLiteral("nil");
    case Kind::Integer: return QStringLiteral("integer");
    case Kind::Boolean: return QStringLiteral("Boolean");
    case Kind::String: return QStringLiteral("string");
    case Kind::Ident: return QStringLiteral("identifier");
    case Kind::Set: return QStringLiteral("set");
    case Kind::Binary: return QStringLiteral("binary");
    case Kind::List: return QStringLiteral("list");
    case Kind::Single: return QStringLiteral("single");
    case Kind::Double: return QStringLiteral("double");
    case Kind::Extended: return QStringLiteral("extended");
    case Kind::Currency: return QStringLiteral("currency");
    case Kind::Date: return QStringLiteral("date");
    }
    return QStringLiteral("unknown");
}

template <typename T>
const T &Value::as(Kind kind) const
{
    // The kind check is what separates kinds that share an alternative: a Currency asked for as
    // Integer raises here, although std::get<qint64> alone would succeed.
    if (m_kind != kind)
        throw StreamError(QStringLiteral("Invalid property value: expected %1, found %2")
                              .arg(kindName(kind), kindName(m_kind)));
    return std::get<T>(m_data);
}

qint64 Value::toInteger() const
{
    return as<qint64>(Kind::Integer);
}

qint32 Value::toInt32() const
{
    const qint64 v = toInteger();
    // Example: 2147483648 raises, while -2147483648 passes.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw StreamError(QStringLiteral("Invalid property value: %1 is out of the 32-bit range").arg(v));
    return static_cast<qint32>(v);
}

quint32 Value::toColor() const
{
    const qint64 v = toInteger();
    // The range spans both encodings: -1 and 4294967295 both yield 0xFFFFFFFF, while 4294967296
    // raises.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<quint32>::max())
        throw StreamError(QStringLiteral("Invalid property value: %1 is not a colour").arg(v));
    return static_cast<quint32>(v);
}

bool Value::toBoolean() const
{
    return as<qint64>(Kind::Boolean) != 0;
}

const QString &Value::toString() const
{
    return as<QString>(Kind::String);
}

const QString &Value::toIdent() const
{
    return as<QString>(Kind::Ident);
}

const QStringList &Value::toSet() const
{
    return as<QStringList>(Kind::Set);
}

const QByteArray &Value::toBinary() const
{
    return as<QByteArray>(Kind::Binary);
}

const std::vector<Value> &Value::toList() const
{
    return as<std::vector<Value>>(Kind::List);
}

double Value::toReal() const
{
    // Currency is not among the accepted kinds and falls to the error, as do strings and lists.
    switch (m_kind) {
    case Kind::Single:
    case Kind::Double:
    case Kind::Extended:
    case Kind::Date:
        return std::get<double>(m_data);
    case Kind::Integer:
        // Integers above 2^53 lose precision in the conversion.
        return static_cast<double>(std::get<qint64>(m_data));
    default:
        throw StreamError(QStringLiteral("Invalid property value: expected a number, found %1")
                              .arg(kindName(m_kind)));
    }
}

qint64 Value::toCurrency() const
{
    return as<qint64>(Kind::Currency);
}

} // namespace qx::objectstream
