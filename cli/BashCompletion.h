#pragma once
// The bash completion of vocatrek, made from the table of commands: the
// commands, each command's options, the values each option's rule
// offers (ValueRule in CommandOptions.h) and the operands'. The build
// writes it with `vocatrek --bash-completion` and the package installs
// it, so it never falls out of step with the commands.

#include <string>
#include <string_view>

namespace vocatrek::cli {

class CommandLineParser;

// `vocatrek --bash-completion` prints the script.
inline constexpr std::string_view kBashCompletionOption = "--bash-completion";

// The whole script: the function _vocatrek and its `complete` line. It
// needs nothing but bash itself.
std::string BashCompletionScript(const CommandLineParser& line);

}  // namespace vocatrek::cli
