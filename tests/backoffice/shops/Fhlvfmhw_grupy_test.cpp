// The schedule form in the modem head-office mode, with the shops library
// as the program registers it: the mode comes from the stored head-office
// settings, and a stored shop group fills the entry's shops.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Fhlvprow.h"
#include "backoffice/shops/Uhlvvrnr.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// The controls the modem head-office mode shows on the entry's form.
std::vector<TControl*> KontrolkiSklepow(TFmHLVFormularzHarmWpisu* F) {
  return {F->EdSklepy, F->SbSklepy, F->SbGrupaSklepow, F->LblNaModemach};
}

// Shops 907 (number 1), 909 (2) and 912 (3). Group "Poludnie" shows 912 and
// hides 907; group "Zadna" hides all three.
struct HarmNaModemach : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  HarmNaModemach() {
    HLVZarejestrujSklepy();
    B.Prawo(65, true);
    B.Prawo(13, true);
    B.Towary();
    B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    B.Sql("insert into Kontrahent (KontrId, Nazwa, Skrot) values (907, 'Sklep Rynek', 'R'), "
          "(909, 'Sklep Dworzec', 'D'), (912, 'Sklep Port', 'P')");
    B.Sql("insert into Sklep (SklepId, NrSklepu) values (907, 1), (909, 2), (912, 3)");
    B.Sql("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values "
          "('GrupySklepow', 'SCOUNTPoludnie', '2'), ('GrupySklepow', 'S00000Poludnie', 'S912'), "
          "('GrupySklepow', 'S00001Poludnie', 'H907'), ('GrupySklepow', 'SCOUNTZadna', '3'), "
          "('GrupySklepow', 'S00000Zadna', 'H907'), ('GrupySklepow', 'S00001Zadna', 'H909'), "
          "('GrupySklepow', 'S00002Zadna', 'H912')");
    B.Wykazy()->KontrolaCentralna.Utworzony();
    TDateTime T = EncodeDateTime(2026, 5, 10, 12, 0, 0, 0);
    SetNowFunction([T] { return T; });
  }
  ~HarmNaModemach() override { SetNowFunction(nullptr); }
  // The stored head-office setting, loaded with the parameters.
  void Tryb(const char* Wartosc) {
    B.Sql("delete from Konfig where ParGrupa = 'KontrolaCentralna' and ParNazwa = 'CentralaNaModemach'");
    if (Wartosc)
      B.Sql(std::string("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values "
                        "('KontrolaCentralna', 'CentralaNaModemach', '") + Wartosc + "')");
    B.Wykazy()->WczytajParametry();
  }
  std::unique_ptr<TDmHLVHarmWpis> NowaZmiana() {
    auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(B.Wykazy());
    E->SetHarmTyp(0);
    E->SetNazwa("Zmiana w sklepach");
    E->SetWaznyOd(EncodeDateTime(2026, 5, 11, 0, 0, 0, 0));
    return E;
  }
  // The group dialog, answered by choosing the stored group in row Wiersz.
  static void WybierzGrupe(int Wiersz) {
    hlvtest::AnswerModal([Wiersz](TCustomForm* Okno) {
      auto* D = dynamic_cast<TFmHLVZapisGrupySklepow*>(Okno);
      EXPECT_NE(D, nullptr);
      if (!D) return int(mrCancel);
      D->FormShow(D);
      EXPECT_EQ(D->Caption(), "Wybierz grupę sklepów");
      D->GrGrupy->SetSelRow(Wiersz);
      bool H = false;
      D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton("OK"), H);
      return int(D->ModalResult());
    });
  }
  // The product priced at the new retail price, then OK.
  static int CenaIZapis(TFmHLVFormularzHarmWpisu* F) {
    F->Para().Kolejnosc.DodajTowar(1, -1);
    F->UstawLiczbeWierszy();
    int Kolumna = -1;
    for (int C = 0; C < 14 && Kolumna < 0; ++C)
      if (F->RodzajKolumny(C, false) == 9) Kolumna = C;
    F->GrCeny->OnAcceptText(F->GrCeny, Kolumna, 0, "3,69", -1);
    Application->MessageBoxAnswers.push_back(IDYES);  // save and leave
    bool H = false;
    F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("OK"), H);
    return F->ModalResult() ? int(F->ModalResult()) : int(mrCancel);
  }
  std::string ZapisaneSklepy(int HarmId) {
    return B.Wartosc("select coalesce(string_agg(Typ || '=' || Sciezka, ' ' order by Typ), '-') from Zasob "
                     "where Tabela = 1021 and Id = " + std::to_string(HarmId));
  }
};

