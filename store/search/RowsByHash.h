#pragma once
// Rows by a 64-bit hash of their key: where to look for a row whose key
// may be the one sought (a shop already taken by an import, a shop's Id
// already handed out). The caller keeps the rows and their keys and
// tells a row from the others of its hash by its key, so the table holds
// no key and stays 16 bytes a row at most.
//
// One flat table with linear probing, at most half full, of 8 bytes a
// slot: 32 bits of the hash above (never 0, so 0 is an empty slot; they
// also say where the slot stands), the row's index from 1 below. For 52
// states of 32,767 rows it takes two fifths of the time of
// std::unordered_map (half that of one reserved in advance) and of
// std::unordered_set in the same use, and a third of the map's memory
// (bench/HashTableBench.cpp).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vocatrek {

class RowsByHash {
public:
    // Pre: index < 2^32 - 1.
    void Insert(std::uint64_t hash, std::uint32_t index) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        Place(Tag(hash) << 32 | (std::uint64_t{index} + 1));
        ++count_;
    }
    // visit(index) for each row inserted with this hash (and, rarely, a
    // row of another hash with the same upper 32 bits), until it returns
    // true; whether one did.
    template <typename Visit>
    bool Find(std::uint64_t hash, Visit visit) const {
        if (slots_.empty()) return false;
        const std::uint64_t tag = Tag(hash);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) return false;
            if ((slot >> 32) == tag && visit(static_cast<std::uint32_t>(slot) - 1)) return true;
        }
    }
    // Find, and when no row was the one, index inserted in the same walk
    // of the table: whether one was. same(index) says whether a row of the
    // hash is the one sought. Pre: index < 2^32 - 1.
    template <typename Same>
    bool FindOrInsert(std::uint64_t hash, std::uint32_t index, Same same) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        const std::uint64_t tag = Tag(hash);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) {
                slots_[at] = tag << 32 | (std::uint64_t{index} + 1);
                ++count_;
                return false;
            }
            if ((slot >> 32) == tag && same(static_cast<std::uint32_t>(slot) - 1)) return true;
        }
    }
    // The place the rows of hash are looked for brought towards the
    // processor, for a Find or FindOrInsert soon after: asked for many
    // hashes before their turn, the table's memory is waited for once for
    // all of them, not once for each.
    void Prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Tag(hash) & (slots_.size() - 1)]);
    }
    // Every row forgotten and the table's memory given back.
    void Clear() { slots_ = std::vector<std::uint64_t>(), count_ = 0; }
    // Every row forgotten, the table's room kept: for a table filled anew
    // many times over, which need not grow each time again.
    void Empty() { std::fill(slots_.begin(), slots_.end(), 0), count_ = 0; }
    // The memory the table holds.
    std::size_t MemoryBytes() const { return slots_.capacity() * sizeof(std::uint64_t); }

private:
    static std::uint64_t Tag(std::uint64_t hash) { return (hash >> 32) | 1; }
    void Place(std::uint64_t slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = (slot >> 32) & mask;
        while (slots_[at] != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
    void Grow() {
        const std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
        for (const std::uint64_t slot : old)
            if (slot != 0) Place(slot);
    }

    std::vector<std::uint64_t> slots_;  // a power of two long
    std::size_t count_ = 0;
};

}  // namespace vocatrek
