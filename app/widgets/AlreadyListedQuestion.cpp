#include "app/widgets/AlreadyListedQuestion.h"

#include "app/widgets/MenuBox.h"
#include "store/records/StateTable.h"
#include "text/Words.h"
#include "tui/controls/StatusMessage.h"

namespace vocatrek {

namespace {

enum ConfirmSlot : std::int16_t { SaveAnyway, BackToForm, kConfirmSize };
constexpr std::string_view kConfirmLabels[kConfirmSize] = {"  Save Anyway", "  Back to the Form"};
constexpr MenuBox kConfirm = {.panel = PanelNumber::ConfirmMenu, .top = 11, .height = 4,
                              .title = "Already Listed", .items = kConfirmLabels};
static_assert(FitsSaveArea(MenuBoxPanel(kConfirm), kConfirm.panel));

}  // namespace

std::string AlreadyListedMessage(const FoundShop& listed) {
    auto trimmed = [&](Field field) { return std::string(TrimTrailingBlanks(FieldBytes(listed.bytes, field))); };
    return "Already listed: " + std::string(kStateTable[static_cast<std::size_t>(listed.stateRow)].code()) + " " +
           trimmed(Field::Name) + ", " + trimmed(Field::City);
}

bool AskSaveAnyway(ProgramState& ps, const FoundShop& listed) {
    StatusRowNotice named(ps.tk);
    named.ShowWide(AlreadyListedMessage(listed));
    const PopupGuard confirm = OpenMenuBox(ps, kConfirm);
    return RunMenuBox(ps, kConfirm, BackToForm) == SaveAnyway;
}

}  // namespace vocatrek
