/*
 * Writes the memo state, an element's class name and an element's properties as object-stream
 * records, and reads them back. Each payload type has a table of named properties, each entry
 * pairing a getter that builds a Value with a setter that takes one. Writing walks the tables in
 * order. Reading looks each name up in them, letter case aside, and throws StreamError on a name
 * no table holds. Enumerations and font-style sets go by member name, sizes are clamped as they
 * are read, and a picture element's image goes into one binary property.
 */
#include "richtext/io/ElementSaver.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Limits.h"
#include "platform/objectstream/StreamError.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qx::richtext {

using objectstream::ObjectWriter;
using objectstream::Record;
using objectstream::StreamError;
using objectstream::Value;

// These are the record class names: Write opens each record with its class's name, and Read
// accepts a record only when its class name matches exactly, letter case included.
const QString TStateSaver::ClassName = QStringLiteral("TStateSaver");
const QString TElementClassSaver::ClassName = QStringLiteral("TElementClassSaver");
const QString TElementSaver::ClassName = QStringLiteral("TElementSaver");

namespace {

// Every property name read back must begin with one of these paths, matched case-insensitively;
// below strips the path before the tables are searched.
constexpr QLatin1StringView kSaveState("SaveState.");
constexpr QLatin1StringView kSaveElement("SaveElement.");
constexpr QLatin1StringView kElementClass("ElementClass");
const QString kPictureData = QStringLiteral("Picture.Data");

QString versionNumber(int AMaj, int AMin, int ARel, int ABld)
{
    return QStringLiteral("%1.%2.%3.%4").arg(AMaj).arg(AMin).arg(ARel).arg(ABld);
}

// One stored property of a payload class T: how it reads into a Value for
// writing and how a Value read from a stream sets it. Set raises StreamError
// (through Value's typed accessors) when the value does not fit.
template <class T>
struct StoredProperty {
    std::string_view Name;
    // Each table entry is the one place where a property's stored form is defined: Get builds the
    // Value written for the field, and Set converts a read Value back into it.
    Value (*Get)(const T &);
    void (*Set)(T &, const Value &);
};

// ---- enumerations and sets: written by member name, read case-insensitively
// as the object-stream format has always matched identifiers ----------------

using Names = std::span<const char *const>;

constexpr char16_t asciiLower(char16_t AChar)
{
    // Folds only A to Z; sameName hands any character at or above 0x80 to Qt before this is used
    // on it.
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 32) : AChar;
}

// AName equals the ASCII name AKnown, letter case aside, as Qt's
// case-insensitive compare finds it. Names in files are ASCII: those are
// compared here without case folding, and a name with any other character
// goes to Qt's compare, whose folding may turn it into ASCII.
bool sameName(QStringView AName, QLatin1StringView AKnown)
{
    // Lengths are counted in UTF-16 units, so "Font" against "FontSize" stops here.
    if (AName.size() != AKnown.size())
        return false;
    for (qsizetype i = 0; i < AName.size(); ++i) {
        const char16_t a = AName[i].unicode();
        // The first non-ASCII character hands the whole comparison to Qt. Any mismatch in an ASCII
        // character before it has already returned false.
        if (a >= 0x80)
            return AName.compare(AKnown, Qt::CaseInsensitive) == 0;
        const char16_t b = AKnown[i].unicode();
        // For example 'S' and 's' both fold to 's' and pass, while 'S' and 'x' fail at once.
        if (a != b && asciiLower(a) != asciiLower(b)) {
            // A later character outside ASCII cannot change this one.
            return false;
        }
    }
    return true;
}


// Each list is indexed by the enumeration's ordinal, so a name's position is how a value is
// stored; moving or inserting a name changes what files mean.
constexpr std::array<const char *, 3> kAlignments = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::array<const char *, 3> kBaselines = {"tbRegular", "tbSubscript", "tbSuperScript"};
constexpr std::array<const char *, 9> kPenStyles = {"psSolid",       "psDash",      "psDot",
                                                    "psDashDot",     "psDashDotDot", "psClear",
                                                    "psInsideFrame", "psUserStyle", "psAlternate"};
constexpr std::array<const char *, 9> kBulletTypes = {"btCircle", "btSquare", "btArrow",
                                                      "btTick",   "btStar",   "btNumber",
                                                      "btChar",   "btCustom", "btNone"};
