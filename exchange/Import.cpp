#include "exchange/Import.h"

#include <memory>
#include <vector>

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvmod.h"
#include "exchange/Dftpbk.h"
#include "exchange/U7zip.h"
#include "exchange/Xmlfimp.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

std::string PrefiksPlikowImportu(const SkIntHLVKonfig& konfig) {
  return konfig.PrefiksImportu + TxTools(IntToStr(konfig.NrSklepuFirmy)).PadLeft('0', 4, 4) + "_";
}

SklIntImporter::SklIntImporter(TDmHLVWDWykazy* wykazy, SkIntHLVKonfig* konfig, TZdarzenieLogu log)
    : Wykazy(wykazy), Konfig(konfig), Log(std::move(log)) {}

void SklIntImporter::Loguj(const std::string& tekst) {
  if (Log) Log(tekst, 1);
}

bool SklIntImporter::WykonajImport() {
  TStringList pliki;
  XmlImport import(Konfig, Wykazy, Log);
  import.ZnacznikDostawy = ZnacznikDostawy;
  import.ZnacznikFaktury = ZnacznikFaktury;
  import.WczytajMaxFormePlatnosci();
  if (Konfig->WyslijNaFTP) PobierzPlikiZFtp();
  if (Konfig->ZipImport && import.ListaPlikow(&pliki, "zip") > 0) {
    Loguj("Wykryto " + IntToStr(pliki.Count()) + " plików do rozpakowania");
    if (!RozpakujPliki(&pliki)) return false;
  }
  if (import.ListaPlikow(&pliki, "xml") == 0) return false;
  Loguj("Wykryto " + IntToStr(pliki.Count()) + " plików do zaimportowania.");

  if (Konfig->BuforTowarowWczytany) {
    Wykazy->OdswiezBuforTowarow(false);
  } else {
    Wykazy->WczytajBuforTowarow(false, sstTowId);
    Konfig->BuforTowarowWczytany = true;
  }

  for (int i = 0; i < pliki.Count(); ++i) {
    const std::string sciezka = pliki.Get(i);
    if (!FileExists(sciezka)) continue;
    try {
      ZaimportujPlik(import, sciezka);
    } catch (...) {
      Loguj("Problem z importem dokumentu z pliku ");
      throw;
    }
  }
  return true;
}

void SklIntImporter::ZaimportujPlik(XmlImport& import, const std::string& sciezka) {
  const std::string nazwa = ExtractFileName(sciezka);
  const std::string bledny = ExtractFilePath(sciezka) + "err_" + nazwa;
  bool odrzucone = false, wczytany = false;
  {
    TMFile plik(nullptr);
    plik.SetPath(sciezka);
    plik.SetReadOnly(true);
    plik.Open();
    plik.SetPointer(0);
    Loguj("Rozpoczynam import pliku: " + sciezka);
    wczytany = import.WczytajPlik(&plik, odrzucone);
  }
  if (!wczytany) {
    Loguj("Parsowanie pliku nie powiodło się plik zaznaczony jako błędny: " + bledny);
    RenameFile(sciezka, bledny);
    return;
  }
  if (odrzucone) ZapiszOdrzucone(import, bledny);
  ArchiwizujIUsun(sciezka, Konfig->KopiaDoArchiwum && !Konfig->ZipImport);
  Loguj("Zakończono import pliku: " + sciezka);
}

void SklIntImporter::ZapiszOdrzucone(XmlImport& import, const std::string& sciezka) {
  TMFile plik(nullptr);
  plik.SetPath(sciezka);
  plik.SetReadOnly(false);
  plik.Open();
  plik.SetPointer(0);
  import.ZapiszOdrzucone(&plik);
  Loguj("Zapisano plik odrzuconych dokumentów zamówień: " + sciezka);
}

bool SklIntImporter::KopiujDoArchiwum(const std::string& sciezka) {
  const std::string cel = ExcludeTrailingPathDelimiter(Konfig->KatArchiwum) + PathDelim + ExtractFileName(sciezka) + "_arch";
  if (CopyFile(sciezka, cel, false)) return true;
  Loguj("UWAGA: Problem z kopiowaniem pliku importu: " + sciezka + " do katalogu archiwum: " + Konfig->KatArchiwum);
  return false;
}

