#pragma once
// One product group, a named and stored product filter: a set of categories
// (or only the products without one) and conditions on parameter values.
// The group tells which products fail its conditions, describes itself in
// one line, and serves the product list as its working filter.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvelem.h"
#include "library/core/Qellist.h"

class TDmHLVParametr;

class TDmHLVGrupa : public TDmHLVElement {
  HLV_CLASS(TDmHLVGrupa, TDmHLVElement)
 public:
  TDmHLVGrupa(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVGrupa() override;

  // The condition rows (ParId, Wartosc); edits stay here until saved.
  TKMQuery* QWartosci;
  // Only the products without a category; the category set then does not
  // count, whatever it holds.
  bool TowaryBezKategorii = false;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "GrId"; }
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  std::string GetOpis();
  void SetOpis(const std::string& opis);

  int GetIloscKategorii() const { return FKategorie.GetCount(); }
  int GetKategoria(int n);
  void PobierzKategorie(TQelSetOfIntegers* zbior);
  // Deleted categories leave the copy at once.
  void UstawKategorie(TQelSetOfIntegers* zbior);

  bool CzySaWarunkiParametrow();
  int PobierzParametryWarunkow(TQelSetOfIntegers* zbior);
  int PobierzWartosciWarunku(TQelSetOfIntegers* zbior, int parId);
  void UstawWartosciWarunku(TQelSetOfIntegers* zbior, int parId);
  void OgraniczWarunkiDoParametrow(TQelSetOfIntegers* zbior);
  bool CzySaWarunkiDlaParametrow(TQelSetOfIntegers* zbior);
  void WyczyscWarunki();
  bool CzyNazwaZajeta(int& innyGrId, const std::string& nazwa, int pominGrId);

  // The products that fail the parameter conditions; their number.
  int SpiszTowaryOdrzucone(TQelSetOfIntegers* odrzucone);
  std::string OpisFiltru();
  // A new element with the source's header (its key too), conditions, flag
  // and categories; the caller sets the key.
  void KopiujZ(TDmHLVGrupa* zrodlo);
  // The group form in filter mode; true when the filter was applied.
  bool EdytujFiltr();

  void WczytajKategorie(int grId);
  void UsunNieistniejaceKategorie();
  void ZapiszWarunki(int grId);
  void ZapiszKategorie(int grId);

 private:
  void Sprawdz(int pominGrId);
  void UsunWiersze(const std::function<bool(int parId)>& czyUsunac);
  TQelSetOfIntegers FKategorie{100};
  bool FPolaWartosci = false;
};

// One condition of the evaluation, normalised to its parameter.
struct TGrpParNode {
  int32_t ParId = -1;
  bool Zakres = false;
  int32_t Od = 0;
  int32_t Do = 0;
  TQelSetOfIntegers Wartosci{100};
  // Products whose own value met the condition.
  TQelSetOfIntegers Spelniajace{100};
  // KatId -> WartDom of every category that has the parameter.
  TQelIntegerIndex WartosciDomyslne{100};
};
using TWezlyParametrow = std::vector<TGrpParNode*>;

// Appends the node of a condition on the parameter; null (and nothing
// appended) when the list has it already or nothing of the values remains.
TGrpParNode* DodajWezelParametru(TWezlyParametrow& wezly, TDmHLVParametr* parametr, TQelSetOfIntegers* wartosci);
TGrpParNode* ZnajdzWezelParametru(TWezlyParametrow& wezly, int parId);
TGrpParNode* WezelParametru(TWezlyParametrow& wezly, int n);
void UsunWezlyParametrow(TWezlyParametrow& wezly);

// Removes a group with its conditions and categories.
void UsunGrupe(THLVBazaDanych* baza, int grId);
