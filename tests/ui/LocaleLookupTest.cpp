// Names are found in every locale, also where the locale has case rules of
// its own (Turkish and Azerbaijani dotted and dotless i), while the order of
// names follows the locale.
#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"
#include "engine/NameCollation.h"
#include "tests/support/Corpus.h"
#include "tests/support/WindowFixture.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace {

// Switches the default locale for as long as it lives, then restores the
// one the tests run under.
class DefaultLocale {
public:
    explicit DefaultLocale(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~DefaultLocale() { QLocale::setDefault(previous_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    const QLocale previous_;
};

const char* const kLocalesWithTheirOwnCaseRules[] = {"tr_TR", "az_AZ"};

// How many names of the list the locale's own case-insensitive collation
// tells apart from their spelling in the tables: a lookup by collation
// alone would miss them.
int namesTheCollationMisses(const SortedNameList& names, const TableList& tables, const char* locale)
{
    QCollator collation{QLocale(QLatin1String(locale))};
    collation.setCaseSensitivity(Qt::CaseInsensitive);
    const auto spelledSo = [&](const QString& name) {
        return std::any_of(tables.tables().begin(), tables.tables().end(), [&](const Table& table) {
            return std::any_of(table.fields.begin(), table.fields.end(),
                               [&](const TFieldDef& field) { return collation.compare(field.Name, name) == 0; });
        });
    };
    return int(std::count_if(names.names().begin(), names.names().end(),
                             [&](const QString& name) { return !spelledSo(name); }));
}

} // namespace

TEST(NameLookup, SameNameAcceptsTheLocalesCollationAndUnicodeCaseFolding)
{
    struct Case {
        const char* locale;
        const char* a;
        const char* b;
        bool same;
    };
    // A hex escape ends only where its string does, hence the split strings.
    // clang-format off
    const Case cases[] = {
        {"en_US", "ID", "id", true},
        {"en_US", "\xC4nderung", "\xE4NDERUNG", true},
        {"en_US", "\xC4\xB1" "d", "ID", false}, // dotless i
        {"en_US", "\xC4\xB0" "D", "id", false}, // dotted capital I
        {"en_US", "", "", true},
        {"en_US", "", "\xC2\xAD", false}, // a soft hyphen, which the collation ignores
        {"en_US", "CustNo", "CustNos", false},
        {"tr_TR", "ID", "id", true},
        {"tr_TR", "\xC4\xB1" "d", "ID", true},
        {"tr_TR", "\xC4\xB0" "D", "id", true},
        {"tr_TR", "\xC4\xB1" "d", "id", false},
        {"tr_TR", "", "\xC2\xAD", false},
        {"az_AZ", "FILM_ID", "film_id", true},
        {"az_AZ", "\xC4\xB0" "D", "id", true},
        {"az_AZ", "KIND", "kind", true},
        {"az_AZ", "KIND", "kinds", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        DefaultLocale locale(c.locale);
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sameName(a, b), c.same) << c.locale << ": " << c.a << " / " << c.b;
        EXPECT_EQ(sameName(b, a), c.same) << c.locale << ": " << c.b << " / " << c.a;
    }
}

TEST(NameLookup, TheOrderOfNamesFollowsTheDefaultLocaleAsItChanges)
{
    // Turkish puts dotless i before i; the root order puts it after.
    // clang-format off
    const QString dotless = QString::fromUtf8("\xC4\xB1" "d"), dotted = QStringLiteral("id");
    // clang-format on
    for (int round = 0; round < 2; ++round) {
        EXPECT_GT(compareNames(dotless, dotted), 0);
        {
            DefaultLocale turkish("tr_TR");
            EXPECT_LT(compareNames(dotless, dotted), 0);
        }
        EXPECT_GT(compareNames(dotless, dotted), 0) << "back under the tests' own locale";
    }
}

TEST(NameLookup, TheOrderOfALongListIsThatOfComparingNamesPairwise)
{
    // clang-format off
    const QStringList allNames = {
        QStringLiteral("id"), QString::fromUtf8("\xC4\xB1" "d"), QStringLiteral("ID"), QStringLiteral("Id"),
        QString::fromUtf8("\xC4\xB0" "D"), QStringLiteral("b.DB"), QStringLiteral("A.DB"), QStringLiteral("a.db"),
        QStringLiteral("_x"), QStringLiteral("x_"), QStringLiteral("x-y"), QStringLiteral("xy"), QStringLiteral("10"),
        QStringLiteral("9"), QString::fromUtf8("\xC3\xA4rger"), QStringLiteral("Arger"), QStringLiteral("zebra"),
        QString::fromUtf8("\xC5\xBE" "aba"), QStringLiteral("zaba"), QString(), QStringLiteral(" "), QStringLiteral("ID"),
        // Between the upper and the lower case letters in ASCII.
        QStringLiteral("x["), QStringLiteral("X`"), QStringLiteral("^"), QStringLiteral("Z"), QStringLiteral("_"),
    };
    // clang-format on
    // Also ASCII alone, which some comparisons take a shorter way through.
    QStringList asciiNames = allNames;
    asciiNames.removeIf([](const QString& name) {
        return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x80; });
    });
    for (const auto& [locale, names] : {std::pair{"en_US", allNames},
                                        {"tr_TR", allNames},
                                        {"az_AZ", allNames},
                                        {"de_DE", allNames},
                                        {"cs_CZ", allNames},
                                        {"C", allNames},
                                        {"C", asciiNames}}) {
        SCOPED_TRACE(locale);
        DefaultLocale current(locale);
        std::vector<qsizetype> pairwise(std::size_t(names.size()));
        std::iota(pairwise.begin(), pairwise.end(), qsizetype(0));
        std::stable_sort(pairwise.begin(), pairwise.end(),
                         [&list = names](qsizetype a, qsizetype b) { return compareNames(list[a], list[b]) < 0; });
        const NameOrder order = orderOfNames(names);
        EXPECT_EQ(order.positions, pairwise);
        for (std::size_t i = 0; i < pairwise.size(); ++i) {
            EXPECT_EQ(order.startsRun[i], i == 0 || compareNames(names[pairwise[i - 1]], names[pairwise[i]]) != 0)
                << names[pairwise[i]].toStdString();
        }
    }
}

