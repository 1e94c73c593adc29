#!/usr/bin/env python3
"""Reads one received message with Python's own e-mail parser (independent
of the writer under test) and prints its fields, one per line, as
`name=<hex of the UTF-8 value>`; attachments as attachment_name and
attachment_data lines in order."""
import email
import email.policy
import email.utils
import sys


def out(name, value):
    if isinstance(value, str):
        value = value.encode("utf-8")
    print("%s=%s" % (name, value.hex()))


def main():
    with open(sys.argv[1], "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    for header in ("Subject", "To", "Reply-To", "Message-ID", "X-Priority", "Importance", "X-Mailer",
                   "Disposition-Notification-To", "Date", "MIME-Version"):
        if header in msg:
            out(header, str(msg[header]))
    name, address = email.utils.parseaddr(str(msg["From"]))
    out("from_name", name)
    out("from_address", address)
    out("content_type", msg.get_content_type())
    for part in msg.iter_parts():
        if part.get_content_type() == "text/html":
            out("html", part.get_content())
        else:
            out("attachment_type", part.get_content_type())
            out("attachment_name", part.get_filename() or "")
            out("attachment_data", part.get_payload(decode=True))
    longest = max(len(line) for line in open(sys.argv[1], "rb").read().split(b"\r\n"))
    out("longest_line", str(longest))


if __name__ == "__main__":
    main()
