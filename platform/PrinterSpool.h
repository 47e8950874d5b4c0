#pragma once
// LPT1 as a spool file: every byte printed is appended, as printed, to
// one file (LPT1.PRN in the current directory).
//
// The port is ready (0x90) when the file can be opened for appending,
// which asks nothing of the file system beyond a look: a status check
// never creates the file.

#include <cstdint>
#include <span>
#include <string>

#include "PrinterPort.h"

namespace vocatrek {

inline constexpr const char* kPrinterSpoolFile = "LPT1.PRN";

class PrinterSpool : public PrinterPort {
public:
    explicit PrinterSpool(std::string path = kPrinterSpoolFile) : path_(std::move(path)) {}
    ~PrinterSpool() override;
    PrinterSpool(const PrinterSpool&) = delete;
    PrinterSpool& operator=(const PrinterSpool&) = delete;

    // 0x90 when ready, else 0x08 (I/O error: nothing can be printed).
    std::uint8_t Status() override;
    // Appends all bytes (creating the file); false when they could not all
    // be written.
    bool Write(std::span<const std::uint8_t> bytes) override;

private:
    std::string path_;
    int fd_ = -1;  // open for appending after the first write, while it names path_
};

}  // namespace vocatrek
