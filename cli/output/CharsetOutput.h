#pragma once
// What the command line prints for a person reaches the terminal in the
// terminal's own character set, by the screens' rules (InTerminalCharset
// in text/TerminalText.h): on a UTF-8 terminal as it is, on a Latin-1 or
// an ASCII one a character the set lacks as its nearest ASCII. Messages
// on standard error always; standard output when the command prints text
// there (CommandOutput::Text, PagedText), never the bytes of a format.

#include <iosfwd>
#include <optional>
#include <ostream>
#include <string>

#include "cli/output/OutputBuffer.h"
#include "platform/printer/PrinterPort.h"  // EnvironmentLookup
#include "text/NarrowGlyphs.h"

namespace vocatrek::cli {

// The set the command line prints in: ASCII with --ascii (ascii) or
// VOCATREK_ASCII, else the locale's, as the screens have it.
// Pre: no other thread is running (the locale is asked, LocaleCharset.h).
TerminalCharset PrintedCharset(const EnvironmentLookup& getenv, bool ascii);

// The UTF-8 written to it, in set, written on to target. A character
// cut between two writes waits for its end; Finish writes a character
// left unfinished as "?". Failures are target's, and so is the error kept.
class CharsetStreamBuf : public ErrorKeepingStreamBuf {
public:
    CharsetStreamBuf(std::ostream& target, TerminalCharset set) : target_(target), set_(set) {}
    ~CharsetStreamBuf() override { Finish(); }
    CharsetStreamBuf(const CharsetStreamBuf&) = delete;
    CharsetStreamBuf& operator=(const CharsetStreamBuf&) = delete;

    int error() const override;
    void Finish();

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize n) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Send(std::string_view utf8);

    std::ostream& target_;
    TerminalCharset set_;
    std::string unfinished_;  // the first bytes of a character whose last ones are still to come
};

// A stream over target in set; target itself where nothing changes (a
// UTF-8 terminal).
class CharsetStream {
public:
    CharsetStream(std::ostream& target, TerminalCharset set);
    CharsetStream(const CharsetStream&) = delete;
    CharsetStream& operator=(const CharsetStream&) = delete;

    std::ostream& stream() { return converted_ ? *converted_ : target_; }
    // A character left unfinished written, and everything flushed.
    void Finish();

private:
    std::ostream& target_;
    std::optional<CharsetStreamBuf> buffer_;
    std::optional<std::ostream> converted_;
};

}  // namespace vocatrek::cli
