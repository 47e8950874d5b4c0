#pragma once
// Words listed as a sentence lists them, for the messages that name what
// a value may be: "csv or vcard", "Mail, Fax, E-mail or Other".

#include <string>
#include <string_view>

namespace vocatrek {

// "a", "a or b", "a, b or c"; "" for none. last: the word before the last
// item ("or", "and").
template <typename Words>
std::string ListedWords(const Words& words, std::string_view last = "or") {
    std::string text;
    std::size_t k = 0;
    const std::size_t count = std::size(words);
    for (const auto& word : words) {
        if (k > 0) {
            if (k + 1 == count) {
                text += ' ';
                text += last;
                text += ' ';
            } else {
                text += ", ";
            }
        }
        text += std::string_view(word);
        ++k;
    }
    return text;
}

}  // namespace vocatrek
