#include "platform/printer/CupsPrinter.h"

#include <unistd.h>

#include <cstdio>

#include "platform/ChildProcess.h"
#include "text/Cp437.h"
#include "platform/Machine.h"

extern char** environ;

namespace vocatrek {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> HelperEnvironment() {
    return EnvironmentWith(environ, {"LC_ALL=C"});
}

}  // namespace

std::optional<std::string> PrintDestinationFrom(const EnvironmentLookup& getenv) {
    for (const char* name : {"LPDEST", "PRINTER"}) {
        const char* value = getenv(name);
        if (value && *value) return std::string(value);
    }
    return std::nullopt;
}

namespace {

// A printer's or an instance's name: not empty, no leading '-', and no
// space, '/', '#' or control byte.
bool IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '-') return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F || c == '/' || c == '#') return false;
    }
    return true;
}

}  // namespace

bool IsValidPrintDestination(std::string_view destination) {
    const auto slash = destination.find('/');
    if (slash == std::string_view::npos) return IsValidName(destination);
    return IsValidName(destination.substr(0, slash)) && IsValidName(destination.substr(slash + 1));
}

std::string_view PrinterOf(std::string_view destination) {
    return destination.substr(0, destination.find('/'));
}

std::vector<std::string> LpstatArguments(std::string_view destination) {
    const std::string queue(PrinterOf(destination));
    return {"lpstat", "-p", queue, "-a", queue};
}

std::vector<std::string> LpArguments(std::string_view destination, std::string_view title) {
    return {"lp", "-d", std::string(destination), "-t", std::string(title), "-s"};
}

std::vector<std::string> LpDocumentArguments(std::string_view destination, const DocumentJob& job) {
    std::vector<std::string> argv = {"lp", "-d", std::string(destination)};
    if (!job.media.empty()) argv.insert(argv.end(), {"-o", "media=" + job.media});
    argv.insert(argv.end(), {"-t", job.title, "-s"});
    return argv;
}

bool LpstatSaysReady(std::string_view output, std::string_view destination) {
    const std::string_view queue = PrinterOf(destination);
    bool enabled = false, accepting = false;
    while (!output.empty()) {
        const auto end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view{} : output.substr(end + 1);
        // Indented lines are the reasons under a state line.
        if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;

        if (StartsWith(line, "printer ")) {
            line.remove_prefix(8);
            if (line.size() <= queue.size() || !SameName(line.substr(0, queue.size()), queue) ||
                line[queue.size()] != ' ')
                continue;
            const std::string_view state = line.substr(queue.size() + 1);
            // "is idle.  enabled since ..." / "now printing J.  enabled
            // since ..." / "disabled since ..."
            enabled = !StartsWith(state, "disabled") &&
                      state.find("enabled since") != std::string_view::npos;
        } else if (line.size() > queue.size() && SameName(line.substr(0, queue.size()), queue) &&
                   line[queue.size()] == ' ') {
            const std::string_view state = line.substr(queue.size() + 1);
            if (StartsWith(state, "accepting requests")) accepting = true;
            if (StartsWith(state, "not accepting requests")) accepting = false;
        }
    }
    return enabled && accepting;
}

std::string PrintJobText(std::string_view cp437) {
    std::string text;
    text.reserve(cp437.size() + cp437.size() / 8);
    for (char ch : cp437) {
        const auto byte = static_cast<std::uint8_t>(ch);
        if (byte == '\r' || byte == '\n')
            text += ch;
        else
            AppendUtf8(text, Cp437ToUnicode(byte));
    }
    return text;
}

CupsPrinter::~CupsPrinter() {
    if (!job_.empty() && IsValidPrintDestination(destination_) && !HandOn())
        std::fprintf(stderr, "print: lp -d %s refused the last print job\n", destination_.c_str());
}

std::uint8_t CupsPrinter::Status() {
    if (!IsValidPrintDestination(destination_)) return kPrinterOffLine;
    const ChildRun run = RunChild(LpstatArguments(destination_), HelperEnvironment(), {},
                                  kStatusLimit);
    if (run.timedOut) return kPrinterTimeOut;
    if (!run.Succeeded()) return kPrinterIoError;
    return LpstatSaysReady(run.output, destination_) ? kPrinterReady : kPrinterOffLine;
}

bool CupsPrinter::Write(std::span<const std::uint8_t> bytes) {
    job_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

bool CupsPrinter::AtWait() {
    if (job_.empty()) return true;
    return HandOn();
}

namespace {

std::chrono::milliseconds JobLimit(std::size_t bytes) {
    return kJobLimit + std::chrono::seconds(bytes / kJobBytesPerSecond);
}

}  // namespace

DocumentPrinting CupsPrinter::PrintDocument(std::string_view document, const DocumentJob& job) {
    if (!IsValidPrintDestination(destination_)) return DocumentPrinting::Refused;
    const ChildRun run =
        RunChild(LpDocumentArguments(destination_, job), HelperEnvironment(), document, JobLimit(document.size()));
    return run.Succeeded() ? DocumentPrinting::Printed : DocumentPrinting::Refused;
}

bool CupsPrinter::HandOn() {
    if (!IsValidPrintDestination(destination_)) {
        job_.clear();
        title_.clear();
        return false;
    }
    const std::string title = Cp437ToUtf8(title_.empty() ? kDefaultJobTitle : title_);
    const std::string text = PrintJobText(job_);
    job_.clear();
    title_.clear();
    // A long listing (tens of megabytes for a full state) takes lp longer
    // to read than a label.
    return RunChild(LpArguments(destination_, title), HelperEnvironment(), text, JobLimit(text.size()))
        .Succeeded();
}

}  // namespace vocatrek
