#pragma once
// One product: its row of Towar with the packaging link of Powiazanie and
// the head-office notes, and on demand its additional codes, parameter
// values and further notes. The export loads product after product into one
// element, so every load drops what the previous product had opened.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/framework/Dhlvelem.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"

class TDmHLVAsortyment;
class TDmHLVJednostka;
class TDmHLVListaKodowWazonych;
class TDmHLVListaKontrahentow;
class TDmHLVMarzownik;
class TDmHLVNazwySkrocone;
class TMField;
class TQelSetOfIntegers;

// The sale prices saved before a promotion (note row 2) and the purchase
// price (row 4): "Id;C|S;prices", Id -1 when none are saved.
class THLVTowStareCeny {
 public:
  THLVTowStareCeny() { Wyczysc(); }
  int Id;
  bool FlagaC;
  long double CenaDet, CenaHurt, CenaDod, CenaNoc;
  void Wyczysc();
  bool CzyUstawione() const { return Id >= 0; }
  bool Koduj(std::string& tekst) const;
  bool Dekoduj(const std::string& tekst);
  bool Wczytaj(TDmHLVWDWykazy* wykazy, int towId);
  // Joins the caller's transaction or holds its own; with znacznik the
  // product is marked as changed in its prices only.
  void Zapisz(TDmHLVWDWykazy* wykazy, int towId, bool znacznik);
};

class THLVTowStaraCenaZak {
 public:
  THLVTowStaraCenaZak() { Wyczysc(); }
  int Id;
  bool FlagaC;
  long double CenaZak;
  void Wyczysc();
  bool CzyUstawione() const { return Id >= 0; }
  bool Koduj(std::string& tekst) const;
  bool Dekoduj(const std::string& tekst);
  bool Wczytaj(TDmHLVWDWykazy* wykazy, int towId);
  void Zapisz(TDmHLVWDWykazy* wykazy, int towId, bool znacznik);
};

class TDmHLVTowar : public TDmHLVElement, public THLVTowarDoKodu {
  HLV_CLASS(TDmHLVTowar, TDmHLVElement)
 public:
  TDmHLVTowar(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVTowar() override;

  TKMQuery* QStany;     // owned: the stock per warehouse, opened on first use
  TKMQuery* QDodKody;   // owned: the additional codes, opened on first use
  TKMQuery* QWartosci;  // owned: the parameter values, opened on first use

  // A new product takes its margins from the assortment in its form.
  bool MarzaZAsortymentu = true;
  // Working state of ZnajdzWolnyKodCKU and its ordering events.
  TMField* PoleCKU = nullptr;
  std::string BiezacyCKU;

  // Configuration copies taken at construction.
  int DomyslnyAsortyment = -1;
  int DomyslnaJM = -1;
  std::string DomyslnaStawka;
  std::string PrefiksCKU;
  long double DomyslnyRabatNaKasach = 0;
  bool UlamkoweStawkiVat = false;
  bool AutomatycznePLU = false;
  bool BlokadaSkrotu = false;
  bool BlokadaStawki = false;
  bool RachunekMarzy = false;
  bool RachunekRabatuHurtowego = false;
  bool RachunekNarzutuNocnego = false;
  int DomyslnaCenaOtwarta = 0;
  bool WysylacNowyNaKasy = false;
  bool CenySpOdCenyZak = false;

  // Set when a head-office note was written; the save then rewrites it.
  bool ZmienionyKCStatus = false;
  bool ZmienionyKCCenySp = false;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "TowId"; }
  // Pending parameter values alone do not count.
  bool CzyZmieniony() override;
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  // Refuses (EHLVWDError 2820) a change of the main code, type, short name or
  // rate of a product on tills before the product row is written.
  void AktualizujWBazie(int id) override;
  // What the tills must hear of: changed prices, changed other data.
  void SprawdzZmianyDlaKas(bool& cen, bool& inne);

