"""The test product site and download host: HTTPS on port 443 of every loopback address, the same
pages over plain HTTP on port 80, and the control API on plain HTTP. Started by scripts/test-env;
runs until it is ended."""

import argparse
import http.server
import pathlib
import socket
import ssl
import struct
import sys
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from control_handler import ControlHandler  # noqa: E402
from site_handler import SiteHandler  # noqa: E402
from state import SiteState  # noqa: E402


class TlsServer(http.server.ThreadingHTTPServer):
    """Does the TLS handshake on the connection's own thread, after the mode has had its say."""

    daemon_threads = True

    def __init__(self, address, context, untrusted_context, state):
        self.context = context
        self.untrusted_context = untrusted_context
        self.state = state
        self.connections = set()
        super().__init__(address, SiteHandler)

    def finish_request(self, request, client_address):
        mode = self.state.mode
        if mode == "drop":
            reset_connection(request)
            return
        if mode == "silent":
            self.state.wait_while_silent(timeout=600)
            return
        request.settimeout(30)
        context = self.untrusted_context if mode == "untrusted" else self.context
        try:
            connection = context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            SiteHandler(connection, client_address, self)
        except OSError:
            pass
        finally:
            connection.close()


def reset_connection(sock):
    """Closes a connection so that the peer sees it reset, not ended."""
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    sock.close()


class PlainServer(http.server.ThreadingHTTPServer):
    """The same site over plain HTTP on port 80, for pages that must not count as the site."""

    daemon_threads = True

    def __init__(self, address, state):
        self.state = state
        self.connections = set()
        super().__init__(address, SiteHandler)


class Site:
    """The HTTPS listener, which the "down" mode closes and the other modes open again."""

    def __init__(self, port, context, untrusted_context, state):
        self.port = port
        self.context = context
        self.untrusted_context = untrusted_context
        self.state = state
        self.lock = threading.Lock()
        self.server = None
        self.open()

    def open(self):
        self.server = TlsServer(
            ("0.0.0.0", self.port), self.context, self.untrusted_context, self.state
        )
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def apply_mode(self, mode):
        with self.lock:
            self.state.set_mode(mode)
            if mode in ("drop", "down", "untrusted") and self.server is not None:
                for connection in list(self.server.connections):
                    try:
                        connection.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
            if mode == "down" and self.server is not None:
                self.server.shutdown()
                self.server.server_close()
                self.server = None
            elif mode != "down" and self.server is None:
                self.open()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cert", required=True, help="server certificate (PEM)")
    parser.add_argument("--key", required=True, help="its private key (PEM)")
    parser.add_argument(
        "--untrusted-cert", required=True, help="a certificate no client trusts (PEM)"
    )
    parser.add_argument("--untrusted-key", required=True, help="its private key (PEM)")
    parser.add_argument("--port", type=int, default=443)
    parser.add_argument("--plain-port", type=int, default=80)
    parser.add_argument("--control-port", type=int, default=9000)
    parser.add_argument("--ready-file", help="written once both servers listen")
    options = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    untrusted_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    untrusted_context.load_cert_chain(options.untrusted_cert, options.untrusted_key)
    state = SiteState()
    site = Site(options.port, context, untrusted_context, state)
    plain = PlainServer(("0.0.0.0", options.plain_port), state)
    threading.Thread(target=plain.serve_forever, daemon=True).start()

    control = http.server.ThreadingHTTPServer(("127.0.0.1", options.control_port), ControlHandler)
    control.daemon_threads = True
    control.state = state
    control.apply_mode = site.apply_mode

    if options.ready_file:
        pathlib.Path(options.ready_file).write_text("ready\n")
    control.serve_forever()


if __name__ == "__main__":
    main()
