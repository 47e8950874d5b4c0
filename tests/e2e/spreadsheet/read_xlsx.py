"""Reads a workbook of `vocatrek export --format xlsx` (or of `vocatrek
log --format xlsx`) with openpyxl and checks it against the CSV of the
same rows: the sheet's name ("Shops" unless given), its header row (bold,
frozen, with an autofilter over every row), every cell a text cell
holding exactly the CSV's value, and for the shops columns as wide as
their fields. Prints "ok", or the first difference, and exits 1 on one.

    python3 read_xlsx.py SHOPS.xlsx SHOPS.csv [SHEET]
"""
import csv
import sys

import openpyxl


def main(xlsx_path, csv_path, sheet_name="Shops"):
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    book = openpyxl.load_workbook(xlsx_path)
    if book.sheetnames != [sheet_name]:
        return "sheets: %r" % book.sheetnames
    sheet = book[sheet_name]
    if sheet.freeze_panes != "A2":
        return "frozen at %r, not below the header" % sheet.freeze_panes
    last = openpyxl.utils.get_column_letter(len(rows[0]))
    if sheet.auto_filter.ref != "A1:%s%d" % (last, len(rows)):
        return "autofilter %r over %d rows" % (sheet.auto_filter.ref, len(rows))
    if sheet.max_row != len(rows):
        return "%d rows, the CSV has %d" % (sheet.max_row, len(rows))
    for r, expected in enumerate(rows, start=1):
        for c, value in enumerate(expected, start=1):
            cell = sheet.cell(row=r, column=c)
            got = "" if cell.value is None else cell.value
            if got != value:
                return "cell %s: %r, the CSV has %r" % (cell.coordinate, got, value)
            if cell.value is not None and cell.data_type != "s":
                return "cell %s is of type %r, not text" % (cell.coordinate, cell.data_type)
            if r == 1 and not cell.font.b:
                return "header cell %s is not bold" % cell.coordinate
    name_width = sheet.column_dimensions["B"].width
    if sheet_name == "Shops" and (not name_width or name_width < 32):
        return "the Name column is %r wide, its field 32" % name_width
    return None


if __name__ == "__main__":
    problem = main(*sys.argv[1:4])
    print(problem or "ok")
    sys.exit(1 if problem else 0)
