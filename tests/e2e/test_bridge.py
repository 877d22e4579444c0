# SPDX-License-Identifier: MIT
"""Pippet's Claude Code bridge driven by the real Claude Code CLI against our mock of the Messages API.

A session is attached from inside the CLI with /pippet:pippet; a print-mode CLI that reads several user
messages (--input-format stream-json) is one process, so what the attachment record names (the claude
process) stays the same from one message to the next, as in an interactive session. /clear then starts a
new session in that process, which is when the attached widget sees a SessionStart.
"""

import json
import os
import unittest
from pathlib import Path

from harness import TOOL_PREFIX, Sandbox, all_text, bundle_resource, hook_runs, last_user_text

ON = "Pippet widget is on for this session."
ALREADY_ON = "Pippet widget is already on for this session."
OFF = "Pippet widget is off for this session."
CLOSING_NOTE = "The Pippet widget has been closed: stop calling the emote tool until told otherwise."
CHARACTER_OFF = "Character mode is off: drop the persona given earlier and reply in your normal style."
DATA = Path(os.environ.get("PIPPET_E2E_DATA", Path(__file__).resolve().parents[1] / "data" / "e2e"))
HOOK_BOUND_MS = 40  # the CLI kills a StopFailure hook about 50 ms after starting it
CONTROL_PROMPT_MS = 20  # the CLI saw a do-nothing hook end within this: it was not stalled


def tool_results(body):
    """The tool results of the last user turn of a request: (text, is_error) each."""
    for message in reversed(body.get("messages", [])):
        if message.get("role") != "user" or not isinstance(message.get("content"), list):
            continue
        results = [b for b in message["content"] if isinstance(b, dict) and b.get("type") == "tool_result"]
        if not results:
            continue
        out = []
        for block in results:
            content = block.get("content")
            if isinstance(content, list):
                content = "".join(c.get("text", "") for c in content if isinstance(c, dict))
            out.append((content, bool(block.get("is_error"))))
        return out
    return []


def scenario(*names):
    """A mock scenario from the test data: the model's replies of the named files, in order."""
    replies = []
    for name in names:
        replies += json.loads((DATA / name).read_text(encoding="utf-8"))["replies"]
    return {"replies": replies}


FINAL = scenario("tool-run.json")["replies"][-1]["text"]  # a question: the stop event's detail says so


def tool_inputs(name):
    """The argument each tool of a scenario is called with."""
    return {r["tool"]: r["input"] for r in scenario(name)["replies"] if "tool" in r}


def expected_picks(name):
    """The emotion and the icon the scenario's MCP calls should show, looked up in the catalogue."""
    inputs = tool_inputs(name)
    catalog = json.loads(bundle_resource("catalog.json").read_text(encoding="utf-8"))
    emotion = inputs[TOOL_PREFIX + "emote"]["emotion"]
    assert emotion in [e["id"] for e in catalog["emojis"] if not e.get("status")], f"{emotion} is no emotion"
    query = inputs[TOOL_PREFIX + "show_icon"]["name"]
    icons = catalog.get("icons") or []
    icon = next((i for i in icons if i["id"] == query), None) or next(i for i in icons if i["name"] == query)
    return emotion, icon


def kinds(signals):
    return [(s["kind"], s["detail"]) for s in signals]


