#!/usr/bin/env python3
"""A loopback HTTP server for tests: serves the files of one folder.

Prints the port it listens on as the first line of stdout, then serves until
it is killed or its stdin closes. Special paths:
  /slow/<seconds>[/...]   answers only after that many seconds
  /status/<code>          answers with that status and a short body
"""
import http.server
import os
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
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


def main():
    folder = sys.argv[1]
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Stop when the test process goes away (stdin closes).
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
