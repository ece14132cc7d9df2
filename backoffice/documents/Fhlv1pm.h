#pragma once
// The card of one lot, own or a shop's replica: its product, warehouse,
// delivery and the document lines that moved it. A user with the right may
// change the lot number, the expiry date and the descriptions of an own
// open lot.
#include <cstdint>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"

class TBevel;
class TCheckBox;
class TDateTimePicker;
class TDmHLVWDWykazy;
class TEdit;
class THLVPrtMag;
class TImage;
class TLabel;
class TMEditor;
class TMHeader;
class TMTextGrid;
class TPanel;

// The right to change a lot's details.
constexpr int PrawoModyfikacjiPartii = 89;

class TFmHLVStaraPrtMag : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVStaraPrtMag, TFmHLVWDDlgBase)
 public:
  TFmHLVStaraPrtMag(TComponent* owner, THLVPrtMag* prtMag);

  THLVPrtMag* PrtMag;  // not owned
  std::string NazwaTowaru;
  std::string NazwaMagazynu;
  int32_t ProfilPartii = 0;
  std::string NrPartii;
  TDateTime DataWazn = 0;
  bool JestDataWazn = false;
  std::string Opis1, Opis2, Opis3, Opis4;

  TPanel* PanGorny;
  TImage* Img;
  TEdit* EdTowNazwa;
  TEdit* EdMagazyn;
  TMEditor* MEdStawka;
  TBevel* BvNowa;
  TEdit* EdNrPartii;
  TCheckBox* CbDataWazn;
  TDateTimePicker* DtpDataWazn;
  TLabel* LblOpis[4];
  TEdit* EdOpis[4];
  TPanel* PanDolny;
  TEdit* EdData;
  TMEditor* MEdDostarczono;
  TEdit* EdNrDostawy;
  TMEditor* MEdPozostalo;
  TMEditor* MEdCenaZak;
  TPanel* PanRozliczenia;
  TMHeader* HdRozliczenia;
  TMTextGrid* GrRozliczenia;

  bool CzyEdycjaDozwolona() const;
  int UlozOpisy(int top);
  void UstawIkone();

  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void GrRozliczeniaGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);

  // Opis1 .. Opis4 by number.
  std::string* Opis(int n);

 private:
  void WczytajNazwy();
};

// The caption of a lot's card.
std::string TytulKartyPartii(const THLVPrtMag& prtMag);
// Shows the card; true when the user confirmed an editable lot, whose
// record then holds the changes.
bool PokazKartePartii(THLVPrtMag* prtMag);
// Reads an own lot (sklepId below 0) or a shop's replica, shows its card and
// saves an own lot's accepted changes; true when the card was confirmed.
bool EdytujPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int32_t sklepId);
