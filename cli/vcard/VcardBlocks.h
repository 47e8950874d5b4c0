#pragma once
// The cards of a block of records, made by any of the ordered walk's
// threads (cli/reading/OrderedStateWork.h) and written in order by the
// calling one, byte for byte what one thread writes. Each shop's Id is
// handed out in file order, shops of the very same Name and Zip told
// apart by their order (store/records/ShopIds.h): the threads make every
// card with the UUID of a shop that is the first of its Name and Zip, the
// costly part, and the calling thread, taking the blocks in order, gives
// the UUIDs out and writes the card of a shop that came again with its
// own UUID in the place of the first's.

#include <cstddef>
#include <string_view>

#include "cli/output/OutputBuffer.h"
#include "cli/reading/OrderedStateWork.h"
#include "cli/vcard/VcardExport.h"
#include "store/records/ShopIds.h"

namespace vocatrek::cli {

// The room a block's cards take, a record at a time.
std::size_t VcardBlockBytesPerRecord();

// The cards of the block's shops (those marked deleted only when
// includeDeleted), with where each stands, written at out; returns their
// end. Reads only the block: any thread, several at once.
// Pre: out has room for VcardBlockBytesPerRecord() bytes a record.
char* WriteVcardBlock(const StateBlock& block, bool includeDeleted, char* out);

// What WriteVcardBlock wrote of each block, in the order of the walk: the
// UUIDs handed out by ids, and the cards written to out.
void EmitVcardBlock(const StateBlock& block, std::string_view written, ShopIds& ids, OutputBuffer& out);

}  // namespace vocatrek::cli
