#pragma once
// A price-schedule entry: a dated price change or promotion of chosen
// products, on the sale or the purchase side, with its prices per level, the
// shops it is meant for and the link to its second entry of a pair; and the
// user-defined order of its products.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvelem.h"
#include "library/core/Qellist.h"

class THLVBazaDanych;
class TKMQuery;
class TMField;

class TDmHLVHarmWpis : public TDmHLVElement {
  HLV_CLASS(TDmHLVHarmWpis, TDmHLVElement)
 public:
  TDmHLVHarmWpis(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVHarmWpis() override;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "HarmId"; }
  bool CzyZmieniony() override;
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  int GetHarmTyp();
  void SetHarmTyp(int typ);
  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  bool GetNarzucany();
  void SetNarzucany(bool x);
  bool GetZakladaBlokady();
  void SetZakladaBlokady(bool x);
  void NormalizujOpcje();
  bool GetAktywny();
  int GetUwzgledniony();
  int GetCentrHarmId();
  TDateTime GetWaznyOd();
  void SetWaznyOd(TDateTime x);
  TDateTime GetWaznyDo();
  void SetWaznyDo(TDateTime x);
  int GetDrugiHarmId();
  void SetDrugiHarmId(int id);

  int GetLiczbaTowarow();
  int GetTowId(int indeks);
  int GetKolejnoscTowaru(int indeks);
  bool CzyJestTowar(int towId);
  bool DodajTowar(int towId, int kolejnosc);
  bool UstawKolejnoscTowaru(int towId, int kolejnosc);
  bool UsunTowar(int towId);
  void UsunTowary(TQelSetOfIntegers& towary);
  int PobierzTowary(TQelSetOfIntegers& towary);
  // Levels: 1 CenaDet, 2 CenaHurt, 3 CenaNoc, 4 CenaDod.
  bool PobierzCene(int towId, int poziom, long double& cena);
  // False for an absent product or a level outside 1..4.
  bool UstawCene(int towId, int poziom, long double cena);
  bool PobierzCenyTowaru(int towId, long double& det, long double& hurt, long double& dod, long double& noc);

  int GetLiczbaSklepow() { return Sklepy.GetCount(); }
  void PobierzSklepy(TQelSetOfIntegers& sklepy) { sklepy.CopySet(Sklepy); }
  void UstawSklepy(TQelSetOfIntegers& sklepy) { Sklepy.CopySet(sklepy); }
  static int WczytajSklepy(TDmHLVWDWykazy* wykazy, int harmId, TQelSetOfIntegers& sklepy, bool tylkoIstniejace);
  static void ZapiszSklepy(TDmHLVWDWykazy* wykazy, int harmId, TQelSetOfIntegers& sklepy, bool nowy, bool zapisac);

  void KopiujZ(TDmHLVHarmWpis* wzor);
  static void PowiazDrugiWpis(THLVBazaDanych* baza, int harmId, int drugiHarmId);
  static void UsunWpis(THLVBazaDanych* baza, int harmId);
  static void PrzywrocWpis(THLVBazaDanych* baza, int harmId);

  // Compares two products of the entry by a column kind 1..20 (see
  // THLVKolejnoscTowarow::Sortuj); ties go by product id.
  void PorownajTowary(int& wynik, int towId1, int kolejnosc1, int towId2, int kolejnosc2, int rodzaj, bool rosnaco);

  TKMQuery* QHarmCeny;  // owned; cached updates
  TQelIntegerIndex IndeksCen{100};
  int MaxKolejnosc = -1;
  TQelSetOfIntegers Sklepy{100};
  int DrugiHarmIdWzorca = -1;
  bool CzyCentralaSieci = false;
  // Read at construction; in this mode the shop set is stored.
  bool CzyCentralaNaModemach = false;
  bool CenySpOdCenyZak = false;
  TDmHLVHarmWpis* WpisDoPorownania = nullptr;  // not owned
  bool RachunekOd100 = false;
  bool PorownujMarze = false;

 protected:
  void AfterConstruction() override;

 private:
  void ZbudujIndeksCen();
  void ZapiszCeny(int id);
  TMField* PoleCeny(int poziom);
  bool NaWierszu(int towId);
  int ZapiszWpis(bool nowy, int id);
};

std::string NazwaTypuWpisuHarmonogramu(int typ);
std::string NazwaStatusuWpisuHarmonogramu(int status);
// The first ";"-separated token "K<n>" (either case, n >= 0) of an Inne text; -1 when none.
int KolejnoscTowaruZTekstu(const std::string& tekst);
std::string TekstKolejnosciTowaru(int kolejnosc);
// "N" for the first option, then "B" for the second.
std::string ZlozOpcjeWpisu(bool narzucany, bool zakladaBlokady);

// The order of an entry's products: added in order or with stored numbers,
// moved row by row and sorted by a column of the entry form.
class THLVKolejnoscTowarow {
 public:
  struct TRekord {
    int TowId;
    int Kolejnosc;
  };
  using TPorownanie =
      std::function<void(int& wynik, int towId1, int kolejnosc1, int towId2, int kolejnosc2, int rodzaj, bool rosnaco)>;

  THLVKolejnoscTowarow() = default;
  ~THLVKolejnoscTowarow() { Wyczysc(); }
  THLVKolejnoscTowarow(const THLVKolejnoscTowarow&) = delete;
  THLVKolejnoscTowarow& operator=(const THLVKolejnoscTowarow&) = delete;

  int GetLiczbaTowarow() { return Towary.GetCount(); }
  int GetTowId(int pozycja);
  int PozycjaTowaru(int towId);
  bool DodajTowar(int towId, int kolejnosc);
  void UsunTowar(int towId);
  void UsunTowary(TQelSetOfIntegers& towary);
  void SpiszTowary(TQelSetOfIntegers& towary) { towary.CopySet(Towary); }
  void Wyczysc();
  void Przenumeruj();
  bool Przesun(int pozycja, bool wDol);
  // Every comparison passes both records and the kind; without a comparator
  // all records compare equal and the order stays.
  void Sortuj(int rodzaj, bool rosnaco, const TPorownanie& porownaj);

  std::vector<TRekord> Lista;
  TQelSetOfIntegers Towary{100};
  int NastepnaKolejnosc = 0;
};
