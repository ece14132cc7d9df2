#include "platform/net/IdFTP.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/net/IdTimeout.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Every byte outside the unreserved set goes as %XX; '/' separates folders.
std::string UrlEncodePath(const std::string& utf8, bool keepSlash)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || (keepSlash && c == '/')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A name that would end the command line early could smuggle in a second
// command; refuse it before anything goes to the server.
void CheckCommandArgument(const std::string& s)
{
    for (char c : s)
        if (c == '\r' || c == '\n' || c == '\0')
            throw EIdException("Invalid character in FTP name: " + s);
}

int ReplyCode(const std::string& line)
{
    if (line.size() < 3)
        return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void Add(const std::string& s)
    {
        curl_slist* n = curl_slist_append(list, s.c_str());
        if (!n)
            throw EIdException("Out of memory");
        list = n;
    }
};

struct FileCloser {
    FILE* f;
    ~FileCloser()
    {
        if (f)
            fclose(f);
    }
};

// The file a transfer writes, with the system's reason for the first write
// that failed: the library's own words do not tell a full disk.
struct TargetFile {
    FILE* f;
    int error = 0;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* user)
{
    auto* target = static_cast<TargetFile*>(user);
    const size_t written = fwrite(data, size, count, target->f);
    if (written < count && target->error == 0)
        target->error = errno;
    return written * size;
}

size_t ReadFromFile(char* data, size_t size, size_t count, void* user)
{
    FILE* f = static_cast<FILE*>(user);
    size_t n = fread(data, size, count, f);
    if (n == 0 && ferror(f))
        return CURL_READFUNC_ABORT;
    return n * size;
}

// Gives the file the name only while no file has it; errno EEXIST when one has.
bool PlaceWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse in a rename refuses in a link.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

size_t WriteToString(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

struct TIdFTP::Impl {
    CURL* curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    std::vector<std::string> replies;  // server reply lines of the running request
    std::optional<TIdRealTimeout> watch;  // of the running request

    static size_t OnReply(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        self->replies.push_back(line);
        if (self->watch)
            self->watch->Activity();
        return size * count;
    }

    ~Impl()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

TIdFTP::TIdFTP() : FImpl(std::make_unique<Impl>())
{
    IdInitTransferLibrary();
}

TIdFTP::~TIdFTP()
{
    // The handle's cleanup sends QUIT on a live connection.
}

void TIdFTP::Status(TIdStatus status, const std::string& text)
{
    if (OnStatus)
        OnStatus(this, status, text);
}

void TIdFTP::CheckConnected() const
{
    if (!FConnected || !FImpl->curl)
        throw EIdException("Not connected.");
}

std::string TIdFTP::UrlOf(const std::string& dir, const std::string& file) const
{
    std::string host = Host;
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    std::string url = "ftp://" + host + ":" + std::to_string(Port) + "/";
    if (!dir.empty()) {
        std::string d = Cp1250ToUtf8(dir);
        if (d.front() == '/')
            url += "%2F" + UrlEncodePath(d.substr(1), true);
        else
            url += UrlEncodePath(d, true);
        if (url.back() != '/')
            url += '/';
    }
    url += UrlEncodePath(Cp1250ToUtf8(file), false);
    return url;
}

std::string TIdFTP::JoinDir(const std::string& folder) const
{
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    if (f.front() == '/' || FDir.empty())
        return f;
    if (FDir == "/")
        return "/" + f;
    return FDir + "/" + f;
}

void TIdFTP::PrepareRequest(const std::string& url, bool stoppable)
{
    CURL* c = FImpl->curl;
    // Reset keeps the live connection; each request sets all it needs.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    if (!Username.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, Username.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, Password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, FImpl->error);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Folder names such as ".." go to the server as they are.
    curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Impl::OnReply);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, FImpl.get());
    curl_easy_setopt(c, CURLOPT_FTPPORT, Passive ? nullptr : "-");
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, TransferType == ftASCII ? 1L : 0L);
    FImpl->watch.emplace(ConnectTimeout, ReadTimeout);
    FImpl->watch->Attach(c, FConnected, stoppable);
}

