#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The running application's idle cost and its face latency, on a private desktop.

Starts its own X display (Xvfb, openbox, xcompmgr), its own session bus and a throwaway HOME, runs
the build's pippet with PIPPET_DEBUG=1 and five attached sessions, then measures:
  - idle: CPU time of pippet over 60 s once every face has settled, as a per cent of one core, and
    its resident memory (VmRSS, and the peak VmHWM);
  - latency: from the start of `pipctl hook` (run by this script, one of the attached sessions) to
    the picture that puts the new face on screen, as pippet reports it (CLOCK_MONOTONIC).
Targets: under 0.5 % of a core and 120 MB when idle; under 20 ms from hook to face.
--warm-up waits that much longer before measuring, so that the idle faces that came since the start
are decoded and cached: the figures of an application that has been running a while. --loop makes
every face loop, which gives the cost of drawing frames alone (five widgets at about 24 frames a
second each).

Usage: idle_bench.py --build BUILD_DIR [--fixtures HOOKS_DIR] [--idle-seconds 60] [--samples 20] [--scale 2]
                     [--idle-frequency 2] [--no-idle-fun] [--loop] [--warm-up 240]
                     [--perf perf.data]
With --perf, `perf record -g` samples pippet over the idle window (`perf report -i perf.data`).
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from desktop import TICKS, Desktop, cpu_ticks, wait_for  # noqa: E402

FACE = re.compile(r"^pippet-debug face pid=(\d+) id=(\S*) t=(\d+)$", re.M)
DECODE = re.compile(r"^pippet-debug decode id=(\S*)$", re.M)
def memory_kib(pid, key):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def shown_faces(lines):
    """(pid, id, t) of each face as it first reaches the screen: a face shown from its first frame
    reports again when its whole clip takes over, which is no new face."""
    last, faces = {}, []
    for pid, face, t in lines:
        if last.get(pid) != face:
            faces.append((int(pid), face, int(t)))
        last[pid] = face
    return faces


def widgets(world):
    """The widgets as the running application describes them (its debug probe)."""
    import json
    out = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=dev.hollin.pippet",
                          "/dev/hollin/pippet/debug", "dev.hollin.pippet.Debug.Widgets"],
                         env=world.env, capture_output=True, text=True).stdout.strip()
    return json.loads(out) if out.startswith("[") else []


