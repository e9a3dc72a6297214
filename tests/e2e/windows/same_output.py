# Compares what the Linux gpsimport and gpsimport.exe wrote: an output, a message text or a grid,
# byte for byte but for the moment of the import, which two runs cannot share.
#   same_output.py [--messages] LINUX_FILE WINDOWS_FILE
# A grid (.sqlite, .gpkg) is compared as SQLite reads it, every table's rows in order. Exits 1
# after showing the first lines that differ.
import difflib
import re
import sqlite3
import sys

MASK = b"<time of the import>"

# Each pattern matches the time of the import in the form and the place the program writes it,
# and masks the time alone: a time in another form (a Windows strftime's) stays, a difference.
ISO_LOCAL_TIME = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d"
TEXT_TIMES = [
    # the grid's record of an import (imports.importedAt), as messages and the grid's listing tell it
    (re.compile(rb"(?<![\d:])" + ISO_LOCAL_TIME.encode() + rb"(?![\d:])"), MASK),
    # the report's "Imported" row
    (re.compile(rb'(<th scope="row">Imported</th>\s*<td>)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d\d:\d\d(</td>)'),
     rb"\1" + MASK + rb"\2"),
    # LandXML's date and time of the document, on its root element
    (re.compile(rb'(<LandXML [^>]*?date=")\d{4}-\d\d-\d\d(" time=")\d\d:\d\d:\d\d(")'),
     rb"\1" + MASK + rb"\2" + MASK + rb"\3"),
]
# A grid's columns that hold the moment of a change: its imports' time, and in a GeoPackage the
# time its tables last changed, which SQLite writes to the millisecond.
GRID_TIMES = {
    ("imports", "importedAt"): re.compile(ISO_LOCAL_TIME + "$"),
    ("gpkg_contents", "last_change"): re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$"),
}


def masked_text(data):
    for pattern, masked in TEXT_TIMES:
        data = pattern.sub(masked, data)
    return data.splitlines(keepends=True)


def grid_lines(path):
    # Opened read-only, so that reading leaves the grid as the program left it.
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    # A text that is not UTF-8 is a fault to show, not to stop at.
    db.text_factory = lambda text: text.decode("utf-8", "surrogateescape")
    lines = []
    tables = [name for (name,) in db.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
    for table in ["sqlite_master"] + tables:
        cursor = db.execute(f'SELECT * FROM "{table}"')
        columns = [column[0] for column in cursor.description]
        lines.append(f"table {table} ({', '.join(columns)})\n")
        for row in cursor:
            shown = []
            for column, value in zip(columns, row):
                mask = GRID_TIMES.get((table, column))
                shown.append(MASK.decode() if mask and isinstance(value, str) and mask.match(value) else repr(value))
            lines.append("  " + ", ".join(shown) + "\n")
    db.close()
    return [line.encode() for line in lines]


def read(path, messages):
    if path.lower().endswith((".sqlite", ".gpkg")):
        return grid_lines(path)
    with open(path, "rb") as file:
        data = file.read()
    # Messages are text for a person, written with Windows' line ends there.
    if messages:
        data = data.replace(b"\r\n", b"\n")
    return masked_text(data)


def main():
    messages = sys.argv[1] == "--messages"
    linux_path, windows_path = sys.argv[2:] if messages else sys.argv[1:]
    linux, windows = read(linux_path, messages), read(windows_path, messages)
    if linux == windows:
        return 0
    shown = difflib.diff_bytes(difflib.unified_diff, linux, windows, b"Linux", b"Windows", n=2)
    for _, line in zip(range(40), shown):
        sys.stdout.buffer.write(line if line.endswith(b"\n") else line + b"\n")
    return 1


sys.exit(main())
