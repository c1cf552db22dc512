"""The product site, the download host and the foreign site, told apart by the Host header."""

import base64
import http.server
import json
import pathlib
import re
import shutil
import time
import urllib.parse

PAGES = pathlib.Path(__file__).resolve().parent / "pages"
SHELL = pathlib.Path(__file__).resolve().parents[2] / "companion" / "shell"
# The start page's font: the build takes it from the npm package, not from the shell folder.
FIGTREE = (
    SHELL.parents[1]
    / "node_modules/@fontsource-variable/figtree/files/figtree-latin-wght-normal.woff2"
)

SITE_HOSTS = {"tindleway.test", "www.tindleway.test"}
DOWNLOAD_HOST = "dl.tindleway.test"
FOREIGN_HOST = "elsewhere.test"

# The bytes every download URL answers with, the same on every host.
SAMPLE_DOWNLOAD = b"Tindleway test download\n" * 64

CHALLENGE = re.compile(r"[A-Za-z0-9_-]{43}")

SITE_PAGES = {
    "/": "index.html",
    "/help": "help.html",
    "/privacy": "privacy.html",
    "/terms": "terms.html",
    "/app/chat": "chat.html",
    "/app/finish": "finish.html",
}

# Pages and assets that every host serves, for tests that compare origins.
SHARED_FILES = {
    "/e2e/call": "call.html",
    "/e2e/listen": "listen.html",
    "/e2e/calls": "calls.html",
    "/e2e/frame": "frame.html",
    "/e2e/framed": "framed.html",
    "/e2e/leave": "leave.html",
    "/e2e/malformed": "malformed.html",
    "/e2e/forge": "forge.html",
    "/e2e/hostile": "hostile.html",
    "/e2e/new-window": "new-window.html",
    "/e2e/bench": "bench.html",
    "/e2e.js": "e2e.js",
    "/site.js": "site.js",
    "/site.css": "site.css",
}

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".svg": "image/svg+xml",
    ".woff2": "font/woff2",
}

# Sent by pages served from the companion's shell folder once they have loaded.
# Deferred, so that it holds up neither the parser nor the first frame of the page compared.
BEACON = b'<script src="/__shell-beacon.js" defer></script>'
BEACON_SCRIPT = (
    b"addEventListener('load', () => "
    b"fetch('/__shell-loaded', { method: 'POST', keepalive: true }));\n"
)


