// The data dictionary as a browser shows it: Debian's headless Chromium opens
// the page with the network cut off; the diagram is Graphviz's own drawing.
#include "catalogue/DatabaseModel.h"
#include "catalogue/TableLinks.h"
#include "engine/Session.h"
#include "report/Escaping.h"
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/HeadlessBrowser.h"
#include "tests/support/HtmlTokens.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// The names of one shop database: plain, or each holding markup, quotes,
// ampersands or control characters. Both sort alike, so that their pages
// must have the same structure.
struct ShopNames {
    // The tables' file names are used both to create the files and, as UTF-8, inside the validity
    // records that point at them. The two uses must agree, or the links would lead to tables the
    // folder does not hold.
    QString customer, orders, states, notes;
    // These are bytes, as they are stored inside the table files. The rule's name goes into the
    // records of both the customer and the orders.
    QByteArray rule, noteField, noteIndex;
};

// Each name starts with the same letters as its hostile counterpart, which keeps the tables in the
// same order on both pages.
const ShopNames kPlainNames{QStringLiteral("CUSTOMERplain.DB"),
                            QStringLiteral("ORDERSplain.DB"),
                            QStringLiteral("STATESplain.DB"),
                            QStringLiteral("NOTESplain.DB"),
                            "fkplain",
                            "Zplain",
                            "Iplain"};
// The names try element, attribute and entity syntax. "&amp;" must show as these five characters
// and not as a single ampersand. The closing script tag in the notes' file name has a backslash,
// since a slash cannot be part of a file name.
const ShopNames kHostileNames{QStringLiteral("CUSTOMER<img src=x onerror=alert(1)>.DB"),
                              QStringLiteral("ORDERS\"'&amp;&<b>.DB"),
                              QStringLiteral("STATES\x1b[1m\t.DB"),
                              QStringLiteral("NOTES<script>alert(1)<\\script>.DB"),
                              "fk</td><i>&\"\x01",
                              "Z<script>x</script>&\"'",
                              "I</section><b>&'"};

// Orders refer to their customer (a rule both files record) and look their
// state up; the customer also records a rule of an archive the folder does
// not hold; the notes are linked to nothing. "Name" is defined differently
// in two tables.
std::vector<TableContents> shop(const ShopNames& names)
{
    TableContents customer = makeTable(
        names.customer, {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 30}, {"State", Type::Alpha, 2}}, 1);
    // The first record is the customer's side of the rule that the orders record as well, and has
    // to be drawn once, not twice. The second has no other side in the folder, so this record
    // alone must bring it into the diagram.
    customer.details = {{names.rule, names.orders.toUtf8(), {2}, "CustId"}, {"fk_archive", "ARCHIVE.DB", {1}, {}}};
    customer.writeValidity = true;
    TableContents orders = makeTable(names.orders,
                                     {{"Id", Type::Long, 4}, {"CustId", Type::Long, 4}, {"State", Type::Alpha, 2}}, 1);
    orders.indexes = {{"", {2}}};
    // Fields count from 1 here: field 2 of the orders, CustId, refers to field 1 of the customer,
    // Id.
    orders.masters = {{names.rule, names.customer.toUtf8(), {2}, {1}, "CustId", true}};
    // A check counts its field from 0, unlike the index and the rule above, so 2 is State.
    orders.validity = {{.field = 2, .required = false, .lookupTable = names.states.toUtf8()}};
    orders.writeValidity = true;
    // Name has 20 characters here and 30 in the customer table, which is what makes it "defined
    // differently". Id and State have one definition wherever they occur and must not be marked.
    TableContents states = makeTable(names.states, {{"Code", Type::Alpha, 2}, {"Name", Type::Alpha, 20}}, 1);
    TableContents notes = makeTable(names.notes, {{"Text", Type::Alpha, 40}, {names.noteField, Type::Alpha, 10}});
    notes.indexes = {{names.noteIndex, {2}}};
    return {customer, orders, states, notes};
}

// One rule between the orders and their customer, although two files record it, and one from the
// customer to the absent archive.
constexpr int kShopIntegrityRules = 2;
// The lookup of State in the orders. No other table has one.
constexpr int kShopLookups = 1;

struct WrittenPage {
    QString file;
    DumpRun run;
};

