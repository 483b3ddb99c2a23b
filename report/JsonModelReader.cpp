/*
 * Turns a saved JSON structure back into a DatabaseModel, refusing whatever the report would not
 * have written. savedStructureDocument parses the document and passes each element of its tables
 * to TableReading, which reads them in batches on pool threads through tableOf. Once all batches
 * are back, modelOf checks the rest of the document, and checkLinkedNames compares the names that
 * tables repeat from one another. Any mismatch is thrown as a ReadFault with its place and kept in
 * the SavedStructure; readJsonModel later turns it into a JsonModelError with the document's name.
 * An empty result means the document is no saved structure at all, and whyNotASavedStructure says
 * why.
 */
#include "JsonModelReader.h"

#include "JsonMembers.h"
#include "JsonReport.h"
#include "JsonTree.h"
#include "JsonValues.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/TableLinks.h"
#include "engine/PhysicalField.h"

#include <QFuture>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace {

using Value = JsonTree::Value;
using Kind = JsonTree::Kind;

// What is wrong at a place of the document; the document's name is added
// where it is said.
using ReadFault = SavedStructureFault;

// Where in the document a value stands, for messages:
// "tables[2].fields[0].type". Each step refers to the one it lies in, which
// outlives it; the path is spelled out only for a message.
class Place {
public:
    // A place without parent: the document itself with an empty path, or a path already spelled
    // out.
    explicit Place(const QString& path = {}) : path_(path) { }

    // A step refers to this place, which must not be a temporary.
    Place operator/(std::string_view key) const& { return Place(this, key, kNoIndex); }
    Place operator[](std::size_t index) const& { return Place(this, {}, index); }
    // Deleted for temporaries, because the new step would point to a place that is gone at the end
    // of the expression. This is why functions below keep a place in a local before they index it.
    Place operator/(std::string_view key) const&& = delete;
    Place operator[](std::size_t index) const&& = delete;

    QString path() const
    {
        // The recursion ends here, at the place that holds text instead of a parent.
        if (!parent_)
            return path_;
        const QString above = parent_->path();
        if (index_ != kNoIndex)
            return above + QStringLiteral("[%1]").arg(index_);
        const QString key = QString::fromUtf8(key_.data(), qsizetype(key_.size()));
        // No dot follows an empty path, so a member of the document reads "schemaVersion". Further
        // down, "tables[2]" and the key "fields" give "tables[2].fields".
        return above.isEmpty() ? key : above + QLatin1Char('.') + key;
    }

    // Throws a fault without the document's name. It is caught in readBatch for a table and in
    // savedStructureOf for the rest.
    [[noreturn]] void fail(const QString& what) const { throw ReadFault{path(), what}; }

    // The same place, kept beyond the places it lies in.
    Place detached() const { return Place(path()); }

private:
    // Marks a step by key; every other value of index_ is a step into an array.
    static constexpr std::size_t kNoIndex = std::size_t(-1);

    Place(const Place* parent, std::string_view key, std::size_t index) : parent_(parent), key_(key), index_(index) { }

    const Place* parent_ = nullptr;
    QString path_; // of a place without parent
    // A view, not a copy: the keys come from the tables of JsonMembers.h, which live as long as
    // the program.
    std::string_view key_;
    std::size_t index_ = kNoIndex;
};

// Worded like the expectations passed to requireKind, so that a message reads "expected a string,
// found null".
QString kindOf(const Value& value)
{
    switch (value.kind()) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Boolean: return QStringLiteral("true or false");
    case Kind::Number: return QStringLiteral("a number");
    case Kind::String: return QStringLiteral("a string");
    case Kind::Array: return QStringLiteral("an array");
    case Kind::Object: return QStringLiteral("an object");
    }
    return {};
}

[[noreturn]] void wrongKind(const Place& place, const QString& expected, const Value& found)
{
    place.fail(QStringLiteral("expected %1, found %2").arg(expected, kindOf(found)));
}

// Hands the value back, so that a caller can check it and read it in one expression.
Value requireKind(const Value& value, Kind kind, const char* expected, const Place& place)
{
    if (value.kind() != kind)
        wrongKind(place, QLatin1String(expected), value);
    return value;
}

QString requireText(const Value& value, const Place& place)
{
    return requireKind(value, Kind::String, "a string", place).text();
}

qint64 integerValue(const Value& value, const Place& place, qint64 minimum, qint64 maximum)
{
    // The 0 stands in for a value that is no number, and the next test refuses that value by its
    // kind.
    const double number = value.kind() == Kind::Number ? value.number() : 0;
    // 1.5 fails here with "expected a whole number, found a number", while 2.0 passes as 2.
    if (value.kind() != Kind::Number || number != std::floor(number))
        wrongKind(place, QStringLiteral("a whole number"), value);
    // A whole number is above maximum when it reaches maximum + 1, which
    // a double holds exactly even where it cannot hold maximum itself.
    if (number < double(minimum) || number >= double(maximum) + 1.0)
        place.fail(
            QStringLiteral("%1 is outside %2 to %3").arg(QString::number(number, 'f', 0)).arg(minimum).arg(maximum));
    // The range was checked first, since casting a double that lies outside the integer type is
    // undefined.
    return qint64(number);
}

// The values of an array, each after the one before.
template <typename Read>
void forEachElement(const Value& array, Read read)
{
    // The count ends the loop, so for an empty array the first element is never passed on.
    Value element = array.first();
    for (std::size_t i = 0; i < array.size(); ++i, element = element.next())
        read(i, element);
}

