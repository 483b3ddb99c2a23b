#pragma once

#include <QString>
#include <QStringView>
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

// A name as the text of HTML, SVG or a Graphviz HTML-like label, never as
// markup: control characters in the visible form of every report
// (escapeControlCharacters), then &, <, >, " and ' as character references,
// so that the result is safe both between tags and in a quoted attribute.
QString markupText(const QString& name);

// A name to be put into Markup as text.
struct AsText {
    QStringView name;
};

inline AsText asText(QStringView name)
{
    return {name};
}

// Markup made as UTF-8 in one growing buffer, for pages too large to be
// built from pieces of QString: what is put in as a string stays as it is
// (markup of our own), a name put in asText is written as markupText
// writes it, a number in decimal.
class Markup {
public:
    Markup& operator<<(std::string_view markup)
    {
        bytes_.append(markup);
        return *this;
    }
    Markup& operator<<(char markup)
    {
        bytes_.push_back(markup);
        return *this;
    }
    Markup& operator<<(AsText text);
    template <std::integral Number>
    requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) Markup& operator<<(Number number)
    {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        bytes_.append(digits, written.ptr);
        return *this;
    }

    const std::string& bytes() const { return bytes_; }
    // Empties the buffer, keeping its room for what comes next.
    void clear() { bytes_.clear(); }

private:
    std::string bytes_;
};
