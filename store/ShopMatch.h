#pragma once
// Finding a shop by a piece of text: the one matching rule of every
// search, in the program and on the command line. Case does not count,
// and code page 437's accented letters match their plain ones, so "MULLER"
// finds "Müller" and "muller" finds "MÜLLER".

#include <string>
#include <string_view>

#include "store/JobShopRecord.h"

namespace vocatrek {

// The text as the search compares it: each code page 437 letter as its
// plain capital (é, É and e all become E); every other byte as it is.
std::string FoldForSearch(std::string_view cp437);

// True when some field of the record holds the text (code page 437) as a
// piece of it, by the folding above. The fields are searched one by one,
// so a match never runs from one field into the next. An empty text
// matches every record; the Status field is not searched.
bool ShopMatches(const RecordBytes& record, std::string_view text);

// What every find shows: a shop not marked deleted that holds the text.
inline bool ShopFound(const RecordBytes& record, std::string_view text) {
    return !MarkedDeleted(record) && ShopMatches(record, text);
}

}  // namespace vocatrek