// An object whose members are among those of its enumeration (JsonMembers.h):
// each of them unless optional, others named by alsoKnown, nothing else.
// Of two members of one name the last counts, as in Qt's reading.
template <typename Member>
class Members {
public:
    Members(const Value& value, const Place& place, std::initializer_list<Member> optional = {},
            const std::vector<std::string_view>& alsoKnown = {})
        : place_(place)
    {
        // Comes first, since the walk below takes the contents to be pairs of name and value.
        requireKind(value, Kind::Object, "an object", place);
        std::string scratch;
        std::optional<std::string> unknownName;
        std::size_t hint = 0;
        Value name = value.first();
        // Names and values alternate: next() of a name is its value, and next() of that is the
        // following name.
        for (std::size_t i = 0; i < value.size(); ++i, name = name.next().next()) {
            const std::string_view text = name.utf8(scratch);
            // A later member of the same name overwrites the slot, which makes the last one count.
            if (const std::optional<Member> member = kNames.named(text, &hint))
                slots_[std::size_t(*member)] = name.next();
            else if (!unknownName && std::find(alsoKnown.begin(), alsoKnown.end(), text) == alsoKnown.end())
                unknownName = std::string(text);
        }
        // Missing members are reported before unknown ones: for a misspelt required member the
        // message names the one that was expected.
        for (const NamedValue<Member>& member : kNames.values()) {
            if (!has(member.value) && std::find(optional.begin(), optional.end(), member.value) == optional.end())
                place.fail(QStringLiteral("the member \"%1\" is missing").arg(kNames.text(member.value)));
        }
        if (unknownName)
            place.fail(QStringLiteral("unknown member \"%1\"").arg(QString::fromStdString(*unknownName)));
    }

    bool has(Member member) const { return slots_[std::size_t(member)].has_value(); }
    // The member must be there: either it was not optional in the constructor or has() was asked
    // first. An empty slot must not be dereferenced.
    Value value(Member member) const { return *slots_[std::size_t(member)]; }
    // The place points into this object, so the Members has to outlive it.
    Place at(Member member) const { return place_ / kNames.name(member); }

    QString text(Member member) const { return valueOf(member, Kind::String, "a string").text(); }
    // The same as UTF-8, for names that are looked up rather than kept.
    std::string_view utf8(Member member, std::string& scratch) const
    {
        return valueOf(member, Kind::String, "a string").utf8(scratch);
    }
    // A file or index name that may be absent: null stands for the empty name.
    QString textOrNull(Member member) const { return value(member).isNull() ? QString() : text(member); }

    bool flag(Member member) const { return valueOf(member, Kind::Boolean, "true or false").boolean(); }

    qint64 integer(Member member, qint64 minimum, qint64 maximum) const
    {
        return integerValue(value(member), at(member), minimum, maximum);
    }
    std::optional<qint64> integerOrNull(Member member, qint64 minimum, qint64 maximum) const
    {
        return value(member).isNull() ? std::nullopt : std::optional(integer(member, minimum, maximum));
    }

    Value array(Member member) const { return valueOf(member, Kind::Array, "an array"); }

    QString oneOf(Member member, const QStringList& allowed) const
    {
        // The comparison is exact, so case matters, and the message lists all the allowed values.
        const QString found = text(member);
        if (!allowed.contains(found))
            at(member).fail(QStringLiteral("\"%1\" is not one of %2").arg(found, allowed.join(QStringLiteral(", "))));
        return found;
    }
    template <typename Enum, std::size_t N>
    Enum oneOf(Member member, const EnumNames<Enum, N>& names) const
    {
        // Only a lookup, so the name stays UTF-8 and no QString is made unless the message needs
        // one.
        std::string scratch;
        const std::optional<Enum> found = names.named(utf8(member, scratch));
        if (!found)
            oneOf(member, names.names()); // says why
        return *found;
    }

private:
    // Member{} serves only to choose the overload of membersOf.
    static constexpr const auto& kNames = membersOf(Member{});

    // The member's value, of that kind; its place is spelled out only where
    // it is not.
    Value valueOf(Member member, Kind kind, const char* expected) const
    {
        const Value found = value(member);
        if (found.kind() != kind)
            wrongKind(at(member), QLatin1String(expected), found);
        return found;
    }

    Place place_;
    // Indexed by enumerator, with one slot per name. An empty slot is a member that the object did
    // not have.
    std::array<std::optional<Value>, kNames.size()> slots_;
};

QStringList texts(const Value& array, const Place& place)
{
    QStringList list;
    list.reserve(qsizetype(array.size()));
    forEachElement(array, [&](std::size_t i, const Value& element) { list << requireText(element, place[i]); });
    return list;
}

std::vector<int> positions(const Value& array, const Place& place)
{
    std::vector<int> list;
    forEachElement(array, [&](std::size_t i, const Value& element) {
        // Field positions count from 1 and go no higher than 255, so the cast to int loses
        // nothing.
        list.push_back(int(integerValue(element, place[i], 1, 255)));
    });
    return list;
}

// Names looked up by their UTF-8 text, each standing for the first value
// given under it.
template <typename Value>
class NameTable {
public:
    // A name that is already there keeps its first value, and callers use the order of their calls
    // to decide which one wins.
    void add(const QString& name, Value value)
    {
        const std::string text = name.toStdString();
        if (!find(text))
            entries_.push_back({text, value});
    }

    std::optional<Value> find(std::string_view name) const
    {
        // A plain search from the front, enough for tables that hold at most a few hundred names.
        for (const auto& [text, value] : entries_) {
            if (text == name)
                return value;
        }
        return std::nullopt;
    }

private:
    std::vector<std::pair<std::string, Value>> entries_;
};

// The type code behind a Paradox type letter: the first code of that letter.
std::uint8_t typeCodeOf(std::string_view letter, const Place& place)
{
    // Built once, on first use. Tables are read on several threads, and C++ lets just one of them
    // initialise a local static while the others wait.
    static const NameTable<std::uint8_t> codes = [] {
        NameTable<std::uint8_t> byLetter;
        // Entered before all others, so "?" means code 0 even if paradoxTypeLetter gives the same
        // letter for another code.
        byLetter.add(QStringLiteral("?"), 0);
        // Several codes may share a letter. Counting upwards lets the lowest one win, so what is
        // read back is a code of that letter, not necessarily the one the table had.
        for (int code = 1; code < 256; ++code)
            byLetter.add(paradoxTypeLetter(std::uint8_t(code)), std::uint8_t(code));
        return byLetter;
    }();
    if (const std::optional<std::uint8_t> code = codes.find(letter))
        return *code;
    place.fail(QStringLiteral("\"%1\" is not a Paradox type letter").arg(QString::fromUtf8(letter)));
}

