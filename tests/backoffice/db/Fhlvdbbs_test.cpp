#include "backoffice/db/Fhlvdbbs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TestEnv.h"

namespace {

const std::string Klucz = "SOFTWARE\\DRAVIK\\HLVWin\\Okna\\Test";

struct Rozmieszczenie : ::testing::Test {
  hlvtest::TempDir Dir;
  Rozmieszczenie() { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1); }
  static void Pisz(const std::string& Nazwa, int V) {
    TRegistry R;
    R.OpenKey(Klucz, true);
    R.WriteInteger(Nazwa, V);
  }
  static void PiszTekst(const std::string& Nazwa, const std::string& V) {
    TRegistry R;
    R.OpenKey(Klucz, true);
    R.WriteString(Nazwa, V);
  }
  static std::optional<int> Czytaj(const std::string& Nazwa) {
    TRegistry R;
    int V;
    if (R.OpenKeyReadOnly(Klucz) && R.TryReadInteger(Nazwa, V)) return V;
    return std::nullopt;
  }
  static std::unique_ptr<TForm> Okno(TFormBorderStyle Styl, int W = 300, int H = 200) {
    auto F = std::make_unique<TForm>(nullptr);
    F->SetBorderStyle(Styl);
    F->SetBounds(10, 10, W, H);
    return F;
  }
};

// The position a stored Left/Top (absent: std::nullopt) gives a fixed-size
// window of 300 x 200.
TEST_F(Rozmieszczenie, StoredPositionIsKeptOnTheScreenAndAbsentOneCentres) {
  const int Sw = Screen->Width(), Sh = Screen->Height();
  struct Przypadek {
    std::optional<int> L, T;
    int OczL, OczT;
    bool Wynik;
  } Przypadki[] = {
      {std::nullopt, std::nullopt, (Sw - 300) / 2, (Sh - 200) / 2, false},
      {-50, 20, 0, 20, true},
      {-1, -1, 0, 0, true},
      {0, 0, 0, 0, true},
      {Sw - 300, Sh - 200, Sw - 300, Sh - 200, true},
      {Sw - 299, Sh - 199, Sw - 300, Sh - 200, true},
      {Sw + 500, 5, Sw - 300, 5, true},
      {40, std::nullopt, (Sw - 300) / 2, (Sh - 200) / 2, false},  // both are needed
  };
  for (const auto& P : Przypadki) {
    TRegistry R;
    R.DeleteKey(Klucz);
    if (P.L) Pisz("Left", *P.L);
    if (P.T) Pisz("Top", *P.T);
    auto F = Okno(bsSingle);
    EXPECT_EQ(WczytajUstawieniaOkna(F.get(), "Okna\\Test", nullptr), P.Wynik);
    EXPECT_EQ(F->Left(), P.OczL) << P.L.value_or(-999);
    EXPECT_EQ(F->Top(), P.OczT) << P.T.value_or(-999);
    EXPECT_EQ(F->Width(), 300);  // a fixed-size window keeps its size
  }
}