constexpr std::array<const char *, 2> kProducers = {"pVCL", "pFMX"};
// In ordinal order, which is the order a set is written in.
constexpr std::array<const char *, 4> kFontStyleNames = {"fsBold", "fsItalic", "fsUnderline",
                                                         "fsStrikeOut"};
// Runs parallel to kFontStyleNames: bit i of a set index stands for kFontStyles[i] and
// kFontStyleNames[i].
constexpr std::array<TFontStyle, 4> kFontStyles = {fsBold, fsItalic, fsUnderline, fsStrikeOut};

Value enumValue(int AOrdinal, Names ANames)
{
    // Every element writes a few: each name is made a string once.
    static const std::unordered_map<const char *, Value> made = [] {
        std::unordered_map<const char *, Value> values;
        for (Names names : {Names(kAlignments), Names(kBaselines), Names(kPenStyles), Names(kBulletTypes),
                            Names(kProducers)})
            for (const char *name : names)
                values.emplace(name, Value::ident(QString::fromLatin1(name)));
        return values;
    }();
    // The ordinal picks a name by position; for example, 2 with kAlignments gives "taCenter".
    const char *name = ANames[AOrdinal];
    // The map is keyed by the name's pointer, not its text. The names from these arrays are found,
    // and any other pointer gets a freshly made Value.
    const auto it = made.find(name);
    return it != made.end() ? it->second : Value::ident(QString::fromLatin1(name));
}

int ordinalOf(const QString &AName, Names ANames)
{
    // Searches in table order, so "TACENTER" in kAlignments gives 2. A name that matches none
    // throws, so every returned ordinal lies inside ANames.
    for (size_t i = 0; i < ANames.size(); ++i)
        if (sameName(AName, QLatin1StringView(ANames[i])))
            return int(i);
    throw StreamError(QStringLiteral("Invalid property value: %1").arg(AName));
}

int enumOrdinal(const Value &AValue, Names ANames)
{
    // toIdent raises through Value when the stored value is not an identifier.
    return ordinalOf(AValue.toIdent(), ANames);
}

Value fontStyleValue(TFontStyles AStyle)
{
    // Sixteen sets at most, each made once.
    static const std::array<Value, 16> sets = [] {
        std::array<Value, 16> made;
        // bits runs over all 16 combinations of the four styles, and each set bit i adds
        // kFontStyleNames[i]; bits 5 (1|4) gives the set of fsBold and fsUnderline.
        for (size_t bits = 0; bits < made.size(); ++bits) {
            QStringList members;
            for (size_t i = 0; i < kFontStyles.size(); ++i)
                if (bits & (size_t(1) << i))
                    members << QString::fromLatin1(kFontStyleNames[i]);
            made[bits] = Value::set(members);
        }
        return made;
    }();
    // Maps the flags to the same bit positions, so the result indexes the table built above;
    // fsItalic with fsStrikeOut gives 2|8 = 10.
    size_t bits = 0;
    for (size_t i = 0; i < kFontStyles.size(); ++i)
        if (AStyle.testFlag(kFontStyles[i]))
            bits |= size_t(1) << i;
    return sets[bits];
}

TFontStyles fontStyleOf(const Value &AValue)
{
    TFontStyles style;
    // An unknown member throws inside ordinalOf, so the index is always below four. A repeated
    // member adds nothing.
    for (const QString &member : AValue.toSet())
        style |= kFontStyles[ordinalOf(member, kFontStyleNames)];
    return style;
}

// Stored sizes are clamped as they are read, so that nothing that later
// measures, scales or draws them meets a value no real document holds. The
// sign is kept: it means something to the code that reads these.
int boundedFontSize(const Value &AValue)
{
    // A value beyond the bound becomes limits::MaxFontSize with its sign kept; values inside the
    // range pass unchanged.
    return std::clamp(AValue.toInt32(), -limits::MaxFontSize, limits::MaxFontSize);
}

int boundedPictureExtent(const Value &AValue)
{
    return std::clamp(AValue.toInt32(), -limits::MaxPictureExtent, limits::MaxPictureExtent);
}

// ---- the payloads' stored properties, in declaration order ------------------