class SiteHandler(http.server.BaseHTTPRequestHandler):
    """One connection to the HTTPS site; the server gives it `state` and `connections`."""

    protocol_version = "HTTP/1.1"
    server_version = "TindlewayTestSite"
    # Headers and body leave in separate writes; without this the body of a small answer waits
    # for the client's delayed acknowledgement (40 ms).
    disable_nagle_algorithm = True

    def setup(self):
        super().setup()
        self.server.connections.add(self.connection)

    def finish(self):
        self.server.connections.discard(self.connection)
        super().finish()

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.request_body = self.rfile.read(length)
        self.answer(send_body=True)

    def answer(self, send_body):
        state = self.server.state
        if state.mode not in ("up", "untrusted"):
            self.close_connection = True
            if state.mode == "silent":
                state.wait_while_silent(timeout=600)
            return
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        url = urllib.parse.urlsplit(self.path)
        state.log_request(self.command, host, self.path, self.headers.get("User-Agent", ""))
        self.send_body = send_body

        override = state.override(host, url.path)
        if override is not None:
            return self.send_override(override)
        if host not in SITE_HOSTS | {DOWNLOAD_HOST, FOREIGN_HOST}:
            return self.send_text(421, "unknown host\n")
        if self.command == "POST":
            return self.receive_post(host, url)
        if url.path in SHARED_FILES:
            return self.send_page(SHARED_FILES[url.path])
        if url.path.startswith("/downloads/"):
            return self.send(
                200,
                "application/octet-stream",
                SAMPLE_DOWNLOAD,
                {"Content-Disposition": 'attachment; filename="sample.bin"'},
            )
        if host in SITE_HOSTS:
            return self.answer_site(url)
        if host == DOWNLOAD_HOST:
            if url.path == "/app/latest.json":
                return self.send(204, None, b"")
            return self.send_text(404, "not found\n")
        if url.path == "/":
            return self.send_page("elsewhere.html")
        return self.send_text(404, "not found\n")

    def answer_site(self, url):
        if url.path == "/api/health":
            return self.send_json(200, {"ok": True})
        if url.path == "/api/app/connect":
            challenge = urllib.parse.parse_qs(url.query).get("challenge", [""])
            if len(challenge) != 1 or not CHALLENGE.fullmatch(challenge[0]):
                return self.send_text(400, "a challenge of 43 base64url characters is needed\n")
            return self.send_page("connect.html")
        if url.path in SITE_PAGES:
            return self.send_page(SITE_PAGES[url.path])
        if url.path == "/__shell-beacon.js":
            return self.send(200, CONTENT_TYPES[".js"], BEACON_SCRIPT)
        if url.path.startswith("/__shell/"):
            return self.send_shell_file(url.path.removeprefix("/__shell/"))
        return self.send_page("not-found.html", status=404)

    def receive_post(self, host, url):
        if url.path == "/__report":
            try:
                body = json.loads(self.request_body or b"null")
            except ValueError:
                return self.send_text(400, "a report is JSON\n")
            self.server.state.add_report(host, self.headers.get("User-Agent", ""), body)
            return self.send(204, None, b"")
        if url.path == "/__shell-loaded":
            return self.send(204, None, b"")
        return self.send_text(405, "not here\n")

    def send_shell_file(self, relative):
        """Serves the companion's own local pages, so a browser can load the same start page."""
        path = FIGTREE if relative == "figtree.woff2" else (SHELL / relative).resolve()
        if not (path == FIGTREE or path.is_relative_to(SHELL)) or not path.is_file():
            return self.send_page("not-found.html", status=404)
        body = path.read_bytes()
        if path.suffix == ".html":
            body = body.replace(b"</head>", BEACON + b"</head>", 1)
        return self.send(200, CONTENT_TYPES.get(path.suffix, "application/octet-stream"), body)

    def send_override(self, override):
        if "body_file" in override:
            return self.send_file_override(override)
        body = override.get("body", "").encode()
        if "body_base64" in override:
            body = base64.b64decode(override["body_base64"])
        headers = dict(override.get("headers", {}))
        content_type = headers.pop("Content-Type", None)
        time.sleep(override.get("delay", 0))
        return self.send(override.get("status", 200), content_type, body, headers)

    def send_file_override(self, override):
        """Streams a file from disk, for bodies too large to pass through the control API."""
        path = pathlib.Path(override["body_file"])
        headers = dict(override.get("headers", {}))
        content_type = headers.pop("Content-Type", "application/octet-stream")
        time.sleep(override.get("delay", 0))
        self.send_response(override.get("status", 200))
        self.send_header("Content-Type", content_type)
        self.send_header("Cache-Control", "no-store")
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(path.stat().st_size))
        self.end_headers()
        if self.send_body:
            with path.open("rb") as file:
                shutil.copyfileobj(file, self.wfile, 1 << 20)

    def send_page(self, name, status=200):
        page = PAGES / name
        return self.send(status, CONTENT_TYPES[page.suffix], page.read_bytes())

    def send_json(self, status, value):
        return self.send(status, "application/json", json.dumps(value).encode())

    def send_text(self, status, text):
        return self.send(status, "text/plain; charset=utf-8", text.encode())

    def send(self, status, content_type, body, headers=None):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Cache-Control", "no-store")
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        if status not in (204, 304):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.send_body and status not in (204, 304):
            self.wfile.write(body)
