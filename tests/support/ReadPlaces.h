#pragma once
// The I/O seam passed through, keeping where each read of a file was
// asked to put its bytes: for the tests that every block of records is
// read into memory aligned for the system's copy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/PassThroughFileIo.h"

namespace vocatrek::testing {

struct ReadPlace {
    std::string path;  // the file read
    std::uintptr_t address = 0;
    std::size_t bytes = 0;
};

class ReadPlacesFileIo : public PassThroughFileIo {
public:
    using PassThroughFileIo::PassThroughFileIo;

    ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) override {
        places_.push_back({PathOf(fd), reinterpret_cast<std::uintptr_t>(buf), n});
        return PassThroughFileIo::ReadAt(fd, buf, n, offset);
    }

    // Every read asked for, in order.
    const std::vector<ReadPlace>& places() const { return places_; }
    // The reads of more than one record's bytes of a file (the blocks: a
    // lone record read onto the stack is none), whose place is not a
    // multiple of alignment, as "AL.DAT at 0x…0010"; empty when none.
    std::vector<std::string> Unaligned(std::size_t alignment, std::size_t oneRecord) const {
        std::vector<std::string> found;
        for (const ReadPlace& place : places_)
            if (place.bytes > oneRecord && place.address % alignment != 0)
                found.push_back(place.path + " at " + std::to_string(place.address));
        return found;
    }

private:
    std::vector<ReadPlace> places_;
};

}  // namespace vocatrek::testing