bool SklIntImporter::ArchiwizujIUsun(const std::string& sciezka, bool kopia) {
  if (kopia) {
    if (!KopiujDoArchiwum(sciezka)) {
      // The only copy is kept, under a name the import no longer reads.
      RenameFile(sciezka, sciezka + "_arch");
      return false;
    }
    Loguj("Skopiowano plik importu: " + sciezka + " do katalogu archiwum.");
  }
  if (FileExists(sciezka)) DeleteFile(sciezka);
  return true;
}

bool SklIntImporter::PobierzPlikiZFtp() {
  Loguj("Rozpoczęto odbieranie plików z serwera ftp...");
  const std::string prefiks = PrefiksPlikowImportu(*Konfig);
  UstawieniaFtp ustawienia;
  ustawienia.Host = Konfig->HostFTP;
  ustawienia.User = Konfig->UserFTP;
  ustawienia.Password = Konfig->HasloFTP;
  ustawienia.Port = Konfig->PortFTP;
  ustawienia.Passive = Konfig->TrybPasywnyFTP;
  ustawienia.RemoteFolder = Konfig->FolderFTP;
  std::string komunikat;
  StatusFtp status = -1;
  TStringList pliki;
  try {
    FtpOdbierzPliki(Konfig->KatImportu, prefiks, komunikat, status, pliki, Konfig->ZipImport ? "zip" : "xml",
                    ustawienia);
  } catch (const std::exception& e) {
    Loguj("UWAGA! " + ExceptionMessage(&e));
    status = -1;
  }
  if (!komunikat.empty()) Loguj("UWAGA! " + komunikat);
  if (status == 0) {
    if (pliki.Count() == 0)
      Loguj("Nie znaleziono żadnego pliku którego nazwa zaczyna się od: " + prefiks + ". Import zakończony.");
    else
      Loguj("Odebrano: " + IntToStr(pliki.Count()) + " plików.");
    return true;
  }
  if (status == -1) Loguj("UWAGA! Błąd podczas odbierania pliku.");
  return false;
}

bool SklIntImporter::RozpakujPliki(TStrings* archiwa) {
  for (int i = 0; i < archiwa->Count(); ++i) {
    const std::string sciezka = archiwa->Get(i);
    std::string komunikat;
    if (!RozpakujPlik(Konfig->ZipDir, sciezka, komunikat)) {
      Loguj("Problem z rozpakowaniem pliku importu: " + sciezka + ". " + komunikat);
      return false;
    }
    if (ArchiwizujIUsun(sciezka, Konfig->ZipImport && Konfig->KopiaDoArchiwum))
      Loguj("Rozpakowano i usunieto plik: " + sciezka);
  }
  return true;
}

// ------------------------------------------------------ storing an order

namespace {

// A probe after an error the driver did not mark: when even it fails, the
// link is gone and the run must stop instead of refusing the rest.
bool PolaczenieDziala(THLVBazaDanych* baza) {
  try {
    TZapytanieSlownika q(baza, true);
    q.Otworz("select count(*) as Ile from Magazyn where MagId = -1");
    return true;
  } catch (...) {
    return false;
  }
}

// The description of the error on one line of the reject file.
std::string JednaLinia(const std::string& tekst) {
  std::string wynik;
  for (char c : tekst) {
    if (c == '\r') continue;
    wynik += c == '\n' ? ' ' : c;
  }
  return Trim(wynik);
}

}  // namespace

bool XmlImport::Odrzuc(TQXmlNode& zamowienie, const std::string& powod) {
  Loguj(powod);
  TQXmlNode w;
  w.SetName("przyczyna_bledu");
  w.SetText(powod);
  zamowienie.AddChild(w);
  return false;
}

