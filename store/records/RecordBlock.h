#pragma once
// A block of a state file's records as it is read: RecordBytes one after
// the other (each its 186 bytes, so a read goes straight into them) in
// memory that starts on a page, for the kernel's fast copy. Every reader
// of a state file's blocks reads into one.

#include "store/files/PageAlignedArray.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek {

static_assert(sizeof(RecordBytes) == kRecordBytes && alignof(RecordBytes) == 1);

using RecordBlock = PageAlignedArray<RecordBytes>;

}  // namespace vocatrek
