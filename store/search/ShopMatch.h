#pragma once
// Finding a shop by a piece of text: the one matching rule of every
// search, in the program and on the command line. Case does not count,
// and code page 437's accented letters match their plain ones, so "MULLER"
// finds "Müller" and "muller" finds "MÜLLER".

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek {

// The text as the search compares it: each code page 437 letter as its
// plain capital (é, É and e all become E); every other byte as it is.
std::string FoldForSearch(std::string_view cp437);
// The same written to out, which has room for cp437.size() bytes.
void FoldForSearch(std::string_view cp437, char* out);

// A search for one text, folded once. The records are never folded into
// a copy: their bytes are compared through the folding table where they
// lie, a whole block of records at a time.
class ShopSearch {
public:
    explicit ShopSearch(std::string_view cp437);

    // True when some field of the record holds the text (code page 437)
    // as a piece of it, by the folding above. The fields are searched one
    // by one, so a match never runs from one field into the next. An
    // empty text matches every record; the Status field is not searched.
    bool Matches(const RecordBytes& record) const;

    // The first of records[from], records[from + 1] ... that is not
    // marked deleted and holds the text; records.size() when none does.
    std::size_t NextFound(std::span<const RecordBytes> records, std::size_t from) const;

private:
    // The first place at or after `at` in bytes[0, n) where the folded
    // text starts, anywhere; n when there is none.
    std::size_t NextPlace(const char* bytes, std::size_t n, std::size_t at) const;
    // Whether a match at byte `offset` of a record lies inside one field.
    bool InOneField(std::size_t offset) const;

    std::string folded_;
    // How far the text may move on when the byte under its last place is
    // b (the skip of Horspool's search, taken through the folding).
    std::array<std::uint8_t, 256> skip_{};
    // The bytes that fold to the text's first and to its last byte: a
    // place is looked at only where both stand (16 places at a time where
    // the processor compares 16 bytes at once).
    std::string firstBytes_, lastBytes_;
};

// True when some field of the record holds the text, as ShopSearch.
bool ShopMatches(const RecordBytes& record, std::string_view text);

// What every find shows: a shop not marked deleted that holds the text.
inline bool ShopFound(const RecordBytes& record, std::string_view text) {
    return !MarkedDeleted(record) && ShopMatches(record, text);
}

}  // namespace vocatrek
