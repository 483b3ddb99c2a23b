// What a file beside a table is taken for, from its name alone.
#include "engine/FileNames.h"

#include <gtest/gtest.h>

// Runs tables of sample names through the functions that split a file name and classify its
// extension, without touching the disk. Each expectation prints its input when it fails, which
// tells the cases of a loop apart. A new rule for names is covered by adding a row.
TEST(FileNames, ExtensionAndBaseNameSplitAtTheLastDot)
{
    const struct {
        const char* name;
        const char* base;
        const char* extension;
    } cases[] = {
        {"Orders.DB", "Orders", "DB"}, {"a.b.X01", "a.b", "X01"},     {"README", "README", ""},
        {".hidden", "", "hidden"},     {"trailing.", "trailing", ""}, {"", "", ""},
    };
    // A name without a dot is all base and ".hidden" is all extension; "README" and "trailing."
    // both give an empty extension.
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(baseNameView(name), QString::fromUtf8(c.base)) << c.name;
        EXPECT_EQ(extensionView(name), QString::fromUtf8(c.extension)) << c.name;
    }
}

TEST(FileNames, CompanionKindIgnoresLetterCase)
{
    const struct {
        const char* extension;
        CompanionKind kind;
    } cases[] = {
        {"VAL", CompanionKind::ValidityChecks},
        {"val", CompanionKind::ValidityChecks},
        {"Px", CompanionKind::PrimaryIndex},
        {"mb", CompanionKind::Blobs},
        {"X01", CompanionKind::SingleFieldIndex},
        {"x0a", CompanionKind::SingleFieldIndex},
        {"XFF", CompanionKind::SingleFieldIndex},
        {"X0G", CompanionKind::None},
        {"XG0", CompanionKind::NamedIndex},
        {"xgz", CompanionKind::NamedIndex},
        {"XG_", CompanionKind::None},
        {"XG", CompanionKind::None},
        {"VALS", CompanionKind::None},
        {"LCK", CompanionKind::None},
        {"", CompanionKind::None},
        // Letters outside ASCII are upper-cased in full: the dotless i
        // becomes I.
        {"xg\u0131", CompanionKind::NamedIndex},
        {"v\u00e4l", CompanionKind::None},
    };
    // The cases mark the borders: after the X, "0A" and "FF" are hexadecimal and "0G" is not,
    // while a G in second place needs a letter or digit after it.
    for (const auto& c : cases)
        EXPECT_EQ(companionKind(QString::fromUtf8(c.extension)), c.kind) << c.extension;
}
