#pragma once
// Printing the shops a list shows (the shops due, the shops found): the
// "Print" menu over the list, the runs of a whole state over the listed
// shops, and after mailing labels or a fax list the offer to record the
// shops printed for as sent today.

#include <span>

#include "app/ProgramState.h"
#include "store/search/FindShops.h"

namespace vocatrek {

enum class ListPrintEnd {
    Back,      // the menu was left; nothing recorded
    Recorded,  // the shops printed for were recorded as sent: the list is out of date
    Quit,      // the quit path was asked for
};

// Pre: a list of these shops (1 to 255) is on the screen over the state
// list. Tests the printer first ("Printer NOT Ready !!!" and back);
// jobName names the print job ("Vocatrek " before it). The shops are
// printed as listed.
ListPrintEnd PrintListedShops(ProgramState& ps, std::span<const FoundShop> shops, std::string_view jobName);

}  // namespace vocatrek
