# SPDX-License-Identifier: MIT
"""Self-update end to end: release 1.0, made by scripts/release and installed by scripts/install, runs
and looks for updates at a local https server (a throwaway authority it is told to trust). The server
offers 1.1, made by scripts/release with the same key, and every way a download can be wrong; each
wrong one is refused with its text while 1.0 stays whole and running, and the right one replaces the
tree and relaunches it. Both releases package the build under test (scripts/release --from), which
has the debug object the test drives; a build without it is released from a build folder of its own,
PIPPET_E2E_RELEASE_BUILD.
"""

import hashlib
import http.server
import io
import json
import os
import shutil
import signal
import ssl
import stat
import subprocess
import tempfile
import threading
import unittest
import zipfile
from pathlib import Path

from harness import AppWatch, wait_until

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1]
APP = os.environ.get("PIPPET_E2E_APP", "")
BUILD = os.environ.get("PIPPET_E2E_BUILD", "")
RELEASE_BUILD = os.environ.get("PIPPET_E2E_RELEASE_BUILD", "")
WAIT = 60
MAX_ARCHIVE = 209715200

SIGNATURE = "the new version is not signed by the same developer"
CONTENT = "the download is not this app's new version"
SIZE = "the download has an unexpected size"
UNPACK = "the download could not be unpacked"
SERVER = "unexpected answer from the update server"
OWNER = "the app belongs to another user"


def run(*args, **kwargs):
    return subprocess.run([str(a) for a in args], check=True, capture_output=True, text=True, **kwargs)


def make_release(version, key, out):
    """scripts/release of VERSION into OUT: the archive and its parsed version.json."""
    env = dict(os.environ)
    env.pop("PIPPET_UPDATE_HOST", None)
    if RELEASE_BUILD:
        # The test drives the released program through the debug object, which only test builds have.
        env.update(PIPPET_RELEASE_BUILD=RELEASE_BUILD, PIPPET_TEST_PROBE="ON")
        source = []
    else:
        source = ["--from", BUILD]
    subprocess.run([str(SOURCE / "scripts" / "release"), *source, version, str(key), str(out)],
                   check=True, env=env, stdout=subprocess.DEVNULL, timeout=1800)
    return out / f"Pippet-{version}.zip", json.loads((out / "version.json").read_text())


def unpack(archive, folder):
    """The tree of a release archive, unpacked into FOLDER with the modes it records."""
    with zipfile.ZipFile(archive) as z:
        for info in z.infolist():
            z.extract(info, folder)
            mode = info.external_attr >> 16
            if mode & 0o111:
                (folder / info.filename).chmod(mode & 0o777)
    return folder / "Pippet"


def mcp_version(pipctl):
    """The version pipctl's MCP server reports."""
    request = '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}\n'
    reply = subprocess.run([str(pipctl), "mcp"], input=request, check=True, capture_output=True, text=True,
                           timeout=WAIT)
    return json.loads(reply.stdout)["result"]["serverInfo"]["version"]


def files(root):
    return {str(p.relative_to(root)): p.read_bytes() for p in root.rglob("*") if p.is_file()}


