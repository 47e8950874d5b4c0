#include "store/history/HistoryCsv.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vocatrek {

namespace {

// Where the next comma or quote of the line is from at: its end when
// there is none. Sixteen bytes at a time where the processor can, as
// every line of the history goes through here.
std::size_t CommaOrQuote(std::string_view line, std::size_t at) {
    const char* const data = line.data();
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
    for (; at + 16 <= line.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, quote)));
        if (found != 0) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    while (at < line.size() && data[at] != ',' && data[at] != '"') ++at;
    return at;
}

}  // namespace

void AppendQuotedCsvField(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendHistoryField(std::string& line, std::string_view utf8) {
    if (utf8.find_first_of(",\"") == std::string_view::npos)
        line += utf8;
    else
        AppendQuotedCsvField(line, utf8);
}

bool HistoryFieldSplit::Quoted(std::string_view line, std::size_t& at, std::string_view& field) {
    std::size_t from = ++at;
    const std::size_t start = unquoted_.size();
    bool doubled = false;
    for (;;) {
        const std::size_t quote = line.find('"', at);
        if (quote == std::string_view::npos) return false;
        if (quote + 1 < line.size() && line[quote + 1] == '"') {
            // "" is one quote: the text so far and the quote go into the room.
            unquoted_.append(line.substr(from, quote + 1 - from));
            from = at = quote + 2;
            doubled = true;
            continue;
        }
        at = quote + 1;
        if (!doubled) {
            field = line.substr(from, quote - from);
            return true;
        }
        unquoted_.append(line.substr(from, quote - from));
        field = std::string_view(unquoted_).substr(start);
        return true;
    }
}

bool HistoryFieldSplit::Split(std::string_view line, std::string& problem) {
    fields_.clear();
    unquoted_.clear();
    unquoted_.reserve(line.size());
    std::size_t at = 0;
    for (;;) {
        // at is the start of a field.
        if (at < line.size() && line[at] == '"') {
            std::string_view field;
            if (!Quoted(line, at, field)) {
                problem = "a quoted field is not closed";
                return false;
            }
            fields_.push_back(field);
            if (at == line.size()) return true;
            if (line[at] != ',') {
                problem = "text after the closing quote of a field";
                return false;
            }
            ++at;
            continue;
        }
        const std::size_t end = CommaOrQuote(line, at);
        if (end == line.size()) {
            fields_.push_back(line.substr(at));
            return true;
        }
        if (line[end] == '"') {
            problem = "a quote inside a field that is not quoted";
            return false;
        }
        fields_.push_back(line.substr(at, end - at));
        at = end + 1;
    }
}

std::optional<std::vector<std::string>> SplitHistoryLine(std::string_view line, std::string& problem) {
    HistoryFieldSplit split;
    if (!split.Split(line, problem)) return std::nullopt;
    return std::vector<std::string>(split.fields().begin(), split.fields().end());
}

}  // namespace vocatrek
