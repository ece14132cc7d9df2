#pragma once
// FTP client over libcurl with the model of a component that holds one
// control connection: Connect logs in and reports the ready state, the client
// keeps its current remote folder, and every command raises EIdException with
// the server's reply text when it fails.
//
// The program's stop request (a stop signal noted) ends a request at its
// next wait, a transfer within about a second, with EIdStopped, and the
// session with it. Rename and Delete are waited for: cut before the answer,
// what they did on the server would be unknown. One whose answer never comes
// all the same ends the session, so that Connected tells the caller.
//
// Texts are CP1250. Remote names go to the server as UTF-8 (RFC 2640) and
// listed names come back converted, except those CP1250 cannot hold; local
// paths are UTF-8 on disk.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/IdException.h"

enum TIdStatus {
    hsResolving,
    hsConnecting,
    hsConnected,
    hsDisconnecting,
    hsDisconnected,
    hsStatusText,
    ftpTransfer,
    ftpReady,
    ftpAborted,
};

enum TIdFTPTransferType { ftASCII, ftBinary };

class TIdFTP;
using TIdStatusEvent = std::function<void(TIdFTP* sender, TIdStatus status, const std::string& text)>;

class TIdFTP {
public:
    TIdFTP();
    ~TIdFTP();
    TIdFTP(const TIdFTP&) = delete;
    TIdFTP& operator=(const TIdFTP&) = delete;

    std::string Host;
    std::string Username;  // empty logs in as "anonymous"
    std::string Password;
    int32_t Port = 21;
    bool Passive = false;
    TIdFTPTransferType TransferType = ftBinary;
    // Milliseconds; 0 leaves the library's default.
    int32_t ConnectTimeout = 30000;
    // A transfer or a reply that shows no progress for this long fails.
    int32_t ReadTimeout = 120000;

    // Fired with hsConnecting, hsConnected, ftpReady (logged in and idle),
    // ftpTransfer (a data transfer started), ftpAborted (it failed),
    // hsDisconnecting and hsDisconnected (also when the server dropped the line).
    TIdStatusEvent OnStatus;

    void Connect();
    bool Connected() const { return FConnected; }
    // Sends QUIT and closes; does nothing when not connected.
    void Disconnect();

    // CWD relative to the current folder, or absolute when it begins with "/".
    void ChangeDir(const std::string& folder);
    // The folder as this client addresses it ("" is the log-in folder).
    const std::string& CurrentDir() const { return FDir; }
    // Name list (NLST) of the current folder. Every name in names goes back
    // to the server as exactly the bytes it sent. A name with no exact CP1250
    // form is in serverOnlyNames instead, as the server's own bytes: under a
    // stand-in such as "?" it would name another file or none.
    void List(std::vector<std::string>& names, std::vector<std::string>& serverOnlyNames);
    // Fetches a remote file of the current folder into a local path. The file
    // is written beside the target first and takes the target's place only
    // when complete, so a broken transfer never leaves a half file under the
    // final name. Without canOverwrite an existing local file is an error, one
    // that appears during the transfer too: it is never replaced.
    void Get(const std::string& sourceFile, const std::string& destFile, bool canOverwrite);
    // STOR (or APPE) of a local file under a name in the current folder.
    void Put(const std::string& sourceFile, const std::string& destFile, bool append = false);
    void Rename(const std::string& sourceFile, const std::string& destFile);
    void Delete(const std::string& fileName);
    // Size in bytes (SIZE) and last change in seconds since 1970 (MDTM) of a
    // file of the current folder, each -1 when the server does not tell it.
    // A name that is no file there (gone, a folder) is an error.
    void FileInfo(const std::string& fileName, int64_t& size, int64_t& modified);

    // Server's last reply line ("226 Transfer complete.").
    const std::string& LastReply() const { return FLastReply; }

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    bool FConnected = false;
    std::string FDir;
    std::string FLastReply;

    void Status(TIdStatus status, const std::string& text = std::string());
    void CheckConnected() const;
    std::string UrlOf(const std::string& dir, const std::string& file) const;
    std::string JoinDir(const std::string& folder) const;
    // Runs the request prepared in the handle; raises on failure and keeps the
    // connected state in step with the line.
    void Perform(bool transfer);
    // Perform for a command whose outcome matters: refused, it raises
    // EIdReplyError and the session goes on; failed without the server's
    // answer, the session ends.
    void PerformAnswered();
    void PrepareRequest(const std::string& url, bool stoppable);
};
