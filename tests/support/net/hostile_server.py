#!/usr/bin/python3
"""Misbehaving mail and FTP servers for the sharing tests.

    hostile_server.py pop3|smtp|ftp [options]

Listens on a free port of 127.0.0.1 and prints "PORT n" once it does. Every
command line a client sends is printed as "<connection> <line>", and
"<connection> CLOSED" when the client closes, so a test can tell what a
server was told (a login, a QUIT) without trusting the client. Runs until it
is killed, or for --lifetime seconds at most.

pop3: a mailbox of --messages messages (header "Subject: Message i of n").
  --no-uidl        UIDL is an unknown command
  --big-header I   message I's header is 2 MiB long
  --silent-quit    QUIT is never answered, and the connection stays open
  --refuse VERB    VERB is answered "-ERR VERB refused here"
  --drip           the answers to LIST, UIDL, TOP and RETR come one byte per
                   --drip-seconds and never end
smtp: answers EHLO without STARTTLS, takes AUTH and any message.
ftp:
  --drip           the greeting comes one byte per --drip-seconds and never ends
"""
import argparse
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

    def drip_forever(self, text):
        while True:
            for byte in text.encode("latin-1"):
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(ARGS.drip_seconds)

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

    def message(self, i):
        header = ("From: Sender %d <s%d@example.test>\r\nTo: box@example.test\r\n"
                  "Subject: Message %d of %d\r\nDate: Tue, 14 Nov 2023 22:13:20 +0000\r\n"
                  % (i, i, i, ARGS.messages))
        if i == ARGS.big_header:
            pad = "X-Padding: " + "x" * 70 + "\r\n"
            header += pad * ((2 << 20) // len(pad) + 1)
        return header + "\r\n", "Body of message %d.\r\n" % i

    def multi(self, lines):
        self.send("+OK\r\n" + "".join(l + "\r\n" for l in lines) + ".\r\n")

    def handle_pop3(self):
        self.send("+OK hostile POP3 ready\r\n")
        logged_in = False
        for line in self.lines():
            words = line.split()
            verb = words[0].upper() if words else ""
            if verb == "QUIT":
                if ARGS.silent_quit:
                    for _ in self.lines():
                        pass
                    return
                self.send("+OK bye\r\n")
                return
            if verb == "CAPA":
                caps = ["USER", "TOP"] + ([] if ARGS.no_uidl else ["UIDL"])
                self.multi(caps)
            elif verb == "USER":
                self.send("+OK\r\n")
            elif verb == "PASS":
                logged_in = True
                self.send("+OK logged in\r\n")
            elif not logged_in:
                self.send("-ERR log in first\r\n")
            elif verb == ARGS.refuse:
                self.send("-ERR %s refused here\r\n" % verb)
            elif ARGS.drip and verb in ("LIST", "UIDL", "TOP", "RETR"):
                self.drip_forever("+OK\r\n" + "1 1\r\n" * 1000000)
            elif verb == "STAT":
                total = sum(len("".join(self.message(i))) for i in range(1, ARGS.messages + 1))
                self.send("+OK %d %d\r\n" % (ARGS.messages, total))
            elif verb == "LIST":
                self.multi("%d %d" % (i, len("".join(self.message(i)))) for i in range(1, ARGS.messages + 1))
            elif verb == "UIDL" and not ARGS.no_uidl:
                self.multi("%d uid-%d" % (i, i) for i in range(1, ARGS.messages + 1))
            elif verb in ("TOP", "RETR") and len(words) > 1 and words[1].isdigit() \
                    and 1 <= int(words[1]) <= ARGS.messages:
                header, body = self.message(int(words[1]))
                text = header if verb == "TOP" else header + body
                self.send("+OK\r\n" + text + ".\r\n")
            elif verb in ("NOOP", "RSET", "DELE"):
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
                data = True
                self.send("354 go on\r\n")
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
        for line in self.lines():
            if line.upper().startswith("QUIT"):
                self.send("221 bye\r\n")
                return
            self.send("500 no\r\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("protocol", choices=["pop3", "smtp", "ftp"])
    parser.add_argument("--messages", type=int, default=3)
    parser.add_argument("--no-uidl", action="store_true")
    parser.add_argument("--big-header", type=int, default=0)
    parser.add_argument("--silent-quit", action="store_true")
    parser.add_argument("--refuse", default="")
    parser.add_argument("--drip", action="store_true")
    parser.add_argument("--drip-seconds", type=float, default=1.0)
    parser.add_argument("--lifetime", type=float, default=600)
    ARGS = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    with OUT:
        print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    time.sleep(ARGS.lifetime)
    sys.exit(0)


if __name__ == "__main__":
    main()
