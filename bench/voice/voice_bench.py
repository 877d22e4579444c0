#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Voice input of the running application, on a private desktop with a private sound server.

Starts its own X display (Xvfb, openbox), session bus, PulseAudio server with a virtual microphone,
a throwaway HOME and an xterm whose stand-in session is attached, runs the build's pippet and
measures:
  - idle with voice unused: CPU of pippet over 20 s, and that it holds no recording stream;
  - push-to-talk latency: the hot key (Control+Option+V, as Control+Alt+V) is held while flite's
    phrase plays into the microphone; from its release to the phrase's last character arriving in
    the terminal, median over --samples phrases (target under 1.0 s; the app itself waits 0.05 s +
    0.6 s, the paste 0.15 s), and to its Return (0.25 s after the paste);
  - a conversation listening to a quiet room (faint noise at about -65 dB): CPU of pippet over 30 s
    (target under 10 % of one core).

Usage: voice_bench.py --build BUILD_DIR --source SOURCE_DIR [--samples 20]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from desktop import Desktop, cpu_share, wait_for  # noqa: E402

PHRASES = ["hello world", "good morning"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--samples", type=int, default=20)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    pippet = args.build / "bin" / "pippet"
    pipctl = args.build / "libexec" / "pippet" / "pipctl"
    stand_in = Path(__file__).resolve().parent / "raw_session.py"
    for tool in ("Xvfb", "openbox", "dbus-daemon", "xterm", "xdotool", "pulseaudio", "pactl", "paplay", "flite", "sox"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (scripts/bootstrap --test installs it)")

    root = Path(tempfile.mkdtemp(prefix="pippet-voice-"))
    world = Desktop(root)
    try:
        world.start_display()
        world.make_home(PIPCTL=str(pipctl))
        world.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        world.start_sound()
        world.start_bus()
        (root / "session").mkdir()
        pactl = world.pactl

        # The phrases, and a quiet room.
        wavs = []
        for n, phrase in enumerate(PHRASES):
            raw, wav = root / f"{n}-8k.wav", root / f"{n}.wav"
            subprocess.run(["flite", "-t", phrase, "-o", str(raw)], check=True)
            subprocess.run(["sox", str(raw), "-r", "16000", str(wav), "pad", "0.3", "0.3"], check=True)
            wavs.append(wav)
        room = root / "room.wav"
        subprocess.run(["sox", "-n", "-r", "16000", "-c", "1", "-b", "16", str(room), "synth", "40", "pinknoise",
                        "vol", "0.0006"], check=True)

        # The attached session in its terminal.
        session = root / "session"
        world.start(["xterm", "-geometry", "80x24+0+0", "-xrm",
                     "XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)",
                     "-e", sys.executable, str(stand_in), str(session)])
        claude = int(wait_for(lambda: (session / "claude.pid").exists() and (session / "claude.pid").read_text(), 10))
        data = world.data
        (data / "attached").mkdir(parents=True)
        (data / "attached" / f"{claude}.json").write_text(
            f'{{"pid":{claude},"session":"s","cwd":"\\/tmp\\/project","transcript":""}}')
        typed = session / "typed.txt"

        def lines():
            """The lines ended with Return so far."""
            return (typed.read_text() if typed.exists() else "").split("\n")[:-1]

        def arrivals():
            path = session / "arrivals"
            if not path.exists():
                return []
            return [(float(t), bytes.fromhex(h)) for t, h in (line.split() for line in path.read_text().splitlines())]

        xdotool = lambda *a: subprocess.run(["xdotool", *a], env=world.env, check=False)

        def launch(settings=None):
            if settings:
                (data / "settings.json").write_text(settings)
            with open(root / "pippet.err", "a") as sink:
                app = world.start([str(pippet)], stderr=sink)
            time.sleep(6)  # faces settle, the widget finds its terminal
            return app

        app = launch()
        idle = cpu_share(app.pid, 20)
        recording = "pippet" in pactl("list", "source-outputs").stdout.lower()

        latencies, returns = [], []
        for n in range(args.samples):
            before = len(lines())
            seen = len(arrivals())
            xdotool("keydown", "ctrl+alt+v")
            time.sleep(0.1)
            subprocess.run(["paplay", "--device=mic_sink", str(wavs[n % len(wavs)])], env=world.env, check=True)
            xdotool("keyup", "ctrl+alt+v")
            released = time.monotonic()
            try:
                wait_for(lambda: len(lines()) > before, 10, 0.002)
            except TimeoutError:
                print(f"  phrase {n}: nothing typed")
                continue
            reads = arrivals()[seen:]
            latencies.append(max(t for t, data in reads if data.strip(b"\r\n")) - released)
            returns.append(min(t for t, data in reads if b"\n" in data) - released)
            if args.verbose:
                print(f"  {PHRASES[n % len(PHRASES)]!r} -> {lines()[-1]!r}: last character after "
                      f"{latencies[-1] * 1000:.0f} ms, Return after {returns[-1] * 1000:.0f} ms")
            time.sleep(0.5)
        heard = lines()
        right = sum(1 for n, line in enumerate(heard) if line == PHRASES[n % len(PHRASES)])
        app.terminate()
        app.wait(10)

        # A conversation listening to a quiet room.
        app = launch('{"voiceMode":"conversation"}')
        player = world.start(["paplay", "--device=mic_sink", str(room)], env=world.env)
        xdotool("key", "ctrl+alt+v")
        time.sleep(3)
        listening = cpu_share(app.pid, 30)
        player.terminate()

        print(f"pippet idle, voice unused, over 20 s: {idle:.2f} % of one core; recording stream open: "
              f"{'yes' if recording else 'no'}")
        if latencies:
            latencies.sort()
            print(f"hot-key release to the phrase's last character in the terminal, {len(latencies)} phrases: "
                  f"median {statistics.median(latencies) * 1000:.0f} ms, max {latencies[-1] * 1000:.0f} ms "
                  f"(target < 1000 ms); to its Return: median {statistics.median(returns) * 1000:.0f} ms; "
                  f"{right} of {args.samples} typed word for word")
        print(f"conversation listening to a quiet room, over 30 s: {listening:.1f} % of one core (target < 10 %)")
    finally:
        world.stop()
        if not os.environ.get("PIPPET_BENCH_KEEP"):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