  // The element's short-name rules, made and loaded on first use.
  TDmHLVNazwySkrocone* GetNazwySkrocone();
  // The product's suppliers, made and read on first use, with the product's
  // purchase price and rebate of each; rows added or removed in it are the
  // product's suppliers after the save. Freed by every read and release.
  TDmHLVListaKontrahentow* GetListaDostawcow();

  // Borrowed from the caller; without it a check makes and frees its own.
  TDmHLVListaKodowWazonych* ListaKodowWazonych = nullptr;
  // The shops the product card's quick reports run for; the cross-shop
  // comparison fills it before it opens the card.
  TQelSetOfIntegers SklepyRaportow{100};
  // 0, or the number of the first failed check with its text in tekst. On
  // success the main code is kept trimmed and a weighted product may have
  // gained its short code as an additional code.
  int SprawdzDane(std::string& tekst);
  // Raises the failed check as EHLVWDError and drops the parameter values
  // that do not belong to the product's category.
  void SprawdzIPrzygotuj();

  // ---- fields ----
  int GetAsId();
  void SetAsId(int id);
  int GetArtId() override;
  void SetArtId(int id);
  int GetJMId();
  void SetJMId(int id);
  // A unit defined in its card becomes the product's unit; true when one
  // was stored (Uhlvtowk.cpp). The events prefill and take over the unit.
  bool DodajNowaJednostke();
  std::function<void(TDmHLVTowar*, TDmHLVJednostka*)> PrzedNowaJednostka;
  std::function<void(TDmHLVTowar*, TDmHLVJednostka*)> PoNowejJednostce;
  // Called by the assortment list chosen from the product's card around an
  // assortment added there: before its card opens and once it is stored.
  std::function<void(TDmHLVTowar*, TDmHLVAsortyment*)> PrzedNowymAsortymentem;
  std::function<void(TDmHLVTowar*, TDmHLVAsortyment*)> PoNowymAsortymencie;
  // The same for a category defined in its card; with categories assigned
  // to assortments (parameter 61) the product's assortment gets it too.
  bool DodajNowaKategorie();
  int GetKatId();
  void SetKatId(int id);
  int GetProducent() override;
  void SetProducent(int id);
  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  std::string GetSkrot();
  void SetSkrot(const std::string& skrot);
  void WyczyscSkrot();
  std::string GetKod();
  void SetKod(const std::string& kod);
  int GetTypTowaru();
  void SetTypTowaru(int typ);
  std::string GetIndeks1();
  void SetIndeks1(const std::string& s);
  std::string GetIndeks2();
  void SetIndeks2(const std::string& s);
  std::string GetOpis1() { return Tekst(FOpis[0]); }
  std::string GetOpis2() { return Tekst(FOpis[1]); }
  std::string GetOpis3() { return Tekst(FOpis[2]); }
  std::string GetOpis4() { return Tekst(FOpis[3]); }
  void SetOpis1(const std::string& s) { UstawOpis(0, s); }
  void SetOpis2(const std::string& s) { UstawOpis(1, s); }
  void SetOpis3(const std::string& s) { UstawOpis(2, s); }
  void SetOpis4(const std::string& s) { UstawOpis(3, s); }
  int GetTermWazn();
  void SetTermWazn(int dni);
  long double GetCenaEw();
  void SetCenaEw(long double x);
  long double GetCenaDet();
  void SetCenaDet(long double x);
  long double GetCenaHurt();
  void SetCenaHurt(long double x);
  long double GetCenaNoc();
  void SetCenaNoc(long double x);
  long double GetCenaDod();
  void SetCenaDod(long double x);
  int GetCenaOtwarta();
  void SetCenaOtwarta(int x);
  bool GetWysylacNaKasy();
  void SetWysylacNaKasy(bool b);
  int GetPrefPLU();
  void SetPrefPLU(int x);
  bool CzyJestStawka();
  short GetStawka();
  void SetStawka(short stawka);
  short GetPoprzedniaStawka();
  long double GetIleWZgrzewce();
  void SetIleWZgrzewce(long double x);
  long double GetIleWCalosci();
  void SetIleWCalosci(long double x);
  bool GetAktywny();
  void SetAktywny(bool b);
  TDateTime GetZmiana();
  int GetOpakId();
  void SetOpakId(int id);
  long double GetIleWOpak();
  void SetIleWOpak(long double x);
  bool GetTandem();
  void SetTandem(bool b);
  int GetWaga() { return NieUjemna(FWaga); }
  void SetWaga(int x) { UstawNieUjemna(FWaga, x); }
  int GetSzerokosc() { return NieUjemna(FSzerokosc); }
  void SetSzerokosc(int x) { UstawNieUjemna(FSzerokosc, x); }
  int GetWysokosc() { return NieUjemna(FWysokosc); }
  void SetWysokosc(int x) { UstawNieUjemna(FWysokosc, x); }
  int GetGlebokosc() { return NieUjemna(FGlebokosc); }
  void SetGlebokosc(int x) { UstawNieUjemna(FGlebokosc, x); }
  std::string GetCKU();
  void SetCKU(const std::string& s);
  bool GetAkcyzowy();
  void SetAkcyzowy(bool b);
  bool GetPrzeznaczenieUE() { return BitPrzeznaczenia(1); }
  void SetPrzeznaczenieUE(bool b) { UstawBitPrzeznaczenia(1, b); }
  bool GetPrzeznaczeniePozaUE() { return BitPrzeznaczenia(2); }
  void SetPrzeznaczeniePozaUE(bool b) { UstawBitPrzeznaczenia(2, b); }