TEST(NameLookup, EveryListedNameFindsItsTablesInLocalesWithTheirOwnCaseRules)
{
    REQUIRE_CORPUS();
    for (const char* database : {"kinodemo", "ratarske"}) {
        for (const char* localeName : kLocalesWithTheirOwnCaseRules) {
            SCOPED_TRACE(std::string(database) + " under " + localeName);
            DefaultLocale locale(localeName);
            Session session;
            const Catalogue catalogue = buildCatalogue(session, corpusFolder(database));
            const TableList& tables = catalogue.FTables;
            // Not a vacuous check: the locale's collation alone misses names here.
            EXPECT_GT(namesTheCollationMisses(catalogue.FAllFldNames, tables, localeName), 0);

            for (const QString& fieldName : catalogue.FAllFldNames.names()) {
                EXPECT_FALSE(tables
                                 .namesWhere([&](const Table& table) {
                                     return findFieldDef(table.fields, fieldName) != nullptr;
                                 })
                                 .isEmpty())
                    << "no table for the field name " << fieldName.toStdString();
            }
            for (const QString& indexName : catalogue.FIdxNames.names()) {
                EXPECT_FALSE(tables
                                 .namesWhere([&](const Table& table) {
                                     return findIndexDef(table.indexes, indexLookupName(indexName)) != nullptr;
                                 })
                                 .isEmpty())
                    << "no table for the index name " << indexName.toStdString();
            }
            for (const Table& table : tables.tables()) {
                EXPECT_EQ(tables.find(table.name.toUpper()), tables.find(table.name)) << table.name.toStdString();
            }
        }
    }
}

using TurkishWindow = WindowFixture;

TEST_F(TurkishWindow, EveryFieldAndIndexNameOfTheMasterListsListsItsTables)
{
    REQUIRE_CORPUS();
    DefaultLocale turkish("tr_TR");
    openFolder(corpusFolder("kinodemo"));
    for (const auto& [master, tablesFor] :
         {std::pair{"lbxFldNames", "lbxTblsForFldName"}, std::pair{"lbxIdxNames", "lbxTblsForIdxName"}}) {
        const QStringList names = entries(master);
        ASSERT_FALSE(names.isEmpty());
        for (const QString& name : names) {
            click(master, name);
            EXPECT_FALSE(entries(tablesFor).isEmpty()) << master << ": no table for " << name.toStdString();
        }
    }
    EXPECT_TRUE(pagesAgreeWithCatalogue());
}
