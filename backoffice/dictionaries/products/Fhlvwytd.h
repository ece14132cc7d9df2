#pragma once
// The products of one contractor: those it supplies (in the head office
// also those it is imposed on in a shop, or what a shop reported), or those
// it produces. Products are added and removed, the list is copied and pasted
// through the clipboard, and the head office copies a shop's imposed list to
// other shops.
#include <memory>

#include "backoffice/framework/Fhlvwyk1.h"
#include "library/core/Qellist.h"

class TDmHLVListaKontrahentow;
class TDmHLVListaTowarow;
class TDmHLVMagazyn;
class TDmHLVWDWykazy;
class THLVComboBox;
class TLabel;

class TFmHLVWykazTowarowDostawcy : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazTowarowDostawcy, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazTowarowDostawcy(TComponent* owner, TDmHLVListaTowarow* lista);
  ~TFmHLVWykazTowarowDostawcy() override;

  TLabel* LblDostawca;
  TPanel* StDostawca;
  TLabel* LblRodzajF;
  TLabel* LblRodzaj;
  THLVComboBox* CbRodzaj;
  TLabel* LblSklepF;
  TLabel* LblSklep;
  THLVComboBox* CbSklep;

  // The network's active shops in CbSklep's order; null outside a head
  // office with shops.
  std::unique_ptr<TDmHLVListaKontrahentow> ListaSklepow;
  std::unique_ptr<TDmHLVListaTowarow> ListaDoWyboru;
  TQelSetOfIntegers TowaryDoPowielenia{100};
  TQelSetOfIntegers SklepyDocelowe{100};
  std::unique_ptr<TDmHLVMagazyn> MagazynTytulu;
  // The last answer about lifting supplier blocks: the next such question's
  // default button.
  bool ZdejmowacBlokady = false;

  TDmHLVListaTowarow* PobierzListeTowarow();
  bool PrzygotujListeSklepow();
  void UsunBiezacySklepZListy(TDmHLVListaElementow* lista, bool pelne);
  void PowielListeNaSklepy(TFmHLVProgress* postep);

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void WykonajOdswiezanie(TFmHLVProgress* postep) override;
  void KluczWykazu(std::string& klucz) override { klucz = "TowaryDostawcy"; }
  void IkonyWiersza(int& obrazek, int& maska) override;
  void UstawTytul(bool pelny) override;
  bool DostosujDoKolumn() override;
  bool CzyMoznaDodawac() override;
  bool CzyMoznaDodacTeraz() override;
  bool Dodaj() override;
  bool CzyMoznaUsuwac() override;
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyKolumnaPrzeszukiwana(const std::string& kolumna) override;
  // The product buffer sorts by itself and skips no character.
  const char* ZnakiPomijanePrzySortowaniu() override { return nullptr; }

 private:
  bool TrybDostawcy();
  // The supplier filter kind: 1 supplied, 2 imposed in the shop, 3 reported
  // by the shop; 0 in producer mode.
  int Rodzaj();
  int Dostawca();
  int Sklep();
  bool PrawoDoZmian();
  TDmHLVListaTowarow* Wybor();
  // Asks whether to lift supplier blocks, the default following the last answer.
  int PytanieOBlokady(const std::string& tekst, const std::string& tytul);
  void UsunZListy(TQelSetOfIntegers* towary);
  void DodajDoListy(TQelSetOfIntegers* towary);
  bool Kopiuj();
  bool Wklej();
  bool Powiel();
};

void PokazTowaryDostawcy(TDmHLVWDWykazy* wykazy, int kontrId);
void PokazTowaryProducenta(TDmHLVWDWykazy* wykazy, int kontrId);
