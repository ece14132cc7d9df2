#pragma once
// The system-parameter module: one per connection, created right after the
// database object connected. It holds the back office's parameter groups and
// serves them by number, tells when shared data changed since a given time,
// and is the hub through which every element and list module reaches the
// database object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "backoffice/framework/Dhlvwdkt.h"
#include "platform/rtl/DateTime.h"

class TImageList;
class TKMQuery;
class TMCfgParam;
class TMConfig;
class TNamedMutex;
class TPicture;
class TQelSetOfIntegers;
class TStringList;
class THLVBazaDanych;

// Types of the subsystems that plug in later (declared here so callers can
// already pass or test null).
class THLVBibliotekiUrzadzen;  // device-driver libraries (devices)
class THLVBuforTowarow;        // product buffer (product windows)
class TDmHLVKodyKreskowe;      // label printing, never created by this system
class TDmHLVWyswietlaczKasowy; // till display, never created by this system
class THLVEtykiety;            // label printers, never created by this system

class TDmHLVWDWykazy;

using THLVWynikiOperacjiNaKasachEvent =
    std::function<void(TDmHLVWDWykazy* Sender, TQelSetOfIntegers* Kasy, TStringList* Wyniki)>;
using THLVRaportTowaruEvent = std::function<void(int TowId, int Ile)>;

