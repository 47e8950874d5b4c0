#include "cli/CsvExport.h"

#include "cli/CsvColumns.h"
#include "cli/FieldText.h"
#include "cli/LastSent.h"

namespace vocatrek::cli {

void AppendCsvField(std::string& out, std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += utf8;
        return;
    }
    out += '"';
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvHeader(std::string& out) {
    for (const CsvColumnSpec& column : kCsvColumns) {
        if (column.column != CsvColumn::List) out += ',';
        out += column.name;
    }
    out += "\r\n";
}

void AppendCsvRow(std::string& out, std::string_view code, const RecordBytes& record) {
    for (const CsvColumnSpec& column : kCsvColumns) {
        if (column.column != CsvColumn::List) out += ',';
        if (column.field)
            AppendCsvField(out, FieldToUtf8(record, *column.field));
        else if (column.column == CsvColumn::List)
            AppendCsvField(out, code);
        else
            AppendCsvField(out, LastSentText(record));
    }
    out += "\r\n";
}

}  // namespace vocatrek::cli
