#include "tests/backoffice/framework/WykazTestUtil.h"

#include <memory>

#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/vcl/Forms.h"

namespace hlvtest {

namespace {

struct TWykazTestowy : TFmHLVWykazElementow {
  OpcjeWykazu Opcje;
  TWykazTestowy(TDmHLVListaElementow* L, int Tryb, OpcjeWykazu O)
      : TFmHLVWykazElementow(nullptr, L, char(Tryb)), Opcje(O) {}
  void KluczWykazu(std::string& Klucz) override { Klucz = "TestElem"; }
  void IkonyWiersza(int& Obrazek, int& Maska) override { Obrazek = Maska = 0; }
  void UstawTytul(bool Po) override { SetCaption(Po ? "Elementy testowe" : "Elementy"); }
  bool CzyWyborPojedynczy() override { return Opcje.Pojedynczy; }
  bool CzyZaznaczanieDozwolone() override { return Opcje.ZaznaczanieDozwolone; }
  bool CzyMoznaUsuwac() override { return Opcje.Usuwanie; }
  bool CzyMoznaPrzywracac() override { return Opcje.Przywracanie; }
};

class TReka : public RekaWykazu {
 public:
  explicit TReka(TFmHLVWykazElementow* O) : O(O) {}
  bool Klik(const char* N) override {
    bool Handled = false;
    O->StatBarButtonClick(O, O->StatBar->FindButton(N), Handled);
    return Handled;
  }
  TMStatusButton* Przycisk(const char* N) {
    O->OdswiezStan();
    return O->StatBar->FindButton(N);
  }
  bool Wlaczony(const char* N) override { return Przycisk(N)->Enabled(); }
  bool Widoczny(const char* N) override { return Przycisk(N)->Visible(); }
  std::string Tekst(const char* N) override { return Przycisk(N)->Text(); }
  std::string Skrot(const char* N) override { return Przycisk(N)->ShortCutText(); }
  void Ustaw(int W) override {
    O->Lista->SetPozycja(W);
    O->OdswiezStan();
  }
  void Akcja(int W) override { O->AkcjaNaWierszu(W, false); }
  void Odswiez() override { O->Odswiez(true); }
  std::vector<std::pair<int, int>> Zaznaczone() override {
    std::vector<std::pair<int, int>> V;
    for (int I = 0, S, E; I < O->Zaznaczenie->GetCount(); ++I)
      if (O->Zaznaczenie->GetValues(I, S, E)) V.emplace_back(S, E);
    return V;
  }
  void Zaznacz(int W) override {
    O->Lista->SetPozycja(W);
    O->ZaznaczBiezacy(true);
  }
  bool Zablokuj(bool C, int W) override { return O->Zablokuj(C, W); }
  void Odblokuj(int W) override { O->Odblokuj(W); }
  int ModalResult() override { return O->ModalResult(); }

 private:
  TFmHLVWykazElementow* O;
};

}  // namespace

TFmHLVWykazElementow* UtworzWykazTestowy(TDmHLVListaElementow* Lista, int Tryb, OpcjeWykazu Opcje) {
  return new TWykazTestowy(Lista, Tryb, Opcje);
}

void Wykaz(std::function<void(RekaWykazu&)> Praca) {
  Application->ModalAnswers.push_back([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVWykazElementow*>(F);
    if (!O) return int(mrCancel);
    TReka R(O);
    Praca(R);
    return O->ModalResult() ? O->ModalResult() : int(mrCancel);
  });
}

void OtwartyWykaz(TDmHLVListaElementow* Lista, int Tryb, std::function<void(RekaWykazu&)> Praca, OpcjeWykazu Opcje) {
  std::unique_ptr<TFmHLVWykazElementow> O(UtworzWykazTestowy(Lista, Tryb, Opcje));
  O->OtworzWykaz(true);
  TReka R(O.get());
  Praca(R);
}

}  // namespace hlvtest