class BridgeTest(unittest.TestCase):
    """Gives each test its own sandbox and checks the speed of every pipctl hook run afterwards."""

    scenarios = {}  # test name: the scenario files of its run
    settings = {"useCharacter": False}

    def setUp(self):
        self.box = Sandbox(scenario(*self.scenarios.get(self._testMethodName, ())), self.settings)
        self.addCleanup(self._close)

    def _close(self):
        outcome = getattr(self, "_outcome", None)
        failed = outcome is not None and not outcome.success
        self.box.close(failed=failed)

    def assert_mock_followed_scenario(self):
        self.assertEqual(self.box.mock.mismatches, [])
        self.assertEqual(self.box.mock.replies, [], "the CLI made fewer model calls than the scenario holds")

    def assert_hooks_fast(self, *debug_logs, expect_events=()):
        """Every run of `pipctl hook` succeeded and took well under the time after which the CLI kills one.

        The durations the CLI logs include its own delays: tens of milliseconds while it starts up (its
        MCP servers start at the same moment) or when the machine is busy. A do-nothing control hook runs
        beside ours in every event; a run is judged only when the CLI noticed the control's end promptly,
        and then by its own share: its duration less the control's."""
        runs = [run for log in debug_logs for run in hook_runs(log, self.box.control_hook())]
        self.assertTrue(runs, "the debug log shows no hook run")
        pipctl = str(self.box.pippet / "pipctl")
        for run in runs:
            if run.ms is None:
                # StopFailure, SessionEnd: logged without a duration. The CLI ends these on its own clock
                # (50 ms, 1.5 s), and on a busy machine before pipctl has run: that shows as status 1,
                # and pipctl finishes regardless. The tests check their events arrived.
                continue
            self.assertEqual(run.status, 0, f"{run.event} hook exited with {run.status}")
            self.assertIn(pipctl, run.command.replace("/marketplace/plugin/../..", ""),
                          "the hook ran another pipctl than the data directory's")
            self.assertIsNotNone(run.control_ms, f"no control hook run beside {run.event}")
        seen = {run.event.split(":")[0] for run in runs}
        for event in expect_events:
            self.assertIn(event, seen)

        timed = [run for run in runs if run.ms is not None]
        judged = [run for run in timed if run.control_ms <= CONTROL_PROMPT_MS]
        load = os.getloadavg()[0]
        for run in judged:
            self.assertLess(run.ms - run.control_ms, HOOK_BOUND_MS,
                            f"{run.event} hook took {run.ms} ms, the control hook beside it "
                            f"{run.control_ms} ms (load average {load:.1f} on {os.cpu_count()} cores)")
        own = max(judged, key=lambda r: r.ms - r.control_ms, default=None)
        logged = max(timed, key=lambda r: r.ms)
        print(f"\npipctl hook runs: {len(runs)}, {len(timed)} timed, {len(judged)} judged; "
              + (f"largest own share {own.ms - own.control_ms} ms ({own.event}: {own.ms} ms, control "
                 f"{own.control_ms} ms)" if own else "the machine was too busy to judge any")
              + f"; slowest as logged {logged.ms} ms ({logged.event}, control {logged.control_ms} ms)")

    def assert_signals_from(self, signals, pid, session):
        for s in signals:
            self.assertEqual((s["pid"], s["session"]), (str(pid), session), s)


class PluginInstall(BridgeTest):
    def test_plugin_validates_and_installs(self):
        validate = self.box.install_log["validate"]
        output = validate.stdout + validate.stderr
        self.assertIn("Validation passed", output)
        self.assertNotIn("warning", output.lower(), output)
        self.assertNotIn("⚠", output)

        claude_dir = self.box.home / ".claude"
        installed = json.loads((claude_dir / "plugins" / "installed_plugins.json").read_text())
        self.assertIn("pippet@pippet", installed["plugins"])
        settings = json.loads((claude_dir / "settings.json").read_text())
        self.assertTrue(settings["enabledPlugins"]["pippet@pippet"])
        self.assertIn("pippet", settings["extraKnownMarketplaces"])


