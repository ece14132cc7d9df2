#pragma once
// The dialog that sets new sale prices for all marked products of a schedule
// entry: by margins over the purchase price, by a rebate or a markup on all
// four levels, or one set of prices for all.
#include <string>

#include "backoffice/documents/Dhlvhgmz.h"
#include "backoffice/documents/Fhlvhgdb.h"

class TFmHLVHarmWpisGrupowaMarza : public TFmHLVHarmWpisGrupowaBase {
  HLV_CLASS(TFmHLVHarmWpisGrupowaMarza, TFmHLVHarmWpisGrupowaBase)
 public:
  TFmHLVHarmWpisGrupowaMarza(TComponent* owner, TDmHLVHarmWpis* wpisSprzedazy, TQelSetOfIntegers* zaznaczone,
                             TDmHLVHarmWpis* wpisZakupu);

  TMEditor* MEdMarza;
  TMEditor* MEdHurtRabat;
  TMEditor* MEdNocNarzut;
  TMEditor* MEdRabat;
  TMEditor* MEdNarzut;
  TMEditor* MEdCeny[4];  // MEdCenaDet, MEdCenaHurt, MEdCenaDod, MEdCenaNoc
  THLVGrupowaCenaSprzedazy Ceny;

  TRadioButton* RbMarza() { return Radia[scsMarza]; }

  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;

 protected:
  int WczytajUstawieniaGrupowe(TRegistry* rejestr) override { return Ceny.WczytajUstawienia(rejestr); }
  void ZapiszUstawieniaGrupowe(TRegistry* rejestr, int sposob) override {
    Ceny.ZapiszUstawienia(rejestr, static_cast<THLVSposobCenSprzedazy>(sposob));
  }
  void UstawCeny(int sposob) override { Ceny.UstawCeny(*Zaznaczone, static_cast<THLVSposobCenSprzedazy>(sposob)); }

 private:
  THLVModyfikatorBase* Modyfikator(TMEditor* edytor);
  int PoziomEdytora(TMEditor* edytor);
};

// Opens the dialog for the marked products; true when prices were set.
bool UstalGrupowoCenySprzedazy(TDmHLVHarmWpis* wpisSprzedazy, TQelSetOfIntegers* zaznaczone,
                               TDmHLVHarmWpis* wpisZakupu);
