#pragma once
// The dialog in which the user picks the date span of a document list by
// kind (all, today, the last days, from a date, between two dates, payable
// up to a term or a date) and may store it as the list's default.
#include <string>

#include "backoffice/documents/Dhlvlido.h"
#include "backoffice/framework/Fhlvwddg.h"

class TBevel;
class TCheckBox;
class TDateTimePicker;
class TLabel;
class TMEditor;
class TRadioButton;

class TFmHLVZakresDat : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVZakresDat, TFmHLVWDDlgBase)
 public:
  TFmHLVZakresDat(TComponent* owner, const TZakresListyDokumentow& zakres, const std::string& nazwa,
                  bool dlaRozliczen);

  TZakresListyDokumentow Zakres;
  const std::string Nazwa;
  const bool DlaRozliczen;

  TLabel* LblWybor;
  TLabel *LblWszystkie, *LblDzisiaj, *LblOstatnieDni, *LblOdDaty, *LblZakres, *LblPlatneDoTerminu, *LblPlatneDoDaty,
      *LblPrzyszlosc;
  TRadioButton *RbWszystkie, *RbDzisiaj, *RbOstatnieDni, *RbOdDaty, *RbZakres, *RbPlatneDoTerminu, *RbPlatneDoDaty;
  TMEditor *MEdIleDni, *MEdTermin;
  TLabel *LblOstatnichDni, *LblDoDzisiaj, *LblKoniec, *LblPlatne;
  TDateTimePicker *DtpOdDaty, *DtpPoczatek, *DtpKoniec, *DtpDataPlat;
  TCheckBox* CbPrzyszlosc;
  TBevel* BvPrzyszlosc;

  void OdswiezStan() override;
  bool PrzejdzZKontrolki(TWinControl* Kontrolka, bool Naprzod) override;
  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void MEdIleDniButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void MEdTerminButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);

 private:
  TRadioButton* Radio(int rodzaj) const;
  bool CzyEnterZatwierdza(TWinControl* k) const;
  void Krok(TMEditor* edytor, int32_t& wartosc, bool w_dol);
  TWinControl* OstatniEdytor = nullptr;
};
