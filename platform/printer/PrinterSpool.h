#pragma once
// LPT1 as a spool file: every byte printed is appended, as printed, to
// one file (LPT1.PRN in the current directory).
//
// The port is ready (0x90) when the file can be opened for appending, or
// when it is missing and may be created; a status check never creates it.
// LPT1.PRN may be a FIFO, a device or a link to one (that is how a real
// printer can be reached): nothing opened can block the program, a FIFO
// with no reader is simply not ready, and the descriptor the check opened
// is kept for the printout, so a reader never sees an end of file between
// the check and the print. A link to nothing is never followed to create
// a file; a new file is made exclusively.

#include <cstdint>
#include <span>
#include <string>

#include "platform/printer/PrinterPort.h"

namespace vocatrek {

inline constexpr const char* kPrinterSpoolFile = "LPT1.PRN";

class PrinterSpool : public PrinterPort {
public:
    explicit PrinterSpool(std::string path = kPrinterSpoolFile);
    ~PrinterSpool() override;
    PrinterSpool(const PrinterSpool&) = delete;
    PrinterSpool& operator=(const PrinterSpool&) = delete;

    // 0x90 when ready, else 0x08 (I/O error: nothing can be printed).
    std::uint8_t Status() override;
    // Appends all bytes (creating the file); false when they could not all
    // be written.
    bool Write(std::span<const std::uint8_t> bytes) override;
    // The file in full, from the directory it was made in: a relative
    // name is in the data directory, which the person is seldom in.
    std::string Name() const override { return shown_; }

private:
    std::string path_;
    std::string shown_;  // path_ from /; path_ itself when the current directory cannot be told
    // Opens path_ for appending without blocking, and without creating it;
    // -1 with errno when it cannot be.
    int OpenExisting() const;
    // Keeps the open descriptor while it still names path_; false when
    // there is none.
    bool StillOpen();

    int fd_ = -1;  // open for appending after a check or a write, while it names path_
};

}  // namespace vocatrek
