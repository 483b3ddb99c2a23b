// The parser of saved structures reads exactly what Qt's JSON parser reads,
// the same texts and numbers, and hands on the elements of a streamed array
// one by one.
#include "report/JsonTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The verdict comes from the parse error and not from the document, so that "{}" and "[]" count as
// read just as a filled document does.
bool qtReads(const QByteArray& bytes)
{
    QJsonParseError error;
    QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError;
}

// The tree's values as Qt's, to compare them with what Qt reads.
QJsonValue asQt(const JsonTree::Value& value)
{
    switch (value.kind()) {
    case JsonTree::Kind::Null: return QJsonValue::Null;
    case JsonTree::Kind::Boolean: return value.boolean();
    case JsonTree::Kind::Number: return value.number();
    case JsonTree::Kind::String: return value.text();
    case JsonTree::Kind::Array: {
        QJsonArray array;
        // Elements hang in a chain and size() says where it ends. The chain itself is not asked,
        // so first() is also called on an empty array and next() on the last element, with the
        // result left unused.
        JsonTree::Value element = value.first();
        for (std::size_t i = 0; i < value.size(); ++i, element = element.next())
            array.append(asQt(element));
        return array;
    }
    case JsonTree::Kind::Object: {
        QJsonObject object;
        JsonTree::Value name = value.first();
        // An object's chain alternates names and values while size() counts the pairs, hence two
        // steps of next() per member. For {"a": 1, "b": 2} the chain is a, 1, b, 2 with a size of
        // 2: the first round takes a and 1, then next().next() lands on b.
        for (std::size_t i = 0; i < value.size(); ++i, name = name.next().next())
            object.insert(name.text(), asQt(name.next())); // the last of a name stays, as in Qt's
        return object;
    }
    }
    // Not reached for the kinds above, which all return; it gives a null value.
    return {};
}

// Whether the values are the same, numbers compared as the doubles both
// parsers give for them (Qt keeps whole numbers as integers besides).
bool same(const QJsonValue& a, const QJsonValue& b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    if (a.isArray() && b.isArray()) {
        const QJsonArray left = a.toArray(), right = b.toArray();
        // Sizes are compared first, so that one index is valid in both arrays.
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!same(left[i], right[i]))
                return false;
        }
        return true;
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject left = a.toObject(), right = b.toObject();
        // QJsonObject keeps each name once and lists its keys in sorted order, so equal lists mean
        // the same set of names whatever their order in the text, and the lookups below find a
        // value on both sides.
        if (left.keys() != right.keys())
            return false;
        for (const QString& key : left.keys()) {
            if (!same(left[key], right[key]))
                return false;
        }
        return true;
    }
    // Left for nulls, booleans, strings and pairs of different kinds, which Qt compares as
    // unequal.
    return a == b;
}

// A source that gives the bytes a few at a time.
JsonTree::ByteSource piecesOf(const QByteArray& bytes, qsizetype piece)
{
    // The closure holds its own copy of the bytes and its own position, so it may outlive the
    // caller's array, and each copy of it reads on from where that copy stands. It is mutable
    // because the position moves with each call.
    return [bytes, piece, at = qsizetype(0)](char* into, qsizetype most) mutable {
        // Never more than the room offered nor more than what is left. Five bytes in pieces of 2
        // come as 2, 2, 1 and then 0, which tells the parser that the source has ended.
        const qsizetype count = std::min({piece, most, bytes.size() - at});
        std::memcpy(into, bytes.constData() + at, std::size_t(count));
        at += count;
        return count;
    };
}

} // namespace

