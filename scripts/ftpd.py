"""The FTP server of the local test services: one user with write rights on a
folder; the same user with "_nodele" after the name, who may do all but
delete files there; and with "_noinfo", whose session answers SIZE and MDTM
with 502 as some servers do. Each command is logged to stderr. It listens on
a port of its own choice and tells it as scripts/announce_port.py says.

A process per session: the single-threaded server of `python3 -m pyftpdlib`
stops reading a session's commands now and then when many sessions come and go
at once, and a thread per session shares one working folder among them.
"""
import logging
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import MultiprocessFTPServer

from announce_port import announce

user, password, root = sys.argv[1], sys.argv[2], sys.argv[3]
logging.basicConfig(level=logging.INFO, format="[%(levelname)1.1s %(asctime)s] %(message)s",
                    datefmt="%Y-%m-%d %H:%M:%S")
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
authorizer.add_user(user + "_nodele", password, root, perm="elrafmwMT")
authorizer.add_user(user + "_noinfo", password, root, perm="elradfmwMT")


class Handler(FTPHandler):
    def ftp_SIZE(self, path):
        if self.username.endswith("_noinfo"):
            self.respond("502 Command not implemented.")
            return
        return FTPHandler.ftp_SIZE(self, path)

    def ftp_MDTM(self, path):
        if self.username.endswith("_noinfo"):
            self.respond("502 Command not implemented.")
            return
        return FTPHandler.ftp_MDTM(self, path)


def end_group(_signum, _frame):
    # Its process group is its own (scripts/services.sh starts it in a
    # session of its own): a stop ends the sessions' processes with it.
    os.killpg(0, signal.SIGKILL)


signal.signal(signal.SIGTERM, end_group)
Handler.authorizer = authorizer
server = MultiprocessFTPServer(("127.0.0.1", 0), Handler)
announce(server.socket)
server.serve_forever()
