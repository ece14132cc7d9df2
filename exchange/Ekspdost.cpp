// Delivery of the exchange files: the export folder is an outbox whose files
// are uploaded one by one, copied to the archive folder and deleted; the
// archive keeps a limited number of copies per kind of file.

#include <map>

#include "exchange/Dftpbk.h"
#include "exchange/Eksport.h"
#include "exchange/Import.h"
#include "exchange/U7zip.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr TypArchiwum ArchiwumZip = 0;

// A configured folder as the start of a path.
std::string Katalog(const std::string& ustawienie) {
  std::string k = Trim(ustawienie);
  if (!k.empty() && k.back() != PathDelim) k += PathDelim;
  return k;
}

// Appends the ordinary files of the folder that match the mask, read-only
// ones included, hidden ones and folders not.
void DopiszPliki(TStringList& pliki, const std::string& katalog, const std::string& maska) {
  TSearchRec r;
  if (FindFirst(katalog + maska, faReadOnly | faArchive, r) != 0) return;
  do {
    pliki.Add(katalog + Trim(r.Name));
  } while (FindNext(r) == 0);
  FindClose(r);
}

// The time stamp yyyymmddhhmmss that an archive copy's name carries after
// the prefix, the firm number and "_".
TDateTime CzasZNazwy(std::string nazwa, bool odrzucone) {
  if (odrzucone) nazwa.erase(0, std::min<size_t>(4, nazwa.size()));
  const std::string stempel = nazwa.size() >= 13 ? nazwa.substr(13, 14) : std::string();
  if (stempel.size() != 14 || stempel.find_first_not_of("0123456789") != std::string::npos)
    throw Exception("Brak znacznika czasu w nazwie pliku archiwum: " + nazwa);
  return TdtTools().FromString(stempel + "000", fmtDateTimeCompressed).Value();
}

}  // namespace

int SklIntEksporter::ZnajdzPlikiDoWyslania(TStringList& pliki, bool odrzucone, const std::string& rozszerzenie) {
  pliki.Clear();
  const std::string katalog = Katalog(Konfiguracja->KatExportu);
  if (odrzucone) {
    DopiszPliki(pliki, katalog, "err_" + Konfiguracja->PrefiksImportu + "*." + rozszerzenie);
  } else {
    DopiszPliki(pliki, katalog, Konfiguracja->PrefiksEksportu + "*." + rozszerzenie);
    if (Konfiguracja->RodzWysPotw != 0)
      DopiszPliki(pliki, katalog, Konfiguracja->PrefiksPotwierdzen + "*." + rozszerzenie);
  }
  return pliki.Count();
}

void SklIntEksporter::UsunNiedokonczonePliki() {
  const SkIntHLVKonfig& k = *Konfiguracja;
  TStringList pliki;
  DopiszPliki(pliki, Katalog(k.KatExportu), k.PrefiksEksportu + "*.temp");
  DopiszPliki(pliki, Katalog(k.KatExportu), k.PrefiksPotwierdzen + "*.temp");
  DopiszPliki(pliki, Katalog(k.KatStanow), k.PlikStanow + ".*temp");
  UsunPliki(&pliki);
}

int SklIntEksporter::ZnajdzPlikiDodatkowe(TStringList& pliki, const std::string& rozszerzenie) {
  pliki.Clear();
  DopiszPliki(pliki, Katalog(Konfiguracja->DodKat), "*." + rozszerzenie);
  return pliki.Count();
}

bool SklIntEksporter::WyslijPlikiEksportu(TStringList* pliki) {
  if (pliki != nullptr) return WyslijNaFtp(*pliki, true, false);
  TStringList oczekujace;
  {
    auto Sprzatanie = ScopeFail([&] { Loguj("UAWGA: Nie udało się wczytać plików z katalogu eksportu"); });
    ZnajdzPlikiDoWyslania(oczekujace, false, "xml");
    if (Konfiguracja->ZipEksport) {
      if (!SpakujPliki(&oczekujace)) return false;
      // The archives made now and those left by earlier runs.
      ZnajdzPlikiDoWyslania(oczekujace, false, "zip");
    }
  }
  return WyslijNaFtp(oczekujace, true, false);
}

