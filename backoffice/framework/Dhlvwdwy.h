#pragma once
// The system-parameter module: one per connection, created right after the
// database object connected. It holds the back office's parameter groups and
// serves them by number, tells when shared data changed since a given time,
// and is the hub through which every element and list module reaches the
// database object.
//
// Members from later libraries. The module owns objects whose classes are
// defined in libraries above the framework (product and stock buffers,
// head-office control, the editors' lists, document numbering, ...). The
// framework names such a class only by a declaration and holds it in a
// THLVCzlon<T>; the library that defines T says how to make it, in its one
// registration function, which the program calls at start before it creates
// the module:
//
//   // backoffice/dictionaries, next to TDmHLVListaMagazynow:
//   void HLVZarejestrujSlowniki() {
//     HLVZarejestrujCzlon<TDmHLVListaMagazynow>([](TDmHLVWDWykazy* W) {
//       return TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, W);
//     });
//     HLVZarejestrujCzlon<THLVKontrolaCentralna>(
//         [](TDmHLVWDWykazy* W) { return std::make_unique<THLVKontrolaCentralna>(W); },
//         [](THLVKontrolaCentralna* K) { K->Wczytaj(); });  // refresh, optional
//   }
//
// The factory makes the object ready to use (a lazy member is made on its
// first use, so the factory also loads what the first use needs); the
// optional second function is what WczytajParametry runs on a member that
// exists. The registration keeps how to free T, so the module frees its
// members in its own order without knowing their classes, and nothing in
// the framework links upwards. A member whose library is not linked in (or
// not registered) stays null; asking a lazy one for its object then raises.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "backoffice/framework/Dhlvwdbs.h"
#include "backoffice/framework/Dhlvwdkt.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/DateTime.h"

class TImageList;
class TKMQuery;
class TMCfgParam;
class TMConfig;
struct TMCalendarData;
class TNamedMutex;
class TPicture;
class TQelSetOfIntegers;
class TStringList;
class TStrings;
class THLVBazaDanych;
class TDmHLVWDWykazy;

// Classes of later libraries that the module owns.
class THLVBibliotekiUrzadzen;      // device-driver libraries (devices), not owned
class THLVBuforTowarow;            // product buffer (product windows)
class THLVBuforyStanowMag;         // stock buffers (warehouse lots)
class THLVKontrolaCentralna;       // head-office control (shops and head office)
class TDmHLVNumeryDokumentow;      // document numbering (documents)
class THLVFormyPlatnosci;          // payment forms (documents)
class THLVUstawieniaTypowDokEDI;   // EDI document types (documents)
class TDmHLVInwentaryzator;        // stock-taking import (devices)
class TDmHLVDrukarka;              // print settings (devices)
class TDmHLVListaJednostek;        // unit list (basic dictionaries)
class TDmHLVListaAsortymentow;     // assortment list (basic dictionaries)
class TDmHLVListaMagazynow;        // warehouse list (basic dictionaries)
class TDmHLVListaKontrahentow;     // customer list (contractors)
class TDmHLVKontrahent;            // customer element (contractors)
class THLVDaneLogistyczne;         // logistics data (contractors)
class TDmHLVKodyKreskowe;          // label printing, never created by this system
class TDmHLVWyswietlaczKasowy;     // till display, never created by this system
class THLVEtykiety;                // label printers, never created by this system

// How the library of T makes, frees and refreshes it; one per class and
// process, filled by HLVZarejestrujCzlon.
template <class T>
struct THLVRejestracjaCzlonu {
  std::function<T*(TDmHLVWDWykazy*)> Utworz;
  void (*Zwolnij)(T*) = nullptr;
  std::function<void(T*)> Wczytaj;
  TDmHLVWDBase* (*JakoModul)(T*) = nullptr;  // for module classes
  std::shared_ptr<T> Usluga;                  // for services (below)
  static THLVRejestracjaCzlonu& Biezaca() {
    static THLVRejestracjaCzlonu R;
    return R;
  }
};

// Called where T is defined (its library's registration function).
template <class T>
void HLVZarejestrujCzlon(std::function<std::unique_ptr<T>(TDmHLVWDWykazy*)> utworz,
                         std::function<void(T*)> wczytaj = nullptr) {
  static_assert(sizeof(T) > 0, "register a member where its class is defined");
  auto& R = THLVRejestracjaCzlonu<T>::Biezaca();
  R.Utworz = [U = std::move(utworz)](TDmHLVWDWykazy* W) { return U(W).release(); };
  R.Zwolnij = [](T* O) { delete O; };
  R.Wczytaj = std::move(wczytaj);
  if constexpr (std::is_base_of_v<TDmHLVWDBase, T>) R.JakoModul = [](T* O) -> TDmHLVWDBase* { return O; };
}

