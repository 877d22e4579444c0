#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Stands in for a cloud speech-to-text service on 127.0.0.1: answers every POST with the transcript in
# "<dir>/reply" as OpenAI does ({"text": ...}), or with HTTP 500 when that file is missing. Writes
# its port to "<dir>/port" and the Authorization header of every request to "<dir>/auth".
import http.server
import json
import sys
from pathlib import Path

folder = Path(sys.argv[1])


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(folder / "auth", "a") as auth:
            auth.write(self.headers.get("Authorization", "") + "\n")
        reply = folder / "reply"
        if reply.exists():
            body = json.dumps({"text": reply.read_bytes().decode()}).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
        else:
            body = b'{"error": {"message": "the service is down"}}'
            self.send_response(500)
            self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
(folder / "port.new").write_text(str(server.server_port))
(folder / "port.new").rename(folder / "port")
server.serve_forever()