TFieldType fieldTypeOf(std::string_view identifier, const Place& place)
{
    // Made from the function that names the types for the report, so reading and writing cannot
    // drift apart.
    static const NameTable<TFieldType> types = [] {
        NameTable<TFieldType> byIdentifier;
        for (int type = 0; type < kFieldTypeCount; ++type)
            byIdentifier.add(fieldTypeIdentifier(TFieldType(type)), TFieldType(type));
        return byIdentifier;
    }();
    if (const std::optional<TFieldType> type = types.find(identifier))
        return *type;
    place.fail(QStringLiteral("\"%1\" is not a field type").arg(QString::fromUtf8(identifier)));
}

TIndexOptions indexOptionsOf(const Value& array, const Place& place)
{
    static const NameTable<TIndexOption> names = [] {
        NameTable<TIndexOption> byIdentifier;
        for (int option = 0; option < kIndexOptionCount; ++option)
            byIdentifier.add(indexOptionIdentifier(TIndexOption(option)), TIndexOption(option));
        return byIdentifier;
    }();
    // An empty array gives no options.
    TIndexOptions options;
    std::string scratch;
    forEachElement(array, [&](std::size_t i, const Value& element) {
        // The view may lie in scratch, so it is used up before the next element is read.
        const std::string_view name = requireKind(element, Kind::String, "a string", place[i]).utf8(scratch);
        const std::optional<TIndexOption> option = names.find(name);
        if (!option)
            place[i].fail(QStringLiteral("\"%1\" is not an index option").arg(QString::fromUtf8(name)));
        options.insert(*option);
    });
    return options;
}

// A date, time or timestamp as the report writes them (ISO 8601).
FieldValue temporalValue(const QString& text, std::uint8_t type, const Place& place)
{
    using namespace FieldCode;
    // Only fieldValueOf calls this, with a date, time or timestamp type, so whatever is neither of
    // the first two is a timestamp.
    if (type == Date) {
        const QDate date = dateFromIso(text);
        if (!date.isValid())
            place.fail(QStringLiteral("\"%1\" is not an ISO 8601 date").arg(text));
        return FieldValue(std::in_place_type<QDate>, date);
    }
    if (type == Time) {
        const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            place.fail(QStringLiteral("\"%1\" is not an ISO 8601 time").arg(text));
        return FieldValue(std::in_place_type<QTime>, time);
    }
    // "2024-05-01T10:30:00" has its T at 10: the ten characters before it are the date and the
    // rest from 11 on the time.
    const qsizetype separator = text.indexOf(QLatin1Char('T'));
    const QDate date = dateFromIso(text.left(separator));
    const QTime time = QTime::fromString(text.mid(separator + 1), Qt::ISODateWithMs);
    // Without a T the position is -1 and both parts were cut from the whole text, so the separator
    // has to be tested along with them.
    if (separator < 0 || !date.isValid() || !time.isValid())
        place.fail(QStringLiteral("\"%1\" is not an ISO 8601 timestamp").arg(text));
    return FieldValue(std::in_place_type<QDateTime>, date, time);
}

// Raw bytes, {"hex": ...} or {"undecoded": ...}.
FieldValue rawValueOf(const Value& json, std::uint8_t type, const Place& place)
{
    // Both are passed as optional, so Members refuses only other names. That exactly one is
    // present is checked in the next lines.
    const Members<RawValueMember> raw(json, place, {RawValueMember::hex, RawValueMember::undecoded});
    const bool bytes = raw.has(RawValueMember::hex);
    // With both present, "undecoded" is reported as the one too many.
    if (bytes && raw.has(RawValueMember::undecoded))
        place.fail(QStringLiteral("unknown member \"%1\"").arg(kRawValueMembers.text(RawValueMember::undecoded)));
    if (!bytes && !raw.has(RawValueMember::undecoded))
        place.fail(
            QStringLiteral("the member \"%1\" is missing").arg(kRawValueMembers.text(RawValueMember::undecoded)));
    const RawValueMember member = bytes ? RawValueMember::hex : RawValueMember::undecoded;
    const QString hex = raw.text(member);
    // "0aff" matches, "0AFF" and "0af" do not; an empty string is allowed and stands for no bytes.
    static const QRegularExpression pairs(QStringLiteral("^([0-9a-f]{2})*$"));
    if (!pairs.match(hex).hasMatch())
        raw.at(member).fail(QStringLiteral("\"%1\" is not lower-case hexadecimal bytes").arg(hex));
    // "hex" is a proper value and belongs to a bytes field alone, while "undecoded" may stand for
    // a field of any type.
    if (bytes && type != FieldCode::Bytes)
        place.fail(QStringLiteral("raw bytes for a field of type %1").arg(paradoxTypeLetter(type)));
    // fromHex skips characters that are not hexadecimal instead of failing, so the pattern above
    // has to come first.
    const QByteArray decoded = QByteArray::fromHex(hex.toLatin1());
    return bytes ? FieldValue(decoded) : FieldValue(UndecodedValue{decoded});
}

// A minimum, maximum or default value, read as a value of the field's type.
FieldValue fieldValueOf(const Value& json, std::uint8_t type, const Place& place)
{
    using namespace FieldCode;
    // A blank value is not the same as a missing check: for that the member is left out, and
    // checksOf leaves the optional unset.
    if (json.isNull())
        return BlankValue{};
    // Tested before the type, since stored bytes that could not be decoded may appear under any
    // type.
    if (json.kind() == Kind::Object)
        return rawValueOf(json, type, place);
    switch (type) {
    case Alpha: return requireText(json, place);
    case Short:
    case Long:
    case AutoInc:
        // The three integer types share the range of a signed 32-bit integer, -2147483648 to
        // 2147483647.
        return std::int64_t(integerValue(json, place, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()));
    case Number:
    case Money:
    case Bcd: {
        const double number = requireKind(json, Kind::Number, "a number", place).number();
        // Seventeen significant digits bring back the same double: 0.1 becomes
        // "0.10000000000000001", which reads as 0.1 again.
        return type == Bcd ? FieldValue(DecimalValue{QString::number(number, 'g', 17)}) : FieldValue(number);
    }
    case Logical: return requireKind(json, Kind::Boolean, "true or false", place).boolean();
    case Date:
    case Time:
    case Timestamp: return temporalValue(requireText(json, place), type, place);
    // The types left have no plain JSON form. A bytes field, for example, takes only the object
    // handled above, so a string for it ends here.
    default: place.fail(QStringLiteral("a value for a field of type %1").arg(paradoxTypeLetter(type)));
    }
}

