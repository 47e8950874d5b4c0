#pragma once
// The CSV of the contact history, RFC 4180 for one line at a time: a
// field is quoted when it holds a comma or a quote, quotes doubled. The
// history never puts a line break inside a field (its fields are written
// glyph for glyph, so a CR or LF of a record is its code page 437 glyph),
// so one line of the file is one contact, and damage to a line stays in
// that line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocatrek {

// Appends one field (UTF-8), quoted when it must be, without a separator.
void AppendHistoryField(std::string& line, std::string_view utf8);
// Appends text in quotes, each quote in it doubled: the quoted form of
// RFC 4180, for the writers that have decided a field needs it.
void AppendQuotedCsvField(std::string& out, std::string_view text);

// The fields of one line, each as a view: into the line itself, or for a
// quoted field holding a doubled quote, into the split's own room. The
// views and the room are kept from one line to the next, so splitting
// line after line allocates nothing once they have grown.
class HistoryFieldSplit {
public:
    // The fields of line (without its line end), valid until the next
    // Split or until line goes; false, with the problem said in problem,
    // when the quoting is broken: a quote inside an unquoted field, text
    // after a closing quote, a quote left open.
    bool Split(std::string_view line, std::string& problem);
    const std::vector<std::string_view>& fields() const { return fields_; }

private:
    // A quoted field from its opening quote at line[at]; at is left after
    // its closing quote. False when it is not closed.
    bool Quoted(std::string_view line, std::size_t& at, std::string_view& field);

    std::vector<std::string_view> fields_;
    // Quoted fields with their doubled quotes made one: never longer than
    // the line, whose length is reserved before the first goes in, so no
    // view into it moves.
    std::string unquoted_;
};

// The fields of one line (without its line end) as texts of their own;
// none, with the problem, as HistoryFieldSplit says.
std::optional<std::vector<std::string>> SplitHistoryLine(std::string_view line, std::string& problem);

}  // namespace vocatrek
