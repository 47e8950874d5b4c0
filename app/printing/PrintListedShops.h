#pragma once
// Printing the shops a list stands for (the shops due, the shops found):
// the "Print" menu over the list, the runs of a whole state and the PDF
// runs (label sheets, envelopes, cover letters) over every shop of the
// list's rule, and after mailing labels, a fax list or a PDF run the
// offer to record the shops printed for as sent today.

#include <functional>
#include <string_view>
#include <vector>

#include "app/ProgramState.h"
#include "store/search/FindShops.h"

namespace vocatrek {

enum class ListPrintEnd {
    Back,      // the menu was left; nothing recorded
    Recorded,  // the shops printed for were recorded as sent: the list is out of date
    Quit,      // the quit path was asked for
};

// Every shop of a list's rule, in the list's order, read again from the
// state files: the list on the screen holds the first 255 at most, a
// run prints them all.
using EveryListedShop = std::function<std::vector<FoundShop>()>;

// Pre: a list of shops is on the screen over the state list. Tests the
// printer first ("Printer NOT Ready !!!" and back); jobName names the
// print job ("Vocatrek " before it).
ListPrintEnd PrintListedShops(ProgramState& ps, const EveryListedShop& every, std::string_view jobName);

}  // namespace vocatrek