FieldChecks checksOf(const Value& json, std::uint8_t type, const Place& place)
{
    using enum ChecksMember;
    // All but markedRequired may be left out, and what is left out stays unset.
    const Members<ChecksMember> members(json, place, {minimum, maximum, defaultValue, picture, lookup});
    FieldChecks checks;
    checks.markedRequired = members.flag(markedRequired);
    // Pairs each member with the place its value goes to, so that the three are read by the same
    // rule.
    for (const auto& [member, value] : {std::pair{minimum, &checks.minimum}, std::pair{maximum, &checks.maximum},
                                        std::pair{defaultValue, &checks.defaultValue}}) {
        if (members.has(member))
            *value = fieldValueOf(members.value(member), type, members.at(member));
    }
    if (members.has(picture))
        checks.picture = members.text(picture);
    if (members.has(lookup)) {
        // Nothing is optional here: a lookup without one of its three members is refused.
        const Members<LookupMember> table(members.value(lookup), members.at(lookup));
        checks.lookup = TableLookup{table.text(LookupMember::table), table.flag(LookupMember::fillAllFields),
                                    table.flag(LookupMember::help)};
    }
    return checks;
}

void readProperties(const Members<TableMember>& table, TableProperties& properties)
{
    using enum TableMember;
    // The only format levels accepted, as exact text: "4.0" would be refused.
    static const QStringList kFormatLevels = {"3.0", "3.5", "4", "5", "7"};
    properties.formatLevel = table.oneOf(formatLevel, kFormatLevels);
    properties.version = std::uint8_t(
        table.integer(versionByte, TableProperties::kFirstVersion, TableProperties::kLastVersion));
    // Null becomes 0, the model's mark for no stored code page. A 0 in the document is refused, so
    // there is one way to say it.
    properties.codePage = std::uint16_t(table.integerOrNull(codePage, 1, 65535).value_or(0));
    properties.effectiveCodePage = std::uint16_t(table.integer(effectiveCodePage, 0, 65535));
    // Optional, as is the next one: without the member the default of TableProperties stays.
    if (table.has(codePageSource))
        properties.codePageSource = table.oneOf(codePageSource, kCodePageSourceNames);
    if (table.has(codePageDecodable))
        properties.codePageDecodable = table.flag(codePageDecodable);
    properties.languageDriver = table.textOrNull(languageDriver);
    properties.blockSize = int(table.integer(blockSize, 1024, 32 * 1024));
    properties.headerSize = int(table.integer(headerSize, TableProperties::kSmallestHeaderSize, 65535));
    properties.recordSize = int(table.integer(recordSize, 1, 65535));
    properties.recordCount = std::uint32_t(table.integer(recordCount, 0, std::numeric_limits<std::uint32_t>::max()));
    properties.keyed = table.flag(keyed);
    properties.passwordProtected = table.flag(passwordProtected);
    // One past the largest counter a header holds.
    constexpr qint64 kPastLargestCounter = qint64(std::numeric_limits<std::uint32_t>::max()) + 1;
    // Allows 4294967296, one more than 32 bits hold, so it is kept in 64 bits. Null leaves the
    // value unset.
    if (const auto next = table.integerOrNull(nextAutoIncrement, 0, kPastLargestCounter))
        properties.nextAutoIncrement = std::uint64_t(*next);
}

void readFiles(const Members<TableMember>& table, Table& result)
{
    const Members<FilesMember> files(table.value(TableMember::files), table.at(TableMember::files));
    // Needs result.name, so tableOf sets the name before it calls this.
    if (const QString name = files.text(FilesMember::table); name != result.name)
        files.at(FilesMember::table)
            .fail(QStringLiteral("\"%1\" is not the table's name \"%2\"").arg(name, result.name));
    // Null stands for a file that the table does not have and becomes an empty name.
    result.companions.primaryIndex = files.textOrNull(FilesMember::primaryIndex);
    result.companions.validity = files.textOrNull(FilesMember::validity);
    result.companions.blob = files.textOrNull(FilesMember::blob);
    result.companions.secondaryIndexes = texts(files.array(FilesMember::secondaryIndexes),
                                               files.at(FilesMember::secondaryIndexes));
}

void readFields(const Members<TableMember>& table, Table& result)
{
    using enum FieldMember;
    const Value fields = table.array(TableMember::fields);
    const Place place = table.at(TableMember::fields);
    // Counts the fields with checks. As the end of the function admits only none or all,
    // validity.fields is empty or runs parallel to fields.
    std::size_t checked = 0;
    std::string scratch;
    result.fields.reserve(fields.size());
    result.physicalFields.reserve(fields.size());
    forEachElement(fields, [&](std::size_t i, const Value& element) {
        const Members<FieldMember> field(element, place[i], {checks});
        TFieldDef def;
        // Minimum and maximum are the same, so the position must be exactly the place in the array
        // plus one; a gap, a repeat or another order fails at this field.
        def.FieldNo = int(field.integer(position, qint64(i) + 1, qint64(i) + 1));
        def.Name = field.text(name);
        def.DataType = fieldTypeOf(field.utf8(dataType, scratch), field.at(dataType));
        def.Size = int(field.integer(size, 0, 255));
        def.Required = field.flag(required);
        // Read before the checks, because their values are read as values of this type.
        const std::uint8_t code = typeCodeOf(field.utf8(type, scratch), field.at(type));
        // fields and physicalFields grow together, so that one index means the same field in both.
        result.fields.push_back(std::move(def));
        result.physicalFields.push_back({code, 0});
        if (field.has(checks)) {
            result.validity.fields.push_back(checksOf(field.value(checks), code, field.at(checks)));
            ++checked;
        }
    });
    // The checks of a validity file are written for every field or for none.
    if (checked != 0 && checked != fields.size())
        place.fail(QStringLiteral("%1 of the %2 fields have checks; a validity file gives them all or none")
                       .arg(checked)
                       .arg(fields.size()));
}