TEST_F(Rozmieszczenie, SizeableWindowKeepsSizeAndMaximizedState) {
  const int Sw = Screen->Width(), Sh = Screen->Height();
  // Saved while maximized: the normal placement of an earlier save stays.
  auto F = Okno(bsSizeable, 400, 300);
  F->SetBounds(30, 40, 400, 300);
  ZapiszUstawieniaOkna(F.get(), "Okna\\Test", nullptr);
  F->SetWindowState(wsMaximized);
  ZapiszUstawieniaOkna(F.get(), "Okna\\Test", nullptr);
  EXPECT_EQ(Czytaj("Maximized"), 1);
  EXPECT_EQ(Czytaj("Left"), 30);
  EXPECT_EQ(Czytaj("Width"), 400);
  auto G = Okno(bsSizeable, 100, 100);
  EXPECT_TRUE(WczytajUstawieniaOkna(G.get(), "Okna\\Test", nullptr));
  EXPECT_EQ(G->WindowState(), wsMaximized);
  G->SetWindowState(wsNormal);
  EXPECT_EQ(G->Left(), 30);
  EXPECT_EQ(G->Width(), 400);
  EXPECT_EQ(G->Height(), 300);
  // A stored size beyond the screen is cut to it, the position then to 0.
  Pisz("Width", Sw + 100);
  Pisz("Height", Sh + 1);
  Pisz("Maximized", 0);
  auto H = Okno(bsSizeable);
  EXPECT_TRUE(WczytajUstawieniaOkna(H.get(), "Okna\\Test", nullptr));
  EXPECT_EQ(H->Width(), Sw);
  EXPECT_EQ(H->Height(), Sh);
  EXPECT_EQ(H->Left(), 0);
  EXPECT_EQ(H->WindowState(), wsNormal);
  // A fixed-size window writes neither the flag nor a size.
  TRegistry R;
  R.DeleteKey(Klucz);
  auto S = Okno(bsSingle);
  ZapiszUstawieniaOkna(S.get(), "Okna\\Test", nullptr);
  EXPECT_FALSE(Czytaj("Maximized"));
  EXPECT_FALSE(Czytaj("Width"));
  EXPECT_EQ(Czytaj("Top"), 10);
}

TEST_F(Rozmieszczenie, ParametersRewriteEndsReadingAfterTheLastSaved) {
  for (int I = 1; I <= 5; ++I) Pisz("Param" + std::to_string(I), I * 10);
  auto F = Okno(bsSingle);
  TQelListOfIntegers L(4);
  L.Add(7);
  L.Add(8);
  L.Add(9);
  ZapiszUstawieniaOkna(F.get(), "Okna\\Test", &L);
  EXPECT_EQ(Czytaj("Param1"), 7);
  EXPECT_EQ(Czytaj("Param3"), 9);
  EXPECT_FALSE(Czytaj("Param4"));
  EXPECT_EQ(Czytaj("Param5"), 50);  // left as it was, never read again
  TQelListOfIntegers Odczyt(4);
  Odczyt.Add(99);
  WczytajUstawieniaOkna(F.get(), "Okna\\Test", &Odczyt);
  ASSERT_EQ(Odczyt.GetCount(), 3);
  EXPECT_EQ(Odczyt.GetValues(2), 9);
  // A text where a number belongs ends the reading.
  PiszTekst("Param2", "8");
  WczytajUstawieniaOkna(F.get(), "Okna\\Test", &Odczyt);
  ASSERT_EQ(Odczyt.GetCount(), 1);
  EXPECT_EQ(Odczyt.GetValues(0), 7);
  // Without the key the caller's list stays as given.
  WczytajUstawieniaOkna(F.get(), "Okna\\Inne", &Odczyt);
  EXPECT_EQ(Odczyt.GetCount(), 1);
  // An empty list deletes Param1.
  TQelListOfIntegers Pusta(4);
  ZapiszUstawieniaOkna(F.get(), "Okna\\Test", &Pusta);
  EXPECT_FALSE(Czytaj("Param1"));
}

}  // namespace

