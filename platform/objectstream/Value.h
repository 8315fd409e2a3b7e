#pragma once
// One tagged value of an object-stream record, as read from or written to the
// native rich-text stream: the tag byte ordinals and a small variant that the
// element savers map onto their typed properties.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace qx::objectstream {

// The tag byte in front of every value; the ordinals are the bytes on disk.
enum class TValueType : quint8 {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent,
    vaFalse, vaTrue, vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle,
    vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String, vaDouble
};

class Value {
public:
    // What a value holds. The writer derives the tag from the kind (and, for
    // integers and strings, from the content), so the kind is all a caller
    // chooses; the reader folds the four string tags into String and the four
    // integer tags into Integer.
    enum class Kind {
        Nil, Integer, Boolean, String, Ident, Set, Binary, List,
        Single, Double, Extended, Currency, Date
    };

    Value() = default; // Nil

    static Value integer(qint64 v);
    // A TAlphaColor travels as the signed 32-bit integer with the same bits,
    // so $FFFFFFFF is -1 and takes the one-byte form.
    static Value color(quint32 argb);
    static Value boolean(bool v);
    static Value string(QString v);
    // An enumeration member, by name.
    static Value ident(QString name);
    // Member names of a set, in the enumeration's ascending order.
    static Value set(QStringList members);
    static Value binary(QByteArray bytes);
    static Value list(std::vector<Value> items);
    static Value single(float v);
    static Value real(double v);
    // Written as the 10-byte extended format; holds what a double can.
    static Value extended(double v);
    // Currency is a fixed-point number in ten-thousandths.
    static Value currency(qint64 tenThousandths);
    static Value date(double v);

    Kind kind() const { return m_kind; }
    bool isNil() const { return m_kind == Kind::Nil; }

    // Typed access. Each raises StreamError when the value is of another kind
    // (or out of the requested range), which is how a reader finds that a
    // stored value does not fit the property it names.
    qint64 toInteger() const;
    qint32 toInt32() const;
    // Accepts the signed form the writer uses and the plain unsigned one.
    quint32 toColor() const;
    bool toBoolean() const;
    const QString &toString() const;
    const QString &toIdent() const;
    const QStringList &toSet() const;
    const QByteArray &toBinary() const;
    const std::vector<Value> &toList() const;
    // Any floating kind, or an integer.
    double toReal() const;
    qint64 toCurrency() const;

    static QString kindName(Kind kind);

    bool operator==(const Value &) const = default;

private:
    using Storage = std::variant<std::monostate, qint64, double, QString, QStringList,
                                 QByteArray, std::vector<Value>>;

    // Builds the alternative in place; a Storage temporary moved in would
    // trip GCC's uninitialised-variant false positives.
    template <typename T>
    Value(Kind kind, T &&data) : m_kind(kind), m_data(std::forward<T>(data)) {}
    // The payload of a value of that kind; raises for any other kind.
    template <typename T> const T &as(Kind kind) const;

    // Kept small: a list read from a stream holds one Value per input byte
    // at worst.
    Kind m_kind = Kind::Nil;
    Storage m_data; // Integer, Boolean, Currency: qint64; floating kinds: double
};

} // namespace qx::objectstream
