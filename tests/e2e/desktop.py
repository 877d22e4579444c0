# SPDX-License-Identifier: MIT
"""A desktop as a user has it, for one test: an X server (Xvfb) with a window manager (openbox), a
compositing manager (xcompmgr) and a tray (trayer), a session bus, and a PulseAudio server with a
speaker and a microphone, all found the way a desktop's programs find them (DISPLAY, the bus address,
the sound server's socket in XDG_RUNTIME_DIR). Nothing else is started: whatever a program starts on
demand (speech-dispatcher, for one) it starts itself, inside this world, and the world stops it.

The speaker is the null sink "speaker" (its monitor hears it), the default source "mic" is the monitor
of a second null sink "mic_sink": a test speaks into the microphone by playing into "mic_sink".
"""

import array
import math
import os
import shutil
import signal
import subprocess
import threading
import time
from pathlib import Path

TOOLS = ["Xvfb", "openbox", "xcompmgr", "trayer", "dbus-daemon", "pulseaudio", "pactl", "paplay", "parec", "xterm",
         "xdotool", "xprop", "xwininfo", "import", "flite", "sox"]
WAIT = 30


def missing_tools():
    return [tool for tool in TOOLS if not shutil.which(tool)]


def poll(predicate, what, timeout=WAIT):
    """Polls `predicate` until it gives something true, which it returns; fails after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} not reached in {timeout} s")
        time.sleep(0.05)


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def environment_of(pid):
    try:
        raw = Path(f"/proc/{pid}/environ").read_bytes()
    except OSError:
        return {}
    return dict(item.split("=", 1) for item in raw.decode(errors="replace").split("\0") if "=" in item)


class Desktop:
    def __init__(self, root):
        self.root = Path(root)
        self.home = self.root / "home"
        self.runtime = self.root / "run"
        self.logs = self.root / "logs"
        for folder in (self.home, self.runtime, self.logs):
            folder.mkdir(parents=True, exist_ok=True)
        self.runtime.chmod(0o700)
        self.processes = []
        # What a desktop session hands its programs; XDG folders other than the runtime one are left
        # to their defaults under HOME.
        self.env = {
            "HOME": str(self.home),
            "USER": os.environ.get("USER", "root"),
            "LOGNAME": os.environ.get("LOGNAME", os.environ.get("USER", "root")),
            "PATH": f"{self.home}/.local/bin:/usr/local/bin:/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "SHELL": "/bin/bash",
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_SESSION_TYPE": "x11",
        }
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _spawn(self, name, args, env=None, **kwargs):
        log = open(self.logs / f"{name}.log", "w", encoding="utf-8")
        process = subprocess.Popen(args, env=env or self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   **kwargs)
        log.close()
        self.processes.append(process)
        return process

    def _start(self):
        read, write = os.pipe()
        # -noreset: by default the server resets when its last client leaves (the probe below, or any
        # short tool) and closes every client that connects meanwhile ("Can't open display").
        self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"
        # Nothing starts until the server has let a client in.
        poll(lambda: self.run("xprop", "-root", "-len", "0", "_NET_SUPPORTING_WM_CHECK", check=False) != "",
             "the X server letting a client in")

        bus = self.runtime / "bus"
        daemon = self._spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", f"--address=unix:path={bus}"])
        poll(lambda: bus.exists() or daemon.poll() is not None, "the session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"

        # An openbox that ends, or is still waiting at the bound, without announcing itself is started
        # again.
        def announced():
            return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)

        for attempt in range(3):
            openbox = self._spawn("openbox", ["openbox"])
            try:
                poll(lambda: announced() or openbox.poll() is not None, "the window manager")
            except AssertionError:
                pass
            if announced() and openbox.poll() is None:
                break
            if openbox.poll() is None:
                openbox.kill()
                openbox.wait()
        else:
            raise AssertionError(f"openbox ended or kept waiting {attempt + 1} times without announcing itself")
        self._spawn("xcompmgr", ["xcompmgr"])
        self._spawn("trayer", ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                               "--height", "24", "--SetDockType", "true", "--expand", "true"])
        poll(lambda: '("panel" "trayer")' in self.run("xwininfo", "-root", "-tree", check=False), "the tray")

        # The sound server where a desktop's clients look for it: $XDG_RUNTIME_DIR/pulse/native.
        pulse = self.runtime / "pulse"
        pulse.mkdir()
        self._spawn("pulseaudio", [
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
            "--log-target=stderr", "--log-level=error",
            "-L", f"module-native-protocol-unix socket={pulse}/native auth-anonymous=1",
            "-L", "module-null-sink sink_name=speaker",
            "-L", "module-null-sink sink_name=mic_sink",
            "-L", "module-remap-source master=mic_sink.monitor source_name=mic"],
            env=dict(self.env, PULSE_RUNTIME_PATH=str(pulse), PULSE_STATE_PATH=str(pulse)))
        poll(lambda: self.run("pactl", "info", check=False), "the sound server")
        self.run("pactl", "set-default-sink", "speaker")
        self.run("pactl", "set-default-source", "mic")

    def run(self, *args, check=True, env=None, timeout=WAIT):
        out = subprocess.run([str(a) for a in args], env=env or self.env, capture_output=True, text=True,
                             timeout=timeout)
        if check and out.returncode != 0:
            raise RuntimeError(f"{args[0]} failed ({out.returncode}): {out.stderr}")
        return out.stdout if out.returncode == 0 else ""

    def start(self, name, args, env=None, **kwargs):
        """A program of the user's, started in this desktop; stopped with it."""
        return self._spawn(name, args, env=env, **kwargs)

    # --- what the user does and sees ----------------------------------------------------------------

    def screenshot(self, path):
        self.run("import", "-window", "root", path)
        return path

    def xdotool(self, *args):
        return self.run("xdotool", *args).strip()

    def click(self, x, y, repeat=1):
        self.xdotool("mousemove", "--sync", int(x), int(y), "click", "--repeat", repeat, "--delay", 100, 1)

    def active_pid(self):
        try:
            return int(self.run("xdotool", "getactivewindow", "getwindowpid", check=False).strip() or 0)
        except ValueError:
            return 0

    def window_of(self, pid):
        found = self.run("xdotool", "search", "--onlyvisible", "--pid", pid, check=False).split()
        return found[0] if found else None

    def recording(self):
        """Whether Pippet's capture stream is connected to the microphone: what is said from then on is heard."""
        return 'media.name = "Pippet voice"' in self.run("pactl", "list", "source-outputs", check=False)

    def speak(self, wav):
        """Plays a recording into the microphone and returns when it has been played."""
        self.run("paplay", "--device=mic_sink", wav, timeout=60)

    def phrase(self, text, folder, name):
        """`text` spoken by flite as a 16 kHz mono WAV with half a second of quiet on either side."""
        raw, out = Path(folder) / f"{name}-8k.wav", Path(folder) / f"{name}.wav"
        subprocess.run(["flite", "-t", text, "-o", raw], check=True)
        subprocess.run(["sox", raw, "-r", "16000", out, "pad", "0.5", "0.5"], check=True)
        return out

    def listen(self):
        return Monitor(self)

    def sweep(self):
        """Stops whatever this world's programs left running (speech-dispatcher, a terminal's shell...):
        every process whose environment names this world's HOME, by process id."""
        me = os.getpid()
        stopped = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit() or int(entry.name) == me:
                continue
            if environment_of(entry.name).get("HOME") == str(self.home):
                try:
                    os.kill(int(entry.name), signal.SIGTERM)
                    stopped.append(int(entry.name))
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 5
        while any(alive(pid) for pid in stopped) and time.monotonic() < deadline:
            time.sleep(0.05)
        for pid in stopped:
            if alive(pid):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        return stopped

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []


class Monitor:
    """Records the speaker's monitor as 16 kHz mono 16-bit samples, for as long as it runs."""

    RATE = 16000

    def __init__(self, desktop):
        self.samples = array.array("h")
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["parec", "--device=speaker.monitor", "--format=s16le", f"--rate={self.RATE}", "--channels=1",
             "--latency-msec=20"], env=desktop.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            chunk = self.process.stdout.read(640)
            if not chunk:
                return
            with self.lock:
                self.samples.frombytes(chunk[: len(chunk) // 2 * 2])

    def loudest(self, window=0.1):
        """The highest RMS level (0..1) of any `window`-second stretch heard so far."""
        with self.lock:
            samples = self.samples[:]
        size = int(self.RATE * window)
        best = 0.0
        for start in range(0, max(len(samples) - size, 0) + 1, size):
            part = samples[start:start + size]
            if part:
                best = max(best, math.sqrt(sum(s * s for s in part) / len(part)) / 32768)
        return best

    def seconds(self):
        with self.lock:
            return len(self.samples) / self.RATE

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=WAIT)
        self.thread.join(timeout=WAIT)
        self.process.stdout.close()
