#!/usr/bin/env python3
"""Serves the files of a folder on a loopback port for the updater's tests; prints the port.

GET /NAME answers the file NAME with status 200, or 404 when there is none; NAME.status holds
another status and NAME.delay seconds to wait before answering. Each request is appended to
requests.log as "PATH<TAB>ACCEPT"."""

import http.server
import pathlib
import sys
import time

FOLDER = pathlib.Path(sys.argv[1])


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        with open(FOLDER / "requests.log", "a") as log:
            log.write(f"{self.path}\t{self.headers.get('Accept', '')}\n")
        name = FOLDER / self.path.lstrip("/")
        delay = name.with_name(name.name + ".delay")
        if delay.is_file():
            time.sleep(float(delay.read_text()))
        status_file = name.with_name(name.name + ".status")
        body = name.read_bytes() if name.is_file() else b""
        status = int(status_file.read_text()) if status_file.is_file() else 200
        if not name.is_file() and not status_file.is_file():
            status = 404
        self.send_response(status)
        if status != 204:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if status != 204:
            self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
