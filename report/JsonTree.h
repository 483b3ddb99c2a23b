#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A JSON document parsed into one array of values that point into its
// bytes, accepting what Qt's QJsonDocument::fromJson accepts (see parse).
// Qt's own tree builds a string for every name and value it holds; this
// makes one only where the reader asks for it.
class JsonTree {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

private:
    struct Node {
        // A number's bits, a boolean, a string's offset in the bytes (low
        // half) and its length (high half), a container's count of elements
        // or members.
        std::uint64_t payload = 0;
        std::uint32_t end = 0; // the index of the node after the value and all it holds
        Kind kind = Kind::Null;
        bool escaped = false; // a string that holds an escape
    };

public:
    // One value of the tree; it lives as long as the tree.
    class Value {
    public:
        Kind kind() const { return node().kind; }
        bool isNull() const { return kind() == Kind::Null; }
        bool boolean() const { return node().payload != 0; }
        double number() const;
        // A string's text, its escapes resolved.
        QString text() const;
        // A string's text as UTF-8: the document's own bytes where it has no
        // escape, else resolved into scratch.
        std::string_view utf8(std::string& scratch) const;
        // The elements of an array, the members of an object.
        std::size_t size() const { return std::size_t(node().payload); }
        // The first element of an array or the name of an object's first
        // member, then each value after the one before: the names and the
        // values of an object's members alternate.
        Value first() const { return {tree_, index_ + 1}; }
        Value next() const { return {tree_, node().end}; }

    private:
        friend class JsonTree;
        Value(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) { }
        const Node& node() const { return tree_->nodes_[index_]; }

        const JsonTree* tree_;
        std::uint32_t index_;
    };

    // Reads one element of a streamed array (see parse), a tree of its own,
    // which the reader may keep (by moving it): array counts the streamed
    // arrays of the document from 0, index the elements of the array.
    using ElementReader = std::function<void(JsonTree& element, std::size_t array, std::size_t index)>;

    // The tree of the bytes when they are JSON that QJsonDocument::fromJson
    // reads (an object or an array, whitespace around, an optional UTF-8 byte
    // order mark; nothing of what it refuses); nothing otherwise. As Qt
    // does, it takes a backslash before any other character for that
    // character; of an object's members of the same name the last is the
    // one that counts, which the reader of the tree sees to.
    //
    // The elements of an array that is a member of the document's object
    // under the name streamed are each handed to readElement as a tree of
    // their own as soon as they are parsed, and not kept: the document's
    // tree holds that array empty. A document is thus never held whole. Of
    // two such arrays, the one that counts is the last.
    static std::optional<JsonTree> parse(const QByteArray& bytes, std::string_view streamed = {},
                                         const ElementReader& readElement = {});

    // Puts up to most more bytes of a document at into: how many, 0 at its
    // end, -1 where they cannot be read (the document is then none).
    using ByteSource = std::function<qsizetype(char* into, qsizetype most)>;

    // The same, the document read from source a piece at a time: of its
    // bytes only those outside the streamed arrays are kept, and those of
    // the element being parsed, which its tree then holds a copy of.
    static std::optional<JsonTree> parse(const ByteSource& source, std::string_view streamed,
                                         const ElementReader& readElement);

    Value root() const { return {this, 0}; }

private:
    friend class JsonParser;

    // The text of a string that holds escapes, from its bytes between the quotes.
    static QString decoded(const char* at, qsizetype length);

    QByteArray bytes_;
    std::vector<Node> nodes_;
};
