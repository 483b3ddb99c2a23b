/*
 * Compares the 32-bit key that passwordChecksum computes for each password in a fixed list with a
 * constant, naming the password when they differ.
 */
#include "engine/format/PasswordChecksum.h"

#include <gtest/gtest.h>

TEST(PasswordChecksum, MatchesKnownKeys)
{
    const std::pair<QByteArray, std::uint32_t> cases[] = {
        {"123", 0x0A25E09A},    {"test", 0x20E26198}, {"password", 0x73BC0DF9},
        {"secret", 0x6E25449A}, {"1234", 0x2B9B73B5}, {"", 0},
    };
    for (const auto& [password, key] : cases)
        EXPECT_EQ(format::passwordChecksum(password), key) << password.constData();
}
