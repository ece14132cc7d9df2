#pragma once
// The list of documents: rows of Dok (or of the shops' copies in SklepDok)
// narrowed by state, three date ranges, warehouse, contractor, product,
// shops, till, payment form and option, with the columns a kind of document
// has. The base answers every kind question with "no such column"; the list
// by kind and the settled-documents list answer for their documents. The
// query is one text built from the settings, the answers, the shown columns
// and the engine kind, with four macros a subclass fills:
//
//   :DodatkowePola  :DodatkoweTabele  :DodatkoweWarunki  :KolejnoscSortowania
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvlist.h"
#include "platform/rtl/DateTime.h"

class TDmHLVDokument;
class TDmHLVListaDokumentowBase;
class THLVFormyPlatnosci;
class TMCustomDataSet;
class TMField;
class TStrings;

// A span of document dates chosen by kind: 0 all, 1 today, 2 the last N
// days, 3 from a date, 4 between two dates, 5 payable up to today plus N
// days, 6 payable up to a date (5 and 6 only where the list is settled by
// payments: DlaRozliczen).
struct TZakresListyDokumentow {
  explicit TZakresListyDokumentow(uint8_t ktoraData);

  uint8_t KtoraData;
  uint8_t JakiZakres = 0;
  int32_t IleOstatnichDni = 7;
  bool PrzyszloscTez = true;
  TDateTime DataPoczatkowa = 0;
  TDateTime PoczatekZakresu = 0;
  TDateTime KoniecZakresu = 0;
  int32_t TerminPlatnosci = 0;
  TDateTime DataPlatnosci = 0;

  void UstawDomyslne(bool DlaRozliczen);
  void Normalizuj(bool DlaRozliczen);
  // Everything but KtoraData.
  void Kopiuj(const TZakresListyDokumentow& inny);
  // 0 for a side without a bound.
  void Granice(TDateTime& od, TDateTime& do_) const;
  void UstawZakresListy(TDmHLVListaDokumentowBase* lista, bool DlaRozliczen);
  void OpisZakresu(std::string& etykieta, std::string& opis, bool DlaRozliczen);
  // The named default under the user's "Wykazy\ZakresListyDokumentow".
  void WczytajZakres(const std::string& nazwa, bool DlaRozliczen);
  void ZapiszZakres(const std::string& nazwa) const;
  // The range dialog on a copy (placement under "Okna\" + nazwa); only OK
  // replaces the record. EdytujZakres normalises it whatever the answer.
  bool WybierzZakres(const std::string& nazwa, bool DlaRozliczen);
  bool EdytujZakres(const std::string& nazwa, bool DlaRozliczen);
};

std::string LiteraZakresu(uint8_t jakiZakres);
uint8_t ZakresZLitery(const std::string& tekst, bool DlaRozliczen);
std::string DataDoRejestru(TDateTime data);
TDateTime DataZRejestru(const std::string& tekst);

// One column of documents linked to the listed one (DokPow1..3).
struct THLVKolumnaPowiazan {
  std::vector<int> Typy;  // kinds the linked document may have; empty: any
  std::string Tytul;
  std::string Pole;
  int NrKolumny = -1;
  std::string Tabela;   // "Rozlicza" or "Zaleznosc"
  std::string Prefiks;  // "Rozliczany" or "Poprzedni"
  bool WlasneWiersze = false;
  bool PrzezPoprzedni = false;
};

// One extra amount column (Kwota1..Kwota12, Gotowka).
struct THLVKolumnaKwoty {
  int NrKolumny = -1;
  std::string Tytul;
  std::string Pole;
  std::string Wyrazenie;
};

using THLVTekstSklepuEvent = std::function<void(TDmHLVListaDokumentowBase* lista, std::string& tekst, int sklepId)>;

