// The JSON writer lays documents out as Qt's writer does, byte for byte, in
// both layouts, and refuses to write what would not be such a document.
#include "report/JsonWriter.h"
#include "tests/support/JsonDocuments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Copies the text, so the result stays as it is when the writer is cleared or writes on.
QByteArray textOf(const JsonWriter& writer)
{
    return QByteArray(writer.text().data(), qsizetype(writer.text().size()));
}

// Values of every kind, nested, with empty containers at each depth.
void writeSample(JsonWriter& w)
{
    // Names must go in ascending order, a to h, because the writer throws on any other and Qt
    // writes an object's members sorted.
    w.beginObject();
    w.key("a").beginArray().endArray();
    w.key("b").beginObject().endObject();
    w.key("c").beginArray();
    w.value(1).value(-2.5).value(true).null().value(QStringLiteral("x\ty"));
    // 1 << 40 is 1099511627776, too large for 32 bits, so a narrowing on the way would show.
    w.beginArray().beginArray().endArray().value(std::int64_t(1) << 40).endArray();
    w.beginObject().key("d").beginObject().key("e").value(std::string_view("f")).endObject().endObject();
    w.endArray();
    // An empty optional becomes null, while one that holds false must be written as false: what
    // counts is whether there is a value, not what it is.
    w.key("g").valueOrNull(std::optional<int>()).key("h").valueOrNull(std::optional<bool>(false));
    w.endObject();
}

// The same document as writeSample writes, built from Qt's values; a change to one needs the same
// change to the other.
const QJsonObject kSample{
    {"a", QJsonArray{}},
    {"b", QJsonObject{}},
    {"c",
     QJsonArray{1, -2.5, true, QJsonValue::Null, "x\ty", QJsonArray{QJsonArray{}, qint64(1) << 40},
                QJsonObject{{"d", QJsonObject{{"e", "f"}}}}}},
    {"g", QJsonValue::Null},
    {"h", false},
};

} // namespace

TEST(JsonWriter, LaysOutDocumentsAsQtDoes)
{
    JsonWriter indented;
    writeSample(indented);
    EXPECT_EQ(textOf(indented), qtWrittenDocument(kSample));

    JsonWriter compact(JsonWriter::Layout::Compact, JsonWriter::Invisible::Raw);
    writeSample(compact);
    EXPECT_EQ(textOf(compact), QJsonDocument(kSample).toJson(QJsonDocument::Compact));
}

TEST(JsonWriter, WritesAPieceAtATimeAsTheWholeWouldBe)
{
    JsonWriter whole;
    writeSample(whole);
    JsonWriter pieces;
    QByteArray written;
    pieces.beginObject().key("a");
    written += textOf(pieces);
    // clear() drops the text but not the open containers or the pending name. Here the value of
    // "a" is still due, and the array that follows must be taken as that value.
    pieces.clear();
    pieces.beginArray().endArray();
    written += textOf(pieces);
    pieces.clear();
    pieces.key("b").beginObject().endObject().key("c").beginArray();
    pieces.value(1).value(-2.5).value(true).null().value(QStringLiteral("x\ty"));
    written += textOf(pieces);
    // The cut falls inside the array "c" after five values, so the writer must still know that a
    // comma and the right indentation come next.
    pieces.clear();
    pieces.beginArray().beginArray().endArray().value(std::int64_t(1) << 40).endArray();
    pieces.beginObject().key("d").beginObject().key("e").value(std::string_view("f")).endObject().endObject();
    pieces.endArray();
    pieces.key("g").valueOrNull(std::optional<int>()).key("h").valueOrNull(std::optional<bool>(false));
    pieces.endObject();
    written += textOf(pieces);
    EXPECT_EQ(written, textOf(whole));
}

TEST(JsonWriter, RefusesWhatWouldNotBeADocumentOfQtsLayout)
{
    const std::pair<const char*, std::function<void(JsonWriter&)>> cases[] = {
        {"members out of the order of names", [](JsonWriter& w) { w.beginObject().key("b").value(1).key("a"); }},
        {"a name twice", [](JsonWriter& w) { w.beginObject().key("a").value(1).key("a"); }},
        {"a value without its name", [](JsonWriter& w) { w.beginObject().value(1); }},
        {"a name in an array", [](JsonWriter& w) { w.beginArray().key("a"); }},
        {"a name without its value", [](JsonWriter& w) { w.beginObject().key("a").endObject(); }},
        {"an array ended as an object", [](JsonWriter& w) { w.beginArray().endObject(); }},
        {"an object ended as an array", [](JsonWriter& w) { w.beginObject().endArray(); }},
        {"nothing to end", [](JsonWriter& w) { w.endArray(); }},
    };
    // In each chain the last call is the wrong one and those before it are allowed. Every case
    // gets a fresh writer, so none starts from the state another left behind.
    for (const auto& [what, write] : cases) {
        JsonWriter writer;
        EXPECT_THROW(write(writer), std::logic_error) << what;
    }
}
