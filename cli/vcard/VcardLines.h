#pragma once
// The content lines of vCard files as address books write them (2.1,
// 3.0 and 4.0), a line at a time from a text (TextDecoding.h): lines
// ended by CR LF, LF or CR; a line break followed by a blank or a tab
// folds the line; in a quoted-printable value a line ending in "=" goes
// on at the next line as it is. "group.NAME;PARAM=a,b;BARE:value" is
// split into its name (upper case, the group dropped), its parameters
// (2.1's bare ones, such as WORK or QUOTED-PRINTABLE, as TYPE and
// ENCODING) and its value, kept only for the names the caller asks for,
// so a photo of megabytes passes in constant memory. Every line is
// bounded: a line past the bounds ends the reading with its line number.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input/TextDecoding.h"

namespace vocatrek::cli {

struct VcardParameter {
    std::string name;   // upper case
    std::string value;  // as written, without enclosing quotes
};

struct ContentLine {
    std::int64_t line = 0;  // where it starts
    bool property = false;  // false: no ":" (not a content line); name then holds the text, cut short
    std::string name;       // upper case, without its group
    std::vector<VcardParameter> parameters;
    // Unfolded, the soft line breaks of quoted-printable removed; escapes
    // and transfer encodings still in. Empty unless kept.
    std::string value;
    bool kept = false;

    // The first value of the parameter; none when it is not given.
    const std::string* Parameter(std::string_view name) const;
    // Whether TYPE names type (TYPE=a,b or TYPE=a;TYPE=b; any case).
    bool HasType(std::string_view type) const;
};

class VcardLines {
public:
    static constexpr std::size_t kMaxNameBytes = 4096;                  // name and parameters
    static constexpr std::size_t kMaxValueBytes = 64 * 1024;            // a value kept
    static constexpr std::int64_t kMaxLineBytes = 16 * 1024 * 1024;     // any line, its value skipped or not

    // firstLine: the number of the text's first line.
    explicit VcardLines(Utf8Text& text, std::int64_t firstLine = 1);
    ~VcardLines();
    VcardLines(const VcardLines&) = delete;
    VcardLines& operator=(const VcardLines&) = delete;

    enum class Next { Line, End, Error };
    // The next line that is not blank. keep(name): whether its value is
    // wanted. Error: error() says what and where; nothing more is read.
    Next Read(ContentLine& line, const std::function<bool(const std::string& name)>& keep);

    struct Failure {
        std::int64_t line = 0;
        std::string message;
    };
    const Failure& error() const { return error_; }
    // The number of the line the reading stands on (the last one at the end).
    std::int64_t line() const { return line_; }

private:
    int Get();
    int Peek();
    // After a CR or LF was taken: its LF taken too; the next line begins.
    void EndOfPhysicalLine(int c);
    Next Fail(std::int64_t line, std::string message);
    // The steps of Read.
    // The end of the text: End, or Error where it stopped being text.
    Next EndInput();
    // The name and parameters of a line, unfolded, into head: up to the
    // first colon outside quotes, or the line's end (no property);
    // TooLong past kMaxNameBytes, the error told.
    enum class HeadEnd { Colon, LineEnd, TooLong };
    HeadEnd ReadHead(std::string& head, std::int64_t start);
    // The value after the colon to the end of the unfolded line (the soft
    // breaks of quoted-printable taken out), kept when line.kept; Error
    // past the bounds. headBytes: the line's bytes before the value.
    Next ReadValue(ContentLine& line, std::int64_t headBytes);

    Utf8Text& text_;
    std::unique_ptr<char[]> buffer_;
    std::size_t start_ = 0, end_ = 0;
    bool ended_ = false;
    std::int64_t line_;
    Failure error_;
};

}  // namespace vocatrek::cli
