#include "tests/support/JobShopRecords.h"

namespace vocatrek::testing {

JobShopRecord Shop(const std::string& name, const std::string& status, const std::string& address) {
    JobShopRecord r;
    r[Field::Name] = name;
    r[Field::Address] = address;
    r[Field::City] = "SPRINGFIELD";
    r[Field::State] = "IL";
    r[Field::Zip] = "62701";
    r[Field::Attention] = "HIRING DESK";
    r[Field::Phone] = "(217) 555-0100";
    r[Field::Fax] = "(217) 555-0199";
    r[Field::LastSent1] = "01";
    r[Field::LastSent2] = "02";
    r[Field::LastSent3] = "03";
    r[Field::Misc] = "CAD DRAFTING";
    r[Field::Status] = status;
    return r;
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
