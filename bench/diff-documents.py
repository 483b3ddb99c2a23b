#!/usr/bin/env python3
"""Writes saved structures for timing --diff on large inputs, made from the
tables of a document that tessarune-dump --format=json wrote:

  tables-N-old.json, tables-N-new.json   N tables (the source's, cycled under
      new names), NEW with every tenth table's fields in reverse order, every
      hundredth table gone and one table more;
  fields-N-old.json, fields-N-new.json   one table of N fields, NEW with
      every tenth field renamed, every fourth field's size changed, the last
      hundred fields moved to the front and one field more.

Links between tables are left out, since the tables get new names.
Usage: bench/diff-documents.py SAVED_JSON OUT_DIR [--tables N...] [--fields N...]
"""
import argparse
import copy
import json
import os


def renamed(table, name):
    table = copy.deepcopy(table)
    table["name"] = name
    table["files"]["table"] = name
    integrity = table["referentialIntegrity"]
    integrity["references"] = []
    integrity["referencedBy"] = []
    return table


def renumbered(fields):
    for position, field in enumerate(fields, 1):
        field["position"] = position
    return fields


def without_keys(table):
    # Fields reordered or renamed would no longer be the key or index fields.
    table["referentialIntegrity"]["key"] = []
    table["indexes"] = []
    table["keyed"] = False
    table["files"]["primaryIndex"] = None
    table["files"]["secondaryIndexes"] = []
    return table


def document(source, tables):
    return {"schemaVersion": source["schemaVersion"], "database": source["database"], "tables": tables,
            "notes": []}


def write(path, doc):
    with open(path, "w", encoding="utf-8") as out:
        json.dump(doc, out, indent=4, sort_keys=True, ensure_ascii=False)


def tables_pair(source, count):
    pool = source["tables"]
    old = [renamed(pool[i % len(pool)], "T%06d.DB" % i) for i in range(count)]
    new = []
    for i, table in enumerate(old):
        if i % 100 == 99:
            continue
        table = copy.deepcopy(table)
        if i % 10 == 0:
            table = without_keys(table)
            table["fields"] = renumbered(table["fields"][::-1])
        new.append(table)
    new.append(renamed(pool[0], "T%06d.DB" % count))
    return document(source, old), document(source, new)


def fields_pair(source, count):
    template = next(t for t in source["tables"] if t["fields"] and "checks" not in t["fields"][0])
    table = without_keys(renamed(template, "WIDE.DB"))
    field = {k: v for k, v in template["fields"][0].items() if k != "checks"}
    field.update(type="A", dataType="ftString", size=20, required=False)
    table["fields"] = renumbered([dict(field, name="F%06d" % i) for i in range(count)])
    new = copy.deepcopy(table)
    fields = new["fields"]
    for i, f in enumerate(fields):
        if i % 10 == 5:
            f["name"] = "G%06d" % i
        if i % 4 == 0:
            f["size"] = 30
    fields = fields[-100:] + fields[:-100] + [dict(field, name="EXTRA")]
    new["fields"] = renumbered(fields)
    return document(source, [table]), document(source, [new])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("saved")
    parser.add_argument("out")
    parser.add_argument("--tables", type=int, nargs="*", default=[1000, 4000, 16000])
    parser.add_argument("--fields", type=int, nargs="*", default=[4000, 16000, 32000])
    args = parser.parse_args()
    with open(args.saved, encoding="utf-8") as f:
        source = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    for kind, counts, make in (("tables", args.tables, tables_pair), ("fields", args.fields, fields_pair)):
        for count in counts:
            old, new = make(source, count)
            write(os.path.join(args.out, "%s-%d-old.json" % (kind, count)), old)
            write(os.path.join(args.out, "%s-%d-new.json" % (kind, count)), new)


if __name__ == "__main__":
    main()