class Attach(BridgeTest):
    scenarios = {"test_print_mode_attaches_its_own_process": ("attach.json", "attach.json"),
                 "test_attach_again_and_off_in_one_session": ("attach.json", "attach-session.json")}

    def test_print_mode_attaches_its_own_process(self):
        box = self.box
        first, pid, debug1 = box.print_run("/pippet:pippet")
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(first.stdout.strip(), "Pippet is on.")
        call = box.model_calls()[0]
        session = call["headers"]["X-Claude-Code-Session-Id"]
        record = box.attachment(pid)
        self.assertIsInstance(record.pop("started"), int)  # the process's start time; it has ended
        self.assertEqual(record, {"pid": pid, "session": session, "cwd": str(box.work),
                                  "transcript": box.transcript(session)})
        self.assertTrue(Path(box.transcript(session)).exists())
        # The slash command's output is what the assistant reads: the confirmation, then its context.
        on_with_context = f"{ON}\n\n<pippet>\n{box.emotions_text()}\n</pippet>"
        self.assertIn(on_with_context, last_user_text(call["body"]))
        signals = box.signals.settle()
        self.assertEqual(kinds(signals), [("attach", ""), ("stop", ""), ("sessionEnd", "other")])
        self.assert_signals_from(signals, pid, session)

        # Resuming starts another claude process: its widget is a new one, and the next SessionStart
        # clears the record that the ended process left behind.
        second, pid2, debug2 = box.print_run("/pippet:pippet", "--resume", session)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertNotEqual(pid2, pid)
        self.assertEqual(box.attachments(), [f"{pid2}.json"])
        self.assertEqual(box.attachment(pid2)["session"], session)
        self.assertIn(on_with_context, last_user_text(box.model_calls()[1]["body"]))
        self.assert_mock_followed_scenario()
        self.assert_hooks_fast(debug1, debug2)

    def test_attach_again_and_off_in_one_session(self):
        box = self.box
        session = box.session()
        self.addCleanup(session.kill)
        first = session.send("/pippet:pippet")
        sid = first["session_id"]
        self.assertEqual(Path(f"/proc/{session.pid}/comm").read_text().strip(), "claude")
        record = box.attachment(session.pid)
        # The process's start time, as /proc gives it after the name.
        started = int(Path(f"/proc/{session.pid}/stat").read_text().rsplit(")", 1)[1].split()[19])
        self.assertEqual(record, {"pid": session.pid, "session": sid, "cwd": str(box.work),
                                  "transcript": box.transcript(sid), "started": started})
        self.assertIn(f"{ON}\n\n<pippet>\n{box.emotions_text()}\n</pippet>",
                      last_user_text(box.model_calls()[0]["body"]))

        # Typed text never becomes shell code, not even a line that would end a here-document.
        pwned = box.root / "pwned"
        session.send(f"/pippet:pippet\nPIPPET_WORDS_END\ntouch {pwned}\n")
        self.assertFalse(pwned.exists())
        again = last_user_text(box.model_calls()[1]["body"])
        self.assertIn(ALREADY_ON, again)
        self.assertNotIn("\n<pippet>\n", again, "nothing changed, so no context is repeated")
        self.assertEqual(box.attachment(session.pid), record)

        session.send("/pippet:pippet off")
        self.assertIn(f"{OFF}\n\n{CLOSING_NOTE}", last_user_text(box.model_calls()[2]["body"]))
        self.assertIsNone(box.attachment(session.pid))
        self.assertEqual(session.close(), 0)

        signals = box.signals.settle()
        self.assertEqual(kinds(signals), [("attach", ""), ("stop", ""),
                                          ("prompt", ""), ("attach", ""), ("stop", ""),
                                          ("prompt", ""), ("detach", "")])
        self.assert_signals_from(signals, session.pid, sid)
        self.assert_mock_followed_scenario()
        self.assert_hooks_fast(session.debug)


class Events(BridgeTest):
    scenarios = {"test_tool_run_signals_in_order": ("attach.json", "tool-run.json"),
                 "test_api_error_posts_stop_failed": ("attach.json", "api-error.json")}

    def test_tool_run_signals_in_order(self):
        box = self.box
        emotion, icon = expected_picks("tool-run.json")
        session = box.session()
        self.addCleanup(session.kill)
        old = session.send("/pippet:pippet")["session_id"]
        session.send("/clear")
        result = session.send("run the tools")
        sid = result["session_id"]
        self.assertNotEqual(sid, old)
        self.assertEqual(result["result"], FINAL)
        self.assertEqual(session.close(), 0)

        signals = box.signals.settle()
        self.assertEqual(kinds(signals[:3]), [("attach", ""), ("stop", ""), ("sessionEnd", "clear")])
        self.assert_signals_from(signals[:3], session.pid, old)
        self.assertEqual(kinds(signals[3:]), [
            ("sessionStart", "clear"), ("prompt", ""),
            ("tool", "Bash"), ("toolDone", "Bash"),
            ("tool", "Bash"), ("toolFailed", "Bash"),
            ("tool", "ToolSearch"), ("toolDone", "ToolSearch"),
            ("emote", emotion), ("icon", icon["id"]),
            ("stop", "question"), ("sessionEnd", "other")])
        self.assert_signals_from(signals[3:], session.pid, sid)
        self.assertEqual(signals[-2]["text"], FINAL)
        self.assertTrue(all("text" not in s for s in signals[3:-2]))
        # After a widget's session restarts, the record follows the new session.
        self.assertEqual(box.attachment(session.pid)["session"], sid)

        # What our MCP server answered, as the model saw it in the call after each tool.
        calls = box.model_calls()
        self.assertEqual(tool_results(calls[5]["body"]), [("ok", False)])
        self.assertEqual(tool_results(calls[6]["body"]), [("ok: " + icon["name"], False)])
        self.assert_mock_followed_scenario()
        self.assert_hooks_fast(session.debug, expect_events=(
            "SessionStart", "UserPromptSubmit", "PreToolUse", "PostToolUse", "PostToolUseFailure", "Stop",
            "SessionEnd"))

    def test_api_error_posts_stop_failed(self):
        box = self.box
        session = box.session()
        self.addCleanup(session.kill)
        sid = session.send("/pippet:pippet")["session_id"]
        result = session.send("trouble ahead")
        self.assertTrue(result.get("is_error"), result)
        # As a user, who sees the error before ending the session. In print mode the CLI ends a
        # StopFailure hook some 25 ms after starting it; a session closed at once makes the CLI shut
        # down beside the hook, and on a loaded machine the hook's shell may not start in that time.
        box.signals.wait_for(lambda seen: any(s.get("kind") == "stopFailed" for s in seen))
        session.close()

        signals = box.signals.settle()
        self.assertEqual(kinds(signals), [("attach", ""), ("stop", ""), ("prompt", ""),
                                          ("stopFailed", "server_error"), ("sessionEnd", "other")])
        self.assert_signals_from(signals, session.pid, sid)
        # The CLI ends a StopFailure hook about 25 ms after it starts; the event above arrives regardless.
        self.assert_hooks_fast(session.debug, expect_events=("StopFailure",))


