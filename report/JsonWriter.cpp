/*
 * Builds JSON in one growing string, guided by a stack of the containers still open. Every value
 * first passes through beforeValue, which writes the comma, line break and indentation an array
 * element needs, or nothing when key has just written the member's name. The begin calls push a
 * level and close pops it; names out of place or order and ends that match no open container throw
 * std::logic_error. Clearing the text leaves the stack alone, so a document can be taken away in
 * pieces while it is being written.
 */
#include "JsonWriter.h"

#include "catalogue/VisibleText.h"

#include <QByteArray>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

constexpr std::string_view kSpaces = "                                                                ";
constexpr std::size_t kIndentWidth = 4;

// Looks at the low four bits only, so callers can pass a shifted unit without masking it.
char hexDigit(unsigned digit)
{
    return "0123456789abcdef"[digit & 0xF];
}

void appendUnicodeEscape(std::string& text, char16_t unit)
{
    const char escape[] = {'\\', 'u', hexDigit(unit >> 12), hexDigit(unit >> 8), hexDigit(unit >> 4), hexDigit(unit)};
    text.append(escape, sizeof escape);
}

// Expects a code of 0x80 or more, since ASCII is one byte and is written by the caller. U+00E9
// gives C3 (0xC0 | 3) and then A9 (0x80 | 0x29). The last six bits are the same step for every
// length and follow the branches.
void appendUtf8(std::string& text, char32_t code)
{
    if (code < 0x800) {
        text += char(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
    } else {
        text += char(0xF0 | (code >> 18));
        text += char(0x80 | ((code >> 12) & 0x3F));
        text += char(0x80 | ((code >> 6) & 0x3F));
    }
    text += char(0x80 | (code & 0x3F));
}

// The escapes JSON has a letter for, as Qt writes them.
char shortEscape(char16_t unit)
{
    switch (unit) {
    case u'"': return '"';
    case u'\\': return '\\';
    case u'\b': return 'b';
    case u'\f': return 'f';
    case u'\n': return 'n';
    case u'\r': return 'r';
    case u'\t': return 't';
    default: return 0;
    }
}

// True for characters that string() can copy as single bytes without further tests. U+007F is left
// out because it may count as invisible.
bool isPlain(char16_t unit)
{
    return unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\';
}

} // namespace

JsonWriter::JsonWriter(Layout layout, Invisible invisible) : layout_(layout), invisible_(invisible)
{
}

void JsonWriter::indent()
{
    // Deep levels need more spaces than kSpaces holds, so whole copies go first and the rest is
    // cut from it.
    std::size_t width = levels_.size() * kIndentWidth;
    for (; width > kSpaces.size(); width -= kSpaces.size())
        text_ += kSpaces;
    text_ += kSpaces.substr(0, width);
}