  std::string GetNazwaJednostki();
  int GetPrecyzjaJednostki();
  std::string GetNazwaArtykulu();
  bool ObliczCeneZaCalosc(long double& wynik, long double cena);

  // ---- margins, discounts and recomputation (Dhlvtowc.cpp) ----
  // Fractions in the configured forms, whatever form they are stored in.
  long double GetMarza();
  void SetMarza(long double x);
  long double GetMarzaHurt();
  void SetMarzaHurt(long double x);
  long double GetMarzaNoc();
  void SetMarzaNoc(long double x);
  long double GetHurtRabat();
  void SetHurtRabat(long double x);
  long double GetNocNarzut();
  void SetNocNarzut(long double x);
  // What the current prices give; ok is false for a price below 0.01 or a
  // result out of range.
  long double GetMarzaEfektywna(bool& ok);
  long double GetMarzaHurtEfektywna(bool& ok);
  long double GetMarzaNocEfektywna(bool& ok);
  long double GetHurtRabatEfektywny(bool& ok);
  long double GetNocNarzutEfektywny(bool& ok);
  long double GetCenaZakZKosztami();
  long double GetCenaSpZKosztami();
  // tryb: what changed: 1 rate, 2 purchase price, 3 margin, 4 wholesale
  // modifier, 5 night modifier, 6 retail price (7, 8: nothing to do).
  void PrzeliczCenyWgMarz(unsigned char tryb);
  void UstawMarzeZAsortymentu();

  // ---- stock per warehouse (Dhlvtowc.cpp) ----
  void OtworzStany();
  long double GetStanRazem();
  long double GetBlokadaRazem();
  long double GetStanMag(int magId, bool zBlokada);
  long double GetCenaMag(int magId);
  long double GetMaxCenaMag();
  // The stock list's texts: stock and limits need the stock right, the
  // warehouse price the purchase-price right to be seen; the price can be
  // typed without it.
  void QStanyFieldsIloscGetText(TMField* pole, std::string& tekst, bool wyswietlany);
  void QStanyFieldsCenaMagGetText(TMField* pole, std::string& tekst, bool wyswietlany);
  void QStanyFieldsIloscSetText(TMField* pole, const std::string& tekst);
  void QStanyFieldsCenaMagSetText(TMField* pole, const std::string& tekst);

