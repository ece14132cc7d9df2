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
import select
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


def stat_of(pid):
    """State, parent, session and start time of the process numbered."""
    with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as f:
        stat = f.read()
    # After the name in brackets: state, parent, process group, session, ...
    # and the start time, the 22nd field of the line.
    fields = stat[stat.rindex(")") + 2:].split()
    return fields[0], int(fields[1]), int(fields[3]), int(fields[19])


def tree(me):
    """The living processes under me, each with its session and start time."""
    parent, seen, living = {}, {}, set()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        pid = int(name)
        try:
            state, parent[pid], session, start = stat_of(pid)
        except OSError:
            continue
        seen[pid] = (session, start)
        if state not in "ZX":
            living.add(pid)
    children = {}
    for pid, ppid in parent.items():
        children.setdefault(ppid, []).append(pid)
    under, todo = {}, list(children.get(me, []))
    while todo:
        pid = todo.pop()
        if pid in living:
            under[pid] = seen[pid]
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


def kill_all(processes):
    """Kills each process of a tree() still the one it saw: one that ended
    since may have left its number to any process. Through a handle on the
    process (a pidfd): its start time, read while it still runs, is its own."""
    for pid, (_, start) in processes.items():
        try:
            handle = os.pidfd_open(pid)
        except OSError:
            continue
        try:
            if stat_of(pid)[3] == start and not select.select([handle], [], [], 0)[0]:
                signal.pidfd_send_signal(handle, signal.SIGKILL)
        except OSError:
            pass
        finally:
            os.close(handle)


def end_tree(me):
    # The job's own session at once, again until no process of it is left
    # (one may be forking).
    while own := {pid: seen for pid, seen in tree(me).items() if seen[0] == me}:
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
