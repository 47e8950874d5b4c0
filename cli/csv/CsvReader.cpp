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

CsvReader::Next CsvReader::ReadRow(std::vector<CsvCell>& cells, std::size_t& count) {
    if (!started_) ChooseDelimiter();
    count = 0;
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted } state = State::FieldStart;
    std::int64_t quoteLine = 0;
    CsvCell* cell = nullptr;
    auto startCell = [&]() -> bool {
        if (count == kMaxCells) return false;
        if (cells.size() == count) cells.emplace_back();
        cell = &cells[count++];
        cell->text.clear();
        cell->line = line_;
        return true;
    };
    auto append = [&](char c) -> bool {
        if (cell->text.size() == kMaxCellBytes) return false;
        cell->text.push_back(c);
        return true;
    };
    // The rest of the cell's plain bytes at once.
    auto appendRun = [&] {
        const std::size_t run = PlainRun(cell->text.size());
        cell->text.append(buffer_.get() + at_, run);
        at_ += run;
    };
    while (true) {
        if (at_ == end_ && !Refill()) break;
        const char c = buffer_[at_++];
        // The LF of a CR LF that ended the last line, perhaps read only now.
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n') continue;
        }
        const bool lineBreak = c == '\n' || c == '\r';
        // Outside quotes a delimiter ends a cell and a line break the row
        // (an empty line is a row of one empty cell).
        if (state != State::Quoted && (c == delimiter_ || lineBreak)) {
            if (count == 0 && !startCell()) return Fail(line_, TooManyCells());
            if (lineBreak) {
                afterCr_ = c == '\r';
                ++line_;
                return Next::Row;
            }
            state = State::FieldStart;
            if (!startCell()) return Fail(line_, TooManyCells());
            continue;
        }
        switch (state) {
            case State::FieldStart:
                if (count == 0 && !startCell()) return Fail(line_, TooManyCells());
                if (c == '"') {
                    state = State::Quoted;
                    quoteLine = line_;
                    break;
                }
                state = State::Unquoted;
                if (!append(c)) return Fail(cell->line, CellTooLong());
                appendRun();
                break;
            case State::Unquoted:
                if (c == '"') return Fail(line_, std::string(kQuoteOutOfPlace));
                if (!append(c)) return Fail(cell->line, CellTooLong());
                appendRun();
                break;
            case State::Quoted:
                if (c == '"') {
                    state = State::QuoteInQuoted;
                    break;
                }
                if (lineBreak) {
                    // A line break inside quotes: one more line, CR LF one.
                    if (c == '\r' || cell->text.empty() || cell->text.back() != '\r') ++line_;
                }
                if (!append(c)) return Fail(cell->line, CellTooLong());
                if (!lineBreak) appendRun();
                break;
            case State::QuoteInQuoted:
                // A quote after a quote is one quote of the text; anything
                // else but a delimiter or line break is out of place.
                if (c != '"') return Fail(line_, std::string(kQuoteOutOfPlace));
                state = State::Quoted;
                if (!append(c)) return Fail(cell->line, CellTooLong());
                break;
        }
    }
    if (text_.invalid())
        return Fail(line_, "the text stops being " + text_.encoding() + " here" +
                               (text_.encoding() == "UTF-8" ? "" : " (is --encoding right?)"));
    if (state == State::Quoted) return Fail(quoteLine, "not CSV: a quoted field opened here is never closed");
    return count == 0 ? Next::End : Next::Row;
}

}  // namespace vocatrek::cli