class Context(BridgeTest):
    settings = {"useCharacter": True}
    scenarios = {"test_hook_context_reaches_the_model": ("attach.json", "context.json")}

    def test_hook_context_reaches_the_model(self):
        box = self.box
        emotions, persona = box.emotions_text(), box.persona_block()
        session = box.session()
        self.addCleanup(session.kill)

        session.send("/pippet:pippet")
        self.assertIn(f"{ON}\n\n<pippet>\n{emotions}\n\n{persona}\n</pippet>",
                      last_user_text(box.model_calls()[0]["body"]))

        # A new session in the attached process: SessionStart gives the emotions and the persona.
        session.send("/clear")
        session.send("first")
        self.assertIn(f"SessionStart hook additional context: {emotions}\n\n{persona}",
                      all_text(box.model_calls()[1]["body"]))

        # The user switches character mode off: the next prompt takes the persona back.
        box.write_settings({"useCharacter": False})
        session.send("second")
        self.assertIn(f"UserPromptSubmit hook additional context: {CHARACTER_OFF}",
                      all_text(box.model_calls()[2]["body"]))

        # The application quits: the next prompt tells the assistant to stop emoting.
        box.app_running(False)
        session.send("third")
        third = all_text(box.model_calls()[3]["body"])
        self.assertIn(f"UserPromptSubmit hook additional context: {CLOSING_NOTE}", third)

        # It comes back with character mode on: the emotions and the persona are given again.
        box.app_running(True)
        box.write_settings({"useCharacter": True})
        session.send("fourth")
        fourth = all_text(box.model_calls()[4]["body"])
        self.assertIn(f"UserPromptSubmit hook additional context: {emotions}\n\n{persona}", fourth)
        self.assertEqual(session.close(), 0)
        self.assert_mock_followed_scenario()
        self.assert_hooks_fast(session.debug)


class Unattached(BridgeTest):
    scenarios = {"test_tool_run_without_attach_is_silent": ("tool-run.json",)}

    def test_tool_run_without_attach_is_silent(self):
        box = self.box
        _, icon = expected_picks("tool-run.json")
        run, pid, debug = box.print_run("run the tools")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), FINAL)
        self.assertEqual(box.signals.settle(), [])
        self.assertEqual(box.attachments(), [])
        calls = box.model_calls()
        # The tools still answer; the assistant is never told about emotions.
        self.assertEqual(tool_results(calls[4]["body"]), [("ok", False)])
        self.assertEqual(tool_results(calls[5]["body"]), [("ok: " + icon["name"], False)])
        for call in calls:
            self.assertNotIn(box.emotions_text(), all_text(call["body"]))
        self.assert_mock_followed_scenario()
        self.assert_hooks_fast(debug, expect_events=("SessionStart", "PreToolUse", "Stop", "SessionEnd"))


if __name__ == "__main__":
    unittest.main()
