#include "cli/output/Pager.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "text/TerminalText.h"

extern char** environ;

namespace vocatrek::cli {

namespace {

constexpr std::string_view kBlanks = " \t\n";

}  // namespace

std::optional<std::vector<std::string>> PagerWords(const char* pager) {
    if (pager == nullptr) return std::vector<std::string>{"less", "-FRX"};
    std::vector<std::string> words;
    const std::string_view text(pager);
    std::size_t at = 0;
    while (at < text.size()) {
        if (kBlanks.find(text[at]) != std::string_view::npos) {
            ++at;
            continue;
        }
        std::string word;
        while (at < text.size() && kBlanks.find(text[at]) == std::string_view::npos) {
            const char c = text[at++];
            if (c != '\'' && c != '"') {
                word.push_back(c);
                continue;
            }
            // A quote runs to its match, or to the end when it has none.
            const std::size_t close = text.find(c, at);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            word.append(text.substr(at, end - at));
            at = close == std::string_view::npos ? end : end + 1;
        }
        words.push_back(std::move(word));
    }
    if (words.empty() || (words.size() == 1 && words[0] == "cat")) return std::nullopt;
    return words;
}

PagerStreamBuf::PagerStreamBuf(std::vector<std::string> argv, int terminal, std::ostream& err, TerminalCharset set)
    : argv_(std::move(argv)), terminal_(terminal), err_(err), set_(set) {}

void PagerStreamBuf::Start() {
    int ends[2];
    // A missing pager loses nothing: the text follows on the terminal.
    auto cannotStart = [this](int error) {
        state_ = State::Straight;
        err_ << InTerminalCharset(TerminalText("vocatrek: cannot start the pager " + argv_.front() + ": " +
                                               std::strerror(error) + "; the text follows without it"),
                                  set_)
             << "\n";
    };
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        cannotStart(errno);
        return;
    }
    // Terminal signals and a broken pipe are the pager's business now.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &interrupt_);
    ::sigaction(SIGQUIT, &ignore, &quit_);
    ::sigaction(SIGPIPE, &ignore, &brokenPipe_);
    termios modes{};
    if (::tcgetattr(terminal_, &modes) == 0) modes_ = modes;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The pager gets the signals as any program does, not ignored as here.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGQUIT, SIGPIPE}) sigaddset(&defaults, signal);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> words;
    for (std::string& word : argv_) words.push_back(word.data());
    words.push_back(nullptr);
    // The C library reports a program that cannot be run (missing, not
    // executable) as the spawn's own failure.
    const int failed = ::posix_spawnp(&pid_, words[0], &actions, &attributes, words.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (failed == 0) {
        pipe_ = ends[1];
        state_ = State::Paging;
        return;
    }
    ::close(ends[1]);
    pid_ = -1;
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
    ::sigaction(SIGPIPE, &brokenPipe_, nullptr);
    cannotStart(failed);
}

std::streamsize PagerStreamBuf::xsputn(const char* bytes, std::streamsize n) {
    if (state_ == State::NotStarted) Start();
    const auto size = static_cast<std::size_t>(n);
    switch (state_) {
        case State::Paging: {
            const int error = WriteFully(pipe_, bytes, size);
            if (error == EPIPE) state_ = State::Quit;
            else if (error != 0) error_ = error;
            return error_ == 0 ? n : 0;
        }
        case State::Straight:
            if (error_ == 0) error_ = WriteFully(terminal_, bytes, size);
            return error_ == 0 ? n : 0;
        case State::Quit: return n;
        default: return 0;
    }
}

PagerStreamBuf::int_type PagerStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

void PagerStreamBuf::Finish() {
    const bool started = state_ == State::Paging || state_ == State::Quit;
    state_ = State::Finished;
    if (!started) return;
    // The end of its input tells the pager the text is whole; it ends
    // when the user is done with it.
    ::close(pipe_);
    pipe_ = -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFSIGNALED(status) && modes_ && ::tcgetpgrp(terminal_) == ::getpgrp())
        ::tcsetattr(terminal_, TCSADRAIN, &*modes_);
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
    ::sigaction(SIGPIPE, &brokenPipe_, nullptr);
}

}  // namespace vocatrek::cli
