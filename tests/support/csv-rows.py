#!/usr/bin/env python3
"""Parses CSV files with Python's csv module, strictly, as a CSV consumer would.

csv-rows.py FILE          prints the file's rows as one JSON array of arrays
csv-rows.py --count FILE...
                          prints {"FILE": rows, ...}, rows counted with the header
A file that does not parse, or rows of differing lengths, exit with status 1.
"""
import csv
import json
import sys


# Blobs make fields far longer than the module's default limit allows.
csv.field_size_limit(sys.maxsize)


def rows_of(path):
    with open(path, newline='', encoding='utf-8') as handle:
        rows = list(csv.reader(handle, strict=True))
    # A row of a single blank field is an empty line, which the module reads
    # as a row of no fields.
    if rows and len(rows[0]) == 1:
        rows = [row or [''] for row in rows]
    if rows and any(len(row) != len(rows[0]) for row in rows):
        raise ValueError(f"{path}: rows of differing lengths")
    return rows


def main(arguments):
    try:
        if arguments[:1] == ['--count']:
            print(json.dumps({path: len(rows_of(path)) for path in arguments[1:]}))
        else:
            print(json.dumps(rows_of(arguments[0])))
    except (csv.Error, ValueError, UnicodeDecodeError) as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
