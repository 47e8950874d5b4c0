// SHA-1 against the test vectors of FIPS 180 (one block, two blocks, a
// million bytes), the empty message, and the lengths where the padding
// needs a block of its own; a message given in pieces of every size
// digests as given at once.

#include "cli/vcard/Sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace vocatrek::cli {
namespace {

std::string Hex(const Sha1Digest& digest) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

TEST(Sha1Test, TheTestVectorsOfFips180AndThePaddingBoundaries) {
    struct Case {
        std::string message, digest;
    };
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},  // the length still fits
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},  // it does not
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Sha1Of(c.message)), c.digest) << c.message.size() << " bytes";
}

TEST(Sha1Test, AMessageInPiecesDigestsAsAWhole) {
    std::string message;
    for (int k = 0; k < 300; ++k) message += static_cast<char>(k * 7);
    const Sha1Digest whole = Sha1Of(message);
    for (std::size_t piece = 1; piece <= 130; ++piece) {
        Sha1 sha;
        for (std::size_t at = 0; at < message.size(); at += piece) sha.Update(std::string_view(message).substr(at, piece));
        EXPECT_EQ(sha.Finish(), whole) << "pieces of " << piece;
    }
}

}  // namespace
}  // namespace vocatrek::cli
