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
// Where the bytes come from a source, each check for the end of the bytes
// first reads more of them; pointers into the bytes are therefore taken anew
// after such a check, and positions kept across one are offsets.
class JsonParser {
public:
    JsonParser(JsonTree& document, const QByteArray& bytes, const JsonTree::ByteSource* source,
               std::string_view streamed, const JsonTree::ElementReader& readElement)
        : buffer_(bytes), source_(source), nodes_(&document.nodes_), streamed_(streamed), readElement_(readElement)
    {
        pointAt(0);
    }

    bool parseDocument()
    {
        if (available(4) && std::string_view(at_, 3) == "\xEF\xBB\xBF")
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
        return !eatSpace() && !unreadable_;
    }

    // The document's bytes, as far as its tree needs them.
    const QByteArray& bytes() const { return buffer_; }

private:
    // Qt's nesting limit.
    static constexpr int kDeepest = 1024;
    // What is read from a source at a time, and what is worth moving to
    // spare the room of tables already handed on.
    static constexpr qsizetype kPiece = 1 << 20;

    void pointAt(qsizetype offset)
    {
        begin_ = buffer_.constData();
        at_ = begin_ + offset;
        end_ = begin_ + buffer_.size();
    }

    // Whether count more bytes lie ahead, read from the source if need be.
    bool available(qsizetype count) { return end_ - at_ >= count || readMore(count); }

