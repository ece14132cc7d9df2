#pragma once
// The dialog listing the products of a promotion being saved that stand on
// other promotions in the same time, where the user marks those to drop.
#include <string>

#include "backoffice/documents/Dhlvpwpr.h"
#include "backoffice/framework/Fhlvwddg.h"

class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;
class TSplitter;

class TFmHLVPowtorzonePromocje : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVPowtorzonePromocje, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVPowtorzonePromocje(TComponent* owner);

  THLVPromocjeTowarow* PromocjeZakupu = nullptr;     // not owned, may be absent
  THLVPromocjeTowarow* PromocjeSprzedazy = nullptr;  // not owned, may be absent
  TQelSetOfIntegers* DoUsunieciaZZakupu = nullptr;   // not owned
  TQelSetOfIntegers* DoUsunieciaZeSprzedazy = nullptr;

  TLabel* LblInfo1;
  TLabel* LblNazwaPromocji;
  TLabel* LblCzas1;
  TLabel* LblCzasPromocjiOd1;
  TLabel* LblCzasPromocjiDo1;
  TPanel* PanCzasPromocji2;
  TLabel* LblCzas2;
  TLabel* LblCzasPromocjiOd2;
  TLabel* LblCzasPromocjiDo2;
  TPanel* PanSklepy;
  TLabel* LblSklepy;
  TPanel* PanPromocjeZak;
  TMHeader* HPromZak;
  TMTextGrid* GrPromZak;
  TSplitter* Splitter;
  TPanel* PanPromocjeSp;
  TMHeader* HPromSp;
  TMTextGrid* GrPromSp;

  // Shows the lists with the promotion's name, periods and shops text.
  void UstawUkladOkna(const std::string& nazwa, TDateTime odZak, TDateTime doZak, TDateTime odSp, TDateTime doSp,
                      const std::string& sklepy);
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;

 private:
  void Siatka(TPanel* panel, TMHeader*& naglowek, TMTextGrid*& siatka, const char* nazwa, bool sprzedaz);
  THLVPromocjeTowarow* Lista(TMTextGrid* siatka) { return siatka == GrPromZak ? PromocjeZakupu : PromocjeSprzedazy; }
  void SpiszZaznaczone();
  bool CzyZaznaczone();
  void Zaznacz(bool zaznacz);
};

// "[id] name" of a schedule entry.
std::string TekstWpisuHarmonogramu(int harmId, const std::string& nazwa);
// Start and end as the short date and hh:mm, joined by " - ".
std::string TekstCzasuPromocji(TDateTime od, TDateTime do_);

// The dialog's entry point: 1 save after dropping the marked products, 4 drop
// them and go back to editing, 2 go back (also without any conflict).
int PokazOknoPowtorzonychPromocji(THLVPromocjeTowarow* zakupu, THLVPromocjeTowarow* sprzedazy,
                                  TQelSetOfIntegers& zZakupu, TQelSetOfIntegers& zeSprzedazy, const std::string& nazwa,
                                  TDateTime odZak, TDateTime doZak, TDateTime odSp, TDateTime doSp,
                                  const std::string& sklepy);
