#pragma once
// Shops as a spreadsheet (.xlsx, through libxlsxwriter): one sheet
// "Shops" with the columns of the CSV, every cell a text cell, so zip
// codes, phone numbers and dates stay exactly as stored and a cell that
// starts with =, +, - or @ is text, never a formula. The header row is
// bold and frozen, with an autofilter; each column is as wide as its
// field. Rows go to disk as they come (the library's constant-memory
// mode), so a whole directory takes no more memory than one row.

#include <cstdint>
#include <string>
#include <string_view>

#include "store/records/JobShopRecord.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vocatrek::cli {

// A sheet has 1,048,576 rows, the first of them the header.
inline constexpr std::uint32_t kMaxXlsxShops = 1048575;

class XlsxWriter {
public:
    // Starts the workbook that Close writes to path; name is what
    // messages call it. FatalError("write", name) when it cannot start.
    XlsxWriter(const std::string& path, std::string name);
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;
    // Frees the workbook unless Close wrote it.
    ~XlsxWriter();

    // One row for the shop of state file `code` ("CA").
    void AddRow(std::string_view code, const RecordBytes& record);
    // Writes the file; FatalError("write", name) with the library's
    // reason when it cannot.
    void Close();

private:
    void Check(int error);

    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    std::string name_;
    std::uint32_t rows_ = 0;  // written below the header
};

}  // namespace vocatrek::cli
