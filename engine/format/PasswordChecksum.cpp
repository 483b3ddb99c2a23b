/*
 * Hashes a password into 32 bits by scrambling two 256-byte blocks built from it: one repeats the
 * password and yields the low half, the other stretches it through a table and yields the high
 * half.
 */
#include "PasswordChecksum.h"

#include "BlockCipher.h"
#include "PasswordTables.h"

namespace format {
namespace {

using Block = std::array<std::uint8_t, 256>;

Block mix(const Block& src, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    Block dst{};
    scrambleChunk(src, dst, a, b, c, d);
    return dst;
}

} // namespace

std::uint32_t passwordChecksum(const QByteArray& password)
{
    const int length = int(std::min<qsizetype>(password.size(), 255));
    if (length == 0)
        return 0;
    const auto byteAt = [&](int i) { return std::uint8_t(password[i]); };

    Block repeated{};
    for (int i = 0; i < 256; ++i)
        repeated[i] = byteAt(i % length);
    const Block first = mix(repeated, repeated[0], repeated[1], repeated[2], repeated[3]);
    const std::uint32_t low = first[0] + 256u * first[1];

    Block extended{};
    for (int i = 0; i < length; ++i)
        extended[i] = byteAt(i);
    // Each added byte is looked up from the one a password length earlier, so the loop must run
    // upwards: for three bytes, byte 6 needs byte 3.
    for (int i = length; i < 256; ++i)
        extended[i] = kPasswordTableA[extended[i - length]] ^ std::uint8_t(i);
    const Block second = mix(extended, extended[0], extended[20], extended[40], extended[255]);

    std::uint8_t even = 0, odd = 0;
    for (int i = 0; i < 256; i += 2) {
        even ^= second[i];
        odd ^= second[i + 1];
    }
    std::uint32_t high = 256u * odd + even;
    // Zero is the result for an empty password, so no other may give it.
    if (high == 0)
        high = 1;
    return (high << 16) | low;
}

} // namespace format