WrittenPage writePage(const QString& database, const QTemporaryDir& work, const QString& name)
{
    const QString file = work.filePath(name);
    // The configuration lies in a folder of its own below the work folder, apart from the pages.
    // The caller has to keep the work folder alive as long as it reads the page, for QTemporaryDir
    // deletes its content when it goes.
    return {file,
            runDumpWith({QStringLiteral("--format=html"), QStringLiteral("-o"), file, database},
                        work.filePath(QStringLiteral("config")))};
}

// The drawings of a page as Graphviz wrote them: each must be well-formed
// XML; the classes of their edges, in order.
QStringList svgEdgeClasses(const QByteArray& page)
{
    QStringList classes;
    // The search goes on one character behind the last find, so each drawing is visited once. A
    // page without a drawing gives an empty list.
    for (qsizetype start = page.indexOf("<svg"); start >= 0; start = page.indexOf("<svg", start + 1)) {
        const qsizetype end = page.indexOf("</svg>", start);
        // The 6 is the length of the closing tag, which belongs to the piece. In "<svg>x</svg>"
        // the tag starts at 6 and the piece is 12 characters long.
        QXmlStreamReader svg(page.mid(start, end + 6 - start));
        while (!svg.atEnd()) {
            if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("g")) {
                const QString kind = svg.attributes().value(QLatin1String("class")).toString();
                if (kind.startsWith(QLatin1String("edge")))
                    classes << kind;
            }
        }
        // The loop also ends at the first error, so only this check tells a drawing read to its
        // end from a malformed one.
        EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    }
    return classes;
}

// The tooltips of the edges of a page's drawings: what Graphviz writes as
// the title of each edge's link.
QStringList svgEdgeTooltips(const QByteArray& page)
{
    QStringList tooltips;
    for (qsizetype start = page.indexOf("<svg"); start >= 0; start = page.indexOf("<svg", start + 1)) {
        QXmlStreamReader svg(page.mid(start, page.indexOf("</svg>", start) + 6 - start));
        int edgeDepth = 0; // inside an edge's group when above zero
        while (!svg.atEnd()) {
            const QXmlStreamReader::TokenType token = svg.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // The depth counts the open elements from the edge's group inwards. For a group
                // holding a link that holds a path it runs 1, 2, 3 and back to 0 at the group's
                // own end, where the next edge can begin.
                if (edgeDepth > 0)
                    ++edgeDepth;
                else if (svg.name() == QLatin1String("g")
                         && svg.attributes().value(QLatin1String("class")).startsWith(QLatin1String("edge")))
                    edgeDepth = 1;
                // Tested after the depth has been raised, so the link itself counts as inside. The
                // links around the tables' boxes lie outside any edge and are passed over.
                if (edgeDepth > 0 && svg.name() == QLatin1String("a"))
                    tooltips << svg.attributes().value(QLatin1String("xlink:title")).toString();
            } else if (token == QXmlStreamReader::EndElement && edgeDepth > 0) {
                --edgeDepth;
            }
        }
    }
    return tooltips;
}

// The table sections' headings, in order.
QStringList sectionHeadings(const std::vector<HtmlToken>& tokens)
{
    QStringList headings;
    // Written as a sum because the size is unsigned: subtracting 2 from a list of one token would
    // wrap to a huge number. A heading needs at least two more tokens behind its section.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind == HtmlToken::Kind::Start && tokens[i].name == QLatin1String("section")
            && tokens[i].attributes.value(QStringLiteral("class")) == QLatin1String("table"))
            headings << textsOf({tokens.begin() + qsizetype(i), tokens.end()}, QStringLiteral("h3")).value(0);
    }
    return headings;
}

int countOf(const std::vector<HtmlToken>& tokens, const QString& tag, const QString& attribute = {},
            const QString& valueStart = {})
{
    // Without an attribute every start tag of that name counts. With one, the attribute must be
    // present and its value begin with the given text; an empty text accepts any value, which
    // suits attributes such as "hidden" that have none.
    return int(std::count_if(tokens.begin(), tokens.end(), [&](const HtmlToken& token) {
        return token.kind == HtmlToken::Kind::Start && token.name == tag
            && (attribute.isEmpty()
                || (token.attributes.contains(attribute) && token.attributes.value(attribute).startsWith(valueStart)));
    }));
}

