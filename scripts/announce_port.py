"""How a server that the tests or scripts/services.sh start tells its port.

The server binds port 0 and, once it listens, writes the number and a newline
to the descriptor named by HLV_PORT_FD, then closes it. A number picked before
the bind could be taken by another process meanwhile, and a connection that
succeeds there may be that process's or the probe meeting itself, so the
starter waits for this word instead.

A test's own server also gets, in HLV_LIFE_FD, a pipe that reads its end once
the test process has ended, however it ended: the server ends then too, so no
server outlives its run.
"""
import os
import threading


def announce(sock):
    fd = int(os.environ["HLV_PORT_FD"])
    os.write(fd, b"%d\n" % sock.getsockname()[1])
    os.close(fd)
    life = os.environ.get("HLV_LIFE_FD")
    if life is not None:
        threading.Thread(target=_end_with_the_run, args=(int(life),), daemon=True).start()


def _end_with_the_run(fd):
    while os.read(fd, 4096):
        pass
    os._exit(0)
