#pragma once
// Another copy of the program at work in the current directory, as the
// lock rule sees it: the data directory's lock (or another directory's:
// the folder of another vdir export), held from construction until
// Done() or the end of its scope.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vocatrek::testing {

struct OtherCopy {
    int fd;
    explicit OtherCopy(const char* directory = ".") : fd(::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd, LOCK_EX), 0) << directory;
    }
    ~OtherCopy() { ::close(fd); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    void Done() const { ::flock(fd, LOCK_UN); }
};

}  // namespace vocatrek::testing
