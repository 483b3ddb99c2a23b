// Names kept side by side: each copy is its bytes followed by a NUL byte, and
// stays where it is, unchanged, however many more are kept after it.
#include "engine/folder/NameArena.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

TEST(NameArena, KeptNamesStayWholeAndInPlace)
{
    std::vector<QByteArray> names = {"", "CUSTOMER.DB", "caf\xE9.DB", QByteArray(100 * 1024, 'x'), "A.PX"};
    // Enough to fill several blocks, so that some names open a new one.
    for (int i = 0; i < 20000; ++i)
        names.push_back("T" + QByteArray::number(i) + "_Atividade.X02");
    folder::NameArena arena;
    std::vector<QByteArrayView> kept;
    for (const QByteArray& name : names)
        kept.push_back(arena.keep(name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(kept[i], QByteArrayView(names[i])) << "name " << i;
        ASSERT_NE(kept[i].data(), names[i].constData()) << "name " << i << " is not a copy";
        ASSERT_EQ(kept[i].data()[kept[i].size()], '\0') << "name " << i;
    }
}
