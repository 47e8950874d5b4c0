#include "cli/commands/DemoCommand.h"

#include <ostream>

#include "cli/CommandOptions.h"
#include "store/demo/DemoDirectory.h"
#include "text/TerminalText.h"
#include "text/WordList.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// The state files named, the first few and how many more: "AL.DAT,
// CA.DAT, CO.DAT and 4 more".
std::string NamedFiles(const std::vector<std::string>& files) {
    constexpr std::size_t kNamed = 3;
    if (files.size() <= kNamed + 1) return ListedWords(files, "and");
    std::vector<std::string> named(files.begin(), files.begin() + kNamed);
    named.push_back(std::to_string(files.size() - kNamed) + " more");
    return ListedWords(named, "and");
}

}  // namespace

int RunDemo(FileIo& io, const DemoOptions& options, const std::string& shown, std::ostream& out,
            std::ostream& err, const PauseFor& pause) {
    WaitForOtherCopy waiter(options.noWait, err, pause);
    const DemoFilled filled = FillWithDemo(io, &waiter);
    switch (filled.outcome) {
        case DemoOutcome::GaveUp:
            waiter.TellGaveUp("nothing written");
            return kFailed;
        case DemoOutcome::Refused:
            err << TerminalText("vocatrek: nothing written: " + shown + " holds " +
                                std::string(ByCount(static_cast<std::int64_t>(filled.present.size()),
                                                    "a state file", "state files")) +
                                " already (" + NamedFiles(filled.present) + "); the demo goes in a new one")
                << "\n";
            return kFailed;
        case DemoOutcome::Filled: break;
    }
    out << TerminalText("the demo's " + Counted(filled.shops, "shop") + " written to " +
                        Counted(static_cast<std::int64_t>(filled.written.size()), "state file") + " in " + shown)
        << "\n";
    return kDone;
}

// The command line of demo.

namespace {

struct DemoLine final : ParsedOptions<DemoOptions> {
    int Run(const CommandContext& context) const override {
        return RunDemo(context.io, options, context.dataDirectory, context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddDemoOptions(CommandOptions& command) {
    auto line = std::make_unique<DemoLine>();
    command.parser().add_flag("--no-wait", line->options.noWait,
                              "fail at once when another copy of vocatrek is writing");
    return line;
}

}  // namespace

const Command kDemoCommand{
    .name = "demo",
    .summary = "fill a new data directory with the demo's sample shops",
    .addOptions = AddDemoOptions,
};

}  // namespace vocatrek::cli
