// Logs in to an FTP server on 127.0.0.1 and, if asked, changes to a folder,
// with the time-outs given; the tests run it under a clock that runs fast.
// Arguments: port, connect time-out ms, read time-out ms, [folder].
// Prints "OK" or the error's text; exits 0 or 1.
#include <cstdio>
#include <string>

#include "platform/net/IdException.h"
#include "platform/net/IdFTP.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s port connect-ms read-ms [folder]\n", argv[0]);
        return 2;
    }
    TIdFTP ftp;
    ftp.Host = "127.0.0.1";
    ftp.Port = std::stoi(argv[1]);
    ftp.Username = "u";
    ftp.Password = "p";
    ftp.Passive = true;
    ftp.ConnectTimeout = std::stoi(argv[2]);
    ftp.ReadTimeout = std::stoi(argv[3]);
    try {
        ftp.Connect();
        if (argc > 4)
            ftp.ChangeDir(argv[4]);
        ftp.Disconnect();
    } catch (const EIdException& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    std::printf("OK\n");
    return 0;
}