bool XmlImport::ZapiszZamowienie(TQXmlNode& zamowienie) {
  if (!SprawdzZamowienie(zamowienie)) return false;
  try {
    return ZapiszZamowienieWDokumencie(zamowienie);
  } catch (const std::exception& e) {
    LogujWyjatek(&e, "Problem przy imporcie dokumentu ");
    // A fault of this order's data refuses this order alone; without the
    // database, or after losing to another transaction, the run stops and
    // the file is read again.
    if (CzyBladPolaczenia(e) || CzyBladPrzejsciowy(e) || !PolaczenieDziala(Wykazy->BazaDanych)) throw;
    return Odrzuc(zamowienie, "Problem przy imporcie dokumentu: " + JednaLinia(OpisWyjatku(&e)));
  } catch (...) {
    LogujWyjatek(nullptr, "Problem przy imporcie dokumentu");
    throw;
  }
}

bool XmlImport::ZapiszZamowienieWDokumencie(TQXmlNode& e) {
  const std::string idSklepu = e.GetChildText("dok_id");
  const int id = LiczbaCalkowita(idSklepu);
  const bool doUsuniecia = e.GetChildText("do_usuniecia") == Konfig->TekstTak;
  const int dokId = ZnajdzDokIdZamowienia(idSklepu);
  if (dokId < 0 && doUsuniecia)
    return Odrzuc(e, "Importowany dokument jest oznaczony jako do usunięcia ale nie ma dla niego odpowiedniego dokid w "
                     "bazie (exDokId: " + IntToStr(id) + "), pomijam ten dokument");
  if (dokId >= 0 && doUsuniecia) {
    auto dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
    dok->Wczytaj(dokId);
    dok->SetAktywny(false);
    dok->Zapisz();
    Loguj("Dokument o id: " + IntToStr(dokId) + " został zapisany jako nie aktywny.");
    return true;
  }
  if (dokId >= 0)
    return Odrzuc(e, "UWAGA: Dokument o exDokId: " + IntToStr(id) +
                         " istnieje już w bazie. Nie można edytować dokumentów już zapisanych. Dokument zostaje "
                         "odrzucony.");

  int kontrId = LiczbaCalkowita(e.GetChildText("kontrahent_id"));
  const bool nowyKontrahent = e.GetChildText("czy_nowy_kontrahent") == Konfig->TekstTak;
  if (kontrId < 0 && !nowyKontrahent) {
    kontrId = KontrahentWgKodu(KodKontrahenta(e));
    if (kontrId < 0)
      return Odrzuc(e, "UWAGA: Przy imporcie dokumentu nie podano id kontrahenta i znacznik czy_nowy_kontrahent "
                       "ustawiony na nie. Nie można zapisać dokumentu bez kontrahenta.");
  }
  TQXmlNode dostawa, faktura, klient;
  const bool jestDostawa = e.GetChildByName("dane_dostawy", &dostawa);
  const bool jestFaktura = e.GetChildByName("dane_faktury_vat", &faktura);
  if (nowyKontrahent) {
    e.GetChildByName("nowy_kontrahent", &klient);
    // Known by its shop id, the customer is changed, not added twice.
    if (kontrId < 0) kontrId = KontrahentWgKodu(klient.GetChildText("kod"));
    kontrId = ZapiszKontrahenta(kontrId, &klient, jestFaktura ? &faktura : nullptr, jestDostawa ? &dostawa : nullptr);
  } else if (jestDostawa || jestFaktura) {
    ZapiszKontrahenta(kontrId, nullptr, jestFaktura ? &faktura : nullptr, jestDostawa ? &dostawa : nullptr);
  }

  const TQXmlNode* magazyn = nullptr;
  for (int i = 0; i < e.GetChildCount() && magazyn == nullptr; ++i)
    if (AnsiSameText(e.ChildAt(i)->GetName(), "magazyn_id")) magazyn = e.ChildAt(i);
  if (magazyn == nullptr) Loguj("Nie podano magazynu przypisuję dokument do domyślnego magazynu.");
  int magId = magazyn == nullptr ? 0 : LiczbaCalkowita(magazyn->GetText());
  if (magId < 0) magId = 0;
  if (magId == 0) magId = Wykazy->GetDomyslnyMagazyn(false);

  auto dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
  dok->UtworzNowy();
  dok->SetKontrId(kontrId);
  dok->SetMagId(magId);
  dok->SetTypDok(49);
  dok->SetOpcja4Flaga(Konfig->RezerwacjaStanuZamOdb == 1);
  for (int i = 0; i < e.GetChildCount(); ++i) {
    const TQXmlNode& c = *e.ChildAt(i);
    const std::string nazwa = Trim(c.GetName()), tekst = Trim(c.GetText());
    if (nazwa == "dok_id") {
      dok->UstawTekst(16, tekst);
    } else if (nazwa == "numer_dokumentu") {
      dok->SetNrDok(tekst);
    } else if (nazwa == "data_zamowienia") {
      dok->SetData(Konfig->TekstNaDate(tekst));
    } else if (nazwa == "data_realizacji_zamowienia") {
      dok->SetDataDod(Konfig->TekstNaDate(tekst));
    } else if (nazwa == "wymagac_pelnej_realizacji") {
      if (tekst == Konfig->TekstTak) dok->UstawTekst(117, "1");
    } else if (nazwa == "rezerwacja_stanu_towarow") {
      if (Konfig->RezerwacjaStanuZamOdb == 2 && tekst == Konfig->TekstTak) dok->SetOpcja4Flaga(true);
    } else if (nazwa == "uzytkownik_id") {
      const int n = LiczbaCalkowita(tekst);
      if (n < 1) Loguj("Błędne id użytkownika: " + tekst);
      else dok->SetUzId(n);
    } else if (nazwa == "poziom_cen") {
      const int n = LiczbaCalkowita(tekst);
      if (n < 1 || n > 4) Loguj("Błędny poziom Cen w dokumencie: " + tekst);
      else dok->SetPoziomCen(static_cast<int8_t>(n));
    } else if (nazwa == "rabat_procentowy") {
      THLVRabatKontrahenta rabat;
      rabat.SetWartosc(Konfig->TekstNaLiczbe(tekst));
      dok->SetRabatProc(rabat.GetWartosc());
    } else if (nazwa == "kwota_netto") {
      dok->SetNetto(Konfig->TekstNaLiczbe(tekst));
    } else if (nazwa == "kwota_vat") {
      dok->SetPodatek(Konfig->TekstNaLiczbe(tekst));
    } else if (nazwa == "kwota_do_zaplaty") {
      dok->SetDoZaplaty(Konfig->TekstNaLiczbe(tekst));
    } else if (nazwa == "platnosc_id") {
      // The check lets the highest form pass, and so does the storing.
      const int n = LiczbaCalkowita(tekst);
      if (n < 0 || n > MaxFormaPlatnosci) Loguj("Błędne id płatności: " + tekst);
      else dok->SetFormaPlat(n);
    } else if (nazwa == "dokument_finansowy") {
      if (tekst.empty()) continue;
      if (Konfig->RodzajDokumentuWgNazwy(tekst)) dok->UstawTekst(8, tekst);
      else Loguj("UWAGA: nie rozpoznana nazwa typu dokumentu finansowego: " + tekst);
    } else if (nazwa == "opis_zamowienia") {
      if (c.GetChildCount() > 0) ZapiszTekstyZamowienia(c, dok.get());
    } else if (nazwa == "pozycje_zamowienia") {
      if (c.GetChildCount() > 0) DodajPozycjeZamowienia(c, dok.get());
    }
  }

  TDmHLVPozycjeDok* pozycje = dok->GetPozycje();
  const int8_t typPoz = dok->GetOpcja4Flaga() ? 4 : 0;
  for (int j = 0; j < pozycje->GetIloscPozycji(); ++j) {
    pozycje->PrzejdzDoPozycji(j);
    pozycje->SetTypPoz(typPoz);
  }
  pozycje->PrzeliczDokument(false, nullptr, 0);
  dok->SetRazem(dok->GetNetto() + dok->GetPodatek());
  dok->SetOpcja2Import(true);
  dok->SetOpcja3(static_cast<int32_t>(dok->GetOpcja1Do6()) - 1);
  std::string linia = TdtTools(Now()).ToString(fmtDateTime) + "; Status: " +
                      TekstStatusuZamowienia(dok->GetStatusZamowienia()) + "; Użytkownik: " + " o id = " +
                      IntToStr(dok->GetUzId()) + "; Import ze sklepu internetowego";
  if (linia.size() > 255) linia.resize(255);
  dok->UstawTekst(96, linia);
  const int nowy = dok->Zapisz();
  // The same order later in the file is then found as stored.
  if (const auto it = DokIdZamowien.find(idSklepu); it != DokIdZamowien.end()) it->second = nowy;
  return true;
}

