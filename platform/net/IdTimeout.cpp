#include "platform/net/IdTimeout.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"

namespace {
// The library's own limits stay as a backstop far beyond any watch: a day
// of the process's clock.
constexpr long KopiaZapasowaMs = 24L * 60 * 60 * 1000;
constexpr int32_t DomyslneLaczenieMs = 300000;
}  // namespace

TIdRealTimeout::TIdRealTimeout(int32_t connectMs, int32_t readMs)
    : FConnectMs(connectMs > 0 ? connectMs : DomyslneLaczenieMs), FReadMs(readMs > 0 ? readMs : 0)
{
}

void TIdRealTimeout::Attach(CURL* handle, bool lineMade, bool stoppable)
{
    FHandle = handle;
    FStoppable = stoppable;
    FStopped = false;
    FStart = FLastActivity = RealTickCount();
    FMoved = 0;
    FConnected = lineMade;
    FReason.clear();
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, KopiaZapasowaMs);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, KopiaZapasowaMs / 1000);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &TIdRealTimeout::OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
}

void TIdRealTimeout::Activity()
{
    FConnected = true;
    FLastActivity = RealTickCount();
}

std::string TIdRealTimeout::ErrorText(const char* buffer, CURLcode rc) const
{
    if (!FReason.empty())
        return FReason;
    return buffer[0] ? std::string(buffer) : std::string(curl_easy_strerror(rc));
}

int TIdRealTimeout::OnProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    return static_cast<TIdRealTimeout*>(self)->Expired(dlnow + ulnow) ? 1 : 0;
}

bool TIdRealTimeout::Expired(curl_off_t moved)
{
    if (FStoppable && StopSignalPending()) {
        FReason = "Transfer stopped: the program was asked to end";
        FStopped = true;
        return true;
    }
    const uint64_t now = RealTickCount();
    if (moved != FMoved) {
        FMoved = moved;
        FConnected = true;
        FLastActivity = now;
    }
    if (!FConnected) {
        curl_off_t connectTime = 0;
        FConnected = curl_easy_getinfo(FHandle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK &&
                     connectTime > 0;
        if (FConnected) {
            FLastActivity = now;
        } else if (now - FStart >= static_cast<uint64_t>(FConnectMs)) {
            FReason = "Connection timed out after " + std::to_string(now - FStart) + " milliseconds";
            return true;
        }
    }
    if (FConnected && FReadMs > 0 && now - FLastActivity >= static_cast<uint64_t>(FReadMs)) {
        FReason = "Operation timed out after " + std::to_string(now - FLastActivity) +
                  " milliseconds with no progress";
        return true;
    }
    return false;
}
