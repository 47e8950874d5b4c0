#pragma once
// A spreadsheet (.xlsx, through libxlsxwriter) of one sheet: the shops
// ("Shops", the columns of the CSV) or any table of texts (the
// work-search log). Every cell is a text cell, so zip codes, phone
// numbers and dates stay exactly as stored and a cell that starts with
// =, +, - or @ is text, never a formula. The header row is bold and
// frozen, with an autofilter; each column is as wide as its field. Rows
// go to disk as they come (the library's constant-memory mode), so a
// whole directory takes no more memory than one row.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/JobShopRecord.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vocatrek::cli {

// A sheet has 1,048,576 rows, the first of them the header.
inline constexpr std::uint32_t kMaxXlsxShops = 1048575;

// A column of a sheet: its header and how many characters it shows.
struct XlsxColumn {
    std::string_view name;
    double width = 0;
};

class XlsxWriter {
public:
    // Starts the workbook that Close writes to path, a sheet of shops;
    // name is what messages call it. FatalError("write", name) when it
    // cannot start.
    XlsxWriter(const std::string& path, std::string name);
    // The same with a sheet of these columns, named sheet.
    XlsxWriter(const std::string& path, std::string name, const char* sheet, std::span<const XlsxColumn> columns);
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;
    // Frees the workbook unless Close wrote it.
    ~XlsxWriter();

    // One row for the shop of state file `code` ("CA"), its Id last.
    void AddRow(std::string_view code, const RecordBytes& record, const std::string& id);
    // One row of texts (UTF-8), a cell a column; an empty text no cell.
    void AddRow(std::span<const std::string> texts);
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
    std::uint16_t lastColumn_ = 0;  // lxw_col_t
};

}  // namespace vocatrek::cli