TEST_F(HarmNaModemach, TheModeComesWithTheParametersAndNeverAtANetworksHeadOffice) {
  EXPECT_FALSE(B.Wykazy()->CzyCentralaNaModemach());
  Tryb("1");
  EXPECT_TRUE(B.Wykazy()->CzyCentralaNaModemach());
  EXPECT_TRUE(NowaZmiana()->CzyCentralaNaModemach);
  B.Wykazy()->CentralaSieci = true;
  EXPECT_FALSE(B.Wykazy()->CzyCentralaNaModemach());
  EXPECT_FALSE(NowaZmiana()->CzyCentralaNaModemach);
  B.Wykazy()->CentralaSieci = false;
  Tryb("0");
  EXPECT_FALSE(B.Wykazy()->CzyCentralaNaModemach());
  Tryb("1");
  Tryb(nullptr);
  EXPECT_FALSE(B.Wykazy()->CzyCentralaNaModemach());
}

// Ctrl+G opens the stored groups; a group that shows no shop changes
// nothing, one that does gives its shown shops to both entries, which are
// stored with the entry and read back.
TEST_F(HarmNaModemach, TheGroupButtonFillsTheShopsThatAreStoredWithTheEntry) {
  Tryb("1");
  auto E = NowaZmiana();
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = dynamic_cast<TFmHLVFormularzHarmWpisu*>(Okno);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    for (TControl* C : KontrolkiSklepow(F)) EXPECT_TRUE(C->Visible()) << C->Name();
    EXPECT_TRUE(F->SbGrupaSklepow->Enabled());
    EXPECT_FALSE(F->CbZakladaBlokady->Visible());
    EXPECT_FALSE(F->CbNarzucany->Visible());
    // The field ends at the group button, which stands before "...".
    EXPECT_EQ(F->EdSklepy->Left() + F->EdSklepy->Width() + 4, F->SbGrupaSklepow->Left());
    EXPECT_LT(F->SbGrupaSklepow->Left() + F->SbGrupaSklepow->Width(), F->SbSklepy->Left());
    EXPECT_EQ(F->EdSklepy->GetText(), "<nie wybrano ani jednego sklepu>");
    WybierzGrupe(1);  // "Zadna"
    SendKey(F->EdNazwa, 'G', TShiftState() << ssCtrl);
    EXPECT_EQ(F->EdSklepy->GetText(), "<nie wybrano ani jednego sklepu>");
    WybierzGrupe(0);  // "Poludnie": 912 shown; 909, which it does not name, stays shown
    SendKey(F->EdNazwa, 'G', TShiftState() << ssCtrl);
    EXPECT_EQ(F->EdSklepy->GetText(), "2 wybrane: Sklep Dworzec, Sklep Port");
    EXPECT_EQ(F->Para().GetDrugiWpis()->GetLiczbaSklepow(), 2);
    EXPECT_TRUE(GrabToPng(F, "h52/formularz_hzc_modemy.png"));
    return CenaIZapis(F);
  });
  ASSERT_TRUE(E->Edytuj());
  ASSERT_FALSE(E->CzyNowy());
  EXPECT_EQ(ZapisaneSklepy(E->GetId()), "Sklepy0=909;912");
  TQelSetOfIntegers Sklepy(100);
  EXPECT_EQ(TDmHLVHarmWpis::WczytajSklepy(B.Wykazy(), E->GetId(), Sklepy, true), 2);
  EXPECT_TRUE(Sklepy.Contains(909) && Sklepy.Contains(912));
  auto Wczytany = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(B.Wykazy());
  Wczytany->Wczytaj(E->GetId());
  EXPECT_EQ(Wczytany->GetLiczbaSklepow(), 2);
}

// Without the mode the form shows no shops and Ctrl+G opens nothing; the
// entry stores no shops.
TEST_F(HarmNaModemach, WithoutTheModeNothingChanges) {
  Tryb("0");
  auto E = NowaZmiana();
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = dynamic_cast<TFmHLVFormularzHarmWpisu*>(Okno);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    for (TControl* C : KontrolkiSklepow(F)) EXPECT_FALSE(C->Visible()) << C->Name();
    const size_t Okna = Application->ModalForms.size();
    SendKey(F->EdNazwa, 'G', TShiftState() << ssCtrl);
    EXPECT_EQ(Application->ModalForms.size(), Okna);
    TQelSetOfIntegers Sklepy(100);
    Sklepy.Add(909);
    E->UstawSklepy(Sklepy);  // a set the entry might hold is not stored without the mode
    return CenaIZapis(F);
  });
  ASSERT_TRUE(E->Edytuj());
  EXPECT_EQ(ZapisaneSklepy(E->GetId()), "-");
}

}  // namespace
