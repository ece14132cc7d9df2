#include "platform/net/IdHTTP.h"

#include <curl/curl.h>

#include <memory>

#include "platform/net/IdTimeout.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeExit.h"

namespace {

size_t WriteToString(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t KeepStatusLine(char* data, size_t size, size_t count, void* user)
{
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        *static_cast<std::string*>(user) = line;
    }
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct SListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

TIdHTTP::TIdHTTP()
{
    IdInitTransferLibrary();
}

std::string TIdHTTP::Get(const std::string& url)
{
    FResponseCode = 0;
    FResponseText.clear();
    std::unique_ptr<CURL, CurlDeleter> c(curl_easy_init());
    if (!c)
        throw EIdException("Cannot create an HTTP session.");

    curl_slist* raw = nullptr;
    auto add = [&raw](const std::string& h) {
        curl_slist* n = curl_slist_append(raw, h.c_str());
        if (!n)
            throw EIdException("Out of memory");
        raw = n;
    };
    std::unique_ptr<curl_slist, SListDeleter> headers;
    {
        auto Sprzatanie = ScopeFail([&] { curl_slist_free_all(raw); });
        // An empty value takes the library's own header out.
        add("Accept:" + (Request.Accept.empty() ? std::string() : " " + Request.Accept));
        if (!Request.ContentType.empty())
            add("Content-Type: " + Request.ContentType);
        if (!Request.Pragma.empty())
            add("Pragma: " + Request.Pragma);
    }
    headers.reset(raw);

    std::string body;
    char error[CURL_ERROR_SIZE] = {};
    std::string target = Cp1250ToUtf8(url);
    CURL* h = c.get();
    curl_easy_setopt(h, CURLOPT_URL, target.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                     ProtocolVersion == pv1_0 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (!Request.UserAgent.empty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, Request.UserAgent.c_str());
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteToString);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &KeepStatusLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &FResponseText);
    TIdRealTimeout watch(ConnectTimeout, ReadTimeout);
    // One short request, bounded by its time-outs; a stop waits for it.
    watch.Attach(h, false, false);

    CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK)
        throw EIdException(watch.ErrorText(error, rc));
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    FResponseCode = static_cast<int32_t>(code);
    if (code < 200 || code > 299)
        throw EIdReplyError(FResponseCode, Utf8ToCp1250(FResponseText));
    return body;
}
