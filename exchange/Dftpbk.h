#pragma once
// File transfer with the shop's FTP server. Each entry function opens one
// connection, does its work, closes it and reports through a status byte and
// appended message texts; TSesjaFtp holds one connection for its life, for a
// run of operations. No error leaves either.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/IdFTP.h"
#include "platform/rtl/Classes.h"

// 0 done, -1 failed, -100 the connection test reached the server but could not
// enter the remote folder, OdmowaPliku (below) the upload was refused.
using StatusFtp = int8_t;
// The server refused the file sent (a 5xx reply to its STOR, RNFR or RNTO)
// while the line stood: a refusal of that file alone, another may still go.
constexpr StatusFtp OdmowaPliku = -2;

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
// taken on the server gives way to the first free FileNameWithin of it, which
// komunikat then names. Every name it gives the server fits LongestFileName.
// True exactly when the status ends 0; a refusal of the server's is named in
// komunikat with the server's words.
bool FtpWyslijPlik(const std::string& plik, StatusFtp& status, std::string& komunikat,
                   const UstawieniaFtp& ustawienia);
// One connection to the remote folder for the life of the object, through
// which a caller lists, inspects, fetches, renames and deletes files one by
// one. Each operation adds its failure to Komunikat and returns false; none
// raises. What to do with a file is the caller's: this only moves it.
class TSesjaFtp {
public:
    explicit TSesjaFtp(const UstawieniaFtp& ustawienia);
    ~TSesjaFtp();
    TSesjaFtp(const TSesjaFtp&) = delete;
    TSesjaFtp& operator=(const TSesjaFtp&) = delete;

    // Connected and in the remote folder.
    bool Otwarta() const { return FOtwarta; }
    // The line is still up: a failed operation on a live line is the file's.
    bool Polaczona() const;
    // Every name of the remote folder that CP1250 holds into wszystkie, and
    // of them those with the prefix (letter case kept) and the extension (any
    // letter case) into pasujace. A matching name CP1250 cannot hold is named
    // in Komunikat and left alone; a listing the server refuses is false.
    bool Lista(const std::string& prefiks, const std::string& rozszerzenie, std::vector<std::string>& pasujace,
               std::vector<std::string>& wszystkie);
    // Size and last change (seconds) as the server tells them, each -1 when it
    // does not; false for a name that is no file there.
    bool Info(const std::string& nazwa, int64_t& rozmiar, int64_t& czas);
    // Into sciezka, in place of a file there once it has come whole.
    bool Pobierz(const std::string& nazwa, const std::string& sciezka);
    // False also when the line went down before the answer: the rename may
    // then have been made, and the next listing tells.
    bool Przemianuj(const std::string& z, const std::string& na);
    // zglos: a refusal is added to Komunikat.
    bool Usun(const std::string& nazwa, bool zglos = true);

    std::string Komunikat;

private:
    StatusFtp FStatus = -1;
    std::unique_ptr<class TDmFtpBK> FModul;
    bool FOtwarta = false;
};

// Connects, enters the remote folder and disconnects. With szczegoly given,
// the transfer library's and the server's own words go there instead of into
// komunikat, which then holds only the program's texts.
void FtpTestPolaczenia(StatusFtp& status, std::string& komunikat, const UstawieniaFtp& ustawienia,
                       std::string* szczegoly = nullptr);

// One FTP connection: for the time of one entry-function call, or of a TSesjaFtp.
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
    // A refusal of the server's, the line standing, is named in the messages
    // and leaves WyslijPaczke's status OdmowaPliku.
    bool WyslijPlik(const std::string& sciezka);
    // The first FileNameWithin of nazwa that no entry of the remote folder
    // holds; raises when the folder cannot be listed.
    std::string WolnaNazwa(const std::string& nazwa);
    // Into sciezka, in place of a file there once it has come whole.
    bool OdbierzPlik(const std::string& nazwa, const std::string& sciezka);
    // wszystkie, when given, gets every name of the folder that CP1250 holds.
    bool ListaPlikow(const std::string& prefiks, const std::string& rozszerzenie, TStrings& lista,
                     std::vector<std::string>* wszystkie = nullptr);
    // False, with a message, when the server refuses to tell: no such file (a folder).
    bool InfoPliku(const std::string& nazwa, int64_t& rozmiar, int64_t& czas);
    // zglos: a refusal is added to the messages. An answer lost (the line
    // gone) is added always: the file may be gone or not.
    bool UsunPlik(const std::string& nazwa, bool zglos = true);
    void ZglosBlad();

    void WyslijPaczke();
    void TestujPolaczenie();

    // Keeps, of a name list, the names with the extension (any letter case)
    // that begin with the prefix (letter case kept). A name that carries a
    // folder is dropped: it would be stored outside the local folder.
    static void FiltrujNazwy(const std::string& prefiks, const std::string& rozszerzenie, TStrings& lista);
    static bool PasujacaNazwa(const std::string& nazwa, const std::string& prefiks, const std::string& rozszerzenie);

    bool Polaczony() const { return FPolaczony; }
    const std::string& BiezacyKatalog() const { return FBiezacyKatalog; }

private:
    bool FPolaczony = false;
    bool FOdmowa = false;  // the last WyslijPlik was refused by the server for the file itself
    std::string FBiezacyKatalog = "./";

    void IndyFtpStatus(TIdFTP* sender, TIdStatus status, const std::string& text);
    void Dopisz(const std::string& text);
    // An error's own words: to the details when kept apart, else to the messages.
    void DopiszBlad(const std::exception& e, const std::string& koniec);
};