  // ---- logistics, blocks, head-office notes ----
  bool GetBlokDostawcow() { return BlokadaCentrali(FBlokDostawcow); }
  void SetBlokDostawcow(bool b) { UstawFlage(FBlokDostawcow, b); }
  bool GetBlokCenyZak() { return BlokadaCentrali(FBlokCenyZak); }
  void SetBlokCenyZak(bool b) { UstawFlage(FBlokCenyZak, b); }
  bool GetBlokCenSp() { return BlokadaCentrali(FBlokCenSp); }
  void SetBlokCenSp(bool b) { UstawFlage(FBlokCenSp, b); }
  bool GetBlokZmian() { return BlokadaCentrali(FBlokZmian); }
  void SetBlokZmian(bool b) { UstawFlage(FBlokZmian, b); }
  int GetNrDrukarki();
  void SetNrDrukarki(int nr);
  int GetSledzPartii();
  void SetSledzPartii(int x);
  int GetObslugaPartii();
  void SetObslugaPartii(int x);
  bool GetUkrycNaKasie();
  void SetUkrycNaKasie(bool b);

  unsigned char GetSkladowanie();
  void SetSkladowanie(unsigned char x);
  long double GetIleNaPalecie();
  void SetIleNaPalecie(long double x);
  std::string GetKodDlaZamowien();
  void SetKodDlaZamowien(const std::string& kod);
  void PoprawKodDlaZamowien();
  long double GetUbytki();
  void SetUbytki(long double x);
  long double GetRabatNaKasach();
  void SetRabatNaKasach(long double x);
  long double GetMinRabatZReki();
  void SetMinRabatZReki(long double x);
  long double GetMaxRabatZReki();
  void SetMaxRabatZReki(long double x);

  // The next free central code under PrefiksCKU, or "" when none is left.
  std::string ZnajdzWolnyKodCKU();
  // The search's order: trimmed codes without regard to letter case.
  void QCKUCacheCurrentValue(TMCustomDataSet* zbior);
  void QCKUCompareCurrentValue(TMCustomDataSet* zbior, TMDSCompareResult& wynik);
  void OdczytajKCStatus(int& status, TDateTime& data, bool& centralny, bool& zweryfikowany, bool& znacznik4);
  void UstawKCStatus(int status);
  bool OdczytajKCCenySp(bool& rodzaj2, long double& marzaMin, long double& marzaMax, bool& znacznik1,
                        long double& marza, bool& bezZnacznika2);
  void ZapiszKCCenySp(long double marzaMin, long double marzaMax, long double marza);

  // ---- additional codes (0-based index) ----
  void OtworzKodyDodatkowe();
  int GetIloscKodowDod();
  std::string GetKodDod(int i);
  std::string GetSkrotKoduDod(int i);
  int GetPrefPLUKoduDod(int i);
  unsigned char GetPoziomCenKoduDod(int i);
  long double GetIleWKodzie(int i);
  bool CzyKodDodZapisany(int i);
  bool CzyKodDodWyslany(int i);
  int DodajKodDod(const std::string& kod, const std::string& skrot);
  void SetSkrotKoduDod(int i, const std::string& skrot, bool straz);
  void SetPrefPLUKoduDod(int i, int plu, bool straz);
  void SetPoziomCenKoduDod(int i, unsigned char poziom, bool straz);
  void SetIleWKodzie(int i, long double x, bool straz);
  void UsunKodDod(int i, bool straz);
  // Raises EHLVWDError 2933 when the current code row came from the head office.
  void SprawdzKodDodZCentrali();
  void QDodKodyUpdateRecord(TKMQuery* sender, TMUpdateKind rodzaj, TMUpdateResult& akcja, bool& przerwij);

  // ---- parameter values ----
  void OtworzWartosciParametrow();
  bool ZnajdzWartoscParametru(int parId, int& wartosc);
  int GetWartoscParametru(int parId) override;
  void SetWartoscParametru(int parId, int wartosc);
  void SpiszParametryZWartoscia(TQelSetOfIntegers* zbior);
  void UsunWartosciSpozaZbioru(TQelSetOfIntegers* zbior);

