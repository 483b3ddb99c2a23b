#include "Definitions.h"

#include <array>

QString fieldTypeIdentifier(TFieldType type)
{
    static const std::array<const char*, kFieldTypeCount> identifiers = {
        "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
        "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
        "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
        "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT",
        "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
        "ftInterface", "ftIDispatch", "ftGuid",
    };
    return QString::fromLatin1(identifiers.at(std::size_t(type)));
}

QString indexOptionIdentifier(TIndexOption option)
{
    static const std::array<const char*, kIndexOptionCount> identifiers = {
        "ixPrimary", "ixUnique", "ixDescending", "ixCaseInsensitive", "ixExpression",
        "ixNonMaintained",
    };
    return QString::fromLatin1(identifiers.at(std::size_t(option)));
}

TIndexOptions::TIndexOptions(std::initializer_list<TIndexOption> options)
{
    for (TIndexOption option : options)
        insert(option);
}

QString optionsText(const TIndexOptions& options)
{
    QString text = QStringLiteral("[");
    for (int value = 0; value < kIndexOptionCount; ++value) {
        const auto option = TIndexOption(value);
        if (!options.contains(option))
            continue;
        if (text.size() > 1)
            text += QLatin1Char(',');
        text += indexOptionIdentifier(option);
    }
    return text + QLatin1Char(']');
}
