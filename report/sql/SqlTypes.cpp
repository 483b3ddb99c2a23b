#include "SqlTypes.h"

#include "engine/PhysicalField.h"

#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <vector>

namespace {

using FieldCode::Alpha, FieldCode::Number, FieldCode::Money, FieldCode::Short, FieldCode::Long, FieldCode::AutoInc,
    FieldCode::Bcd, FieldCode::Date, FieldCode::Time, FieldCode::Timestamp, FieldCode::Logical, FieldCode::Memo,
    FieldCode::FmtMemo, FieldCode::Blob, FieldCode::Graphic, FieldCode::Ole, FieldCode::Bytes;

struct TypeRow {
    std::uint8_t code;
    std::array<QString, 2> types; // by SqlDialect::typeColumn; "n" and "d" stand for the size
    SqlValueKind kind;
};

// One row per Paradox type, in the order of docs/sql-type-mapping.md. Most
// types have no size to fill in: their names are shared, not made per column.
const TypeRow kTypes[] = {
    {Alpha, {QStringLiteral("VARCHAR(n)"), QStringLiteral("VARCHAR(n)")}, SqlValueKind::Text},
    {Number, {QStringLiteral("REAL"), QStringLiteral("DOUBLE PRECISION")}, SqlValueKind::Float},
    {Money, {QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC")}, SqlValueKind::Float},
    {Short, {QStringLiteral("SMALLINT"), QStringLiteral("SMALLINT")}, SqlValueKind::Integer},
    {Long, {QStringLiteral("INTEGER"), QStringLiteral("INTEGER")}, SqlValueKind::Integer},
    {AutoInc, {QStringLiteral("INTEGER"), QStringLiteral("INTEGER")}, SqlValueKind::Integer},
    {Bcd, {QStringLiteral("TEXT"), QStringLiteral("NUMERIC(32, d)")}, SqlValueKind::Decimal},
    {Date, {QStringLiteral("DATE"), QStringLiteral("DATE")}, SqlValueKind::Date},
    {Time, {QStringLiteral("TIME"), QStringLiteral("TIME")}, SqlValueKind::Time},
    {Timestamp, {QStringLiteral("TIMESTAMP"), QStringLiteral("TIMESTAMP")}, SqlValueKind::Timestamp},
    {Logical, {QStringLiteral("BOOLEAN"), QStringLiteral("BOOLEAN")}, SqlValueKind::Logical},
    {Memo, {QStringLiteral("TEXT"), QStringLiteral("TEXT")}, SqlValueKind::Text},
    {FmtMemo, {QStringLiteral("BLOB"), QStringLiteral("BYTEA")}, SqlValueKind::Bytes},
    {Blob, {QStringLiteral("BLOB"), QStringLiteral("BYTEA")}, SqlValueKind::Bytes},
    {Graphic, {QStringLiteral("BLOB"), QStringLiteral("BYTEA")}, SqlValueKind::Bytes},
    {Ole, {QStringLiteral("BLOB"), QStringLiteral("BYTEA")}, SqlValueKind::Bytes},
    {Bytes, {QStringLiteral("BLOB"), QStringLiteral("BYTEA")}, SqlValueKind::Bytes},
};

// A type code Paradox does not define, or an Alpha field without a size:
// raw bytes hold whatever it holds.
const std::array<QString, 2> kUnknownType = {QStringLiteral("BLOB"), QStringLiteral("BYTEA")};

// BCD keeps 32 digits; a header that claims more decimals is damaged, and
// the column then keeps every decimal the digits can hold.
constexpr int kBcdDigits = 32;

// What a pattern's placeholder stands for: "(n)" a size, ", d)" a number
// of decimals.
enum class Placeholder { None, Size, Decimals };

Placeholder placeholderOf(const QString& pattern)
{
    if (pattern.endsWith(QLatin1String("(n)")))
        return Placeholder::Size;
    return pattern.endsWith(QLatin1String(", d)")) ? Placeholder::Decimals : Placeholder::None;
}

// The pattern with the number in place of its placeholder letter.
QString filledIn(const QString& pattern, int number)
{
    char digits[12];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    return QStringView(pattern).chopped(2) % QLatin1String(digits, end - digits) % u')';
}

// A size (of Alpha) and a number of decimals (of BCD) come from a byte of
// the header: every name a pattern gives is made once, not per column.
constexpr int kByteValues = 256;

struct TypeNames {
    struct Pattern {
        Placeholder placeholder = Placeholder::None;
        std::vector<QString> filled; // by the number in the placeholder
    };
    std::vector<std::array<Pattern, 2>> byRow; // by row of kTypes and SqlDialect::typeColumn

    TypeNames() : byRow(std::size(kTypes))
    {
        for (std::size_t row = 0; row < std::size(kTypes); ++row) {
            for (std::size_t column = 0; column < 2; ++column) {
                Pattern& pattern = byRow[row][column];
                const QString& text = kTypes[row].types[column];
                pattern.placeholder = placeholderOf(text);
                for (int number = 0; pattern.placeholder != Placeholder::None && number < kByteValues; ++number)
                    pattern.filled.push_back(filledIn(text, number));
            }
        }
    }
};

} // namespace

SqlColumnType sqlColumnType(const SqlDialect& dialect, std::uint8_t paradoxType, int size)
{
    static const TypeNames kNames;
    const std::size_t column = std::size_t(dialect.typeColumn);
    for (std::size_t row = 0; row < std::size(kTypes); ++row) {
        if (kTypes[row].code != paradoxType)
            continue;
        const QString& text = kTypes[row].types[column];
        const TypeNames::Pattern& pattern = kNames.byRow[row][column];
        if (pattern.placeholder == Placeholder::None)
            return {text, kTypes[row].kind, true};
        // Paradox has no Alpha field of size 0: such a header is damaged.
        if (pattern.placeholder == Placeholder::Size && size < 1)
            break;
        const int number = pattern.placeholder == Placeholder::Decimals ? std::min(size, kBcdDigits) : size;
        return {number >= 0 && number < kByteValues ? pattern.filled[std::size_t(number)] : filledIn(text, number),
                kTypes[row].kind, true};
    }
    return {kUnknownType[column], SqlValueKind::Bytes, false};
}
