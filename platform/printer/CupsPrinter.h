#pragma once
// LPT1 as a destination of the system's print spooler (CUPS), reached
// through its command-line clients lp and lpstat, each run from an
// argument vector (never a shell) with LC_ALL=C, so their answers can be
// read whatever the user's language.
//
// What the program prints between two waits for input is one job: the
// bytes are collected and handed to `lp -d DEST -t TITLE -s` on its
// standard input at the next wait, converted from code page 437 to UTF-8
// (the spooler's text jobs are UTF-8), lines ended as printed.
//
// The port is ready only when the destination exists, is enabled and
// accepts jobs. The question is answered within about a second: a
// scheduler that does not answer in time counts as a time-out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer/PrinterPort.h"

namespace vocatrek {

// Status bytes of the spooler's answers besides 0x90 (ready) and 0x08
// (I/O error: no scheduler, or no such destination).
inline constexpr std::uint8_t kPrinterOffLine = 0x80;  // not busy, not selected
inline constexpr std::uint8_t kPrinterTimeOut = 0x01;

inline constexpr std::chrono::milliseconds kStatusLimit{1000};
// lp is given kJobLimit, and a second more for each kJobBytesPerSecond
// of the job, to take it: a local scheduler takes a job in a fraction of
// a second, and a user waits no longer than this for one that hangs.
inline constexpr std::chrono::milliseconds kJobLimit{2000};
inline constexpr std::size_t kJobBytesPerSecond = 1 << 20;

// The title of a job nobody named.
inline constexpr std::string_view kDefaultJobTitle = "LPT1";

// The destination by the spooler's convention: LPDEST, else PRINTER; an
// empty value counts as unset.
std::optional<std::string> PrintDestinationFrom(const EnvironmentLookup& getenv);

// A name the spooler can only take as a destination: a printer, or an
// instance of one ("PDF/draft": the printer's name, one '/', the
// instance's name), each name not empty, without a leading '-' (which lp
// and lpstat would read as an option), and without space, '/', '#' or
// control byte. Any other destination is not ready and is never passed to
// lp or lpstat.
bool IsValidPrintDestination(std::string_view destination);

// The printer of a destination: the name before an instance's '/'. The
// scheduler knows printers only; instances are the clients' sets of
// options, which lp applies when it is given the whole name.
std::string_view PrinterOf(std::string_view destination);

// lpstat is asked about the printer, lp given the whole destination.
std::vector<std::string> LpstatArguments(std::string_view destination);
std::vector<std::string> LpArguments(std::string_view destination, std::string_view title);
// A document's job: lp -d DEST -o media=MEDIA -t TITLE -s, the document
// on its standard input (no media option when the job names none). The
// spooler's filters turn a page whose wide side is up onto the media as
// it lies, so an envelope's landscape page needs no orientation given.
std::vector<std::string> LpDocumentArguments(std::string_view destination, const DocumentJob& job);

// Reads `lpstat -p NAME -a NAME` output (LC_ALL=C) for the printer of the
// destination: true when the printer line says enabled and the acceptance
// line says accepting. Names compare without regard to case, as the
// spooler's do.
bool LpstatSaysReady(std::string_view output, std::string_view destination);

// A job's text as handed to the spooler: each code page 437 byte as the
// UTF-8 of its glyph, except CR and LF, which end lines as printed. (No
// other control byte is ever printed; one that were would show as its
// glyph rather than act on the printer.)
std::string PrintJobText(std::string_view cp437);

class CupsPrinter : public PrinterPort {
public:
    explicit CupsPrinter(std::string destination) : destination_(std::move(destination)) {}
    // A job still collected is handed on; a refusal can only be told on
    // standard error now.
    ~CupsPrinter() override;
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    std::uint8_t Status() override;
    bool Write(std::span<const std::uint8_t> bytes) override;
    void JobTitle(std::string_view title) override { title_ = title; }
    bool AtWait() override;
    std::string Name() const override { return destination_; }
    // lp given the document (LpDocumentArguments) within kJobLimit and a
    // second more for each kJobBytesPerSecond; Refused for a destination
    // that is no valid one, which is never passed to lp.
    DocumentPrinting PrintDocument(std::string_view document, const DocumentJob& job) override;

    const std::string& Destination() const { return destination_; }

private:
    bool HandOn();  // the collected job to lp; false when refused

    std::string destination_;
    std::string job_;    // code page 437 bytes printed since the last wait
    std::string title_;  // code page 437; empty: kDefaultJobTitle
};

}  // namespace vocatrek
