#include "JsonTree.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// Eight bytes at a time, the way the parser skips the indentation and the
// plain text of strings that make up most of a document.
constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

std::uint64_t eightBytes(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The high bit of each byte of the word that is zero, and of no other.
constexpr std::uint64_t zeroBytes(std::uint64_t word)
{
    constexpr std::uint64_t kLowBits = ~kHighBits;
    return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

// How many bytes, from the first in memory, come before the first that is
// not zero.
int bytesBefore(std::uint64_t word)
{
    return (std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word)) / 8;
}

} // namespace

// The grammar, and each leniency, is that of Qt's parser (qjsonparser.cpp),
// so that a document reads here exactly when QJsonDocument reads it, and
// whyNotASavedStructure can let Qt say what is wrong with one that does not.
class JsonParser {
public:
    JsonParser(JsonTree& document, std::string_view streamed, const JsonTree::ElementReader& readElement)
        : begin_(document.bytes_.constData()),
          at_(begin_),
          end_(begin_ + document.bytes_.size()),
          document_(document),
          nodes_(&document.nodes_),
          streamed_(streamed),
          readElement_(readElement)
    {
    }

    bool parseDocument()
    {
        if (end_ - at_ > 3 && std::string_view(at_, 3) == "\xEF\xBB\xBF")
            at_ += 3;
        const char token = nextToken();
        if (token == '[') {
            if (!parseArray())
                return false;
        } else if (token == '{') {
            if (!parseObject())
                return false;
        } else {
            return false;
        }
        eatSpace();
        return at_ == end_;
    }

private:
    // Qt's nesting limit.
    static constexpr int kDeepest = 1024;

    bool eatSpace()
    {
        if (at_ < end_ && std::uint8_t(*at_) > ' ')
            return true; // most often nothing to skip
        while (at_ < end_) {
            if (end_ - at_ >= 8) {
                const std::uint64_t spaces = eightBytes(at_) ^ (kEachByte * ' '); // zero bytes where spaces are
                if (spaces == 0) {
                    at_ += 8;
                    continue;
                }
                at_ += bytesBefore(spaces);
            }
            if (at_ == end_ || (*at_ != ' ' && *at_ != '\n' && *at_ != '\t' && *at_ != '\r'))
                break;
            ++at_;
        }
        return at_ < end_;
    }

    // The next character after whitespace, taken; 0 for one that is not
    // one of JSON's marks.
    char nextToken()
    {
        if (!eatSpace())
            return 0;
        const char token = *at_++;
        switch (token) {
        case '[':
        case '{':
        case ':':
        case ',':
        case ']':
        case '}':
        case '"': return token;
        default: return 0;
        }
    }

    std::uint32_t add(JsonTree::Kind kind, std::uint64_t payload = 0)
    {
        const auto index = std::uint32_t(nodes_->size());
        nodes_->push_back({payload, index + 1, kind, false});
        return index;
    }

    void close(std::uint32_t container, std::uint64_t count)
    {
        (*nodes_)[container].payload = count;
        (*nodes_)[container].end = std::uint32_t(nodes_->size());
    }

    // After "{".
    bool parseObject()
    {
        if (++depth_ > kDeepest)
            return false;
        const std::uint32_t object = add(JsonTree::Kind::Object);
        std::uint64_t members = 0;
        char token = nextToken();
        while (token == '"') {
            if (!parseString() || nextToken() != ':' || !eatSpace())
                return false;
            if (depth_ == 1 && readElement_ && *at_ == '[' && isStreamed(nodes_->size() - 1)) {
                ++at_;
                if (!parseArray(Elements::Streamed))
                    return false;
            } else if (!parseValue()) {
                return false;
            }
            ++members;
            token = nextToken();
            if (token != ',')
                break;
            token = nextToken();
            if (token == '}')
                return false;
        }
        if (token != '}')
            return false;
        --depth_;
        close(object, members);
        return true;
    }

    // Whether the name at that node of the document is that of the
    // streamed array.
    bool isStreamed(std::size_t name) const
    {
        std::string scratch;
        return document_.valueAt(std::uint32_t(name)).utf8(scratch) == streamed_;
    }