void readIndexes(const Members<TableMember>& table, Table& result)
{
    using enum IndexMember;
    const Place place = table.at(TableMember::indexes);
    forEachElement(table.array(TableMember::indexes), [&](std::size_t i, const Value& element) {
        const Members<IndexMember> index(element, place[i]);
        TIndexDef def;
        def.Name = index.text(storedName);
        // The definition keeps its fields in one text: City and Name become "City;Name".
        def.Fields = texts(index.array(fields), index.at(fields)).join(QLatin1Char(';'));
        def.Options = indexOptionsOf(index.array(options), index.at(options));
        // Works the listed name out from the definition, so name, fields and options have to be
        // set by now. The document's name only confirms it.
        const QString listed = indexListName(def);
        if (const QString given = index.text(name); given != listed)
            index.at(name).fail(QStringLiteral("\"%1\" is not how the index is listed (\"%2\")").arg(given, listed));
        // Each flag repeats an option of the index. maintained is the opposite of ixNonMaintained,
        // so it must be true when that option is absent.
        const std::pair<IndexMember, bool> flags[] = {
            {primary, def.Options.contains(TIndexOption::ixPrimary)},
            {unique, def.Options.contains(TIndexOption::ixUnique)},
            {caseInsensitive, def.Options.contains(TIndexOption::ixCaseInsensitive)},
            {descending, def.Options.contains(TIndexOption::ixDescending)},
            {maintained, !def.Options.contains(TIndexOption::ixNonMaintained)},
        };
        for (const auto& [member, expected] : flags) {
            if (index.flag(member) != expected)
                index.at(member).fail(QStringLiteral("disagrees with the options"));
        }
        // An index that is not known to be in step or out of it has null here and stays unset,
        // apart from false.
        IndexFile indexFile{index.textOrNull(file), std::nullopt};
        if (!index.value(inStep).isNull())
            indexFile.inStep = index.flag(inStep);
        // Both lists grow by one for each index, which keeps them parallel.
        result.indexes.push_back(std::move(def));
        result.indexFiles.push_back(std::move(indexFile));
    });
}

void readValidity(const Members<TableMember>& table, Table& result)
{
    using enum ValidityMember;
    // Only problem may be missing; it then stays at its default.
    const Members<ValidityMember> validity(table.value(TableMember::validity), table.at(TableMember::validity),
                                           {problem});
    result.validity.status = validity.oneOf(status, kValidityStatusNames);
    result.validity.fileName = validity.textOrNull(file);
    if (validity.has(problem))
        result.validity.problem = validity.text(problem);
}

// The positions of fields named as fieldNamesAt names them: a field's name,
// or "#n" for a position the table does not have.
std::vector<int> positionsOfNames(const Table& table, const Value& names, const Place& place)
{
    // Takes "#1" to "#999" without leading zeros, so that each position has one spelling.
    static const QRegularExpression missing(QStringLiteral("^#([1-9][0-9]{0,2})$"));
    std::vector<int> list;
    const QStringList given = texts(names, place);
    for (qsizetype i = 0; i < given.size(); ++i) {
        // A field's own name goes first, so a field that is really called "#7" is found as itself.
        // If two fields share a name, the first counts.
        const auto field = std::find_if(table.fields.begin(), table.fields.end(),
                                        [&](const TFieldDef& def) { return def.Name == given[i]; });
        const QRegularExpressionMatch number = missing.match(given[i]);
        if (field != table.fields.end())
            list.push_back(field->FieldNo);
        else if (number.hasMatch() && number.captured(1).toInt() > int(table.fields.size()))
            list.push_back(number.captured(1).toInt());
        else
            place[std::size_t(i)].fail(QStringLiteral("\"%1\" names no field of the table").arg(given[i]));
    }
    return list;
}

// The names of the other table's fields, which the document repeats: checked
// once every table is read. Nothing where the document has no array of
// names there, an empty list where it has null.
struct LinkedNames {
    QString otherTable;
    std::vector<int> positions;
    std::optional<QStringList> names;
    // Tells a JSON null from anything else that is no list of names; names is unset in both cases.
    bool null = false;
    // Detached, since the check runs when the objects this place lay in are long gone.
    Place place;
};

LinkedNames linkedNames(const QString& otherTable, const std::vector<int>& positions, const Value& names,
                        const Place& place)
{
    // Nothing is refused yet: the other table may come later in the document, and only then is it
    // known whether names or null were due.
    LinkedNames linked{otherTable, positions, std::nullopt, names.isNull(), place.detached()};
    if (names.kind() == Kind::Array) {
        QStringList list;
        bool strings = true;
        forEachElement(names, [&](std::size_t, const Value& name) {
            // After the first element that is no string nothing more is collected and names stays
            // unset. That equals no list, so checkLinkedNames reports it.
            strings = strings && name.kind() == Kind::String;
            if (strings)
                list << name.text();
        });
        if (strings)
            linked.names = list;
    }
    return linked;
}

