#pragma once
// The size of a data or work file in the current directory, through the
// I/O seam.

#include <cstdint>
#include <string>

#include "store/files/FileIo.h"

namespace vocatrek {

// Bytes in name; 0 when there is no such file. Any other failure is a
// FatalError.
std::int64_t FileSize(FileIo& io, const std::string& name);

}  // namespace vocatrek
