#include "cli/CommandOptions.h"

#include <utility>

#include "store/history/CalendarDate.h"
#include "store/records/StateTable.h"
#include "text/Cp437.h"
#include "text/WholeNumber.h"
#include "text/WordList.h"

namespace vocatrek::cli {

CLI::Option* CommandOptions::Keeping(CLI::Option* option, const ValueRule& rule) {
    // An operand is shown by its name alone.
    option->type_name(option->nonpositional() ? rule.typeName : "");
    rules_.completions[option] = rule.completion;
    if (rule.problem) {
        // No description: CLI11 would show it after the value's name in help.
        option->check(CLI::Validator(
            [problem = rule.problem, name = option->get_name(), &said = rules_.problem](std::string& value) {
                const std::optional<std::string> wrong = problem(name, value);
                if (!wrong) return std::string();
                said = *wrong;
                return *wrong;
            },
            ""));
    }
    return option;
}

CLI::Option* CommandOptions::States(std::vector<std::string>& states, const std::string& help) {
    return Keeping(parser_.add_option("--state", states, help)->allow_extra_args(false), StateCode());
}

CLI::Option* CommandOptions::NoPager(bool& noPager) {
    return parser_.add_flag("--no-pager", noPager, "straight to the terminal, not through $PAGER (less -FRX)");
}

CommandOutput PagedUnless(bool noPager) { return noPager ? CommandOutput::Text : CommandOutput::PagedText; }

ValueRule StateCode() {
    return {.typeName = "XX",
            .problem = [](const std::string& option, const std::string& code) -> std::optional<std::string> {
                if (FindStateByCode(code)) return std::nullopt;
                return option + ": \"" + code + "\" is not the code of a state file";
            },
            .completion = {.kind = Completion::Kind::StateCodes, .words = {}}};
}

ValueRule OneOf(const std::string& what, std::vector<std::string> words) {
    std::string typeName;
    for (const std::string& word : words) typeName += (typeName.empty() ? "" : "|") + word;
    const std::string listed = ListedWords(words);
    return {.typeName = std::move(typeName),
            .problem = [what, listed, words](const std::string& option,
                                             const std::string& value) -> std::optional<std::string> {
                for (const std::string& word : words)
                    if (value == word) return std::nullopt;
                return option + ": \"" + value + "\" is no " + what + ": " + listed;
            },
            .completion = {.kind = Completion::Kind::Words, .words = std::move(words)}};
}

ValueRule Days() {
    return {.typeName = "N",
            .problem = [](const std::string& option, const std::string& days) -> std::optional<std::string> {
                if (WholeNumber(days, kMostDays)) return std::nullopt;
                return option + " takes a number of days, 0 or more; \"" + days + "\" is not one";
            },
            .completion = {}};
}

ValueRule Date() {
    return {.typeName = "DATE",
            .problem = [](const std::string& option, const std::string& date) -> std::optional<std::string> {
                if (ParseTypedDate(date)) return std::nullopt;
                return option + ": \"" + date + "\" is not a date: give it as YYYY-MM-DD or MM/DD/YY";
            },
            .completion = {}};
}

ValueRule AnyText(std::string typeName) { return {.typeName = std::move(typeName), .problem = {}, .completion = {}}; }

ValueRule AnyFile(std::string typeName) {
    return {.typeName = std::move(typeName), .problem = {}, .completion = {.kind = Completion::Kind::Files, .words = {}}};
}

ValueRule FileOfEndings(std::vector<std::string> endings) {
    return {.typeName = "FILE",
            .problem = {},
            .completion = {.kind = Completion::Kind::Files, .words = std::move(endings)}};
}

ValueRule Folder(std::string typeName) {
    return {.typeName = std::move(typeName), .problem = {}, .completion = {.kind = Completion::Kind::Directories, .words = {}}};
}

std::optional<std::string> CodePageTextProblem(std::string_view option, const std::string& utf8, std::size_t length,
                                               std::string& text) {
    const Cp437Conversion converted = Utf8ToCp437Strict(utf8, ControlGlyphs::Refused);
    if (converted.problem != Cp437Problem::None) return std::string(option) + " holds " + DescribeProblem(converted);
    for (const char c : converted.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return std::string(option) + " is one line of text, without control characters";
    }
    if (converted.bytes.size() > length)
        return std::string(option) + " holds " + std::to_string(converted.bytes.size()) + " characters; it holds at most " +
               std::to_string(length);
    text = converted.bytes;
    return std::nullopt;
}

std::string JoinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k) text += (k == 0 ? "" : " ") + words[k];
    return text;
}

}  // namespace vocatrek::cli
