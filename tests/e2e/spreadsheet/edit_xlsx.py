"""Edits a workbook of `vocatrek export --format xlsx` with openpyxl as a
user edits it in a spreadsheet program, and saves it under another name:

    python3 edit_xlsx.py IN.xlsx OUT.xlsx EDIT...

Each EDIT is one of
    set NAME COLUMN VALUE     the cell of the shop named NAME in the column
                              of that header made VALUE (text)
    drop COLUMN               the column taken out
    add NAME COLUMN=VALUE...  a new last row like the shop's, with those
                              cells changed (an empty VALUE empties one)
A cell typed is text, as a sheet of text cells keeps what is typed.
Prints nothing; exits 1 with the reason when an edit names no shop or
no column.
"""
import sys

import openpyxl


def column_of(sheet, header):
    for cell in sheet[1]:
        if cell.value == header:
            return cell.column
    raise SystemExit("no column %r" % header)


def row_of(sheet, name):
    names = column_of(sheet, "Name")
    for row in range(2, sheet.max_row + 1):
        if sheet.cell(row=row, column=names).value == name:
            return row
    raise SystemExit("no shop %r" % name)


def put(cell, value):
    cell.value = value if value else None
    cell.data_type = "s"


def main(source, target, edits):
    book = openpyxl.load_workbook(source)
    sheet = book["Shops"]
    at = 0
    while at < len(edits):
        what = edits[at]
        if what == "set":
            name, header, value = edits[at + 1:at + 4]
            put(sheet.cell(row=row_of(sheet, name), column=column_of(sheet, header)), value)
            at += 4
        elif what == "drop":
            sheet.delete_cols(column_of(sheet, edits[at + 1]))
            at += 2
        elif what == "add":
            like = row_of(sheet, edits[at + 1])
            new = sheet.max_row + 1
            for cell in sheet[like]:
                put(sheet.cell(row=new, column=cell.column), cell.value)
            at += 2
            while at < len(edits) and "=" in edits[at]:
                header, value = edits[at].split("=", 1)
                put(sheet.cell(row=new, column=column_of(sheet, header)), value)
                at += 1
        else:
            raise SystemExit("no edit %r" % what)
    book.save(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
