#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Reads its terminal the way Claude Code does: raw, with bracketed paste turned on. Every byte that
# arrives is appended to "<dir>/input" as it comes, so a test can tell pasted text from keys;
# "<dir>/ready" appears once bracketed paste is on.
import os
import sys
import tty

folder = sys.argv[1]
tty.setraw(0)
os.write(1, b"\x1b[?2004h")
open(os.path.join(folder, "ready"), "w").close()
with open(os.path.join(folder, "input"), "ab", buffering=0) as out:
    while True:
        data = os.read(0, 4096)
        if not data:
            break
        out.write(data)
