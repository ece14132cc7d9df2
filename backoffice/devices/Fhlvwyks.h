/*
 * Declares TFmHLVWykazKas, a TFmHLVWykazZwykly built from an owner, a window mode character and a
 * TDmHLVListaKas, which overrides the base window's virtual hooks and keeps its controls as public
 * members. The kind label and checkbox arrays hold seven entries so that a kind number from 1 to 6
 * indexes them directly. Besides the overrides, it declares handlers for the splitter, the
 * parameter panel and the hour and minute editors, and private helpers. Klucz is a text member of
 * the window.
 */
#pragma once
// The device list window: kind checkboxes and the active filter above the
// rows, the time of a till-server schedule entry in place of the filter,
// and in the operation modes the operation's parameters under the rows.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TCheckBox;
class TComboBox;
class TDmHLVListaKas;
class TLabel;
class TMCfgGrid;
class TMEditor;
class TPanel;
class TSplitter;

class TFmHLVWykazKas : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazKas, TFmHLVWykazZwykly)
 public:
  // The mode character and the list are given at construction, so each window instance is tied to
  // one TDmHLVListaKas.
  TFmHLVWykazKas(TComponent* owner, char trybOkna, TDmHLVListaKas* lista);

  TLabel* LblFiltrAktywne1;
  TLabel* LblFiltrAktywne2;
  TComboBox* CbFiltrAktywne;
  // Per kind 1..6; index 0 unused.
  TLabel* LblRodzaju[7];
  TCheckBox* CbRodzaju[7];
  TPanel* PanKiedy;
  TLabel* LblDzienTyg;
  TComboBox* CbDzienTyg;
  TLabel* LblGodz;
  TMEditor* MEdGodz;
  TLabel* LblMin;
  TMEditor* MEdMin;
  TSplitter* Splitter;
  TPanel* PanParametry;
  TMHeader* HdParametry;
  TMCfgGrid* GrParametry;
  TPanel* PanOpis;
  std::string Klucz;

  TDmHLVListaKas* ListaKas() const;
  bool TrybOperacji() const;

  void OdswiezStan() override;
  void CzyWyjscZSiatki(bool& Pozwol, TWinControl* Siatka, bool Naprzod) override;
  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  bool PrzygotujNowyElement(TDmHLVElement* Element) override;
  void OznaczPrzyciskEnter() override;
  void WczytajUstawieniaOkna(const std::string& Klucz) override;
  void ZapiszUstawieniaOkna(const std::string& Klucz) override;
  void AkcjaNaWierszu(int Wiersz, bool Ctrl) override;
  void KluczWykazu(std::string& Klucz) override;
  void IkonyWiersza(int& Obrazek, int& Maska) override;
  void UstawTytul(bool PoOdswiezeniu) override;
  bool CzyMoznaDodawac() override;
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override;
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyMoznaPrzywracac() override;
  bool CzyMoznaPrzywrocicTeraz() override;
  bool Przywroc() override;
  void Odswiez(bool Pelne) override;
  bool CzyZaznaczanieDozwolone() override;
  bool CzyWyborPojedynczy() override;
  void ZmianaZaznaczenia(bool OdswiezSiatke) override;

  // NowyRozmiar is passed by reference, so the handler can change the size the splitter proposes.
  void SplitterCanResize(int& NowyRozmiar);
  void PanParametryResize(TObject* Sender);
  // Down is passed by reference, so the handler can hand a button state back to the editor.
  void MEdGodzButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void MEdMinButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  // Key is passed by reference, so the handler can change the typed character before the editor
  // sees it.
  void MEdGodzKeyPress(TObject* Sender, char& Key);

 private:
  void OdswiezParametry();
  void ZamknijEdytoryCzasu();
  bool CzyAktywnaKontrolkaWykazu();
  // Fills the caller's set rather than returning one.
  void ZaznaczoneId(TQelSetOfIntegers& Ids);
  bool Pytanie(bool Usuwanie);
  bool Prawo(int Numer);
};
