#pragma once
// `export --format ics-vdir -o DIR`: the items of CalendarWalk.h as a
// folder of one calendar an item ("<uid>.ics": "<uuid>-follow-up.ics",
// "<uuid>-next-step.ics"), the form vdirsyncer's filesystem storage
// keeps with fileext ".ics", kept in step on the folder machinery the
// cards' is (cli/vdir/ItemFolder.h: the folder's lock, work files
// renamed into place, never through a link, nothing that blocks).
//
// In this order, under the folder's lock:
//  1. The follow-up tasks a phone marked done (IcsItemFile.h) are taken
//     in as contacts (FollowUpsDone.h), under the data directory's
//     locks: the follow-up rule then counts them.
//  2. Every item chosen is written: a new or changed one whole, renamed
//     into place; one whose text is the file's is left alone. An item
//     whose file differs only in DTSTAMP keeps the file's (the stamp is
//     when it last changed), and a task due for want of any contact date
//     keeps the day it first fell due, so a sync sends only real changes.
//  3. An item of Vocatrek's not written now is removed (its shop no
//     longer due, its step past, out of the days chosen, its task done),
//     but only of a state chosen and read through: with --state the
//     others' items stay. Vocatrek's are the files under a name of its
//     items that carry its mark (X-VOCATREK-ITEM) or the UID of that name
//     (a phone may drop the mark, never the UID); any other file of DIR
//     is never touched.
// The last line: "N items in DIR: a added, r rewritten, u unchanged, d
// removed, t taken in". The memory held does not grow with the items.

#include <iosfwd>

#include "cli/WaitForOtherCopy.h"
#include "cli/calendar/CalendarWalk.h"
#include "cli/commands/ExportCommand.h"
#include "store/files/FileIo.h"

namespace vocatrek::cli {

// Pre: options.format is IcsVdir and options.outputFile is the folder.
int WriteCalendarVdir(FileIo& io, const ExportOptions& options, const CalendarChoice& choice,
                      const CalendarMoment& moment, std::ostream& out, std::ostream& err, const PauseFor& pause);

}  // namespace vocatrek::cli
