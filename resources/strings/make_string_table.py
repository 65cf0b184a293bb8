#!/usr/bin/env python3
"""Turns the string-table text files into the C++ table built into the program.

Each file is UTF-8, one entry a line: <decimal id><TAB><text>. The text may use the
escapes \\n, \\t and \\\\. Lines starting with '#' are comments; blank lines are ignored.
An id given twice with the same text is kept once; with different texts it is an error.

    make_string_table.py --output table.cpp file.txt ...   writes the table
    make_string_table.py file.txt ...                      only checks the files
"""
import argparse
import sys

ESCAPES = {"n": "\n", "t": "\t", "\\": "\\"}


class TableError(Exception):
    pass


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text) or text[i + 1] not in ESCAPES:
                raise TableError(f"{where}: unknown escape in text (use \\n, \\t or \\\\)")
            out.append(ESCAPES[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_entries(paths):
    """The texts by id, with where each was first given."""
    entries = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except UnicodeDecodeError as e:
            raise TableError(f"{path}: not UTF-8 ({e})")
        for number, line in enumerate(lines, 1):
            where = f"{path}:{number}"
            if not line.strip() or line.startswith("#"):
                continue
            if "\t" not in line:
                raise TableError(f"{where}: expected <id><TAB><text>")
            id_text, raw = line.split("\t", 1)
            if not id_text.isascii() or not id_text.isdigit():
                raise TableError(f"{where}: the id '{id_text}' is not a decimal number")
            ident = int(id_text)
            if ident == 0 or ident >= 0xFFFFFFFF:
                raise TableError(f"{where}: the id {ident} cannot be looked up")
            text = unescape(raw, where)
            if not text:
                raise TableError(f"{where}: id {ident} has an empty text")
            if ident in entries:
                first_text, first_where = entries[ident]
                if first_text != text:
                    raise TableError(
                        f"{where}: id {ident} given again with a different text "
                        f"(first at {first_where})")
                continue
            entries[ident] = (text, where)
    return entries


def cxx_literal(text):
    out = ['u"']
    for c in text:
        code = ord(c)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif code < 0x20 or code == 0x7F:
            out.append(f"\\{code:03o}")
        elif code < 0x7F:
            out.append(c)
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    out.append('"')
    return "".join(out)


def write_table(entries, output):
    rows = [f"    {{{ident}, {cxx_literal(text)}}},"
            for ident, (text, _) in sorted(entries.items())]
    source = "\n".join([
        "// Generated from resources/strings/*.txt by make_string_table.py; do not edit.",
        '#include "resources/strings/string_table.h"',
        "",
        "namespace {",
        "constexpr KorvaneStringEntry kEntries[] = {",
        *rows,
        "};",
        "}  // namespace",
        "",
        "std::span<const KorvaneStringEntry> KorvaneStringTable() { return kEntries; }",
        "",
    ])
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == source:
                return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(source)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    try:
        entries = read_entries(args.files)
    except (TableError, OSError) as e:
        print(f"make_string_table: {e}", file=sys.stderr)
        return 1
    if not entries:
        print("make_string_table: no entries", file=sys.stderr)
        return 1
    if args.output:
        write_table(entries, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
