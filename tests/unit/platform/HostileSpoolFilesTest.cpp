// The printer spool when the data directory holds what the program does
// not own: links, FIFOs and devices under the name LPT1.PRN, and printer
// destinations that are not names. Nothing may block, nothing may be
// written outside the directory, and a link stays what it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "platform/Machine.h"
#include "platform/printer/PrinterPort.h"
#include "platform/printer/PrinterSpool.h"
#include "tests/support/EnvironmentVars.h"
#include "tests/support/Files.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::Elsewhere;
using testing::WriteFile;

// LPT1.PRN in the forms a real printer can be reached by, and the ones
// that must not be followed.
TEST(HostileFiles, ThePrinterSpoolNeverBlocksAndNeverCreatesThroughALink) {
    struct Case {
        const char* what;
        std::function<void(const Elsewhere&)> prepare;
        std::uint8_t status;
    };
    const Case cases[] = {
        {"a FIFO with no reader", [](const Elsewhere&) { ASSERT_EQ(::mkfifo(kPrinterSpoolFile, 0644), 0); },
         kPrinterIoError},
        {"a link to a device", [](const Elsewhere&) { fs::create_symlink("/dev/null", kPrinterSpoolFile); },
         kPrinterReady},
        {"a link to nothing",
         [](const Elsewhere& e) { fs::create_symlink(e.path / "printout", kPrinterSpoolFile); }, kPrinterIoError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        Elsewhere elsewhere;
        c.prepare(elsewhere);
        PrinterSpool spool;
        EXPECT_EQ(spool.Status(), c.status);
        const std::uint8_t line[] = {'H', 'I', '\r', '\n'};
        EXPECT_EQ(spool.Write(line), c.status == kPrinterReady);
        EXPECT_FALSE(fs::exists(elsewhere.path / "printout")) << "created through the link";
    }
}

// A FIFO with a reader is a printer: the check keeps its descriptor, so
// the reader sees no end of file before the printout and gets all of it.
TEST(HostileFiles, AFifoSpoolWithAReaderGetsThePrintoutWhole) {
    testing::TempDirectory dir;
    ASSERT_EQ(::mkfifo(kPrinterSpoolFile, 0644), 0);
    const int reader = ::open(kPrinterSpoolFile, O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PrinterSpool spool;
    ASSERT_EQ(spool.Status(), kPrinterReady);
    char got[16];
    // Nothing yet, and no end of file: the writer is still there.
    EXPECT_EQ(::read(reader, got, sizeof got), -1);
    EXPECT_EQ(errno, EAGAIN);
    const std::uint8_t line[] = {'H', 'I', '\r', '\n'};
    ASSERT_TRUE(spool.Write(line));
    EXPECT_EQ(::read(reader, got, sizeof got), 4);
    EXPECT_EQ(std::string(got, 4), "HI\r\n");
    ::close(reader);
    // The reader gone: the next printout fails instead of ending the
    // program with SIGPIPE.
    EXPECT_FALSE(spool.Write(line));
}

TEST(HostileFiles, APrinterDestinationThatIsNoNameIsNotReady) {
    for (const char* value : {"-hevil.example:631", "office/duplex", "two words", "lab#1"}) {
        const auto port = OpenPrinterPort(testing::EnvironmentFrom({{"LPDEST", value}}));
        EXPECT_NE(port->Status(), kPrinterReady) << value;
    }
}

}  // namespace
}  // namespace vocatrek
