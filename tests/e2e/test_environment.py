"""The test environment itself, without the companion: hosts, site, handlers, desktop, bus."""

import http.client
import json
import socket
import ssl
import subprocess

import pytest

from harness import bus
from harness.site import call_page, url
from harness.waiting import wait_until

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
CHALLENGE = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"


def fetch(host, path, method="GET", timeout=5.0):
    """One HTTPS request verified against the system's trust, as the programs make it."""
    connection = http.client.HTTPSConnection(
        host, 443, timeout=timeout, context=ssl.create_default_context()
    )
    try:
        connection.request(method, path, headers={"User-Agent": "smoke/1"})
        response = connection.getresponse()
        return response.status, response.getheader("Content-Type"), response.read()
    finally:
        connection.close()


def test_test_hosts_resolve_to_distinct_loopback_addresses():
    hosts = ["tindleway.test", "www.tindleway.test", "dl.tindleway.test", "elsewhere.test"]
    addresses = [socket.gethostbyname(host) for host in hosts]
    assert all(address.startswith("127.") for address in addresses)
    assert len(set(addresses)) == len(hosts)


def test_only_loopback_is_reachable():
    assert [name for _, name in socket.if_nameindex()] == ["lo"]
    with pytest.raises(socket.gaierror):
        socket.getaddrinfo("example.com", 443)


@pytest.mark.parametrize(
    "host, path, status, content_type",
    [
        ("tindleway.test", "/", 200, "text/html; charset=utf-8"),
        ("www.tindleway.test", "/", 200, "text/html; charset=utf-8"),
        ("tindleway.test", "/api/health", 200, "application/json"),
        (
            "tindleway.test",
            f"/api/app/connect?challenge={CHALLENGE}",
            200,
            "text/html; charset=utf-8",
        ),
        ("tindleway.test", "/api/app/connect?challenge=short", 400, "text/plain; charset=utf-8"),
        ("tindleway.test", "/app/finish", 200, "text/html; charset=utf-8"),
        ("tindleway.test", "/app/chat?in=window&c=abc", 200, "text/html; charset=utf-8"),
        ("tindleway.test", "/help", 200, "text/html; charset=utf-8"),
        ("tindleway.test", "/privacy", 200, "text/html; charset=utf-8"),
        ("tindleway.test", "/terms", 200, "text/html; charset=utf-8"),
        ("tindleway.test", "/no/such/page", 404, "text/html; charset=utf-8"),
        ("tindleway.test", "/downloads/sample.bin", 200, "application/octet-stream"),
        ("dl.tindleway.test", "/app/latest.json", 204, None),
        ("dl.tindleway.test", "/downloads/sample.bin", 200, "application/octet-stream"),
        ("elsewhere.test", "/", 200, "text/html; charset=utf-8"),
        ("elsewhere.test", "/downloads/sample.bin", 200, "application/octet-stream"),
    ],
)
def test_site_serves_its_paths_over_https_with_the_test_ca(site, host, path, status, content_type):
    answer_status, answer_type, _ = fetch(host, path)
    assert (answer_status, answer_type) == (status, content_type)
    logged = site.requests(path.split("?")[0], host)
    assert [(e["method"], e["path"], e["user_agent"]) for e in logged] == [("GET", path, "smoke/1")]


@pytest.mark.parametrize("host", ["tindleway.test", "www.tindleway.test", "elsewhere.test"])
def test_site_serves_the_same_pages_over_plain_http(site, host):
    connection = http.client.HTTPConnection(host, 80, timeout=5.0)
    try:
        connection.request("GET", "/e2e/call", headers={"User-Agent": "smoke/1"})
        response = connection.getresponse()
        assert (response.status, response.getheader("Content-Type")) == (
            200,
            "text/html; charset=utf-8",
        )
    finally:
        connection.close()
    assert [e["path"] for e in site.requests("/e2e/call", host)] == ["/e2e/call"]


def test_health_answers_json(site):
    assert json.loads(fetch("tindleway.test", "/api/health")[2]) == {"ok": True}


