#!/usr/bin/python3
"""Starts and stops the loopback mail and FTP servers the network tests talk to.

    net_servers.py start ENVFILE   builds a run folder, starts the servers, writes ENVFILE
    net_servers.py stop ENVFILE    stops them by their saved process id and removes the run folder

`start` leaves one supervisor process behind that owns dovecot (POP3, POP3S),
the SMTP script (plain with AUTH, STARTTLS, implicit TLS) and the FTP script
(plain and TLS listeners). The supervisor stops them all on SIGTERM and after a
bounded lifetime, so a run whose clean-up never came leaves nothing behind for
long. Every port is a free loopback port; every output goes to a file in the
run folder. Works as root (mail homes owned by nobody, dovecot's own users for
its internal processes) and as a normal user (everything runs as that user).

The ENVFILE holds KEY=VALUE lines: the ports, the test CA, the folders and the
accounts of the fixture (see write_env).
"""
import email.message
import email.utils
import grp
import json
import os
import pwd
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
LIFETIME_SECONDS = 2 * 3600
START_TIMEOUT_SECONDS = 60

# POP3 boxes: name -> number of messages. "big" and "small" are only read;
# each test that deletes or receives mail has a box of its own.
POP_PASSWORD = "pop pass 1"
MAILBOXES = {
    "big": 25, "small": 4, "empty": 0, "deleter": 25, "large": 0,
    "rtplain": 0, "rtstarttls": 0, "rttls": 0, "noauth": 0, "hostile": 0,
    "refused": 0,
    # The main window's mail panel (tests/app).
    "uideleter": 25, "uiplain": 0, "uistarttls": 0, "uitls": 0, "uinoauth": 0,
    "uirefused": 0, "uiforward": 0, "uiforward2": 0,
}
SMTP_USER = "sender"
SMTP_PASSWORD = "smtp pass 1"
FTP_USER = "ftpuser"
FTP_PASSWORD = "ftp pass 1"
LARGE_ATTACHMENT_BYTES = 5 * 1000 * 1000


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run(cmd, **kw):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def make_ca(folder):
    os.makedirs(folder)
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run(["openssl", "req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "30",
         "-subj", "/CN=Quillex Test CA",
         "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign"], cwd=folder)
    run(["openssl", "req", *key, "-keyout", "server.key", "-out", "server.csr",
         "-subj", "/CN=localhost"], cwd=folder)
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\n"
                "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\n")
    run(["openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
         "-set_serial", str(secrets.randbits(63)), "-days", "30", "-extfile", "server.ext",
         "-out", "server.pem"], cwd=folder)
    with open(os.path.join(folder, "server-both.pem"), "w") as out:
        for name in ("server.pem", "server.key"):
            with open(os.path.join(folder, name)) as f:
                out.write(f.read())
    for name in os.listdir(folder):
        os.chmod(os.path.join(folder, name), 0o644)


def numbered_message(box, i, count):
    msg = email.message.EmailMessage()
    msg["From"] = "Sender %02d <s%02d@example.test>" % (i, i)
    msg["To"] = "%s@example.test" % box
    msg["Subject"] = "Message %02d of %d" % (i, count)
    msg["Date"] = email.utils.formatdate(1700000000 + i * 3600, localtime=False)
    msg["Message-ID"] = "<%s.%d@example.test>" % (box, i)
    msg.set_content("Body of message %d.\n" % i)
    return msg.as_bytes()


