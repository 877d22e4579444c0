# SPDX-License-Identifier: MIT
"""A private world for one end-to-end test: HOME, XDG folders, Pippet's data directory, the mock of the
Messages API, the plugin installed into the real Claude Code CLI, and a recorder of the bus signals.

Paths come from the environment CTest sets: PIPPET_E2E_PIPCTL, PIPPET_E2E_LISTENER, PIPPET_E2E_SHARE
(the build's share/pippet), PIPPET_E2E_RESOURCES (the source resources, used when the build has no copy).
Set PIPPET_E2E_KEEP=1 to keep the scratch folder of every run for a look afterwards.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

from mock_api import MockApi, all_text, last_user_text

HERE = Path(__file__).resolve().parent
TOOL_PREFIX = "mcp__plugin_pippet_pippet__"
ALLOWED_TOOLS = ["Bash", TOOL_PREFIX + "emote", TOOL_PREFIX + "show_icon"]
API_KEY = "sk-ant-e2e-0000000000000000000000000000"
SENTINEL = "e2eSentinel"
HOOK_EVENTS = ["SessionStart", "UserPromptSubmit", "PreToolUse", "PostToolUse", "PostToolUseFailure",
               "Notification", "Stop", "StopFailure", "SessionEnd"]
WAIT = 30  # seconds; a generous bound on anything the CLI does against the mock


def wait_until(predicate, what="condition", timeout=WAIT * 2):
    """Polls `predicate` until it holds, failing after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise AssertionError(f"{what} not reached in {timeout} s")


def claude_program():
    """The pinned CLI, installed into the user's cache on first use."""
    out = subprocess.run([str(HERE / "install-claude-code")], check=True, stdout=subprocess.PIPE, text=True)
    return out.stdout.strip().splitlines()[-1]


def encode_project(path):
    """Claude Code's folder name for a project: every character but letters and digits becomes "-"."""
    return re.sub(r"[^A-Za-z0-9]", "-", str(path))


def bundle_resource(relative):
    """A bundle resource: the build's copy when it has one, else the source folder's, else (for the
    prompt texts only) a stand-in from the test data."""
    for base in (os.environ.get("PIPPET_E2E_SHARE"), os.environ.get("PIPPET_E2E_RESOURCES"),
                 os.environ.get("PIPPET_E2E_DATA") if relative.endswith(".md") else None):
        if base and (Path(base) / relative).exists():
            return Path(base) / relative
    raise FileNotFoundError(f"bundle resource {relative} not found")


# What a sanitizer or Qt prints on standard error when the program it watches goes wrong.
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Thread|Memory)Sanitizer|UndefinedBehaviorSanitizer|"
                              r": runtime error: |^ASSERT: |^ASSERT failure ", re.MULTILINE)
# Signals that end a program only when it failed (a test that stops it sends SIGTERM or SIGKILL).
CRASH_SIGNALS = {signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGTRAP,
                 signal.SIGSYS}


