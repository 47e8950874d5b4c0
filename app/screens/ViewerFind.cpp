#include "app/screens/ViewerFind.h"

#include <optional>

#include "app/widgets/FindPrompt.h"
#include "platform/KeyCodes.h"
#include "store/search/FindShops.h"

namespace vocatrek {

namespace {

struct FindKey {
    bool ask;  // a new text is asked for first
    FindDirection direction;
};

// Characters by their character code, so they count from any key that
// gives them; F3 and Shift+F3 by their whole code.
std::optional<FindKey> FindKeyOf(KeyCode key) {
    switch (CharacterOf(key)) {
        case '/': return FindKey{true, FindDirection::Next};
        case 'n': return FindKey{false, FindDirection::Next};
        case 'N': return FindKey{false, FindDirection::Previous};
        default: break;
    }
    if (key == kKeyF3) return FindKey{false, FindDirection::Next};
    if (key == kKeyShiftF3) return FindKey{false, FindDirection::Previous};
    return std::nullopt;
}

}  // namespace

bool FindFromViewer(ProgramState& ps, KeyCode key) {
    const std::optional<FindKey> find = FindKeyOf(key);
    if (!find) return false;
    // n and N before any text was given ask for one, as "/" does.
    if (find->ask || ps.findText.empty()) {
        std::string text = AskFindText(ps.tk);
        if (text.empty()) return false;
        ps.findText = std::move(text);
    }
    const std::int16_t found = FindShopInStateFile(ps.io, ps.channel, ps.RecordCount,
                                                   ps.CurrentRecord, ps.findText, find->direction);
    if (found == 0) {
        SayNotFound(ps.tk, ps.findText);
        return false;
    }
    ps.CurrentRecord = found;
    return true;
}

}  // namespace vocatrek