// Every address the page holds points into the page itself.
void expectOnlyAddressesWithin(const std::vector<HtmlToken>& tokens)
{
    for (const HtmlToken& token : tokens) {
        // These attributes can make a browser fetch or open something. Only a value that starts
        // with "#" stays in the page, so even a relative file name fails.
        for (const char* attribute : {"href", "src", "xlink:href", "action", "srcset"}) {
            const QString name = QLatin1String(attribute);
            if (token.attributes.contains(name)) {
                EXPECT_TRUE(token.attributes.value(name).startsWith(QLatin1Char('#')))
                    << token.name.toStdString() << " " << attribute << "="
                    << token.attributes.value(name).toStdString();
            }
        }
    }
}

QStringList visibleNames(const ShopNames& names)
{
    // Customer, notes, orders, states is the order the page shows them in, not the order in which
    // shop() returns them.
    return {escapeControlCharacters(names.customer), escapeControlCharacters(names.notes),
            escapeControlCharacters(names.orders), escapeControlCharacters(names.states)};
}

} // namespace

TEST(HtmlReport, ABrowserOfflineShowsEveryTableAndEveryLink)
{
    const TestDatabase database(shop(kPlainNames));
    const QTemporaryDir work;
    const WrittenPage page = writePage(database.path(), work, QStringLiteral("shop.html"));
    // Asserted, since without a page every check below would fail for the same reason.
    ASSERT_EQ(page.run.exitCode, 0) << page.run.err.toStdString();
    const std::vector<QByteArray> documents = renderedDocuments({page.file});
    ASSERT_FALSE(documents[0].isEmpty());
    // These are the tokens of the document after the browser has built it and run its script, not
    // of the file as written.
    const std::vector<HtmlToken> dom = htmlTokens(documents[0]);

    EXPECT_EQ(sectionHeadings(dom), visibleNames(kPlainNames));
    EXPECT_EQ(countOf(dom, QStringLiteral("g"), QStringLiteral("class"), QStringLiteral("edge integrity")),
              kShopIntegrityRules);
    EXPECT_EQ(countOf(dom, QStringLiteral("g"), QStringLiteral("class"), QStringLiteral("edge lookup")), kShopLookups);
    // The three linked tables of the folder link to their sections; the archive is drawn, not linked.
    EXPECT_EQ(countOf(dom, QStringLiteral("a"), QStringLiteral("xlink:href"), QStringLiteral("#table-")), 3);
    EXPECT_EQ(textsOf(dom, QStringLiteral("p"), QStringLiteral("class"), QStringLiteral("unlinked")),
              QStringList{kPlainNames.notes});
    EXPECT_EQ(countOf(dom, QStringLiteral("section"), QStringLiteral("id"), QStringLiteral("findings")), 1);
    EXPECT_EQ(countOf(dom, QStringLiteral("script")), 1);
    // The filter's script ran: its field shows.
    EXPECT_EQ(countOf(dom, QStringLiteral("input"), QStringLiteral("hidden")), 0);
    expectOnlyAddressesWithin(dom);

    // The one marked cell stands for both tables that have a Name, so the list must hold it
    // exactly once.
    QStringList marked;
    for (const QString& cell : textsOf(dom, QStringLiteral("td"))) {
        if (cell.endsWith(QLatin1String(" defined differently")))
            marked << cell;
    }
    EXPECT_EQ(marked, QStringList{QStringLiteral("Name defined differently")});
}

TEST(HtmlReport, TheDrawingsAreWellFormedSvgWithOneEdgePerRuleAndLookup)
{
    const TestDatabase database(shop(kHostileNames));
    const QTemporaryDir work;
    const WrittenPage page = writePage(database.path(), work, QStringLiteral("shop.html"));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.err.toStdString();
    // The file itself is read here, not the browser's document: an HTML parser repairs broken
    // markup silently, while an XML reader stops at it. An unescaped "<" or "&" from a name would
    // show.
    const QStringList classes = svgEdgeClasses(readFile(page.file));
    EXPECT_EQ(classes.count(QStringLiteral("edge integrity")), kShopIntegrityRules);
    EXPECT_EQ(classes.count(QStringLiteral("edge lookup")), kShopLookups);
    // The total rules out edges of any other class, which the two counts above would not notice.
    EXPECT_EQ(classes.size(), kShopIntegrityRules + kShopLookups);
}