class TDmHLVListaDokumentowBase : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaDokumentowBase, TDmHLVListaElementow)
 public:
  // A missing parameter 117 or 339 raises and the list is not made.
  TDmHLVListaDokumentowBase(const TKlucz& klucz, TComponent* owner, bool bezBuforowania, TDmHLVWDWykazy* wykazy);
  ~TDmHLVListaDokumentowBase() override;

  static constexpr int LiczbaKolumn = 48;
  static constexpr int LiczbaTekstow = 130;

  uint8_t FiltrAktywnych = 0;
  bool ZmianaFiltraAktywnych = true;
  TDateTime OkresOd = 0, OkresDo = 0;
  TDateTime OkresDodOd = 0, OkresDodDo = 0;
  TDateTime OkresPomOd = 0, OkresPomDo = 0;
  bool ZmianaOkresuDod = false;
  bool ZmianaOkresuPom = false;
  TZakresListyDokumentow Zakres{0};
  TZakresListyDokumentow ZakresDod{1};
  TZakresListyDokumentow ZakresPom{2};
  bool ZakresUstawiony = false;
  int32_t FiltrMagazynu = -1;
  bool ZmianaFiltraMagazynu = true;
  int32_t FiltrKontrahenta = -1;
  bool ZmianaFiltraKontrahenta = true;
  int32_t FiltrTowaru = -1;
  bool JedenSklep = false;
  int32_t FiltrKasy = -1;
  bool ZmianaFiltraKasy = true;
  int32_t FiltrFormyPlatnosci = -1;
  int32_t FiltrOpcji = -1;
  TQelSetOfIntegers* WybraneId = nullptr;  // not owned
  std::bitset<LiczbaKolumn> KolumnyListy;
  std::bitset<LiczbaTekstow + 1> KolumnyTekstow;  // 1..130
  bool KomentarzSQL = false;
  bool KierowcaINrRejestracyjny = false;
  int32_t DostawyWDrodze = 0;
  THLVTekstSklepuEvent OnTekstSklepu;

  // ---- the framework's slots ----
  void WczytajElement(TDmHLVElement* element) override;
  bool CzyPoleSortowania(std::string& pole) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Dokument"; }
  void NazwaPolaKlucza(std::string& nazwa) override;
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PoOtwarciu(bool pelne) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int) override { return false; }
  bool PrzywrocElement(int) override { return false; }
  bool GetIdentyfikatory(int& sklepId, int& id) override;

  // ---- what a kind of document has ----
  virtual int GetDokumentRozliczajacy() { return -1; }
  virtual bool CzyWszystkieTypy() = 0;
  virtual void PobierzTypy(TQelSetOfIntegers& typy) = 0;
  virtual uint8_t GetZakresTypow() { return 0; }
  virtual int GetFiltrKontrahenta() { return FiltrKontrahenta; }
  virtual bool CzyZmianaFiltraKontrahenta() { return ZmianaFiltraKontrahenta; }
  virtual int GetFiltrTowaru() { return FiltrTowaru; }
  virtual bool CzyFiltrTowaru() { return false; }
  virtual TQelSetOfIntegers* GetFiltrSklepow();
  virtual bool CzyKolumnaKasy(uint8_t& rodzaj) {
    rodzaj = 1;
    return false;
  }
  virtual bool CzyFiltrKasy(uint8_t& rodzaj) {
    rodzaj = 1;
    return false;
  }
  virtual int GetFiltrKasy();
  virtual bool CzyZmianaFiltraKasy();
  virtual bool CzyFiltrFormyPlatnosci() { return false; }
  virtual bool CzyZmianaOkresuDod() { return ZmianaOkresuDod; }
  virtual bool CzyZmianaOkresuPom() { return ZmianaOkresuPom; }
  virtual bool CzyZmianaFiltraOpcji() { return true; }
  virtual int GetFiltrOpcji() { return FiltrOpcji; }
  // The option filter: its label, its values as "name=value" lines and the
  // option column 1..4 it filters.
  virtual bool OpisFiltraOpcji(std::string& etykieta, TStrings* wartosci, int& nrOpcji);
  // True: the settlement amounts are kept with the opposite sign.
  virtual bool NazwyKolumnRozliczen(std::string& doZaplaty, std::string& zaplacono, uint8_t& rodzaj);
  virtual void NazwyKolumnKwot(bool tylkoDomyslne, std::string& przychBrutto, std::string& rozchBrutto,
                               std::string& netto, std::string& brutto, std::string& nettoDet,
                               std::string& bruttoDet, bool& nettoPoNastepnym);
  virtual void NazwyKolumnKwotMag(bool tylkoDomyslne, std::string& nettoMag, std::string& bruttoMag);
  virtual bool KolumnaPowiazan(int n, bool& domyslnieWidoczna, THLVKolumnaPowiazan& kolumna);
  virtual bool CzyPrzecena() { return false; }
  virtual void NazwyKolumnDat(bool tylkoDomyslne, std::string& dataDod, std::string& dataPom);
  virtual void NazwyKolumnRekl(bool tylkoDomyslne, std::string& dniDoZak, std::string& ileDniZak);
  virtual bool CzyKolumnaTerminu(bool) { return false; }
  // For Data, DataDod and DataPom the field Param1..6 with the time of day
  // in minutes; 0 none.
  virtual void PolaCzasuDat(int& data, int& dataDod, int& dataPom);
  virtual bool CzyKolumnaKasjera(int& typDok);
  virtual bool CzyKwotyUjemne() { return false; }
  virtual std::string WarunekOkresu(bool od, uint8_t ktora);
  virtual std::string WarunekOpcji(int nrOpcji);
  virtual void NazwaKolumnyOpcji(int n, bool& domyslnieWidoczna, std::string& nazwa);
  virtual void TekstOpcji(TMField* pole, int n, std::string& tekst, bool doWyswietlenia);
  virtual void NazwaKolumnyTekstu(int n, bool& domyslnieWidoczna, std::string& nazwa);
  virtual void TekstTekstu(int n, const std::string& tekst, std::string& wynik, bool pusty);
  virtual void NazwaKolumnyRazem(bool& domyslnieWidoczna, std::string& nazwa);
  virtual bool CzyKolumnaNrFaktury() { return false; }
  // The sums under the list over the rows at pozycje (all when null), for
  // the columns named in sekcje.
  virtual void UstawPodsumowania(bool, TQelSetOfIntegers*, const std::vector<std::string>*) {}
  virtual bool OpisPodsumowania(std::string& opis, const std::string&, bool) {
    opis.clear();
    return false;
  }
  virtual bool KolumnaKwotyDodatkowej(int n, bool& domyslnieWidoczna, THLVKolumnaKwoty& kolumna);
  virtual void WyrazenieDoZaplaty(std::string& wynik);
  virtual void WyrazenieZaplacono(int dokumentRozliczajacy, std::string& wynik);
  virtual void WyrazeniePozostalo(int dokumentRozliczajacy, std::string& wynik);
  virtual bool CzyKopieSklepow() { return false; }
  virtual bool CzyDokumentyRozliczane(bool& zakup, bool) {
    zakup = false;
    return false;
  }
  virtual bool CzyWszystkieSklepy();

  void UstawZakresZewnetrzny() { ZakresUstawiony = true; }
  int16_t GetTypDokBiezacego();
  int GetSklepIdBiezacego();
  int GetFiltrFormyPlatnosci();
  bool PobierzIdentyfikatory(int& sklepId, int& id) { return GetIdentyfikatory(sklepId, id); }
  // The text after "from" of the subqueries of one related-document column.
  void ZapytanieDokumentowPowiazanych(const std::vector<int>& typy, const std::string& tabela,
                                      const std::string& prefiks, bool wlasneWiersze, bool przezPoprzedni,
                                      std::string& wynik);

  // Display texts of the query's fields.
  void QueryFieldsDataGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsDataDodGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsDataPomGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsZmianaGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsFormaPlatGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsTypDokGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsKwotaGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsTekstGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsRozliczeniaGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsOpcjaGetText(int n, TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsPrzychRozchGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsNrSklepuGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsNrFakturyGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);
  void QueryFieldsCharakterKontrahentaGetText(TMField* pole, std::string& tekst, bool doWyswietlenia);

 protected:
  // The fields are declared here, not described by the server: which
  // columns the text selects changes with every refresh.
  bool PolaZOpisuSQL() const override { return false; }
  // The field of that name, added with the type when the query has none.
  TMField* ZapewnijPole(const std::string& nazwa, int typ);
  // "SD." for shop copies, else "D.".
  std::string Prefiks() { return CzyKopieSklepow() ? "SD." : "D."; }
  // "top 1 " on the engines that know it.
  std::string Top();
  bool Postgres();
  void UstawMakro(const std::string& nazwa, const std::string& wartosc);

 private:
  void DodajCzasDnia(int ktoraData, std::string& tekst);
  TMField* PoleParam(int n);
  std::string KwotaTekst(TMField* pole, bool odwroc);

  std::unique_ptr<TQelSetOfIntegers> FFiltrSklepow;
  std::unique_ptr<THLVFormyPlatnosci> FFormyPlatnosci;
  // Refreshed after every opening; null when the text does not select it.
  TMField* FAktywny = nullptr;
  TMField* FTypDok = nullptr;
  TMField* FNrDok = nullptr;
  TMField* FData = nullptr;
  TMField* FKontrId = nullptr;
  TMField* FSklepId = nullptr;
  TMField* FFakturaWCentrali = nullptr;
  TMField* FNrFakturyWCentrali = nullptr;
  TMField* FParam[6] = {};
};

// The order-by list (without "order by"): the column, the time field, then
// the date and the number within the day against the direction.
void ZbudujKolejnoscSortowania(std::string prefiks, std::string kolumna, bool rosnaco, int nrParam,
                               std::string prefiksDaty, bool odwrotnie, std::string& wynik);
