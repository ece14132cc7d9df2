"""How a server that the tests or scripts/services.sh start tells its port.

The server binds port 0 and, once it listens, writes the number and a newline
to the descriptor named by HLV_PORT_FD, then closes it. A number picked before
the bind could be taken by another process meanwhile, and a connection that
succeeds there may be that process's or the probe meeting itself, so the
starter waits for this word instead.
"""
import os


def announce(sock):
    fd = int(os.environ["HLV_PORT_FD"])
    os.write(fd, b"%d\n" % sock.getsockname()[1])
    os.close(fd)
