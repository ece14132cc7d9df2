// A test run that starts an FTP server of its own and leaves a command for
// its end, says the server's port once both are started, then waits to be
// killed: the test that runs it sees that neither outlives the run.
// Argument: the test's folder, the server's root; the command for the run's
// end makes the file "ended" there.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/platform/net/NetTestServers.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const nettest::OwnFtpServer server(folder);
    const hlvtest::WhenTheRunEnds end("touch '" + folder + "/ended'");
    std::printf("%d\n", server.Port);
    std::fflush(stdout);
    for (;;)
        pause();
}
