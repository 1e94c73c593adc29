#!/usr/bin/env python3
"""A loopback HTTP(S) server for tests: serves the files of one folder.

Usage: http_server.py FOLDER [CERTFILE KEYFILE]; with a certificate and key
it speaks HTTPS only.

Prints the port it listens on as the first line of stdout, then serves until
it is killed or its stdin closes. Special paths:
  /slow/<seconds>[/...]   answers only after that many seconds
  /status/<code>          answers with that status and a short body
  /redirect?to=<url>      answers 302 with that Location
"""
import http.server
import ssl
import sys
import threading
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/redirect?"):
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            self.send_response(302)
            self.send_header("Location", query["to"][0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        parts = self.path.strip("/").split("/")
        if len(parts) >= 2 and parts[0] == "slow":
            time.sleep(float(parts[1]))
            self._answer(200, b"late")
            return
        if len(parts) == 2 and parts[0] == "status":
            self._answer(int(parts[1]), b"status body")
            return
        super().do_GET()

    def _answer(self, code, body):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


class TlsServer(http.server.ThreadingHTTPServer):
    """Does the TLS handshake on the request's own thread, so a client that
    fails it (or never starts it) cannot hold up the others."""

    context = None

    def finish_request(self, request, client_address):
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        super().finish_request(tls, client_address)


def main():
    folder = sys.argv[1]
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    if len(sys.argv) >= 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        TlsServer.context = context
        server = TlsServer(("127.0.0.1", 0), handler)
    else:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Stop when the test process goes away (stdin closes).
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
