/*
 * Opens a shadow window and a panel on one rectangle and picks the panel's save area by its
 * number.
 */
#include "app/widgets/Popups.h"

#include "app/ProgramState.h"

namespace vocatrek {

std::span<std::uint16_t> SaveAreaOf(PanelSaveAreas& areas, PanelNumber panel) {
    switch (NumberOf(panel)) {
        case 2: return areas.panel2;
        case 3: return areas.panel3;
        case 4: return areas.panel4;
        case 5: return areas.panel5;
        // Takes 20 and any number without a case. SaveAreaCells must keep the same mapping, or
        // FitsSaveArea measures the wrong array.
        default: return areas.panel20;
    }
}

PopupGuard::PopupGuard(Toolkit& tk, PanelSaveAreas& areas, const PanelSpec& spec, PanelNumber panel)
    : window_(tk, ShadowWindowOf(spec)), panel_(tk, NumberOf(panel), spec, SaveAreaOf(areas, panel)) {}

PopupGuard OpenPopup(ProgramState& ps, const PanelSpec& spec, PanelNumber panel) {
    return PopupGuard(ps.tk, ps.WindowSaveAreas, spec, panel);
}

}  // namespace vocatrek
