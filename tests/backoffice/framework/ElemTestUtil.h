#pragma once
// A small concrete element and list over the test table TestElem (created
// by ElementyNaBazie's setup SQL), for the element and list bases' tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvelem.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/framework/WdTestUtil.h"

namespace hlvtest {

// Change-log action codes the test element writes.
constexpr int AkcjaDodania = 901, AkcjaZmiany = 902, AkcjaUsuniecia = 903, AkcjaPrzywrocenia = 904;
constexpr int TabelaTestowa = 99;

// Creates TestElem (and TestElemSklep, the shop copies) in the database.
void UtworzTabeleTestowe(DbWorld& W);

class TTestElement : public TDmHLVElement {
  HLV_CLASS(TTestElement, TDmHLVElement)
 public:
  TTestElement(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TTestElement() override;
  static inline int Utworzone = 0;
  static inline int Zwolnione = 0;

  std::vector<std::string> Wywolania;  // hooks in the order called
  bool BladPoZmianie = false;           // the write fails after its change-log row
  bool Kopiowalny = true;               // has shop copies

  std::string GetNazwa();
  void SetNazwa(const std::string& Nazwa);

  TFmHLVFormularzElementu* UtworzFormularz() override { return nullptr; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "TeId"; }
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override { Wywolania.push_back("ZwolnijSzczegoly"); }
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;
  void UstawSQLOdczytuKopiiSklepu() override;
  void PoWczytaniuKopiiSklepu(bool jakoNowy) override;
};

class TTestLista : public TDmHLVListaElementow {
  HLV_CLASS(TTestLista, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;
  std::string Typ = "TestElem";
  bool BladElementu = false;  // UtworzElement fails
  // Makes the list's window of a mode; none when unset.
  std::function<TFmHLVWykazElementow*(TDmHLVListaElementow*, int)> Okno;

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override { return Okno ? Okno(this, tryb) : nullptr; }
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = Typ; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "TeId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  // Deactivation and reactivation with their change-log rows in one
  // transaction (the caller's when one is open).
  bool UsunElement(int id) override;
  bool PrzywrocElement(int id) override;
};

// A connected database object with the test tables and a system-parameter
// module on it.
struct ElementyNaBazie {
  ElementyNaBazie();
  ~ElementyNaBazie();
  PolaczonaBaza P;
  THLVBazaDanych* B;
  DbWorld& W;
  std::unique_ptr<TDmHLVWDWykazy> M;
  int Wstaw(const std::string& Nazwa, const std::string& Cena = "null", int Aktywny = 1);
};

}  // namespace hlvtest