void readIntegrity(const Members<TableMember>& table, Table& result, std::vector<LinkedNames>& linked)
{
    using enum IntegrityMember;
    const Members<IntegrityMember> integrity(table.value(TableMember::referentialIntegrity),
                                             table.at(TableMember::referentialIntegrity));
    // Kept in a local, because an element's place cannot be made from a temporary.
    const Place referencesPlace = integrity.at(references);
    forEachElement(integrity.array(references), [&](std::size_t i, const Value& element) {
        using enum ReferenceMember;
        const Members<ReferenceMember> link(element, referencesPlace[i]);
        MasterLink master;
        master.name = link.text(name);
        // These are fields of this table, so readFields must have run.
        master.detailFields = positionsOfNames(result, link.array(fields), link.at(fields));
        master.masterTable = link.text(masterTable);
        master.masterFields = positions(link.array(masterFieldPositions), link.at(masterFieldPositions));
        master.index = link.textOrNull(index);
        master.update = link.oneOf(onUpdate, kUpdateRuleNames);
        // Called only for its check: prohibiting is the one delete rule accepted, and the result
        // is not kept.
        link.oneOf(onDelete, {kUpdateRuleNames.text(UpdateRule::Prohibit)});
        // Noted before master is moved into the result on the next line.
        linked.push_back(
            linkedNames(master.masterTable, master.masterFields, link.value(masterFields), link.at(masterFields)));
        result.validity.masters.push_back(std::move(master));
    });
    const Place referencedByPlace = integrity.at(referencedBy);
    forEachElement(integrity.array(referencedBy), [&](std::size_t i, const Value& element) {
        using enum ReferencedByMember;
        const Members<ReferencedByMember> link(element, referencedByPlace[i]);
        DetailLink detail;
        detail.name = link.text(name);
        detail.detailTable = link.text(detailTable);
        detail.detailFields = positions(link.array(detailFieldPositions), link.at(detailFieldPositions));
        detail.index = link.textOrNull(index);
        linked.push_back(
            linkedNames(detail.detailTable, detail.detailFields, link.value(detailFields), link.at(detailFields)));
        result.validity.details.push_back(std::move(detail));
    });
    // Like the detail fields above, the key is given in names of this table's own fields.
    result.validity.masterKey = positionsOfNames(result, integrity.array(key), integrity.at(key));
}

Table tableOf(const Value& json, const Place& place, std::vector<LinkedNames>& linked)
{
    const Members<TableMember> table(json, place, {TableMember::codePageSource, TableMember::codePageDecodable});
    Table result;
    result.name = table.text(TableMember::name);
    // The order matters in two places: readFiles compares with the name set above, and
    // readIntegrity looks up the fields that readFields has read.
    readProperties(table, result.properties);
    readFiles(table, result);
    readFields(table, result);
    readIndexes(table, result);
    readValidity(table, result);
    readIntegrity(table, result, linked);
    return result;
}

void checkLinkedNames(const DatabaseModel& model, const std::vector<LinkedNames>& linked)
{
    // Built from the finished model, since a table may link to one that comes after it.
    const LinkedTables tables(model);
    for (const LinkedNames& link : linked) {
        const Table* other = tables.find(link.otherTable);
        const QStringList names = other ? fieldNamesAt(*other, link.positions) : QStringList();
        // For a table in the document the names must match exactly, and an unset list matches
        // none. For a table outside it, only null will do. The first mismatch ends the check.
        if (other ? link.names != names : !link.null)
            link.place.fail(other
                                ? QStringLiteral("expected the names of those fields of %1: %2")
                                      .arg(link.otherTable, names.join(QStringLiteral(", ")))
                                : QStringLiteral("expected null: the document does not hold %1").arg(link.otherTable));
    }
}

// Whether an object has a member of that name.
bool hasMember(const Value& object, std::string_view wanted)
{
    std::string scratch;
    // Steps over the values two at a time, so a string value that equals the wanted name is not
    // taken for a member.
    Value name = object.first();
    for (std::size_t i = 0; i < object.size(); ++i, name = name.next().next()) {
        if (name.utf8(scratch) == wanted)
            return true;
    }
    return false;
}

// How many of an object's members of that name are arrays.
std::size_t arraysNamed(const Value& object, std::string_view wanted)
{
    std::string scratch;
    std::size_t arrays = 0;
    // Counts repeated members too, which modelOf needs to tell which array of tables is the last.
    Value name = object.first();
    for (std::size_t i = 0; i < object.size(); ++i, name = name.next().next()) {
        if (name.utf8(scratch) == wanted && name.next().kind() == Kind::Array)
            ++arrays;
    }
    return arrays;
}

template <typename Names>
std::vector<std::string_view> namesOf(const Names& names)
{
    // Holds views into the constant tables of names, so the list may be kept without copying the
    // texts.
    std::vector<std::string_view> list;
    for (const auto& value : names.values())
        list.push_back(value.name);
    return list;
}

// A value as the message about it shows it.
QString shown(const Value& value)
{
    switch (value.kind()) {
    case Kind::Number: return QString::number(value.number(), 'g', QLocale::FloatingPointShortest);
    case Kind::String: return value.text();
    case Kind::Boolean: return value.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    default: return {};
    }
}

} // namespace

namespace {

QString parseFaultText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("an object is not closed");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("a member's name is not followed by \":\"");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("an array is not closed");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("values are not separated by \",\"");
    case QJsonParseError::IllegalValue: return QStringLiteral("no JSON value");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("the document ends in a number");
    case QJsonParseError::IllegalNumber: return QStringLiteral("a number that JSON does not allow");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("an escape sequence that JSON does not allow");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("a string that is not UTF-8");
    case QJsonParseError::UnterminatedString: return QStringLiteral("a string is not closed");
    case QJsonParseError::MissingObject: return QStringLiteral("no JSON object");
    case QJsonParseError::DeepNesting: return QStringLiteral("values nested too deeply");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("the document is too large");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("more follows the end of the document");
    default: return QStringLiteral("not JSON");
    }
}

