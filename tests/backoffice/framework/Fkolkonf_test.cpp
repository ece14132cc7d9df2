#include "backoffice/framework/Fkolkonf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using TOkno = TFmHLVKonfiguracjaKolumn;

struct KonfiguracjaKolumn : ::testing::Test {
  hlvtest::TempDir Dir;
  hlvtest::EnvOverride Uzytkownik{"HLV_REGISTRY_USER", Dir.Path() + "/user"};
  std::unique_ptr<TMHeader> Naglowek{new TMHeader(nullptr)};
  std::unique_ptr<TMHeader> Domyslny{new TMHeader(nullptr)};
  KonfiguracjaKolumn() {
    CzasKasowaniaPrzeszukiwarki = 10;
    for (TMHeader* H : {Naglowek.get(), Domyslny.get()})
      for (const char* N : {"Nazwa", "Kod", "Cena", "Opis"}) {
        TMSection* S = H->Sections()->Add();
        S->SetName(N);
        S->SetTitle(std::string("Tytuł ") + N);
        S->SetSize(100);
      }
  }
  ~KonfiguracjaKolumn() override { Application->ModalAnswers.clear(); }
  TMSections* K() { return Naglowek->Sections(); }
  std::string Uklad(TMSections* S) {
    std::string W;
    for (int I = 0; I < S->Count(); ++I) W += (*S)[I]->Name() + ((*S)[I]->Active() ? "+" : "-") + " ";
    return W;
  }
  static bool Klik(TOkno* O, const char* Nazwa) {
    bool Handled = false;
    O->StatBarButtonClick(O, O->StatBar->FindButton(Nazwa), Handled);
    return Handled;
  }
  static bool Wlaczony(TOkno* O, const char* Nazwa) { return O->StatBar->FindButton(Nazwa)->Enabled(); }
  static void Okno(std::function<void(TOkno*)> Praca) {
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      auto* O = static_cast<TOkno*>(F);
      O->SetActiveControl(O->GrKolumny);
      Praca(O);
      return 0;
    });
  }
  static void Pole(TOkno* O, int Wiersz, bool& Zaznaczony, bool& Wlaczone) {
    Zaznaczony = false;
    Wlaczone = true;
    O->GrKolumnyGetCheckState(O->GrKolumny, 0, Wiersz, Zaznaczony, Wlaczone);
  }
  static void Klawisz(TOkno* O, WORD Key, TShiftState Shift = TShiftState()) { O->GrKolumnyKeyDown(O, Key, Shift); }
};

TEST_F(KonfiguracjaKolumn, NoColumnShownDisablesOKAndMovesComeBackOnlyOnOK) {
  Okno([&](TOkno* O) {
    EXPECT_EQ(O->GrKolumny->Rows(), 4);
    std::string T;
    O->GrKolumnyGetText(O->GrKolumny, 0, 2, T);
    EXPECT_EQ(T, "Tytuł Cena");
    Klik(O, "Zadna");
    EXPECT_EQ(Uklad(O->GetKolumny()), "Nazwa- Kod- Cena- Opis- ");
    EXPECT_FALSE(Wlaczony(O, "OK"));
    EXPECT_TRUE(Klik(O, "OK"));  // refused: the dialog stays open
    EXPECT_EQ(O->ModalResult(), 0);
    O->GrKolumny->SetSelRow(2);
    Klawisz(O, VK_ADD);  // ticks Cena and moves down
    EXPECT_TRUE(Wlaczony(O, "OK"));
    EXPECT_EQ(O->GrKolumny->SelRow(), 3);
    Klawisz(O, VK_ADD, TShiftState() << ssCtrl);  // Ctrl keeps the key away
    EXPECT_FALSE((*O->GetKolumny())[3]->Active());
    // Opis two places up: Blizej refuses on the first row, Dalej on the last.
    EXPECT_FALSE(Wlaczony(O, "Dalej"));
    EXPECT_FALSE(Klik(O, "Dalej"));
    Klik(O, "Blizej");
    Klik(O, "Blizej");
    EXPECT_EQ(O->GrKolumny->SelRow(), 1);
    EXPECT_EQ(Uklad(O->GetKolumny()), "Nazwa- Opis- Kod- Cena+ ");
    EXPECT_EQ(Uklad(K()), "Nazwa+ Kod+ Cena+ Opis+ ");  // the copy only
    O->GrKolumny->SetSelRow(0);
    EXPECT_FALSE(Wlaczony(O, "Blizej"));
    EXPECT_FALSE(Klik(O, "Blizej"));
    (*O->GetKolumny())[3]->SetSize(55);
    EXPECT_TRUE(Klik(O, "OK"));
  });
  EXPECT_TRUE(KonfigurujKolumny(K(), Domyslny->Sections(), "", nullptr, nullptr));
  EXPECT_EQ(Uklad(K()), "Nazwa- Opis- Kod- Cena+ ");
  EXPECT_EQ(K()->Find("Cena")->Size(), 55);
}

