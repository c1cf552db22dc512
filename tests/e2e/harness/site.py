"""The test site as the tests see it: its control API, request log and page reports."""

import base64
import json
import os
import urllib.parse
import urllib.request

from harness.waiting import wait_until

SITE = "https://tindleway.test"


class Site:
    """Talks to the control API of the test site that scripts/test-env started."""

    def __init__(self, control=None):
        self.control = control or os.environ["TINDLEWAY_TEST_SITE_CONTROL"]

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.control + path, data=data, method=method)
        request.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(request, timeout=10) as response:
            return json.load(response)

    def reset(self):
        """Forgets logs, reports and set responses, and answers normally again."""
        self._call("POST", "/reset", {})

    def set_mode(self, mode):
        """ "up", "silent" (takes connections, never answers), "drop" (resets each connection),
        "down" (refuses connections) or "untrusted" (answers under a certificate nobody trusts)."""
        self._call("POST", "/mode", {"mode": mode})

    def set_response(
        self,
        path,
        host="tindleway.test",
        status=200,
        body=b"",
        headers=None,
        delay=0,
        body_file=None,
    ):
        """Makes host+path (without query) answer with this response, delay seconds after the
        request, until the next reset. body_file (a path) streams that file as the body."""
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
            headers = {"Content-Type": "application/json", **(headers or {})}
        elif isinstance(body, str):
            body = body.encode()
        response = {
            "host": host,
            "path": path,
            "status": status,
            "headers": headers or {},
            "body_base64": base64.b64encode(body).decode(),
            "delay": delay,
        }
        if body_file is not None:
            response["body_file"] = str(body_file)
        self._call("POST", "/response", response)

    def requests(self, path=None, host=None):
        """The requests the site received, oldest first; path matches with or without query."""
        return [
            entry
            for entry in self._call("GET", "/requests")
            if (host is None or entry["host"] == host)
            and (path is None or entry["path"] == path or entry["path"].split("?")[0] == path)
        ]

    def wait_for_request(self, path, host=None, timeout=15.0):
        """The first request for path (see `requests`), once it has arrived."""
        found = wait_until(lambda: self.requests(path, host), timeout, what=f"a request for {path}")
        return found[0]

    def reports(self, kind=None, tag=None):
        """What test pages posted to /__report: each with time, host, user_agent and body."""
        return [
            entry
            for entry in self._call("GET", "/reports")
            if isinstance(entry["body"], dict)
            and (kind is None or entry["body"].get("kind") == kind)
            and (tag is None or entry["body"].get("tag") == tag)
        ]

    def wait_for_report(self, kind=None, tag=None, timeout=15.0):
        """The body of the first matching report, once it has arrived."""
        found = wait_until(
            lambda: self.reports(kind, tag), timeout, what=f"a report {kind or ''} {tag or ''}"
        )
        return found[0]["body"]


def url(path="/", host="tindleway.test"):
    """A full address on one of the test hosts."""
    return f"https://{host}{path}"


def call_page(command, args=None, tag=None, next=None, host="tindleway.test"):
    """The address of the test page that calls command with args and reports the outcome."""
    query = {"cmd": command, "args": json.dumps(args or {})}
    if tag is not None:
        query["tag"] = tag
    if next is not None:
        query["next"] = next
    return url("/e2e/call?" + urllib.parse.urlencode(query), host)


def listen_page(*events, tag=None, host="tindleway.test"):
    """The address of the test page that reports every one of these events it receives."""
    query = [("event", event) for event in events]
    if tag is not None:
        query.append(("tag", tag))
    return url("/e2e/listen?" + urllib.parse.urlencode(query), host)
