#pragma once
// One contractor: a customer, supplier, producer, card holder or shop of the
// network, in any mix. The row of Kontrahent with its shop row of Sklep,
// the contact persons, the descriptions of KontrOpis, the chosen
// shop-parameter values, the users of a shop and the rebate lists; all of
// them are written in the one transaction of Zapisz, with the change log.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/dictionaries/contractors/Uhlvnrej.h"
#include "backoffice/framework/Dhlvelem.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class TMDataSet;
struct THLVOpcjeKontrahenta;
class THLVRabatyNaTowaryProducenta;
class THLVRabatyNaWybraneTowary;

class TDmHLVKontrahent : public TDmHLVElement {
  HLV_CLASS(TDmHLVKontrahent, TDmHLVElement)
 public:
  TDmHLVKontrahent(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVKontrahent() override;

  TMDataSet* DSSklepUz;  // owned: SUUzId, SUNazwa
  // Edytuj opens the regular-customer form instead of the contractor form.
  bool FormularzStalegoKlienta = false;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KontrId"; }
  bool CzyZmieniony() override;
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;
  void PoNieudanymZapisie() override;
  void UstawSQLOdczytuKopiiSklepu() override;
  void PoWczytaniuKopiiSklepu(bool jakoNowy) override;
  bool Edytuj() override;

  // ---- record ----
  void UstawAkwId(int id);
  std::string PobierzNazwe();
  void UstawNazwe(const std::string& s);
  std::string PobierzNaPrzelewie1();
  void UstawNaPrzelewie1(const std::string& s);
  std::string PobierzNaPrzelewie2();
  void UstawNaPrzelewie2(const std::string& s);
  std::string PobierzSkrot();
  void UstawSkrot(const std::string& s);
  std::string PobierzUlice();
  void UstawUlice(const std::string& s);
  std::string PobierzKod();
  void UstawKod(const std::string& s);
  std::string PobierzMiasto();
  void UstawMiasto(const std::string& s);
  std::string PobierzTelefon();
  void UstawTelefon(const std::string& s);
  std::string PobierzFax();
  void UstawFax(const std::string& s);
  std::string PobierzEMail();
  void UstawEMail(const std::string& s);
  std::string PobierzBank();
  void UstawBank(const std::string& s);
  std::string PobierzKonto();
  void UstawKonto(const std::string& s);
  std::string PobierzNIP();
  void UstawNIP(const std::string& s);
  int PobierzStaly();
  void UstawStaly(int x);
  bool CzyProducent();
  void UstawProducent(bool b);
  bool CzyDostawca();
  void UstawDostawca(bool b);
  long double PobierzRabatDost();
  void UstawRabatDost(long double x);
  int PobierzFormePlatDost();
  void UstawFormePlatDost(int x);
  int PobierzTermPlatDost();
  void UstawTermPlatDost(int x);
  int PobierzCzasRealZam();
  void UstawCzasRealZam(int x);
  bool CzyOdbiorca();
  void UstawOdbiorca(bool b);
  long double PobierzRabatOdb();
  void UstawRabatOdb(long double x);
  int PobierzFormePlatOdb();
  void UstawFormePlatOdb(int x);
  int PobierzTermPlatOdb();
  void UstawTermPlatOdb(int x);
  long double PobierzMaxKredyt();
  void UstawMaxKredyt(long double x);
  int PobierzMaxPoTermPlat();
  void UstawMaxPoTermPlat(int x);
  std::string PobierzKodKarty();
  void UstawKodKarty(const std::string& s);
  std::string PobierzPoprzedniKodKarty();
  bool CzyKartaAktywna();
  void UstawKartaAktywna(bool b);
  TDateTime PobierzTermWaznKarty();
  void UstawTermWaznKarty(TDateTime d);
  int PobierzPoziomRabatu();
  void UstawPoziomRabatu(int x);
  std::string PobierzNrAnalityki();
  void UstawNrAnalityki(const std::string& s);
  std::string PobierzKodKontr();
  void UstawKodKontr(const std::string& s);
  bool CzyZakPracChron();
  void UstawZakPracChron(bool b);
  bool CzyAktywny();
  void UstawAktywny(bool b);
  bool CzyJestSklepem();
  void UstawJestSklepem(bool b);
  int PobierzIdSklepu();
  int PobierzNrSklepu();
  void UstawNrSklepu(int x);
  std::string PobierzNrSeryjny();
  void UstawNrSeryjny(const std::string& s);
  bool CzyBylImport();
  TDateTime PobierzOstImport();
  TDateTime PobierzWymImport();
  void UstawWymImport(TDateTime d);
  bool CzyPelnyImport();
  void UstawPelnyImport(bool b);
  bool PobierzBilansOtwarcia(TDateTime& data, int& kolejny);
  bool CzyBylEksport();
  TDateTime PobierzOstEksport();
  TDateTime PobierzPotwEksport();
  bool CzyJestMagId() const { return FNowaCentrala; }
  int PobierzMagId();
  void UstawMagId(int id);
  int PobierzRole();
  void UstawRole(int rola);
  bool CzyJestKrajId() const { return true; }
  int PobierzKrajId();
  void UstawKrajId(int id);

  // ---- options and points (Rezerwa1, Rezerwa2, description 102) ----
  int PobierzKwotyZakupu();
  void UstawKwotyZakupu(int x);
  int PobierzCenyZakupu();
  void UstawCenyZakupu(int x);
  int PobierzPrzeliczanieVat();
  void UstawPrzeliczanieVat(int x);
  int PobierzPoziomCenSprzedazy();
  void UstawPoziomCenSprzedazy(int x);
  long double PobierzPunkty();
  void UstawPunkty(long double x);
  bool CzyZmienionoPunkty();
  bool CzyBlokadaDostaw();
  void UstawBlokadeDostaw(bool b);
  int PobierzLicznikArtykulow();
  void UstawLicznikArtykulow(int x);
  int PobierzRodzajOkresuRozl();
  void UstawRodzajOkresuRozl(int x);
  int PobierzDlugoscOkresuRozl();
  void UstawDlugoscOkresuRozl(int x);

  // ---- persons ----
  int PobierzLiczbeOsob() const { return static_cast<int>(FOsoby.size()); }
  std::string PobierzOsobe(int pozycja) const;
  int DodajOsobe(const std::string& nazwisko);
  void UsunOsobe(int pozycja);

  // ---- shop-parameter values ----
  TQelSetOfIntegers* PobierzWartosciParametrow();
  void WczytajWartosciParametrow();
  void ZwolnijWartosciParametrow();
  void ZapiszWartosciParametrow(int id, bool nowy);

  // ---- rebate lists, made and loaded on first use ----
  THLVRabatyNaTowaryProducenta* PobierzRabatyNaTowaryProducenta();
  THLVRabatyNaTowaryProducenta* PobierzRabatyDostawcyNaTowaryProducenta();
  THLVRabatyNaWybraneTowary* PobierzRabatyNaWybraneTowary();
  bool CzyRabatyWlaczone();

  // The own firm as a contractor, as seen by the contractor kontrId.
  void WypelnijDanymiFirmy(int kontrId);

  // ---- storage ----
  bool CzyRegulyRabatowe();
  bool CzyZmienilSieTyp();
  std::string OpisTypu();
  bool CzyZmienilaSieRolaSklepu();

  // ---- uniqueness checks ----
  bool CzyNIPPowtarzaSie(int& kontrId, std::string& nazwa, int& ile);
  bool CzyKodKartyPowtarzaSie(int& kontrId, std::string& nazwa);

  // ---- descriptions ----
  // A description longer than its column is cut to it when set.
  static constexpr size_t DlugoscOpisu = 255;
  void WczytajOpisy();
  std::string PobierzOpis(int8_t znaczenie);
  void UstawOpis(int8_t znaczenie, const std::string& tekst);
  std::string PobierzDodatkowyOpis(int grupa, int8_t pozycja);
  void UstawDodatkowyOpis(int grupa, int8_t pozycja, const std::string& tekst);
  void WczytajNumeryRejestracyjne(THLVListaNrRej& lista);
  // Returns how many numbers did not fit into the 30 descriptions.
  int ZapiszNumeryRejestracyjne(const THLVListaNrRej& lista);
  TDateTime PobierzDatePierwszejTransakcji(bool& wlasna, bool& edytowalna, int& sklepId, int& nrSklepu,
                                           std::string& nazwaSklepu);
  void PobierzStatusKontroli(int& stan, TDateTime& data, bool& flaga1, bool& flaga2, bool& flaga3);

  // ---- shop users (at the head office of a network) ----
  void ZaladujUzytkownikowSklepu();
  void PobierzBiezacychUzytkownikowSklepu(TQelSetOfIntegers* zbior);
  void PobierzZbiorUzytkownikowSklepu(TQelSetOfIntegers* zbior);
  void UstawZbiorUzytkownikowSklepu(TQelSetOfIntegers* zbior);
  void WypelnijUzytkownikowSklepu(TQelSetOfIntegers* zbior);
  void SpiszUzytkownikowSklepu(TQelSetOfIntegers* zbior);
  void WybierzUzytkownikowSklepu();
  void UsunUzytkownikaSklepu(int pozycja);
  int PobierzLiczbeUzytkownikowSklepu();
  std::string PobierzNazweUzytkownikaSklepu(int pozycja);
  void ZapiszUzytkownikowSklepu(int id);

 protected:
  void AfterConstruction() override;

 private:
  TMField* Pole(const char* nazwa) const;
  std::string Tekst(const char* nazwa) const;
  void UstawTekst(const char* nazwa, const std::string& s);
  int Liczba(const char* nazwa) const;
  void UstawLiczbe(const char* nazwa, int x);
  void UstawFlage(const char* nazwa, bool b) { UstawLiczbe(nazwa, b ? 1 : 0); }
  void UstawRabat(const char* nazwa, long double x);
  void UstawOpcje(const std::function<void(THLVOpcjeKontrahenta&)>& zmiana);
  void SprawdzPrzedZapisem(int pomijanyId);
  std::string WartosciKolumn(const std::string& separator, bool zNazwami);
  void WstawOpisyIOsoby(int id);
  void WstawSklep(int id);
  void ZapiszRabaty(int id);
  bool CzyCentrala();
  int Opis(int znaczenie) const;  // row of the description, -1 without one
  void UstawOpisZnaczenia(int znaczenie, const std::string& tekst);

  bool FNowaCentrala = false;
  bool FZmienionyLicznik = false;
  // Rezerwa1 and Rezerwa2 as the edit left them, before an update took in
  // the points and counter stored meanwhile: a run repeated after losing to
  // another workstation starts again from the user's values.
  std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>> FRezerwyEdycji;
  std::vector<std::string> FOsoby;  // sorted, no duplicates by letter case
  std::vector<std::string> FOsobyWczytane;
  std::unique_ptr<TQelSetOfIntegers> FWartosciParametrow;
  std::unique_ptr<THLVRabatyNaTowaryProducenta> FRabatyProducenta;
  std::unique_ptr<THLVRabatyNaTowaryProducenta> FRabatyDostawcyProducenta;
  std::unique_ptr<THLVRabatyNaWybraneTowary> FRabatyNaWybraneTowary;
  // The descriptions of meanings up to 9999, in the order read, once read
  // or changed in this edit.
  bool FOpisyOtwarte = false;
  std::vector<std::pair<int, std::string>> FOpisy;
  TQelSetOfIntegers FUzytkownicySklepu{100};
  // The set holds the shop's stored users or the edited ones: only then
  // does a save rewrite the links.
  bool FUzytkownicyZnani = false;
};

// The registration-number dialog (true on OK, numbers changed).
bool EdytujNumeryRejestracyjne(TDmHLVKontrahent* kontrahent, bool edycja);

void UsunKontrahenta(THLVBazaDanych* baza, int id);
void PrzywrocKontrahenta(THLVBazaDanych* baza, int id);
