#pragma once
// A shop's lines of HISTORY.CSV found without reading every contact: the
// blocks the reader holds are searched as bytes for the shop's Id (the
// last column, Shop), and only a line that holds it is parsed; the
// contact is taken when its Shop is that Id (the Id may stand in another
// column too, a reference that names it). A shop of few contacts in a
// long history costs a search of the bytes, in the reader's bounded
// memory. A file in the earlier eleven columns holds no Shop: each of its
// lines is parsed and its Id made from its key, as every reader does.
//
// What is found is kept by the program while the file stays the very
// one read (SameFile): the same file, its length, its last change.

#include <string>
#include <vector>

#include "store/files/FileIo.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryReader.h"

namespace vocatrek {

struct ShopLines {
    HistoryHead head;
    FileStatus file;  // as it was read (when head.present)
    std::vector<std::string> shopIds;  // what was looked for
    std::vector<Contact> contacts;     // newest first, as ShopHistory orders them
};

// The contacts of the shops of these Ids (one shop's, or its twins')
// in HISTORY.CSV of the current directory, as ShopHistory finds them in
// the history read whole; a missing file has none, a link to nothing is
// said (head.linkToNothing). Failures as HistoryReader's.
ShopLines ReadShopLines(FileIo& io, const std::vector<std::string>& shopIds,
                        std::size_t blockBytes = HistoryReader::kBlockBytes);

// The same history: one file (device and inode), of one length and last
// change of its bytes and of itself. An append lengthens it; a rewrite
// is a rename, another file.
bool SameFile(const FileStatus& a, const FileStatus& b);

}  // namespace vocatrek
