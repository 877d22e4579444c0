# SPDX-License-Identifier: MIT
"""First run with nothing done by hand: the application installs its plugin into the real Claude Code CLI
and pre-approves the emote tool, and a session then attaches with /pippet and gets its face.

The CLI is reached as the user's `claude` at ~/.local/bin through a wrapper that logs every call, so the
tests see whether the application started it at all.
"""

import json
import os
import shutil
import signal
import subprocess
import time
import unittest
from pathlib import Path

from harness import WAIT, Sandbox, wait_until
from test_bridge import scenario

APP = os.environ.get("PIPPET_E2E_APP", "")
EMOTE = "mcp__plugin_pippet_pippet__emote"
NOBODY = 65534
SYSTEM_PLACES = ["/usr/local/bin/claude", "/usr/bin/claude", "/opt/homebrew/bin/claude"]


@unittest.skipUnless(APP and Path(APP).exists(), "needs the built application (PIPPET_E2E_APP)")
class FirstRun(unittest.TestCase):
    def setUp(self):
        self.box = Sandbox(scenario("attach.json"), manual_install=False)
        self.addCleanup(self.box.close)
        self.app = None
        self.addCleanup(self.stop_app)
        self.calls = self.box.root / "logs" / "claude-calls.log"
        self.failure = self.box.root / "install-fails.txt"
        self.env = dict(self.box.env, PIPPET_DEBUG="1", SHELL="/bin/sh",
                        PIPPET_ICON_SERVER="http://127.0.0.1:9")
        if not self.env.get("DISPLAY"):
            self.env["QT_QPA_PLATFORM"] = "offscreen"

    def put_claude(self):
        """The user's claude: the pinned CLI behind a wrapper that logs its arguments."""
        wrapper = self.box.home / ".local" / "bin" / "claude"
        wrapper.parent.mkdir(parents=True, exist_ok=True)
        wrapper.write_text(
            "#!/bin/sh\n"
            f"echo \"$*\" >> '{self.calls}'\n"
            f"if [ \"$1 $2\" = 'plugin install' ] && [ -f '{self.failure}' ]; then cat '{self.failure}'; exit 1; fi\n"
            f"exec '{self.box.claude}' \"$@\"\n", encoding="utf-8")
        wrapper.chmod(0o755)

    def calls_made(self):
        return self.calls.read_text(encoding="utf-8").splitlines() if self.calls.exists() else []

    def start_app(self):
        self.stop_app()
        self.err = self.box.root / "logs" / f"pippet-{time.monotonic_ns()}.err"
        self.app = subprocess.Popen([APP], env=self.env, cwd=self.box.work, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=open(self.err, "w"))
        self.box.apps.started(self.app, self.err)

    def stop_app(self):
        if self.app and self.app.poll() is None:
            self.app.send_signal(signal.SIGTERM)
            try:
                self.app.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
        self.app = None

    def errors(self):
        return self.err.read_text(encoding="utf-8", errors="replace")

    def plugin_states(self):
        return [line.split(" ", 2)[2] for line in self.errors().splitlines()
                if line.startswith("pippet-debug plugin ")]

    def wait_for_state(self, state, count=1):
        wait_until(lambda: sum(s.startswith(f"state={state} ") for s in self.plugin_states()) >= count,
                   what=f"plugin state {state} (seen {self.plugin_states()}; {self.errors()[-2000:]})")

    def claude_settings(self):
        return json.loads((self.box.home / ".claude" / "settings.json").read_text(encoding="utf-8"))

    def test_first_launch_installs_and_a_session_gets_its_face(self):
        box = self.box
        self.put_claude()
        (box.home / ".claude").mkdir(exist_ok=True)
        (box.home / ".claude" / "settings.json").write_text(
            json.dumps({"theme": "dark", "permissions": {"deny": ["Bash(rm:*)"]}}), encoding="utf-8")

        self.start_app()
        self.wait_for_state("installed")
        marketplace = box.pippet / "marketplace"
        self.assertEqual(self.calls_made(), [f"plugin marketplace add {marketplace}", "plugin install pippet@pippet"])
        listed = subprocess.run([box.claude, "plugin", "list"], env=box.env, capture_output=True, text=True,
                                timeout=WAIT)
        self.assertIn("pippet@pippet", listed.stdout)
        settings = self.claude_settings()
        self.assertEqual(settings["theme"], "dark")
        self.assertEqual(settings["permissions"], {"deny": ["Bash(rm:*)"], "allow": [EMOTE]})
        self.assertTrue(settings["enabledPlugins"]["pippet@pippet"])

        # A real session attaches with /pippet and its face comes up.
        session = box.session()
        self.addCleanup(session.kill)
        session.send("/pippet:pippet")
        self.assertIsNotNone(box.attachment(session.pid))
        wait_until(lambda: f"pippet-debug face pid={session.pid} " in self.errors(),
                   what=f"a face for {session.pid} ({self.errors()[-2000:]})")
        session.close()

        # The next launch finds the same version installed and starts no claude at all.
        self.stop_app()
        self.calls.unlink()
        self.start_app()
        self.wait_for_state("installed")
        self.assertEqual(self.calls_made(), [])

        # A forced run reinstalls.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=dev.hollin.pippet",
                        "/dev/hollin/pippet/debug", "dev.hollin.pippet.Debug.InstallPlugin"],
                       env=self.env, check=True, capture_output=True, timeout=WAIT)
        self.wait_for_state("working")
        self.wait_for_state("installed", 2)
        # Adding the marketplace again succeeds, so no update of it is asked for.
        self.assertEqual(self.calls_made(), [f"plugin marketplace add {marketplace}",
                                             "plugin uninstall pippet@pippet", "plugin install pippet@pippet"])
        self.assertEqual(self.claude_settings()["permissions"]["allow"], [EMOTE])

    def test_without_claude_and_with_a_failing_install(self):
        present = [p for p in SYSTEM_PLACES if os.access(p, os.X_OK)]
        if present:
            self.skipTest(f"this machine has a claude of its own: {present}")
        self.start_app()
        self.wait_for_state("noClaude")
        self.assertIn("state=noClaude text=Claude Code not found", self.plugin_states())

        self.put_claude()
        self.failure.write_text("Error: " + "x" * 400 + " plugin pippet@pippet not found\n", encoding="utf-8")
        self.start_app()
        self.wait_for_state("failed")
        text = ("Error: " + "x" * 400 + " plugin pippet@pippet not found")[-300:]
        self.assertIn(f"state=failed text={text}", self.plugin_states())
        self.assertFalse((self.box.home / ".claude" / "settings.json").exists() and
                         EMOTE in json.dumps(self.claude_settings()))

    def test_settings_of_another_user_start_no_plugin_command(self):
        """The real CLI writes settings.json, ~/.claude.json, the plugins and backups folders where the links
        lead, replacing what is there with files of the user who runs it. When any of them is another user's
        (nobody, uid 65534), or its links lead round in a loop, neither the launch nor the pane's button
        starts it, and every entry of the other user's keeps its owner, inode and bytes."""
        self.put_claude()
        home = self.box.home
        claude_folder = home / ".claude"
        state = (home / ".claude.json").read_bytes()  # what the CLI's first-run screens recorded
        nobody = self.box.root / "nobody"  # another user's folder, outside HOME
        # (case, {link: what it names}, {file of nobody's: its bytes, or None for a folder} or None for a
        # loop, the place the pane names)
        cases = [
            ("settings.json linked to their file", {claude_folder / "settings.json": nobody / "settings.json"},
             {nobody / "settings.json": b'{"theme": "dark"}'}, "settings.json"),
            ("settings.json linked into their folder, at no file",
             {claude_folder / "settings.json": nobody / "settings.json"}, {}, "settings.json"),
            ("~/.claude linked to their folder", {claude_folder: nobody}, {}, "settings.json"),
            ("~/.claude linked to their folder with settings.json", {claude_folder: nobody},
             {nobody / "settings.json": b'{"theme": "dark"}'}, "settings.json"),
            ("~/.claude/plugins linked to their folder with their records", {claude_folder / "plugins": nobody},
             {nobody / "installed_plugins.json": b'{"version": 2, "plugins": {}}',
              nobody / "known_marketplaces.json": b"{}"}, "~/.claude/plugins"),
            ("~/.claude/backups linked to their folder", {claude_folder / "backups": nobody}, {},
             "~/.claude/backups"),
            ("~/.claude.json linked to their file", {home / ".claude.json": nobody / "x" / ".claude.json"},
             {nobody / "x": None, nobody / "x" / ".claude.json": state}, "~/.claude.json"),
            ("settings.json to a to settings.json, a loop",
             {claude_folder / "settings.json": Path("a"), claude_folder / "a": Path("settings.json")}, None,
             "settings.json"),
            ("~/.claude to itself, a loop", {claude_folder: Path(".claude")}, None, "settings.json"),
        ]
        for case, links, theirs, place in cases:
            with self.subTest(case):
                loop = theirs is None
                if not loop and os.geteuid() != 0:
                    self.skipTest("giving a file or folder to another user (nobody, uid 65534) needs root")
                for path in (claude_folder, home / ".claude.json", nobody, self.calls):
                    if path.is_symlink() or path.is_file():
                        path.unlink()
                    elif path.exists():
                        shutil.rmtree(path)
                claude_folder.mkdir()
                (home / ".claude.json").write_bytes(state)
                if not loop:
                    nobody.mkdir()
                    os.chown(nobody, NOBODY, NOBODY)
                    for path, data in theirs.items():
                        if data is None:
                            path.mkdir()
                        else:
                            path.write_bytes(data)
                        os.chown(path, NOBODY, NOBODY)
                for link, linked in links.items():
                    if link.is_symlink() or link.is_file():
                        link.unlink()
                    elif link.exists():
                        link.rmdir()
                    link.symlink_to(linked)
                before = entries(nobody) if not loop else None

                self.start_app()
                why = "cannot be read: its links lead round in a loop" if loop else (
                    "belongs to another user and installing would change it")
                text = f"Not installed, because Claude Code's {place} {why}"
                # The first state published after the initial one is the run's whole outcome.
                wait_until(lambda: len(self.plugin_states()) >= 2, what="a plugin state after launch")
                self.assertEqual(self.plugin_states(), ["state=unknown text=", f"state=unknown text={text}"],
                                 self.errors()[-2000:])
                # The pane's button: the run shows it was heard, then says why again.
                self.wait_for_told(text, 1)
                subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=dev.hollin.pippet",
                                "/dev/hollin/pippet/debug", "dev.hollin.pippet.Debug.InstallPlugin"],
                               env=self.env, check=True, capture_output=True, timeout=WAIT)
                self.wait_for_told(text, 2)
                wait_until(lambda: len(self.plugin_states()) >= 4, what="the button's outcome")
                self.stop_app()
                self.assertEqual(self.plugin_states(), ["state=unknown text=", f"state=unknown text={text}",
                                                        "state=working text=Installing…", f"state=unknown text={text}"])
                self.assertEqual(self.calls_made(), [])
                self.assertFalse((self.box.pippet / "marketplace").exists())
                self.assertEqual({link: link.readlink() for link in links}, links)
                if not loop:
                    self.assertEqual(entries(nobody), before)

    def wait_for_told(self, text, count):
        """Waits until standard error has told `count` times why Claude Code's files were left alone."""
        wait_until(lambda: self.errors().count(f"Pippet: plugin: {text}\n") >= count,
                   what=f"{count} report(s) of {text!r} ({self.errors()[-2000:]})")


def entries(folder):
    """Every entry under `folder`, the folder itself too: its name, owner, inode and bytes."""
    found = []
    for path in [folder, *sorted(folder.rglob("*"))]:
        info = path.lstat()
        data = path.read_bytes() if path.is_file() and not path.is_symlink() else None
        found.append((str(path.relative_to(folder)), info.st_uid, info.st_ino, data))
    return found

if __name__ == "__main__":
    unittest.main()
