#include "cli/vcard/Sha1.h"

#include <algorithm>
#include <bit>

namespace vocatrek::cli {

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

}  // namespace

Sha1::Sha1() : state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::Block(const std::uint8_t* block) {
    std::array<std::uint32_t, 80> w;
    for (int t = 0; t < 16; ++t) w[static_cast<std::size_t>(t)] = BigEndian32(block + 4 * t);
    for (std::size_t t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    // The four rounds of twenty steps, each with its function and constant.
    auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t word) {
        const std::uint32_t next = std::rotl(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    };
    std::size_t t = 0;
    for (; t < 20; ++t) step((b & c) | (~b & d), 0x5A827999u, w[t]);
    for (; t < 40; ++t) step(b ^ c ^ d, 0x6ED9EBA1u, w[t]);
    for (; t < 60; ++t) step((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, w[t]);
    for (; t < 80; ++t) step(b ^ c ^ d, 0xCA62C1D6u, w[t]);
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
}

void Sha1::Update(std::string_view bytes) {
    totalBytes_ += bytes.size();
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    if (pendingBytes_ > 0) {
        const std::size_t take = std::min(left, pending_.size() - pendingBytes_);
        std::copy_n(in, take, pending_.begin() + static_cast<std::ptrdiff_t>(pendingBytes_));
        pendingBytes_ += take;
        in += take;
        left -= take;
        if (pendingBytes_ < pending_.size()) return;
        Block(pending_.data());
        pendingBytes_ = 0;
    }
    for (; left >= pending_.size(); in += pending_.size(), left -= pending_.size()) Block(in);
    std::copy_n(in, left, pending_.begin());
    pendingBytes_ = left;
}

Sha1Digest Sha1::Finish() {
    // The message, a 1 bit, zeros up to 56 bytes of the last block, and
    // the length in bits as 64 bits, big-endian.
    const std::uint64_t bits = totalBytes_ * 8;
    std::array<char, 72> padding{};
    padding[0] = static_cast<char>(0x80);
    const std::size_t used = pendingBytes_;
    const std::size_t zeros = used < 56 ? 55 - used : 119 - used;
    for (int k = 0; k < 8; ++k) padding[1 + zeros + static_cast<std::size_t>(k)] = static_cast<char>(bits >> (56 - 8 * k));
    Update(std::string_view(padding.data(), 1 + zeros + 8));
    Sha1Digest digest;
    for (std::size_t k = 0; k < 5; ++k)
        for (std::size_t b = 0; b < 4; ++b) digest[4 * k + b] = static_cast<std::uint8_t>(state_[k] >> (24 - 8 * b));
    return digest;
}

}  // namespace vocatrek::cli
