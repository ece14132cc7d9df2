#include "tests/backoffice/framework/KartaTestUtil.h"

#include "backoffice/framework/Dhlvelem.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvform.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

namespace {

struct TKarta : TFmHLVFormularzElementu {
  TEdit* EdNazwa;
  std::function<std::string()> Pobierz;
  std::function<void(const std::string&)> Ustaw;
  bool MozeEdytowac;
  int Ikona, Nakladka;
  TKarta(TDmHLVElement* E, std::function<std::string()> P, std::function<void(const std::string&)> U, bool M,
         int I, int N)
      : TFmHLVFormularzElementu(nullptr, E),
        Pobierz(std::move(P)),
        Ustaw(std::move(U)),
        MozeEdytowac(M),
        Ikona(I),
        Nakladka(N) {
    SetBounds(0, 0, 300, 120);
    EdNazwa = new TEdit(this);
    EdNazwa->SetParent(this);
    EdNazwa->SetName("EdNazwa");
    EdNazwa->SetBounds(50, 10, 200, 24);
    EdNazwa->SetTabStop(true);
  }
  void DaneDoKontrolki(TWinControl* K) override {
    if (K == EdNazwa) EdNazwa->SetText(Pobierz());
  }
  void KontrolkaDoDanych(TWinControl* K) override {
    if (K == EdNazwa && EdNazwa->GetText() != Pobierz()) Ustaw(EdNazwa->GetText());
  }
  bool CzyMoznaEdytowac() override { return MozeEdytowac; }
  void KluczUstawien(std::string& Klucz) override { Klucz = "Test"; }
  void IndeksyIkon(int& I, int& N) override {
    I = Ikona;
    N = Nakladka;
  }
  void UstawZElementu() override {
    SetCaption(Element->CzyNowy() ? "Nowy element" : "Element [" + std::to_string(Element->GetId()) + "]");
  }
  bool CzyPokazacZastosuj(bool&) override { return true; }
};

class TReka : public Reka {
public:
  explicit TReka(TKarta* K) : K(K) {}
  void Wpisz(const std::string& Tekst) override {
    K->SetActiveControl(K->EdNazwa);
    K->EdNazwa->SetText(Tekst);
  }
  std::string Pole() override { return K->EdNazwa->GetText(); }
  bool Klik(const char* Przycisk) override {
    bool Handled = false;
    K->StatBarButtonClick(K, K->StatBar->FindButton(Przycisk), Handled);
    return Handled;
  }
  bool Wlaczony(const char* Przycisk) override {
    K->OdswiezStan();
    return K->StatBar->FindButton(Przycisk)->Enabled();
  }
  int ModalResult() override { return K->ModalResult(); }
  std::string Tytul() override { return K->Caption(); }
  bool BylNowy() override { return K->BylNowy; }
  void KontrolkiDoDanych() override { K->KontrolkiDoDanych(); }
  int PikselIkony(int X, int Y) override { return K->Image->Picture()->Bitmap()->Canvas()->Pixels(X, Y); }
  int KolorKarty() override { return ColorToRGB(K->Color()); }
  void Klawisz(unsigned short Kod, bool Shift) override {
    K->SetActiveControl(K->EdNazwa);
    SendKey(K->EdNazwa, Kod, Shift ? TShiftState() << ssShift : TShiftState());
  }

private:
  TKarta* K;
};

}  // namespace

TFmHLVFormularzElementu* UtworzKarteTestowa(TDmHLVElement* Element, std::function<std::string()> Pobierz,
                                            std::function<void(const std::string&)> Ustaw, bool MozeEdytowac,
                                            int Ikona, int Nakladka) {
  return new TKarta(Element, std::move(Pobierz), std::move(Ustaw), MozeEdytowac, Ikona, Nakladka);
}

void DodajIkonyTestowe(TDmHLVElement* Element) {
  TImageList* L = Element->Wykazy->ImLFormularze;
  L->SetSize(32, 32);
  L->Clear();  // the test's own pictures in place of the drawn ones
  TBitmap Czerwona(32, 32);
  Czerwona.Canvas()->Brush()->SetColor(clRed);
  Czerwona.Canvas()->FillRect(TRect(0, 0, 32, 32));
  L->Add(&Czerwona, nullptr);
  TBitmap Kwadrat(32, 32);
  Kwadrat.Canvas()->Brush()->SetColor(clFuchsia);
  Kwadrat.Canvas()->FillRect(TRect(0, 0, 32, 32));
  Kwadrat.Canvas()->Brush()->SetColor(clBlue);
  Kwadrat.Canvas()->FillRect(TRect(0, 0, 8, 8));
  L->AddMasked(&Kwadrat, clFuchsia);
}

void Karta(std::function<void(Reka&)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    TReka R(static_cast<TKarta*>(F));
    Praca(R);
    return 0;
  });
}

void OdpowiedzNaPytanie(int Odpowiedz) { Application->MessageBoxAnswers.push_back(Odpowiedz); }

size_t IlePytan() { return Application->MessageBoxes.size(); }

std::string Pytanie(size_t I) { return Application->MessageBoxes.at(I).Text + " / " + Application->MessageBoxes.at(I).Caption; }

}  // namespace hlvtest