def zip_tree(root, extra=None, top="Pippet"):
    """A release archive of an unpacked tree (top folder "Pippet"), modes kept; `extra` adds entries."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(root.rglob("*")):
            if path.is_file():
                info = zipfile.ZipInfo(str(Path(top) / path.relative_to(root)))
                info.create_system = 3
                info.external_attr = (stat.S_IFREG | (path.stat().st_mode & 0o777)) << 16
                archive.writestr(info, path.read_bytes())
        for name, data, mode in extra or []:
            info = zipfile.ZipInfo(name)
            info.create_system = 3
            info.external_attr = mode << 16
            archive.writestr(info, data)
    return buffer.getvalue()


class Server:
    """https on 127.0.0.1: routes map a path to (status, headers, body bytes or a size of zeros)."""

    def __init__(self, certs):
        self.routes = {}
        routes = self.routes

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                status, headers, body = routes.get(self.path, (404, {}, b"not found"))
                self.send_response(status)
                length = body if isinstance(body, int) else len(body)
                self.send_header("Content-Length", str(length))
                for name, value in headers.items():
                    self.send_header(name, value)
                self.end_headers()
                try:
                    if isinstance(body, int):
                        chunk = bytes(1 << 20)
                        while body > 0:
                            self.wfile.write(chunk[:min(body, len(chunk))])
                            body -= len(chunk)
                    else:
                        self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                    pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certs / "server.pem", certs / "server.key")
        self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.port = self.httpd.server_address[1]
        self.host = f"127.0.0.1:{self.port}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def offer(self, version, archive, sha256=None, name=None):
        name = name or f"Pippet-{version}.zip"
        if isinstance(archive, (bytes, bytearray)):
            digest = hashlib.sha256(archive).hexdigest()
        else:
            digest = hashlib.sha256(bytes(archive)).hexdigest() if archive < (1 << 20) else "0" * 64
        manifest = {"version": version, "zip": name, "sha256": sha256 or digest}
        self.routes["/version.json"] = (200, {}, json.dumps(manifest).encode())
        self.routes[f"/download/{name}"] = (200, {}, archive)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


@unittest.skipUnless(BUILD, "needs the build (PIPPET_E2E_BUILD)")
class ReleaseFromBuild(unittest.TestCase):
    """scripts/release --from packages the build as it is: only what carries the version differs from it,
    and the build itself keeps its own."""

    def test_only_what_carries_the_version_changes_and_the_build_keeps_its_own(self):
        root = Path(tempfile.mkdtemp(prefix="pippet-release-"))
        self.addCleanup(lambda: shutil.rmtree(root, ignore_errors=True))
        run("openssl", "genpkey", "-algorithm", "ed25519", "-out", root / "key.pem")
        build = Path(BUILD)
        share = build / "share" / "pippet"
        own = json.loads((share / "Info.json").read_text())["shortVersion"]
        self.assertNotEqual(own, "9.8.7")
        before = files(share)

        archive, manifest = make_release("9.8.7", root / "key.pem", root / "out")
        self.assertEqual(manifest["version"], "9.8.7")
        tree = unpack(archive, root / "unpacked")
        self.assertEqual((tree / "bin" / "pippet").read_bytes(), (build / "bin" / "pippet").read_bytes())
        self.assertEqual(mcp_version(tree / "libexec" / "pippet" / "pipctl"), "9.8.7")
        released = files(tree / "share" / "pippet")
        versioned = ["Info.json", "marketplace/.claude-plugin/marketplace.json",
                     "marketplace/plugin/.claude-plugin/plugin.json"]
        self.assertEqual(json.loads(released["Info.json"])["shortVersion"], "9.8.7")
        self.assertEqual(json.loads(released[versioned[1]])["plugins"][0]["version"], "9.8.7")
        self.assertEqual(json.loads(released[versioned[2]])["version"], "9.8.7")
        signature = ["publisher.pem", "files.sha256", "files.sig", "files.modes"]
        self.assertEqual({k: v for k, v in released.items() if k not in versioned + signature},
                         {k: v for k, v in before.items() if k not in versioned})

        self.assertEqual(files(share), before, "the build's own share/pippet")
        self.assertEqual(mcp_version(build / "libexec" / "pippet" / "pipctl"), own)
        # Released at its own version, the build's pipctl is the released one, byte for byte.
        archive, _ = make_release(own, root / "key.pem", root / "own")
        self.assertEqual((unpack(archive, root / "own-unpacked") / "libexec" / "pippet" / "pipctl").read_bytes(),
                         (build / "libexec" / "pippet" / "pipctl").read_bytes())


@unittest.skipUnless(APP and (BUILD or RELEASE_BUILD),
                     "needs the build (PIPPET_E2E_APP, PIPPET_E2E_BUILD or PIPPET_E2E_RELEASE_BUILD)")
class Update(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="pippet-update-"))
        self.addCleanup(lambda: shutil.rmtree(self.root, ignore_errors=True)
                        if not os.environ.get("PIPPET_E2E_KEEP") else print(f"kept {self.root}"))
        self.home = self.root / "home"
        self.home.mkdir()
        self.data = self.home / ".local" / "share"
        self.tree = self.home / ".local" / "opt" / "pippet"
        self.cache = self.home / ".cache"
        for key in ("key", "other"):
            run("openssl", "genpkey", "-algorithm", "ed25519", "-out", self.root / f"{key}.pem")
        run(HERE / "make-test-ca", self.root / "tls")
        self.server = Server(self.root / "tls")
        self.addCleanup(self.server.close)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "PIPPET_", "CLAUDE"))}
        self.env.update(HOME=str(self.home), XDG_RUNTIME_DIR=os.environ.get("XDG_RUNTIME_DIR", str(self.root)),
                        PIPPET_DEBUG="1", PIPPET_ICON_SERVER="http://127.0.0.1:9", SHELL="/bin/sh",
                        PIPPET_UPDATE_HOST=self.server.host, PIPPET_UPDATE_CA=str(self.root / "tls" / "ca.pem"))
        if not self.env.get("DISPLAY"):
            self.env["QT_QPA_PLATFORM"] = "offscreen"
        self.pids = []
        self.addCleanup(self.kill_all)
        # Runs before kill_all: a crash of either version fails the test.
        self.apps = AppWatch(self.data / "Pippet" / "app.pid")
        self.addCleanup(self.apps.check)

    def kill_all(self):
        for pid in self.pids + [self.app_pid()]:
            try:
                os.kill(pid, signal.SIGKILL)
            except (ProcessLookupError, TypeError):
                pass

    # --- releases -----------------------------------------------------------------------------------

    def release(self, version):
        return make_release(version, self.root / "key.pem", self.root / f"release-{version}")

    def unpacked(self, archive, name):
        return unpack(archive, self.root / name)

    def resigned(self, tree, key):
        run(SOURCE / "scripts" / "sign-tree", tree, self.root / key)
        return zip_tree(tree)

    # --- the running application --------------------------------------------------------------------

    def app_pid(self):
        try:
            return int((self.data / "Pippet" / "app.pid").read_text())
        except (OSError, ValueError):
            return None

    def debug(self, method):
        out = run("dbus-send", "--session", "--print-reply", "--dest=dev.hollin.pippet", "/dev/hollin/pippet/debug",
                  f"dev.hollin.pippet.Debug.{method}", env=self.env, timeout=WAIT)
        return out.stdout

    def update_lines(self):
        return [l for l in self.err.read_text(errors="replace").splitlines() if l.startswith("pippet-debug update ")]

    def wait_for_update(self, state, after):
        wait_until(lambda: any(f"state={state} " in l for l in self.update_lines()[after:]),
                   f"update state {state} ({self.update_lines()[after:]})")
        return next(l for l in self.update_lines()[after:] if f"state={state} " in l)

    def installed_files(self):
        return files(self.tree)

    def install_and_start(self, archive):
        """Installs a release with scripts/install and starts it as the command a user types would."""
        run(SOURCE / "scripts" / "install", archive, env=self.env, timeout=WAIT)
        self.err = self.root / "pippet-1.0.err"
        app = subprocess.Popen([str(self.home / ".local" / "bin" / "pippet")], env=self.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=open(self.err, "w"))
        self.apps.started(app, self.err)
        self.pids.append(app.pid)
        wait_until(lambda: self.app_pid() == app.pid and self.update_lines(), "1.0 running")
        self.assertEqual(os.readlink(f"/proc/{app.pid}/exe"), str(self.tree / "bin" / "pippet"))
        return app

    def update_and_relaunch(self, app, archive, manifest, unpacked):
        """Offers the genuine release (its checksum in capitals), installs it from the menu's action and
        checks that the whole signed tree replaced the old one and runs."""
        self.server.offer(manifest["version"], archive.read_bytes(), sha256=manifest["sha256"].upper())
        seen = len(self.update_lines())
        self.debug("CheckForUpdates")
        self.wait_for_update("available", seen)
        self.debug("InstallUpdate")
        app.wait(timeout=WAIT)
        wait_until(lambda: self.app_pid() not in (None, app.pid), "the relaunched application")
        new_pid = self.app_pid()
        self.pids.append(new_pid)
        self.assertEqual(os.readlink(f"/proc/{new_pid}/exe"), str(self.tree / "bin" / "pippet"))
        self.assertEqual(json.loads((self.tree / "share" / "pippet" / "Info.json").read_text())["shortVersion"],
                         manifest["version"])
        self.assertEqual(stat.S_IMODE((self.tree / "bin" / "pippet").stat().st_mode), 0o755)
        self.assertEqual(stat.S_IMODE((self.tree / "share" / "pippet" / "Info.json").stat().st_mode), 0o644)
        self.assertEqual(self.installed_files(), files(unpacked), "the whole signed tree, nothing missing or added")
        self.assertEqual(hashlib.sha256(Path(f"/proc/{new_pid}/exe").read_bytes()).hexdigest(),
                         hashlib.sha256((unpacked / "bin" / "pippet").read_bytes()).hexdigest())
        self.assertFalse(any(p.name.startswith(".pippet") for p in self.tree.parent.iterdir()))
        self.assertFalse((self.cache / "dev.hollin.pippet" / "update").exists())
        return new_pid

    def test_failures_leave_1_0_running_then_the_update_to_1_1_relaunches(self):
        zip10, _ = self.release("1.0")
        zip11, manifest11 = self.release("1.1")
        self.assertEqual(manifest11["version"], "1.1")
        self.assertEqual(manifest11["sha256"], hashlib.sha256(zip11.read_bytes()).hexdigest())

        # Settings and an attached session, which must outlive the update.
        (self.data / "Pippet").mkdir(parents=True)
        (self.data / "Pippet" / "settings.json").write_text('{"size": 88}')
        session = subprocess.Popen(["sleep", "600"])
        self.pids.append(session.pid)
        (self.data / "Pippet" / "attached").mkdir()
        (self.data / "Pippet" / "attached" / f"{session.pid}.json").write_text(json.dumps(
            {"pid": session.pid, "session": "s-1", "cwd": str(self.root), "transcript": ""}))

        app = self.install_and_start(zip10)
        entry = (self.data / "applications" / "dev.hollin.pippet.desktop").read_text()
        launcher = self.tree.parent / "pippet-launcher"
        self.assertIn(f'Exec="{launcher}"', entry)
        self.assertIn("Icon=dev.hollin.pippet", entry)
        self.assertTrue((self.data / "icons" / "hicolor" / "scalable" / "apps" / "dev.hollin.pippet.svg").exists())
        service = (self.data / "dbus-1" / "services" / "dev.hollin.pippet.service").read_text()
        self.assertIn(f"Exec='{launcher}'", service)
        self.assertEqual(json.loads((self.tree / "share" / "pippet" / "Info.json").read_text())["shortVersion"], "1.0")
        before = self.installed_files()

        tree11 = self.unpacked(zip11, "unpacked-1.1")
        bad_identifier = self.unpacked(zip11, "bad-identifier")
        info = bad_identifier / "share" / "pippet" / "Info.json"
        info.write_text(info.read_text().replace("dev.hollin.pippet", "org.example.other"))
        changed = self.unpacked(zip11, "changed")
        (changed / "share" / "pippet" / "character.md").write_text("changed after signing")
        # The program stored as a plain file: its bytes are the signed ones, its mode is not.
        not_runnable = self.unpacked(zip11, "not-runnable")
        (not_runnable / "bin" / "pippet").chmod(0o644)
        # The top folder a link to a folder beside it holding the genuine signed tree.
        linked_top = zip_tree(tree11, [("Pippet", b"real", stat.S_IFLNK | 0o777)], top="real")
        plain = f"http://127.0.0.1:{self.server.port}/download/Pippet-1.1.zip"
        other = f"https://localhost:{self.server.port}/download/Pippet-1.1.zip"
        rows = [
            ("another key", lambda: self.server.offer("1.1", self.resigned(self.unpacked(zip11, "other"), "other.pem")),
             SIGNATURE),
            ("a file changed after signing", lambda: self.server.offer("1.1", zip_tree(changed)), SIGNATURE),
            ("the program stored 0644", lambda: self.server.offer("1.1", zip_tree(not_runnable)), SIGNATURE),
            ("the top folder a link to the signed tree", lambda: self.server.offer("1.1", linked_top), UNPACK),
            ("wrong version", lambda: self.server.offer("1.2", zip11.read_bytes()), CONTENT),
            ("wrong identifier", lambda: self.server.offer("1.1", self.resigned(bad_identifier, "key.pem")), CONTENT),
            ("0 bytes", lambda: self.server.offer("1.1", b""), SIZE),
            ("200 MiB + 1", lambda: self.server.offer("1.1", MAX_ARCHIVE + 1), SIZE),
            ("path traversal", lambda: self.server.offer("1.1", zip_tree(tree11, [("Pippet/../../escaped", b"x",
                                                                                   stat.S_IFREG | 0o644)])), UNPACK),
            ("escaping link", lambda: self.server.offer("1.1", zip_tree(tree11, [("Pippet/share/pippet/l", b"/etc",
                                                                                  stat.S_IFLNK | 0o777)])), UNPACK),
            ("redirect to another host", lambda: (self.server.offer("1.1", zip11.read_bytes()), self.server.routes.update(
                {"/download/Pippet-1.1.zip": (302, {"Location": other}, b"")})), SERVER),
            ("redirect to http", lambda: (self.server.offer("1.1", zip11.read_bytes()), self.server.routes.update(
                {"/download/Pippet-1.1.zip": (302, {"Location": plain}, b"")})), SERVER),
        ]
        if os.getuid() == 0:
            rows.append(("a tree owned by another user",
                         lambda: (self.server.offer("1.1", zip11.read_bytes()), os.chown(self.tree, 65534, 65534)),
                         OWNER))
        for name, offer, text in rows:
            with self.subTest(name):
                offer()
                seen = len(self.update_lines())
                self.debug("CheckForUpdates")
                self.wait_for_update("available", seen)
                seen = len(self.update_lines())
                self.debug("InstallUpdate")
                line = self.wait_for_update("failed", seen)
                self.assertIn(f"text={text} ", line)
                print(f"refused, {name}: {line}")
                self.assertIsNone(app.poll(), "1.0 keeps running")
                self.assertEqual(self.installed_files(), before)
                self.assertTrue(self.tree.is_dir() and not self.tree.is_symlink())
                self.assertTrue(os.access(self.tree / "bin" / "pippet", os.X_OK))
                self.assertFalse((self.home / ".cache" / "dev.hollin.pippet" / "update").exists())
                self.assertFalse((self.root / "escaped").exists())
        os.chown(self.tree, os.getuid(), os.getgid())

        # The real 1.1, its checksum given in capitals: it replaces 1.0 and relaunches.
        self.update_and_relaunch(app, zip11, manifest11, tree11)
        self.assertEqual((self.tree / "share" / "pippet" / "files.sha256").read_bytes(),
                         (tree11 / "share" / "pippet" / "files.sha256").read_bytes())
        self.assertEqual(json.loads((self.data / "Pippet" / "settings.json").read_text()).get("size"), 88)
        wait_until(lambda: f'\\"pid\\":{session.pid}' in self.debug("Widgets") or
                   f'"pid":{session.pid}' in self.debug("Widgets"), "the session's widget after the relaunch")

    def test_with_the_cache_on_tmpfs_the_update_to_1_1_is_copied_whole_and_relaunches(self):
        """The staging folder lies in the user's cache; on a desktop that keeps ~/.cache on tmpfs it is on
        another file system than the install, so the new tree cannot be renamed into place: it is copied,
        and the copy checked again, before it replaces 1.0."""
        if os.getuid() == 0:
            cache = self.home / ".cache"
            cache.mkdir()
            run("mount", "-t", "tmpfs", "-o", "mode=0700,size=1g", "tmpfs", cache)
            self.addCleanup(lambda: subprocess.run(["umount", "-l", str(cache)], check=False))
        else:
            # Without the right to mount, the desktop's variable names a cache on /dev/shm.
            cache = Path(tempfile.mkdtemp(prefix="pippet-cache-", dir="/dev/shm"))
            self.addCleanup(lambda: shutil.rmtree(cache, ignore_errors=True))
            self.env["XDG_CACHE_HOME"] = str(cache)
        self.cache = cache
        zip10, _ = self.release("1.0")
        zip11, manifest11 = self.release("1.1")
        app = self.install_and_start(zip10)
        self.assertNotEqual(os.stat(cache).st_dev, os.stat(self.tree).st_dev, "cache and install on two file systems")
        self.update_and_relaunch(app, zip11, manifest11, self.unpacked(zip11, "unpacked-1.1"))

if __name__ == "__main__":
    unittest.main()