namespace {

// Orders are found again by the text as it is stored, among the shop's
// orders only.
const char* const SqlDokIdZamowien =
    "select T.DokId, T.Tekst From TekstDok T join Dok D on D.DokId = T.DokId where \r\n"
    "T.znaczenie = 16 \r\n"
    "and D.TypDok = 49 and D.Opcja2 = 1 and T.tekst ";

// Shop ids in one "in" list of a query: fewer than 255, as every list of ids.
constexpr size_t IdowWZapytaniu = 254;

}  // namespace

void XmlImport::WczytajDokIdZamowien(const TQXmlNode& zamowienia) {
  DokIdZamowien.clear();
  std::vector<std::string> ids;
  for (int i = 0; i < zamowienia.GetChildCount(); ++i) {
    const std::string id = Trim(zamowienia.ChildAt(i)->GetChildText("dok_id"));
    if (!id.empty() && DokIdZamowien.emplace(id, -1).second) ids.push_back(id);
  }
  try {
    TZapytanieSlownika q(Wykazy->BazaDanych, true);
    for (size_t od = 0; od < ids.size(); od += IdowWZapytaniu) {
      std::string lista;
      for (size_t i = od; i < ids.size() && i < od + IdowWZapytaniu; ++i) lista += (i > od ? ", " : "") + LiteralSQL(ids[i]);
      for (q.Otworz(SqlDokIdZamowien + ("in (" + lista + ")")); !q.Koniec(); q.Dalej()) {
        int32_t& dokId = DokIdZamowien[q.Pole("Tekst")->GetAsString()];
        if (dokId < 0) dokId = q.Pole("DokId")->GetAsInteger();
      }
    }
  } catch (const std::exception& e) {
    DokIdZamowien.clear();
    LogujWyjatek(&e, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + (ids.empty() ? "" : ids.front()) + "  ");
    throw;
  }
}