  // ---- notes and other note rows; the save calls the Zapisz* ones ----
  std::string GetNotatki();
  void SetNotatki(const std::string& s);
  void ZapiszNotatki(int id, bool nowy);
  std::string GetUwagiDoDostaw();
  void SetUwagiDoDostaw(const std::string& s);
  void ZapiszUwagiDoDostaw(int id, bool nowy);
  std::string GetZdjecie();
  void SetZdjecie(const std::string& s);
  void ZapiszZdjecie(int id, bool nowy);
  std::string GetAtrybuty();
  // Does not mark the attributes read: the window always reads them first.
  void SetAtrybuty(const std::string& s);
  void ZapiszAtrybuty(int id, bool nowy);
  void WczytajKoszty();
  long double GetKosztTransportu();
  long double GetKosztPrzechowywania();
  long double GetKosztyInne();
  void ZapiszKoszty(int id, bool nowy);
  void ZapiszKCStatusIKCCenySp(int id, bool nowy);
  long double KosztTransportu = 0;
  long double KosztPrzechowywania = 0;
  long double KosztyInne = 0;

  // ---- fields shared with the head office and across an article's sizes ----
  // Read once per element, also across product loads.
  std::string GetSpecjalneBlokadyWSklepie();
  // Copies the fields of pola from wzor, skipping fields this shop may not
  // change; the flags tell what the caller has to save.
  void KopiujPolaWspolneArtykulu(const THLVPolaTowaru& pola, TDmHLVTowar* wzor,
                                 const THLVPolaTowaru& blokowaneZmiana, const THLVPolaTowaru& blokowaneCentralne,
                                 bool& zmienionyTowar, bool& zmienioneStareCeny, bool& zmienionaStaraCenaZak);

  // ---- saved pre-promotion prices, read on first use ----
  THLVTowStareCeny* GetStareCeny();
  THLVTowStaraCenaZak* GetStaraCenaZak();
  void ZwolnijStareCeny();
  void ZwolnijStaraCeneZak();

 protected:
  void AfterConstruction() override;

 private:
  std::string Tekst(TMField* pole);
  int IdZPola(TMField* pole);
  void UstawId(TMField* pole, int id, bool ujemnyJakoNull);
  void UstawOpis(int i, const std::string& s);
  int NieUjemna(TMField* pole);
  void UstawNieUjemna(TMField* pole, int x);
  void UstawFlage(TMField* pole, bool b);
  bool Flaga(TMField* pole);
  bool BitPrzeznaczenia(int bit);
  void UstawBitPrzeznaczenia(int bit, bool b);
  bool BlokadaCentrali(TMField* pole);
  void UstawRezerwa2(int pozycja, long double x);
  bool CzyMaKodyDodatkowe();
  template <class F>
  auto NaWierszuKodu(int i, F czytaj, decltype(czytaj()) domyslna) -> decltype(czytaj());
  void ZmienKodDod(int i, bool straz, const std::function<void()>& zmiana);
  std::string NazwaZSlownika(const char* tabela, const char* kolumnaId, TMField* pole, int& wczytanyId,
                             std::string& wczytana);