// The offset of the first byte that is not part of a UTF-8 character, or -1.
qsizetype firstInvalidUtf8(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = quint8(bytes[i]);
        // The first byte gives the length. 0 marks bytes that cannot begin a character:
        // continuation bytes and those from 0xF8 up.
        const int length = byte < 0x80 ? 1
            : (byte & 0xE0) == 0xC0    ? 2
            : (byte & 0xF0) == 0xE0    ? 3
            : (byte & 0xF8) == 0xF0    ? 4
                                       : 0;
        // Also catches a character cut off by the end of the bytes, so the loop below never reads
        // past it.
        if (length == 0 || i + length > bytes.size())
            return i;
        // Keeps the payload of the first byte: the mask is 0x1F for two bytes, 0x0F for three and
        // 0x07 for four. C3 A9 starts as 3, and shifting in 0x29 gives 0xE9.
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            if ((quint8(bytes[i + k]) & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (quint8(bytes[i + k]) & 0x3F);
        }
        // The smallest code that needs each length, indexed by the length; entry 0 is a filler. C0
        // 80 decodes to 0, which is below 0x80 and so refused as longer than necessary.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Codes above 0x10FFFF and the surrogates, D800 to DFFF, are no characters in UTF-8, even
        // when their bytes are well formed.
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// "line L, byte B" for an offset into the bytes, both counted from 1.
QString placeOf(const QByteArray& bytes, qsizetype offset)
{
    // Keeps the view below within the bytes, whatever offset a parser reports.
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    const QByteArrayView before(bytes.constData(), offset);
    return QStringLiteral("line %1, byte %2").arg(before.count('\n') + 1).arg(offset + 1);
}

} // namespace

QString whyNotASavedStructure(const QByteArray& bytes)
{
    // The causes are tried from the most basic on, so that an empty file or a wrong encoding is
    // named as such and not as a JSON error.
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("the file holds no JSON");
    if (const qsizetype bad = firstInvalidUtf8(bytes); bad >= 0)
        return QStringLiteral("not UTF-8 at %1").arg(placeOf(bytes, bad));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // An error at the very end has no byte to point to, so the message gives the size instead.
        const QString where = error.offset < bytes.size()
            ? placeOf(bytes, error.offset)
            : QStringLiteral("the end (line %1, after byte %2)").arg(bytes.count('\n') + 1).arg(bytes.size());
        return QStringLiteral("not JSON: %1, at %2").arg(parseFaultText(error.error), where);
    }
    if (!document.isObject())
        return QStringLiteral("JSON, but no object");
    // The one cause left for a document that parses as an object and was still not taken for a
    // saved structure.
    return QStringLiteral("a JSON object without \"schemaVersion\"");
}

namespace {

// The tables of a document read into the model while the parser goes on,
// in batches on the threads of Qt's pool: reading tables into the model
// takes twice as long as parsing them, and the folders of --diff are read on
// every core too. Batches are taken back in their order, so that the tables
// and what is wrong with the first that cannot be read are as if read one
// by one. The tables after that one count for nothing; the parser still
// goes to the end, since whether the document is JSON is said first.
class TableReading {
public:
    ~TableReading()
    {
        // When an exception leaves before finish(), batches may still be running; this waits for
        // them, so that none runs on after the reading is gone.
        for (QFuture<Batch>& batch : reading_)
            batch.waitForFinished();
    }

    // array counts the document's arrays of tables, of which the last counts.
    void read(JsonTree& table, std::size_t array, std::size_t index)
    {
        if (!batch_.parsed.empty() && batch_.array != array)
            handOn(); // a batch holds the tables of one array
        batch_.array = array;
        batch_.parsed.push_back({std::move(table), index});
        if (batch_.parsed.size() == kBatch)
            handOn();
    }

    // Waits for every table handed on.
    void finish()
    {
        // The last batch is seldom full, so it has to be handed on here or its tables would be
        // lost.
        handOn();
        while (!reading_.empty())
            takeBack();
    }

    // The tables of the array of tables read last, in their order.
    std::vector<Table> takeTables()
    {
        // Counted first, so that the result is allocated once and the tables are only moved.
        std::size_t count = 0;
        for (const std::vector<Table>& batch : tables_)
            count += batch.size();
        std::vector<Table> tables;
        tables.reserve(count);
        for (std::vector<Table>& batch : tables_)
            std::move(batch.begin(), batch.end(), std::back_inserter(tables));
        tables_.clear();
        return tables;
    }

    // Of the array of tables read last.
    std::vector<LinkedNames> linked;
    std::optional<ReadFault> fault; // the first table's that cannot be read
    // Which array the tables, links and fault above belong to, counted from 0.
    std::size_t tablesArray = 0;

private:
    // Enough tables for a batch to be worth a thread; batches enough ahead
    // to keep every thread busy.
    static constexpr std::size_t kBatch = 64;
    // With eight threads up to 16 batches, or 1024 tables, are under way before the parser has to
    // wait. That also limits how many parsed tables are held at a time.
    static constexpr std::size_t kBatchesPerThread = 2;

    struct Parsed {
        JsonTree table;
        // The table's place in its array, kept for messages, since a batch begins anywhere in it.
        std::size_t index;
    };

    struct Batch {
        std::size_t array = 0;
        std::vector<Parsed> parsed;
        std::vector<Table> tables; // of parsed, up to one that cannot be read
        std::vector<LinkedNames> linked;
        std::optional<ReadFault> fault;
    };

    // Static and given its batch by value, so a thread shares nothing with the parser or with
    // other batches.
    static Batch readBatch(Batch batch)
    {
        const std::string_view name = memberName(StructureMember::tables);
        // Starts the path at "tables", so that a fault reads "tables[70].name" as if it came from
        // the document's top.
        const Place tablesPlace(QLatin1String(name.data(), qsizetype(name.size())));
        for (const Parsed& parsed : batch.parsed) {
            try {
                batch.tables.push_back(tableOf(parsed.table.root(), tablesPlace[parsed.index], batch.linked));
            } catch (const ReadFault& tableFault) {
                // Kept as a value, because the parsing thread has to meet the faults in the order
                // of the batches and not as threads finish.
                batch.fault = tableFault;
                break;
            }
        }
        batch.parsed = {}; // freed here rather than on the parsing thread
        return batch;
    }

