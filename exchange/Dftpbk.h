#pragma once
// File transfer with the shop's FTP server. Each entry function opens one
// connection, does its work, closes it and reports through a status byte and
// appended message texts; no error leaves it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/IdFTP.h"
#include "platform/rtl/Classes.h"

// 0 done, -1 failed, -100 the connection test reached the server but could not
// enter the remote folder.
using StatusFtp = int8_t;

struct UstawieniaFtp {
    std::string Host;
    std::string User;
    std::string Password;
    int32_t Port = 21;
    bool Passive = false;
    std::string RemoteFolder;
};

// Sends one local file into the remote folder; it shows there under its own
// name only once complete. True exactly when the status ends 0.
bool FtpWyslijPlik(const std::string& plik, StatusFtp& status, std::string& komunikat,
                   const UstawieniaFtp& ustawienia);
// Fetches into the local folder every remote file whose name begins with the
// prefix (letter case kept) and has the extension (any letter case), removes
// each fetched file from the server and lists the local paths. A matching
// name that CP1250 cannot hold is left on the server and named in komunikat;
// a listing the server refuses fails the fetch.
//
// A server may refuse the deletion. juzPobrany, when given, is asked of each
// fetched file (remote name, local path) whether the same file was fetched
// and imported before: such a copy is deleted again locally, is not listed,
// and a refused deletion of it is not reported again. Every name whose
// deletion was refused now is added to nieusuniete, when given.
using TJuzPobrany = std::function<bool(const std::string& nazwa, const std::string& sciezka)>;
bool FtpOdbierzPliki(const std::string& katalog, const std::string& prefiks, std::string& komunikat,
                     StatusFtp& status, TStrings& pliki, const std::string& rozszerzenie,
                     const UstawieniaFtp& ustawienia, const TJuzPobrany& juzPobrany = {},
                     std::vector<std::string>* nieusuniete = nullptr);
// Connects, enters the remote folder and disconnects. With szczegoly given,
// the transfer library's and the server's own words go there instead of into
// komunikat, which then holds only the program's texts.
void FtpTestPolaczenia(StatusFtp& status, std::string& komunikat, const UstawieniaFtp& ustawienia,
                       std::string* szczegoly = nullptr);

// One FTP connection for the time of one entry-function call.
class TDmFtpBK {
public:
    TDmFtpBK();
    TDmFtpBK(const TDmFtpBK&) = delete;
    TDmFtpBK& operator=(const TDmFtpBK&) = delete;

    TIdFTP IndyFtp;
    UstawieniaFtp Ustawienia;
    std::string PlikLokalny;           // the file WyslijPaczke sends
    StatusFtp* Status = nullptr;       // the caller's status
    std::string* Komunikaty = nullptr; // the caller's message text
    std::string* Szczegoly = nullptr;  // the library's words, when kept apart

    bool Polacz();
    void Rozlacz();
    bool ZmienKatalog(const std::string& folder);
    bool WyslijPlik(const std::string& sciezka);
    bool OdbierzPlik(const std::string& nazwa, const std::string& sciezka);
    bool ListaPlikow(const std::string& prefiks, const std::string& rozszerzenie, TStrings& lista);
    // zglos: a refusal is added to the messages.
    bool UsunPlik(const std::string& nazwa, bool zglos = true);
    void ZglosBlad();

    void WyslijPaczke();
    void OdbierzPliki(const std::string& katalog, const std::string& prefiks, const std::string& rozszerzenie,
                      TStrings& pliki, const TJuzPobrany& juzPobrany = {},
                      std::vector<std::string>* nieusuniete = nullptr);
    void TestujPolaczenie();

    // Keeps, of a name list, the names with the extension (any letter case)
    // that begin with the prefix (letter case kept). A name that carries a
    // folder is dropped: it would be stored outside the local folder.
    static void FiltrujNazwy(const std::string& prefiks, const std::string& rozszerzenie, TStrings& lista);

    bool Polaczony() const { return FPolaczony; }
    const std::string& BiezacyKatalog() const { return FBiezacyKatalog; }

private:
    bool FPolaczony = false;
    std::string FBiezacyKatalog = "./";

    void IndyFtpStatus(TIdFTP* sender, TIdStatus status, const std::string& text);
    void Dopisz(const std::string& text);
    // An error's own words: to the details when kept apart, else to the messages.
    void DopiszBlad(const std::exception& e, const std::string& koniec);
};