    enum class Elements { Kept, Streamed };

    // One element handed on as a tree of its own; the next reuses its room
    // unless the reader kept it.
    bool streamElement(std::size_t index)
    {
        if (element_.bytes_.isNull())
            element_.bytes_ = document_.bytes_;
        element_.nodes_.clear();
        std::vector<JsonTree::Node>* const kept = nodes_;
        nodes_ = &element_.nodes_;
        const bool parsed = parseValue();
        nodes_ = kept;
        if (parsed)
            readElement_(element_, streamedArrays_, index);
        return parsed;
    }

    // After "[".
    bool parseArray(Elements elements = Elements::Kept)
    {
        if (++depth_ > kDeepest)
            return false;
        const std::uint32_t array = add(JsonTree::Kind::Array);
        std::uint64_t count = 0;
        if (!eatSpace())
            return false;
        if (*at_ == ']') {
            ++at_;
        } else {
            while (true) {
                if (!eatSpace())
                    return false;
                if (!(elements == Elements::Streamed ? streamElement(count) : parseValue()))
                    return false;
                ++count;
                const char token = nextToken();
                if (token == ']')
                    break;
                if (token != ',')
                    return false;
            }
        }
        --depth_;
        close(array, elements == Elements::Streamed ? 0 : count);
        if (elements == Elements::Streamed)
            ++streamedArrays_;
        return true;
    }

    // The rest of a word whose first letter was taken; Qt wants a character
    // after it too.
    bool word(std::string_view rest)
    {
        if (end_ - at_ < qsizetype(rest.size()) + 1 || std::string_view(at_, rest.size()) != rest)
            return false;
        at_ += rest.size();
        return true;
    }

    bool parseValue()
    {
        switch (*at_++) {
        case 'n':
            if (!word("ull"))
                return false;
            add(JsonTree::Kind::Null);
            return true;
        case 't':
            if (!word("rue"))
                return false;
            add(JsonTree::Kind::Boolean, 1);
            return true;
        case 'f':
            if (!word("alse"))
                return false;
            add(JsonTree::Kind::Boolean, 0);
            return true;
        case '"': return parseString();
        case '[': return parseArray();
        case '{': return parseObject();
        case ',':
        case ']':
        case '}': return false;
        default: --at_; return parseNumber();
        }
    }

    void digits()
    {
        while (at_ < end_ && *at_ >= '0' && *at_ <= '9')
            ++at_;
    }