TEST(JsonTree, ReadsWhatQtReadsAndRefusesWhatItRefuses)
{
    // clang-format off
    const QByteArray cases[] = {
        // Documents
        "{}", "[]", " \t\r\n[1] \n", "\xEF\xBB\xBF{\"a\": 1}", "\xEF\xBB\xBF", "", "   ", "1", "\"a\"", "null",
        "[1]x", "[1] [2]", "{\"a\": 1}}", "[", "]", "{", "{\"a\"", "{\"a\":", "{\"a\":1", "[1,]", "[,1]",
        "{\"a\":1,}", "{,}", "{\"a\" 1}", "{\"a\":1 \"b\":2}", "{1: 2}", "{'a': 1}", "[1 2]", "[[[]]]",
        "[\f1]", "[1\v]", QByteArray("[\0]", 3), QByteArray("[\"a\0b\"]", 7),
        // Words
        "[null]", "[nul]", "[null ]", "[nullx]", "[true,false]", "[tru]", "[truex]", "[False]", "[NaN]",
        "[Infinity]", "[-Infinity]",
        // Numbers
        "[0]", "[-0]", "[01]", "[-01]", "[1.]", "[.5]", "[-.5]", "[1.e5]", "[1e5]", "[1E+5]", "[1e-5]", "[1e]",
        "[1e+]", "[-]", "[+1]", "[0x10]", "[1e400]", "[-1e400]", "[1e-400]", "[9223372036854775807]",
        "[9223372036854775808]", "[123456789012345678901234567890]", "[1.5e3]", "[- 1]", "[1.2.3]", "[1e5e5]",
        // Strings
        "[\"\"]", "[\"a\tb\"]", "[\"a\nb\"]", "[\"\\x\"]", "[\"\\/\\\\\\\"\\b\\f\\n\\r\\t\"]", "[\"\\u00e9\"]",
        "[\"\\u00zz\"]", "[\"\\u00e\"]", "[\"\\ud800\"]", "[\"\\ud83d\\ude00\"]", "[\"\\", "[\"abc", "[\"abc\"",
        "[\"\xc3\xa9\"]", "[\"\xed\xa0\x80\"]", "[\"\xc0\x80\"]", "[\"\xc3\"]", "[\"\xef\xbf\xbe\"]",
        "[\"\xf4\x8f\xbf\xbf\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xff\"]", "[\"\\\xc3\xa9\"]", "[\"a\"b\"]",
        "{\"\\u0061\": 1, \"a\": 2}", "{\"a\": 1, \"a\": [2]}", "[\"\xe2\x80\xa8\"]",
    };
    // clang-format on
    for (const QByteArray& bytes : cases) {
        const std::optional<JsonTree> tree = JsonTree::parse(bytes);
        // The cases carry no expected outcome: Qt's answer is the expectation, so accepted and
        // refused texts can share one list. A new case needs only its text, with an explicit
        // length if it holds a zero byte.
        ASSERT_EQ(tree.has_value(), qtReads(bytes)) << bytes.toStdString();
        if (tree) {
            const QJsonDocument qt = QJsonDocument::fromJson(bytes);
            // A QJsonDocument holds an array or an object at its top, so whatever is not an array
            // is taken as an object.
            EXPECT_TRUE(same(asQt(tree->root()), qt.isArray() ? QJsonValue(qt.array()) : QJsonValue(qt.object())))
                << bytes.toStdString();
        }
        // Read a few bytes at a time, every value ends where a piece does.
        for (const qsizetype piece : {1, 2, 3, 5}) {
            // Without an array name or a handler nothing is handed on, and the tree must come out
            // whole. Pieces of one byte also split multi-byte characters, escapes, numbers and the
            // byte order mark.
            const std::optional<JsonTree> pieces = JsonTree::parse(piecesOf(bytes, piece), {}, {});
            ASSERT_EQ(pieces.has_value(), tree.has_value()) << bytes.toStdString() << " in pieces of " << piece;
            if (pieces) {
                EXPECT_TRUE(same(asQt(pieces->root()), asQt(tree->root()))) << bytes.toStdString() << " " << piece;
            }
        }
    }
}

TEST(JsonTree, NestsAsDeeplyAsQt)
{
    // Three neighbouring depths show a limit that is off by one from Qt's; 5000 shows that far
    // deeper nesting is answered as Qt answers it too.
    for (const int depth : {1023, 1024, 1025, 5000}) {
        const QByteArray bytes = QByteArray(depth, '[') + QByteArray(depth, ']');
        EXPECT_EQ(JsonTree::parse(bytes).has_value(), qtReads(bytes)) << depth;
    }
}

TEST(JsonTree, HandsOnTheElementsOfTheStreamedArrayAndKeepsTheRest)
{
    // Arrays named "items" at the top level are numbered as they come, the empty one included:
    // [{"n": 1}, ...] is 0, [] is 1 and [7] is 2. The one inside "inner" and the number 8 take no
    // number, so the 7 arrives as array 2, index 0.
    const QByteArray bytes = "{\"items\": [{\"n\": 1}, [2, 3], \"four\"], \"kept\": [5], "
                             "\"inner\": {\"items\": [6]}, \"items\": [], \"items\": [7], \"items\": 8}";
    std::vector<std::tuple<std::size_t, std::size_t, QJsonValue>> streamed;
    const std::optional<JsonTree> tree = JsonTree::parse(bytes, "items",
                                                         [&](JsonTree& element, std::size_t array, std::size_t index) {
                                                             // The element is converted during the call, so that
                                                             // nothing kept in the list refers to the element's
                                                             // tree afterwards.
                                                             streamed.emplace_back(array, index, asQt(element.root()));
                                                         });
    ASSERT_TRUE(tree);
    const std::vector<std::tuple<std::size_t, std::size_t, QJsonValue>> expected = {
        {0, 0, QJsonObject{{"n", 1}}}, {0, 1, QJsonArray{2, 3}}, {0, 2, "four"}, {2, 0, 7}};
    EXPECT_EQ(streamed, expected);
    // Only the elements of the document's own arrays of that name are
    // handed on; those arrays stay in the tree, empty.
    JsonTree::Value name = tree->root().first();
    QStringList kinds;
    // The members are walked by hand because asQt would put them in a QJsonObject, where only the
    // last of the four "items" would remain. Each value is wrapped in an array since QJsonDocument
    // writes no bare values, hence the outer brackets: the 8 reads "items=[8]".
    for (std::size_t i = 0; i < tree->root().size(); ++i, name = name.next().next())
        kinds << name.text() + QLatin1Char('=')
                + QString::fromUtf8(QJsonDocument(QJsonArray{asQt(name.next())}).toJson(QJsonDocument::Compact));
    EXPECT_EQ(
        kinds,
        QStringList({"items=[[]]", "kept=[[5]]", "inner=[{\"items\":[6]}]", "items=[[]]", "items=[[]]", "items=[8]"}));
}

