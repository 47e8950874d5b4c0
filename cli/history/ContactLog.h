#pragma once
// The work-search log: the contacts of a range of days, oldest first, as
// pages a job seeker can hand to an unemployment office. Each contact is
// a block (date, employer, address, city, state and zip, phone, the
// person contacted, method, position, result, reference, next step and
// note); a page is 60 lines, a title on top (the claimant and claim id
// under it when the claim has them) and a footer at the bottom, and no
// block is split between pages. The pages go by claim week: each week
// starts a page of its own, headed by its week-ending date. The lines are
// code page 437, at most 78 characters, with no control byte (one in a
// shop's field is printed as a blank), so the same pages go to a
// terminal (as UTF-8) and to the printer.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/history/CalendarDate.h"
#include "store/history/ClaimWeeks.h"
#include "store/history/ContactHistory.h"

namespace vocatrek::cli {

inline constexpr int kLogPageLines = 60;

struct LogRange {
    CalendarDate from, to;  // both days included
};

// The contacts dated within the range, of the states given by code (all
// when none), oldest first; one day's in the order they were written.
// An activity that names no shop is in every state's log.
std::vector<Contact> ContactsInRange(const ContactHistory& history, const LogRange& range,
                                     const std::vector<std::string>& states);

// "Monday 05/04/2026".
std::string LongDate(const CalendarDate& date);

// The lines of a contact's block on a page.
std::size_t BlockLines(const Contact& contact);
// The same of one contact after another, in room kept from one to the next.
class BlockLineCounter {
public:
    BlockLineCounter();
    BlockLineCounter(const BlockLineCounter&) = delete;
    BlockLineCounter& operator=(const BlockLineCounter&) = delete;
    ~BlockLineCounter();
    std::size_t operator()(const Contact& contact);

private:
    struct Texts;
    std::unique_ptr<Texts> texts_;
};

// Where the pages break, from each block's week and lines in the order
// they are written: what the pages are laid out by, and counted by
// before the first is written (every footer says how many there are).
class LogPaging {
public:
    explicit LogPaging(const Settings& claim);
    // The next block, of the week ending on ends and of so many lines:
    // true when it starts a page, continued when that page goes on with
    // the week of the page before.
    bool Place(const CalendarDate& ends, std::size_t lines, bool& continued);
    std::size_t pages() const { return pages_; }

private:
    std::size_t room_;  // the lines of blocks a page holds
    std::size_t pages_ = 0, used_ = 0;
    CalendarDate week_{};
};

// Where the pages' lines go as they are written: each line in code page
// 437 without its line end, and the end of each page after its last.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Line(std::string_view cp437) = 0;
    virtual void EndPage() {}
};

// The pages of a log written one at a time, the contacts given in the
// order the paging was counted in; kLogPageLines lines a page.
class LogPageWriter {
public:
    LogPageWriter(const LogRange& range, const Settings& claim, std::size_t contacts, std::size_t pages,
                  LogSink& sink);
    LogPageWriter(const LogPageWriter&) = delete;
    LogPageWriter& operator=(const LogPageWriter&) = delete;
    ~LogPageWriter();

    void Add(const Contact& contact);
    // The last page written.
    void Finish();
    // The lines written so far.
    std::size_t lines() const { return written_; }

private:
    struct Room;
    void Write(std::string_view line);
    void EndPage();

    const LogRange& range_;
    const Settings& claim_;
    LogPaging paging_;
    std::string count_;
    std::size_t pages_;
    LogSink& sink_;
    std::unique_ptr<Room> room_;  // the texts of a block, kept from one to the next
    std::size_t pageNumber_ = 0, written_ = 0;
};

// The pages of the log of these contacts (in the order given): kLogPageLines
// lines each, without line ends. Pre: contacts is not empty.
std::vector<std::string> LogPages(const std::vector<Contact>& contacts, const LogRange& range,
                                  const Settings& claim = TypedSettings({}));

}  // namespace vocatrek::cli
