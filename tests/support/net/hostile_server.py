#!/usr/bin/python3
"""Misbehaving mail and FTP servers for the sharing tests.

    hostile_server.py pop3|smtp|ftp [options]

Listens on a free port of 127.0.0.1 (with --low-port one below 32768, which
a 16-bit port field can hold) and prints "PORT n" once it does. Every
command line a client sends is printed as "<connection> <line>", and
"<connection> CLOSED" when the client closes, so a test can tell what a
server was told (a login, a QUIT) without trusting the client. Runs until it
is killed, or for --lifetime seconds at most.

pop3: a mailbox of --messages messages (header "Subject: Message i of n",
  unique id "uid-i"). DELE marks a message; QUIT removes the marked ones
  and reports each as "<connection> DELETED Message i of n".
  --no-uidl        UIDL is an unknown command
  --big-header I   message I's header is --big-header-mb MiB long (2 unless
                   told), made as it is sent
  --later-box L    every connection after the first finds the messages of
                   the comma-separated list L instead (e.g. "2,3,4,5": the
                   first is gone, a fifth came), as if the mailbox changed
  --silent-quit    QUIT is never answered, and the connection stays open
  --refuse VERB    VERB is answered "-ERR VERB refused here"
  --in-use         PASS is answered "-ERR [IN-USE] ...": the mailbox is locked
  --stall WHAT     WHAT (GREETING, or a command such as PASS, STAT or DELE)
                   is never answered; "<connection> CONNECTED" is reported
                   for every connection
  --drip           the answers to LIST, UIDL, TOP and RETR come one byte per
                   --drip-seconds and never end
  --drip-from I    only the answers to TOP and RETR of message I and later
                   drip, the others come at once
  --rate N         the answers to LIST, UIDL, TOP and RETR come at N bytes a
                   second and never end
smtp: answers EHLO without STARTTLS, takes AUTH and any message.
  --rate N         a message's data is taken at N bytes a second (and the
                   socket buffers are small, so the sender feels it)
ftp:
  --drip           the greeting comes one byte per --drip-seconds and never ends
  --rate N         takes any login; a listing comes at N bytes a second and
                   never ends (passive data connections, EPSV or PASV)
"""
import argparse
import random
import socket
import socketserver
import sys
import threading
import time

ARGS = None
OUT = threading.Lock()
COUNTER = iter(range(1, 1 << 30))


def report(connection, text):
    with OUT:
        print("%d %s" % (connection, text), flush=True)