#define QX_INT(Cls, Prop, Field)                                                                  \
    StoredProperty<Cls>                                                                           \
    {                                                                                             \
        Prop, [](const Cls &o) { return Value::integer(o.Field); },                               \
            [](Cls &o, const Value &v) { o.Field = v.toInt32(); }                                 \
    }
// A side of a picture's box.
#define QX_EXTENT(Cls, Prop, Field)                                                               \
    StoredProperty<Cls>                                                                           \
    {                                                                                             \
        Prop, [](const Cls &o) { return Value::integer(o.Field); },                               \
            [](Cls &o, const Value &v) { o.Field = boundedPictureExtent(v); }                     \
    }
#define QX_STR(Cls, Prop, Field)                                                                  \
    StoredProperty<Cls>                                                                           \
    {                                                                                             \
        Prop, [](const Cls &o) { return Value::string(o.Field); },                                \
            [](Cls &o, const Value &v) { o.Field = v.toString(); }                                \
    }
#define QX_BOOL(Cls, Prop, Field)                                                                 \
    StoredProperty<Cls>                                                                           \
    {                                                                                             \
        Prop, [](const Cls &o) { return Value::boolean(o.Field); },                               \
            [](Cls &o, const Value &v) { o.Field = v.toBoolean(); }                               \
    }
// Writes an enumeration as the identifier at its ordinal's position and reads it back by name, so
// an identifier the list lacks raises StreamError.
#define QX_ENUM(Cls, Prop, Field, Type, Names)                                                    \
    StoredProperty<Cls>                                                                           \
    {                                                                                             \
        Prop, [](const Cls &o) { return enumValue(int(o.Field), Names); },                        \
            [](Cls &o, const Value &v) { o.Field = Type(enumOrdinal(v, Names)); }                 \
    }

// Each table's order is the order in which its properties are written. Reading finds properties by
// name, so their order in a file does not matter. Integer fields made with QX_INT are read through
// toInt32 without clamping.
const std::array<StoredProperty<TMemoState>, 19> kStateProperties = {{
    QX_STR(TMemoState, "Author", Author),
    QX_ENUM(TMemoState, "Producer", Producer, TRTEProducer, kProducers),
    QX_STR(TMemoState, "Comments", Comments),
    {"FontName", [](const TMemoState &o) { return Value::string(o.FontName()); },
     [](TMemoState &o, const Value &v) { o.SetFontName(v.toString()); }},
    {"FontSize", [](const TMemoState &o) { return Value::integer(o.FontSize()); },
     [](TMemoState &o, const Value &v) { o.SetFontSize(boundedFontSize(v)); }},
    {"FontStyle", [](const TMemoState &o) { return fontStyleValue(o.FontStyle()); },
     [](TMemoState &o, const Value &v) { o.SetFontStyle(fontStyleOf(v)); }},
    {"TextColorC", [](const TMemoState &o) { return Value::color(o.TextColorC()); },
     [](TMemoState &o, const Value &v) { o.SetTextColorC(v.toColor()); }},
    {"ColorC", [](const TMemoState &o) { return Value::color(o.ColorC()); },
     [](TMemoState &o, const Value &v) { o.SetColorC(v.toColor()); }},
    QX_STR(TMemoState, "LastModifiedBy", LastModifiedBy),
    QX_INT(TMemoState, "Caret", Caret),
    QX_INT(TMemoState, "CaretIndex", CaretIndex),
    QX_INT(TMemoState, "SelectionFrom", SelectionFrom),
    QX_INT(TMemoState, "SelectionFromIndex", SelectionFromIndex),
    QX_INT(TMemoState, "SelectionTo", SelectionTo),
    QX_INT(TMemoState, "SelectionToIndex", SelectionToIndex),
    QX_INT(TMemoState, "Version", Version),
    QX_STR(TMemoState, "Tags", Tags),
    QX_INT(TMemoState, "Top", Top),
    QX_INT(TMemoState, "Left", Left),
}};