template <class T>
bool HLVCzyZarejestrowany() {
  return static_cast<bool>(THLVRejestracjaCzlonu<T>::Biezaca().Utworz);
}

// Modules already holding a T keep freeing it with the registration they
// were given it under; unregister only when none is left (tests).
template <class T>
void HLVWyrejestrujCzlon() {
  THLVRejestracjaCzlonu<T>::Biezaca() = THLVRejestracjaCzlonu<T>();
}

// EHLVWDError 2029 naming the class: no library registered it.
[[noreturn]] void ZglosBrakRejestracji(const char* klasa);

// Services: one object per process behind an interface that a lower library
// declares and a higher one implements (a window, an operation of the
// documents or devices). The interface says in its type whether the program
// can do without it, and names itself for the error:
//
//   struct THLVOknaSklepow : THLVUslugaWymagana {
//     static constexpr const char* Nazwa = "THLVOknaSklepow";
//     virtual bool WybierzSklep(...) = 0;
//   };
//
// A required service is read with HLVUsluga, which raises EHLVWDError 2029
// naming it when no library registered it; an optional one only with
// HLVUslugaOpcjonalna, whose reader handles null visibly (hides the button).
// The service is kept in the same per-class record as a member's
// registration, so one registration function per library serves both.
struct THLVUslugaWymagana {
  static constexpr bool Opcjonalna = false;
  virtual ~THLVUslugaWymagana() = default;
};
struct THLVUslugaOpcjonalna {
  static constexpr bool Opcjonalna = true;
  virtual ~THLVUslugaOpcjonalna() = default;
};

template <class I>
void HLVZarejestrujUsluge(std::shared_ptr<I> usluga) {
  static_assert(std::is_base_of_v<THLVUslugaWymagana, I> || std::is_base_of_v<THLVUslugaOpcjonalna, I>,
                "a service says whether it is required");
  THLVRejestracjaCzlonu<I>::Biezaca().Usluga = std::move(usluga);
}

// Tests that put a double in place of a service give the old one back.
template <class I>
std::shared_ptr<I> HLVZamienUsluge(std::shared_ptr<I> usluga) {
  auto Stara = THLVRejestracjaCzlonu<I>::Biezaca().Usluga;
  HLVZarejestrujUsluge<I>(std::move(usluga));
  return Stara;
}

template <class I>
bool HLVCzyZarejestrowanaUsluga() {
  return THLVRejestracjaCzlonu<I>::Biezaca().Usluga != nullptr;
}

template <class I>
I& HLVUsluga() {
  static_assert(!I::Opcjonalna, "an optional service is read with HLVUslugaOpcjonalna");
  I* U = THLVRejestracjaCzlonu<I>::Biezaca().Usluga.get();
  if (!U) ZglosBrakRejestracji(I::Nazwa);
  return *U;
}

template <class I>
I* HLVUslugaOpcjonalna() {
  static_assert(I::Opcjonalna, "a required service is read with HLVUsluga");
  return THLVRejestracjaCzlonu<I>::Biezaca().Usluga.get();
}

// Head-office control (THLVKontrolaCentralna of the shops library): whether
// the head office maintains a kind of this shop database's dictionaries.
// Every product, user and contractor window asks it, so it is required.
enum class THLVZarzadzanieCentralne {
  Dostawcy,      // ZarzDostK
  Odbiorcy,      // ZarzOdbK
  Towary,        // ZarzTowK
  Uzytkownicy,   // ZarzUzytK
  ZrodlaDostaw,  // ZarzZrDostK
};
struct THLVUslugaKontroliCentralnej : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVKontrolaCentralna";
  virtual bool CzyZarzadzaCentrala(TDmHLVWDWykazy* wykazy, THLVZarzadzanieCentralne co) = 0;
};
inline bool HLVCzyZarzadzaCentrala(TDmHLVWDWykazy* wykazy, THLVZarzadzanieCentralne co) {
  return HLVUsluga<THLVUslugaKontroliCentralnej>().CzyZarzadzaCentrala(wykazy, co);
}

