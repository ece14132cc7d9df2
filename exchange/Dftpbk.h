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
// name only once complete, and never in place of a file already there: a name
// taken on the server gives way to the first free NazwaKolejna of it, which
// komunikat then names. True exactly when the status ends 0.
bool FtpWyslijPlik(const std::string& plik, StatusFtp& status, std::string& komunikat,
                   const UstawieniaFtp& ustawienia);
// Fetches into the local folder every remote file whose name begins with the
// prefix (letter case kept) and has the extension (any letter case), each
// under its own name or, when that is taken locally, the first free one like
// it (name_2.xml, ...), and lists the local paths, their remote names in
// nazwy when given. A matching name that CP1250 cannot hold is left on the
// server and named in komunikat; a listing the server refuses fails the fetch.
//
// Nothing is deleted on the server here: a file may still be on its way up,
// so the caller deletes it with FtpUsunPliki once it has read it whole.
// juzPobrany, when given, is asked of each fetched file (remote name, local
// path) whether the same file came before: its local copy is deleted again
// and not listed, and one that was read then is deleted on the server
// again, a refusal no longer reported.
enum class TPobranyWczesniej : uint8_t { Nie, NieOdczytany, Wczytany };
using TJuzPobrany = std::function<TPobranyWczesniej(const std::string& nazwa, const std::string& sciezka)>;
bool FtpOdbierzPliki(const std::string& katalog, const std::string& prefiks, std::string& komunikat,
                     StatusFtp& status, TStrings& pliki, const std::string& rozszerzenie,
                     const UstawieniaFtp& ustawienia, const TJuzPobrany& juzPobrany = {},
                     std::vector<std::string>* nazwy = nullptr);
// Deletes the named files of the remote folder; a refusal only adds its
// message, and the names deleted go to usuniete. True exactly when the
// status ends 0.
bool FtpUsunPliki(const std::vector<std::string>& nazwy, StatusFtp& status, std::string& komunikat,
                  const UstawieniaFtp& ustawienia, std::vector<std::string>& usuniete);
// The n-th name a file tries where its own is taken: the name itself for 1,
// then "_2", "_3"... before its extension. The stamp of an exchange file's
// name stays where it was, and the copies sort after the first.
std::string NazwaKolejna(const std::string& nazwa, int n);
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
    // The first NazwaKolejna of nazwa that no entry of the remote folder
    // holds; raises when the folder cannot be listed.
    std::string WolnaNazwa(const std::string& nazwa);
    // Into sciezka or, when that is taken, the first free name like it;
    // sciezka then holds the path written. An existing file is never replaced.
    bool OdbierzPlik(const std::string& nazwa, std::string& sciezka);
    bool ListaPlikow(const std::string& prefiks, const std::string& rozszerzenie, TStrings& lista);
    // zglos: a refusal is added to the messages.
    bool UsunPlik(const std::string& nazwa, bool zglos = true);
    void ZglosBlad();

    void WyslijPaczke();
    void OdbierzPliki(const std::string& katalog, const std::string& prefiks, const std::string& rozszerzenie,
                      TStrings& pliki, const TJuzPobrany& juzPobrany = {},
                      std::vector<std::string>* nazwy = nullptr);
    void UsunPliki(const std::vector<std::string>& nazwy, std::vector<std::string>& usuniete);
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