// Every element has these properties; each table below applies only when ElementAs finds the
// element to be of that payload type.
const std::array<StoredProperty<TREElement>, 17> kElementProperties = {{
    QX_ENUM(TREElement, "Alignment", Alignment, TAlignment, kAlignments),
    QX_ENUM(TREElement, "Baseline", Baseline, TTextBaseLine, kBaselines),
    QX_INT(TREElement, "BulletIndent", BulletIndent),
    {"ColorC", [](const TREElement &o) { return Value::color(o.ColorC()); },
     [](TREElement &o, const Value &v) { o.SetColorC(v.toColor()); }},
    {"TextColorC", [](const TREElement &o) { return Value::color(o.TextColorC()); },
     [](TREElement &o, const Value &v) { o.SetTextColorC(v.toColor()); }},
    {"FontName", [](const TREElement &o) { return Value::string(o.FontName()); },
     [](TREElement &o, const Value &v) { o.SetFontName(v.toString()); }},
    {"FontSize", [](const TREElement &o) { return Value::integer(o.FontSize()); },
     [](TREElement &o, const Value &v) { o.SetFontSize(boundedFontSize(v)); }},
    {"FontStyle", [](const TREElement &o) { return fontStyleValue(o.FontStyle()); },
     [](TREElement &o, const Value &v) { o.SetFontStyle(fontStyleOf(v)); }},
    QX_BOOL(TREElement, "Highlight", Highlight),
    QX_STR(TREElement, "Hint", Hint),
    QX_STR(TREElement, "Comment", Comment),
    QX_STR(TREElement, "Text", Text),
    QX_INT(TREElement, "Indent", Indent),
    QX_STR(TREElement, "MergeRef", MergeRef),
    QX_INT(TREElement, "Tag", Tag),
    QX_STR(TREElement, "TagText", TagText),
    QX_STR(TREElement, "URL", URL),
}};

const std::array<StoredProperty<TTextElement>, 3> kTextProperties = {{
    QX_BOOL(TTextElement, "Error", Error),
    QX_INT(TTextElement, "StyleTag", StyleTag),
    QX_BOOL(TTextElement, "Line", Line),
}};

const std::array<StoredProperty<TLineElement>, 2> kLineProperties = {{
    QX_ENUM(TLineElement, "Style", Style, TPenStyle, kPenStyles),
    QX_INT(TLineElement, "Width", Width),
}};

const std::array<StoredProperty<TPictureElement>, 2> kPictureProperties = {{
    {"PictureWidth", [](const TPictureElement &o) { return Value::integer(o.PictureWidth()); },
     [](TPictureElement &o, const Value &v) { o.SetPictureWidth(boundedPictureExtent(v)); }},
    {"PictureHeight", [](const TPictureElement &o) { return Value::integer(o.PictureHeight()); },
     [](TPictureElement &o, const Value &v) { o.SetPictureHeight(boundedPictureExtent(v)); }},
}};

// "Width" and "Height" also appear in other tables; when reading, the first table in Read's chain
// whose type the element has takes the name.
const std::array<StoredProperty<TNamedPictureElement>, 3> kNamedPictureProperties = {{
    QX_EXTENT(TNamedPictureElement, "Width", Width),
    QX_EXTENT(TNamedPictureElement, "Height", Height),
    QX_STR(TNamedPictureElement, "Name", Name),
}};

const std::array<StoredProperty<TGraphicElement>, 3> kGraphicProperties = {{
    QX_EXTENT(TGraphicElement, "Width", Width),
    QX_EXTENT(TGraphicElement, "Height", Height),
    QX_STR(TGraphicElement, "ID", ID),
}};

const std::array<StoredProperty<TBulletElement>, 7> kBulletProperties = {{
    QX_STR(TBulletElement, "Bullet", Bullet),
    QX_STR(TBulletElement, "BulletFont", BulletFont),
    QX_STR(TBulletElement, "BulletFormat", BulletFormat),
    QX_INT(TBulletElement, "Index", Index),
    QX_ENUM(TBulletElement, "Type", Type, TBulletType, kBulletTypes),
    QX_INT(TBulletElement, "Spacing", Spacing),
    QX_INT(TBulletElement, "Width", Width),
}};

const std::array<StoredProperty<TBulletStart>, 1> kBulletStartProperties = {{
    QX_INT(TBulletStart, "StartIndent", StartIndent),
}};

#undef QX_INT
#undef QX_EXTENT
#undef QX_STR
#undef QX_BOOL
#undef QX_ENUM

// ---- writing and reading property lists ------------------------------------

