#pragma once
// CSV as people have it, read a row at a time from UTF-8 text: the
// delimiter taken from the header line (comma, semicolon or tab, whichever
// it holds most of; a first line "sep=;" names it outright), fields quoted
// by RFC 4180 (quotes doubled, delimiters and line breaks inside quotes),
// lines ended by LF, CR LF or CR alone. Strict: a quote out of place is an
// error, never guessed around. Each cell carries the line it starts on, so
// every message can name the line a person sees in an editor.
//
// Memory is one input buffer and the cells of one row: a cell longer than
// kMaxCellBytes or a row of more than kMaxCells cells ends the reading
// with an error (no CSV a person keeps has them; /dev/zero has).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/input/TextDecoding.h"

namespace vocatrek::cli {

struct CsvCell {
    std::string text;
    std::int64_t line = 0;  // where the cell starts, from 1
};

// Why the reading stopped short of the end.
struct CsvError {
    std::int64_t line = 0;
    std::string message;
};

class CsvReader {
public:
    static constexpr std::size_t kMaxCellBytes = 64 * 1024;
    static constexpr std::size_t kMaxCells = 1024;

    explicit CsvReader(Utf8Text& text);
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    enum class Next { Row, End, Error };
    // The next row's cells (the vector and its strings reused from row to
    // row); End after the last; Error when the input is not CSV, then
    // error() says where and why.
    Next ReadRow(std::vector<CsvCell>& cells, std::size_t& count);

    const CsvError& error() const { return error_; }
    char delimiter() const { return delimiter_; }

private:
    enum class CellState { FieldStart, Unquoted, Quoted, QuoteInQuoted };
    // The row ReadRow is reading: its cells so far, the one being filled,
    // where its quoted field opened.
    struct Row {
        std::vector<CsvCell>& cells;
        std::size_t& count;
        CellState state = CellState::FieldStart;
        std::int64_t quoteLine = 0;
        CsvCell* cell = nullptr;
    };
    // The steps of ReadRow. Those of a byte return how the row ends, or
    // none to read on.
    // A delimiter or line break outside quotes: the next cell, or the row's end.
    std::optional<Next> EndCell(Row& row, char c, bool lineBreak);
    // Any other byte, by where in its cell it stands.
    std::optional<Next> ReadCellByte(Row& row, char c, bool lineBreak);
    // c appended to the cell (with the plain bytes after it when withRun);
    // an error when the cell would grow past kMaxCellBytes.
    std::optional<Next> Append(Row& row, char c, bool withRun);
    // False when the row has kMaxCells cells already.
    bool StartCell(Row& row);
    // The end of the input: the last row, the end, or why it is no CSV.
    Next EndInput(const Row& row);
    bool Refill();
    void ChooseDelimiter();
    void MarkStops();
    // How many bytes from at_ on are plain text of a cell of cellBytes.
    std::size_t PlainRun(std::size_t cellBytes) const;
    Next Fail(std::int64_t line, std::string message);

    Utf8Text& text_;
    std::unique_ptr<char[]> buffer_;
    std::size_t at_ = 0, end_ = 0;
    bool ended_ = false;
    bool started_ = false;
    bool afterCr_ = false;  // a CR ended the last line: an LF next is its part
    char delimiter_ = ',';
    std::array<bool, 256> stops_{};  // the bytes that end a run of plain text
    std::int64_t line_ = 1;
    CsvError error_;
};

}  // namespace vocatrek::cli
