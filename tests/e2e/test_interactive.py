# SPDX-License-Identifier: MIT
"""/pippet in the real Claude Code CLI's interactive mode, typed in full into a terminal (tmux) as the
README tells users to, against our mock of the Messages API."""

import json
import unittest
from pathlib import Path

from harness import Sandbox, last_user_text, wait_until

ON = "Pippet widget is on for this session."
ALREADY_ON = "Pippet widget is already on for this session."
OFF = "Pippet widget is off for this session."
UNREAD = ("Pippet changed nothing: it needs Claude Code's hooks to read what follows /pippet, and they are "
          "turned off or did not run.")


class InteractiveTest(unittest.TestCase):
    def setUp(self):
        self.box = Sandbox({"replies": [{"text": "Done."}] * 20})
        self.tui = None

    def tearDown(self):
        if self.tui:
            self.tui.close()
        self.box.close()

    def shown(self, text, calls_before):
        """Whether the model was handed `text` in a call after the first `calls_before`."""
        return any(text in last_user_text(call["body"]) for call in self.box.model_calls()[calls_before:])

    def run_command(self, typed, reply):
        before = len(self.box.model_calls())
        self.tui.type(typed)
        wait_until(lambda: self.shown(reply, before), f"{reply!r} after {typed!r}")

    def test_pippet_and_pippet_off_typed_in_full(self):
        box = self.box
        # A file named like an off word, for a shell glob to find.
        (box.work / "stop").write_text("")
        self.tui = box.interactive()
        pid = self.tui.pid

        self.run_command("/pippet", ON)
        self.assertEqual(box.attachment(pid)["pid"], pid)

        # Quotes, globs and shell syntax are words, never shell code: this attaches again.
        self.run_command("/pippet show me * it's $(touch pwned) `touch pwned`; touch pwned", ALREADY_ON)
        self.assertIsNotNone(box.attachment(pid))
        self.assertFalse((box.work / "pwned").exists())

        self.run_command("/pippet off", OFF)
        self.assertIsNone(box.attachment(pid))

        screen = self.tui.screen()
        self.assertNotIn("Unknown command", screen)
        self.assertNotIn("unknown skill", screen)
        self.assertNotIn("Shell command failed", screen)
        kinds = [(s["kind"], s.get("pid")) for s in box.signals.settle() if s["kind"] in ("attach", "detach")]
        self.assertEqual(kinds, [("attach", str(pid)), ("attach", str(pid)), ("detach", str(pid))])

    def test_pippet_off_with_hooks_turned_off_changes_nothing_and_says_why(self):
        box = self.box
        self.tui = box.interactive()
        pid = self.tui.pid
        self.run_command("/pippet", ON)
        record = box.attachment(pid)
        self.assertIsNotNone(record)

        # The user turns every hook off while the session runs; the CLI picks the setting up at once.
        debug = Path(self.tui.debug)
        noticed = debug.read_text(encoding="utf-8", errors="replace").count("Settings changed from userSettings")
        settings_file = box.home / ".claude" / "settings.json"
        settings = json.loads(settings_file.read_text(encoding="utf-8"))
        settings["disableAllHooks"] = True
        settings_file.write_text(json.dumps(settings, indent=2), encoding="utf-8")
        wait_until(lambda: debug.read_text(encoding="utf-8", errors="replace").count(
            "Settings changed from userSettings") > noticed, "the CLI reading the new settings")

        # Without the prompt hook "/pippet off" reads like "/pippet": nothing changes, and the model is
        # told why instead of "already on".
        before = len(box.model_calls())
        self.run_command("/pippet off", UNREAD)
        shown = "\n".join(last_user_text(call["body"]) for call in box.model_calls()[before:])
        self.assertNotIn(ALREADY_ON, shown)
        self.assertNotIn(OFF, shown)
        self.assertEqual(box.attachment(pid), record)
        self.assertNotIn("Shell command failed", self.tui.screen())
        kinds = [s["kind"] for s in box.signals.settle() if s["kind"] in ("attach", "detach")]
        self.assertEqual(kinds, ["attach"])


if __name__ == "__main__":
    unittest.main()
