#pragma once
// Whole reads and writes over the one-call-at-a-time seam. A system call
// may move fewer bytes than asked (a signal, a nearly full disk); these
// go on with the rest, so a short transfer is never taken for success
// and never reported with a stale errno ("Success").

#include <cstddef>
#include <string>

#include "store/files/FileIo.h"

namespace vocatrek {

// All n bytes at offset, or FatalError("write", name): with the system's
// error when a call failed, with "the disk took no more bytes" when one
// wrote nothing.
void WriteAll(FileIo& io, int fd, const std::string& name, const void* bytes, std::size_t n, off_t at);
// The same at the descriptor's own position (a pipe, a device, a file
// written from its start on).
void WriteAll(FileIo& io, int fd, const std::string& name, const void* bytes, std::size_t n);

// Up to n bytes at offset, fewer only at the end of the file; the number
// read. FatalError("read", name) when a call fails.
std::size_t ReadFully(FileIo& io, int fd, const std::string& name, void* bytes, std::size_t n, off_t at);

}  // namespace vocatrek
