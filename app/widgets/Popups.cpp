#include "app/widgets/Popups.h"

namespace vocatrek {

std::span<std::uint16_t> SaveAreaOf(WindowSaveAreas& areas, PanelNumber panel) {
    switch (NumberOf(panel)) {
        case 2: return areas.panel2;
        case 3: return areas.panel3;
        case 4: return areas.panel4;
        case 5: return areas.panel5;
        default: return areas.panel20;
    }
}

std::int16_t OpenPopup(ProgramState& ps, const PanelSpec& spec, PanelNumber panel) {
    OpenWindow(ps.tk, ShadowWindowOf(spec));
    std::int16_t number = NumberOf(panel);
    OpenPanel(ps.tk, spec, SaveAreaOf(ps.SaveAreas, panel), number);
    return number;
}

void ClosePopup(Toolkit& tk, PanelNumber panel) {
    ClosePanel(tk, NumberOf(panel));
    CloseWindow(tk);
}

}  // namespace vocatrek