TEST(HtmlReport, AGroupOfManyLinksDrawsEachWithItsLabelAsATooltip)
{
    // Two tables whose 255 fields each look STATES up: 510 lookups in one
    // group, beside the shop's small group.
    std::vector<TableContents> tables = shop(kPlainNames);
    // This is another table than the shop's STATESplain.DB, so the two new tables form a group
    // that has no link to the shop's.
    tables.push_back(makeTable(QStringLiteral("STATES.DB"), {{"Code", Type::Alpha, 2}}, 1));
    QStringList expected;
    for (const char* name : {"LOOKSA.DB", "LOOKSB.DB"}) {
        TableContents looking = makeTable(QString::fromLatin1(name), {});
        for (int i = 0; i < 255; ++i) {
            // The first field's name holds markup and both quotes, to test the escaping inside an
            // attribute. The expected text has them plain, because the XML reader resolves the
            // entities.
            const QByteArray field = i == 0 ? QByteArray("F<b>&\"'") : "F" + QByteArray::number(i);
            looking.fields.push_back({field, Type::Alpha, 2});
            looking.validity.push_back({.field = i, .required = false, .lookupTable = "STATES.DB"});
            // Both tables use the same field names, so each label is expected twice.
            expected << QStringLiteral("lookup %1 \u2192 Code").arg(QString::fromLatin1(field));
        }
        looking.writeValidity = true;
        tables.push_back(looking);
    }
    const TestDatabase database(tables);
    const QTemporaryDir work;
    const WrittenPage page = writePage(database.path(), work, QStringLiteral("many.html"));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.err.toStdString();
    const QByteArray bytes = readFile(page.file);
    const QStringList classes = svgEdgeClasses(bytes);
    // That is 510 lookups of the large group and one of the shop, 511 in all.
    EXPECT_EQ(classes.count(QStringLiteral("edge lookup")), expected.size() + kShopLookups);
    EXPECT_EQ(classes.count(QStringLiteral("edge integrity")), kShopIntegrityRules);
    // The shop's arrows keep their labels drawn, with no tooltip.
    QStringList tooltips = svgEdgeTooltips(bytes);
    // The order of the edges is not what is tested. Sorting keeps duplicates, so an edge that is
    // missing or drawn twice still makes the lists differ.
    tooltips.sort();
    expected.sort();
    EXPECT_EQ(tooltips, expected);
}

TEST(HtmlReport, AGroupOfManyTablesIsDrawnInPartsWithEachLinkOnce)
{
    // 160 tables that look STATES up: one group of 161 tables, in two parts.
    std::vector<TableContents> tables{makeTable(QStringLiteral("STATES.DB"), {{"Code", Type::Alpha, 2}}, 1)};
    for (int i = 0; i < 160; ++i) {
        // The number is padded to three digits, T000.DB to T159.DB, so the names are all of one
        // length and sort by number.
        TableContents looking = makeTable(QStringLiteral("T%1.DB").arg(i, 3, 10, QLatin1Char('0')),
                                          {{"State", Type::Alpha, 2}});
        looking.validity = {{.field = 0, .required = false, .lookupTable = "STATES.DB"}};
        looking.writeValidity = true;
        tables.push_back(looking);
    }
    const TestDatabase database(tables);
    const QTemporaryDir work;
    const WrittenPage page = writePage(database.path(), work, QStringLiteral("parts.html"));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.err.toStdString();
    const QByteArray bytes = readFile(page.file);
    // The sum over both parts: a link repeated in the second part would push it above 160.
    EXPECT_EQ(svgEdgeClasses(bytes).count(QStringLiteral("edge lookup")), 160);
    EXPECT_EQ(bytes.count("<figure class=\"group\" id=\"group-0-part-"), 2);
    // Every table has its box; STATES, which both parts reach, one in each.
    QMap<QString, int> boxes;
    for (const HtmlToken& token : htmlTokens(bytes)) {
        if (token.kind == HtmlToken::Kind::Start && token.attributes.contains(QStringLiteral("xlink:href")))
            ++boxes[token.attributes.value(QStringLiteral("xlink:href"))];
    }
    // The addresses are those of the tables' sections. A table that had lost its box would leave
    // fewer than 161 of them.
    EXPECT_EQ(boxes.size(), 161);
    // Exactly one address occurs twice, and the next line accounts for the other 160, so no
    // further table was repeated in both parts.
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), 2), 1);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), 1), 160);
}

