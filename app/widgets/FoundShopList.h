#pragma once
// The pop-up list of found shops over the state list, one line a shop
// (state code, name, city), filled by whichever screen found them, and
// the viewer opened at the one chosen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"
#include "store/FindShops.h"

namespace vocatrek {

// The line a found shop has in the list: two spaces, the state code, two
// spaces, the name at its full 32, two spaces, the city at its full 22.
std::string FoundShopLabel(const FoundShop& shop);

// The list of shops under title, the first highlighted: the index of the
// one chosen, none when it is left with Esc; closed either way.
// Pre: 1 to 255 shops (what a pop-up list holds).
std::optional<std::int16_t> ChooseFoundShop(ProgramState& ps, const std::vector<FoundShop>& shops,
                                            std::string_view title);

// The state list closed, StateFile and CurrentRecord set to where the shop
// is now (another copy may have re-sorted its file since it was found):
// the program goes on to OpenViewer.
EntryPoint OpenViewerAtFoundShop(ProgramState& ps, const FoundShop& shop);

}  // namespace vocatrek