def open_ring(world):
    """Double-clicks the first widget, as a user would, and waits until its ring is open."""
    widget = wait_for(lambda: next(iter(widgets(world)), None), 20)
    x, y = int(widget["x"] + widget["size"] / 2), int(widget["y"] + widget["size"] / 2)
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "100", "1"],
                   env=world.env, check=False)
    wait_for(lambda: any(w.get("ringOpen") for w in widgets(world)), 10)
    print("one ring open")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--fixtures", type=Path,
                        default=Path(__file__).resolve().parents[3] / "shared" / "fixtures" / "claude-code" / "hooks")
    parser.add_argument("--idle-seconds", type=float, default=60.0)
    parser.add_argument("--samples", type=int, default=20)
    parser.add_argument("--widgets", type=int, default=5)
    parser.add_argument("--scale", type=float, default=1.0,
                        help="screen scale (QT_SCALE_FACTOR): 2 draws the faces as on a HiDPI screen")
    parser.add_argument("--verbose", action="store_true", help="print every latency sample")
    parser.add_argument("--ring", action="store_true",
                        help="open one widget's ring (a double click) before measuring (target < 1 %%)")
    parser.add_argument("--perf", type=Path, help="record a profile of the idle window into this file")
    parser.add_argument("--no-idle-fun", action="store_true",
                        help="switch the occasional idle faces off (the settings' idleFun)")
    parser.add_argument("--warm-up", type=float, default=0.0,
                        help="seconds to wait before measuring, so that idle faces seen since the start are cached")
    parser.add_argument("--loop", action="store_true",
                        help="every face loops: the cost of drawing frames, with no decoding in the window")
    parser.add_argument("--idle-frequency", type=int, choices=(0, 1, 2),
                        help="how often idle faces come (the settings' idleFrequency; 2 is the most)")
    args = parser.parse_args()

    pippet = args.build / "bin" / "pippet"
    pipctl = args.build / "libexec" / "pippet" / "pipctl"
    for tool in ("Xvfb", "openbox", "xcompmgr", "dbus-daemon"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (scripts/bootstrap installs it)")
    if not pippet.exists() or not pipctl.exists():
        sys.exit(f"build pippet and pipctl in {args.build} first")

    root = Path(tempfile.mkdtemp(prefix="pippet-idle-"))
    world = Desktop(root)
    try:
        world.start_display(compositor=True)
        world.make_home(PIPPET_DEBUG="1")
        world.env["QT_SCALE_FACTOR"] = f"{args.scale:g}"
        world.start_bus()

        # Five attached sessions: this script (so the pipctl it runs finds its record) and four others.
        data = world.data
        sessions = [os.getpid()] + [world.start(["sleep", "1000000"]).pid for _ in range(args.widgets - 1)]
        (data / "attached").mkdir(parents=True)
        if args.loop:
            (data / "settings.json").write_text('{"idleFun": false, "playOnce": false}')
        elif args.no_idle_fun:
            (data / "settings.json").write_text('{"idleFun": false}')
        elif args.idle_frequency is not None:
            (data / "settings.json").write_text(f'{{"idleFrequency": {args.idle_frequency}}}')
        for pid in sessions:
            (data / "attached" / f"{pid}.json").write_text(
                f'{{"pid":{pid},"session":"s{pid}","cwd":"\\/tmp\\/project{pid}","transcript":""}}')

        errors = root / "pippet.err"
        with open(errors, "w") as sink:
            app = world.start([str(pippet)], stderr=sink)
        faces = lambda: shown_faces(FACE.findall(errors.read_text()))
        wait_for(lambda: {p for p, _, _ in faces()} >= set(sessions), 30)

        if args.ring:
            open_ring(world)
        # Idle: faces play once and stand still; measure after they have settled.
        time.sleep(8 + args.warm_up)
        changes_before = len(faces())
        decodes_before = len(DECODE.findall(errors.read_text()))
        start_ticks, start = cpu_ticks(app.pid), time.monotonic()
        if args.perf:
            subprocess.run(["perf", "record", "-q", "-g", "--all-user", "-o", str(args.perf),
                            "-p", str(app.pid), "--", "sleep", f"{args.idle_seconds:g}"], check=False)
        else:
            time.sleep(args.idle_seconds)
        used = (cpu_ticks(app.pid) - start_ticks) / TICKS
        elapsed = time.monotonic() - start
        idle_faces = len(faces()) - changes_before
        decoded = DECODE.findall(errors.read_text())[decodes_before:]
        rss, peak = memory_kib(app.pid, "VmRSS"), memory_kib(app.pid, "VmHWM")

        # Latency: each hook changes the face (a question, then work again); spaced past the brain's
        # 1.4 s hold so every face shows at once.
        me = os.getpid()
        hooks = [args.fixtures / "Notification.json", args.fixtures / "UserPromptSubmit.json"]
        latencies = []
        for n in range(args.samples):
            time.sleep(1.6)
            shown = len([f for f in faces() if f[0] == me])
            with open(hooks[n % 2], "rb") as hook_input:
                began = time.monotonic_ns()
                subprocess.run([str(pipctl), "hook"], stdin=hook_input, stdout=subprocess.DEVNULL,
                               env=world.env, check=False)
                hook_ms = (time.monotonic_ns() - began) / 1e6
            face = wait_for(lambda: next((f for f in faces() if f[0] == me and f[2] >= began), None), 10)
            if len([f for f in faces() if f[0] == me]) > shown:
                latencies.append((face[2] - began) / 1e6)
                if args.verbose:
                    print(f"  {hooks[n % 2].stem}: {face[1]} after {latencies[-1]:.1f} ms "
                          f"(pipctl done after {hook_ms:.1f} ms)")

        print(f"screen scale {args.scale:g}")
        print(f"pippet idle with {len(sessions)} widgets over {elapsed:.1f} s: "
              f"{100.0 * used / elapsed:.3f} % of one core (target < 0.5 %), "
              f"{idle_faces} idle faces played meanwhile{' (idle faces off)' if args.no_idle_fun else ''}, "
              f"{len(decoded)} decoded ({', '.join(sorted(set(decoded))) or 'none'})")
        print(f"resident memory: {rss / 1024:.1f} MB now, {peak / 1024:.1f} MB peak (target < 120 MB)")
        if latencies:
            latencies.sort()
            p90 = latencies[min(len(latencies) - 1, int(0.9 * len(latencies)))]
            print(f"pipctl hook start to new face on screen, {len(latencies)} samples: median "
                  f"{statistics.median(latencies):.1f} ms, p90 {p90:.1f} ms, max {latencies[-1]:.1f} ms "
                  f"(target < 20 ms)")
    finally:
        world.stop()
        if not os.environ.get("PIPPET_BENCH_KEEP"):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
