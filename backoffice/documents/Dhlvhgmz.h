#pragma once
// Setting new sale prices of all products marked in a schedule entry: by
// margins over the purchase price, by a rebate from or a markup on the
// current prices of all four levels, or one set of prices for all; computed
// prices go through the price kinds' rounding tables.
#include <string>

#include "backoffice/documents/Dhlvhgcz.h"

enum THLVSposobCenSprzedazy { scsMarza, scsRabat, scsNarzut, scsCeny };

class THLVGrupowaCenaSprzedazy {
 public:
  // A purchase entry not stored yet is not used.
  THLVGrupowaCenaSprzedazy(TDmHLVHarmWpis* wpisSprzedazy, TDmHLVHarmWpis* wpisZakupu);

  // Each marked product, in ascending order, joins the entry when missing
  // and gets its prices. The rounding tables are made before any price is
  // written; an error stops the loop and leaves the prices already set.
  void UstawCeny(TQelSetOfIntegers& zaznaczone, THLVSposobCenSprzedazy sposob);

  int WczytajUstawienia(TRegistry* rejestr);
  void ZapiszUstawienia(TRegistry* rejestr, THLVSposobCenSprzedazy sposob);

  TDmHLVHarmWpis* WpisSprzedazy;  // not owned
  TDmHLVHarmWpis* WpisZakupu;     // not owned, may be null
  THLVMarza MarzaDetaliczna{false}, MarzaHurtowa{false}, MarzaNocna{false};
  THLVRabatHurtowy RabatHurtowy{false};
  THLVNarzutNocny NarzutNocny{false};
  THLVRabatHurtowy RabatPoziomow{false};
  THLVNarzutNocny NarzutPoziomow{false};
  bool MarzaOd100, RabatHurtowyOd100, NarzutNocnyOd100, RabatPoziomowOd100, NarzutPoziomowOd100;
  bool CenyBrutto;
  // Levels 1 retail, 2 wholesale, 3 night, 4 additional; gross when CenyBrutto.
  long double CenyJednakowe[4] = {0, 0, 0, 0};
};

// Labels of the margin page: the wholesale and night editors edit margins
// when all sale prices are counted from the purchase price.
std::string TekstHurtRabat(bool cenySpOdCenyZak);
std::string TekstNocNarzut(bool cenySpOdCenyZak);
