#include "exchange/Dftpbk.h"

#include <exception>
#include <memory>

#include "library/core/Qeltools.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string TekstBledu(const std::exception& e)
{
    return e.what();
}

// The program's stop request ended the request: no fault of the server or
// the file, and not one to report as such; the caller tells the stop.
bool Zatrzymanie(const std::exception& e)
{
    return dynamic_cast<const EIdStopped*>(&e) != nullptr;
}

// The same for a request on the line a stop request ended before it.
bool Zatrzymanie(const std::exception& e, const TIdFTP& ftp)
{
    return Zatrzymanie(e) || (StopSignalPending() && !ftp.Connected());
}

}  // namespace


TDmFtpBK::TDmFtpBK()
{
    IndyFtp.OnStatus = [this](TIdFTP* sender, TIdStatus status, const std::string& text) {
        IndyFtpStatus(sender, status, text);
    };
}

void TDmFtpBK::IndyFtpStatus(TIdFTP*, TIdStatus status, const std::string&)
{
    FPolaczony = status == ftpReady;
}

void TDmFtpBK::Dopisz(const std::string& text)
{
    if (Komunikaty)
        *Komunikaty += text;
}

void TDmFtpBK::DopiszBlad(const std::exception& e, const std::string& koniec)
{
    if (Szczegoly)
        *Szczegoly += (Szczegoly->empty() ? "" : " ") + Trim(TekstBledu(e));
    else
        Dopisz(" " + TekstBledu(e) + koniec);
}

bool TDmFtpBK::Polacz()
{
    FPolaczony = false;
    try {
        IndyFtp.Host = Ustawienia.Host;
        IndyFtp.Username = Ustawienia.User;
        IndyFtp.Password = Ustawienia.Password;
        IndyFtp.Port = Ustawienia.Port;
        IndyFtp.Passive = Ustawienia.Passive;
        IndyFtp.Connect();
        if (!FPolaczony)
            Dopisz(" Błąd łączenia z " + Ustawienia.Host + ". ");
    } catch (const std::exception& e) {
        if (IndyFtp.Connected()) {
            try {
                IndyFtp.Disconnect();
            } catch (const std::exception&) {
            }
        }
        FPolaczony = false;
        if (!Zatrzymanie(e))
            DopiszBlad(e, " ");
    }
    return FPolaczony;
}

void TDmFtpBK::Rozlacz()
{
    if (!FPolaczony) {
        // The program being asked to end, nothing is worth the wait.
        if (!StopSignalPending())
            Sleep(2000);
        return;
    }
    try {
        IndyFtp.Disconnect();
        FPolaczony = false;
    } catch (const std::exception& e) {
        DopiszBlad(e, ". ");
    }
}

void TDmFtpBK::ZglosBlad()
{
    if (Status)
        *Status = -1;
    Rozlacz();
}

