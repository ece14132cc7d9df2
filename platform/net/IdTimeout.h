#pragma once
// Time-outs with a peer, kept in real time.
//
// libcurl measures its own time-outs on the process's clock, and a clock run
// fast for the whole process (the short demo runs the program under
// faketime) shrinks them: a busy server would be given up on in a fraction
// of the seconds set. This watch reads the kernel's clock and ends the
// request from libcurl's progress callback, which the library calls through
// every wait: the connect, each reply and the transfer. From there it also
// ends a request on the program's stop request (a stop signal noted), so
// that a transfer of minutes does not hold the program past a service
// manager's patience.

#include <curl/curl.h>

#include <cstdint>
#include <string>

class TIdRealTimeout {
public:
    // Milliseconds: connectMs until the line is made (0: the library's default
    // of 300 s), readMs without any progress after it (a reply line or
    // transferred bytes; 0: no limit).
    TIdRealTimeout(int32_t connectMs, int32_t readMs);
    TIdRealTimeout(const TIdRealTimeout&) = delete;
    TIdRealTimeout& operator=(const TIdRealTimeout&) = delete;

    // Arms the watch on a prepared handle for its next perform, turning the
    // library's own time-outs off; the watch must outlive the perform. With
    // lineMade the handle goes on over a line it already holds (the library
    // tells no connect time then). With stoppable a stop request ends the
    // request at its next wait.
    void Attach(CURL* handle, bool lineMade, bool stoppable);
    // Something came from the peer that the transfer counts do not show.
    void Activity();
    // Why the last perform failed: the watch's reason when it ended it, else
    // the library's error buffer, else the text of its code.
    std::string ErrorText(const char* buffer, CURLcode rc) const;
    // The last perform was ended by a stop request.
    bool Stopped() const { return FStopped; }

private:
    static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow);
    bool Expired(curl_off_t moved);

    const int32_t FConnectMs;
    const int32_t FReadMs;
    CURL* FHandle = nullptr;
    uint64_t FStart = 0;
    uint64_t FLastActivity = 0;
    curl_off_t FMoved = 0;
    bool FConnected = false;
    bool FStoppable = false;
    bool FStopped = false;
    std::string FReason;
};