TEST(HtmlReport, TheFirstScreenIsNotBlank)
{
    const TestDatabase database(shop(kPlainNames));
    const QTemporaryDir work;
    const WrittenPage page = writePage(database.path(), work, QStringLiteral("shop.html"));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.err.toStdString();
    const QString png = work.filePath(QStringLiteral("shop.png"));
    ASSERT_TRUE(screenshotOf(page.file, png));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    int dark = 0;
    // Every second pixel in both directions is enough, a quarter of the image.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            dark += qGray(pixel) < 128;
        }
    }
    // An empty page would show one colour or very few. The count of dark points then tells text
    // from a mere background.
    EXPECT_GT(colours.size(), 16);
    EXPECT_GT(dark, 500); // text
}

TEST(HtmlReport, HostileNamesStayTextAndLeaveTheStructureAsItIs)
{
    const TestDatabase plain(shop(kPlainNames));
    const TestDatabase hostile(shop(kHostileNames));
    const QTemporaryDir work;
    const WrittenPage plainPage = writePage(plain.path(), work, QStringLiteral("plain.html"));
    const WrittenPage hostilePage = writePage(hostile.path(), work, QStringLiteral("hostile.html"));
    ASSERT_EQ(plainPage.run.exitCode, 0) << plainPage.run.err.toStdString();
    ASSERT_EQ(hostilePage.run.exitCode, 0) << hostilePage.run.err.toStdString();
    // Both pages are opened in one call, and the documents come back in the order of the files.
    const std::vector<QByteArray> documents = renderedDocuments({plainPage.file, hostilePage.file});
    ASSERT_FALSE(documents[0].isEmpty());
    ASSERT_FALSE(documents[1].isEmpty());
    const std::vector<HtmlToken> plainDom = htmlTokens(documents[0]);
    const std::vector<HtmlToken> hostileDom = htmlTokens(documents[1]);

    // The plain page is the measure: a name that became an element would add its tags to the
    // sequence, wherever on the page it happened.
    EXPECT_EQ(tagSequence(hostileDom), tagSequence(plainDom));
    EXPECT_EQ(countOf(hostileDom, QStringLiteral("img")), 0);
    EXPECT_EQ(countOf(hostileDom, QStringLiteral("script")), 1);
    EXPECT_EQ(sectionHeadings(hostileDom), visibleNames(kHostileNames));
    const QStringList cells = textsOf(hostileDom, QStringLiteral("td"));
    // This name and the index's hold no control character, so they must appear unchanged. The
    // rule's name below ends in the byte 0x01 and is therefore expected in its escaped form.
    EXPECT_TRUE(cells.contains(QString::fromUtf8(kHostileNames.noteField)))
        << cells.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(cells.contains(QString::fromUtf8(kHostileNames.noteIndex)));
    EXPECT_TRUE(cells.contains(escapeControlCharacters(QString::fromUtf8(kHostileNames.rule))));
    // The drawing shows the names as they are too.
    const QStringList drawn = textsOf(hostileDom, QStringLiteral("text"));
    QStringList tooltips;
    for (const HtmlToken& token : hostileDom) {
        if (token.kind == HtmlToken::Kind::Start && token.attributes.contains(QStringLiteral("xlink:title")))
            tooltips << token.attributes.value(QStringLiteral("xlink:title"));
    }
    // The notes are not in this list because they are linked to nothing, and the diagram shows
    // linked tables only.
    for (const QString& name : {kHostileNames.customer, kHostileNames.orders, kHostileNames.states}) {
        EXPECT_TRUE(drawn.contains(escapeControlCharacters(name))) << name.toStdString();
        EXPECT_TRUE(tooltips.contains(escapeControlCharacters(name))) << tooltips.join(QLatin1Char('|')).toStdString();
    }
}

