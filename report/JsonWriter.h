#pragma once

#include <QString>
#include <QStringView>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// JSON written as text while it is made, value by value, laid out as Qt's
// QJsonDocument writes it: indented by four spaces per level, or compact;
// members in the order of their names, which the writer checks. Strings are
// UTF-8 with the escapes Qt writes; every other character that reports print
// escaped (report/Escaping.h) is written as a \u escape too, unless the text
// is made to be escaped where it is shown (Invisible::Raw). Numbers are
// written as Qt writes them.
class JsonWriter {
public:
    enum class Layout { Indented, Compact };
    enum class Invisible { Escaped, Raw };

    explicit JsonWriter(Layout layout = Layout::Indented, Invisible invisible = Invisible::Escaped);

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();

    // The next member of the object open, by a name that comes after the one
    // before in the order of names; its value follows.
    JsonWriter& key(std::string_view name);
    // A member named by a value of one of the enumerations of
    // report/JsonMembers.h.
    template <typename Member>
    requires std::is_enum_v<Member> JsonWriter& key(Member member) { return key(memberName(member)); }

    JsonWriter& value(QStringView text);
    JsonWriter& value(const QString& text) { return value(QStringView(text)); }
    // A name of ASCII letters, digits and signs, such as an enumeration's.
    JsonWriter& value(std::string_view ascii);
    JsonWriter& value(const char*) = delete; // not to be taken for true
    JsonWriter& value(bool flag);
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) JsonWriter& value(Integer number) { return integer(std::int64_t(number)); }
    JsonWriter& value(double number);
    JsonWriter& null();

    // The value, or null where there is none.
    template <typename T>
    JsonWriter& valueOrNull(const std::optional<T>& value)
    {
        return value ? this->value(*value) : null();
    }

    template <typename List>
    JsonWriter& array(const List& values)
    {
        beginArray();
        for (const auto& element : values)
            value(element);
        return endArray();
    }

    // The text written since the last take, which the writer then forgets.
    std::string_view text() const { return text_; }
    void clear() { text_.clear(); }

private:
    struct Level {
        bool empty = true;
        bool object = false;
        std::string_view lastKey; // names are literals, so the view stays valid
    };

    JsonWriter& integer(std::int64_t number);
    void beforeValue();
    void indent();
    void close(char bracket);
    void string(QStringView text);

    Layout layout_;
    Invisible invisible_;
    std::string text_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

// The text, or nothing where it is empty: the documents write null for a
// file or index name that a table does not have, and for a change's missing
// subject, before or after.
inline std::optional<QStringView> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QStringView>(text);
}
