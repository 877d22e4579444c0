#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes large inputs made from the committed seeds into a folder, so every run starts with inputs
# of hundreds of kilobytes (libFuzzer rarely grows small ones that far by itself):
#   large_seeds.py SEED_FOLDER OUT_FOLDER
# A JSON object seed gets its longest text value grown; any other seed is repeated. A few large ones
# are enough: every input a run tries costs time in proportion to its length.
import json
import sys
from pathlib import Path

TARGET = 250 * 1024
COUNT = 4


def grown(text: bytes) -> bytes:
    try:
        value = json.loads(text)
    except ValueError:
        value = None
    if isinstance(value, dict):
        strings = [(k, v) for k, v in value.items() if isinstance(v, str)]
        if strings:
            key, longest = max(strings, key=lambda item: len(item[1]))
            value[key] = (longest or "x") * (TARGET // max(1, len(longest)) + 1)
            return json.dumps(value, ensure_ascii=False).encode()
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
