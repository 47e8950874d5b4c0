#pragma once
// A folder's names read a piece at a time through the I/O seam: the
// memory held does not grow with the folder (a vdir of any size, a
// directory of work files).

#include <functional>
#include <string>

#include "store/files/FileIo.h"
#include "store/files/OpenFile.h"

namespace vocatrek {

// visit(name) for each name in the folder open at dirFd (not "." and
// ".."), in no order, read a piece at a time through a descriptor of its
// own. A name added or removed meanwhile may be visited or not.
// FatalError("read", shown) when it cannot be listed.
using NameVisit = std::function<void(const std::string& name)>;
void EachNameInFolder(FileIo& io, int dirFd, const std::string& shown, const NameVisit& visit);
inline void EachNameInFolder(const OpenFile& folder, const NameVisit& visit) {
    EachNameInFolder(folder.io(), folder.fd(), folder.name(), visit);
}

}  // namespace vocatrek