TEST(HtmlReport, WholeNumbersShowInFull)
{
    // A large number printed with six significant digits would turn 1000000 into 1e+06. One field
    // holds whole numbers and the other floating point ones, so both ways of decoding are covered.
    TableContents numbers = makeTable(QStringLiteral("NUMBERS.DB"),
                                      {{"Count", Type::Long, 4}, {"Share", Type::Number, 8}});
    numbers.validity = {
        {.field = 0, .required = false, .minimum = encodeLong(100000), .maximum = encodeLong(1000000)},
        {.field = 1, .required = false, .minimum = encodeNumber(200000), .maximum = encodeNumber(0.25)}};
    numbers.writeValidity = true;
    const TestDatabase database({numbers});
    const QTemporaryDir work;
    const WrittenPage page = writePage(database.path(), work, QStringLiteral("numbers.html"));
    ASSERT_EQ(page.run.exitCode, 0) << page.run.err.toStdString();
    const QStringList cells = textsOf(htmlTokens(readFile(page.file)), QStringLiteral("td"));
    const qsizetype count = cells.indexOf(QStringLiteral("Count"));
    const qsizetype share = cells.indexOf(QStringLiteral("Share"));
    // A name that is not found gives -1, and -1 + 4 would quietly pick cells of something else, so
    // both positions are asserted first.
    ASSERT_GE(count, 0);
    ASSERT_GE(share, 0);
    // After the name: type, size, required, minimum, maximum.
    EXPECT_EQ(cells.mid(count + 4, 2), QStringList({QStringLiteral("100000"), QStringLiteral("1000000")}));
    // Counted from the name at 0, the type is 1, the size 2 and required 3, which puts the minimum
    // at 4 and the maximum at 5. A new column before them shifts these numbers.
    EXPECT_EQ(cells.mid(share + 4, 2), QStringList({QStringLiteral("200000"), QStringLiteral("0.25")}));
}

TEST(DotReport, GraphvizDrawsHostileNamesAsTheirLabels)
{
    const TestDatabase database(shop(kHostileNames));
    const QTemporaryDir work;
    const DumpRun dot = runDumpWith({QStringLiteral("--format=dot"), database.path()},
                                    work.filePath(QStringLiteral("config")));
    ASSERT_EQ(dot.exitCode, 0) << dot.err.toStdString();
    QProcess graphviz;
    graphviz.start(QStringLiteral("dot"), {QStringLiteral("-Tsvg")});
    graphviz.write(dot.out);
    // Graphviz reads its input to the end before it draws, so the channel must be closed or the
    // wait below would run into its limit.
    graphviz.closeWriteChannel();
    ASSERT_TRUE(graphviz.waitForFinished(60000));
    ASSERT_EQ(graphviz.exitCode(), 0) << graphviz.readAllStandardError().toStdString();
    const QByteArray svg = graphviz.readAllStandardOutput();
    EXPECT_EQ(svgEdgeClasses(svg).size(), kShopIntegrityRules + kShopLookups);
    QStringList texts;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts << reader.readElementText();
    }
    // The reader also stops at malformed XML, in which case the list would hold only part of the
    // labels.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    for (const QString& name : {kHostileNames.customer, kHostileNames.orders, kHostileNames.states})
        EXPECT_TRUE(texts.contains(escapeControlCharacters(name))) << name.toStdString();
    const QString rule = escapeControlCharacters(QString::fromUtf8(kHostileNames.rule));
    EXPECT_TRUE(texts.contains(rule + QStringLiteral(" (cascade)"))) << texts.join(QLatin1Char('|')).toStdString();
}

