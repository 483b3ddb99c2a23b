#!/usr/bin/python3
"""Validates JSON documents against a JSON Schema with Debian's python3-jsonschema.

Usage: validate-json.py SCHEMA DOCUMENT...
Prints every violation and exits 1 when there is any.
"""
import json
import sys

import jsonschema


def main():
    schema_path, *documents = sys.argv[1:]
    with open(schema_path, encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    failed = False
    for path in documents:
        with open(path, encoding="utf-8") as document_file:
            document = json.load(document_file)
        for error in validator.iter_errors(document):
            failed = True
            location = "/".join(str(part) for part in error.absolute_path)
            print(f"{path}: {location}: {error.message}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