def process_alive(pid):
    """Whether `pid` runs (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


class AppWatch:
    """The runs of Pippet one test started, checked when the test ends: a run ended by a crash signal,
    a sanitizer's report on its standard error, or an instance gone without its clean exit (its pid file
    left behind) fails the test, whatever the test itself asserted."""

    def __init__(self, pid_file):
        self.pid_file = Path(pid_file)
        self.runs = []  # (Popen, stderr file)
        self.logs = []  # further stderr files to read (instances that are no child of the test)

    def started(self, process, stderr_file):
        self.runs.append((process, Path(stderr_file)))
        return process

    def log(self, stderr_file):
        self.logs.append(Path(stderr_file))

    def problems(self):
        found = []
        try:
            pid = int(self.pid_file.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            pid = None
        if pid is not None and pid != os.getpid() and not process_alive(pid):
            found.append(f"pippet {pid} ended without quitting (it left {self.pid_file})")
        for process, _ in self.runs:
            code = process.poll()
            if code is not None and code < 0 and -code in CRASH_SIGNALS:
                found.append(f"pippet {process.pid} was ended by {signal.Signals(-code).name}")
        for path in {p for _, p in self.runs} | set(self.logs):
            text = path.read_text(encoding="utf-8", errors="replace") if path.exists() else ""
            if SANITIZER_REPORT.search(text):
                found.append(f"{path} holds a sanitizer or assertion report:\n{text[-4000:]}")
        return found

    def check(self):
        found = self.problems()
        if found:
            raise AssertionError("the application crashed during the test:\n" + "\n".join(found))


class Signals:
    """Collects the lines of the bus listener as they arrive."""

    def __init__(self, program, log_path):
        self.items = []
        self.cond = threading.Condition()
        self.log = open(log_path, "a", encoding="utf-8")
        self.proc = subprocess.Popen([program], stdout=subprocess.PIPE, text=True)
        first = self.proc.stdout.readline()
        if first.strip() != "ready":
            raise RuntimeError(f"bus listener did not start: {first!r}")
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for line in self.proc.stdout:
            self.log.write(line)
            self.log.flush()
            with self.cond:
                self.items.append(json.loads(line))
                self.cond.notify_all()

    def wait_for(self, predicate, timeout=WAIT):
        with self.cond:
            if not self.cond.wait_for(lambda: predicate(self.items), timeout):
                raise AssertionError(f"signals did not arrive in {timeout} s; got {self.items}")
            return list(self.items)

    def settle(self):
        """Every signal sent so far: sends a marker of our own and waits until it comes back."""
        subprocess.run(["dbus-send", "--session", "--type=signal", "/dev/hollin/pippet",
                        "dev.hollin.pippet.event", f"dict:string:string:kind,{SENTINEL}"], check=True)
        items = self.wait_for(lambda seen: any(s.get("kind") == SENTINEL for s in seen))
        with self.cond:
            self.items = [s for s in self.items if s.get("kind") != SENTINEL]
        return [s for s in items if s.get("kind") != SENTINEL]

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=WAIT)
        self.thread.join(timeout=WAIT)
        self.proc.stdout.close()
        self.log.close()


class Sandbox:
    """Everything one test touches lives under one scratch folder; nothing of the user's is read or
    written. The CLI is started with the sandbox's environment and its work folder as project."""

    def __init__(self, scenario, settings=None, manual_install=True):
        """manual_install False: the data directory and the plugin are left to the application."""
        self.manual_install = manual_install
        self.claude = claude_program()
        self.root = Path(tempfile.mkdtemp(prefix="pippet-e2e-"))
        self.mock = None
        self.signals = None
        self.apps = AppWatch(self.root / "data" / "Pippet" / "app.pid")
        try:
            self._build(scenario, settings)
        except BaseException:
            self.close(failed=True)
            raise

    def _build(self, scenario, settings):
        self.home = self.root / "home"
        self.work = self.root / "work"
        self.data_home = self.root / "data"
        self.pippet = self.data_home / "Pippet"
        for folder in (self.home, self.work, self.data_home, self.root / "config", self.root / "cache",
                       self.root / "state", self.root / "tmp", self.root / "logs"):
            folder.mkdir(parents=True)
        self.runs = 0
        self.mock = MockApi(scenario).start()
        self.env = self._environment()
        self._seed_home()
        if self.manual_install:
            self._prepare_data_directory(settings)
            self.install_log = self._install_plugin()
            self._add_control_hooks()
        self.signals = Signals(os.environ["PIPPET_E2E_LISTENER"], self.root / "logs" / "signals.jsonl")

    def close(self, failed=False):
        """Ends the test's world; fails when a run of Pippet it watched crashed (after tidying up)."""
        crashes = self.apps.problems()
        failed = failed or bool(crashes)
        if self.signals:
            self.signals.close()
        if self.mock:
            self.mock.stop()
            (self.root / "logs").mkdir(exist_ok=True)
            with open(self.root / "logs" / "requests.jsonl", "w", encoding="utf-8") as f:
                for request in self.mock.requests:
                    f.write(json.dumps(request) + "\n")
        if failed or os.environ.get("PIPPET_E2E_KEEP"):
            print(f"scratch folder kept: {self.root}", file=sys.stderr)
        else:
            shutil.rmtree(self.root, ignore_errors=True)
        if crashes:
            raise AssertionError("the application crashed during the test:\n" + "\n".join(crashes))

    # --- set-up -------------------------------------------------------------------------------------

    def _environment(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("CLAUDE", "ANTHROPIC", "TMUX", "XDG_", "PIPPET_E2E_"))}
        env.update({
            "HOME": str(self.home),
            "XDG_DATA_HOME": str(self.data_home),
            "XDG_CONFIG_HOME": str(self.root / "config"),
            "XDG_CACHE_HOME": str(self.root / "cache"),
            "XDG_STATE_HOME": str(self.root / "state"),
            "TMPDIR": str(self.root / "tmp"),
            "ANTHROPIC_BASE_URL": f"http://127.0.0.1:{self.mock.port}",
            "ANTHROPIC_API_KEY": API_KEY,
            "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "1",
            "DISABLE_TELEMETRY": "1",
            "DISABLE_AUTOUPDATER": "1",
            "CLAUDE_CODE_MAX_RETRIES": "0",
        })
        if "XDG_RUNTIME_DIR" in os.environ:
            env["XDG_RUNTIME_DIR"] = os.environ["XDG_RUNTIME_DIR"]
        return env

    def _seed_home(self):
        # What the first-run screens would have recorded.
        state = {
            "hasCompletedOnboarding": True,
            "projects": {str(self.work): {"hasTrustDialogAccepted": True}},
            "customApiKeyResponses": {"approved": [API_KEY[-20:]], "rejected": []},
        }
        (self.home / ".claude.json").write_text(json.dumps(state), encoding="utf-8")

    def _prepare_data_directory(self, settings):
        # What the application does at launch: its own copies of the plugin, pipctl, the catalogue and
        # the prompts, and its pid file (naming this test process, which stays alive throughout).
        self.pippet.mkdir(parents=True)
        shutil.copytree(bundle_resource("marketplace"), self.pippet / "marketplace", symlinks=True)
        shutil.copy2(os.environ["PIPPET_E2E_PIPCTL"], self.pippet / "pipctl")
        shutil.copy2(bundle_resource("catalog.json"), self.pippet / "catalog.json")
        catalog = json.loads((self.pippet / "catalog.json").read_text(encoding="utf-8"))
        emotions = ", ".join(f"{e['id']} {e['char']}" for e in catalog["emojis"] if not e.get("status"))
        template = bundle_resource("emotions.md").read_text(encoding="utf-8")
        (self.pippet / "emotions.md").write_text(template.replace("{{EMOTIONS}}", emotions), encoding="utf-8")
        shutil.copy2(bundle_resource("character.md"), self.pippet / "character.md")
        self.write_settings(settings or {})
        self.app_running(True)

    def write_settings(self, settings):
        (self.pippet / "settings.json").write_text(json.dumps(settings), encoding="utf-8")

    def app_running(self, running):
        pid_file = self.pippet / "app.pid"
        if running:
            pid_file.write_text(str(os.getpid()), encoding="utf-8")
        else:
            pid_file.unlink(missing_ok=True)

    def _install_plugin(self):
        log = {}
        marketplace = str(self.pippet / "marketplace")
        for step, args in (("validate", ["plugin", "validate", marketplace]),
                           ("marketplace", ["plugin", "marketplace", "add", marketplace]),
                           ("install", ["plugin", "install", "pippet@pippet"])):
            out = subprocess.run([self.claude] + args, env=self.env, cwd=self.work, stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=WAIT * 2)
            log[step] = out
            if out.returncode != 0:
                raise RuntimeError(f"claude {' '.join(args)} failed ({out.returncode}):\n"
                                   f"{out.stdout}\n{out.stderr}")
        return log

    def control_hook(self):
        """A hook that does nothing but read its input: it tells how promptly the CLI noticed a hook end."""
        return "cat >/dev/null"

    def _add_control_hooks(self):
        # The control hook runs beside ours in every event: the durations the CLI logs include its own
        # delays (large while it starts up, or on a busy machine), and the control shows them.
        path = self.home / ".claude" / "settings.json"
        settings = json.loads(path.read_text(encoding="utf-8"))
        settings["hooks"] = {
            event: [dict({"matcher": "*"} if "Tool" in event else {},
                         hooks=[{"type": "command", "command": self.control_hook()}])]
            for event in HOOK_EVENTS}
        path.write_text(json.dumps(settings, indent=2), encoding="utf-8")

    # --- running the CLI ----------------------------------------------------------------------------

    def _debug_file(self):
        self.runs += 1
        return self.root / "logs" / f"claude-{self.runs}.debug.log"

    def print_run(self, prompt, *extra):
        """`claude -p PROMPT`; returns (completed process, its pid, its debug log)."""
        debug = self._debug_file()
        args = [self.claude, "-p", prompt, "--debug-file", str(debug), "--allowedTools", *ALLOWED_TOOLS,
                *extra]
        proc = subprocess.Popen(args, env=self.env, cwd=self.work, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        out, err = proc.communicate(timeout=WAIT * 3)
        return subprocess.CompletedProcess(args, proc.returncode, out, err), proc.pid, debug

    def session(self):
        """A print-mode CLI that reads several user messages from its standard input, one after another."""
        return Session(self)

    def interactive(self):
        """The CLI's interactive mode in a terminal of tmux, typed into as a user would."""
        return Interactive(self)

    # --- looking at what happened -------------------------------------------------------------------

    def attachment(self, pid):
        path = self.pippet / "attached" / f"{pid}.json"
        return json.loads(path.read_text(encoding="utf-8")) if path.exists() else None

    def attachments(self):
        folder = self.pippet / "attached"
        return sorted(p.name for p in folder.iterdir()) if folder.exists() else []

    def transcript(self, session_id):
        return str(self.home / ".claude" / "projects" / encode_project(self.work) / f"{session_id}.jsonl")

    def model_calls(self):
        return self.mock.model_calls()

    def emotions_text(self):
        return (self.pippet / "emotions.md").read_text(encoding="utf-8").strip()

    def persona_block(self):
        persona = (self.pippet / "character.md").read_text(encoding="utf-8").strip()
        return ("Character mode is on. Keep this persona in every reply until told otherwise; it does not "
                "lower the quality or accuracy of your work.\n\n<character>\n" + persona + "\n</character>")

    def catalog(self):
        return json.loads((self.pippet / "catalog.json").read_text(encoding="utf-8"))


class Session:
    """`claude -p --input-format stream-json`: one process, one user message at a time."""

    def __init__(self, sandbox):
        self.sandbox = sandbox
        self.debug = sandbox._debug_file()
        args = [sandbox.claude, "-p", "--input-format", "stream-json", "--output-format", "stream-json",
                "--verbose", "--debug-file", str(self.debug), "--allowedTools", *ALLOWED_TOOLS]
        self.messages = []
        self.cond = threading.Condition()
        self.proc = subprocess.Popen(args, env=sandbox.env, cwd=sandbox.work, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.pid = self.proc.pid
        self.stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=lambda: self.stderr.extend(self.proc.stderr), daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            try:
                message = json.loads(line)
            except ValueError:
                continue
            with self.cond:
                self.messages.append(message)
                self.cond.notify_all()
        with self.cond:
            self.messages.append({"type": "eof"})
            self.cond.notify_all()

    def send(self, text):
        """Sends one user message and waits for the end of its turn; returns the result message."""
        with self.cond:
            seen = len(self.messages)
        line = json.dumps({"type": "user", "message": {"role": "user", "content": text}})
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        with self.cond:
            done = self.cond.wait_for(
                lambda: any(m.get("type") in ("result", "eof") for m in self.messages[seen:]), WAIT)
            if not done:
                raise AssertionError(f"no result for {text!r} within {WAIT} s")
            result = next(m for m in self.messages[seen:] if m.get("type") in ("result", "eof"))
        if result["type"] == "eof":
            raise AssertionError(f"the CLI ended while handling {text!r}: {''.join(self.stderr)[-2000:]}")
        return result

    def close(self):
        """Ends the input, as a user leaving the session, and waits for the CLI to exit."""
        self.proc.stdin.close()
        return self.proc.wait(timeout=WAIT)

    def kill(self):
        """Clean-up: the process is gone and its pipes are closed, however the test ended."""
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            if not stream.closed:
                try:
                    stream.close()
                except OSError:
                    pass


class Interactive:
    """`claude` in a tmux pane of a private tmux server: text is typed with send-keys and the screen
    read with capture-pane."""

    def __init__(self, sandbox):
        if not shutil.which("tmux"):
            raise unittest.SkipTest("tmux is missing (scripts/bootstrap --test installs it)")
        self.sandbox = sandbox
        self.socket = str(sandbox.root / "tmux.sock")
        self.debug = sandbox._debug_file()
        environment = [f"{k}={v}" for k, v in sandbox.env.items()]
        self._tmux("new-session", "-d", "-x", "160", "-y", "50", "-c", str(sandbox.work), "env", *environment,
                   sandbox.claude, "--permission-mode", "default", "--debug-file", str(self.debug))
        self.pid = int(self._tmux("display-message", "-p", "#{pane_pid}").strip())
        self.wait_for(lambda screen: "❯" in screen, "the prompt")

    def _tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], check=True, capture_output=True, text=True,
                              timeout=WAIT).stdout

    def screen(self):
        return self._tmux("capture-pane", "-p")

    def wait_for(self, predicate, what, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = self.screen()
            if predicate(screen):
                return screen
            time.sleep(0.1)
        raise AssertionError(f"no {what} within {timeout} s; the screen:\n{self.screen()}")

    def type(self, text):
        """Types the text, then Enter, as a user at the keyboard."""
        self._tmux("send-keys", "-l", text)
        self.wait_for(lambda screen: text in screen, f"echo of {text!r}")
        self._tmux("send-keys", "Enter")

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True, timeout=WAIT)