// A member of the module whose class a later library defines: empty, or an
// object the module owns (made through the registration or handed over
// whole), or one it only uses (given to the module by its creator).
template <class T>
class THLVCzlon {
 public:
  THLVCzlon(TDmHLVWDWykazy* wykazy, const char* klasa) : FWykazy(wykazy), FKlasa(klasa) {}
  ~THLVCzlon() { Zwolnij(); }
  THLVCzlon(const THLVCzlon&) = delete;
  THLVCzlon& operator=(const THLVCzlon&) = delete;

  // The object, or null; never makes one.
  T* Obiekt() const { return FObiekt; }
  operator T*() const { return FObiekt; }
  T* operator->() const { return FObiekt; }
  bool Wlasny() const { return FZwolnij != nullptr; }
  // The object, made through the registration on first use; without a
  // registration raises EHLVWDError 2029 naming the class. A failure of the
  // factory reaches the caller and leaves the member empty.
  T* Utworzony() {
    if (!FObiekt) {
      auto& R = THLVRejestracjaCzlonu<T>::Biezaca();
      if (!R.Utworz) ZglosBrakRejestracji(FKlasa);
      T* O = R.Utworz(FWykazy);
      FObiekt = O;
      FZwolnij = R.Zwolnij;
    }
    return FObiekt;
  }
  // Makes the object when its library is registered; else leaves it empty.
  void UtworzJesliZarejestrowany() {
    if (HLVCzyZarejestrowany<T>()) Utworzony();
  }
  // Hands an owned object over (called where T is defined).
  void Ustaw(std::unique_ptr<T> obiekt) {
    Zwolnij();
    FObiekt = obiekt.release();
    if (FObiekt) FZwolnij = [](T* O) { delete O; };
  }
  // An object that stays its giver's.
  void UstawZewnetrzny(T* obiekt) {
    Zwolnij();
    FObiekt = obiekt;
  }
  void Zwolnij() {
    T* O = FObiekt;
    auto* Z = FZwolnij;
    FObiekt = nullptr;
    FZwolnij = nullptr;
    if (O && Z) Z(O);
  }
  // Runs the registered refresh on an existing object.
  void Wczytaj() {
    auto& R = THLVRejestracjaCzlonu<T>::Biezaca();
    if (FObiekt && R.Wczytaj) R.Wczytaj(FObiekt);
  }
  // The object as a module (null for other classes or when empty).
  TDmHLVWDBase* JakoModul() const {
    auto* J = THLVRejestracjaCzlonu<T>::Biezaca().JakoModul;
    return FObiekt && J ? J(FObiekt) : nullptr;
  }

 private:
  TDmHLVWDWykazy* FWykazy;
  const char* FKlasa;
  T* FObiekt = nullptr;
  void (*FZwolnij)(T*) = nullptr;
};

// One described column of a query.
struct THLVOpisPola {
  std::string Nazwa;
  TMFieldType Typ;
  int Rozmiar;  // as described; 0 when the source gives none
};

using THLVWynikiOperacjiNaKasachEvent =
    std::function<void(TDmHLVWDWykazy* Sender, TQelSetOfIntegers* Kasy, TStringList* Wyniki)>;
using THLVRaportTowaruEvent = std::function<void(int TowId, int Ile)>;