void TIdFTP::Perform(bool transfer)
{
    FImpl->replies.clear();
    FImpl->error[0] = '\0';
    if (transfer)
        Status(ftpTransfer);
    CURLcode rc = curl_easy_perform(FImpl->curl);
    if (!FImpl->replies.empty())
        FLastReply = FImpl->replies.back();
    if (rc == CURLE_OK) {
        if (transfer)
            Status(ftpReady);
        return;
    }

    if (rc == CURLE_ABORTED_BY_CALLBACK && FImpl->watch->Stopped()) {
        // The library drops a line whose request it abandoned; the session
        // ends here in any case, as nobody knows what the server was doing.
        FConnected = false;
        Status(hsDisconnected);
        throw EIdStopped(FImpl->watch->ErrorText(FImpl->error, rc));
    }

    // The server's own refusal says most; otherwise the library's text. Only
    // the last reply counts: an earlier refusal may have been one the library
    // worked around (EPSV before PASV).
    const std::string lastLine = FImpl->replies.empty() ? std::string() : FImpl->replies.back();
    const int code = ReplyCode(lastLine);
    if (code >= 400) {
        if (code == 421) {
            // "Service not available, closing control connection".
            FConnected = false;
            Status(hsDisconnected);
        } else if (transfer) {
            // The line is fine; a connection that libcurl drops after a
            // refused command is opened again by the next request.
            Status(ftpAborted);
        }
        throw EIdReplyError(code, lastLine);
    }
    std::string message = FImpl->watch->ErrorText(FImpl->error, rc);
    curl_socket_t sock = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(FImpl->curl, CURLINFO_ACTIVESOCKET, &sock) != CURLE_OK || sock == CURL_SOCKET_BAD) {
        FConnected = false;
        Status(hsDisconnected);
    } else if (transfer) {
        Status(ftpAborted);
    }
    throw EIdException(message);
}

void TIdFTP::Connect()
{
    if (FImpl->curl) {
        curl_easy_cleanup(FImpl->curl);
        FImpl->curl = nullptr;
        FConnected = false;
    }
    FDir.clear();
    FImpl->curl = curl_easy_init();
    if (!FImpl->curl)
        throw EIdException("Cannot create an FTP session.");
    Status(hsConnecting, Host);
    PrepareRequest(UrlOf("", ""), true);
    curl_easy_setopt(FImpl->curl, CURLOPT_NOBODY, 1L);
    {
        auto Sprzatanie = ScopeFail([&] {
            curl_easy_cleanup(FImpl->curl);
            FImpl->curl = nullptr;
            FConnected = false;
        });
        Perform(false);
    }
    FConnected = true;
    Status(hsConnected);
    Status(ftpReady);
}

void TIdFTP::Disconnect()
{
    if (!FImpl->curl) {
        FConnected = false;
        return;
    }
    Status(hsDisconnecting);
    curl_easy_cleanup(FImpl->curl);
    FImpl->curl = nullptr;
    FConnected = false;
    FDir.clear();
    Status(hsDisconnected);
}

void TIdFTP::ChangeDir(const std::string& folder)
{
    CheckConnected();
    CheckCommandArgument(folder);
    // A bare CWD means "home" to some servers and an error to others; a
    // folder setting left empty is a mistake either way.
    if (folder.empty())
        throw EIdException("CWD: no folder name given.");
    std::string dir = JoinDir(folder);
    PrepareRequest(UrlOf(dir, ""), true);
    curl_easy_setopt(FImpl->curl, CURLOPT_NOBODY, 1L);
    Perform(false);
    FDir = dir;
}

void TIdFTP::List(std::vector<std::string>& names, std::vector<std::string>& serverOnlyNames)
{
    CheckConnected();
    names.clear();
    serverOnlyNames.clear();
    std::string data;
    PrepareRequest(UrlOf(FDir, ""), true);
    curl_easy_setopt(FImpl->curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(FImpl->curl, CURLOPT_WRITEFUNCTION, &WriteToString);
    curl_easy_setopt(FImpl->curl, CURLOPT_WRITEDATA, &data);
    Perform(true);
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty()) {
            std::string text = Utf8ToCp1250(line);
            if (Cp1250ToUtf8(text) == line)
                names.push_back(std::move(text));
            else
                serverOnlyNames.push_back(line);
        }
        start = end + 1;
    }
}

