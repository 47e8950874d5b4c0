#include "store/history/HistoryCsv.h"

namespace vocatrek {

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

std::optional<std::vector<std::string>> SplitHistoryLine(std::string_view line, std::string& problem) {
    std::vector<std::string> fields(1);
    std::size_t at = 0;
    bool fieldStart = true;
    while (at < line.size()) {
        const char c = line[at];
        if (c == ',') {
            fields.emplace_back();
            fieldStart = true;
            ++at;
            continue;
        }
        if (c == '"' && fieldStart) {
            // A quoted field, to its closing quote; "" is one quote.
            ++at;
            for (;;) {
                if (at == line.size()) {
                    problem = "a quoted field is not closed";
                    return std::nullopt;
                }
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        fields.back() += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                fields.back() += line[at++];
            }
            if (at < line.size() && line[at] != ',') {
                problem = "text after the closing quote of a field";
                return std::nullopt;
            }
            fieldStart = false;
            continue;
        }
        if (c == '"') {
            problem = "a quote inside a field that is not quoted";
            return std::nullopt;
        }
        fields.back() += c;
        fieldStart = false;
        ++at;
    }
    return fields;
}

}  // namespace vocatrek
