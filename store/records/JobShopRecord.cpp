#include "store/records/JobShopRecord.h"

#include <algorithm>

namespace vocatrek {

std::string FitToWidth(std::string_view text, int width) {
    std::string out(text.substr(0, static_cast<std::size_t>(width)));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

RecordBytes PackRecord(const JobShopRecord& record) {
    RecordBytes bytes;
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldSpec& s = kFieldSpecs[i];
        std::string value = FitToWidth(record.fields[i], s.width);
        std::copy(value.begin(), value.end(), bytes.begin() + s.offset);
    }
    return bytes;
}

JobShopRecord UnpackRecord(const RecordBytes& bytes) {
    JobShopRecord record;
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldSpec& s = kFieldSpecs[i];
        record.fields[i].assign(bytes.data() + s.offset, static_cast<std::size_t>(s.width));
    }
    return record;
}

JobShopRecord BlankRecord() {
    RecordBytes bytes;
    bytes.fill(' ');
    return UnpackRecord(bytes);
}

}  // namespace vocatrek
