#include "platform/terminal/LocaleCharset.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

namespace vocatrek {

TerminalCharset CharsetOfCodeset(std::string_view codeset) {
    std::string name;
    for (char c : codeset) {
        if (c == '-' || c == '_') continue;
        name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (name == "UTF8") return TerminalCharset::Utf8;
    if (name == "ISO88591" || name == "LATIN1") return TerminalCharset::Latin1;
    if (name == "ISO885915" || name == "LATIN9") return TerminalCharset::Latin9;
    return TerminalCharset::Ascii;
}

std::string_view CharacterLocaleName(const std::function<const char*(const char*)>& env) {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = env(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

TerminalCharset LocaleCharset(const std::function<const char*(const char*)>& env) {
    const std::string name(CharacterLocaleName(env));
    const char* current = ::setlocale(LC_CTYPE, nullptr);
    const std::string before = current != nullptr ? current : "C";
    if (::setlocale(LC_CTYPE, name.c_str()) != nullptr) {
        const TerminalCharset set = CharsetOfCodeset(::nl_langinfo(CODESET));
        ::setlocale(LC_CTYPE, before.c_str());
        return set;
    }
    // "de_DE.UTF-8@euro": the codeset lies between the dot and the modifier.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return TerminalCharset::Ascii;
    const std::size_t at = name.find('@', dot);
    return CharsetOfCodeset(std::string_view(name).substr(dot + 1, at == std::string::npos ? std::string::npos : at - dot - 1));
}

}  // namespace vocatrek