// Strings have an empty default and are left out when empty; every other
// kind has no default and is always written.
template <class T, size_t N>
void writeProperties(ObjectWriter &AWriter, QLatin1StringView APath, const T &AObject,
                     const std::array<StoredProperty<T>, N> &AProperties)
{
    for (const StoredProperty<T> &p : AProperties) {
        const Value v = p.Get(AObject);
        // An empty string is simply absent from the record, so reading it back leaves that field
        // at whatever value the object held before.
        if (v.kind() == Value::Kind::String && v.toString().isEmpty())
            continue;
        // Read expects every name it meets to begin with APath, and below strips that path off
        // again.
        AWriter.writeProperty(APath, QLatin1StringView(p.Name.data(), qsizetype(p.Name.size())), v);
    }
}

// Sets the property named AName (matched case-insensitively) when AObject
// has it; false when it has none of that name.
template <class T, size_t N>
bool readProperty(T &AObject, QStringView AName, const Value &AValue,
                  const std::array<StoredProperty<T>, N> &AProperties)
{
    // Every property of every element passes here: the length rules out
    // most names before a compare.
    for (const StoredProperty<T> &p : AProperties)
        if (sameName(AName, QLatin1StringView(p.Name.data(), qsizetype(p.Name.size())))) {
            // Set may throw StreamError on a value of the wrong kind. The first matching entry
            // wins, so one call sets at most one field.
            p.Set(AObject, AValue);
            return true;
        }
    return false;
}

void checkCarrier(const Record &ARecord, const QString &AClassName)
{
    // This is an exact, case-sensitive QString comparison, unlike the matching of property names.
    if (ARecord.className != AClassName)
        throw StreamError(QStringLiteral("Record of class %1 where %2 was expected")
                              .arg(ARecord.className, AClassName));
}

[[noreturn]] void unknownProperty(const QString &AName)
{
    // The name passed in is the record's full property name, path included.
    throw StreamError(QStringLiteral("Error reading %1: property does not exist").arg(AName));
}

// The name of a property below APath, or unknownProperty.
QStringView below(const QString &AName, QLatin1StringView APath)
{
    // The path is matched case-insensitively: "saveelement.Text" yields "Text", while a name
    // shorter than the path or with another prefix throws.
    if (AName.size() < APath.size() || !sameName(QStringView(AName).left(APath.size()), APath))
        unknownProperty(AName);
    return QStringView(AName).mid(APath.size());
}

template <class T, size_t N>
void writeIf(ObjectWriter &AWriter, const TREElement &AElement,
             const std::array<StoredProperty<T>, N> &AProperties)
{
    // When ElementAs gives no T the table is skipped, so only the payload tables that match the
    // element's kind are written.
    if (const auto *e = ElementAs<T>(&AElement))
        writeProperties(AWriter, kSaveElement, *e, AProperties);
}

template <class T, size_t N>
bool readIf(TREElement &AElement, QStringView AName, const Value &AValue,
            const std::array<StoredProperty<T>, N> &AProperties)
{
    auto *e = ElementAs<T>(&AElement);
    // Returns false both when the element is not a T and when no entry has the name, so Read's
    // chain goes on to the next table.
    return e && readProperty(*e, AName, AValue, AProperties);
}

} // namespace

// ---- TStateSaver -------------------------------------------------------------

QString TStateSaver::GetVersionNumber(int AMaj, int AMin, int ARel, int ABld)
{
    return versionNumber(AMaj, AMin, ARel, ABld);
}

void TStateSaver::Write(ObjectWriter &AWriter) const
{
    AWriter.beginRecord(ClassName);
    writeProperties(AWriter, kSaveState, SaveState, kStateProperties);
    AWriter.endRecord();
}

void TStateSaver::Read(const Record &ARecord)
{
    // Throws at the first property it cannot place. Properties read before that one stay set, so a
    // failed Read can leave SaveState partly changed.
    checkCarrier(ARecord, ClassName);
    for (const objectstream::Property &p : ARecord.properties)
        if (!readProperty(SaveState, below(p.name, kSaveState), p.value, kStateProperties))
            unknownProperty(p.name);
}

// ---- TElementClassSaver ------------------------------------------------------

QString TElementClassSaver::GetVersionNumber(int AMaj, int AMin, int ARel, int ABld)
{
    return versionNumber(AMaj, AMin, ARel, ABld);
}

