#!/usr/bin/python3
"""Loopback FTP server for the FTP tests.

    ftp_server.py RUN_DIR USER PASSWORD LIFETIME_SECONDS

A plain listener and an explicit-TLS listener (AUTH TLS offered, not required;
the test CA's server certificate) on free ports of 127.0.0.1, with passive
ports chosen by the kernel and data connections only to the control peer.
Prints "READY port=N tls=N" once listening.

USER has full rights in RUN_DIR/ftp/USER. The user "hostile" (same password)
gets a canned listing of hostile names from LIST, whatever the folder. A file
named broken.bin is cut after 64 KiB while the server still reports success,
as a failing link or a faulty server would leave it.
"""
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import ActiveDTP, FileProducer, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

RUN_DIR, USER, PASSWORD, LIFETIME = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
CUT_AFTER = 64 * 1024

HOSTILE_LISTING = (
    b"-rw-r--r--    1 owner    group           5 Jan 01 00:00 ../x\r\n"
    b"-rw-r--r--    1 owner    group           5 Jan 01 00:00 a\\b\r\n"
    b"-rw-r--r--    1 owner    group           5 Jan 01 00:00 x\rDELE y\r\n"
    b"-rw-r--r--    1 owner    group           5 Jan 01 00:00 nul\x00name\r\n"
    b"drwxr-xr-x    2 owner    group        4096 Jan 01 00:00 ..\r\n"
    b"-rw-r--r--    1 owner    group           8 Jan 01 00:00 y\r\n"
)


class CutProducer(FileProducer):
    """Hands out the first CUT_AFTER bytes, then reports the end of the file."""

    def __init__(self, file, type):
        super().__init__(file, type)
        self.left = CUT_AFTER

    def more(self):
        if self.left <= 0:
            return b""
        data = self.file.read(min(self.buffer_size, self.left))
        self.left -= len(data)
        return data


class HandOverActiveDTP(ActiveDTP):
    """pyftpdlib's connector for active data connections hands its socket to
    the data handler and keeps the socket's descriptor number; closing the
    connector later (at the session's next PORT or EPRT, or at its end)
    unregisters that number from the I/O loop. By then the kernel has usually
    given the number to another connection (it reuses the lowest free one),
    which then never hears its client again: another test's session hangs
    until its time-out. Forget the number once the socket is handed over."""

    def handle_connect(self):
        super().handle_connect()
        if not self._closed:
            self._fileno = None


class Mixin:
    active_dtp = HandOverActiveDTP
    use_sendfile = False
    permit_foreign_addresses = False
    passive_ports = None

    def ftp_LIST(self, path):
        if self.username != "hostile":
            return super().ftp_LIST(path)
        self.push_dtp_data(HOSTILE_LISTING, isproducer=False, cmd="LIST")
        return path

    def ftp_RETR(self, file):
        if os.path.basename(file) != "broken.bin":
            return super().ftp_RETR(file)
        try:
            fd = self.run_as_current_user(self.fs.open, file, "rb")
        except OSError as err:
            self.respond("550 %s." % err.strerror)
            return None
        self.push_dtp_data(CutProducer(fd, self._current_type), isproducer=True, file=fd, cmd="RETR")
        return file


class PlainHandler(Mixin, FTPHandler):
    pass


class TlsDataHandler(TLS_DTPHandler):
    """pyftpdlib closes a data connection that is readable before its command
    arrives; a client that starts TLS on the data connection at once (as curl
    does) sends its hello exactly then. Let the handshake run."""

    def readable(self):
        return self._ssl_accepting or super().readable()


class TlsHandler(Mixin, TLS_FTPHandler):
    dtp_handler = TlsDataHandler
    certfile = os.path.join(RUN_DIR, "ca", "server.pem")
    keyfile = os.path.join(RUN_DIR, "ca", "server.key")


def main():
    authorizer = DummyAuthorizer()
    authorizer.add_user(USER, PASSWORD, os.path.join(RUN_DIR, "ftp", USER), perm="elradfmwMT")
    authorizer.add_user("hostile", PASSWORD, os.path.join(RUN_DIR, "ftp", "hostile"), perm="elradfmwMT")
    for handler in (PlainHandler, TlsHandler):
        handler.authorizer = authorizer
        handler.banner = "test server ready"
    plain = FTPServer(("127.0.0.1", 0), PlainHandler)
    tls = FTPServer(("127.0.0.1", 0), TlsHandler)
    print("READY port=%d tls=%d" % (plain.address[1], tls.address[1]), flush=True)
    # Both servers share the one I/O loop that serve_forever runs.
    plain.serve_forever(handle_exit=False)


signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
signal.signal(signal.SIGALRM, lambda *_: os._exit(0))
signal.alarm(LIFETIME)
main()