def large_message():
    msg = email.message.EmailMessage()
    msg["From"] = "Large Sender <large@example.test>"
    msg["To"] = "large@example.test"
    msg["Subject"] = "Large attachment"
    msg["Date"] = email.utils.formatdate(1700000000, localtime=False)
    msg["Message-ID"] = "<large.1@example.test>"
    msg.set_content("See the attachment.\n")
    data = (bytes(range(256)) * (LARGE_ATTACHMENT_BYTES // 256 + 1))[:LARGE_ATTACHMENT_BYTES]
    msg.add_attachment(data, maintype="application", subtype="octet-stream", filename="large.bin")
    return msg.as_bytes()


def make_maildirs(root, owner):
    for box, count in MAILBOXES.items():
        maildir = os.path.join(root, box, "Maildir")
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(maildir, sub))
        messages = [numbered_message(box, i, count) for i in range(1, count + 1)]
        if box == "large":
            messages = [large_message()]
        # Dovecot numbers new mail by the time stamp that starts each file name.
        for i, data in enumerate(messages, start=1):
            name = "%d.M%dP1.qx,S=%d:2," % (1700000000 + i, i, len(data))
            with open(os.path.join(maildir, "cur", name), "wb") as f:
                f.write(data)
    if owner:
        uid, gid = owner
        for dirpath, dirnames, filenames in os.walk(root):
            for name in dirnames + filenames:
                os.chown(os.path.join(dirpath, name), uid, gid)
        os.chown(root, uid, gid)


def dovecot_config(run_dir, ports, as_root):
    d = os.path.join(run_dir, "dovecot")
    os.makedirs(os.path.join(d, "base"))
    os.makedirs(os.path.join(d, "state"))
    with open(os.path.join(d, "users"), "w") as f:
        for box in MAILBOXES:
            f.write("%s:{PLAIN}%s\n" % (box, POP_PASSWORD))
    if as_root:
        internal_user, internal_group, login_user = "dovecot", "dovecot", "dovenull"
        mail_ids = "uid=nobody gid=nogroup"
        chroot = ""
    else:
        me = pwd.getpwuid(os.getuid()).pw_name
        internal_user, internal_group, login_user = me, grp.getgrgid(os.getgid()).gr_name, me
        mail_ids = "uid=%d gid=%d" % (os.getuid(), os.getgid())
        chroot = "  chroot =\n"
    ca = os.path.join(run_dir, "ca")
    conf = f"""
instance_name = {os.path.basename(run_dir)}
base_dir = {d}/base
state_dir = {d}/state
log_path = {d}/dovecot.log
info_log_path = {d}/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = yes
ssl_cert = <{ca}/server.pem
ssl_key = <{ca}/server.key
disable_plaintext_auth = no
auth_mechanisms = plain login
auth_failure_delay = 0
default_internal_user = {internal_user}
default_internal_group = {internal_group}
default_login_user = {login_user}
first_valid_uid = 1
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {d}/users
}}
userdb {{
  driver = static
  args = {mail_ids} home={run_dir}/mail/%u
}}
service pop3-login {{
  inet_listener pop3 {{
    port = {ports["POP3_PORT"]}
  }}
  inet_listener pop3s {{
    port = {ports["POP3S_PORT"]}
    ssl = yes
  }}
{chroot}}}
service anvil {{
  unix_listener anvil-auth-penalty {{
    mode = 0
  }}
{chroot}}}
"""
    path = os.path.join(d, "dovecot.conf")
    with open(path, "w") as f:
        f.write(conf)
    return path


def wait_for_line(path, prefix, proc, deadline):
    while time.time() < deadline:
        if proc.poll() is not None:
            raise RuntimeError("%s exited early, see %s" % (proc.args, path))
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith(prefix):
                        return dict(kv.split("=", 1) for kv in line.split()[1:])
        except FileNotFoundError:
            pass
        time.sleep(0.05)
    raise RuntimeError("no %r in %s" % (prefix, path))


def wait_for_port(port, proc, deadline):
    while time.time() < deadline:
        if proc.poll() is not None:
            raise RuntimeError("dovecot exited early")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("dovecot did not listen on %d" % port)


def supervise(run_dir, env_file):
    """Body of the supervisor process: starts the servers, writes the env file, waits."""
    as_root = os.getuid() == 0
    children = []

    def stop(*_):
        for p in children:
            if p.poll() is None:
                p.terminate()
        end = time.time() + 10
        for p in children:
            try:
                p.wait(timeout=max(0.1, end - time.time()))
            except subprocess.TimeoutExpired:
                p.kill()
        os._exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGALRM, stop)
    signal.alarm(LIFETIME_SECONDS)
    deadline = time.time() + START_TIMEOUT_SECONDS
    try:
        make_ca(os.path.join(run_dir, "ca"))
        owner = (pwd.getpwnam("nobody").pw_uid, grp.getgrnam("nogroup").gr_gid) if as_root else None
        make_maildirs(os.path.join(run_dir, "mail"), owner)
        spool = os.path.join(run_dir, "smtp")
        os.makedirs(spool)
        ftp_root = os.path.join(run_dir, "ftp")
        os.makedirs(os.path.join(ftp_root, FTP_USER))
        os.makedirs(os.path.join(ftp_root, "hostile"))
        with open(os.path.join(ftp_root, "hostile", "y"), "wb") as f:
            f.write(b"keep me\n")

        env = {"POP3_PORT": free_port(), "POP3S_PORT": free_port()}
        conf = dovecot_config(run_dir, env, as_root)
        log = open(os.path.join(run_dir, "dovecot.out"), "w")
        dovecot = subprocess.Popen(["dovecot", "-F", "-c", conf], stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL)
        children.append(dovecot)

        smtp_out = os.path.join(run_dir, "smtp.out")
        smtp = subprocess.Popen([PYTHON, os.path.join(HERE, "smtp_server.py"), run_dir,
                                 SMTP_USER, SMTP_PASSWORD, str(LIFETIME_SECONDS)],
                                stdout=open(smtp_out, "w"), stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL)
        children.append(smtp)
        ftp_out = os.path.join(run_dir, "ftp.out")
        ftp = subprocess.Popen([PYTHON, os.path.join(HERE, "ftp_server.py"), run_dir,
                                FTP_USER, FTP_PASSWORD, str(LIFETIME_SECONDS)],
                               stdout=open(ftp_out, "w"), stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL)
        children.append(ftp)

        smtp_ports = wait_for_line(smtp_out, "READY", smtp, deadline)
        ftp_ports = wait_for_line(ftp_out, "READY", ftp, deadline)
        wait_for_port(env["POP3_PORT"], dovecot, deadline)
        wait_for_port(env["POP3S_PORT"], dovecot, deadline)
    except Exception as err:  # reported through the log; the starter sees no env file
        print("start failed:", err, flush=True)
        stop()

    env.update({
        "RUN_DIR": run_dir,
        "CA_FILE": os.path.join(run_dir, "ca", "ca.pem"),
        "MAIL_DIR": os.path.join(run_dir, "mail"),
        "SPOOL_DIR": spool,
        "FTP_ROOT": ftp_root,
        "POP_PASSWORD": POP_PASSWORD,
        "SMTP_USER": SMTP_USER,
        "SMTP_PASSWORD": SMTP_PASSWORD,
        "FTP_USER": FTP_USER,
        "FTP_PASSWORD": FTP_PASSWORD,
        "LARGE_ATTACHMENT_BYTES": LARGE_ATTACHMENT_BYTES,
        "SMTP_PORT": smtp_ports["plain"],
        "SMTP_STARTTLS_PORT": smtp_ports["starttls"],
        "SMTPS_PORT": smtp_ports["tls"],
        "SMTPS_OTHER_HOST": smtp_ports.get("otherhost", ""),
        "SMTPS_OTHER_PORT": smtp_ports.get("otherport", ""),
        "FTP_PORT": ftp_ports["port"],
        "FTP_TLS_PORT": ftp_ports["tls"],
    })
    tmp = env_file + ".tmp"
    with open(tmp, "w") as f:
        for key, value in env.items():
            f.write("%s=%s\n" % (key, value))
    os.replace(tmp, env_file)

    while True:
        for p in children:
            if p.poll() is not None:
                print("server ended:", p.args, p.returncode, flush=True)
                stop()
        time.sleep(1)


