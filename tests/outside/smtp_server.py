#!/usr/bin/python3
"""SMTP servers on 127.0.0.1 for the mail tests, beyond what
"python3 -m aiosmtpd" offers: a login to check, STARTTLS with a certificate
of the test's own, or a server that accepts connections and never answers.
Prints "ready" once it listens; runs until killed."""
import argparse
import socket
import ssl
import time

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--maildir")
parser.add_argument("--login", help="user:password the server accepts")
parser.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
parser.add_argument("--silent", action="store_true")
args = parser.parse_args()

if args.silent:
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(5)
    print("ready", flush=True)
    held = []
    while True:
        conn, _ = server.accept()
        held.append(conn)

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult, LoginPassword

options = {}
if args.login:
    user, password = args.login.split(":", 1)

    def check(server, session, envelope, mechanism, data):
        ok = isinstance(data, LoginPassword) and data.login.decode() == user and data.password.decode() == password
        return AuthResult(success=ok, handled=False)

    options["authenticator"] = check
    options["auth_require_tls"] = bool(args.starttls)
if args.starttls:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(*args.starttls)
    options["tls_context"] = context
    options["require_starttls"] = True

controller = Controller(Mailbox(args.maildir), hostname="127.0.0.1", port=args.port, **options)
controller.start()
print("ready", flush=True)
while True:
    time.sleep(3600)