// A value goes after its member's name, or as the next element of an array,
// or alone.
void JsonWriter::beforeValue()
{
    // The name has already written the comma and indentation, so its value only uses up the flag.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    if (level.object)
        throw std::logic_error("a member's value without its name");
    if (!level.empty)
        text_ += layout_ == Layout::Indented ? ",\n" : ",";
    level.empty = false;
    if (layout_ == Layout::Indented)
        indent();
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    if (levels_.empty() || !levels_.back().object || afterKey_)
        throw std::logic_error("a member's name outside an object");
    // The comparison is strict and by bytes: after "b", both "a" and a second "b" throw, and
    // capitals come before small letters. The first member has no name before it to compare with.
    Level& level = levels_.back();
    // Qt orders an object's members by name; the documents are Qt's.
    if (!level.empty && !(level.lastKey < name))
        throw std::logic_error("members written out of the order of names");
    if (!level.empty)
        text_ += layout_ == Layout::Indented ? ",\n" : ",";
    level.empty = false;
    level.lastKey = name;
    if (layout_ == Layout::Indented)
        indent();
    text_ += '"';
    // The name is copied without escaping, so it must hold no quote, backslash or control
    // character.
    text_ += name;
    text_ += layout_ == Layout::Indented ? "\": " : "\":";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::beginObject()
{
    // Has to run before the push: the comma and indentation belong to the container around this
    // one, not to the new level.
    beforeValue();
    text_ += layout_ == Layout::Indented ? "{\n" : "{";
    levels_.push_back({true, true, {}});
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    beforeValue();
    text_ += layout_ == Layout::Indented ? "[\n" : "[";
    levels_.push_back({true, false, {}});
    return *this;
}

// Qt ends the last element's line even where there is none, and the
// document's own line.
void JsonWriter::close(char bracket)
{
    if (afterKey_)
        throw std::logic_error("a member's name without its value");
    // Read before the level is popped; the callers have checked that one is open. After the pop,
    // indent() lines the bracket up with the container's own line. The opening bracket already
    // ended its line, so an empty object alone comes out as "{\n}\n", with no second line break
    // inside.
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (layout_ == Layout::Indented) {
        if (!empty)
            text_ += '\n';
        indent();
    }
    text_ += bracket;
    if (levels_.empty() && layout_ == Layout::Indented)
        text_ += '\n';
}

JsonWriter& JsonWriter::endObject()
{
    if (levels_.empty() || !levels_.back().object)
        throw std::logic_error("no object to end");
    close('}');
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    if (levels_.empty() || levels_.back().object)
        throw std::logic_error("no array to end");
    close(']');
    return *this;
}

void JsonWriter::string(QStringView text)
{
    text_ += '"';
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        // Most names are plain ASCII: copied a run at a time.
        const char16_t* plain = unit;
        while (plain != end && isPlain(*plain))
            ++plain;
        if (plain != unit) {
            // The buffer grows once for the whole run, and unit catches up with plain while
            // copying. The loop condition then checks for the end again before another unit is
            // read.
            const std::size_t at = text_.size();
            text_.resize(at + std::size_t(plain - unit));
            for (char* out = text_.data() + at; unit != plain; ++unit, ++out)
                *out = char(*unit);
            continue;
        }
        const char16_t first = *unit++;
        char32_t code = first;
        // Two units form one character only when a low surrogate really follows; the test against
        // end keeps a high surrogate in last place from reading beyond the text.
        const bool pair = QChar::isHighSurrogate(first) && unit != end && QChar::isLowSurrogate(*unit);
        if (pair)
            code = QChar::surrogateToUcs4(first, *unit++);
        if (first < 0x20 || first == u'"' || first == u'\\') {
            if (const char letter = shortEscape(first)) {
                text_ += '\\';
                text_ += letter;
            } else {
                appendUnicodeEscape(text_, first);
            }
        } else if (QChar::isSurrogate(first) && !pair) {
            appendUnicodeEscape(text_, first); // no UTF-8 for half a pair
        } else if (invisible_ == Invisible::Escaped && isInvisibleCharacter(code)) {
            appendUnicodeEscape(text_, pair ? QChar::highSurrogate(code) : first);
            if (pair)
                appendUnicodeEscape(text_, QChar::lowSurrogate(code));
        } else if (code < 0x80) {
            // Of ASCII, only U+007F can get this far.
            text_ += char(code);
        } else {
            appendUtf8(text_, code);
        }
    }
    text_ += '"';
}

JsonWriter& JsonWriter::value(QStringView text)
{
    beforeValue();
    string(text);
    return *this;
}

// Nothing is escaped here, so text that may hold quotes, backslashes or control characters belongs
// in the QStringView overload.
JsonWriter& JsonWriter::value(std::string_view ascii)
{
    beforeValue();
    text_ += '"';
    text_ += ascii;
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    beforeValue();
    text_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t number)
{
    beforeValue();
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion always fits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text_.append(digits, std::size_t(end - digits));
    return *this;
}

JsonWriter& JsonWriter::value(double number)
{
    // Qt keeps a whole number up to 2^53 as an integer and writes it so
    // ("1", not "1e+00"); JSON has no infinity and no NaN.
    constexpr double kExactIntegers = double(std::int64_t(1) << 53);
    // The range is tested before the cast, which is undefined for a double that int64 cannot hold.
    // 3.0 is written "3" and -0.0 "0", while 2.5 fails the floor test and goes on below.
    if (std::isfinite(number) && number == std::floor(number) && number <= kExactIntegers
        && number >= -(kExactIntegers + 1))
        return integer(std::int64_t(number));
    // Returns before beforeValue is called, since null() calls it itself; a second call would add
    // a comma in an array or throw in an object.
    if (!std::isfinite(number))
        return null();
    beforeValue();
    // Shortest means the fewest digits that read back as the same double, so 0.1 stays "0.1".
    text_ += QByteArray::number(number, 'g', QLocale::FloatingPointShortest).toStdString();
    return *this;
}

JsonWriter& JsonWriter::null()
{
    beforeValue();
    text_ += "null";
    return *this;
}
