#!/usr/bin/env python3
"""Writes src/help/kestrum.hlp, the help file that ships, from its source
src/help/kestrum_hlp.txt.

The source is UTF-8 with LF line ends and shows a link as it looks on the
screen, ◄Topic name►. The help file holds the bytes the help window reads:
0x11 for ◄, 0x10 for ►, CR LF after every line, everything else as it is.
Edit the source, run this script, and commit both files. With --check it
writes nothing and fails when the help file is not what the source makes
(a CTest test runs it so).
"""
import pathlib
import sys

HELP_DIR = pathlib.Path(__file__).resolve().parent.parent / "src" / "help"
SOURCE = HELP_DIR / "kestrum_hlp.txt"
TARGET = HELP_DIR / "kestrum.hlp"


def help_bytes(text: str) -> bytes:
    lines = text.replace("◄", "\x11").replace("►", "\x10").split("\n")
    if lines and lines[-1] == "":
        lines.pop()  # the source's last line end, not an empty line
    out = bytearray()
    for number, line in enumerate(lines, start=1):
        try:
            out += line.encode("ascii") + b"\r\n"
        except UnicodeEncodeError:
            # The help window shows single bytes; the text stays ASCII.
            raise ValueError(f"{SOURCE}:{number}: a character that is not ASCII") from None
    return bytes(out)


def main(args: list[str]) -> int:
    try:
        data = help_bytes(SOURCE.read_text(encoding="utf-8"))
    except ValueError as error:
        print(error, file=sys.stderr)
        return 1
    if args == ["--check"]:
        if TARGET.exists() and TARGET.read_bytes() == data:
            return 0
        print(f"{TARGET} is not made from {SOURCE}: run tools/make_help.py", file=sys.stderr)
        return 1
    TARGET.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