bool TDmFtpBK::ZmienKatalog(const std::string& folder)
{
    try {
        if (folder != FBiezacyKatalog) {
            IndyFtp.ChangeDir(folder);
            FBiezacyKatalog = folder;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TDmFtpBK::WyslijPlik(const std::string& sciezka)
{
    FOdmowa = false;
    if (!FileExists(sciezka))
        return false;
    // What the server is asked of this file alone, named in its refusal.
    std::string polecenie;
    try {
        IndyFtp.TransferType = ftBinary;
        std::string nazwa = ExtractFileName(sciezka);
        std::string docelowa = nazwa;
        // One the server could not hold is cut as the import's names are,
        // the mark of the whole name keeping it this file's own.
        std::string tymczasowa = FileNameWithin("", nazwa + "_tmp");
        if (nazwa.size() > 4 && SameText(nazwa.substr(nazwa.size() - 4), "_tmp")) {
            docelowa = nazwa.substr(0, nazwa.size() - 4);
            tymczasowa = nazwa;
        }
        // The file shows under its final name only once it is all there.
        polecenie = "zapisu pliku " + tymczasowa;
        IndyFtp.Put(sciezka, tymczasowa, false);
        polecenie.clear();
        // Many servers let a rename replace a file: one of the same name may
        // not have been read by the shop yet, or be this very file, sent
        // before and its answer lost.
        const std::string wolna = WolnaNazwa(docelowa);
        polecenie = "zmiany nazwy pliku " + tymczasowa + " na " + wolna;
        IndyFtp.Rename(tymczasowa, wolna);
        if (wolna != docelowa)
            Dopisz(" Nazwa " + docelowa + " jest zajęta na serwerze ftp: plik wysłano jako " + wolna + ". ");
        return true;
    } catch (const EIdReplyError& e) {
        FOdmowa = !polecenie.empty() && e.ReplyCode >= 500 && IndyFtp.Connected();
        if (FOdmowa)
            Dopisz(" Serwer ftp odmówił " + polecenie + ": " + Trim(TekstBledu(e)) + " ");
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

std::string TDmFtpBK::WolnaNazwa(const std::string& nazwa)
{
    std::vector<std::string> nazwy, nazwySerwera;
    try {
        IndyFtp.List(nazwy, nazwySerwera);
    } catch (const std::exception& e) {
        // Some servers answer the listing of an empty folder with "No files found".
        if (TekstBledu(e).find("found") == std::string::npos)
            throw;
    }
    // Letter case ignored: a server may ignore it too.
    auto zajeta = [&](const std::string& proba) {
        for (const auto& n : nazwy)
            if (AnsiSameText(n, proba))
                return true;
        return false;
    };
    for (int n = 1;; ++n)
        if (const std::string proba = FileNameWithin("", nazwa, n); !zajeta(proba))
            return proba;
}

bool TDmFtpBK::OdbierzPlik(const std::string& nazwa, const std::string& sciezka)
{
    try {
        IndyFtp.TransferType = ftBinary;
        IndyFtp.Get(nazwa, sciezka, true);
        return true;
    } catch (const std::exception& e) {
        if (Zatrzymanie(e, IndyFtp))
            return false;
        // The reason tells a full disk from a file gone.
        Dopisz("  Nie powiodło się: odebranie pliku " + nazwa + " do: " + sciezka + ": " + Trim(TekstBledu(e)) + " ");
        return false;
    }
}

bool TDmFtpBK::InfoPliku(const std::string& nazwa, int64_t& rozmiar, int64_t& czas)
{
    try {
        IndyFtp.FileInfo(nazwa, rozmiar, czas);
        return true;
    } catch (const std::exception& e) {
        if (Zatrzymanie(e, IndyFtp))
            return false;
        Dopisz("  Nie powiodło się: sprawdzenie pliku: " + nazwa + " ");
        return false;
    }
}

bool TDmFtpBK::UsunPlik(const std::string& nazwa, bool zglos)
{
    try {
        IndyFtp.Delete(nazwa);
        return true;
    } catch (const std::exception& e) {
        if (Zatrzymanie(e, IndyFtp))
            return false;
        if (!IndyFtp.Connected())
            Dopisz(" Brak odpowiedzi serwera na kasowanie pliku: " + nazwa + " (" + Trim(TekstBledu(e)) +
                   "): nie wiadomo, czy plik usunięto; sprawdzi to następne połączenie.");
        else if (zglos)
            Dopisz(" Nie powiodło się kasowanie pliku: " + nazwa);
        return false;
    }
}

bool TDmFtpBK::PasujacaNazwa(const std::string& nazwa, const std::string& prefiks, const std::string& rozszerzenie)
{
    return AnsiSameText(RozszerzeniePliku(nazwa), rozszerzenie) && (prefiks.empty() || AnsiStartsStr(prefiks, nazwa)) &&
           nazwa.find_first_of("/\\") == std::string::npos && nazwa != "." && nazwa != "..";
}

void TDmFtpBK::FiltrujNazwy(const std::string& prefiks, const std::string& rozszerzenie, TStrings& lista)
{
    for (int i = lista.Count() - 1; i >= 0; --i)
        if (!PasujacaNazwa(lista.Get(i), prefiks, rozszerzenie))
            lista.Delete(i);
}

bool TDmFtpBK::ListaPlikow(const std::string& prefiks, const std::string& rozszerzenie, TStrings& lista,
                           std::vector<std::string>* wszystkie)
{
    lista.Clear();
    if (wszystkie)
        wszystkie->clear();
    bool blad = false, zatrzymanie = false;
    TStringList pominiete;
    try {
        std::vector<std::string> nazwy, nazwySerwera;
        IndyFtp.List(nazwy, nazwySerwera);
        for (const auto& n : nazwy)
            lista.Add(n);
        for (const auto& n : nazwySerwera)
            pominiete.Add(ShownName(n));
        if (wszystkie)
            *wszystkie = nazwy;
    } catch (const std::exception& e) {
        // Some servers answer the listing of an empty folder with "No files found".
        if (Zatrzymanie(e)) {
            blad = zatrzymanie = true;
        } else if (TekstBledu(e).find("found") == std::string::npos) {
            Dopisz("  Problem z odczytem listy plików ");
            blad = true;
        }
        lista.Clear();
        pominiete.Clear();
    }
    FiltrujNazwy(prefiks, rozszerzenie, lista);
    // Such a file can be neither fetched nor deleted under a CP1250 name; it
    // stays on the server and is named at every run, and the others go on.
    FiltrujNazwy(prefiks, rozszerzenie, pominiete);
    for (int i = 0; i < pominiete.Count(); ++i)
        Dopisz(" Pominięto plik o nazwie spoza strony kodowej 1250: " + pominiete.Get(i) + " ");
    if (blad) {
        if (!zatrzymanie)
            Dopisz("  Nie powiodło się wylistowanie plików  ");
        return false;
    }
    return true;
}

void TDmFtpBK::WyslijPaczke()
{
    if (!Polacz())
        return;
    try {
        if (!ZmienKatalog(Ustawienia.RemoteFolder)) {
            ZglosBlad();
            Dopisz(" Błąd zmiany katalogu. ");
            return;
        }
        if (!WyslijPlik(PlikLokalny)) {
            ZglosBlad();
            Dopisz(" Błąd wysyłania paczki. ");
            if (FOdmowa)
                *Status = OdmowaPliku;
            return;
        }
        *Status = 0;
        Rozlacz();
    } catch (const std::exception& e) {
        DopiszBlad(e, " ");
        Rozlacz();
        throw;
    }
}

void TDmFtpBK::TestujPolaczenie()
{
    if (!Polacz()) {
        Dopisz(" Błąd połączenia z serwerem ftp. ");
        return;
    }
    try {
        if (!ZmienKatalog(Ustawienia.RemoteFolder)) {
            ZglosBlad();
            Dopisz(" Błąd zmiany katalogu. ");
            *Status = -100;
            return;
        }
        *Status = 0;
        Rozlacz();
    } catch (const std::exception& e) {
        DopiszBlad(e, " ");
        Rozlacz();
        throw;
    }
}

namespace {

// Runs one module operation the way every entry function does: a fresh
// module, status -1 before the work, every error caught, the module freed.
template <typename Operation>
bool Wykonaj(StatusFtp& status, std::string& komunikat, const UstawieniaFtp& ustawienia, Operation operacja)
{
    bool bezBledu = true;
    status = -1;
    try {
        auto modul = std::make_unique<TDmFtpBK>();
        modul->Ustawienia = ustawienia;
        modul->Status = &status;
        modul->Komunikaty = &komunikat;
        status = -1;
        try {
            operacja(*modul);
        } catch (const std::exception&) {
            bezBledu = false;
        } catch (...) {
            bezBledu = false;
        }
    } catch (...) {
        bezBledu = false;
    }
    return bezBledu && status == 0;
}

}  // namespace

bool FtpWyslijPlik(const std::string& plik, StatusFtp& status, std::string& komunikat,
                   const UstawieniaFtp& ustawienia)
{
    return Wykonaj(status, komunikat, ustawienia, [&](TDmFtpBK& m) {
        m.PlikLokalny = plik;
        m.WyslijPaczke();
    });
}

void FtpTestPolaczenia(StatusFtp& status, std::string& komunikat, const UstawieniaFtp& ustawienia,
                       std::string* szczegoly)
{
    Wykonaj(status, komunikat, ustawienia, [szczegoly](TDmFtpBK& m) {
        m.Szczegoly = szczegoly;
        m.TestujPolaczenie();
    });
}

TSesjaFtp::TSesjaFtp(const UstawieniaFtp& ustawienia) : FModul(std::make_unique<TDmFtpBK>())
{
    FModul->Ustawienia = ustawienia;
    FModul->Status = &FStatus;
    FModul->Komunikaty = &Komunikat;
    if (!FModul->Polacz())
        return;
    if (!FModul->ZmienKatalog(ustawienia.RemoteFolder)) {
        Komunikat += " Błąd zmiany katalogu. ";
        return;
    }
    FOtwarta = true;
}

TSesjaFtp::~TSesjaFtp()
{
    if (FModul->Polaczony())
        FModul->Rozlacz();
}

bool TSesjaFtp::Polaczona() const
{
    return FModul->IndyFtp.Connected();
}

bool TSesjaFtp::Lista(const std::string& prefiks, const std::string& rozszerzenie, std::vector<std::string>& pasujace,
                      std::vector<std::string>& wszystkie)
{
    TStringList lista;
    const bool wynik = FModul->ListaPlikow(prefiks, rozszerzenie, lista, &wszystkie);
    pasujace.clear();
    for (int i = 0; i < lista.Count(); ++i)
        pasujace.push_back(lista.Get(i));
    return wynik;
}

bool TSesjaFtp::Info(const std::string& nazwa, int64_t& rozmiar, int64_t& czas)
{
    return FModul->InfoPliku(nazwa, rozmiar, czas);
}

bool TSesjaFtp::Pobierz(const std::string& nazwa, const std::string& sciezka)
{
    return FModul->OdbierzPlik(nazwa, sciezka);
}

bool TSesjaFtp::Przemianuj(const std::string& z, const std::string& na)
{
    try {
        FModul->IndyFtp.Rename(z, na);
        return true;
    } catch (const std::exception& e) {
        if (Zatrzymanie(e, FModul->IndyFtp))
            return false;
        if (!FModul->IndyFtp.Connected())
            Komunikat += "  Brak odpowiedzi serwera na zmianę nazwy pliku: " + z + " na " + na + " (" + Trim(TekstBledu(e)) +
                         "): nie wiadomo, którą nazwę ma plik; sprawdzi to następne połączenie. ";
        else
            Komunikat += "  Nie powiodło się: zmiana nazwy pliku: " + z + " na " + na + " ";
        return false;
    }
}

bool TSesjaFtp::Usun(const std::string& nazwa, bool zglos)
{
    return FModul->UsunPlik(nazwa, zglos);
}
