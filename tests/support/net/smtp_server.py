#!/usr/bin/python3
"""Loopback SMTP server for the mail tests.

    smtp_server.py RUN_DIR USER PASSWORD LIFETIME_SECONDS

Three listeners on free ports of 127.0.0.1: plain with AUTH (allowed without
TLS, so a client that skips AUTH is caught), STARTTLS with AUTH, and implicit
TLS with AUTH; a fourth implicit-TLS listener on 127.0.0.2, which the test
certificate does not name, checks host-name verification. Prints
"READY plain=N starttls=N tls=N otherhost=H otherport=N" once listening.

Each message is kept as RUN_DIR/smtp/N.eml with a JSON sidecar N.json
(envelope sender and recipients, the login used or null, whether TLS was on)
and delivered into RUN_DIR/mail/<local part>/Maildir/new of every recipient
whose box exists. A refused AUTH is answered 535 with the server's text.
"""
import asyncio
import itertools
import json
import os
import signal
import ssl
import sys
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

RUN_DIR, USER, PASSWORD, LIFETIME = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
SPOOL = os.path.join(RUN_DIR, "smtp")
MAIL = os.path.join(RUN_DIR, "mail")
counter = itertools.count(1)


def authenticator(server, session, envelope, mechanism, auth_data):
    if (isinstance(auth_data, LoginPassword) and auth_data.login == USER.encode()
            and auth_data.password == PASSWORD.encode()):
        return AuthResult(success=True, auth_data=auth_data)
    return AuthResult(success=False, handled=False)


def write_atomically(path, data, owner=None):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    if owner:
        os.chown(tmp, *owner)
    os.replace(tmp, path)


class Handler:
    def __init__(self, mode):
        self.mode = mode

    async def handle_DATA(self, server, session, envelope):
        n = "%d-%d" % (os.getpid(), next(counter))
        data = envelope.original_content or envelope.content
        login = None
        if session.authenticated and isinstance(session.auth_data, LoginPassword):
            login = session.auth_data.login.decode("utf-8", "replace")
        tls = self.mode == "tls" or session.ssl is not None
        write_atomically(os.path.join(SPOOL, n + ".eml"), data)
        write_atomically(os.path.join(SPOOL, n + ".json"), json.dumps({
            "mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
            "login": login, "tls": tls, "listener": self.mode}).encode())
        for rcpt in envelope.rcpt_tos:
            local = rcpt.split("@", 1)[0]
            new = os.path.join(MAIL, local, "Maildir", "new")
            if "/" in local or local.startswith(".") or not os.path.isdir(new):
                continue
            st = os.stat(new)
            name = "%d.M%sP%d.qxsmtp,S=%d" % (time.time(), n.replace("-", "Q"), os.getpid(), len(data))
            write_atomically(os.path.join(new, name), data, (st.st_uid, st.st_gid))
        return "250 OK"


def factory(mode, context):
    def make():
        return SMTP(Handler(mode), hostname="localhost", data_size_limit=64 * 1024 * 1024,
                    authenticator=authenticator, auth_require_tls=False,
                    tls_context=context if mode == "starttls" else None)
    return make


async def main():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(RUN_DIR, "ca", "server.pem"),
                            os.path.join(RUN_DIR, "ca", "server.key"))
    loop = asyncio.get_running_loop()
    plain = await loop.create_server(factory("plain", None), "127.0.0.1", 0)
    starttls = await loop.create_server(factory("starttls", context), "127.0.0.1", 0)
    tls = await loop.create_server(factory("tls", None), "127.0.0.1", 0, ssl=context)
    other = ""
    try:
        srv = await loop.create_server(factory("tls", None), "127.0.0.2", 0, ssl=context)
        other = "otherhost=127.0.0.2 otherport=%d" % srv.sockets[0].getsockname()[1]
    except OSError:
        pass
    port = lambda s: s.sockets[0].getsockname()[1]
    print("READY plain=%d starttls=%d tls=%d %s" % (port(plain), port(starttls), port(tls), other),
          flush=True)
    await asyncio.Event().wait()


signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
signal.signal(signal.SIGALRM, lambda *_: os._exit(0))
signal.alarm(LIFETIME)
asyncio.run(main())
