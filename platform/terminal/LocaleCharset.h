#pragma once
// The character set the terminal is written in: the one the locale of the
// environment gives its characters (LC_ALL, else LC_CTYPE, else LANG).

#include <functional>
#include <string_view>

#include "text/NarrowGlyphs.h"

namespace vocatrek {

// The set a codeset name stands for, as nl_langinfo(CODESET) gives it or
// a locale's name carries it after its dot ("UTF-8", "utf8",
// "ISO-8859-1", "iso885915"): UTF-8, Latin-1 or Latin-9; ASCII for every
// other, whose printable ASCII every set of a terminal shares.
TerminalCharset CharsetOfCodeset(std::string_view codeset);

// The locale the environment names for character classes: LC_ALL, else
// LC_CTYPE, else LANG, the first that is set and not empty; "C" when none
// is. `env` returns a variable's value, or null when it is unset.
std::string_view CharacterLocaleName(const std::function<const char*(const char*)>& env);

// The set of that locale as the C library knows it: the character
// locale is set to it (setlocale), its codeset read (nl_langinfo) and
// the one before put back at once, so the program's byte tests stay
// those of the C locale. (newlocale would touch nothing, but keeps the
// LOCPATH it was given for ever, which the leak checks of the tests'
// builds report.) When the library has no such locale (one never
// generated), the codeset its name carries.
// Pre: no other thread is running (the locale is the process's).
TerminalCharset LocaleCharset(const std::function<const char*(const char*)>& env);

}  // namespace vocatrek
