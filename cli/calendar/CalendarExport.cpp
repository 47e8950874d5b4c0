#include "cli/calendar/CalendarExport.h"

#include <ostream>

#include "cli/calendar/CalendarVdir.h"
#include "cli/calendar/IcsText.h"
#include "cli/output/OutputBuffer.h"
#include "store/files/OutputFile.h"

namespace vocatrek::cli {

namespace {

void WriteCalendar(StateFileReader& reader, const ContactHistory& history, const CalendarChoice& choice,
                   const CalendarMoment& moment, OutputBuffer& out) {
    const std::string stamp = IcsStamp(moment.now);
    std::string text;
    AppendCalendarBegin(text);
    out.Append(text);
    WalkCalendarItems(reader, history, choice, moment.today,
                      {.item =
                           [&](const CalendarItem& item) {
                               text.clear();
                               AppendCalendarItem(text, item, stamp);
                               out.Append(text);
                           },
                       .stateDone = {}});
    text.clear();
    AppendCalendarEnd(text);
    out.Append(text);
    out.Flush();
}

CalendarChoice ChoiceOf(const ExportOptions& options) {
    return {.days = *options.days, .states = options.states, .from = options.from, .to = options.to};
}

}  // namespace

int RunCalendarExport(FileIo& io, const ExportOptions& options, const CalendarMoment& moment, std::ostream& out,
                      std::ostream& err, const PauseFor& pause) {
    const CalendarChoice choice = ChoiceOf(options);
    if (options.format == ExportFormat::IcsVdir) return WriteCalendarVdir(io, options, choice, moment, out, err, pause);
    StateFileReader reader(io, err);
    const ContactHistory history = ReadContactHistory(io);
    if (options.outputFile.empty() || options.outputFile == "-") {
        OutputBuffer buffer(out);
        WriteCalendar(reader, history, choice, moment, buffer);
    } else {
        OutputFile file(io, options.outputFile);
        OutputBuffer buffer(io, file.fd(), file.name());
        WriteCalendar(reader, history, choice, moment, buffer);
        file.Commit();
    }
    return reader.passedOver() ? kFailed : kDone;
}

}  // namespace vocatrek::cli
