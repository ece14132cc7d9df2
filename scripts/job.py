#!/usr/bin/env python3
"""job.py --of PID [--hold FD]... [--gentle SECONDS] -- COMMAND [ARGUMENT...]

Runs COMMAND as a job whose whole tree ends with the process PID, its
caller (it must be this script's parent), however the caller ends: killed
alone (a SIGKILL of its process only, as a supervisor that signals one
process does), with its process group, or stopped by a signal. It also ends
once COMMAND has ended, what COMMAND left running with it, and when this
script is sent SIGTERM, SIGINT or SIGHUP. Exits with COMMAND's status (128
plus the signal that ended it), or 1 when ended first.

The job runs in a session of its own, out of reach of a kill of the caller's
process group, and this script is the reaper of its tree: a process that
leaves it (a server in a session of its own, a watch started by a test)
stays under this script, whose parent it becomes once its own parent has
gone. At the job's end its own session's processes are killed at once; what
runs in other sessions (a test's servers, whose watch stops them cleanly) is
given a few seconds to end and is then killed. The script returns only once
nothing of the tree is left.

--hold FD: a descriptor (such as the services' life line) this script keeps
open until the tree has ended, and which COMMAND does not get: whoever waits
for its end waits for the job's tree too.

--gentle SECONDS: ended by a signal, this script passes it first to the job's
own process group (COMMAND's, unless it made another) and gives COMMAND up to
SECONDS to end before the tree is killed, for a program that stops cleanly on
SIGTERM.
"""
import argparse
import ctypes
import os
import signal
import sys
import time

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
# Seconds the processes of other sessions get to be stopped by whatever
# watches them before they are killed.
GRACE = 5.0
ENDING = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class Ended(Exception):
    pass


def on_signal(signum, _frame):
    raise Ended(signum)


def tree(me):
    """The living processes under me, each with its session."""
    parent, session, living = {}, {}, set()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", encoding="ascii", errors="replace") as f:
                stat = f.read()
        except OSError:
            continue
        # After the name in brackets: state, parent, process group, session.
        fields = stat[stat.rindex(")") + 2:].split()
        pid = int(name)
        parent[pid] = int(fields[1])
        session[pid] = int(fields[3])
        if fields[0] not in "ZX":
            living.add(pid)
    children = {}
    for pid, ppid in parent.items():
        children.setdefault(ppid, []).append(pid)
    under, todo = {}, list(children.get(me, []))
    while todo:
        pid = todo.pop()
        if pid in living:
            under[pid] = session[pid]
        todo.extend(children.get(pid, []))
    return under


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def kill_all(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass


def end_tree(me):
    # The job's own session at once, again until no process of it is left
    # (one may be forking).
    while own := [pid for pid, sid in tree(me).items() if sid == me]:
        kill_all(own)
        reap()
        time.sleep(0.01)
    deadline = time.monotonic() + GRACE
    while tree(me) and time.monotonic() < deadline:
        reap()
        time.sleep(0.05)
    while left := tree(me):
        kill_all(left)
        reap()
        time.sleep(0.01)
    reap()


def stop_gently(me, child, signum, seconds):
    # The group is this script's own (its number is this living script's),
    # and COMMAND is its child, not yet reaped: neither number can have
    # passed to another process.
    os.killpg(me, signum)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == child:
            return
        if pid == 0:
            time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[0])
    parser.add_argument("--of", type=int, required=True)
    parser.add_argument("--hold", type=int, action="append", default=[])
    parser.add_argument("--gentle", type=float, default=0.0)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    for signum in ENDING:
        signal.signal(signum, on_signal)
    libc = ctypes.CDLL(None, use_errno=True)
    me = os.getpid()
    os.setsid()
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0 or \
            libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0) != 0:
        sys.exit(f"job: prctl: {os.strerror(ctypes.get_errno())}")
    for fd in args.hold:
        os.set_inheritable(fd, False)
    status = 1
    child = None
    ended_by = None
    try:
        # The caller ended before its end could signal this script.
        if os.getppid() != args.of:
            raise Ended(signal.SIGTERM)
        child = os.posix_spawnp(args.command[0], args.command, os.environ,
                                setsigdef=(*ENDING, signal.SIGPIPE, signal.SIGXFSZ))
        while True:
            pid, wait_status = os.waitpid(-1, 0)
            if pid == child:
                code = os.waitstatus_to_exitcode(wait_status)
                status = code if code >= 0 else 128 - code
                break
    except Ended as e:
        ended_by = e.args[0]
    except OSError as e:
        print(f"job: {args.command[0]}: {e.strerror}", file=sys.stderr)
        status = 127
    finally:
        for signum in ENDING:
            signal.signal(signum, signal.SIG_IGN)
    if ended_by is not None and child is not None and args.gentle > 0:
        stop_gently(me, child, ended_by, args.gentle)
    end_tree(me)
    sys.exit(status)


if __name__ == "__main__":
    main()
