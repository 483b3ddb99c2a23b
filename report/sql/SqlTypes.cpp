#include "SqlTypes.h"

#include "engine/PhysicalField.h"

#include <array>

namespace {

using FieldCode::Alpha, FieldCode::Number, FieldCode::Money, FieldCode::Short,
    FieldCode::Long, FieldCode::AutoInc, FieldCode::Bcd, FieldCode::Date,
    FieldCode::Time, FieldCode::Timestamp, FieldCode::Logical, FieldCode::Memo,
    FieldCode::FmtMemo, FieldCode::Blob, FieldCode::Graphic, FieldCode::Ole,
    FieldCode::Bytes;

struct TypeRow {
    std::uint8_t code;
    std::array<const char*, 2> types; // by SqlDialect::typeColumn; "n" and "d" stand for the size
    SqlValueKind kind;
};

// One row per Paradox type, in the order of docs/sql-type-mapping.md.
constexpr TypeRow kTypes[] = {
    {Alpha, {"VARCHAR(n)", "VARCHAR(n)"}, SqlValueKind::Text},
    {Number, {"REAL", "DOUBLE PRECISION"}, SqlValueKind::Float},
    {Money, {"NUMERIC", "NUMERIC"}, SqlValueKind::Float},
    {Short, {"SMALLINT", "SMALLINT"}, SqlValueKind::Integer},
    {Long, {"INTEGER", "INTEGER"}, SqlValueKind::Integer},
    {AutoInc, {"INTEGER", "INTEGER"}, SqlValueKind::Integer},
    {Bcd, {"TEXT", "NUMERIC(32, d)"}, SqlValueKind::Decimal},
    {Date, {"DATE", "DATE"}, SqlValueKind::Date},
    {Time, {"TIME", "TIME"}, SqlValueKind::Time},
    {Timestamp, {"TIMESTAMP", "TIMESTAMP"}, SqlValueKind::Timestamp},
    {Logical, {"BOOLEAN", "BOOLEAN"}, SqlValueKind::Logical},
    {Memo, {"TEXT", "TEXT"}, SqlValueKind::Text},
    {FmtMemo, {"BLOB", "BYTEA"}, SqlValueKind::Bytes},
    {Blob, {"BLOB", "BYTEA"}, SqlValueKind::Bytes},
    {Graphic, {"BLOB", "BYTEA"}, SqlValueKind::Bytes},
    {Ole, {"BLOB", "BYTEA"}, SqlValueKind::Bytes},
    {Bytes, {"BLOB", "BYTEA"}, SqlValueKind::Bytes},
};

// A type code Paradox does not define, or an Alpha field without a size:
// raw bytes hold whatever it holds.
constexpr std::array<const char*, 2> kUnknownType = {"BLOB", "BYTEA"};

// BCD keeps 32 digits; a header that claims more decimals is damaged, and
// the column then keeps every decimal the digits can hold.
constexpr int kBcdDigits = 32;

} // namespace

SqlColumnType sqlColumnType(const SqlDialect& dialect, std::uint8_t paradoxType, int size)
{
    for (const TypeRow& row : kTypes) {
        if (row.code != paradoxType)
            continue;
        const QString pattern = QString::fromLatin1(row.types[std::size_t(dialect.typeColumn)]);
        // Paradox has no Alpha field of size 0: such a header is damaged.
        if (pattern.contains(QLatin1String("(n)")) && size < 1)
            break;
        // Most types have no size to fill in; formatting one for each column
        // of 10,000 tables was a fifth of the script's time.
        QString name = pattern;
        if (name.contains(QLatin1String("(n)")))
            name.replace(QLatin1String("(n)"), QLatin1Char('(') + QString::number(size) + QLatin1Char(')'));
        if (name.contains(QLatin1String(", d)")))
            name.replace(QLatin1String(", d)"),
                         QLatin1String(", ") + QString::number(std::min(size, kBcdDigits)) + QLatin1Char(')'));
        return {name, row.kind, true};
    }
    return {QString::fromLatin1(kUnknownType[std::size_t(dialect.typeColumn)]), SqlValueKind::Bytes, false};
}
