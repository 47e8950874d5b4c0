"""Reads the calendar of `vocatrek export --format ics` (a file), or the
items of `--format ics-vdir` (every .ics file of a folder, each a
calendar of one item), with python3-icalendar, and checks every item:
the octets of each line (CR LF ended, at most 75, no UTF-8 character
split by folding), VERSION 2.0 and the PRODID; a VTODO's UID, DTSTAMP,
SUMMARY "Follow up: ...", an all-day DUE and CATEGORIES Vocatrek; a
VEVENT's UID, DTSTAMP, SUMMARY "Interview: ..." or "Next step: ...", an
all-day DTSTART with DTEND the next day, CATEGORIES Vocatrek and a
DISPLAY alarm a day before. Prints one line an item, tab-separated: the
component, its UID, its SUMMARY and its day (DUE or DTSTART, YYYY-MM-DD),
in the order met (a folder's files by name); or the first problem, and
exits 1 on one.

    python3 read_ics.py FILE.ics|DIR
"""
import datetime
import os
import sys

import icalendar

PRODID = "-//Vocatrek//Vocatrek 1.0//EN"


def check_lines(name, raw):
    if not raw.endswith(b"\r\n"):
        return "%s: does not end in CR LF" % name
    for number, line in enumerate(raw[:-2].split(b"\r\n"), start=1):
        if b"\n" in line or b"\r" in line:
            return "%s:%d: a line end that is not CR LF" % (name, number)
        if len(line) > 75:
            return "%s:%d: %d octets" % (name, number, len(line))
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            return "%s:%d: a character split by folding, or no UTF-8" % (name, number)
    return None


def is_day(value):
    return isinstance(value, datetime.date) and not isinstance(value, datetime.datetime)


def categories(component):
    value = component.get("CATEGORIES")
    if value is None:
        return []
    values = value if isinstance(value, list) else [value]
    cats = []
    for v in values:
        cats.extend(str(c) for c in v.cats)
    return cats


def check_item(name, item):
    for prop in ("UID", "DTSTAMP", "SUMMARY"):
        if item.get(prop) is None:
            return None, "%s: %s without %s" % (name, item.name, prop)
    stamp = item.decoded("DTSTAMP")
    if not isinstance(stamp, datetime.datetime) or stamp.utcoffset() != datetime.timedelta(0):
        return None, "%s: DTSTAMP %r is no UTC time" % (name, stamp)
    if "Vocatrek" not in categories(item):
        return None, "%s: CATEGORIES %r" % (name, categories(item))
    summary = str(item.get("SUMMARY"))
    if item.name == "VTODO":
        due = item.decoded("DUE") if item.get("DUE") is not None else None
        if not is_day(due):
            return None, "%s: DUE %r is no day" % (name, due)
        if not summary.startswith("Follow up: "):
            return None, "%s: SUMMARY %r" % (name, summary)
        return (item.name, str(item.get("UID")), summary, due.isoformat()), None
    start = item.decoded("DTSTART") if item.get("DTSTART") is not None else None
    end = item.decoded("DTEND") if item.get("DTEND") is not None else None
    if not is_day(start) or not is_day(end) or end - start != datetime.timedelta(days=1):
        return None, "%s: DTSTART %r, DTEND %r: not one whole day" % (name, start, end)
    if not (summary.startswith("Interview: ") or summary.startswith("Next step: ")):
        return None, "%s: SUMMARY %r" % (name, summary)
    alarms = [c for c in item.subcomponents if c.name == "VALARM"]
    if len(alarms) != 1:
        return None, "%s: %d alarms" % (name, len(alarms))
    alarm = alarms[0]
    if str(alarm.get("ACTION")) != "DISPLAY" or alarm.get("DESCRIPTION") is None:
        return None, "%s: the alarm is no DISPLAY with a DESCRIPTION" % name
    if alarm.decoded("TRIGGER") != datetime.timedelta(days=-1):
        return None, "%s: TRIGGER %r" % (name, alarm.decoded("TRIGGER"))
    return (item.name, str(item.get("UID")), summary, start.isoformat()), None


def read_calendar(name, raw):
    problem = check_lines(name, raw)
    if problem:
        return None, problem
    calendar = icalendar.Calendar.from_ical(raw)
    if str(calendar.get("VERSION")) != "2.0" or str(calendar.get("PRODID")) != PRODID:
        return None, "%s: VERSION %r, PRODID %r" % (name, calendar.get("VERSION"), calendar.get("PRODID"))
    items = []
    for component in calendar.subcomponents:
        if component.name not in ("VTODO", "VEVENT"):
            return None, "%s: a %s" % (name, component.name)
        line, problem = check_item(name, component)
        if problem:
            return None, problem
        items.append(line)
    return items, None


def main(path):
    if os.path.isdir(path):
        names = sorted(n for n in os.listdir(path) if n.endswith(".ics"))
        files = [(n, os.path.join(path, n)) for n in names]
    else:
        files = [(path, path)]
    out = []
    for name, file in files:
        with open(file, "rb") as f:
            items, problem = read_calendar(name, f.read())
        if problem:
            print(problem)
            return 1
        if os.path.isdir(path) and len(items) != 1:
            print("%s: %d items, not one" % (name, len(items)))
            return 1
        out.extend("\t".join(item) for item in items)
    for line in out:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