TEST_F(KonfiguracjaKolumn, FixedColumnStaysFirstAndShownAndItsBoxIsDisabled) {
  (*K())[2]->SetActive(false);
  Okno([&](TOkno* O) {
    // Moved first and shown in the caller's header and the defaults at once.
    EXPECT_EQ(Uklad(O->GetKolumny()), "Cena+ Nazwa+ Kod+ Opis+ ");
    bool Z, W;
    Pole(O, 0, Z, W);
    EXPECT_TRUE(Z);
    EXPECT_FALSE(W);
    O->GrKolumny->SetSelRow(0);
    O->OdswiezStan();
    EXPECT_FALSE(Wlaczony(O, "Dalej"));
    EXPECT_FALSE(Klik(O, "Dalej"));
    Klawisz(O, VK_SUBTRACT);  // unticking the fixed column leaves it shown
    EXPECT_TRUE((*O->GetKolumny())[0]->Active());
    Klik(O, "Zadna");
    EXPECT_EQ(Uklad(O->GetKolumny()), "Cena+ Nazwa- Kod- Opis- ");
    O->GrKolumny->SetSelRow(1);
    EXPECT_TRUE(Klik(O, "Blizej"));  // may go above the fixed one
    EXPECT_EQ((*O->GetKolumny())[0]->Name(), "Nazwa");
    Klik(O, "OK");
  });
  EXPECT_TRUE(KonfigurujKolumny(K(), Domyslny->Sections(), " Cena ", nullptr, nullptr));
  EXPECT_EQ(Uklad(K()), "Cena+ Nazwa- Kod- Opis- ");
  EXPECT_EQ(Uklad(Domyslny->Sections()), "Cena+ Nazwa+ Kod+ Opis+ ");
}

TEST_F(KonfiguracjaKolumn, ExcludedColumnNeverShows) {
  TStringList Pominiete;
  Pominiete.Add("");
  Pominiete.Add(" kod ");
  Okno([&](TOkno* O) {
    bool Z, W;
    Pole(O, 1, Z, W);
    EXPECT_FALSE(Z);
    EXPECT_FALSE(W);
    EXPECT_FALSE((*O->GetKolumny())[1]->Active());
    Klik(O, "Wszystkie");
    EXPECT_EQ(Uklad(O->GetKolumny()), "Nazwa+ Kod- Cena+ Opis+ ");
    Klawisz(O, VK_MULTIPLY);
    EXPECT_EQ(Uklad(O->GetKolumny()), "Nazwa- Kod- Cena- Opis- ");
    Klawisz(O, VK_MULTIPLY);
    EXPECT_EQ(Uklad(O->GetKolumny()), "Nazwa+ Kod- Cena+ Opis+ ");
    O->GrKolumny->SetSelRow(1);
    Klawisz(O, VK_ADD);
    bool Down = true;
    O->GrKolumnyButtonClick(O->GrKolumny, 0, 1, Down);  // a mouse click on its box
    EXPECT_FALSE(Down);
    EXPECT_EQ(Uklad(O->GetKolumny()), "Nazwa+ Kod- Cena+ Opis+ ");
    Klawisz(O, VK_SUBTRACT, TShiftState() << ssShift);  // "Zadna"
    EXPECT_EQ(Uklad(O->GetKolumny()), "Nazwa- Kod- Cena- Opis- ");
    Klawisz(O, VK_ADD, TShiftState() << ssShift);  // "Wszystkie"
    Klik(O, "OK");
  });
  EXPECT_TRUE(KonfigurujKolumny(K(), nullptr, "", &Pominiete, nullptr));
  EXPECT_EQ(Uklad(K()), "Nazwa+ Kod- Cena+ Opis+ ");
}

TEST_F(KonfiguracjaKolumn, DefaultsRestoreTheNewWindowsLayoutAndCancelKeepsTheHeader) {
  (*K())[3]->SetIndex(0);
  (*K())[1]->SetActive(false);
  (*K())[2]->SetSize(30);
  const std::string Przed = Uklad(K());
  Okno([&](TOkno* O) {
    EXPECT_TRUE(Wlaczony(O, "Domyslne"));
    Klik(O, "Domyslne");
    EXPECT_EQ(Uklad(O->GetKolumny()), "Nazwa+ Kod+ Cena+ Opis+ ");
    EXPECT_EQ(O->GetKolumny()->Find("Kod")->Size(), 100);
    Klik(O, "Anuluj");
  });
  EXPECT_FALSE(KonfigurujKolumny(K(), Domyslny->Sections(), "", nullptr, nullptr));
  EXPECT_EQ(Uklad(K()), Przed);
  EXPECT_EQ(K()->Find("Kod")->Size(), 30);
  Okno([&](TOkno* O) {
    EXPECT_FALSE(Wlaczony(O, "Domyslne"));
    EXPECT_FALSE(Klik(O, "Domyslne"));
    Klik(O, "Anuluj");
  });
  EXPECT_FALSE(KonfigurujKolumny(K(), nullptr, "", nullptr, nullptr));
}

