#include "backoffice/documents/Fhlvfmhw.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"

namespace {

struct FormularzHarmWpisu : ::testing::Test {
  hlvtest::BazaDlaOkien Baza;
  void SetUp() override {
    ZainstalujFormularzHarmWpisu();
    Baza.Prawo(65, true);
    Baza.Prawo(13, true);
    Baza.Towary();
    Baza.Sql("update Towar set CenaEw = 2 where TowId in (1, 2, 3)");
    Baza.Wykazy()->ParametrKonfiguracji(0, true)->SetAsInteger(1);
    Baza.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    TDateTime T = EncodeDateTime(2026, 5, 10, 12, 0, 0, 0);
    SetNowFunction([T] { return T; });
  }
  void TearDown() override { SetNowFunction(nullptr); }
  static int Kolumna(TFmHLVFormularzHarmWpisu* F, int rodzaj) {
    for (int C = 0; C < 14; ++C)
      if (F->RodzajKolumny(C, false) == rodzaj) return C;
    return -1;
  }
};

TEST_F(FormularzHarmWpisu, ANewPromotionIsPricedInTheGridAndSavedAsAPair) {
  auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  E->SetHarmTyp(1);
  E->SetWaznyOd(EncodeDateTime(2026, 5, 11, 0, 0, 0, 0));
  E->SetWaznyDo(EncodeDateTime(2026, 5, 17, 23, 59, 0, 0));
  std::string Tytul;
  Application->ModalAnswers.push_back([&](TCustomForm* Okno) {
    auto* F = dynamic_cast<TFmHLVFormularzHarmWpisu*>(Okno);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    EXPECT_TRUE(F->CbSprzedazy->Checked());
    EXPECT_FALSE(F->CbZakupu->Checked());
    EXPECT_EQ(F->Caption(), "Nowy wpis harmonogramu");
    F->EdNazwa->SetText("Promocja majowa");
    F->KontrolkaDoDanych(F->EdNazwa);
    F->CbZakupu->SetChecked(true);
    for (int T : {3, 1, 2}) F->Para().Kolejnosc.DodajTowar(T, -1);
    F->UstawLiczbeWierszy();
    EXPECT_EQ(F->GrCeny->Rows(), 4);  // three products and the add row
    F->GrCeny->OnAcceptText(F->GrCeny, Kolumna(F, 9), 0, "2,99", -1);
    F->GrCeny->OnAcceptText(F->GrCeny, Kolumna(F, 9), 1, "3,69", -1);
    F->GrCeny->OnAcceptText(F->GrCeny, Kolumna(F, 5), 1, "2,10", -1);
    bool Dol = true;
    F->GrCeny->OnButtonClick(F->GrCeny, 0, 1, Dol);
    Tytul = F->Caption();
    F->DaneDoKontrolek();
    EXPECT_TRUE(GrabToPng(F, "/tmp/h52/formularz_hzc.png"));
    // Sorting by name keeps the priced product selected.
    F->GrCeny->SetSelRow(1);
    F->HdCenySectionClick(F->HdCeny->Sections()->GetSections(1));
    EXPECT_EQ(F->Para().Kolejnosc.GetTowId(F->GrCeny->SelRow()), 1);
    // Save and exit: the framework's question, then the card's prices for the unpriced products.
    for (int O : {IDYES, IDYES, IDYES}) Application->MessageBoxAnswers.push_back(O);
    bool H = false;
    F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("OK"), H);
    return F->ModalResult() ? F->ModalResult() : int(mrCancel);
  });
  EXPECT_TRUE(E->Edytuj());
  EXPECT_EQ(Tytul, "Nowy wpis harmonogramu, zaznaczono towarów: 1");
  std::vector<std::string> Pytania;
  for (const auto& M : Application->MessageBoxes) Pytania.push_back(M.Caption);
  Application->MessageBoxes.clear();
  EXPECT_EQ(Pytania.size(), 3u);
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmWpis where Nazwa = 'Promocja majowa' and PolId is not null"), "2");
  EXPECT_EQ(Baza.Wartosc("select string_agg(TowId || ':' || round(CenaDet, 2), ',' order by TowId) from HarmCeny C "
                         "join HarmWpis W on W.HarmId = C.HarmId where W.HarmTyp = 1"),
            "1:3.00,2:0.50,3:2.85");
  EXPECT_EQ(Baza.Wartosc("select string_agg(TowId || ':' || round(CenaDet, 2), ',' order by TowId) from HarmCeny C "
                         "join HarmWpis W on W.HarmId = C.HarmId where W.HarmTyp = 3"),
            "1:2.10,2:2.00,3:2.00");
}