    bool readMore(qsizetype count)
    {
        while (end_ - at_ < count) {
            if (!source_ || sourceDone_)
                return false;
            const qsizetype at = at_ - begin_;
            const qsizetype size = buffer_.size();
            if (buffer_.capacity() < size + kPiece)
                buffer_.reserve(std::max(2 * buffer_.capacity(), size + kPiece));
            buffer_.resize(size + kPiece);
            const qsizetype read = (*source_)(buffer_.data() + size, kPiece);
            buffer_.resize(size + std::max<qsizetype>(read, 0));
            pointAt(at);
            if (read <= 0) {
                sourceDone_ = true;
                unreadable_ = read < 0;
            }
        }
        return true;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

    // The scanning loops work on a copy of the position, which the compiler
    // keeps at hand, and read more only where the bytes run out.
    bool eatSpace()
    {
        if (at_ != end_ && std::uint8_t(*at_) > ' ')
            return true; // most often nothing to skip
        while (true) {
            const char* at = at_;
            const char* const end = end_;
            while (end - at >= 8) {
                const std::uint64_t spaces = eightBytes(at) ^ (kEachByte * ' '); // zero bytes where spaces are
                if (spaces != 0) {
                    at += bytesBefore(spaces);
                    if (!isSpace(*at))
                        break;
                    ++at;
                    continue;
                }
                at += 8;
            }
            while (at != end && isSpace(*at))
                ++at;
            at_ = at;
            if (at != end)
                return true;
            if (!readMore(1))
                return false;
        }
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
            if (depth_ == 1 && readElement_ && *at_ == '[' && isStreamed(nodes_->back())) {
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

    // Whether the name is that of the streamed array.
    bool isStreamed(const JsonTree::Node& name) const
    {
        const char* text = begin_ + std::uint32_t(name.payload);
        const auto length = qsizetype(name.payload >> 32);
        if (!name.escaped)
            return std::string_view(text, std::size_t(length)) == streamed_;
        return JsonTree::decoded(text, length).toStdString() == streamed_;
    }

    enum class Elements { Kept, Streamed };

    // One element handed on as a tree of its own: read from a source, it
    // takes a copy of its bytes, the room of which the next one reuses.
    bool streamElement(std::size_t index)
    {
        if (source_)
            spareHandedOn();
        // Room for as many values as the one before, where the reader took it.
        element_.nodes_.clear();
        element_.nodes_.reserve(elementSize_);
        std::vector<JsonTree::Node>* const kept = nodes_;
        nodes_ = &element_.nodes_;
        base_ = source_ ? at_ - begin_ : 0;
        const bool parsed = parseValue();
        nodes_ = kept;
        if (!parsed)
            return false;
        element_.bytes_ = source_ ? QByteArray(begin_ + base_, at_ - (begin_ + base_)) : buffer_;
        elementSize_ = element_.nodes_.size();
        base_ = 0;
        readElement_(element_, streamedArrays_, index);
        return true;
    }

    // Between two elements of a streamed array: the bytes since the
    // array's start, of elements handed on, make room for those to come.
    void spareHandedOn()
    {
        const qsizetype spare = (at_ - begin_) - elementsFrom_;
        if (spare < kPiece)
            return;
        char* const from = buffer_.data() + elementsFrom_;
        const qsizetype rest = end_ - at_;
        std::memmove(from, from + spare, std::size_t(rest));
        buffer_.resize(elementsFrom_ + rest);
        pointAt(elementsFrom_);
    }

    // After "[".
    bool parseArray(Elements elements = Elements::Kept)
    {
        if (++depth_ > kDeepest)
            return false;
        const std::uint32_t array = add(JsonTree::Kind::Array);
        if (elements == Elements::Streamed)
            elementsFrom_ = at_ - begin_;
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
        if (!available(qsizetype(rest.size()) + 1) || std::string_view(at_, rest.size()) != rest)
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

    bool next(char c) { return available(1) && *at_ == c; }

    void digits()
    {
        while (available(1) && *at_ >= '0' && *at_ <= '9')
            ++at_;
    }

    bool parseNumber()
    {
        const qsizetype start = at_ - begin_;
        if (next('-'))
            ++at_;
        if (next('0'))
            ++at_;
        else
            digits();
        if (next('.')) {
            ++at_;
            digits();
        }
        if (next('e') || next('E')) {
            ++at_;
            if (next('-') || next('+'))
                ++at_;
            digits();
        }
        if (!available(1))
            return false;
        double number = 0;
        if (!numberOf(begin_ + start, at_, number))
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
        if (length == 0 || !available(length))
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

    static bool isHexDigit(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    // After the opening quote.
    bool parseString()
    {
        const qsizetype start = at_ - begin_;
        bool escaped = false;
        while (true) {
            // Up to the first quote, backslash or byte of a character beyond
            // ASCII, or the end of the bytes read.
            const char* at = at_;
            const char* const end = end_;
            while (end - at >= 8) {
                const std::uint64_t word = eightBytes(at);
                const std::uint64_t marks = zeroBytes(word ^ (kEachByte * '"')) | zeroBytes(word ^ (kEachByte * '\\'))
                    | (word & kHighBits);
                if (marks != 0) {
                    at += bytesBefore(marks);
                    break;
                }
                at += 8;
            }
            while (at != end && *at != '"' && *at != '\\' && std::uint8_t(*at) < 0x80)
                ++at;
            at_ = at;
            if (!available(1))
                return false; // not closed
            if (*at_ == '"')
                break;
            if (*at_ == '\\') {
                escaped = true;
                ++at_;
                if (!available(1))
                    return false;
                // Qt takes a backslash before any other character for
                // that character.
                if (*at_++ == 'u') {
                    if (!available(4))
                        return false;
                    for (int i = 0; i < 4; ++i) {
                        if (!isHexDigit(*at_++))
                            return false;
                    }
                }
            } else if (std::uint8_t(*at_) >= 0x80) {
                if (!utf8Character())
                    return false;
            }
        }
        ++at_;
        if (!available(1))
            return false;
        const auto length = std::uint64_t(at_ - begin_ - 1 - start);
        const std::uint32_t string = add(JsonTree::Kind::String, std::uint64_t(start - base_) | (length << 32));
        (*nodes_)[string].escaped = escaped;
        return true;
    }

    QByteArray buffer_; // the document's, or what is kept of it
    const JsonTree::ByteSource* source_;
    bool sourceDone_ = false;
    bool unreadable_ = false;
    const char* begin_ = nullptr;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    std::vector<JsonTree::Node>* nodes_; // the document's, or the element's streamed
    qsizetype base_ = 0; // what the offsets of strings count from
    qsizetype elementsFrom_ = 0; // where the elements of the array being parsed begin
    std::string_view streamed_;
    const JsonTree::ElementReader& readElement_;
    JsonTree element_; // the element streamed
    std::size_t elementSize_ = 0; // the values of the one before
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
    if (!JsonParser(tree, bytes, nullptr, streamed, readElement).parseDocument())
        return std::nullopt;
    return tree;
}

std::optional<JsonTree> JsonTree::parse(const ByteSource& source, std::string_view streamed,
                                        const ElementReader& readElement)
{
    JsonTree tree;
    JsonParser parser(tree, {}, &source, streamed, readElement);
    if (!parser.parseDocument() || parser.bytes().size() >= qsizetype(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    tree.bytes_ = parser.bytes();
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
    return string.escaped ? decoded(at, length) : QString::fromUtf8(at, length);
}

QString JsonTree::decoded(const char* at, qsizetype length)
{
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
            text += QChar(
                char16_t((hexValue(at[0]) << 12) | (hexValue(at[1]) << 8) | (hexValue(at[2]) << 4) | hexValue(at[3])));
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