TEST_F(KonfiguracjaKolumn, TimeoutKeepsDigitsAndIsClampedToOneToFiftyNine) {
  struct Przypadek {
    const char* Wpisane;
    const char* Widoczne;
    int Zapisane;
  };
  for (const Przypadek& P : {Przypadek{"7a", "7", 7}, {"0", "0", 1}, {"1", "1", 1}, {"59", "59", 59},
                             {"60", "60", 59}, {"75", "75", 59}, {"x", "", 12}}) {
    SCOPED_TRACE(P.Wpisane);
    CzasKasowaniaPrzeszukiwarki = 12;
    std::string Widoczne;
    int MaxDlugosc = 0;
    Okno([&](TOkno* O) {
      EXPECT_EQ(O->EdTimeout->GetText(), "12");
      MaxDlugosc = O->EdTimeout->MaxLength();
      O->SetActiveControl(O->EdTimeout);
      O->EdTimeout->SetText(P.Wpisane);
      Widoczne = O->EdTimeout->GetText();
      Klik(O, "OK");
    });
    EXPECT_TRUE(KonfigurujKolumny(K(), nullptr, "", nullptr, nullptr));
    EXPECT_EQ(Widoczne, P.Widoczne);
    EXPECT_EQ(MaxDlugosc, 2);
    EXPECT_EQ(CzasKasowaniaPrzeszukiwarki, P.Zapisane);
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\Wykazy"));
    EXPECT_EQ(R.ReadInteger("Timeout"), P.Zapisane);
  }
  // Cancel stores nothing.
  Okno([&](TOkno* O) {
    O->EdTimeout->SetText("33");
    Klik(O, "Anuluj");
  });
  EXPECT_FALSE(KonfigurujKolumny(K(), nullptr, "", nullptr, nullptr));
  EXPECT_EQ(CzasKasowaniaPrzeszukiwarki, 12);
}

TEST_F(KonfiguracjaKolumn, AssortmentChoiceShownOnlyWhenAskedAndTheTimeoutLineMovesDown) {
  int Gora[2] = {}, Panel[2] = {};
  bool Widoczny[2] = {};
  bool Drzewko = true;
  for (int I = 0; I < 2; ++I) {
    Okno([&, I](TOkno* O) {
      Gora[I] = O->EdTimeout->Top();
      Panel[I] = O->PanKolumny->Height();
      Widoczny[I] = O->CbDrzewkoAsPoLewej->Visible() && O->LblDrzewkoAsPoLewej->Visible();
      EXPECT_TRUE(GrabToPng(O, I == 0 ? "Fkolkonf_drzewko.png" : "Fkolkonf.png"));
      if (I == 0) {
        EXPECT_EQ(O->CbDrzewkoAsPoLewej->ItemIndex(), 1);
        O->CbDrzewkoAsPoLewej->SetItemIndex(0);
      }
      Klik(O, "OK");
    });
    EXPECT_TRUE(KonfigurujKolumny(K(), nullptr, "", nullptr, I == 0 ? &Drzewko : nullptr));
  }
  EXPECT_FALSE(Drzewko);
  EXPECT_TRUE(Widoczny[0]);
  EXPECT_FALSE(Widoczny[1]);
  EXPECT_EQ(Gora[1], Gora[0] + 32);
  EXPECT_EQ(Panel[1], Panel[0] + 32);
}

TEST(KopiujUstawieniaKolumn, TakesStateSizeAndPlaceByNameAndSkipsUnknownNames) {
  std::unique_ptr<TMHeader> Cel(new TMHeader(nullptr)), Zrodlo(new TMHeader(nullptr));
  for (const char* N : {"A", "B", "C"}) Cel->Sections()->Add()->SetName(N);
  for (const char* N : {"C", "X", "A"}) Zrodlo->Sections()->Add()->SetName(N);
  Zrodlo->Sections()->Find("A")->SetActive(false);
  Zrodlo->Sections()->Find("A")->SetSize(77);
  KopiujUstawieniaKolumn(Cel->Sections(), Zrodlo->Sections());
  TMSections* S = Cel->Sections();
  EXPECT_EQ((*S)[0]->Name() + (*S)[1]->Name() + (*S)[2]->Name(), "CBA");
  EXPECT_FALSE(S->Find("A")->Active());
  EXPECT_EQ(S->Find("A")->Size(), 77);
}

}  // namespace