class TDmHLVWDWykazy : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVWDWykazy, TDmHLVWDBase)
  // Reads no parameter values: the creator calls WczytajParametry next.
  TDmHLVWDWykazy(TComponent* owner, THLVBibliotekiUrzadzen* sterowniki, THLVBazaDanych* bazaDanych,
                 THLVBuforTowarow* bufor);
  ~TDmHLVWDWykazy() override;

  // ---- components ----
  TImageList* ImLSort = nullptr;
  TImageList* ImLWykazy = nullptr;
  TImageList* ImLFormularze = nullptr;
  TImageList* ImLProgress = nullptr;
  TMConfig* CfgWykazy = nullptr;
  TMConfig* CfgZakupy = nullptr;
  TMConfig* CfgSprzedaz = nullptr;
  TMConfig* CfgFirma = nullptr;
  TMConfig* CfgInne = nullptr;
  TMConfig* CfgKsiegowosc = nullptr;
  TMConfig* CfgCentrala = nullptr;
  TMConfig* CfgVavaRare = nullptr;
  TMConfig* CfgUrzadzenia = nullptr;
  TMConfig* CfgReplKth = nullptr;
  TMConfig* CfgReplTow = nullptr;
  TMConfig* CfgArtPola = nullptr;
  TMConfig* CfgPartie = nullptr;

  // ---- members ----
  // Members whose types come with later subsystems join here with their
  // units, created and freed in the order the module keeps:
  //   NumeryDokumentow, FormyPlatnosci, UstawieniaTypowDokEDI (documents,
  //   Dhlvnumd and the document units); BuforyStanowMag (warehouse lots);
  //   KontrolaCentralna (shops and head office); Inwentaryzator, Drukarka
  //   (devices, Dhlvdruk); ListaJednostek, ListaAsortymentow, ListaMagazynow
  //   and the shared assortment list with its remembered id (basic
  //   dictionaries); ListaKontrahentow, Kontrahent, DaneLogistyczne
  //   (contractors); SortowanieBuforaTowarow and the module's own product
  //   buffer (product buffer, Uhlvtbuf). Until the buffer unit exists the
  //   module keeps only a buffer given to it.
  THLVWynikiOperacjiNaKasachEvent OnWynikiOperacjiNaKasach;
  THLVBibliotekiUrzadzen* Sterowniki = nullptr;  // not owned
  THLVBazaDanych* BazaDanych = nullptr;          // not owned
  THLVBuforTowarow* BuforTowarow = nullptr;
  bool BuforTowarowZewnetrzny = false;
  TDmHLVKodyKreskowe* KodyKreskowe = nullptr;
  TDmHLVWyswietlaczKasowy* WyswietlaczKasowy = nullptr;
  THLVEtykiety* Etykiety = nullptr;
  bool ZadanieOznaczeniaKontrahentow = false;
  bool ZadanieOznaczeniaTowarow = false;
  bool ZadanieOznaczeniaTowarowFranszyzowych = false;
  bool ZadanieReplikacjiStalychTekstow = false;
  int IleParametrowUrzadzen = 0;
  TQelSetOfIntegers* KasyOperacji = nullptr;  // owned, lazy
  TStringList* WynikiOperacji = nullptr;      // owned, lazy
  std::string TytulOperacji;
  int IleSklepowWSieci = 0;
  bool CentralaSieci = false;
  bool WeryfikacjaPozycji = false;
  TDateTime CzasWczytaniaParametrow = 0;
  // The server's time at the same load: what CzyZmienionoParametry compares
  // the server's change stamp with.
  TDateTime CzasSerweraWczytaniaParametrow = 0;
  THLVRaportTowaruEvent OnRaportKontrakty;
  THLVRaportTowaruEvent OnRaportObrot;
  THLVRaportTowaruEvent OnRaportPrzychod;
  THLVRaportTowaruEvent OnRaportRozchod;
  THLVRaportTowaruEvent OnRaportStanyNaSklepach;
  THLVRaportTowaruEvent OnRaportHistoriaZmianCen;
  std::string StacjaPaliwCmdLine;
  std::string StacjaPaliwFilePath;
  std::string StacjaPaliwBackupPath;
  std::string StacjaPaliwTablePath;
  TNamedMutex* MutexLokalnychPlikow = nullptr;     // owned; this system never opens one
  TMCfgParam* ParametrDataZmianyStawekVAT = nullptr;  // not owned
  TKMQuery* ZapytanieZmianyStawekVat = nullptr;    // owned, lazy
  TDateTime OstatniZnacznikDzialaniaCzas = 0;
  int OstatniZnacznikDzialaniaSekund = 0;
  TDateTime DataOstatniegoBO = 0;
  bool DataOstatniegoBOWczytana = false;

  TDateTime GetCzasWczytaniaParametrow();
  int UstawWynikiOperacjiNaKasach(TQelSetOfIntegers* kasy, TStringList* wyniki, const std::string& tytul);
  TQelSetOfIntegers* GetKasyOperacji();
  TStringList* GetWynikiOperacji();

  // ---- parameter groups ----
  // The parameter of a number (see Dhlvwdkt.h). With wymagany an unknown
  // number raises EHLVWDError 2008 and a known one missing from its group the
  // group's own error; without it both give null.
  TMCfgParam* ParametrKonfiguracji(short numer, bool wymagany);
  void WczytajParametry();
  // Copies the stored values of a group into the parameters cfg holds;
  // stored rows of other names are left out.
  void WczytajGrupeParametrow(TMConfig* cfg, const std::string& grupa);
  // Saves one of the module's groups by difference. Groups that share a
  // stored group with another component ("Sprzedaz", "Inne") are saved
  // together with it, and stored rows that no component holds are kept.
  void ZapiszGrupeParametrow(TMConfig* cfg);
  // The component of a group, and the stored group of a component (empty
  // for a config that is not the module's).
  TMConfig* GetKomponent(THLVGrupaParametrow grupa) const;
  std::string GrupaKomponentu(const TMConfig* cfg) const;

  // ---- change markers ----
  bool CzyZmienilySieAsortymenty(TDateTime& od);
  void ZapiszZnacznikDzialania(int sekund, const std::string& nazwa);

  // ---- shared resources (defined with the shared-resources unit) ----
  bool CzySklepWSieci(int& nrSklepu, int& ileSklepow, bool wyjatek);
  bool CzyCentralaSieci(int& ileSklepow, bool wyjatek);
  int GetDomyslnyMagazyn(bool docelowyMM);
  bool PobierzMagazynyUzytkownika(TQelSetOfIntegers* magazyny);
  bool PobierzKatalogZdjec(std::string* katalog);
  bool WczytajZdjecie(const std::string& plik, TPicture* obraz, bool wyjatki, const std::string& katalog);
  bool ZablokujLokalnePliki(bool wymagane, const std::string& operacja);
  void OdblokujLokalnePliki();
  bool PobierzDaneSprzedZmianyStawekVat(int towId, int magId, TDateTime data, short* stawka, long double* cenaZak,
                                        long double* cenaDet);
  bool CzyUpgrade117();

  // Steps of WczytajParametry.
  void UtworzParametryReplKth();
  void UtworzParametryReplTow();
  void UtworzParametryArtPola();
  void DodajParametryUrzadzen();

 private:
  TMConfig* UtworzGrupe(THLVGrupaParametrow grupa);
  void WczytajWszystkieGrupy();
  void WczytajRoleWSieci();
  void CzytajRejestr();
};

// Free functions of the module's unit.
TDateTime MinutyNaCzas(int minuty);
TDateTime SekundyNaCzas(int sekundy);
std::string PrzytnijTekst(const std::string& tekst, int maxDlugosc);
std::string ListaLiczbNaTekst(TQelSetOfIntegers* zbior, int wciecie, int naLinie);

// Change markers in configuration group "ZmianyKonfiguracji".
void ZarejestrujZmianeParametrow(THLVBazaDanych* baza);
// od is the server's time of the last load (CzasSerweraWczytaniaParametrow),
// never the workstation's clock.
bool CzyZmienionoParametry(THLVBazaDanych* baza, TDateTime od);
void ZarejestrujZmianeKategoriiIParametrow(THLVBazaDanych* baza);
void ZarejestrujZmianeAsortymentow(THLVBazaDanych* baza);

// Escaping of fields joined by ";" into one stored text: every byte outside
// letters, digits, most punctuation and the Polish letters becomes "\" and
// two upper-case hexadecimal digits.
std::string ZakodujZnakiSpecjalne(const std::string& tekst);
std::string OdkodujZnakiSpecjalne(const std::string& tekst);