TEST(JsonTree, RefusesADocumentThatTurnsOutNoJsonAfterElementsWereHandedOn)
{
    std::size_t elements = 0;
    const auto count = [&](JsonTree&, std::size_t, std::size_t) { ++elements; };
    // 1 and 2 are complete before the x is met, so both reach the handler although the parse then
    // gives nothing.
    EXPECT_FALSE(JsonTree::parse("{\"items\": [1, 2, x]}", "items", count));
    EXPECT_EQ(elements, 2u) << "the elements before the fault are handed on; the caller's to discard";
}

TEST(JsonTree, ReadsADocumentFromASourceAsFromItsBytes)
{
    // More tables than a piece of the source holds, so that the room of
    // those handed on is taken again, with names to take apart.
    QByteArray bytes = "\xEF\xBB\xBF{\"before\": [\"\\u00e9\", 1.5], \"items\": [";
    for (int i = 0; i < 30000; ++i) {
        // The text grows from 0 to 96 letters and starts over, so the ends of values fall at
        // shifting places within the pieces. The raw two-byte letter and the escaped line end make
        // each text one that must be decoded and not just copied.
        bytes += (i ? ",\n        " : "") + QByteArray("{\"n\": ") + QByteArray::number(i) + ", \"text\": \"\xc3\xa9\\n"
            + QByteArray(i % 97, 'x') + "\", \"list\": [true, null, -0.25e1]}";
    }
    bytes += "], \"after\": {\"k\": \"v\"}}\n";
    // Makes sure the generated text is JSON, so that a later failure is the parser's and not the
    // generator's.
    ASSERT_TRUE(qtReads(bytes));
    // The handler keeps a reference to the list, which must therefore live until the parse has
    // returned.
    const auto collect = [](std::vector<QJsonValue>& into) {
        return [&into](JsonTree& element, std::size_t, std::size_t) { into.push_back(asQt(element.root())); };
    };
    std::vector<QJsonValue> whole;
    const std::optional<JsonTree> tree = JsonTree::parse(bytes, "items", collect(whole));
    ASSERT_TRUE(tree);
    ASSERT_EQ(whole.size(), 30000u);
    // From pieces smaller than most tokens to one in which only the room the parser offers sets
    // the limit.
    for (const qsizetype piece : {qsizetype(7), qsizetype(4096), qsizetype(1 << 20), bytes.size()}) {
        std::vector<QJsonValue> streamed;
        const std::optional<JsonTree> read = JsonTree::parse(piecesOf(bytes, piece), "items", collect(streamed));
        ASSERT_TRUE(read) << piece;
        EXPECT_TRUE(same(asQt(read->root()), asQt(tree->root()))) << piece;
        // Stops the test on a differing count before the loop indexes both lists.
        ASSERT_EQ(streamed.size(), whole.size()) << piece;
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_TRUE(same(streamed[i], whole[i])) << piece << ", element " << i;
    }
    // A source that fails gives no document, though what came before it was JSON.
    const auto failing = [source = piecesOf(bytes.left(bytes.size() - 1), 4096),
                          done = false](char* into, qsizetype most) mutable -> qsizetype {
        const qsizetype count = source(into, most);
        if (count > 0 || done)
            return count;
        // The failure is reported once, in place of the first 0, and later calls give the ordinary
        // end. A parser that forgot the -1 and asked again would thus be found out.
        done = true;
        return -1;
    };
    EXPECT_TRUE(JsonTree::parse(bytes.left(bytes.size() - 1)));
    EXPECT_FALSE(JsonTree::parse(failing, "items", [](JsonTree&, std::size_t, std::size_t) {}));
}
