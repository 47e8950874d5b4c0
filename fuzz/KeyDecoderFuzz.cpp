// The key decoder on arbitrary terminal input arriving in arbitrary pieces
// at arbitrary times. Properties:
//  - it never crashes or hangs, and gives at most two events per byte;
//  - its held state stays bounded (heap use of the decoder measured by the
//    allocator, whatever the input);
//  - pieces arriving at one instant decode exactly as one read of all of
//    them (bytes split across reads are reassembled);
//  - a pending deadline is honoured: Expire before it changes nothing, at
//    it leaves nothing waiting on time;
//  - after any input and a pause it is back to plain keys.
//
// Input: repeated [piece length][time step] header bytes, each followed
// by the piece's bytes.

#include <sanitizer/allocator_interface.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/KeyCodes.h"
#include "platform/terminal/KeyDecoder.h"

namespace {

using namespace vocatrek;
using std::chrono::milliseconds;

constexpr milliseconds kDelay = kDefaultEscDelay;
// The CSI parameter buffer is capped at 32 bytes: with the string's
// doubling growth that is one block of at most 64 bytes.
constexpr std::size_t kMaxHeldBytes = 64;

struct Piece {
    std::string_view bytes;
    milliseconds step;
};

// Time steps concentrate around the Esc delay, where the decoder's
// decisions change.
milliseconds Step(std::uint8_t code) {
    switch (code & 3) {
        case 0: return milliseconds(0);
        case 1: return milliseconds(code >> 2);         // 0..63, across the delay
        case 2: return kDelay + milliseconds((code >> 2) % 3) - milliseconds(1);
        default: return milliseconds((code >> 2) * 1000);
    }
}

std::vector<Piece> Split(const std::uint8_t* data, std::size_t size) {
    std::vector<Piece> pieces;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = data[at] % 64;
        const milliseconds step = Step(data[at + 1]);
        at += 2;
        const std::size_t n = std::min(length, size - at);
        pieces.push_back({{reinterpret_cast<const char*>(data + at), n}, step});
        at += n;
    }
    return pieces;
}

void CheckEvents(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) {
            FUZZ_CHECK(e.key != 0);
        } else if (e.kind == InputEvent::Kind::Mouse) {
            FUZZ_CHECK(e.mouse.row >= 0 && e.mouse.col >= 0);
            FUZZ_CHECK(e.mouse.row < 100000 && e.mouse.col < 100000);
        }
    }
}

void CheckDeadline(const KeyDecoder& decoder, milliseconds now) {
    const auto deadline = decoder.Deadline();
    if (!deadline) return;
    std::vector<InputEvent> out;
    KeyDecoder early = decoder;
    if (*deadline > now) {
        early.Expire(*deadline - milliseconds(1), out);
        FUZZ_CHECK(out.empty());
        FUZZ_CHECK(early.Deadline() == deadline);
    }
    KeyDecoder due = decoder;
    due.Expire(*deadline, out);
    FUZZ_CHECK(!due.Deadline().has_value());
    FUZZ_CHECK(out.size() <= 2);
}

long Allocated() { return static_cast<long>(__sanitizer_get_current_allocated_bytes()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Piece> pieces = Split(data, size);

    // Timed delivery.
    {
        std::vector<InputEvent> out;
        out.reserve(4 * size + 8);
        const long before = Allocated();
        KeyDecoder decoder(kDelay);
        milliseconds now{1000};
        for (const Piece& p : pieces) {
            now += p.step;
            const std::size_t had = out.size();
            if (p.bytes.empty()) decoder.Expire(now, out);
            else decoder.Feed(p.bytes, now, out);
            FUZZ_CHECK(out.size() - had <= 2 * p.bytes.size() + 2);
            FUZZ_CHECK(Allocated() - before <= static_cast<long>(kMaxHeldBytes));
            CheckDeadline(decoder, now);
        }
        CheckEvents(out);

        // Recovery: after a pause, Ctrl+X four times (enough to finish any
        // unfinished mouse report or character) reaches the program, and
        // then a plain letter is just that letter.
        now += std::chrono::hours(1);
        decoder.Expire(now, out);
        out.clear();
        decoder.Feed("\x18\x18\x18\x18", now, out);
        FUZZ_CHECK(!out.empty() && out.back().kind == InputEvent::Kind::Key &&
                   out.back().key == KeyForCharacter(0x18));
        out.clear();
        decoder.Feed("a", now, out);
        FUZZ_CHECK(out.size() == 1 && out[0].key == KeyForCharacter('a'));
        FUZZ_CHECK(!decoder.Deadline().has_value());
    }

    // Pieces at one instant against all bytes in one read.
    {
        std::string all;
        for (const Piece& p : pieces) all += p.bytes;
        const milliseconds now{5000};
        std::vector<InputEvent> whole, pieced, bytewise;
        KeyDecoder one(kDelay), many(kDelay), single(kDelay);
        one.Feed(all, now, whole);
        for (const Piece& p : pieces) many.Feed(p.bytes, now, pieced);
        for (char c : all) single.Feed(std::string_view(&c, 1), now, bytewise);
        FUZZ_CHECK(pieced == whole);
        FUZZ_CHECK(bytewise == whole);
        FUZZ_CHECK(one.Deadline() == many.Deadline());
    }
    return 0;
}
