/*
 * Gives field types, index options and sets of options their text. Each table of strings is built
 * on the first call that needs it and kept until the program ends, so the references handed out
 * stay valid between calls. optionsText builds its table from indexOptionIdentifier, and the
 * lookups use the numeric value as the index.
 */
#include "Definitions.h"

#include <array>

namespace {

// The identifiers as strings made once: every caller shares them.
template <std::size_t N>
std::array<QString, N> sharedStrings(const std::array<const char*, N>& texts)
{
    std::array<QString, N> strings;
    for (std::size_t i = 0; i < N; ++i)
        strings[i] = QString::fromLatin1(texts[i]);
    return strings;
}

} // namespace

const QString& fieldTypeIdentifier(TFieldType type)
{
    // The value of the type is its place in this list, so the order must follow TFieldType
    // exactly; a name left out would shift every later one. at() throws std::out_of_range for a
    // value beyond the list.
    static const std::array<QString, kFieldTypeCount> identifiers = sharedStrings<kFieldTypeCount>({
        "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
        "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
        "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
        "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
        "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet",
        "ftOraBlob",    "ftOraClob",    "ftVariant",  "ftInterface",   "ftIDispatch", "ftGuid",
    });
    return identifiers.at(std::size_t(type));
}

const QString& indexOptionIdentifier(TIndexOption option)
{
    static const std::array<QString, kIndexOptionCount> identifiers = sharedStrings<kIndexOptionCount>({
        "ixPrimary",
        "ixUnique",
        "ixDescending",
        "ixCaseInsensitive",
        "ixExpression",
        "ixNonMaintained",
    });
    return identifiers.at(std::size_t(option));
}

TIndexOptions::TIndexOptions(std::initializer_list<TIndexOption> options)
{
    for (TIndexOption option : options)
        insert(option);
}

const QString& optionsText(const TIndexOptions& options)
{
    // A table has few sets of options and a database not many more: the
    // text of each possible set is made once.
    static const std::array<QString, 1 << kIndexOptionCount> texts = [] {
        std::array<QString, 1 << kIndexOptionCount> made;
        for (std::size_t bits = 0; bits < made.size(); ++bits) {
            QString& text = made[bits];
            text = QStringLiteral("[");
            for (int value = 0; value < kIndexOptionCount; ++value) {
                // Bit n stands for the option of value n: bits 3 takes values 0 and 1 and gives
                // [ixPrimary,ixUnique].
                if (!(bits & (1u << unsigned(value))))
                    continue;
                if (text.size() > 1)
                    text += QLatin1Char(',');
                text += indexOptionIdentifier(TIndexOption(value));
            }
            text += QLatin1Char(']');
        }
        return made;
    }();
    // Unlike the lookups by at(), this one has no range check: bits() must stay below 1 <<
    // kIndexOptionCount.
    return texts[options.bits()];
}