  TMField* FAsId = nullptr;
  TMField* FArtId = nullptr;
  TMField* FJMId = nullptr;
  TMField* FKatId = nullptr;
  TMField* FProducent = nullptr;
  TMField* FNazwa = nullptr;
  TMField* FSkrot = nullptr;
  TMField* FKod = nullptr;
  TMField* FTypTowaru = nullptr;
  TMField* FIndeks1 = nullptr;
  TMField* FIndeks2 = nullptr;
  TMField* FOpis[4] = {};
  TMField* FTermWazn = nullptr;
  TMField* FMarza = nullptr;
  TMField* FHurtRabat = nullptr;
  TMField* FNocNarzut = nullptr;
  TMField* FOpcjaMarzy = nullptr;
  TMField* FOpcjaRabatu = nullptr;
  TMField* FOpcjaNarzutu = nullptr;
  TMField* FCenaEw = nullptr;
  TMField* FCenaDet = nullptr;
  TMField* FCenaHurt = nullptr;
  TMField* FCenaNoc = nullptr;
  TMField* FCenaDod = nullptr;
  TMField* FCenaOtwarta = nullptr;
  TMField* FPoziomCen = nullptr;
  TMField* FPrefPLU = nullptr;
  TMField* FStawka = nullptr;
  TMField* FIleWZgrzewce = nullptr;
  TMField* FIleWCalosci = nullptr;
  TMField* FKodZgrzewki = nullptr;
  TMField* FAktywny = nullptr;
  TMField* FZmiana = nullptr;
  TMField* FOpakId = nullptr;
  TMField* FIleWOpak = nullptr;
  TMField* FTandem = nullptr;
  TMField* FWaga = nullptr;
  TMField* FSzerokosc = nullptr;
  TMField* FWysokosc = nullptr;
  TMField* FGlebokosc = nullptr;
  TMField* FCKU = nullptr;
  TMField* FBlokDostawcow = nullptr;
  TMField* FBlokCenyZak = nullptr;
  TMField* FBlokCenSp = nullptr;
  TMField* FBlokZmian = nullptr;
  TMField* FRezerwa1 = nullptr;
  TMField* FRezerwa2 = nullptr;
  TMField* FNrDrukarki = nullptr;
  TMField* FSledzPartii = nullptr;
  TMField* FObslugaPartii = nullptr;
  TMField* FKCStatus = nullptr;
  TMField* FKCCenySp = nullptr;
  TMField* FAkcyzowy = nullptr;
  TMField* FPrzeznaczenie = nullptr;
  TMField* FUkrycNaKasie = nullptr;

  // A note cache: its text and whether it was read.
  struct TNotatka {
    std::string Tekst;
    bool Wczytana = false;
  };
  void UstawNotatki(bool wczytane);
  std::string CzytajNotatke(TNotatka& n, int kolejnosc);
  void UstawNotatke(TNotatka& n, const std::string& s);
  void ZapiszNotatke(TNotatka& n, int kolejnosc, int id, bool nowy);
  void UsunNotatki(int id, const std::string& warunek);
  void WstawNotatke(int id, int kolejnosc, const std::string& wartosc);
  TNotatka FNotatki, FUwagi, FZdjecie, FAtrybuty;
  // The save's shared steps: the six note savers, the packaging link, one
  // additional code row (the list's current one), the parameter values.
  void ZapiszWszystkieNotatki(int id, bool nowy);
  void WstawPowiazanie(int id);
  void WstawKodDod(int id, int kolejnosc);
  void WstawWartosciParametrow(int id);
  void ZapiszKodyDodatkowe(int id, bool naKasach, bool& cen, bool& inne);
  void ZapiszStany(int id);
  bool FKosztyWczytane = false;
  std::string SkrotKodu(const std::string& skrot, int pozycja);
  TDmHLVMarzownik* Marzownik(unsigned char rodzaj);
  void ZaStanami(const std::function<void()>& wiersz);
  std::unique_ptr<TDmHLVMarzownik> FMarzownik[3];
  std::unique_ptr<TDmHLVNazwySkrocone> FNazwySkrocone;
  std::unique_ptr<TDmHLVListaKontrahentow> FListaDostawcow;
  void ZapiszDostawcow(int id, bool nowy);
  std::unique_ptr<THLVTowStareCeny> FStareCeny;
  std::unique_ptr<THLVTowStaraCenaZak> FStaraCenaZak;

  bool FSpecjalneBlokadyWczytane = false;
  std::string FSpecjalneBlokady;