class TDmHLVWDWykazy : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVWDWykazy, TDmHLVWDBase)
 public:
  // Reads no parameter values: the creator calls WczytajParametry next.
  TDmHLVWDWykazy(const TKlucz& klucz, TComponent* owner, THLVBibliotekiUrzadzen* sterowniki,
                 THLVBazaDanych* bazaDanych, THLVBuforTowarow* bufor);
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
  // Members of later libraries (see the top of this header). Made at
  // construction when registered: BuforTowarow (unless one is given),
  // BuforyStanowMag, KontrolaCentralna. The others on first use; the label
  // printing, till display and label printers are never made by this
  // system, a host program hands them over.
  THLVWynikiOperacjiNaKasachEvent OnWynikiOperacjiNaKasach;
  THLVBibliotekiUrzadzen* Sterowniki = nullptr;  // not owned
  THLVBazaDanych* BazaDanych = nullptr;          // not owned
  THLVCzlon<TDmHLVNumeryDokumentow> NumeryDokumentow{this, "TDmHLVNumeryDokumentow"};
  THLVCzlon<THLVBuforTowarow> BuforTowarow{this, "THLVBuforTowarow"};
  bool BuforTowarowZewnetrzny = false;
  THLVCzlon<THLVBuforyStanowMag> BuforyStanowMag{this, "THLVBuforyStanowMag"};
  THLVCzlon<TDmHLVKodyKreskowe> KodyKreskowe{this, "TDmHLVKodyKreskowe"};
  THLVCzlon<TDmHLVInwentaryzator> Inwentaryzator{this, "TDmHLVInwentaryzator"};
  THLVCzlon<TDmHLVDrukarka> Drukarka{this, "TDmHLVDrukarka"};
  THLVCzlon<TDmHLVListaJednostek> ListaJednostek{this, "TDmHLVListaJednostek"};
  THLVCzlon<TDmHLVListaAsortymentow> ListaAsortymentow{this, "TDmHLVListaAsortymentow"};
  THLVCzlon<TDmHLVListaMagazynow> ListaMagazynow{this, "TDmHLVListaMagazynow"};
  THLVCzlon<THLVFormyPlatnosci> FormyPlatnosci{this, "THLVFormyPlatnosci"};
  THLVCzlon<TDmHLVListaKontrahentow> ListaKontrahentow{this, "TDmHLVListaKontrahentow"};
  THLVCzlon<TDmHLVKontrahent> Kontrahent{this, "TDmHLVKontrahent"};
  THLVCzlon<TDmHLVWyswietlaczKasowy> WyswietlaczKasowy{this, "TDmHLVWyswietlaczKasowy"};
  THLVCzlon<THLVEtykiety> Etykiety{this, "THLVEtykiety"};
  THLVCzlon<THLVDaneLogistyczne> DaneLogistyczne{this, "THLVDaneLogistyczne"};
  THLVCzlon<THLVKontrolaCentralna> KontrolaCentralna{this, "THLVKontrolaCentralna"};
  THLVCzlon<THLVUstawieniaTypowDokEDI> UstawieniaTypowDokEDI{this, "THLVUstawieniaTypowDokEDI"};
  // The assortment tree cache of the assortment code: its list, handed
  // over by that code, and the remembered assortment.
  THLVCzlon<TDmHLVListaAsortymentow> WspolnaListaAsortymentow{this, "TDmHLVListaAsortymentow"};
  int WspolnyAsortymentId = -1;
  // Sort order of the product buffer's last full load: a
  // THLVSposobSortowaniaTowarow of the products' library, first value at start.
  uint8_t SortowanieBuforaTowarow = 0;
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
  // The stored value "CentralaNaModemach" of the head-office settings, as
  // the head-office control (shops library) last loaded it with the
  // parameters; false without that library.
  bool CentralaNaModemach = false;
  bool WeryfikacjaPozycji = false;
  TDateTime CzasWczytaniaParametrow = 0;
  // The server's time at the same load, held back for saves still open:
  // what CzyZmienionoParametry compares the server's change stamp with.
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

  // Lazy members: made (and loaded) on first call.
  TDmHLVNumeryDokumentow* GetNumeryDokumentow() { return NumeryDokumentow.Utworzony(); }
  TDmHLVDrukarka* GetDrukarka() { return Drukarka.Utworzony(); }
  TDmHLVInwentaryzator* GetInwentaryzator() { return Inwentaryzator.Utworzony(); }
  THLVUstawieniaTypowDokEDI* GetUstawieniaTypowDokEDI() { return UstawieniaTypowDokEDI.Utworzony(); }
  THLVDaneLogistyczne* GetDaneLogistyczne() { return DaneLogistyczne.Utworzony(); }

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

  // ---- fields of element and list queries ----
  // Gives zapytanie a field for every column that the SQL it holds
  // describes (name, type, and the described size of a text as its edit
  // limit), keeping fields it already has. Each SQL text is described once
  // per connection, by running it for at most one row.
  void NadajPolaZOpisu(TKMQuery* zapytanie);

  // ---- change markers ----
  bool CzyZmienilySieAsortymenty(TDateTime& od);
  void ZapiszZnacznikDzialania(int sekund, const std::string& nazwa);

  // ---- shared resources (defined with the shared-resources unit) ----
  bool CzySklepWSieci(int& nrSklepu, int& ileSklepow, bool wyjatek);
  bool CzyCentralaSieci(int& ileSklepow, bool wyjatek);
  // The modem head-office mode ("ZDALNE ZARZĄDZANIE CENAMI"): a database
  // that is not a network's head office manages its shops' prices remotely.
  bool CzyCentralaNaModemach() const { return CentralaNaModemach && !CentralaSieci; }
  int GetDomyslnyMagazyn(bool docelowyMM);
  bool PobierzMagazynyUzytkownika(TQelSetOfIntegers* magazyny);
  bool PobierzKatalogZdjec(std::string* katalog);
  bool WczytajZdjecie(const std::string& plik, TPicture* obraz, bool wyjatki, const std::string& katalog);
  bool ZablokujLokalnePliki(bool wymagane, const std::string& operacja);
  void OdblokujLokalnePliki();
  bool PobierzDaneSprzedZmianyStawekVat(int towId, int magId, TDateTime data, short* stawka, long double* cenaZak,
                                        long double* cenaDet);
  bool CzyUpgrade117();
  // The product buffer loaded whole in the sort order, which is kept, or
  // only the products changed since its last load (whole, in the kept
  // order, when it holds nothing yet). With zPostepem under the progress
  // window, where an abort by the user ends the call with the silent abort.
  void WczytajBuforTowarow(bool zPostepem, uint8_t sortowanie);
  void OdswiezBuforTowarow(bool zPostepem);

  // Steps of WczytajParametry.
  void UtworzParametryReplKth();
  void UtworzParametryReplTow();
  void UtworzParametryArtPola();
  void DodajParametryUrzadzen();

  // ---- parameter editors (Dhlvwdpe*.cpp) ----
  // The handlers the parameter grid reaches through each parameter's events;
  // PowiazEdytory binds them to the parameters of a group by name (the
  // construction does it for the stored groups, the run-time steps for
  // theirs). Every handler gets the parameter as Sender.
  void PowiazEdytory(TMConfig* cfg);
  int MaksimumDlaLimituEdycji(TMCfgParam* parametr);
  void ZerujZadanieOznaczeniaKontrahentow();
  void ZerujZadanieOznaczeniaTowarow();
  void ZerujZadanieReplikacjiStalychTekstow();
  bool PytajOPowiazaniaTowarow();
  TDateTime GetDataOstatniegoBO();
  static void NormalizujOdstepCzasu(std::string& tekst, int& sekundy, TDateTime& czas);
  // Sets the price levels once per database (marker Merolt/UstawionoPoziomyCen).
  void UstawPoczatkowePoziomyCen();

