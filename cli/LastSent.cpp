#include "cli/LastSent.h"

#include "cli/FieldText.h"

namespace vocatrek::cli {

std::string LastSentText(const RecordBytes& record) {
    const std::string_view month = TrimTrailingBlanks(FieldBytes(record, Field::LastSent1));
    const std::string_view day = TrimTrailingBlanks(FieldBytes(record, Field::LastSent2));
    const std::string_view year = TrimTrailingBlanks(FieldBytes(record, Field::LastSent3));
    if (month.empty() && day.empty() && year.empty()) return {};
    return Cp437TextToUtf8(month) + "/" + Cp437TextToUtf8(day) + "/" + Cp437TextToUtf8(year);
}

}  // namespace vocatrek::cli
