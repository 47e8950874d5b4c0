#pragma once
// The field editor's rules for what a record field may hold once it is
// stored: the one piece of code behind the edit and add screens and the
// import of the command line, so a shop typed in and a shop imported are
// stored alike.

#include <string>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek {

// The texts a blank Attention, Phone or Fax becomes; each fills its field.
inline constexpr std::string_view kDefaultAttention = "Engineering Placement Mgr ";
inline constexpr std::string_view kDefaultNumber = "None          ";

// Name and State in capitals (a to z only: the accented letters of code
// page 437 keep their case); a blank Attention, Phone or Fax (empty or all
// spaces) becomes its default. Every other field is left as it is.
void ApplyFieldRule(Field field, std::string& value);

// A Zip a spreadsheet read as a number (one to four digits: "1607" for
// "01607") given back its leading zeros; true when it was. What import
// and the contact history both read a Zip by.
bool GiveZipItsZeros(std::string& zip);

}  // namespace vocatrek