    void handOn()
    {
        if (batch_.parsed.empty())
            return;
        // At least 1, so that the limit is never 0 and there is a batch to take back whenever it
        // is reached.
        const std::size_t threads = std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
        // Waits for the oldest batch when enough are ahead, which holds the parser back to the
        // speed of the readers.
        if (reading_.size() >= kBatchesPerThread * threads)
            takeBack();
        // exchange leaves an empty batch behind for the tables that follow.
        reading_.push_back(QtConcurrent::run(readBatch, std::exchange(batch_, {})));
    }

    // The oldest batch, once read, added to the tables.
    void takeBack()
    {
        // Blocks until that batch is read. Taking from the front keeps the tables in the
        // document's order.
        Batch batch = reading_.front().takeResult();
        reading_.pop_front();
        if (batch.array != tablesArray) {
            // The document repeats the member "tables": a later array replaces the earlier one
            // together with its links and its fault.
            tables_.clear(), linked.clear(), fault.reset();
            tablesArray = batch.array;
        }
        // An earlier batch of this array holds the first table that cannot be read, so what comes
        // after it is dropped.
        if (fault)
            return;
        tables_.push_back(std::move(batch.tables));
        std::move(batch.linked.begin(), batch.linked.end(), std::back_inserter(linked));
        // Set after the good tables before it were added; from here on the test above drops the
        // batches of this array.
        fault = std::move(batch.fault);
    }

    Batch batch_; // being parsed
    std::deque<QFuture<Batch>> reading_;
    std::vector<std::vector<Table>> tables_; // batch by batch
};

// The model of a parsed document whose tables were read.
DatabaseModel modelOf(const Value& root, TableReading& tables)
{
    const Place top;
    // Asked before the members are checked. Otherwise a report of --check or --diff would be
    // refused for a missing or unknown member, which says less.
    if (hasMember(root, memberName(CheckMember::findings)))
        top.fail(QStringLiteral("a report of tessarune-dump --check, not the structure of a database"));
    if (hasMember(root, memberName(DiffMember::changes)))
        top.fail(QStringLiteral("a report of tessarune-dump --diff, not the structure of a database"));
    // The document's object holds the head's members and its own.
    const Members<HeadMember> head(root, top, {}, namesOf(kStructureMembers));
    // The same object is read twice, once for each enumeration, with the other's names allowed. A
    // name in neither is still refused.
    const Members<StructureMember> members(root, top, {}, namesOf(kHeadMembers));
    const Value version = head.value(HeadMember::schemaVersion);
    // The kind is tested first, since only a number can be compared. The version must be equal; an
    // older one is refused like a newer one.
    if (version.kind() != Kind::Number || version.number() != kJsonSchemaVersion)
        head.at(HeadMember::schemaVersion)
            .fail(QStringLiteral("version %1; this program reads version %2")
                      .arg(shown(version))
                      .arg(kJsonSchemaVersion));
    const Members<DatabaseMember> database(head.value(HeadMember::database), head.at(HeadMember::database));
    DatabaseModel model;
    model.name = database.text(DatabaseMember::argument);
    model.folder = database.text(DatabaseMember::folder);
    // Called only to refuse a "tables" that is no array.
    members.array(StructureMember::tables); // its elements were read as it was parsed
    // The array of tables that counts is the last; it may have had none.
    if (tables.tablesArray + 1 == arraysNamed(root, memberName(StructureMember::tables))) {
        // tablesArray counts from 0. If a second array of tables is empty, no element came from
        // it: tablesArray is still 0 while two arrays are counted, so the first array's tables and
        // fault are passed over.
        if (tables.fault)
            throw *tables.fault;
        model.tables = tables.takeTables();
    }
    model.savedNotes = texts(members.array(StructureMember::notes), members.at(StructureMember::notes));
    // Last, since it needs every table in its place in the model.
    checkLinkedNames(model, tables.linked);
    return model;
}

} // namespace

namespace {

// The saved structure a parse gives, which hands the tables it streams on
// to be read.
template <typename Parse>
std::optional<SavedStructure> savedStructureOf(const Parse& parse)
{
    TableReading tables;
    const std::optional<JsonTree> document = parse(
        memberName(StructureMember::tables),
        [&](JsonTree& table, std::size_t array, std::size_t index) { tables.read(table, array, index); });
    // All batches must be back before modelOf looks at the tables and the fault.
    tables.finish();
    // Not a saved structure at all, as opposed to one with a fault: the caller gets an empty
    // result and can ask whyNotASavedStructure.
    if (!document || document->root().kind() != Kind::Object
        || !hasMember(document->root(), memberName(HeadMember::schemaVersion)))
        return std::nullopt;
    try {
        return SavedStructure{modelOf(document->root(), tables), std::nullopt};
    } catch (const ReadFault& fault) {
        // The fault travels with an empty model instead of being thrown, because the document's
        // name is not known here.
        return SavedStructure{{}, fault};
    }
}

} // namespace

std::optional<SavedStructure> savedStructureDocument(const QByteArray& bytes)
{
    // Both overloads differ only in where the bytes come from; the streaming of tables and all the
    // checks are shared.
    return savedStructureOf([&](std::string_view streamed, const JsonTree::ElementReader& readTable) {
        return JsonTree::parse(bytes, streamed, readTable);
    });
}

std::optional<SavedStructure> savedStructureDocument(const JsonTree::ByteSource& source)
{
    return savedStructureOf([&](std::string_view streamed, const JsonTree::ElementReader& readTable) {
        return JsonTree::parse(source, streamed, readTable);
    });
}

DatabaseModel readJsonModel(SavedStructure document, const QString& documentName)
{
    if (const std::optional<ReadFault>& fault = document.fault) {
        // A fault of the document as a whole has no path. Otherwise the message reads like
        // "old.json: tables[2].name: expected a string, found null".
        const QString where = fault->path.isEmpty() ? QString() : fault->path + QStringLiteral(": ");
        throw JsonModelError((documentName + QStringLiteral(": ") + where + fault->what).toStdString());
    }
    // Moved explicitly: a member of a parameter would otherwise be copied, with all the tables in
    // it.
    return std::move(document.model);
}