  // The unit and article names, read once per id.
  int FJednostkaId = -1;
  std::string FNazwaJednostki;
  int FPrecyzjaJednostki = 3;
  int FArtykulId = -1;
  std::string FNazwaArtykulu;
};

// Reloads one product changed after the given time (0: whatever its time)
// into the module's product buffer; without a buffer there is nothing to
// reload, and its first use loads it whole.
void WczytajTowarDoBufora(TDmHLVWDWykazy* wykazy, int towId, TDateTime zmiana);
// The same inside the transaction that saved the product: once that
// transaction is lost, the product is read again from what stays stored.
void WczytajZapisanyTowarDoBufora(TDmHLVWDWykazy* wykazy, int towId);

// Whether a till holds the product (a KasTow row not marked -1).
bool CzyTowarNaKasach(THLVBazaDanych* baza, int towId);
// Deletion makes the product inactive; it refuses (EHLVWDError 2868) a
// head-office product in a shop and (2867) goods with stock or a block.
// Both join the caller's transaction or run in their own.
void UsunTowar(TDmHLVWDWykazy* wykazy, int towId);
void PrzywrocTowar(TDmHLVWDWykazy* wykazy, int towId);
// Asks before restoring a product whose rate is no longer configured.
bool CzyMoznaPrzywrocicTowar(TDmHLVWDWykazy* wykazy, int towId);

// 1 and 2 stay, anything else is 0 (a fixed price).
int CenaOtwartaZLiczby(int x);

// Rezerwa1: "storage kind;units per pallet;code printed on orders".
void RozbierzDaneLogistyczne(const std::string& tekst, unsigned char& skladowanie, long double& ileNaPalecie,
                             std::string& kod);
void OdczytajDaneLogistyczne(TMField* pole, unsigned char& skladowanie, long double& ileNaPalecie,
                             std::string& kod, bool poprzednia);
std::string ZlozDaneLogistyczne(int skladowanie, const std::string& kod, long double ileNaPalecie);
void ZapiszDaneLogistyczne(TMField* pole, int skladowanie, const std::string& kod, long double ileNaPalecie);
// Rezerwa2: "losses;till discount;lowest manual;highest manual", each a
// fraction rounded to 4 decimals within 0..0.9999.
void RozbierzRezerwa2(const std::string& tekst, long double& ubytki, long double& rabatNaKasach,
                      long double& minRabat, long double& maxRabat);
void OdczytajRezerwa2(TMField* pole, long double& ubytki, long double& rabatNaKasach, long double& minRabat,
                      long double& maxRabat, bool poprzednia);
std::string ZlozRezerwa2(long double ubytki, long double rabatNaKasach, long double minRabat, long double maxRabat);
void ZapiszRezerwa2(TMField* pole, long double ubytki, long double rabatNaKasach, long double minRabat,
                    long double maxRabat);

// A stored modifier (value and form-flag columns) in the wanted form.
long double OdczytajMarze(TMField* wartosc, TMField* opcja, bool od100);
long double OdczytajRabatHurtowy(TMField* wartosc, TMField* opcja, bool od100);
long double OdczytajNarzutNocny(TMField* wartosc, TMField* opcja, bool od100);

// The head-office notes: purchase status "S;yyyymmdd;C|L;T|N;C|L" and the
// sale-price control "kind;price;min %;max %;T|N;margin %;T|N".
void OdczytajKCStatus(const std::string& tekst, int& status, TDateTime& data, bool& centralny, bool& zweryfikowany,
                      bool& znacznik4);
std::string ZlozKCStatus(int status, TDateTime data, bool centralny, bool zweryfikowany, bool znacznik4);
void OdczytajKCCenySp(const std::string& tekst, int& rodzaj, long double& cena, long double& marzaMin,
                      long double& marzaMax, bool& znacznik1, long double& marza, bool& znacznik2);
std::string ZlozKCCenySp(int rodzaj, long double cena, long double marzaMin, long double marzaMax, bool znacznik1,
                         long double marza, bool znacznik2);