#define HLV_DECODE(N) \
  void N(TObject* Sender, TMFieldType DataType, std::string& AString, int32_t& AInteger, double& AFloat, \
         long double& AExtended, TDateTime& ADateTime)
#define HLV_ENCODE(N) \
  void N(TObject* Sender, TMFieldType DataType, const std::string& AString, int32_t AInteger, double AFloat, \
         long double AExtended, TDateTime ADateTime)
#define HLV_GETTEXT(N) void N(TObject* Sender, std::string& Text, bool DisplayText)
#define HLV_SETTEXT(N) void N(TObject* Sender, const std::string& Text, int DropPos)
#define HLV_BTNCLICK(N) void N(TObject* Sender, bool& Down)
  // drop lists, counters, percentages, amounts
  HLV_GETTEXT(CfgParamsReadOnlyDropGetText);
  HLV_SETTEXT(CfgParamsReadOnlyDropSetText);
  HLV_SETTEXT(CfgWykazyParamsArtykulySetText);
  HLV_DECODE(CfgWykazyParamsArtykulyDecode);
  HLV_BTNCLICK(CfgParamsUpDownBtnClick);
  HLV_SETTEXT(CfgParamsUpDownSetText);
  HLV_DECODE(CfgParamsKodKreskowyDecode);
  HLV_DECODE(CfgParamsPrefixKoduWlasnegoDecode);
  HLV_DECODE(CfgParamsPierwszyKodWlasnyDecode);
  HLV_DECODE(CfgWykazyParamsOffsetPLUDecode);
  HLV_DECODE(CfgZKvZakresOd1Decode);
  HLV_DECODE(CfgWykazyParamsOkresObslugiHZCDecode);
  HLV_DECODE(CfgCentralaParamsVendrixZamRapSprzedIloscDniDecode);
  HLV_DECODE(CfgZakres_1_999_Decode);
  HLV_DECODE(CfgSprzedazParamsSprzedazRozliczacMinutDecode);
  HLV_DECODE(CfgSprzedazParamsSprzedazCzasNaReklamacjeDecode);
  HLV_DECODE(CfgInneParamsUslugaZamkDniaOpoznienieRozliczaniaDecode);
  HLV_DECODE(CfgInneParamsIleDniRaportySzybkieDecode);
  HLV_DECODE(CfgParamsIleDniDecode);
  HLV_DECODE(CfgInneParamsMaxRozmiarZdjeciaReklamacjiDecode);
  HLV_DECODE(CfgWykazyParamsDniHistoriiDostawDecode);
  HLV_DECODE(CfgZakupyParamsZakupyPodatekVatRRDecode);
  HLV_DECODE(CfgVavaRareParamsVavaRareSiecNaKarcieDecode);
  HLV_ENCODE(CfgParamsMinKodKreskowyEncode);
  HLV_ENCODE(CfgParamsMaxKodKreskowyEncode);
  HLV_GETTEXT(CfgParamsIleZnakowGetText);
  HLV_SETTEXT(CfgParamsPierwszyKodWlasnySetText);
  HLV_BTNCLICK(CfgWykazyParamsOffsetPLUBtnClick);
  HLV_GETTEXT(CfgWykazyParamsOffsetPLUGetText);
  HLV_SETTEXT(CfgWykazyParamsOffsetPLUSetText);
  HLV_ENCODE(CfgZKvZakresOd1Encode);
  HLV_BTNCLICK(CfgZKvZakresOd1BtnClick);
  HLV_GETTEXT(CfgZKvZakresOd1GetText);
  HLV_SETTEXT(CfgZKvZakresOd1SetText);
  HLV_ENCODE(CfgWykazyParamsOkresObslugiHZCEncode);
  HLV_BTNCLICK(CfgWykazyParamsOkresObslugiHZCBtnClick);
  HLV_GETTEXT(CfgWykazyParamsOkresObslugiHZCGetText);
  HLV_SETTEXT(CfgWykazyParamsOkresObslugiHZCSetText);
  HLV_GETTEXT(CfgParamsIntGetText);
  HLV_SETTEXT(CfgParamsIntSetText);
  HLV_ENCODE(CfgWykazyParamsDniHistoriiDostawEncode);
  HLV_ENCODE(CfgParamsIleDniEncode);
  HLV_ENCODE(CfgInneParamsMaxRozmiarZdjeciaReklamacjiEncode);
  HLV_GETTEXT(CfgParamsIleDniGetText);
  HLV_GETTEXT(CfgCentralaParamsReplikacjaHistoriiKursowGetText);
  HLV_GETTEXT(CfgInneParamsMaxRozmiarZdjeciaReklamacjiGetText);
  HLV_BTNCLICK(CfgZakupyParamsZakupyPodatekVatRRBtnClick);
  HLV_GETTEXT(CfgZakupyParamsZakupyPodatekVatRRGetText);
  HLV_SETTEXT(CfgZakupyParamsZakupyPodatekVatRRSetText);
  HLV_ENCODE(CfgVavaRareParamsVavaRareSiecNaKarcieEncode);
  HLV_BTNCLICK(CfgVavaRareParamsVavaRareSiecNaKarcieBtnClick);
  HLV_DECODE(CfgParamsRabatKthDecode);
  HLV_GETTEXT(CfgParamsRabatKthGetText);
  HLV_SETTEXT(CfgParamsRabatKthSetText);
  HLV_BTNCLICK(CfgParamsRabatKthBtnClick);
  HLV_DECODE(CfgParamsMarginesZmianDecode);
  HLV_GETTEXT(CfgParamsMarginesZmianGetText);
  HLV_SETTEXT(CfgParamsMarginesZmianSetText);
  HLV_BTNCLICK(CfgParamsMarginesZmianBtnClick);
  HLV_DECODE(CfgParamsKwotaDecode);
  HLV_GETTEXT(CfgParamsKwotaGetText);
  HLV_SETTEXT(CfgParamsKwotaSetText);
  // dictionary pickers, lists filled at run time
  HLV_DECODE(CfgWykazyParamsDomyslnyIdDecode);
  HLV_GETTEXT(CfgWykazyParamsDomyslnaJMGetText);
  HLV_GETTEXT(CfgWykazyParamsDomyslnyAsortymentGetText);
  HLV_GETTEXT(CfgWykazyParamsDomyslnyMagazynGetText);
  HLV_BTNCLICK(CfgWykazyParamsDomyslnaJMBtnClick);
  HLV_BTNCLICK(CfgWykazyParamsDomyslnyAsortymentBtnClick);
  HLV_BTNCLICK(CfgWykazyParamsDomyslnyMagazynBtnClick);
  HLV_BTNCLICK(CfgInneParamsJMSumowanaBtnClick);
  HLV_BTNCLICK(CfgFirmaParamsCentralaDlaDrobnikaBtnClick);
  HLV_GETTEXT(CfgFirmaParamsCentralaDlaDrobnikaGetText);
  HLV_BTNCLICK(CfgSprzedazParamsZbijanieSpDetDoMagazynuBtnClick);
  HLV_BTNCLICK(CfgWykazyParamsJMWazoneBtnClick);
  HLV_GETTEXT(CfgWykazyParamsJMWazoneGetText);
  void CfgWykazyParamsDomyslnaStawkaPrepareDropList(TObject* Sender);
  HLV_GETTEXT(CfgWykazyParamsDomyslnaStawkaGetText);
  HLV_SETTEXT(CfgWykazyParamsDomyslnaStawkaSetText);
  void CfgInneParamsRozlDokDomyslnaMetodaZaplatyPrepareDropList(TObject* Sender);
  HLV_GETTEXT(CfgInneParamsRozlDokDomyslnaMetodaZaplatyGetText);
  HLV_DECODE(CfgInneParamsRozlDokDomyslnaMetodaZaplatyDecode);
  void CfgInneParamsMetodaImportuZKolektoraTypEDIPrepareDropList(TObject* Sender);
  HLV_GETTEXT(CfgInneParamsImportZKolektoraTypEDIGetText);
  HLV_SETTEXT(CfgInneParamsImportZKolektoraTypEDISetText);
  // dates, times, texts
  HLV_DECODE(CfgSprzedazParamsZbijanieSpDetOdDatyDecode);
  HLV_GETTEXT(CfgSprzedazParamsZbijanieSpDetOdDatyGetText);
  void CfgSprzedazParamsZbijanieSpDetOdDatyPrepareCalendar(TObject* Sender, TMCalendarData& CalData);
  void CfgSprzedazParamsZbijanieSpDetOdDatySetDateTime(TObject* Sender, TDateTime DT);
  HLV_GETTEXT(CfgKsiegowoscParamsKoniecOkresuZamknietegoGetText);
  HLV_SETTEXT(CfgKsiegowoscParamsKoniecOkresuZamknietegoSetText);
  HLV_DECODE(CfgCentralaParamsJHlvReplKlientOdstepPolaczenDecode);
  HLV_SETTEXT(CfgCentralaParamsJHlvReplKlientOdstepPolaczenSetText);
  HLV_DECODE(CfgInneParamsGodzinaZamknieciaDniaDecode);
  HLV_ENCODE(CfgInneParamsGodzinaZamknieciaDniaEncode);
  HLV_DECODE(CfgCentralaParamsPrefixCKUDecode);
  HLV_DECODE(CfgWykazyParamsRolaUzytkownikaDecode);
  HLV_DECODE(CfgSprzedazParamsSprzedazRolaKasjeraDecode);
  HLV_DECODE(CfgVavaRareParamsVavaRareDodFPlatDecode);
  HLV_DECODE(CfgInneParamsDataZmianyStawekVATDecode);
  HLV_BTNCLICK(CfgInneParamsDataZmianyStawekVATBtnClick);
  HLV_DECODE(CfgInneParamsOkresZamknietyNieDoRuszeniaDecode);
  HLV_GETTEXT(CfgInneParamsOkresZamknietyNieDoRuszeniaGetText);
  void CfgInneParamsOkresZamknietyNieDoRuszeniaPrepareCalendar(TObject* Sender, TMCalendarData& CalData);
  void CfgInneParamsOkresZamknietyNieDoRuszeniaSetDateTime(TObject* Sender, TDateTime DT);
  HLV_SETTEXT(CfgPartieParamsOkresZamknietyNieDoRuszeniaSetText);
  // head office and shop network
  HLV_DECODE(CfgFirmaParamsNrSklepuDecode);
  HLV_GETTEXT(CfgFirmaParamsNrSklepuGetText);
  HLV_SETTEXT(CfgCentralaParamsSetText);
  HLV_SETTEXT(CfgCentralaParamsReplikacjaStalychTekstowDokumentowSetText);
  HLV_SETTEXT(CfgSklepParamsSetText);
  HLV_DECODE(CfgFirmaParamsNaliczaniePktLojWCentraliDecode);
  HLV_SETTEXT(CfgCentralaParamsBlokadaReplikacjiKthSetText);
  HLV_SETTEXT(CfgReplKthParamsSetText);
  HLV_SETTEXT(CfgReplTowParamsSetText);
  HLV_SETTEXT(CfgCentralaParamsNarzucacCeneZKartyTowaruSetText);
  HLV_SETTEXT(CfgCentralaParamsCenyZakDlaSklepowFranszyzowychSetText);
  HLV_SETTEXT(CfgCentralaParamsDokumentySklepoweDoMagazynowSetText);
  HLV_SETTEXT(CfgCentralaParamsRozliczeniaSiecioweSetText);
  HLV_SETTEXT(CfgCentralaParamsPowiazaniaTowWRepluSetText);
  HLV_DECODE(CfgInneParamsTekstyDodatkoweDecode);
  HLV_SETTEXT(CfgInneParamsTekstyDodatkoweSetText);
  // devices, sales, cash report, FIFO price tool
  HLV_SETTEXT(CfgUrzadzeniaParamsZKvTylkoSprawdzarkiSetText);
  HLV_DECODE(CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineDecode);
  HLV_GETTEXT(CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineGetText);
  HLV_BTNCLICK(CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineBtnClick);
  HLV_DECODE(CfgSprzedazParamsZwParTylkoInfoDecode);
  HLV_SETTEXT(CfgSprzedazParamsZwParTylkoInfoSetText);
  HLV_SETTEXT(CfgVavaRareParamsRegulyRabatoweSetText);
  HLV_SETTEXT(CfgInneParamsSposobLiczeniaRapKasowegoSetText);
  HLV_DECODE(CfgInneParamsCenaFifoWCenieMagDecode);
  HLV_SETTEXT(CfgInneParamsCenaFifoWCenieMagSetText);
