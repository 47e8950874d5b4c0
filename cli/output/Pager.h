#pragma once
// The pager that log and help are read through on a terminal, as git
// pages its output: $PAGER, else less -FRX (one screenful is printed and
// left on the screen as it is; a longer text is paged). The launcher
// uses it only when standard output is a terminal and the command's
// output is CommandOutput::PagedText.
//
// The pager is started from an argument vector, never through a shell,
// and only once the first byte is written (a command that prints nothing
// opens no pager). While it runs, Ctrl+C and Ctrl+\ are the pager's (this
// process ignores SIGINT and SIGQUIT, which it gets as well, so it never
// ends and gives the shell the terminal while the pager still reads it),
// and a pager that quits before the end is no failure: SIGPIPE is
// ignored, and what is still written goes nowhere. Finish waits for the
// pager; a pager ended by a signal may leave the terminal raw, so its
// modes are put back as they were before it started.

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/output/OutputBuffer.h"
#include "text/NarrowGlyphs.h"

namespace vocatrek::cli {

// The words of the pager from $PAGER as set (null: unset), split here, as
// no shell would be asked to: at blanks (spaces, tabs, line ends), a part
// in '...' or "..." kept whole with its blanks and the quotes dropped;
// nothing else means anything ($, ~, |, a backslash are characters of a
// word). Unset: less -FRX. None (no pager wanted): set but holding no
// word, or "cat", as git has it.
std::optional<std::vector<std::string>> PagerWords(const char* pager);

class PagerStreamBuf : public ErrorKeepingStreamBuf {
public:
    // Pre: argv is not empty; terminal is the descriptor the pager
    // writes to (standard output, a terminal), which is given to it as
    // it is. A pager that cannot be started is told on err in one line
    // (in set), and the text is then written to terminal itself.
    PagerStreamBuf(std::vector<std::string> argv, int terminal, std::ostream& err, TerminalCharset set);
    ~PagerStreamBuf() override { Finish(); }
    PagerStreamBuf(const PagerStreamBuf&) = delete;
    PagerStreamBuf& operator=(const PagerStreamBuf&) = delete;

    // A failure of a write to the terminal itself; the pager's pipe
    // closed by the pager is none.
    int error() const override { return error_; }
    // The pager's input closed and its end waited for; the signals, and
    // after a pager ended by a signal the terminal's modes, as they were.
    void Finish();

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    enum class State {
        NotStarted,
        Paging,    // into the pager's pipe
        Quit,      // the pager read no more: the rest goes nowhere
        Straight,  // no pager could be started: to the terminal itself
        Finished,
    };
    void Start();

    std::vector<std::string> argv_;
    int terminal_;
    std::ostream& err_;
    TerminalCharset set_;
    State state_ = State::NotStarted;
    int pipe_ = -1;  // the write end of the pager's input
    pid_t pid_ = -1;
    int error_ = 0;
    struct sigaction interrupt_{}, quit_{}, brokenPipe_{};  // as they were before the pager
    std::optional<termios> modes_;                          // the terminal's, before the pager
};

}  // namespace vocatrek::cli