int XmlImport::ZnajdzDokIdZamowienia(const std::string& idSklepu) {
  int dokId = -1;
  if (const auto it = DokIdZamowien.find(idSklepu); it != DokIdZamowien.end()) {
    dokId = it->second;
  } else {
    try {
      TZapytanieSlownika q(Wykazy->BazaDanych, true);
      q.Otworz(SqlDokIdZamowien + ("= " + LiteralSQL(idSklepu)));
      if (!q.Koniec()) dokId = q.Pole("DokId")->GetAsInteger();
    } catch (const std::exception& e) {
      LogujWyjatek(&e, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + idSklepu + "  ");
      throw;
    } catch (...) {
      LogujWyjatek(nullptr, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + idSklepu);
      throw;
    }
  }
  if (dokId >= 0) Loguj("Znaleziono dokId: " + IntToStr(dokId) + " dla exDokId: " + idSklepu);
  return dokId;
}

void XmlImport::ZapiszTekstyZamowienia(const TQXmlNode& opis, TDmHLVDokument* dokument) {
  for (int i = 0; i < opis.GetChildCount(); ++i) {
    const TQXmlNode& c = *opis.ChildAt(i);
    const std::string& nazwa = c.GetName();
    if (nazwa == "komentarz") {
      dokument->UstawTekst(17, c.GetText());
    } else if (nazwa == "dotyczy_dokumentu") {
      dokument->UstawTekst(28, c.GetText());
    } else if (nazwa.rfind("tekst", 0) == 0) {
      const int n = LiczbaCalkowita(nazwa.substr(5));
      if (n >= 1 && n <= 10 && nazwa == "tekst" + IntToStr(n)) dokument->UstawTekst(static_cast<uint8_t>(70 + n), c.GetText());
    }
  }
}
