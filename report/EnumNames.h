#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// One value of an enumeration with the name the documents and scripts know
// it by, and, where the help text lists it, what it means.
template <typename Enum>
struct NamedValue {
    Enum value;
    std::string_view name;
    std::string_view means = {};
};

// The names of every value of an enumeration, listed once. The list's order
// is the order names() gives; each value stands in it exactly once, which the
// compiler checks (enumNames is evaluated at compile time).
template <typename Enum, std::size_t N>
class EnumNames {
public:
    consteval explicit EnumNames(const NamedValue<Enum> (&values)[N])
    {
        std::array<bool, N> listed{};
        for (std::size_t i = 0; i < N; ++i) {
            const auto value = std::size_t(values[i].value);
            if (value >= N || listed[value])
                throw "every value of the enumeration is listed once";
            listed[value] = true;
            values_[i] = values[i];
            places_[value] = i;
        }
    }

    static constexpr std::size_t size() { return N; }
    // Whether the values are listed in the order of the enumeration, so that
    // a value's place in the list is the value.
    constexpr bool listedInOrder() const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (places_[i] != i)
                return false;
        }
        return true;
    }

    constexpr std::string_view name(Enum value) const { return values_[places_[std::size_t(value)]].name; }
    constexpr std::string_view means(Enum value) const { return values_[places_[std::size_t(value)]].means; }
    QString text(Enum value) const { return latin1(name(value)); }
    QString meaning(Enum value) const
    {
        const std::string_view text = means(value);
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }

    // The value of that name. Names are most often looked up in the order
    // they are listed, so the search starts after the value found last.
    std::optional<Enum> named(std::string_view name, std::size_t* hint = nullptr) const
    {
        const std::size_t start = hint ? *hint : 0;
        for (std::size_t k = 0; k < N; ++k) {
            const std::size_t i = (start + k) % N;
            if (same(values_[i].name, name)) {
                if (hint)
                    *hint = i + 1;
                return values_[i].value;
            }
        }
        return std::nullopt;
    }

    constexpr const std::array<NamedValue<Enum>, N>& values() const { return values_; }

    QStringList names() const
    {
        QStringList names;
        for (const NamedValue<Enum>& value : values_)
            names << latin1(value.name);
        return names;
    }

private:
    // Names are short: compared in place rather than by a call of memcmp.
    static constexpr bool same(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    static QString latin1(std::string_view name) { return QLatin1String(name.data(), qsizetype(name.size())); }

    std::array<NamedValue<Enum>, N> values_{};
    std::array<std::size_t, N> places_{};
};

// enumNames<Rule>({{Rule::A, "a"}, ...}): the count follows from the list.
template <typename Enum, std::size_t N>
consteval EnumNames<Enum, N> enumNames(const NamedValue<Enum> (&values)[N])
{
    return EnumNames<Enum, N>(values);
}
