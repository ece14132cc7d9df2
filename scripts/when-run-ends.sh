#!/bin/sh
# when-run-ends.sh COMMAND [ARGUMENT...]
# Runs COMMAND once the run whose life line is this script's standard input
# has ended, however it ended. The line is a pipe or socket whose other end
# only the run holds, so it reads its end once the run's last holder is gone,
# a kill included. A line the run sends first means it stopped what COMMAND
# stops itself: COMMAND is dropped.
# It returns at once. The watch goes on in a session of its own whose parent
# has ended: neither a kill of the caller's process group nor one of its
# process tree (ctest at a test's time-out) reaches it. It keeps none of the
# caller's output, which a reader (ctest) waits on to its end.
exec setsid -f /bin/sh -c 'if read -r said; then exit 0; fi; exec "$@"' when-run-ends "$@" >/dev/null 2>&1