void TIdFTP::Get(const std::string& sourceFile, const std::string& destFile, bool canOverwrite)
{
    namespace fs = std::filesystem;
    CheckConnected();
    CheckCommandArgument(sourceFile);
    fs::path dest(Cp1250ToUtf8(destFile));
    std::error_code ec;
    if (!canOverwrite && fs::exists(dest, ec))
        throw EIdException("Destination file exists: " + destFile);
    fs::path part = dest.parent_path() / ("." + dest.filename().string() + ".part");
    FileCloser out{fopen(part.c_str(), "wbe")};
    if (!out.f)
        throw EIdException("Cannot create file " + destFile);
    PrepareRequest(UrlOf(FDir, sourceFile), true);
    TargetFile target{out.f};
    curl_easy_setopt(FImpl->curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(FImpl->curl, CURLOPT_WRITEDATA, &target);
    {
        auto Sprzatanie = ScopeFail([&] {
            fclose(out.f);
            out.f = nullptr;
            fs::remove(part, ec);
        });
        try {
            Perform(true);
        } catch (const EIdException&) {
            if (target.error != 0)
                throw EIdException("Cannot write file " + destFile + ": " + SysErrorMessage(target.error));
            throw;
        }
    }
    int closed = fclose(out.f);
    const int closeError = errno;
    out.f = nullptr;
    if (closed != 0) {
        fs::remove(part, ec);
        throw EIdException("Cannot write file " + destFile + ": " + SysErrorMessage(closeError));
    }
    if (canOverwrite) {
        fs::rename(part, dest, ec);
    } else if (!PlaceWithoutReplacing(part, dest)) {
        // A file that took the name meanwhile keeps it.
        const int error = errno;
        fs::remove(part, ec);
        if (error == EEXIST)
            throw EIdException("Destination file exists: " + destFile);
        throw EIdException("Cannot write file " + destFile);
    }
    if (ec) {
        fs::remove(part, ec);
        throw EIdException("Cannot write file " + destFile);
    }
}

void TIdFTP::Put(const std::string& sourceFile, const std::string& destFile, bool append)
{
    CheckConnected();
    CheckCommandArgument(destFile);
    FileCloser in{fopen(Cp1250ToUtf8(sourceFile).c_str(), "rbe")};
    if (!in.f)
        throw EIdException("Cannot open file " + sourceFile);
    std::error_code ec;
    auto size = std::filesystem::file_size(Cp1250ToUtf8(sourceFile), ec);
    PrepareRequest(UrlOf(FDir, destFile), true);
    curl_easy_setopt(FImpl->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(FImpl->curl, CURLOPT_APPEND, append ? 1L : 0L);
    curl_easy_setopt(FImpl->curl, CURLOPT_READFUNCTION, &ReadFromFile);
    curl_easy_setopt(FImpl->curl, CURLOPT_READDATA, in.f);
    if (!ec)
        curl_easy_setopt(FImpl->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    Perform(true);
}

void TIdFTP::Rename(const std::string& sourceFile, const std::string& destFile)
{
    CheckConnected();
    CheckCommandArgument(sourceFile);
    CheckCommandArgument(destFile);
    // Post-transfer commands run after the client has entered the folder.
    // Cut between RNTO and its answer, nobody would know which name the file
    // has: a stop waits for the answer.
    PrepareRequest(UrlOf(FDir, ""), false);
    curl_easy_setopt(FImpl->curl, CURLOPT_NOBODY, 1L);
    SList cmds;
    cmds.Add("RNFR " + Cp1250ToUtf8(sourceFile));
    cmds.Add("RNTO " + Cp1250ToUtf8(destFile));
    curl_easy_setopt(FImpl->curl, CURLOPT_POSTQUOTE, cmds.list);
    PerformAnswered();
}

void TIdFTP::Delete(const std::string& fileName)
{
    CheckConnected();
    CheckCommandArgument(fileName);
    PrepareRequest(UrlOf(FDir, ""), false);
    curl_easy_setopt(FImpl->curl, CURLOPT_NOBODY, 1L);
    SList cmds;
    cmds.Add("DELE " + Cp1250ToUtf8(fileName));
    curl_easy_setopt(FImpl->curl, CURLOPT_POSTQUOTE, cmds.list);
    PerformAnswered();
}

void TIdFTP::PerformAnswered()
{
    try {
        Perform(false);
    } catch (const EIdReplyError&) {
        throw;
    } catch (const EIdException&) {
        // No answer (a line the server dropped, a reply that never came):
        // what the command did is unknown, and the library would carry on
        // over a fresh line as if nothing had happened.
        if (FConnected) {
            FConnected = false;
            Status(hsDisconnected);
        }
        throw;
    }
}

void TIdFTP::FileInfo(const std::string& fileName, int64_t& size, int64_t& modified)
{
    CheckConnected();
    CheckCommandArgument(fileName);
    PrepareRequest(UrlOf(FDir, fileName), true);
    // No transfer: the library asks MDTM, then SIZE in the image type.
    curl_easy_setopt(FImpl->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(FImpl->curl, CURLOPT_FILETIME, 1L);
    // What it tells comes as header lines, some also as data: kept from stdout.
    std::string told;
    curl_easy_setopt(FImpl->curl, CURLOPT_WRITEFUNCTION, &WriteToString);
    curl_easy_setopt(FImpl->curl, CURLOPT_WRITEDATA, &told);
    Perform(false);
    curl_off_t length = -1, time = -1;
    if (curl_easy_getinfo(FImpl->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    if (curl_easy_getinfo(FImpl->curl, CURLINFO_FILETIME_T, &time) != CURLE_OK)
        time = -1;
    size = length < 0 ? -1 : static_cast<int64_t>(length);
    modified = time < 0 ? -1 : static_cast<int64_t>(time);
}