    bool parseNumber()
    {
        const char* start = at_;
        if (at_ < end_ && *at_ == '-')
            ++at_;
        if (at_ < end_ && *at_ == '0')
            ++at_;
        else
            digits();
        if (at_ < end_ && *at_ == '.') {
            ++at_;
            digits();
        }
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            if (at_ < end_ && (*at_ == '-' || *at_ == '+'))
                ++at_;
            digits();
        }
        if (at_ >= end_)
            return false;
        double number = 0;
        if (!numberOf(start, at_, number))
            return false;
        add(JsonTree::Kind::Number, std::bit_cast<std::uint64_t>(number));
        return true;
    }

    static bool numberOf(const char* start, const char* end, double& number)
    {
        // Most numbers are small whole ones, which a double holds exactly.
        const bool negative = *start == '-';
        const char* digit = start + (negative ? 1 : 0);
        if (end - digit >= 1 && end - digit <= 15) {
            std::int64_t whole = 0;
            while (digit != end && *digit >= '0' && *digit <= '9')
                whole = whole * 10 + (*digit++ - '0');
            if (digit == end) {
                number = double(negative ? -whole : whole);
                return true;
            }
        }
        const auto [last, error] = std::from_chars(start, end, number);
        return error == std::errc() && last == end;
    }

    // One character of UTF-8 that Qt's decoder takes: no overlong form, no
    // surrogate, nothing beyond U+10FFFF.
    bool utf8Character()
    {
        const auto lead = std::uint8_t(*at_);
        const int length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0 || end_ - at_ < length)
            return false;
        char32_t code = lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = std::uint8_t(at_[k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at_ += length;
        return true;
    }

    static bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // After the opening quote.
    bool parseString()
    {
        const char* start = at_;
        bool escaped = false;
        while (at_ < end_ && *at_ != '"') {
            // Up to the first quote, backslash or byte of a character beyond ASCII.
            while (end_ - at_ >= 8) {
                const std::uint64_t word = eightBytes(at_);
                const std::uint64_t marks = zeroBytes(word ^ (kEachByte * '"')) | zeroBytes(word ^ (kEachByte * '\\'))
                                          | (word & kHighBits);
                if (marks != 0) {
                    at_ += bytesBefore(marks);
                    break;
                }
                at_ += 8;
            }
            if (at_ == end_ || *at_ == '"')
                break;
            if (*at_ == '\\') {
                escaped = true;
                ++at_;
                if (at_ >= end_)
                    return false;
                // Qt takes a backslash before any other character for
                // that character.
                if (*at_++ == 'u') {
                    if (end_ - at_ < 4)
                        return false;
                    for (int i = 0; i < 4; ++i) {
                        if (!isHexDigit(*at_++))
                            return false;
                    }
                }
            } else if (std::uint8_t(*at_) < 0x80) {
                ++at_;
            } else if (!utf8Character()) {
                return false;
            }
        }
        if (at_ >= end_ || ++at_ >= end_)
            return false;
        const auto length = std::uint64_t(at_ - 1 - start);
        const std::uint32_t string = add(JsonTree::Kind::String, std::uint64_t(start - begin_) | (length << 32));
        (*nodes_)[string].escaped = escaped;
        return true;
    }

    const char* begin_;
    const char* at_;
    const char* end_;
    const JsonTree& document_;
    std::vector<JsonTree::Node>* nodes_; // the document's, or the element's streamed
    std::string_view streamed_;
    const JsonTree::ElementReader& readElement_;
    JsonTree element_; // the element streamed
    std::size_t streamedArrays_ = 0;
    int depth_ = 0;
};

std::optional<JsonTree> JsonTree::parse(const QByteArray& bytes, std::string_view streamed,
                                        const ElementReader& readElement)
{
    // Offsets and lengths are kept in 32 bits.
    if (bytes.size() >= qsizetype(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    JsonTree tree;
    tree.bytes_ = bytes;
    if (!JsonParser(tree, streamed, readElement).parseDocument())
        return std::nullopt;
    return tree;
}

double JsonTree::Value::number() const
{
    return std::bit_cast<double>(node().payload);
}

namespace {

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

} // namespace

QString JsonTree::Value::text() const
{
    const Node& string = node();
    const char* at = tree_->bytes_.constData() + std::uint32_t(string.payload);
    const auto length = qsizetype(string.payload >> 32);
    if (!string.escaped)
        return QString::fromUtf8(at, length);
    QString text;
    text.reserve(length);
    const char* const end = at + length;
    while (at != end) {
        const char* plain = at;
        while (plain != end && *plain != '\\')
            ++plain;
        text += QString::fromUtf8(at, plain - at);
        if (plain == end)
            break;
        const char letter = plain[1];
        at = plain + 2;
        switch (letter) {
        case 'b': text += QChar(0x08); break;
        case 'f': text += QChar(0x0C); break;
        case 'n': text += QChar(0x0A); break;
        case 'r': text += QChar(0x0D); break;
        case 't': text += QChar(0x09); break;
        case 'u':
            text += QChar(char16_t((hexValue(at[0]) << 12) | (hexValue(at[1]) << 8) | (hexValue(at[2]) << 4)
                                   | hexValue(at[3])));
            at += 4;
            break;
        default: text += QLatin1Char(letter); break; // '"', '\\', '/' and what Qt takes as itself
        }
    }
    return text;
}

std::string_view JsonTree::Value::utf8(std::string& scratch) const
{
    const Node& string = node();
    if (!string.escaped)
        return {tree_->bytes_.constData() + std::uint32_t(string.payload), std::size_t(string.payload >> 32)};
    scratch = text().toStdString();
    return scratch;
}