bool SklIntEksporter::WyslijNaFtp(TStringList& pliki, bool kopieArchiwalne, bool dodatkowyKatalog) {
  Loguj("Rozpoczęto wysyłanie pliku na serwer ftp...");
  UstawieniaFtp ustawienia;
  ustawienia.Host = Konfiguracja->HostFTP;
  ustawienia.User = Konfiguracja->UserFTP;
  ustawienia.Password = Konfiguracja->HasloFTP;
  ustawienia.Port = Konfiguracja->PortFTP;
  ustawienia.Passive = Konfiguracja->TrybPasywnyFTP;
  ustawienia.RemoteFolder = dodatkowyKatalog ? Konfiguracja->DodKatFtp : Konfiguracja->FolderFTP;

  // A file gone from its folder is forgotten: its name is not given to
  // another while it is there.
  for (auto it = OdmowySerwera.begin(); it != OdmowySerwera.end();)
    it = FileExists(it->first) ? std::next(it) : OdmowySerwera.erase(it);
  bool wyslano = false, odmowa = false;
  for (int i = 0; i < pliki.Count(); ++i) {
    const std::string plik = pliki[i];
    StatusFtp status = -1;
    std::string komunikat;
    if (!StopSignalPending()) {
      try {
        FtpWyslijPlik(plik, status, komunikat, ustawienia);
      } catch (const std::exception& e) {
        Loguj(std::string("UWAGA! ") + e.what());
        status = -1;
      } catch (...) {
        status = -1;
      }
    }
    // A send the stop request ended, or never began, is no failure: under its
    // temporary name on the server the shop does not read it, and the file
    // waits here to be sent whole.
    if (status != 0 && StopSignalPending()) {
      Loguj("Wysyłanie plików na serwer ftp przerwane na żądanie zakończenia programu: pliki czekają w katalogu " +
            ExtractFilePath(plik) + " do następnego wysłania.");
      return false;
    }
    if (status == OdmowaPliku) {
      // Refused for itself, the line standing: told once while its reason
      // stays the same. The answers and the extra files stand each alone and
      // the files after it go; the export's own files carry changes the shop
      // applies in their order, and wait behind it. An answer is known by
      // its prefix in any case, as its listing finds it: the import takes
      // the shop's files whatever the case of their names.
      const bool osobny =
          dodatkowyKatalog || AnsiStartsText("err_" + Konfiguracja->PrefiksImportu, ExtractFileName(plik));
      std::string& powiedziano = OdmowySerwera[plik];
      if (powiedziano != komunikat)
        Loguj("UWAGA! " + komunikat + "Plik " + plik + " zostaje do następnego wysyłania" +
              (osobny ? ", następne pliki są wysyłane." : " razem z następnymi plikami eksportu."));
      powiedziano = komunikat;
      if (!osobny) return false;
      odmowa = true;
      continue;
    }
    if (!komunikat.empty()) Loguj("UWAGA! " + komunikat);
    if (status != 0) {
      if (status == -1) Loguj("UWAGA! Błąd podczas wysyłania pliku.");
      // The rest stay in the outbox for the next upload.
      return false;
    }
    OdmowySerwera.erase(plik);
    Loguj("Wysłano: " + plik);
    if (Konfiguracja->KopiaDoArchiwum && kopieArchiwalne) KopiujPlikDoArchiwum(plik);
    UsunPlik(plik);
    wyslano = true;
  }
  return wyslano && !odmowa;
}

void SklIntEksporter::KopiujPlikDoArchiwum(const std::string& plik) {
  TStringList pliki;
  pliki.Add(plik);
  KopiujDoArchiwum(&pliki);
}

void SklIntEksporter::KopiujDoArchiwum(TStringList* pliki) {
  if (pliki == nullptr) return;
  for (int i = 0; i < pliki->Count(); ++i) {
    const std::string plik = (*pliki)[i];
    const std::string cel = Konfiguracja->KatArchiwum + PathDelim + ExtractFileName(plik) + "_arch";
    // The names repeat (the shop's order files, a file sent again): an
    // earlier copy is kept, the new one takes the next free name.
    if (!PodWolnaNazwa(cel, [&](const std::string& c) { return CopyFile(plik, c, true); }).empty())
      Loguj("Skopiowano plik: " + plik + " do katalogu archiwum.");
    else
      Loguj("UWAGA: Problem z kopiowanie pliku: " + plik + " do katalogu archiwum: " + Konfiguracja->KatArchiwum);
  }
}

bool SklIntEksporter::SpakujPliki(TStringList* pliki) {
  if (pliki == nullptr) return true;
  for (int i = 0; i < pliki->Count(); ++i) {
    const std::string plik = (*pliki)[i];
    std::string archiwum, komunikat;
    if (!SpakujPlik(Konfiguracja->ZipDir, plik, archiwum, ArchiwumZip, komunikat)) {
      Loguj("Problem z pakowaniem pliku eksportu: " + komunikat);
      return false;
    }
    Loguj("Spakowano plik: " + archiwum);
    UsunPlik(plik);
    pliki->Put(i, archiwum);
  }
  return true;
}

void SklIntEksporter::UsunPlik(const std::string& plik) {
  TStringList pliki;
  pliki.Add(plik);
  UsunPliki(&pliki);
}

void SklIntEksporter::UsunPliki(TStringList* pliki) {
  if (pliki == nullptr) return;
  for (int i = 0; i < pliki->Count(); ++i) {
    const std::string plik = (*pliki)[i];
    if (DeleteFile(plik))
      Loguj("Usunięto plik: " + plik);
    else
      Loguj("UWAGA: Nie można usunąć pliku: " + plik);
  }
}

int SklIntEksporter::ZnajdzPlikiArchiwum(TStringList& pliki, const std::string& prefiks) {
  pliki.Clear();
  DopiszPliki(pliki, Katalog(Konfiguracja->KatArchiwum), prefiks + "*.*_arch");
  return pliki.Count();
}

void SklIntEksporter::OgraniczArchiwum(int32_t limit, const std::string& prefiks) {
  auto Sprzatanie = ScopeFail([&] { Loguj("UWAGA: Błąd podczas ograniczania ilości plików archiwum."); });
  TStringList pliki;
  int ilosc = ZnajdzPlikiArchiwum(pliki, prefiks);
  if (ilosc <= limit) return;
  const bool odrzucone = prefiks == "err_" + Konfiguracja->PrefiksImportu;
  // Two copies of one stamp: the one listed later is the one that can go.
  std::map<TDateTime, std::string> wgCzasu;
  for (int i = 0; i < pliki.Count(); ++i)
    wgCzasu[CzasZNazwy(ExtractFileName(pliki[i]), odrzucone)] = pliki[i];
  for (auto it = wgCzasu.begin(); it != wgCzasu.end() && ilosc > limit; ++it, --ilosc) {
    DeleteFile(it->second);
    Loguj("Usunięto archiwalny plik: " + it->second);
  }
}
