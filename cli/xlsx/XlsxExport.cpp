#include "cli/xlsx/XlsxExport.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "cli/csv/CsvColumns.h"
#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"
#include "platform/FatalError.h"

namespace vocatrek::cli {

namespace {

constexpr const char* kSheetName = "Shops";

// Characters a column shows: its field's width (the List code is two,
// the date eight), never less than its header, and a little room for the
// autofilter's button.
double ColumnWidth(const CsvColumnSpec& column) {
    std::size_t width = column.field                           ? static_cast<std::size_t>(Spec(*column.field).width)
                        : column.column == CsvColumn::LastSent ? std::size_t{8}
                        : column.column == CsvColumn::Id       ? kCsvIdLength
                                                               : std::size_t{2};
    width = std::max(width, column.name.size());
    return static_cast<double>(width) + 3;
}

// libxlsxwriter tells its failures on standard error in lines of its
// own ("[ERROR][packager.c:1541]: ..."), naming the hidden work file with
// its bytes as they are; the command says each failure in one line of
// its own words. So standard error goes to /dev/null while the library
// makes or writes the workbook, and comes back as it was.
class LibraryQuiet {
public:
    LibraryQuiet() {
        std::fflush(stderr);
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    LibraryQuiet(const LibraryQuiet&) = delete;
    LibraryQuiet& operator=(const LibraryQuiet&) = delete;
    ~LibraryQuiet() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

private:
    int saved_ = -1;
};

// The columns of the shops' sheet, those of the CSV.
std::vector<XlsxColumn> ShopColumns() {
    std::vector<XlsxColumn> columns;
    for (const CsvColumnSpec& column : kCsvColumns) columns.push_back({column.name, ColumnWidth(column)});
    return columns;
}

}  // namespace

XlsxWriter::XlsxWriter(const std::string& path, std::string name)
    : XlsxWriter(path, std::move(name), kSheetName, ShopColumns()) {}

XlsxWriter::XlsxWriter(const std::string& path, std::string name, const char* sheet,
                       std::span<const XlsxColumn> columns)
    : name_(std::move(name)), lastColumn_(static_cast<lxw_col_t>(columns.size() - 1)) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const LibraryQuiet quiet;
    workbook_ = workbook_new_opt(path.c_str(), &options);
    if (workbook_ == nullptr) throw FatalError{"write", name_, errno, errno == 0 ? "the workbook could not be made" : ""};
    try {
        sheet_ = workbook_add_worksheet(workbook_, sheet);
        bold_ = workbook_add_format(workbook_);
        if (sheet_ == nullptr || bold_ == nullptr) throw FatalError{"write", name_, ENOMEM, {}};
        format_set_bold(bold_);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const auto column = static_cast<lxw_col_t>(k);
            Check(worksheet_set_column(sheet_, column, column, columns[k].width, nullptr));
            const std::string header(columns[k].name);
            Check(worksheet_write_string(sheet_, 0, column, header.c_str(), bold_));
        }
        worksheet_freeze_panes(sheet_, 1, 0);
    } catch (...) {
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
        throw;
    }
}

XlsxWriter::~XlsxWriter() {
    // A workbook never closed is freed without writing its file.
    if (workbook_ != nullptr) lxw_workbook_free(workbook_);
}

void XlsxWriter::Check(int error) {
    if (error != LXW_NO_ERROR) throw FatalError{"write", name_, 0, lxw_strerror(static_cast<lxw_error>(error))};
}

void XlsxWriter::AddRow(std::string_view code, const RecordBytes& record, const std::string& id) {
    if (rows_ == kMaxXlsxShops)
        throw FatalError{"write", name_, 0,
                         "a sheet holds at most " + std::to_string(kMaxXlsxShops) +
                             " shops; export fewer states at a time (--state)"};
    std::vector<std::string> texts;
    for (const CsvColumnSpec& column : kCsvColumns)
        texts.push_back(column.field                           ? FieldToUtf8(record, *column.field)
                        : column.column == CsvColumn::List     ? std::string(code)
                        : column.column == CsvColumn::LastSent ? LastSentText(record)
                                                               : id);
    AddRow(texts);
}

void XlsxWriter::AddRow(std::span<const std::string> texts) {
    if (rows_ == kMaxXlsxShops)
        throw FatalError{"write", name_, 0, "a sheet holds at most " + std::to_string(kMaxXlsxShops) + " rows"};
    const auto row = static_cast<lxw_row_t>(++rows_);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // An empty text is no cell at all, as in a sheet typed by hand.
        if (!texts[k].empty())
            Check(worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(k), texts[k].c_str(), nullptr));
    }
}

void XlsxWriter::Close() {
    Check(worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(rows_), lastColumn_));
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    lxw_error error = LXW_NO_ERROR;
    int cause = 0;
    {
        const LibraryQuiet quiet;
        errno = 0;
        error = workbook_close(workbook);
        cause = errno;
    }
    if (error != LXW_NO_ERROR) {
        throw FatalError{"write", name_, cause, cause == 0 ? lxw_strerror(error) : ""};
    }
}

}  // namespace vocatrek::cli
