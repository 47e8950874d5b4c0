#include "cli/text/LastSent.h"

#include "cli/text/FieldText.h"

namespace vocatrek::cli {

std::size_t LastSentBytes(const RecordBytes& record, char (&out)[kLastSentBytes]) {
    const std::string_view parts[] = {TrimTrailingBlanks(FieldBytes(record, Field::LastSent1)),
                                      TrimTrailingBlanks(FieldBytes(record, Field::LastSent2)),
                                      TrimTrailingBlanks(FieldBytes(record, Field::LastSent3))};
    if (parts[0].empty() && parts[1].empty() && parts[2].empty()) return 0;
    std::size_t n = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) out[n++] = '/';
        for (char c : parts[k]) out[n++] = c;
    }
    return n;
}

std::string LastSentText(const RecordBytes& record) {
    char bytes[kLastSentBytes];
    return Cp437TextToUtf8(std::string_view(bytes, LastSentBytes(record, bytes)));
}

}  // namespace vocatrek::cli
