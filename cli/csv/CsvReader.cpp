#include "cli/csv/CsvReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vocatrek::cli {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

constexpr std::string_view kQuoteOutOfPlace =
    "not CSV: a quote out of place (a field holding a quote must be quoted, its quotes doubled)";

std::string TooManyCells() { return "not CSV: more than " + std::to_string(CsvReader::kMaxCells) + " fields in a row"; }

std::string CellTooLong() {
    return "not CSV: a field of more than " + std::to_string(CsvReader::kMaxCellBytes) + " bytes";
}

}  // namespace

CsvReader::CsvReader(Utf8Text& text) : text_(text), buffer_(new char[kBufferBytes]) {}

bool CsvReader::Refill() {
    if (ended_) return false;
    if (at_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + at_, end_ - at_);
        end_ -= at_;
        at_ = 0;
    }
    if (end_ == kBufferBytes) return true;
    const std::size_t got = text_.Read(buffer_.get() + end_, kBufferBytes - end_);
    if (got == 0) {
        ended_ = true;
        return false;
    }
    end_ += got;
    return true;
}

std::size_t CsvReader::PlainRun(std::size_t cellBytes) const {
    // Bytes that need no decision: not the delimiter, a quote, CR or LF;
    // as many as the buffer holds and the cell may still take.
    const std::size_t room = kMaxCellBytes - std::min(cellBytes, kMaxCellBytes);
    const std::size_t end = std::min(end_, at_ + room);
    std::size_t at = at_;
    while (at < end && !stops_[static_cast<unsigned char>(buffer_[at])]) ++at;
    return at - at_;
}

CsvReader::Next CsvReader::Fail(std::int64_t line, std::string message) {
    error_ = {line, std::move(message)};
    return Next::Error;
}

void CsvReader::ChooseDelimiter() {
    started_ = true;
    // The first line, or as much of it as the buffer holds.
    auto lineEnd = [&] {
        return static_cast<std::size_t>(std::find_if(buffer_.get() + at_, buffer_.get() + end_,
                                                     [](char c) { return c == '\n' || c == '\r'; }) -
                                        buffer_.get());
    };
    std::size_t stop = lineEnd();
    while (stop == end_ && end_ < kBufferBytes && Refill()) stop = lineEnd();
    const std::string_view first(buffer_.get() + at_, stop - at_);
    if (first.size() == 5 && first.starts_with("sep=") && first[4] != '"') {
        delimiter_ = first[4];
        MarkStops();
        // The line is the delimiter's, not the header.
        at_ = stop;
        if (at_ < end_ || Refill()) {
            if (buffer_[at_] == '\r') {
                ++at_;
                afterCr_ = true;
            } else if (buffer_[at_] == '\n') {
                ++at_;
            }
        }
        ++line_;
        return;
    }
    std::array<std::size_t, 3> counts{};
    constexpr std::array<char, 3> kCandidates = {',', ';', '\t'};
    bool quoted = false;
    for (char c : first) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        for (std::size_t k = 0; k < kCandidates.size(); ++k) counts[k] += c == kCandidates[k];
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    delimiter_ = *most == 0 ? ',' : kCandidates[static_cast<std::size_t>(most - counts.begin())];
    MarkStops();
}

void CsvReader::MarkStops() {
    stops_.fill(false);
    for (const unsigned char c : {static_cast<unsigned char>(delimiter_), static_cast<unsigned char>('"'),
                                  static_cast<unsigned char>('\r'), static_cast<unsigned char>('\n')})
        stops_[c] = true;
}

// The steps of a byte are inline: a call for each byte of a row costs
// the import an eighth of its time (bench/CsvBench.cpp).
inline bool CsvReader::StartCell(Row& row) {
    if (row.count == kMaxCells) return false;
    if (row.cells.size() == row.count) row.cells.emplace_back();
    row.cell = &row.cells[row.count++];
    row.cell->text.clear();
    row.cell->line = line_;
    return true;
}

inline std::optional<CsvReader::Next> CsvReader::Append(Row& row, char c, bool withRun) {
    if (row.cell->text.size() == kMaxCellBytes) return Fail(row.cell->line, CellTooLong());
    row.cell->text.push_back(c);
    if (withRun) {
        // The rest of the cell's plain bytes at once.
        const std::size_t run = PlainRun(row.cell->text.size());
        row.cell->text.append(buffer_.get() + at_, run);
        at_ += run;
    }
    return std::nullopt;
}

inline std::optional<CsvReader::Next> CsvReader::EndCell(Row& row, char c, bool lineBreak) {
    // An empty line is a row of one empty cell.
    if (row.count == 0 && !StartCell(row)) return Fail(line_, TooManyCells());
    if (lineBreak) {
        afterCr_ = c == '\r';
        ++line_;
        return Next::Row;
    }
    row.state = CellState::FieldStart;
    if (!StartCell(row)) return Fail(line_, TooManyCells());
    return std::nullopt;
}

inline std::optional<CsvReader::Next> CsvReader::ReadCellByte(Row& row, char c, bool lineBreak) {
    switch (row.state) {
        case CellState::FieldStart:
            if (row.count == 0 && !StartCell(row)) return Fail(line_, TooManyCells());
            if (c == '"') {
                row.state = CellState::Quoted;
                row.quoteLine = line_;
                return std::nullopt;
            }
            row.state = CellState::Unquoted;
            return Append(row, c, true);
        case CellState::Unquoted:
            if (c == '"') return Fail(line_, std::string(kQuoteOutOfPlace));
            return Append(row, c, true);
        case CellState::Quoted:
            if (c == '"') {
                row.state = CellState::QuoteInQuoted;
                return std::nullopt;
            }
            // A line break inside quotes: one more line, CR LF one.
            if (lineBreak && (c == '\r' || row.cell->text.empty() || row.cell->text.back() != '\r')) ++line_;
            return Append(row, c, !lineBreak);
        case CellState::QuoteInQuoted:
            // A quote after a quote is one quote of the text; anything
            // else but a delimiter or line break is out of place.
            if (c != '"') return Fail(line_, std::string(kQuoteOutOfPlace));
            row.state = CellState::Quoted;
            return Append(row, c, false);
    }
    return std::nullopt;
}

CsvReader::Next CsvReader::ReadRow(std::vector<CsvCell>& cells, std::size_t& count) {
    if (!started_) ChooseDelimiter();
    count = 0;
    Row row{.cells = cells, .count = count};
    while (at_ < end_ || Refill()) {
        const char c = buffer_[at_++];
        // The LF of a CR LF that ended the last line, perhaps read only now.
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n') continue;
        }
        const bool lineBreak = c == '\n' || c == '\r';
        // Outside quotes a delimiter ends a cell and a line break the row.
        const std::optional<Next> ended = row.state != CellState::Quoted && (c == delimiter_ || lineBreak)
                                              ? EndCell(row, c, lineBreak)
                                              : ReadCellByte(row, c, lineBreak);
        if (ended) return *ended;
    }
    return EndInput(row);
}

CsvReader::Next CsvReader::EndInput(const Row& row) {
    if (text_.invalid())
        return Fail(line_, "the text stops being " + text_.encoding() + " here" +
                               (text_.encoding() == "UTF-8" ? "" : " (is --encoding right?)"));
    if (row.state == CellState::Quoted) return Fail(row.quoteLine, "not CSV: a quoted field opened here is never closed");
    return row.count == 0 ? Next::End : Next::Row;
}

}  // namespace vocatrek::cli

