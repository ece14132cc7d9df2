#pragma once
// The dialog that sets one new purchase price for all marked products of a
// schedule entry: by a rebate, by a markup, or one price for all.
#include <string>

#include "backoffice/documents/Dhlvhgcz.h"
#include "backoffice/documents/Fhlvhgdb.h"

class TFmHLVHarmWpisGrupowaCenaZak : public TFmHLVHarmWpisGrupowaBase {
  HLV_CLASS(TFmHLVHarmWpisGrupowaCenaZak, TFmHLVHarmWpisGrupowaBase)
 public:
  TFmHLVHarmWpisGrupowaCenaZak(TComponent* owner, TDmHLVHarmWpis* wpis, TQelSetOfIntegers* zaznaczone);

  TTabSheet* TsRabat;
  TTabSheet* TsNarzut;
  TTabSheet* TsCeny;
  TMEditor* MEdRabat;
  TMEditor* MEdNarzut;
  TMEditor* MEdCenaZak;
  TLabel* LblZakBrutto;
  THLVGrupowaCenaZakupu Ceny;

  TRadioButton* RbRabat() { return Radia[scRabat]; }
  TRadioButton* RbNarzut() { return Radia[scNarzut]; }
  TRadioButton* RbCeny() { return Radia[scCeny]; }

  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;

 protected:
  int WczytajUstawieniaGrupowe(TRegistry* rejestr) override { return Ceny.WczytajUstawienia(rejestr); }
  void ZapiszUstawieniaGrupowe(TRegistry* rejestr, int sposob) override {
    Ceny.ZapiszUstawienia(rejestr, static_cast<THLVSposobCenyZakupu>(sposob));
  }
  void UstawCeny(int sposob) override { Ceny.UstawCeny(*Zaznaczone, static_cast<THLVSposobCenyZakupu>(sposob)); }
};

// Opens the dialog for the marked products; true when prices were set.
bool UstalGrupowoCenyZakupu(TDmHLVHarmWpis* wpis, TQelSetOfIntegers* zaznaczone);