def test_set_response_replaces_a_path_until_reset(site):
    manifest = {"version": "0.2.0", "platforms": {}}
    site.set_response("/app/latest.json", host="dl.tindleway.test", body=manifest)
    status, content_type, body = fetch("dl.tindleway.test", "/app/latest.json")
    assert (status, content_type, json.loads(body)) == (200, "application/json", manifest)
    site.reset()
    assert fetch("dl.tindleway.test", "/app/latest.json")[0] == 204


@pytest.mark.parametrize(
    "mode, failure",
    [
        ("down", ConnectionRefusedError),
        ("drop", (ConnectionResetError, ssl.SSLError, http.client.RemoteDisconnected)),
        ("silent", (TimeoutError, socket.timeout)),
        ("untrusted", ssl.SSLCertVerificationError),
    ],
)
def test_site_stops_answering_and_comes_back(site, mode, failure):
    site.set_mode(mode)
    with pytest.raises(failure):
        fetch("tindleway.test", "/api/health", timeout=1.0)
    site.set_mode("up")
    assert fetch("tindleway.test", "/api/health")[0] == 200


@pytest.mark.parametrize(
    "address, handler",
    [
        ("https://elsewhere.test/page?q=1", "browser"),
        ("http://elsewhere.test/", "browser"),
        ("mailto:someone@elsewhere.test", "mail"),
        ("steam://run/570", "launcher"),
        ("com.epicgames.launcher://apps/Fortnite?action=launch&silent=true", "launcher"),
        ("roblox://placeId=1818", "launcher"),
        ("fivem://connect/cfx.re/join/abc123", "launcher"),
        ("minecraft://?addExternalServer=Name|play.elsewhere.test", "launcher"),
    ],
)
def test_default_handlers_record_what_they_open(opened, address, handler):
    subprocess.run(["gio", "open", address], check=True, timeout=10)
    assert opened.wait_for(handler) == [address]
    others = {name: lines for name, lines in opened.all().items() if name != handler}
    assert others == {name: [] for name in others}


def test_tray_watcher_is_on_the_bus():
    assert bus.WATCHER in bus.names()
    assert bus.tray_items() == []


def test_notification_daemon_shows_notifications(notifications):
    assert bus.NOTIFICATIONS in bus.activatable_names()
    subprocess.run(
        [
            "gdbus",
            "call",
            "--session",
            "--dest",
            bus.NOTIFICATIONS,
            "--object-path",
            "/org/freedesktop/Notifications",
            "--method",
            "org.freedesktop.Notifications.Notify",
            "smoke",
            "0",
            "",
            "Hello",
            "From the test",
            "[]",
            "{}",
            "2000",
        ],
        check=True,
        capture_output=True,
        timeout=20,
    )
    calls = wait_until(notifications.calls, what="the Notify call")
    assert calls == [{"app_name": "smoke", "icon": "", "summary": "Hello", "body": "From the test"}]
    assert bus.NOTIFICATIONS in bus.names()


def test_window_manager_frames_a_program_window(programs, desktop, artifacts):
    # xmessage sets no _NET_WM_PID, so it is found by its title.
    programs.start(["xmessage", "-title", "Smoke window", "hello"])
    window = desktop.wait_for_window(title="^Smoke window$")
    assert window.decorated and not window.minimized and window.width > 0
    shot = desktop.screenshot(artifacts / "xmessage.png", window)
    assert shot.stat().st_size > 0


def test_web_engine_trusts_the_site_and_a_test_page_reports(programs, site):
    programs.start([MINIBROWSER, call_page("app_info", tag="smoke")])
    report = site.wait_for_report(kind="call", tag="smoke", timeout=30)
    assert report["bridge"] is False
    assert report["page"] == call_page("app_info", tag="smoke")
    assert (report["ok"], report["error"]) == (False, "no page API")
    assert "AppleWebKit" in site.requests("/e2e/call")[0]["user_agent"]
    assert site.reports(kind="call")[0]["host"] == "tindleway.test"
    assert url("/") == "https://tindleway.test/"
