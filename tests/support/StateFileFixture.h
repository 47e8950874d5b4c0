#pragma once
// A test over the state-file channel: a fresh directory, the real file
// system behind the logging, failing stand-in of the I/O seam, and one
// channel, closed at the end of each test.

#include <gtest/gtest.h>

#include "store/records/StateFile.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::testing {

class StateFileFixture : public ::testing::Test {
protected:
    TempDirectory dir;
    PosixFileIo posix;
    FaultyFileIo io{posix};
    StateFileChannel channel;

    void TearDown() override { CloseStateFile(io, channel); }
};

}  // namespace vocatrek::testing
