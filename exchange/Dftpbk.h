#pragma once
// File transfer with the shop's FTP server. Each entry function opens one
// connection, does its work, closes it and reports through a status byte and
// appended message texts; no error leaves it.

#include <cstdint>
#include <functional>
#include <set>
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
// A file of the shop that a fetch took on the server: renamed there, before
// anything else is done with it, to a name of the program's own, so that a
// file the shop puts under its name later is another file, which nothing
// done with this one touches.
struct TPlikPrzejety {
    std::string Nazwa;        // on the server, the program's own
    std::string NazwaSklepu;  // the name the shop gave it
    int64_t Rozmiar = -1;     // as the server tells it (SIZE); -1 when it does not
    int64_t Czas = -1;        // its last change as the server tells it (MDTM, seconds); -1 when it does not
    std::string Sciezka;      // the local copy, when this fetch made one
    bool Usuniety = false;    // deleted on the server, as the caller asked
};
// What a fetch does with a taken file: fetch it, leave it on the server
// untouched, or delete it there.
enum class TCoZPlikiem : uint8_t { Pobierz, Zostaw, Usun };
using TDecyzjaPobrania = std::function<TCoZPlikiem(const TPlikPrzejety& plik)>;

// The name a file of the shop takes on the server: "hlv2www_" + n + "_" + its
// name; and the shop's name back from one, empty for any other name.
std::string NazwaPrzejeta(const std::string& nazwa, int n);
std::string NazwaSklepuPrzejetego(const std::string& nazwa);

// Takes on the server every file of the remote folder whose name begins with
// the prefix (letter case kept) and has the extension (any letter case):
// renames it to the first NazwaPrzejeta that no entry there holds and that is
// not among pamietane (the names the caller still keeps a record of). Then,
// for every taken file of that prefix and extension, of this fetch or of one
// before it, asks decyzja (none: fetch every one) what to do, telling it the
// file's size and time; a file fetched goes into the local folder under its
// name on the server, in place of an earlier copy. pliki lists every taken
// file there, in that order. A matching name that CP1250 cannot hold, and
// one that is no file (a folder), stay on the server as they are, named in
// komunikat; a listing the server refuses fails the fetch.
//
// Nothing is deleted on the server unless decyzja asks: a file may still be
// on its way up, so the caller deletes it with FtpUsunPliki once it has read
// it whole.
bool FtpOdbierzPliki(const std::string& katalog, const std::string& prefiks, std::string& komunikat,
                     StatusFtp& status, std::vector<TPlikPrzejety>& pliki, const std::string& rozszerzenie,
                     const UstawieniaFtp& ustawienia, const TDecyzjaPobrania& decyzja = {},
                     const std::set<std::string>& pamietane = {});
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
    // Into sciezka, in place of a file there once it has come whole.
    bool OdbierzPlik(const std::string& nazwa, const std::string& sciezka);
    // wszystkie, when given, gets every name of the folder that CP1250 holds.
    bool ListaPlikow(const std::string& prefiks, const std::string& rozszerzenie, TStrings& lista,
                     std::vector<std::string>* wszystkie = nullptr);
    // False, with a message, when the server refuses to tell: no such file (a folder).
    bool InfoPliku(const std::string& nazwa, int64_t& rozmiar, int64_t& czas);
    // zglos: a refusal is added to the messages.
    bool UsunPlik(const std::string& nazwa, bool zglos = true);
    void ZglosBlad();

    void WyslijPaczke();
    void OdbierzPliki(const std::string& katalog, const std::string& prefiks, const std::string& rozszerzenie,
                      std::vector<TPlikPrzejety>& pliki, const TDecyzjaPobrania& decyzja = {},
                      const std::set<std::string>& pamietane = {});
    void UsunPliki(const std::vector<std::string>& nazwy, std::vector<std::string>& usuniete);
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
    std::string FBiezacyKatalog = "./";

    void IndyFtpStatus(TIdFTP* sender, TIdStatus status, const std::string& text);
    void Dopisz(const std::string& text);
    // An error's own words: to the details when kept apart, else to the messages.
    void DopiszBlad(const std::exception& e, const std::string& koniec);
};
