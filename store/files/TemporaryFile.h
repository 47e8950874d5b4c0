#pragma once
// A temporary file of no name (the due list's runs, the lines an import
// holds back, the order of a log or of the weeks shown): in the folder
// TMPDIR names, else /tmp, made through the I/O seam, gone when closed on
// every way out, crash included.

#include <cstdlib>
#include <string>

#include "store/files/FileIo.h"

namespace vocatrek {

// The descriptor, open for reading and writing (at offsets);
// FatalError("write", "<what> in <dir>") when it cannot be made. tmpdir:
// TMPDIR's value (none or empty: /tmp); the program passes its own
// lookup's.
int OpenTemporaryFile(FileIo& io, const std::string& what, const char* tmpdir = std::getenv("TMPDIR"));

}  // namespace vocatrek
