#pragma once
// The assortment list window for browsing and for choosing one or many
// assortments: the assortment tree in place of a flat grid, with search
// and moving of branches, adding and removing from the tree, a switch for
// the "<bez podasortymentów>" branches, and the expanded branches kept per
// user and connection.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwyk.h"

class TCheckBox;
class TDmHLVListaAsortymentow;
class TDmHLVTowar;
class TFmHLVDrzewkoAsortymentow;
class TLabel;

class TFmHLVWykazAsortymentowZDrzewkiem : public TFmHLVWykazElementow {
  HLV_CLASS(TFmHLVWykazAsortymentowZDrzewkiem, TFmHLVWykazElementow)
 public:
  TFmHLVWykazAsortymentowZDrzewkiem(TComponent* owner, char tryb, TDmHLVListaAsortymentow* lista);
  ~TFmHLVWykazAsortymentowZDrzewkiem() override;

  TLabel* LblF10;
  TCheckBox* CbWyswietlacGaleziePozostale;
  TPanel* PanDrzewko;
  std::unique_ptr<TFmHLVDrzewkoAsortymentow> Drzewko;

  TDmHLVListaAsortymentow* GetLista() const;

  void KluczWykazu(std::string& klucz) override;
  void IkonyWiersza(int& obrazek, int& maska) override {
    obrazek = 4;
    maska = -1;
  }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool PrzygotujNowyElement(TDmHLVElement* element) override;
  void PoDodaniuElementu(TDmHLVElement* element) override;
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyMoznaSzczegoly() override;
  bool CzyWykazAktywny() override;
  bool CzyJestBiezacy() override;
  bool CzyWybranoWszystko() override;
  bool CzyMoznaWybracWszystko() override { return false; }
  void ZaznaczTylkoBiezacy() override {}
  void KasujPrzeszukiwarke(bool pelne) override;
  void Odswiez(bool pelne) override;
  void ZmianaZaznaczenia(bool odswiezSiatke) override;
  void OtworzWykaz(bool pelne) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void WczytajUstawieniaFiltru(const std::string& klucz) override;
  void ZapiszUstawieniaFiltru(const std::string& klucz) override;
  void WczytajUstawieniaOkna(const std::string& klucz) override;
  void ZapiszUstawieniaOkna(const std::string& klucz) override;

 private:
  // The tree grid is the active control and its current node one that
  // the user may add under (or remove).
  bool CzyMoznaZmieniacTeraz(bool usuwanie);
  TDmHLVTowar* TowarWywolujacy();
  std::string NazwaPolaczenia();
};
