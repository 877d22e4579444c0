#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Stands in for a Claude Code session in the voice bench. Its terminal runs without line editing,
so every character is seen the moment it arrives: each read is logged to <dir>/arrivals as
"<CLOCK_MONOTONIC seconds> <bytes as hex>", and the text to <dir>/typed.txt.

Usage: raw_session.py DIR
"""

import os
import sys
import time
import tty
from pathlib import Path

folder = Path(sys.argv[1])
(folder / "claude.pid.new").write_text(str(os.getpid()))
(folder / "claude.pid.new").rename(folder / "claude.pid")
tty.setcbreak(0)
with open(folder / "arrivals", "a", buffering=1) as arrivals, open(folder / "typed.txt", "ab", buffering=0) as typed:
    while True:
        data = os.read(0, 4096)
        if not data:
            break
        arrivals.write(f"{time.monotonic():.6f} {data.hex()}\n")
        typed.write(data)
