#pragma once
// The undo of every terminal mode the machine has set, prepared as bytes
// as each mode is set, so that every way out (normal end, fatal error,
// signal) restores the same things in reverse order.
//
// Invariant: Bytes() is a view of a fixed buffer that is only changed by
// Push and Clear, never allocated, so a signal handler may write it (with
// the signals blocked around Push and Clear).

#include <array>
#include <cstddef>
#include <string_view>

namespace vocatrek {

class RestoreSequence {
public:
    static constexpr std::size_t kCapacity = 256;

    // Records the undo of a mode just set; it is sent before every undo
    // recorded earlier. Returns false (recording nothing) when full.
    bool Push(std::string_view undo);
    void Clear() { length_ = 0; }
    std::string_view Bytes() const { return {prepared_.data() + kCapacity - length_, length_}; }

private:
    // Undos fill the buffer from its end, so the newest comes first.
    std::array<char, kCapacity> prepared_{};
    std::size_t length_ = 0;
};

}  // namespace vocatrek
