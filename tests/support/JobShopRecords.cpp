#include "tests/support/JobShopRecords.h"

namespace vocatrek::testing {

JobShopRecord Shop(const std::string& name, const std::string& status, const std::string& address) {
    // The thirteen fields in file order.
    return {{name, address, "SPRINGFIELD", "IL", "62701", "HIRING DESK", "(217) 555-0100",
             "(217) 555-0199", "01", "02", "03", "CAD DRAFTING", status}};
}

std::string Bytes(const JobShopRecord& record) {
    RecordBytes b = PackRecord(record);
    return std::string(b.begin(), b.end());
}

std::string RecordFile(const std::vector<JobShopRecord>& records) {
    std::string out;
    for (const JobShopRecord& r : records) out += Bytes(r);
    return out;
}

std::vector<std::string> NamesIn(const std::string& fileBytes) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at + kRecordBytes <= fileBytes.size(); at += kRecordBytes) {
        std::string name = fileBytes.substr(at, static_cast<std::size_t>(Spec(Field::Name).width));
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

}  // namespace vocatrek::testing
