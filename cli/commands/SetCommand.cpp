#include "cli/commands/SetCommand.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <vector>

#include "cli/CommandOptions.h"
#include "text/TerminalText.h"
#include "text/WordList.h"

namespace vocatrek::cli {

namespace {

// A key as set shows it.
std::string Line(const SettingRow& row, const SettingValues& values) {
    const std::string& value = values[row.key];
    if (!value.empty()) return std::string(row.name) + " = " + value;
    if (row.byDefault.empty()) return std::string(row.name) + " is unset";
    return std::string(row.name) + " is unset (default " + std::string(row.byDefault) + ")";
}

}  // namespace

int RunSet(FileIo& io, const SetOptions& options, const SettingsPlace& place, std::ostream& out, std::ostream& err) {
    if (!place.problem.empty()) {
        err << TerminalText(place.problem) << "\n";
        return kFailed;
    }
    const SettingsRead read = options.key && options.value ? ChangeSetting(io, place, *options.key, *options.value)
                                                           : ReadSettings(io, place.file);
    if (!read.refusal.empty()) {
        err << TerminalText(read.refusal) << "\n";
        return kFailed;
    }
    for (const std::string& problem : read.problems) err << TerminalText("vocatrek: " + problem) << "\n";
    if (options.key) {
        out << TerminalText(Line(RowOf(*options.key), read.values)) << "\n";
        return kDone;
    }
    for (const SettingRow& row : kSettingTable) out << TerminalText(Line(row, read.values)) << "\n";
    return kDone;
}

// The command line of set.

namespace {

std::vector<std::string> KeyNames() {
    std::vector<std::string> names;
    for (const SettingRow& row : kSettingTable) names.emplace_back(row.name);
    return names;
}

// Checked once the words are parsed, not by CLI11's validator: words
// that are no operand of set ("-d") are told before a key that is none.
ValueRule Key() {
    return {.typeName = "", .problem = {}, .completion = {.kind = Completion::Kind::Words, .words = KeyNames()}};
}

// Set's help ends with the keys, what each is and takes.
std::string KeysFooter() {
    std::string footer = "The settings, in ${XDG_CONFIG_HOME:-~/.config}/vocatrek/settings:\n";
    for (const SettingRow& row : kSettingTable) {
        std::string name(row.name);
        name.resize(std::max<std::size_t>(name.size() + 1, 17), ' ');
        footer += "  " + name + std::string(row.what) + "; takes " + std::string(row.takes);
        if (!row.byDefault.empty()) footer += " (default " + std::string(row.byDefault) + ")";
        footer += "\n";
    }
    return footer + "Exit status: 0 done, 1 failed, 2 wrong usage. See vocatrek(1).";
}

std::string CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

struct SetLine final : ParsedOptions<SetOptions> {
    std::string key, value;
    const CLI::Option* valueOperand = nullptr;

    std::optional<std::string> Complete() override {
        if (key.empty()) return std::nullopt;
        const SettingRow* found = FindSetting(key);
        if (found == nullptr) return "\"" + key + "\" is no setting: " + ListedWords(KeyNames());
        const SettingRow& row = *found;
        options.key = row.key;
        if (valueOperand->count() == 0) return std::nullopt;
        if (value.empty()) {
            options.value = "";
            return std::nullopt;
        }
        options.value = row.check(value, CurrentDirectory());
        if (options.value) return std::nullopt;
        return std::string(row.name) + " takes " + std::string(row.takes) + "; \"" + value + "\" is not one";
    }

    int Run(const CommandContext& context) const override {
        return RunSet(context.io, options, FindSettingsPlace(context.getenv), context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddSetOptions(CommandOptions& command) {
    auto line = std::make_unique<SetLine>();
    CLI::App& parser = command.parser();
    parser.footer(KeysFooter());
    command.Keeping(parser.add_option("KEY", line->key, "the setting; none: every one is listed"), Key());
    line->valueOperand = command.Keeping(
        parser.add_option("VALUE", line->value, "its new value; \"\" clears it; none: it is shown"), AnyText(""));
    return line;
}

}  // namespace

const Command kSetCommand{
    .name = "set",
    .summary = "show, set or clear the settings (in ${XDG_CONFIG_HOME:-~/.config}/vocatrek)",
    .addOptions = AddSetOptions,
    .data = DataDirectoryUse::None,
    .operands = "[KEY [VALUE]]",
};

}  // namespace vocatrek::cli
