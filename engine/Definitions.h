#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// The field and index definitions the database layer hands to the program.
// The identifiers of both enumerations are texts the user sees.

// clang-format off
enum class TFieldType : std::uint8_t {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid,
};
// clang-format on

constexpr int kFieldTypeCount = 36;

const QString& fieldTypeIdentifier(TFieldType type);

// clang-format off
enum class TIndexOption : std::uint8_t {
    ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained,
};
// clang-format on

constexpr int kIndexOptionCount = 6;

const QString& indexOptionIdentifier(TIndexOption option);

// A set of index options, as the engine reports it.
class TIndexOptions {
public:
    TIndexOptions() = default;
    TIndexOptions(std::initializer_list<TIndexOption> options);

    bool contains(TIndexOption option) const { return bits_ & bit(option); }
    // One bit per option, the first option's lowest.
    std::uint8_t bits() const { return bits_; }
    void insert(TIndexOption option) { bits_ |= bit(option); }
    bool operator==(const TIndexOptions&) const = default;

private:
    static std::uint8_t bit(TIndexOption option) { return std::uint8_t(1u << unsigned(option)); }
    std::uint8_t bits_ = 0;
};

struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    bool Required = false;
    int FieldNo = 0;
};

struct TIndexDef {
    QString Name;
    QString Fields;
    TIndexOptions Options;
};

// The options as text: "[" then the identifiers present, in option order,
// separated by commas without spaces, then "]".
const QString& optionsText(const TIndexOptions& options);

using TFieldDefs = std::vector<TFieldDef>;
using TIndexDefs = std::vector<TIndexDef>;
