/*
 * Embeds a borderless form in a given panel with one label and drop-down per shop parameter,
 * ordered by "Kolejnosc". The form stores no values of its own. OnPobierzWartosci supplies the
 * current set of value ids, and an edit hands back a changed set through FOnZmianaWartosci.
 * FIdWartosci[I][K] is the id behind item K of editor I. TPanelParametrowKontrahenta wraps the
 * form behind THLVPanelParametrowKth, and UtworzPanelParametrowKontrahenta builds and fills it.
 */
#include "backoffice/shops/Fhlvprsk.h"

#include <algorithm>

#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvlipk.h"
#include "backoffice/shops/Dhlvpark.h"
#include "library/controls/Hlvcbox.h"
#include "library/core/Qellist.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVParametryKth::TFmHLVParametryKth(TComponent* owner, TPanel* panel, TDmHLVWDWykazy* wykazy, int wymagany)
    : TFmHLVWDBase(owner), FWykazy(wykazy) {
  SetName("FmHLVParametryKth");
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons());
  SBox = new TScrollBox(this);
  SBox->SetName("SBox");
  SBox->SetParent(this);
  SBox->SetBorderStyle(bsNone);
  SBox->SetAlign(alClient);
  FParametry = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(wykazy, wymagany != 0, false);
  SetParent(panel);
  // Filled at once: the editors are sized from the width found when built.
  SetBounds(0, 0, panel->ClientWidth(), panel->ClientHeight());
  SetAlign(alClient);
  SetVisible(true);
  Font()->Assign(panel->Font());
}

TFmHLVParametryKth::~TFmHLVParametryKth() { UsunKontrolki(); }

void TFmHLVParametryKth::UsunKontrolki() {
  // The focus leaves an editor before it goes (see the parameter editors).
  for (TWinControl* C = this; C; C = C->Parent())
    if (auto* F = dynamic_cast<TCustomForm*>(C); F && F->ActiveControl() && IndeksKontrolki(F->ActiveControl()) >= 0)
      F->SetActiveControl(nullptr);
  // Labels and editors are created in pairs, so popping both together keeps the two vectors the
  // same length.
  while (!FEdytory.empty()) {
    delete FEdytory.back();
    FEdytory.pop_back();
    delete FEtykiety.back();
    FEtykiety.pop_back();
  }
  FIdWartosci.clear();
  // With FZbudowane false, IndeksKontrolki matches nothing, so data hooks ignore the controls
  // until the next build.
  FZbudowane = false;
  FParametry->Wyczysc();
}

void TFmHLVParametryKth::ZbudujKontrolki() {
  UsunKontrolki();
  FParametry->SetPoleSortowania("Kolejnosc");
  FParametry->SetSortowanieRosnace(true);
  FParametry->Odswiez();
  const int Ile = FParametry->GetLiczbaElementow();
  int W = 0;
  auto Parametr = TDmHLVWDBase::Utworz<TDmHLVKthParam>(FWykazy);
  // Texts are gathered first because each combo's left edge depends on the widest label, known
  // only after every label exists.
  std::vector<std::vector<std::string>> Teksty(static_cast<size_t>(Ile));
  FIdWartosci.assign(static_cast<size_t>(Ile), {});
  for (int I = 0; I < Ile; ++I) {
    FParametry->SetPozycja(I);
    auto* L = new TLabel(this);
    L->SetParent(SBox);
    L->SetLeft(8);
    // Rows are 24 px apart, and each label sits 4 px below its combo's top.
    L->SetTop(24 * I + 4);
    L->SetCaption(FParametry->GetNazwa());
    FEtykiety.push_back(L);
    W = std::max(W, L->Width());
    Parametr->Wczytaj(FParametry->GetBiezaceId());
    for (int K = 0; K < Parametr->GetLiczbaWartosci(); ++K) {
      FIdWartosci[I].push_back(Parametr->GetIdWartosci(K));
      Teksty[I].push_back(Parametr->GetTekstWartosci(K));
    }
  }
  const int C = SBox->ClientWidth(), S = GetSystemMetrics(SM_CXVSCROLL);
  const int Wnetrze = C - S - 12;
  // Example: ClientWidth 400, scrollbar 17, widest label 80. Then Wnetrze = 371 and E =
  // clamp(287,100,300) = 287, and both checks pass. At ClientWidth 200 with label 120, E = 100 and
  // the label shrinks to 67. At 100, W falls to 0 and E to 67.
  int E = std::clamp(C - (S + W + 16), 100, 300);
  if (Wnetrze - E - 4 < W) W = Wnetrze - E - 4;
  W = std::max(W, 0);
  if (Wnetrze - W - 4 < E) E = Wnetrze - W - 4;
  for (int I = 0; I < Ile; ++I) {
    auto* Cb = new THLVComboBox(this);
    Cb->SetParent(SBox);
    Cb->SetStyle(csDropDownList);
    Cb->SetBounds(W + 12, 24 * I, E, 24);
    Cb->ShowLongTextAsHint = true;
    for (const std::string& T : Teksty[I]) Cb->Items()->Add(T);
    Cb->OnCloseUp = [this](TObject* Sn) { ZmianaKontrolki(Sn); };
    Cb->OnExit = [this](TObject* Sn) { ZmianaKontrolki(Sn); };
    FEtykiety[I]->SetWidth(W);
    FEdytory.push_back(Cb);
  }
  FZbudowane = true;
}

