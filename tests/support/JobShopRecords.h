#pragma once
// Building job-shop records and record files in tests.

#include <string>
#include <vector>

#include "store/JobShopRecord.h"

namespace vocatrek::testing {

// A record with the given Name and Status; the other fields filled with
// plain sample values (Address and City differ by name, so whole-record
// comparisons see more than the name).
JobShopRecord Shop(const std::string& name, const std::string& status = "N",
                   const std::string& address = "12 MAIN ST");

// The bytes of a state file holding these records in this order.
std::string RecordFile(const std::vector<JobShopRecord>& records);

// The 186 bytes of one record, as text.
std::string Bytes(const JobShopRecord& record);

// The Name of every whole record of a state file's bytes, trailing
// spaces removed.
std::vector<std::string> NamesIn(const std::string& fileBytes);

}  // namespace vocatrek::testing
