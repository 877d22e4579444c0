# SPDX-License-Identifier: MIT
"""A private desktop for the benchmarks: X display, window manager, session bus, throwaway HOME and
XDG folders, and on request a compositor and a PulseAudio server with a virtual microphone. Every
process started here is stopped by its pid at the end.

    with Desktop(root) as desktop:
        desktop.start_display(compositor=True)
        desktop.make_home()
        desktop.start_bus()
        app = desktop.start([pippet])
"""

import os
import subprocess
import time
from pathlib import Path

TICKS = os.sysconf("SC_CLK_TCK")


def wait_for(predicate, limit=20.0, step=0.02):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise TimeoutError("gave up waiting")


def cpu_ticks(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def cpu_share(pid, seconds):
    """CPU of `pid` over the next `seconds`, as a per cent of one core."""
    start_ticks, start = cpu_ticks(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_ticks(pid) - start_ticks) / TICKS / (time.monotonic() - start)


class Desktop:
    def __init__(self, root):
        self.root = Path(root)
        self.procs = []
        self.env = dict(os.environ)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self, argv, **kwargs):
        kwargs.setdefault("env", self.env)
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen(argv, **kwargs)
        self.procs.append(proc)
        return proc

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()

    def start_display(self, compositor=False):
        """Xvfb on a display it picks itself, openbox, and xcompmgr when asked."""
        # -noreset: the server would otherwise reset whenever its last client leaves, turning away
        # any client that connects meanwhile.
        xvfb = self.start(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                           "-noreset"], stdout=subprocess.PIPE)
        self.env["DISPLAY"] = ":" + xvfb.stdout.readline().decode().strip()
        self.start(["openbox"])
        if compositor:
            self.start(["xcompmgr"])
        self.env.pop("QT_QPA_PLATFORM", None)

    def make_home(self, **extra):
        """HOME and the XDG folders under the root; no icon server is asked."""
        for name in ("home", "data", "config", "cache", "run"):
            (self.root / name).mkdir(exist_ok=True)
        os.chmod(self.root / "run", 0o700)
        self.env.update(HOME=str(self.root / "home"), XDG_DATA_HOME=str(self.root / "data"),
                        XDG_CONFIG_HOME=str(self.root / "config"), XDG_CACHE_HOME=str(self.root / "cache"),
                        XDG_RUNTIME_DIR=str(self.root / "run"), PIPPET_ICON_SERVER="http://127.0.0.1:9", **extra)

    @property
    def data(self):
        """The application's data folder."""
        return self.root / "data" / "Pippet"

    def start_bus(self):
        """A session bus of its own, which passes the folders on to what it starts."""
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()

    def start_sound(self):
        """PulseAudio with a speaker (null sink "out") and a microphone "mic" that hears what is
        played into the null sink "mic_sink". Off the session bus; start it before start_bus."""
        pulse = self.root / "pulse"
        pulse.mkdir(exist_ok=True)
        self.env.update(PULSE_RUNTIME_PATH=str(pulse), PULSE_STATE_PATH=str(pulse),
                        PULSE_SERVER=f"unix:{pulse}/native")
        env = dict(self.env)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--disable-shm=yes", "-L", f"module-native-protocol-unix auth-anonymous=1 socket={pulse}/native",
                    "-L", "module-null-sink sink_name=out", "-L", "module-null-sink sink_name=mic_sink",
                    "-L", "module-remap-source master=mic_sink.monitor source_name=mic"], env=env)
        wait_for(lambda: self.pactl("info").returncode == 0, 10)
        self.pactl("set-default-source", "mic")
        self.pactl("set-default-sink", "out")

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True)