void TFmHLVParametryKth::SetOnZmianaWartosci(THLVWartosciKthEvent handler) {
  // Reloads the editors only when a handler appears or disappears, since that decides whether they
  // are enabled.
  const bool Zmiana = bool(handler) != bool(FOnZmianaWartosci);
  FOnZmianaWartosci = std::move(handler);
  if (Zmiana) DaneDoKontrolek();
}

int TFmHLVParametryKth::IndeksKontrolki(TControl* kontrolka) {
  // Before the first build, or during teardown, no control counts as an editor.
  if (!FZbudowane) return -1;
  for (size_t I = 0; I < FEdytory.size(); ++I)
    if (FEdytory[I] == kontrolka) return static_cast<int>(I);
  return -1;
}

void TFmHLVParametryKth::Wartosci(TQelSetOfIntegers& zbior) {
  zbior.Clear();
  // Without a source the set stays empty, so no editor shows a selection.
  if (OnPobierzWartosci) OnPobierzWartosci(this, zbior);
}

bool TFmHLVParametryKth::CzyNiekompletne() {
  // An unbuilt form or one with no value source never reports missing values.
  if (!FZbudowane || !OnPobierzWartosci) return false;
  TQelSetOfIntegers Z(64);
  Wartosci(Z);
  for (size_t I = 0; I < FEdytory.size(); ++I)
    if (std::none_of(FIdWartosci[I].begin(), FIdWartosci[I].end(), [&](int Id) { return Z.Contains(Id); }))
      return true;
  return false;
}

void TFmHLVParametryKth::DaneDoKontrolki(TWinControl* Kontrolka) {
  const int I = IndeksKontrolki(Kontrolka);
  if (I >= 0) {
    TQelSetOfIntegers Z(64);
    Wartosci(Z);
    THLVComboBox* Cb = FEdytory[I];
    const int Ile = std::min(static_cast<int>(FIdWartosci[I].size()), Cb->Items()->Count());
    int Wybrana = -1;
    // Selects the first item whose id is in the set; with none, the combo is left blank.
    for (int K = 0; K < Ile && Wybrana < 0; ++K)
      if (Z.Contains(FIdWartosci[I][K])) Wybrana = K;
    Cb->SetItemIndex(Wybrana);
    // Editing is possible only when both reading and writing handlers exist.
    Cb->SetEnabled(OnPobierzWartosci && FOnZmianaWartosci);
  }
  TFmHLVWDBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVParametryKth::KontrolkaDoDanych(TWinControl* Kontrolka) {
  const int I = IndeksKontrolki(Kontrolka);
  if (I >= 0 && OnPobierzWartosci && FOnZmianaWartosci) {
    TQelSetOfIntegers Z(64);
    Wartosci(Z);
    THLVComboBox* Cb = FEdytory[I];
    const int Ile = std::min(static_cast<int>(FIdWartosci[I].size()), Cb->Items()->Count());
    // Adds the selected item's id and removes this parameter's other ids, leaving other parameters
    // alone. For example, {1,3} with item 1 (id 2) of A chosen becomes {2,3}; no selection removes
    // all of A's ids.
    for (int K = 0; K < Ile; ++K)
      if (K == Cb->ItemIndex())
        Z.Add(FIdWartosci[I][K]);
      else
        Z.Remove(FIdWartosci[I][K]);
    FOnZmianaWartosci(this, Z);
  }
  TFmHLVWDBase::KontrolkaDoDanych(Kontrolka);
}

namespace {

class TPanelParametrowKontrahenta : public THLVPanelParametrowKth {
 public:
  TPanelParametrowKontrahenta(TPanel* panel, TDmHLVWDWykazy* wykazy, TWartosci pobierz)
      : FPanel(std::make_unique<TFmHLVParametryKth>(nullptr, panel, wykazy, 0)) {
    FPanel->OnPobierzWartosci = [pobierz = std::move(pobierz)](TFmHLVParametryKth*, TQelSetOfIntegers& Z) {
      pobierz(Z);
    };
    // Built at once, so the editors take their sizes from the panel as it is now.
    FPanel->ZbudujKontrolki();
  }
  void UstawOnZmianaWartosci(TWartosci zmiana) override {
    THLVWartosciKthEvent Zdarzenie;
    // An empty callback clears the event, which disables every editor through SetOnZmianaWartosci.
    if (zmiana)
      Zdarzenie = [zmiana = std::move(zmiana)](TFmHLVParametryKth*, TQelSetOfIntegers& Z) { zmiana(Z); };
    FPanel->SetOnZmianaWartosci(std::move(Zdarzenie));
  }
  bool CzyNiekompletne() override { return FPanel->CzyNiekompletne(); }

 private:
  std::unique_ptr<TFmHLVParametryKth> FPanel;
};

}  // namespace

// Hands back the panel through its interface only, with its editors already built.
std::unique_ptr<THLVPanelParametrowKth> UtworzPanelParametrowKontrahenta(
    TPanel* panel, TDmHLVWDWykazy* wykazy, std::function<void(TQelSetOfIntegers&)> pobierz) {
  return std::make_unique<TPanelParametrowKontrahenta>(panel, wykazy, std::move(pobierz));
}