def start(env_file):
    stop(env_file)
    run_dir = tempfile.mkdtemp(prefix="qx-net-")
    os.chmod(run_dir, 0o755)
    with open(env_file + ".run", "w") as f:
        f.write(run_dir + "\n")
    out = open(os.path.join(run_dir, "supervisor.out"), "w")
    proc = subprocess.Popen([PYTHON, os.path.abspath(__file__), "supervise", run_dir, env_file],
                            stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                            start_new_session=True)
    with open(os.path.join(run_dir, "supervisor.pid"), "w") as f:
        f.write(str(proc.pid))
    deadline = time.time() + START_TIMEOUT_SECONDS
    while time.time() < deadline:
        if os.path.exists(env_file):
            print("servers ready:", env_file)
            return 0
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    sys.stdout.write("servers did not start; logs in %s\n" % run_dir)
    for name in ("supervisor.out", "dovecot.out", "dovecot/dovecot.log", "smtp.out", "ftp.out"):
        path = os.path.join(run_dir, name)
        if os.path.exists(path):
            with open(path, errors="replace") as f:
                sys.stdout.write("--- %s\n%s" % (name, f.read()[-4000:]))
    stop(env_file)
    return 1


def is_supervisor(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return b"net_servers.py\0supervise" in f.read()
    except OSError:
        return False


def stop(env_file):
    try:
        with open(env_file + ".run") as f:
            run_dir = f.read().strip()
    except FileNotFoundError:
        return 0
    for path in (env_file, env_file + ".tmp"):
        if os.path.exists(path):
            os.remove(path)
    try:
        with open(os.path.join(run_dir, "supervisor.pid")) as f:
            pid = int(f.read())
    except (OSError, ValueError):
        pid = 0
    if pid and is_supervisor(pid):
        os.kill(pid, signal.SIGTERM)
        end = time.time() + 15
        while time.time() < end and is_supervisor(pid):
            time.sleep(0.05)
    if run_dir.startswith(tempfile.gettempdir() + "/qx-net-") and not os.environ.get("QX_NET_KEEP"):
        shutil.rmtree(run_dir, ignore_errors=True)
    os.remove(env_file + ".run")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "supervise":
        supervise(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "start":
        sys.exit(start(os.path.abspath(sys.argv[2])))
    elif len(sys.argv) == 3 and sys.argv[1] == "stop":
        sys.exit(stop(os.path.abspath(sys.argv[2])))
    else:
        sys.exit("usage: net_servers.py start|stop ENVFILE")