class Handler(socketserver.StreamRequestHandler):
    def setup(self):
        super().setup()
        self.number = next(COUNTER)

    def send(self, text):
        self.wfile.write(text.encode("latin-1"))
        self.wfile.flush()

    def drip_forever(self, text, out=None):
        out = out or self.wfile
        data = text.encode("latin-1")
        # One byte per --drip-seconds, or --rate bytes a second in tenths.
        step = max(1, ARGS.rate // 10) if ARGS.rate else 1
        pause = step / ARGS.rate if ARGS.rate else ARGS.drip_seconds
        while True:
            for at in range(0, len(data), step):
                out.write(data[at:at + step])
                out.flush()
                time.sleep(pause)

    def take_slowly(self):
        """Reads a message's data at --rate bytes a second up to its end."""
        step = max(1, ARGS.rate // 10)
        tail = b""
        while True:
            chunk = self.connection.recv(step)
            if not chunk:
                report(self.number, "CLOSED")
                return False
            tail = (tail + chunk)[-5:]
            if tail == b"\r\n.\r\n":
                return True
            time.sleep(step / ARGS.rate)

    def lines(self):
        while True:
            raw = self.rfile.readline(4096)
            if not raw:
                report(self.number, "CLOSED")
                return
            line = raw.decode("latin-1").rstrip("\r\n")
            report(self.number, line)
            yield line

    def handle(self):
        try:
            getattr(self, "handle_" + ARGS.protocol)()
        except (BrokenPipeError, ConnectionResetError):
            report(self.number, "CLOSED")

    # ---- POP3 ----

    PAD = "X-Padding: " + "x" * 70 + "\r\n"

    def message(self, i):
        """The header lines, padding lines and body of message i (by its
        identity, not its number in the session)."""
        header = ("From: Sender %d <s%d@example.test>\r\nTo: box@example.test\r\n"
                  "Subject: Message %d of %d\r\nDate: Tue, 14 Nov 2023 22:13:20 +0000\r\n"
                  % (i, i, i, ARGS.messages))
        pads = (ARGS.big_header_mb << 20) // len(self.PAD) + 1 if i == ARGS.big_header else 0
        return header, pads, "\r\nBody of message %d.\r\n" % i

    def size(self, i):
        header, pads, body = self.message(i)
        return len(header) + pads * len(self.PAD) + len(body)

    def send_message(self, i, with_body):
        header, pads, body = self.message(i)
        self.send("+OK\r\n" + header)
        block = self.PAD * 10000
        while pads > 0:
            count = min(pads, 10000)
            self.send(block if count == 10000 else self.PAD * count)
            pads -= count
        self.send((body if with_body else "\r\n") + ".\r\n")

    def multi(self, lines):
        self.send("+OK\r\n" + "".join(l + "\r\n" for l in lines) + ".\r\n")

    def stall(self):
        """Answers nothing more; reads until the client leaves."""
        for _ in self.lines():
            pass

    def handle_pop3(self):
        report(self.number, "CONNECTED")
        if ARGS.stall == "GREETING":
            return self.stall()
        box = list(range(1, ARGS.messages + 1))
        if ARGS.later_box and self.number > 1:
            box = [int(i) for i in ARGS.later_box.split(",")]
        marked = set()

        def live():
            return [(n, i) for n, i in enumerate(box, 1) if n not in marked]

        def identity(words):
            """The message a command names, or None."""
            if len(words) > 1 and words[1].isdigit():
                n = int(words[1])
                if 1 <= n <= len(box) and n not in marked:
                    return box[n - 1]
            return None

        self.send("+OK hostile POP3 ready\r\n")
        logged_in = False
        for line in self.lines():
            words = line.split()
            verb = words[0].upper() if words else ""
            if verb == ARGS.stall:
                return self.stall()
            if verb == "QUIT":
                if ARGS.silent_quit:
                    return self.stall()
                for n in sorted(marked):
                    report(self.number, "DELETED Message %d of %d" % (box[n - 1], ARGS.messages))
                self.send("+OK bye\r\n")
                return
            if verb == "CAPA":
                caps = ["USER", "TOP"] + ([] if ARGS.no_uidl else ["UIDL"])
                self.multi(caps)
            elif verb == "USER":
                self.send("+OK\r\n")
            elif verb == "PASS":
                if ARGS.in_use:
                    self.send("-ERR [IN-USE] Mailbox is locked by another session\r\n")
                    continue
                logged_in = True
                self.send("+OK logged in\r\n")
            elif not logged_in:
                self.send("-ERR log in first\r\n")
            elif verb == ARGS.refuse:
                self.send("-ERR %s refused here\r\n" % verb)
            elif (ARGS.drip or ARGS.rate) and verb in ("LIST", "UIDL", "TOP", "RETR"):
                self.drip_forever("+OK\r\n" + "1 1\r\n" * 1000000)
            elif ARGS.drip_from and verb in ("TOP", "RETR") and len(words) > 1 and words[1].isdigit() \
                    and int(words[1]) >= ARGS.drip_from:
                self.drip_forever("+OK\r\n" + "X-Drip: x\r\n" * 1000000)
            elif verb == "STAT":
                total = sum(self.size(i) for _, i in live())
                self.send("+OK %d %d\r\n" % (len(live()), total))
            elif verb == "LIST":
                self.multi("%d %d" % (n, self.size(i)) for n, i in live())
            elif verb == "UIDL" and not ARGS.no_uidl:
                self.multi("%d uid-%d" % (n, i) for n, i in live())
            elif verb in ("TOP", "RETR") and identity(words):
                self.send_message(identity(words), verb == "RETR")
            elif verb == "DELE" and identity(words):
                marked.add(int(words[1]))
                self.send("+OK marked\r\n")
            elif verb == "RSET":
                marked.clear()
                self.send("+OK\r\n")
            elif verb == "NOOP":
                self.send("+OK\r\n")
            else:
                self.send("-ERR unknown command\r\n")

    # ---- SMTP ----

    def handle_smtp(self):
        self.send("220 hostile ESMTP\r\n")
        data = False
        for line in self.lines():
            if data:
                if line == ".":
                    data = False
                    self.send("250 taken\r\n")
                continue
            verb = line.split()[0].upper() if line.split() else ""
            if verb == "EHLO":
                self.send("250-hostile\r\n250 AUTH PLAIN LOGIN\r\n")
            elif verb == "HELO":
                self.send("250 hostile\r\n")
            elif verb == "AUTH":
                self.send("235 welcome\r\n")
            elif verb == "DATA":
                self.send("354 go on\r\n")
                if ARGS.rate:
                    if not self.take_slowly():
                        return
                    self.send("250 taken\r\n")
                else:
                    data = True
            elif verb == "QUIT":
                self.send("221 bye\r\n")
                return
            else:
                self.send("250 ok\r\n")

    # ---- FTP ----

    def handle_ftp(self):
        if ARGS.drip:
            self.drip_forever("220-hostile FTP\r\n" * 1000000)
        self.send("220 hostile FTP\r\n")
        passive = None
        for line in self.lines():
            verb = line.split()[0].upper() if line.split() else ""
            if verb == "QUIT":
                self.send("221 bye\r\n")
                return
            if not ARGS.rate:
                self.send("500 no\r\n")
            elif verb == "USER":
                self.send("331 password please\r\n")
            elif verb == "PASS":
                self.send("230 logged in\r\n")
            elif verb == "PWD":
                self.send('257 "/" is the folder\r\n')
            elif verb in ("CWD", "TYPE"):
                self.send("250 ok\r\n" if verb == "CWD" else "200 ok\r\n")
            elif verb in ("EPSV", "PASV"):
                passive = socket.socket()
                passive.bind(("127.0.0.1", 0))
                passive.listen(1)
                port = passive.getsockname()[1]
                if verb == "EPSV":
                    self.send("229 Entering Extended Passive Mode (|||%d|)\r\n" % port)
                else:
                    self.send("227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n" % (port >> 8, port & 255))
            elif verb in ("LIST", "NLST") and passive:
                self.send("150 here it comes\r\n")
                data, _ = passive.accept()
                with data.makefile("wb") as out:
                    self.drip_forever("-rw-r--r-- 1 u g 1 Jan 01 00:00 f.txt\r\n" * 100000, out)
            else:
                self.send("500 no\r\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def server_bind(self):
        # Small buffers, inherited by each connection, so that a sender feels
        # the pace at which the data is taken.
        if ARGS.rate:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        super().server_bind()


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("protocol", choices=["pop3", "smtp", "ftp"])
    parser.add_argument("--messages", type=int, default=3)
    parser.add_argument("--no-uidl", action="store_true")
    parser.add_argument("--big-header", type=int, default=0)
    parser.add_argument("--big-header-mb", type=int, default=2)
    parser.add_argument("--later-box", default="")
    parser.add_argument("--silent-quit", action="store_true")
    parser.add_argument("--in-use", action="store_true")
    parser.add_argument("--stall", default="")
    parser.add_argument("--drip-from", type=int, default=0)
    parser.add_argument("--refuse", default="")
    parser.add_argument("--drip", action="store_true")
    parser.add_argument("--drip-seconds", type=float, default=1.0)
    parser.add_argument("--rate", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=600)
    parser.add_argument("--low-port", action="store_true")
    ARGS = parser.parse_args()
    server = None
    for _ in range(1000 if ARGS.low_port else 1):
        try:
            server = Server(("127.0.0.1", random.randint(20000, 32767) if ARGS.low_port else 0), Handler)
            break
        except OSError:
            continue
    if server is None:
        sys.exit("no free port")
    with OUT:
        print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    time.sleep(ARGS.lifetime)
    sys.exit(0)


if __name__ == "__main__":
    main()
