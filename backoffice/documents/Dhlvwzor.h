#pragma once
// A document template: a named list of products with signed quantities
// (a recipe, a carton's content, or pairs of a transfer with its loss
// percentage), kept in memory while edited and written back whole.
#include <cstdint>
#include <string>

#include "backoffice/framework/Dhlvelem.h"

class TDmHLVListaTowarow;
class TDmHLVTowar;
class TFmHLVProgress;

class TDmHLVWzorzec : public TDmHLVElement {
  HLV_CLASS(TDmHLVWzorzec, TDmHLVElement)
 public:
  TDmHLVWzorzec(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVWzorzec() override;

  TKMQuery* QPozWz;                      // owned; cached updates on
  TDmHLVTowar* TowarPozycji = nullptr;   // owned, made on first use
  // Line 0 is fixed (a new product recipe); not stored.
  bool StalaPierwszaPozycja = false;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "WzId"; }
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  std::string GetNazwa();
  // Blank takes the automatic name; at most 120 characters.
  void SetNazwa(const std::string& nazwa);
  int8_t GetTypWzorca();
  void SetTypWzorca(int8_t typ);
  long double GetParam1();
  void SetParam1(long double x);
  bool CzyAutomatycznyPusty();
  bool GetAutomatyczny();
  void SetAutomatyczny(bool automatyczny);
  bool CzyNazwaAutomatyczna();
  std::string NazwaAutomatyczna();
  bool DaneTowaruPozycji(int n, std::string& nazwa, std::string& jm, int& precyzja);

  // ---- lines (0-based; EHLVWDError 2026 outside them) ----
  void OtworzPozycje();
  int GetIloscPozycji();
  int GetTowId(int n);
  long double GetIloscPlus(int n);
  long double GetIloscMinus(int n);
  long double GetIlosc(int n);
  // Transfer pairs keep both lines' quantities equal.
  void SetIloscPlus(int n, long double x);
  void SetIloscMinus(int n, long double x);
  // A recipe line's signed quantity.
  void UstawIlosc(int n, long double x);
  bool CzyTowarNaWzorcu(int towId);
  // kolejnosc < 0: none; EHLVWDError 2885 for a product already there.
  int DodajPozycje(int towId, int kolejnosc);
  void UsunPozycje(int n);
  bool PrzesunPozycje(int n, bool wDol, bool tylkoTest);
  // EHLVWDError 2883 without lines, 2884 for a line without quantity.
  void SprawdzPozycje();

 private:
  bool PomijajReguly();
  void Pozycja(int n);
  // The name was automatic before a change of the first line; then it follows.
  bool ZapamietajNazwe();
  void NazwaNadaza(bool bylaAutomatyczna);
  bool RegulaFifo(int n, bool przychod, bool wgZnaku);
  void ZapiszPozycje(int wzId);
  void SprawdzPrzedZapisem(int wykluczId);
  std::string WartosciWzorca();
  std::string Param1SQL();
};

// Another template of the kind has the name (trimmed); its WzId in id, -1 when none.
bool CzyNazwaZajeta(TDmHLVWDWykazy* wykazy, int& id, const std::string& nazwa, int wykluczId, int typ);
// The product's recipe (or carton content): the lowest valid template, else
// the lowest with the right quantity on line 0, else the lowest whose line 0
// is the product; -1 when none. ile counts those whose line 0 is the product.
int ZnajdzWzorzecTowaru(TDmHLVWDWykazy* wykazy, int towId, int& ile, bool receptura, bool& poprawny);
// Transfer templates may be edited here: anywhere but in a network shop
// whose head office locks them (a lock never sent counts as set).
bool CzyWolnoEdytowacWzorcePrzesuniec(TDmHLVWDWykazy* wykazy);

// Clones the products marked in the list into new cards, each paired with
// its source in a new transfer template (source out, clone in) and linked
// to it by notes of order 23; products already linked are skipped, and a
// network shop clones only its own products. Runs on the progress window's
// worker thread; an abort ends it between clones, which stay made.
void KlonowanieKartotek(TDmHLVListaTowarow* lista, TFmHLVProgress* okno);
