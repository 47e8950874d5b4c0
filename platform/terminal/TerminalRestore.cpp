#include "platform/terminal/TerminalRestore.h"

#include <algorithm>

namespace vocatrek {

bool RestoreSequence::Push(std::string_view undo) {
    if (undo.size() > kCapacity - length_) return false;
    std::copy(undo.begin(), undo.end(), prepared_.begin() + (kCapacity - length_ - undo.size()));
    length_ += undo.size();
    return true;
}

}  // namespace vocatrek
