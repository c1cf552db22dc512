"""The test control API on plain HTTP at 127.0.0.1, which keeps answering in every site mode.

GET  /requests                      the site's request log: method, host, path, user agent, time
GET  /reports                       what pages posted to /__report, with host and user agent
POST /response {host, path, ...}    answer host+path with status, headers, body or body_base64
                                    (or body_file, a file streamed from disk), delay seconds late
POST /mode {"mode": MODE}           up, silent (never answer), drop (close at once), down (refuse),
                                    untrusted (answer under a certificate nobody trusts)
POST /reset                         forget logs, reports and responses; mode up
"""

import http.server
import json


class ControlHandler(http.server.BaseHTTPRequestHandler):
    """The control server gives it `state` and `apply_mode`."""

    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        state = self.server.state
        if self.path == "/requests":
            return self.send_json(200, state.requests())
        if self.path == "/reports":
            return self.send_json(200, state.reports())
        return self.send_json(404, {"error": "no such control"})

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        try:
            body = json.loads(self.rfile.read(length) or b"{}")
        except ValueError:
            return self.send_json(400, {"error": "the body is JSON"})
        state = self.server.state
        if self.path == "/response":
            if not isinstance(body.get("host"), str) or not isinstance(body.get("path"), str):
                return self.send_json(400, {"error": "host and path are needed"})
            state.set_override(body["host"], body["path"], body)
            return self.send_json(200, {})
        if self.path == "/mode":
            try:
                self.server.apply_mode(body.get("mode"))
            except ValueError as error:
                return self.send_json(400, {"error": str(error)})
            return self.send_json(200, {})
        if self.path == "/reset":
            self.server.apply_mode("up")
            state.reset()
            return self.send_json(200, {})
        return self.send_json(404, {"error": "no such control"})

    def send_json(self, status, value):
        body = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