HOOK_LINE = re.compile(r"Hooks: (?P<event>\S+) \[(?P<command>.*)\] (?:\(plugin \S+\) )?"
                       r"finished with status (?P<status>-?\d+) \((?P<ms>\d+)ms\)")
# StopFailure and SessionEnd hooks run at the end of a turn or session and are logged without a duration.
HOOK_END_LINE = re.compile(r"\] (?P<event>[A-Za-z]+(?::\S+)?) \[(?P<command>.*)\] "
                           r"completed with status (?P<status>-?\d+)")


class HookRun:
    def __init__(self, event, command, status, ms):
        self.event, self.command, self.status, self.ms = event, command, status, ms
        self.control_ms = None  # the control hook's duration in the same event


def hook_runs(debug_log, control):
    """Every run of the plugin's hook command in a CLI debug log, in order, each paired with the run of
    the control command in the same event. StopFailure and SessionEnd runs carry no duration (ms is None)."""
    ours, controls = [], {}
    for line in Path(debug_log).read_text(encoding="utf-8", errors="replace").splitlines():
        m = HOOK_LINE.search(line)
        ms = int(m["ms"]) if m else None
        m = m or HOOK_END_LINE.search(line)
        if not m:
            continue
        if m["command"] == control:
            controls.setdefault(m["event"], []).append(ms)
        elif m["command"].endswith(" hook") and "pipctl" in m["command"]:
            ours.append(HookRun(m["event"], m["command"], int(m["status"]), ms))
    seen = {}
    for run in ours:
        k = seen.get(run.event, 0)
        seen[run.event] = k + 1
        times = controls.get(run.event, [])
        run.control_ms = times[k] if k < len(times) else None
    return ours


__all__ = ["Sandbox", "AppWatch", "process_alive", "Session", "Interactive", "wait_until", "bundle_resource", "hook_runs", "last_user_text",
           "all_text", "TOOL_PREFIX",
           "encode_project"]
