#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes large inputs made from the committed seeds into a folder, so every run starts with inputs
# past the 64 KiB a hook's input is read in (libFuzzer rarely grows small ones that far by itself):
#   large_seeds.py SEED_FOLDER OUT_FOLDER
# A JSON object seed gets its longest text value grown; any other seed is repeated. A few large ones
# are enough: every input a run tries costs time in proportion to its length.
import json
import sys
from pathlib import Path

TARGET = 70 * 1024
COUNT = 2


def grown_object(text: bytes):
    try:
        value = json.loads(text)
    except ValueError:
        return None
    if not isinstance(value, dict):
        return None
    strings = [(k, v) for k, v in value.items() if isinstance(v, str)]
    if not strings:
        return None
    key, longest = max(strings, key=lambda item: len(item[1]))
    value[key] = (longest or "x") * (TARGET // max(1, len(longest)) + 1)
    try:
        return json.dumps(value, ensure_ascii=False).encode()
    except UnicodeEncodeError:
        # A lone surrogate has no UTF-8: it stays an escape, as JSON.stringify writes it.
        return json.dumps(value).encode()


def grown(text: bytes) -> bytes:
    whole = grown_object(text)
    if whole is not None:
        return whole
    # Lines of JSON: the first object among them grows, so the input stays a few long lines rather
    # than thousands of short ones, each of which may cost a file read.
    lines = text.split(b"\n")
    for i, line in enumerate(lines):
        line_grown = grown_object(line)
        if line_grown is not None:
            return b"\n".join(lines[:i] + [line_grown] + lines[i + 1:])
    return text * (TARGET // max(1, len(text)) + 1)


def main() -> None:
    seeds, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    files = sorted(p for p in seeds.iterdir() if p.is_file() and 0 < p.stat().st_size < TARGET)
    step = max(1, len(files) // COUNT)
    for seed in files[::step][:COUNT]:
        data = seed.read_bytes()
        if 0 < len(data) < TARGET:
            (out / f"large-{seed.name}").write_bytes(grown(data))


if __name__ == "__main__":
    main()