TEST(PytanieUsunieciaTowarow, Plurals) {
  EXPECT_EQ(PytanieUsunieciaTowarow(1), "Czy na pewno usunąć z listy zaznaczony towar ?\r\n");
  for (int N : {3, 22}) EXPECT_EQ(PytanieUsunieciaTowarow(N), "Czy na pewno usunąć z listy " + std::to_string(N) + " zaznaczone towary ?\r\n");
  for (int N : {5, 12, 25})
    EXPECT_EQ(PytanieUsunieciaTowarow(N), "Czy na pewno usunąć z listy " + std::to_string(N) + " zaznaczonych towarów ?\r\n");
}

TEST_F(FormularzHarmWpisu, CommandsRemoveMarkedProductsAndAskBeforeLeaving) {
  auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  E->SetHarmTyp(0);
  E->SetNazwa("Zmiana");
  E->SetWaznyOd(EncodeDateTime(2026, 5, 11, 0, 0, 0, 0));
  for (int T : {1, 2, 3}) E->DodajTowar(T, -1);
  E->Zapisz();
  Application->ModalAnswers.push_back([&](TCustomForm* Okno) {
    auto* F = static_cast<TFmHLVFormularzHarmWpisu*>(Okno);
    auto Klik = [F](const char* N) {
      bool H = false;
      F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(N), H);
      return H;
    };
    F->Show();
    F->AktywujKontrolke(F->GrCeny);
    EXPECT_FALSE(Klik("Usun"));  // nothing marked
    EXPECT_TRUE(Klik("Wszystko"));
    EXPECT_EQ(F->Caption(), "Wpis harmonogramu [- / " + std::to_string(E->GetId()) + "], zaznaczono towarów: 3");
    F->OdswiezStan();
    EXPECT_TRUE(F->StatBar->FindButton("UstalCenySp")->Visible());
    EXPECT_FALSE(F->StatBar->FindButton("UstalCenyZak")->Visible());
    EXPECT_TRUE(GrabToPng(F, "/tmp/h52/formularz_hzc_zaznaczone.png"));
    F->AktywujKontrolke(F->GrCeny);
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_TRUE(Klik("Usun"));
    EXPECT_EQ(F->Para().Kolejnosc.GetLiczbaTowarow(), 3);
    EXPECT_TRUE(Klik("Nic"));
    bool Dol = true;
    F->GrCeny->OnButtonClick(F->GrCeny, 0, 1, Dol);
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(Klik("Usun"));
    EXPECT_EQ(F->Para().Kolejnosc.GetLiczbaTowarow(), 2);
    EXPECT_FALSE(E->CzyJestTowar(2));  // the second row's product left the entry too
    // Leaving without saving asks; No stays.
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_TRUE(Klik("Anuluj"));
    EXPECT_EQ(F->ModalResult(), 0);
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(Klik("Anuluj"));
    return F->ModalResult();
  });
  EXPECT_FALSE(E->Edytuj());
  std::vector<std::string> Pytania;
  for (const auto& M : Application->MessageBoxes) Pytania.push_back(M.Caption);
  Application->MessageBoxes.clear();
  ASSERT_EQ(Pytania.size(), 4u);
  EXPECT_EQ(Pytania[0], "Usuwanie towarów z listy zmian cen");
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmCeny"), "3");  // nothing saved
}

}  // namespace