void TElementClassSaver::Write(ObjectWriter &AWriter) const
{
    AWriter.beginRecord(ClassName);
    // An empty class name is left out, and reading such a record leaves ElementClass as it was.
    if (!ElementClass.isEmpty())
        AWriter.writeString(QString(kElementClass), ElementClass);
    AWriter.endRecord();
}

void TElementClassSaver::Read(const Record &ARecord)
{
    checkCarrier(ARecord, ClassName);
    for (const objectstream::Property &p : ARecord.properties) {
        // Only ElementClass is accepted; if it appears twice, the last value wins.
        if (!sameName(p.name, kElementClass))
            unknownProperty(p.name);
        ElementClass = p.value.toString();
    }
}

// ---- TElementSaver -------------------------------------------------------------

QString TElementSaver::GetVersionNumber(int AMaj, int AMin, int ARel, int ABld)
{
    return versionNumber(AMaj, AMin, ARel, ABld);
}

void TElementSaver::Write(ObjectWriter &AWriter) const
{
    // Encoded first, so that a picture that cannot be saved leaves no
    // half-written record behind.
    QByteArray picture;
    // An element that is not a picture element, or whose picture is null, writes no Picture.Data.
    const auto *pictureElement = ElementAs<TPictureElement>(&SaveElement);
    if (pictureElement && !pictureElement->Picture().isNull()) {
        // With no shared picture store, a TStreamPictures local to this call encodes the picture.
        TStreamPictures alone;
        picture = (FPictures ? *FPictures : alone).Encode(pictureElement->Picture());
    }

    AWriter.beginRecord(ClassName);
    // The common properties go first, then each payload table in the order Read tries them.
    writeProperties(AWriter, kSaveElement, SaveElement, kElementProperties);
    writeIf(AWriter, SaveElement, kTextProperties);
    writeIf(AWriter, SaveElement, kLineProperties);
    writeIf(AWriter, SaveElement, kPictureProperties);
    writeIf(AWriter, SaveElement, kNamedPictureProperties);
    writeIf(AWriter, SaveElement, kGraphicProperties);
    writeIf(AWriter, SaveElement, kBulletProperties);
    writeIf(AWriter, SaveElement, kBulletStartProperties);
    // The element names its binary property after the write-access flag:
    // "Picture.Data" below the carrier's path while writing, the whole path
    // while reading; both spell the same record name.
    if (!picture.isEmpty())
        AWriter.writeBinary(kSaveElement + kPictureData, picture);
    AWriter.endRecord();
}

void TElementSaver::Read(const Record &ARecord)
{
    checkCarrier(ARecord, ClassName);
    for (const objectstream::Property &p : ARecord.properties) {
        const QStringView name = below(p.name, kSaveElement);
        // Stops at the first table that takes the name; a name held by several tables goes to the
        // first one whose type the element has.
        const bool known = readProperty(SaveElement, name, p.value, kElementProperties)
                           || readIf(SaveElement, name, p.value, kTextProperties)
                           || readIf(SaveElement, name, p.value, kLineProperties)
                           || readIf(SaveElement, name, p.value, kPictureProperties)
                           || readIf(SaveElement, name, p.value, kNamedPictureProperties)
                           || readIf(SaveElement, name, p.value, kGraphicProperties)
                           || readIf(SaveElement, name, p.value, kBulletProperties)
                           || readIf(SaveElement, name, p.value, kBulletStartProperties);
        if (known)
            continue;
        // Picture.Data is tried only after every table has refused the name, and only for a
        // picture element; on any other element it falls through and throws.
        auto *picture = ElementAs<TPictureElement>(&SaveElement);
        if (picture && name.compare(kPictureData, Qt::CaseInsensitive) == 0) {
            TStreamPictures alone;
            const std::optional<TGDIPPicture> decoded = (FPictures ? *FPictures : alone).Decode(p.value.toBinary());
            // A picture that will not decode leaves an empty picture and sets PictureLeftOut
            // instead of throwing; one that decodes clears the flag.
            picture->SetPicture(decoded.value_or(TGDIPPicture()));
            PictureLeftOut = !decoded;
            continue;
        }
        // Any name still unmatched ends the read with StreamError, after the earlier properties of
        // this record have been set.
        unknownProperty(p.name);
    }
}

} // namespace qx::richtext
