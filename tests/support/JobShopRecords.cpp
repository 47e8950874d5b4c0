/*
 * Builds sample records and converts between records and the bytes of a file. The sample makers
 * all go through Record; Bytes packs one record, and the file builders join such pieces with
 * nothing between them. RecordsIn cuts the bytes at the same fixed size, and NamesIn reads the
 * names from its result.
 */
#include "tests/support/JobShopRecords.h"

#include <algorithm>

namespace vocatrek::testing {

JobShopRecord Record(const ShopFields& f) {
    // The thirteen fields in file order.
    return {{f.name, f.address, f.city, f.state, f.zip, f.attention, f.phone, f.fax, f.lastSent1,
             f.lastSent2, f.lastSent3, f.misc, f.status}};
}

JobShopRecord Shop(const std::string& name, const std::string& status, const std::string& address) {
    return Record({.name = name, .address = address, .city = "SPRINGFIELD", .state = "IL",
                   .zip = "62701", .attention = "HIRING DESK", .phone = "(217) 555-0100",
                   .fax = "(217) 555-0199", .lastSent1 = "01", .lastSent2 = "02",
                   .lastSent3 = "03", .misc = "CAD DRAFTING", .status = status});
}

JobShopRecord SampleRecord(const std::string& name, char status) {
    // The name is worked into several fields: "Acme" gives the address "1 Acme Road" and the city
    // "Acme City". Phone, fax, state, zip and the sent fields are the same in every sample.
    return Record({.name = name, .address = "1 " + name + " Road", .city = name + " City",
                   .state = "AL", .zip = "35001", .attention = "Ms " + name,
                   .phone = "(205) 555-0101", .fax = "(205) 555-0199", .lastSent1 = "01",
                   .lastSent2 = "02", .lastSent3 = "93", .misc = name + " misc",
                   .status = std::string(1, status)});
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

std::string FileOfShopsNamed(std::initializer_list<std::string> names) {
    std::string out;
    for (const std::string& name : names) out += Bytes(Record({.name = name}));
    return out;
}

std::vector<JobShopRecord> RecordsIn(const std::string& fileBytes) {
    std::vector<JobShopRecord> records;
    // Goes on only while a whole record fits. With 186-byte records, 400 bytes give records at 0
    // and 186; the one at 372 would end at 558, so the last 28 bytes are dropped.
    for (std::size_t at = 0; at + kRecordBytes <= fileBytes.size(); at += kRecordBytes) {
        RecordBytes packed;
        std::copy_n(fileBytes.begin() + static_cast<std::ptrdiff_t>(at), kRecordBytes, packed.begin());
        records.push_back(UnpackRecord(packed));
    }
    return records;
}

std::vector<std::string> NamesIn(const std::string& fileBytes) {
    std::vector<std::string> names;
    for (const JobShopRecord& r : RecordsIn(fileBytes)) {
        std::string name = r[Field::Name];
        // For a name of blanks only, find_last_not_of returns npos, which plus one wraps to 0, so
        // the whole string is erased and an empty name is listed.
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

}  // namespace vocatrek::testing