TEST(HtmlReportCorpus, EveryDatabaseOpensOfflineWithEveryTableAndEveryLink)
{
    REQUIRE_CORPUS();
    const QTemporaryDir work;
    const QStringList folders = corpusDatabases();
    QStringList pages;
    std::vector<DatabaseModel> models;
    // The pages and the models are gathered first, in the order of the folders, so that the
    // browser can open all pages in one call. The loop below matches the three lists by position.
    for (const QString& folder : folders) {
        const QString database = corpusDir() + QLatin1Char('/') + folder;
        const WrittenPage page = writePage(database, work, folder + QStringLiteral(".html"));
        pages << page.file;
        // The tables as the page reads them: every one that can be read, none password-protected.
        Session session;
        ReadOptions options;
        // Reading goes on past a table that fails, so the model holds the remaining tables, the
        // ones the page has to show.
        options.onFailure = OnTableFailure::GoOn;
        options.table.judgePrimaryIndex = true;
        options.table.indexFaults = IndexFaults::Collect;
        models.push_back(readDatabase(session, database, options));
        // A table left out (here: protected, with no password held) is said with exit status 1.
        EXPECT_EQ(page.run.exitCode, models.back().failures.empty() ? 0 : 1)
            << folder.toStdString() << ": " << page.run.err.toStdString();
    }
    const std::vector<QByteArray> documents = renderedDocuments(pages);
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const std::string folder = folders[i].toStdString();
        ASSERT_FALSE(documents[std::size_t(i)].isEmpty()) << folder;
        const std::vector<HtmlToken> dom = htmlTokens(documents[std::size_t(i)]);
        const DatabaseModel& model = models[std::size_t(i)];
        QStringList names;
        // The expected numbers of edges are worked out from the model, without using the code that
        // draws them.
        int integrity = 0, lookups = 0;
        for (const Table& table : model.tables) {
            names << escapeControlCharacters(table.name);
            integrity += int(table.validity.masters.size());
            // A rule whose detail table is in the folder was already counted among that table's
            // masters. Only one that leads out of the folder is added. In the shop above this
            // gives 1 for the orders' master, 0 for the customer's link to the orders and 1 for
            // the archive.
            for (const DetailLink& link : table.validity.details)
                integrity += findLinkedTable(model, link.detailTable) == nullptr;
            // A field has at most one lookup, and having one adds 1. It counts even where the
            // table looked up is absent.
            for (const FieldChecks& checks : table.validity.fields)
                lookups += checks.lookup.has_value();
        }
        // The program orders the tables under its own locale, which need not be the tests'.
        QStringList headings = sectionHeadings(dom);
        headings.sort();
        names.sort();
        EXPECT_EQ(headings, names) << folder;
        EXPECT_EQ(countOf(dom, QStringLiteral("g"), QStringLiteral("class"), QStringLiteral("edge integrity")),
                  integrity)
            << folder;
        EXPECT_EQ(countOf(dom, QStringLiteral("g"), QStringLiteral("class"), QStringLiteral("edge lookup")), lookups)
            << folder;
        EXPECT_EQ(countOf(dom, QStringLiteral("script")), 1) << folder;
        expectOnlyAddressesWithin(dom);
    }
}

TEST(HtmlReport, ErrorsWriteNoPage)
{
    const QTemporaryDir work;
    const QString page = work.filePath(QStringLiteral("page.html"));
    // A folder that cannot be read gives status 1, options that do not go together give 2.
    const struct {
        QStringList arguments;
        int exitCode;
        QString message;
    } cases[] = {
        {{QStringLiteral("--format=html"), QStringLiteral("-o"), page, work.filePath(QStringLiteral("absent"))},
         1,
         QStringLiteral("it does not exist")},
        {{QStringLiteral("--format=html"), QStringLiteral("--dialect=sqlite"), QStringLiteral("-o"), page, work.path()},
         2,
         QStringLiteral("--dialect goes with --format=sql only")},
        {{QStringLiteral("--check"), QStringLiteral("--format=dot"), work.path()},
         2,
         QStringLiteral("--check and --diff write --format=text or --format=json")},
    };
    for (const auto& test : cases) {
        const DumpRun run = runDumpWith(test.arguments, work.filePath(QStringLiteral("config")));
        EXPECT_EQ(run.exitCode, test.exitCode) << test.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(test.message)) << run.err.toStdString();
        // Nothing may reach standard output either, where a caller could take it for a report.
        EXPECT_TRUE(run.out.isEmpty());
        // The same path is used in every case, so a page written by an earlier one would show here
        // as well.
        EXPECT_FALSE(QFile::exists(page));
    }
}

TEST(DotReport, TablesWithoutLinksGiveAnEmptyGraph)
{
    const TestDatabase database({makeTable(QStringLiteral("ALONE.DB"), {{"A", Type::Alpha, 1}})});
    const QTemporaryDir work;
    const DumpRun dot = runDumpWith({QStringLiteral("--format=dot"), database.path()},
                                    work.filePath(QStringLiteral("config")));
    ASSERT_EQ(dot.exitCode, 0) << dot.err.toStdString();
    // A folder without links is no error: the result is still a graph that Graphviz can read, just
    // without boxes.
    EXPECT_TRUE(dot.text().startsWith(QLatin1String("digraph tables {"))) << dot.text().toStdString();
    EXPECT_FALSE(dot.text().contains(QLatin1String("ALONE"))) << dot.text().toStdString();
}
