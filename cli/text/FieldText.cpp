#include "cli/text/FieldText.h"

namespace vocatrek::cli {

std::string FieldToUtf8(const RecordBytes& record, Field field) {
    return Cp437TextToUtf8(FieldBytes(record, field));
}

}  // namespace vocatrek::cli
