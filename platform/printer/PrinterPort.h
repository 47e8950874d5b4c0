#pragma once
// LPT1 behind the machine: where the printed bytes go and how ready that
// place is. Two ports exist: the spool file LPT1.PRN (the default) and a
// print destination of the system's print spooler, chosen by the standard
// LPDEST / PRINTER variables.
//
// A port may collect what is printed into jobs. A job ends when the
// program waits for input: the machine then calls AtWait(), so everything
// printed between two waits (a whole-state run, one printed entry) is one
// job.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vocatrek {

// A document printed as it is (a PDF: label sheets, envelopes, letters),
// handed to the print spooler as a job of its own.
struct DocumentJob {
    std::string title;  // UTF-8
    std::string media;  // the paper, as the spooler names it; empty: none named
};

enum class DocumentPrinting {
    Printed,    // the spooler took the job
    Refused,    // the spooler refused it, or did not answer in time
    NoSpooler,  // the port has no print spooler behind it: nothing was sent
};

class PrinterPort {
public:
    virtual ~PrinterPort() = default;

    // The status byte of LPT1 (0x90 ready). May ask the spooler, so it is
    // asked once per print operation, never per line.
    virtual std::uint8_t Status() = 0;
    // Takes bytes as printed (code page 437, lines ended by CR LF); false
    // when they could not all be taken.
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
    // Names the job being collected (code page 437 text). A port without
    // jobs ignores it.
    virtual void JobTitle(std::string_view title) { (void)title; }
    // The program waits for input: the job collected since the last wait
    // is handed on. False when a job was handed on now and refused.
    virtual bool AtWait() { return true; }
    // Where the bytes go, as the user names it (UTF-8).
    virtual std::string Name() const = 0;
    // A document, apart from the job being collected. Only a port with a
    // print spooler behind it takes one.
    virtual DocumentPrinting PrintDocument(std::string_view document, const DocumentJob& job) {
        (void)document;
        (void)job;
        return DocumentPrinting::NoSpooler;
    }
};

// Looks a variable up, as std::getenv does (null when unset).
using EnvironmentLookup = std::function<const char*(const char*)>;

// The spooler's destination when the environment names one, else the
// spool file LPT1.PRN in the current directory.
std::unique_ptr<PrinterPort> OpenPrinterPort(const EnvironmentLookup& getenv);

}  // namespace vocatrek
