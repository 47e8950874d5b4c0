#pragma once
// What `vocatrek check` says of the contact history (HISTORY.CSV): each
// line passed over on reading, with its number and why (a torn last
// line, a date or method that is none, broken quoting ...), and a file
// whose first line is not the header. Contacts of shops no longer listed
// (deleted, or renamed outside the program) are counted, not faults: the
// history keeps them on purpose.

#include <functional>
#include <string>

#include "store/FileIo.h"

namespace vocatrek::cli {

// problem(text) for each problem; one line of counts appended to report
// when the file exists. Reads every state file present to know which
// shops are listed; writes nothing.
void CheckContactHistory(FileIo& io, std::string& report, const std::function<void(const std::string&)>& problem);

}  // namespace vocatrek::cli
