#include "SqlTypes.h"

#include "engine/FormatFacts.h"

#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

namespace {

using paradox::FieldCode::Alpha, paradox::FieldCode::Number, paradox::FieldCode::Money, paradox::FieldCode::Short,
    paradox::FieldCode::Long, paradox::FieldCode::AutoInc, paradox::FieldCode::Bcd, paradox::FieldCode::Date,
    paradox::FieldCode::Time, paradox::FieldCode::Timestamp, paradox::FieldCode::Logical, paradox::FieldCode::Memo,
    paradox::FieldCode::FmtMemo, paradox::FieldCode::Blob, paradox::FieldCode::Graphic, paradox::FieldCode::Ole,
    paradox::FieldCode::Bytes;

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

// The pattern with the size in place of its placeholder and the two
// characters after it ("(n)", ", d)"), made in one piece.
QString sizedName(const QString& pattern, int size)
{
    char digits[12];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), size).ptr;
    return QStringView(pattern).chopped(2) % QLatin1String(digits, end - digits) % u')';
}

} // namespace

SqlColumnType sqlColumnType(const SqlDialect& dialect, std::uint8_t paradoxType, int size)
{
    const std::size_t column = std::size_t(dialect.typeColumn);
    for (const TypeRow& row : kTypes) {
        if (row.code != paradoxType)
            continue;
        const QString& pattern = row.types[column];
        const bool sized = pattern.endsWith(QLatin1String("(n)"));
        // Paradox has no Alpha field of size 0: such a header is damaged.
        if (sized && size < 1)
            break;
        if (sized)
            return {sizedName(pattern, size), row.kind, true};
        if (pattern.endsWith(QLatin1String(", d)")))
            return {sizedName(pattern, std::min(size, kBcdDigits)), row.kind, true};
        return {pattern, row.kind, true};
    }
    return {kUnknownType[column], SqlValueKind::Bytes, false};
}
