#!/usr/bin/env python3
"""A loopback SMTP server for tests.

Listens on 127.0.0.1 on a free port, prints the port as the first line of
stdout, and serves until its stdin closes. Every command the client got to
(CONNECT, EHLO, STARTTLS, AUTH, MAIL, RCPT, DATA) and the end of each
connection (CLOSED, however the client ended it) is appended to
<folder>/log.txt as it happens; every message received is written to
<folder>/msg-<n>.eml with its envelope in <folder>/msg-<n>.json.

Modes:
  plain     SMTP without TLS (and without STARTTLS)
  starttls  STARTTLS offered and required before any other command
  implicit  TLS from the first byte
  stall     as plain, but once the message came it never answers it (the
            client waits for the server's acceptance)
  silent    accepts connections and never says a word
  slow      a minimal SMTP dialogue that reads the message at --rate bytes/s;
            with --hold-at N it stops reading once N bytes of the message
            came (logging "HOLD <bytes>") until the file <folder>/release
            exists, so a client can be looked at in the middle of a transfer

With plain, starttls and implicit:
  --size N          the EHLO reply announces SIZE N and aiosmtpd refuses a
                    MAIL FROM whose SIZE is larger, and a longer message
  --lax-size        with --size: a MAIL FROM's SIZE is not looked at (as some
                    servers do), only the message's own length
  --refuse-data R   the whole message is read and refused with the reply R
                    ("552 Message size exceeds fixed maximum message size")
"""
import argparse
import asyncio
import json
import os
import re
import socket
import ssl
import sys
import threading
import time

folder = "."
counter = 0
lock = threading.Lock()


def log(line):
    with lock:
        with open(os.path.join(folder, "log.txt"), "a", encoding="utf-8") as f:
            f.write(line + "\n")


def store(mail_from, rcpt_tos, content):
    global counter
    with lock:
        counter += 1
        base = os.path.join(folder, "msg-%d" % counter)
    with open(base + ".eml.part", "wb") as f:
        f.write(content)
    with open(base + ".json", "w", encoding="utf-8") as f:
        json.dump({"mail_from": mail_from, "rcpt_tos": rcpt_tos}, f)
    os.rename(base + ".eml.part", base + ".eml")


class Handler:
    def __init__(self, stall=False, refuse_data=None):
        self.stall = stall
        self.refuse_data = refuse_data

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        log("EHLO " + hostname)
        session.host_name = hostname
        return responses

    def handle_STARTTLS(self, server, session, envelope):  # aiosmtpd calls it synchronously
        log("STARTTLS")
        return True

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        log("MAIL " + address)
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        log("RCPT " + address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        log("DATA %d" % len(envelope.content))
        if self.stall:
            # Never answered; ends only with the connection (the session's
            # task is cancelled then).
            await asyncio.Event().wait()
        if self.refuse_data:
            return self.refuse_data
        store(envelope.mail_from, envelope.rcpt_tos, envelope.content)
        return "250 Message accepted for delivery"


def make_authenticator(login, password):
    from aiosmtpd.smtp import AuthResult, LoginPassword

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == login
              and auth_data.password.decode() == password)
        log("AUTH %s %s" % (mechanism, "accepted" if ok else "refused"))
        return AuthResult(success=ok, handled=False)

    return authenticate


def server_context(args):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    return context


def serve_smtp(args):
    from aiosmtpd.smtp import SMTP

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    class LoggedSMTP(SMTP):
        def connection_lost(self, error):
            log("CLOSED")
            super().connection_lost(error)

        async def smtp_MAIL(self, arg):
            if args.lax_size and arg:
                arg = re.sub(r"\s+SIZE=\d+", "", arg, flags=re.IGNORECASE)
            await super().smtp_MAIL(arg)

    tls = server_context(args) if args.mode in ("starttls", "implicit") else None
    options = {}
    if args.size is not None:
        options["data_size_limit"] = args.size
    if args.login is not None:
        options["authenticator"] = make_authenticator(args.login, os.environ.get("SMTP_TEST_PASSWORD", ""))
        # With implicit TLS the whole connection is encrypted, but aiosmtpd
        # only knows of TLS it negotiated itself (STARTTLS).
        options["auth_require_tls"] = args.mode == "starttls"
    if args.mode == "starttls":
        options["tls_context"] = tls
        options["require_starttls"] = True

    def factory():
        log("CONNECT")
        return LoggedSMTP(Handler(stall=args.mode == "stall", refuse_data=args.refuse_data),
                          hostname="test.server", **options)

    server = loop.run_until_complete(
        loop.create_server(factory, "127.0.0.1", 0, ssl=tls if args.mode == "implicit" else None))
    print(server.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=loop.run_forever, daemon=True).start()


def serve_raw(args):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8192)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    kept = []

    def talk(conn):
        log("CONNECT")
        try:
            converse(conn)
        except OSError:
            pass  # the client reset the connection
        log("CLOSED")

    def converse(conn):
        if args.mode == "silent":
            # Not a word; only the client's end (or reset) is waited for.
            kept.append(conn)
            while conn.recv(65536):
                pass
            return
        f = conn.makefile("rb")
        conn.sendall(b"220 slow.server ESMTP\r\n")
        while True:
            line = f.readline()
            if not line:
                return
            verb = line[:4].upper()
            log(line.decode(errors="replace").strip()[:40])
            if verb in (b"EHLO", b"HELO"):
                conn.sendall(b"250 slow.server\r\n")
            elif verb == b"DATA":
                conn.sendall(b"354 go ahead\r\n")
                received = 0
                held = False
                tail = b""
                while not tail.endswith(b"\r\n.\r\n"):
                    chunk = f.read1(65536)
                    if not chunk:
                        return
                    received += len(chunk)
                    tail = (tail + chunk)[-5:]
                    time.sleep(len(chunk) / args.rate)
                    if args.hold_at is not None and received >= args.hold_at and not held:
                        held = True
                        log("HOLD %d" % received)
                        # No limit of its own: a client that never shows the
                        # state the test waits for ends with its watchdog.
                        while not os.path.exists(os.path.join(folder, "release")):
                            time.sleep(0.02)
                log("DATA %d" % received)
                conn.sendall(b"250 accepted\r\n")
            elif verb == b"QUIT":
                conn.sendall(b"221 bye\r\n")
                return
            else:
                conn.sendall(b"250 OK\r\n")

    def accept():
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=talk, args=(conn,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()


def main():
    global folder
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("mode", choices=["plain", "starttls", "implicit", "stall", "silent", "slow"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--login")
    parser.add_argument("--rate", type=float, default=100000.0)
    parser.add_argument("--hold-at", type=int)
    parser.add_argument("--size", type=int)
    parser.add_argument("--lax-size", action="store_true")
    parser.add_argument("--refuse-data")
    args = parser.parse_args()
    folder = args.folder
    if args.mode in ("silent", "slow"):
        serve_raw(args)
    else:
        serve_smtp(args)
    sys.stdin.read()


if __name__ == "__main__":
    main()
