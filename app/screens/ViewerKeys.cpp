#include "app/screens/ViewerKeys.h"

#include "app/screens/MoreKeys.h"
#include "app/screens/RecordContact.h"
#include "app/screens/ShopHistoryWindow.h"
#include "app/screens/ViewerFind.h"
#include "app/screens/WorkSearchWindow.h"
#include "platform/KeyCodes.h"

namespace vocatrek {

bool IsStateMenuKey(KeyCode key) { return CharacterOf(key) == 'Q' || CharacterOf(key) == 'q'; }

std::optional<EntryPoint> ServeViewerKey(ProgramState& ps, KeyCode key) {
    switch (CharacterOf(key)) {
        case 'S':
        case 's': {
            const EntryPoint next = RecordContactFromViewer(ps);
            if (next == EntryPoint::ViewerCommand) return std::nullopt;
            return next;
        }
        case 'H':
        case 'h':
            ShowShopHistory(ps);
            return std::nullopt;
        case '?':
            ShowMoreKeys(ps, KeysFrom::Viewer);
            return std::nullopt;
        case 'W':
        case 'w':
            ShowWorkSearch(ps);
            return std::nullopt;
        default:
            break;
    }
    if (FindFromViewer(ps, key)) return EntryPoint::ShowRecord;
    return std::nullopt;
}

}  // namespace vocatrek
