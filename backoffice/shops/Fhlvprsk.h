#pragma once
// The shop parameter panel embedded in a host window: a label and a
// drop-down list per shop parameter. It keeps no values itself: the host
// gives the set of value ids the shop holds and takes the changed set back.
#include <functional>
#include <memory>
#include <vector>

#include "backoffice/framework/Fhlvwdbs.h"

class TDmHLVListaKthParam;
class TDmHLVWDWykazy;
class THLVComboBox;
class TLabel;
class TPanel;
class TQelSetOfIntegers;
class TScrollBox;

class TFmHLVParametryKth;
using THLVWartosciKthEvent = std::function<void(TFmHLVParametryKth* Sender, TQelSetOfIntegers& wartosci)>;

class TFmHLVParametryKth : public TFmHLVWDBase {
  HLV_CLASS(TFmHLVParametryKth, TFmHLVWDBase)
 public:
  TFmHLVParametryKth(TComponent* owner, TPanel* panel, TDmHLVWDWykazy* wykazy, int wymagany);
  ~TFmHLVParametryKth() override;

  TScrollBox* SBox;
  THLVWartosciKthEvent OnPobierzWartosci;

  void ZbudujKontrolki();
  void UsunKontrolki();
  // Handlers compare by presence: a change from none to one or back
  // refreshes the editors.
  void SetOnZmianaWartosci(THLVWartosciKthEvent handler);
  const THLVWartosciKthEvent& GetOnZmianaWartosci() const { return FOnZmianaWartosci; }
  int IndeksKontrolki(TControl* kontrolka);
  // Some parameter has none of its values in the shop's set.
  bool CzyNiekompletne();
  int IloscKontrolek() const { return static_cast<int>(FEdytory.size()); }
  TLabel* Etykieta(int i) const { return FEtykiety[i]; }
  THLVComboBox* Edytor(int i) const { return FEdytory[i]; }

  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;

 private:
  void Wartosci(TQelSetOfIntegers& zbior);
  std::unique_ptr<TDmHLVListaKthParam> FParametry;
  TDmHLVWDWykazy* FWykazy;
  THLVWartosciKthEvent FOnZmianaWartosci;
  std::vector<TLabel*> FEtykiety;
  std::vector<THLVComboBox*> FEdytory;
  std::vector<std::vector<int>> FIdWartosci;  // per parameter, in list order
  bool FZbudowane = false;
};

class TDmHLVKontrahent;
class THLVPanelParametrowKth;
// The panel on a contractor form: the form gives and takes the contractor's
// chosen values through the two events.
std::unique_ptr<THLVPanelParametrowKth> UtworzPanelParametrowKontrahenta(
    TPanel* panel, TDmHLVWDWykazy* wykazy, std::function<void(TQelSetOfIntegers&)> pobierz);
