#pragma once
// Building job-shop records and record files in tests, unit and
// end-to-end alike: one builder (Record) and the sample shops made with it.

#include <initializer_list>
#include <string>
#include <vector>

#include "store/records/JobShopRecord.h"

namespace vocatrek::testing {

// Every field of a record by name, in file order; a field not given is
// blank, Status "N".
struct ShopFields {
    std::string name = {}, address = {}, city = {}, state = {}, zip = {}, attention = {};
    std::string phone = {}, fax = {}, lastSent1 = {}, lastSent2 = {}, lastSent3 = {}, misc = {};
    std::string status = "N";
};
JobShopRecord Record(const ShopFields& fields);

// A record with the given Name and Status; the other fields filled with
// plain sample values (Address and City differ by name, so whole-record
// comparisons see more than the name).
JobShopRecord Shop(const std::string& name, const std::string& status = "N",
                   const std::string& address = "12 MAIN ST");

// A record with the given name and the other fields filled from it, so
// records are told apart in every field; Status "N".
JobShopRecord SampleRecord(const std::string& name, char status = 'N');

// The bytes of a state file holding these records in this order.
std::string RecordFile(const std::vector<JobShopRecord>& records);
// A state file of shops that have a Name and nothing else (Status "N").
std::string FileOfShopsNamed(std::initializer_list<std::string> names);

// The 186 bytes of one record, as text.
std::string Bytes(const JobShopRecord& record);

// The records of a state file's bytes; a trailing piece is left out.
std::vector<JobShopRecord> RecordsIn(const std::string& fileBytes);
// The Name of every whole record of a state file's bytes, trailing
// spaces removed.
std::vector<std::string> NamesIn(const std::string& fileBytes);

}  // namespace vocatrek::testing
