#include "platform/printer/PrinterSpool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Machine.h"
#include "tests/support/Files.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;

class PrinterSpoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/spoolXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0700);
        fs::remove_all(dir);
    }
    std::string File() const { return (dir / "LPT1.PRN").string(); }
    std::string Contents() const { return testing::ReadFile(File()); }
    static std::span<const std::uint8_t> Bytes(std::string_view s) {
        return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
    }
    fs::path dir;
};

TEST_F(PrinterSpoolTest, ReadyWithoutCreatingTheFile) {
    PrinterSpool spool(File());
    EXPECT_EQ(spool.Status(), kPrinterReady);
    EXPECT_FALSE(fs::exists(File()));
}

// The data directory the spool file lies in is seldom where the person
// stands: it is named in full, from the directory it was made in.
TEST_F(PrinterSpoolTest, TheSpoolFileIsNamedInFull) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    PrinterSpool here;
    fs::current_path(before);
    EXPECT_EQ(here.Name(), (fs::canonical(dir) / "LPT1.PRN").string());
    EXPECT_EQ(PrinterSpool(File()).Name(), File());
}

TEST_F(PrinterSpoolTest, AppendsBytesAsPrinted) {
    {
        std::ofstream(File(), std::ios::binary) << "old\r\n";
    }
    PrinterSpool spool(File());
    EXPECT_TRUE(spool.Write(Bytes("Sent Resum\x8a\r\n")));
    EXPECT_TRUE(spool.Write(Bytes(std::string_view("\x0c\x00", 2))));
    EXPECT_EQ(Contents(), std::string("old\r\nSent Resum\x8a\r\n\x0c\x00", 20));
}

TEST_F(PrinterSpoolTest, ASpoolFileDeletedOrMovedAwayIsStartedAgain) {
    PrinterSpool spool(File());
    EXPECT_TRUE(spool.Write(Bytes("first\r\n")));
    fs::remove(File());
    EXPECT_TRUE(spool.Write(Bytes("second\r\n")));
    EXPECT_EQ(Contents(), "second\r\n");
    fs::rename(File(), dir / "kept.PRN");
    EXPECT_TRUE(spool.Write(Bytes("third\r\n")));
    EXPECT_EQ(Contents(), "third\r\n");
}

TEST_F(PrinterSpoolTest, NotReadyWhenTheFileCannotBeAppended) {
    if (::geteuid() == 0) {
        // Permissions do not stop root; a directory in the file's place does.
        fs::create_directory(File());
    } else {
        ::chmod(dir.c_str(), 0500);
    }
    PrinterSpool spool(File());
    EXPECT_NE(spool.Status(), kPrinterReady);
    EXPECT_FALSE(spool.Write(Bytes("x")));
}

TEST_F(PrinterSpoolTest, MissingDirectoryIsNotReady) {
    PrinterSpool spool((dir / "gone" / "LPT1.PRN").string());
    EXPECT_NE(spool.Status(), kPrinterReady);
    EXPECT_FALSE(spool.Write(Bytes("x")));
}

}  // namespace
}  // namespace vocatrek