#undef HLV_DECODE
#undef HLV_ENCODE
#undef HLV_GETTEXT
#undef HLV_SETTEXT
#undef HLV_BTNCLICK

 private:
  TMConfig* UtworzGrupe(THLVGrupaParametrow grupa);
  const std::vector<THLVOpisPola>& OpisPol(TKMQuery* zapytanie);
  std::map<std::string, std::vector<THLVOpisPola>> FOpisyPol;
  void WczytajWszystkieGrupy();
  void WczytajRoleWSieci();
  void CzytajRejestr();
};

// What the module asks of the dictionaries, which register it at the
// program's start.
struct THLVUslugiSlownikowWykazow : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiSlownikowWykazow";
  // The date of the latest opening balance over all warehouses (0 for none).
  virtual TDateTime PobierzDateOstatniegoBO(TDmHLVWDWykazy* wykazy) = 0;
  // The VAT-change-date dialog: opens on data, gives the date chosen (0 for
  // none) and true when closed with OK.
  virtual bool EdytujDateZmianyStawekVAT(TDmHLVWDWykazy* wykazy, TDateTime& data) = 0;
  // The full name of a contractor through the module's Kontrahent, "?" when
  // there is none of that id.
  virtual std::string NazwaKontrahenta(TDmHLVWDWykazy* wykazy, int id) = 0;
};

// What the module asks of the documents, which register it at the
// program's start.
struct THLVUslugiDokumentowWykazow : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiDokumentowWykazow";
  // The names of the payment forms in index order: with swieze from forms of
  // their own read afresh (a failure passes on), else from the module's
  // FormyPlatnosci, loaded once (a failed load leaves the fixed forms).
  virtual void NazwyFormPlatnosci(TDmHLVWDWykazy* wykazy, bool swieze, TStrings* nazwy) = 0;
};

// The product buffer's loads, which the products' library registers: whole
// in a sort order, or the changes since the last load. Each reports a
// percent (-1 unknown) and a text.
using THLVPostepBuforaTowarow = std::function<void(int procent, const std::string& tekst)>;
struct THLVLadowanieBuforaTowarow : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVLadowanieBuforaTowarow";
  virtual void WczytajWszystko(TDmHLVWDWykazy* wykazy, uint8_t sortowanie, const THLVPostepBuforaTowarow& postep) = 0;
  virtual void WczytajZmiany(TDmHLVWDWykazy* wykazy, const THLVPostepBuforaTowarow& postep) = 0;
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