namespace {

// A form whose single edit stands for one text of data; every hook call is
// logged with the form's name. A value "zle" cannot be taken.
struct TFormaDanych : TFmHLVDBBase {
  std::vector<std::string>& Log;
  TEdit* Pole;
  TMEditor* Liczba = nullptr;
  std::string Dane = "dane";
  bool Obsluguje = false;
  TFormaDanych(const std::string& N, std::vector<std::string>& ALog, TWinControl* Rodzic = nullptr)
      : TFmHLVDBBase(nullptr), Log(ALog) {
    SetName(N);
    SetBounds(0, 0, 300, 200);
    if (Rodzic) {
      SetParent(Rodzic);
      SetBounds(0, 100, 300, 100);
    }
    Pole = new TEdit(this);
    Pole->SetName("Pole" + N);
    Pole->SetParent(this);
    Pole->SetBounds(10, 10, 100, 24);
    Pole->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  }
  void DodajLiczbe() {
    Liczba = new TMEditor(this);
    Liczba->SetName("Liczba" + Name());
    Liczba->SetParent(this);
    Liczba->SetBounds(10, 40, 60, 24);
    PowiazEdytor(Liczba);
  }
  void OdswiezStan() override {
    Log.push_back(Name() + ".OdswiezStan");
    TFmHLVDBBase::OdswiezStan();
  }
  void TekstEdytora(std::string& T, TMEditor* E, bool Wysw) override {
    if (E == Liczba) T = Wysw ? "pokaz " + Dane : Dane;
    else TFmHLVDBBase::TekstEdytora(T, E, Wysw);
  }
  void KontrolkaDoDanych(TWinControl* K) override {
    if (K == Pole || K == Liczba) {
      Log.push_back(Name() + ".Wez " + K->Name());
      const std::string T = K == Pole ? Pole->GetText() : Liczba->GetText();
      if (T == "zle") throw Exception("zła wartość");
      Dane = T;
    }
    TFmHLVDBBase::KontrolkaDoDanych(K);
  }
  void DaneDoKontrolki(TWinControl* K) override {
    if (K == Pole) {
      Log.push_back(Name() + ".Pokaz " + K->Name());
      Pole->SetText(Dane);
    }
    TFmHLVDBBase::DaneDoKontrolki(K);
  }
  bool PrzyciskKlikniety(TMStatusButton* P, bool N, bool D) override {
    Log.push_back(Name() + ".Klik");
    return Obsluguje || TFmHLVDBBase::PrzyciskKlikniety(P, N, D);
  }
};

struct FormaBazowa : ::testing::Test {
  std::vector<std::string> Log;
  std::unique_ptr<TFormaDanych> Z = std::make_unique<TFormaDanych>("Z", Log);
  TFormaDanych* W = new TFormaDanych("W", Log, Z.get());  // owned through its parent
  FormaBazowa() {
    W->SetParent(Z.get());
    Z->Show();
    W->Show();
    Log.clear();
  }
  ~FormaBazowa() override { Z->Hide(); }
};

// Whole-form passes always run on the outermost form; each control reaches
// the nested form that holds it, and the state refresh goes outwards.
TEST_F(FormaBazowa, NestedFormServesItsControlsWhileWholePassesRunOutside) {
  W->DaneDoKontrolek();
  EXPECT_EQ(Log, (std::vector<std::string>{"Z.Pokaz PoleZ", "W.Pokaz PoleW", "Z.OdswiezStan"}));
  EXPECT_EQ(W->Pole->GetText(), "dane");  // its OnChange was ignored under the outer form's guard
  Log.clear();
  W->Pole->SetText("nowe");
  EXPECT_EQ(W->Dane, "nowe");
  EXPECT_EQ(Log, (std::vector<std::string>{"W.Wez PoleW", "W.Pokaz PoleW", "W.OdswiezStan", "Z.OdswiezStan"}));
  Log.clear();
  TMStatusButton* B = nullptr;
  EXPECT_FALSE(Z->PrzyciskKlikniety(B, true, true));
  W->Obsluguje = true;
  EXPECT_TRUE(Z->PrzyciskKlikniety(B, true, true));
  EXPECT_EQ(Log, (std::vector<std::string>{"Z.Klik", "W.Klik", "Z.Klik", "W.Klik"}));
}

// A value that cannot be taken shows the data again in its control, which
// keeps the focus, and the error reaches the caller; the guard is free again.
TEST_F(FormaBazowa, FailedTakeShowsTheDataAgainAndKeepsTheFocus) {
  Z->SetActiveControl(Z->Pole);
  Z->Pole->SetText("x");
  W->Pole->SetText("y");
  Z->SetActiveControl(W->Pole);
  EXPECT_THROW(
      {
        TEdit* P = Z->Pole;
        P->SetText("zle");
      },
      Exception);
  EXPECT_EQ(Z->Pole->GetText(), "x");
  EXPECT_EQ(Z->ActiveControl(), Z->Pole);
  EXPECT_FALSE(Z->FPrzetwarzanie);
  Z->Pole->SetText("dobre");
  EXPECT_EQ(Z->Dane, "dobre");
}

// The whole-form store asks enabled, writable editors for their edit text;
// a disabled or read-only one is left alone.
TEST_F(FormaBazowa, WholeStoreTakesOnlyEditorsThatMayBeEdited) {
  Z->DodajLiczbe();
  std::string Pokazany;
  Z->Liczba->OnGetText(Z->Liczba, 0, 0, Pokazany);
  EXPECT_EQ(Pokazany, "pokaz dane");
  for (int Przypadek = 0; Przypadek < 3; ++Przypadek) {
    Z->Liczba->SetEnabled(Przypadek != 1);
    Z->Liczba->SetReadOnly(Przypadek == 2);
    Log.clear();
    Z->KontrolkiDoDanych();
    const bool Wziety = std::find(Log.begin(), Log.end(), "Z.Wez LiczbaZ") != Log.end();
    EXPECT_EQ(Wziety, Przypadek == 0) << Przypadek;
  }
}

TEST_F(FormaBazowa, AcceptedEditorTextIsTakenOrShownAgainOnFailure) {
  Z->DodajLiczbe();
  Z->Liczba->OnAcceptText(Z->Liczba, 0, 0, "12", -1);
  EXPECT_EQ(Z->Dane, "12");
  EXPECT_THROW(Z->Liczba->OnAcceptText(Z->Liczba, 0, 0, "zle", -1), Exception);
  EXPECT_EQ(Z->Dane, "12");
  EXPECT_EQ(Z->ActiveControl(), Z->Liczba);
  EXPECT_FALSE(Z->FPrzetwarzanie);
}

TEST_F(FormaBazowa, PressedButtonRunsItsClickOnlyWhenEnabled) {
  auto* Sb = new TSpeedButton(Z.get());
  Sb->SetParent(Z.get());
  int Klikniecia = 0;
  EXPECT_FALSE(Z->KliknijPrzycisk(Sb));  // no click handler
  Sb->OnClick = [&](TObject*) {
    ++Klikniecia;
    Sb->Tag = 5;
  };
  Sb->SetEnabled(false);
  EXPECT_FALSE(Z->KliknijPrzycisk(Sb));
  EXPECT_EQ(Klikniecia, 0);
  Sb->SetEnabled(true);
  EXPECT_TRUE(Z->KliknijPrzycisk(Sb));
  EXPECT_EQ(Klikniecia, 1);
  EXPECT_EQ(Sb->GroupIndex(), 0);
  EXPECT_FALSE(Sb->Down());
  EXPECT_FALSE(Z->KliknijPrzycisk(nullptr));
}

// A control on a page whose tab is hidden is neither brought forward nor
// focused; on a visible page it is both.
TEST_F(FormaBazowa, ShownControlBringsItsPageForwardUnlessTheTabIsHidden) {
  auto* Strony = new TPageControl(Z.get());
  Strony->SetParent(Z.get());
  Strony->SetBounds(120, 0, 170, 90);
  TTabSheet* Karty[2];
  TEdit* Pola[2];
  for (int I = 0; I < 2; ++I) {
    Karty[I] = new TTabSheet(Z.get());
    Karty[I]->SetPageControl(Strony);
    Pola[I] = new TEdit(Z.get());
    Pola[I]->SetParent(Karty[I]);
  }
  Strony->SetActivePage(Karty[0]);
  Z->SetActiveControl(Z->Pole);
  Karty[1]->SetTabVisible(false);
  Z->PokazKontrolke(Pola[1]);
  EXPECT_EQ(Strony->ActivePage(), Karty[0]);
  EXPECT_EQ(Z->ActiveControl(), Z->Pole);
  Karty[1]->SetTabVisible(true);
  Z->PokazKontrolke(Pola[1]);
  EXPECT_EQ(Strony->ActivePage(), Karty[1]);
  EXPECT_EQ(Z->ActiveControl(), Pola[1]);
}

}  // namespace
