#pragma once
// The dialog for a code the database does not know yet that was tied to a
// product: the code replaces the main code, becomes the main code with the
// old one kept as an additional code, joins the additional codes, or nothing
// changes.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVWDWykazy;
class TLabel;
class TPanel;
class TRadioButton;

class TFmHLVZmianaKodu : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVZmianaKodu, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVZmianaKodu(TComponent* owner);

  TPanel* PanNowyKod;
  TPanel* PanTowar;
  TPanel* PanStatus;
  TPanel* PanStaryKod;
  TLabel* LblGlownyNadpisac;
  TLabel* LblGlownyDoDodatkowych;
  TLabel* LblNowyDoDodatkowych;
  TLabel* LblNieZmieniac;
  TRadioButton* RbGlownyNadpisac;
  TRadioButton* RbGlownyDoDodatkowych;
  TRadioButton* RbNowyDoDodatkowych;
  TRadioButton* RbNieZmieniac;
  // The option that last had the focus.
  TRadioButton* OstatniaOpcja = nullptr;

  bool PrzejdzZKontrolki(TWinControl* kontrolka, bool naprzod) override;
  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;

 private:
  TRadioButton* Opcja(int y, const char* nazwaEtykiety, const char* numer, TLabel*& etykieta, const char* nazwa,
                      const std::string& tekst);
  TPanel* Panel(const char* nazwa, int y);
  // Focusing an option selects it; a disabled one is left alone.
  void WybierzOpcje(TRadioButton* opcja);
  int NumerOpcji(TWinControl* kontrolka) const;
  TRadioButton* Opcje(int numer) const;
};

// True after OK, whichever option was chosen; the product is then changed
// as chosen and reloaded into the product buffer.
bool ZmienKodTowaru(TDmHLVWDWykazy* wykazy, int towId, const std::string& kod, long double ileWKodzie);
