#pragma once
// The command line's own temporary files (the due list's runs, the lines
// an import holds back): a file of no name in $TMPDIR (else /tmp), made
// through the I/O seam, gone when closed on every way out, crash
// included.

#include <string>

#include "store/files/FileIo.h"

namespace vocatrek::cli {

// The descriptor, open for reading and writing (at offsets);
// FatalError("write", "<what> in <dir>") when it cannot be made.
int OpenTemporaryFile(FileIo& io, const std::string& what);

}  // namespace vocatrek::cli
