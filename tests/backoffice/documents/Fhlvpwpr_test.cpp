/*
 * Tests the window that lists promotions repeated in another schedule. Rekord builds a May 2026
 * promotion row, and the single test passes three rows for two products to
 * PokazOknoPowtorzonychPromocji, marks one through the grid's button and answers the confirmation
 * boxes that Cancel and OK raise. The checks cover the returned value and the product ids placed
 * in the sale and purchase sets.
 */
#include "backoffice/documents/Fhlvpwpr.h"

#include <gtest/gtest.h>

#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Wholesale prices copy Cena; HarmId picks the other schedule, whose name is built from its
// number, and every row is valid for all of May.
THLVPromocjaTowaru Rekord(int Lp, int TowId, const char* Nazwa, long double Cena, long double Inna, int HarmId) {
  THLVPromocjaTowaru P;
  P.Lp = Lp;
  P.TowId = TowId;
  P.Towar = Nazwa;
  P.Kod = "59000000000" + IntToStr(TowId);
  P.Cena = Cena;
  P.InnaCena = Inna;
  P.CenaHurt = Cena;
  P.InnaCenaHurt = Cena;
  P.HarmId = HarmId;
  P.HarmNazwa = "Inna " + IntToStr(HarmId);
  P.WaznyOd = EncodeDateTime(2026, 5, 1, 0, 0, 0, 0);
  P.WaznyDo = EncodeDateTime(2026, 5, 31, 23, 59, 0, 0);
  return P;
}

TEST(PowtorzonePromocjeOkno, MarksGoByProductAndTheAnswersCloseAsTheUserChose) {
  // Rows 1 and 2 both hold product 1, in schedules 7 and 9; product 3 appears in schedule 7 only.
  THLVPromocjeTowarow Sp = {Rekord(0, 3, "Mleko", 2.5L, 2.5L, 7), Rekord(1, 1, "Chleb", 3, 2.8L, 7),
                            Rekord(1, 1, "Chleb", 3, 3, 9)};
  TQelSetOfIntegers ZZak(100), ZeSp(100);
  TDateTime Od = EncodeDateTime(2026, 5, 10, 0, 0, 0, 0), Do = EncodeDateTime(2026, 5, 20, 23, 59, 0, 0);
  // With no list passed, the call returns 2; no window answer has been queued at this point.
  EXPECT_EQ(PokazOknoPowtorzonychPromocji(nullptr, nullptr, ZZak, ZeSp, "", Od, Do, Od, Do, ""), 2);
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVPowtorzonePromocje*>(F);
    EXPECT_NE(D, nullptr);
    if (!D) return 0;
    EXPECT_FALSE(D->PanPromocjeZak->Visible());
    EXPECT_EQ(D->LblCzasPromocjiOd1->Caption(), DateToStr(Od) + " 00:00");
    bool Dol = true;
    // The button in column 0 of row 1 marks row 2 as well, since both rows hold product 1.
    D->GrPromSp->OnButtonClick(D->GrPromSp, 0, 1, Dol);
    EXPECT_TRUE(Sp[2].Zaznaczony);  // the whole product
    D->OdswiezStan();
    // Two marked rows count as one product in the button text.
    EXPECT_EQ(D->StatBar->FindButton("OK")->Text(), "Zapisz (wybranych towarów do usunięcia: 1)");
    D->Show();
    EXPECT_TRUE(GrabToPng(D, "h52/powtorzone_promocje.png"));
    bool H = false;
    // With marks present, Cancel asks first; No keeps the window open with a zero result.
    Application->MessageBoxAnswers.push_back(IDNO);
    D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton("Anuluj"), H);
    EXPECT_EQ(D->ModalResult(), 0);
    Application->MessageBoxAnswers.push_back(IDYES);
    // OK asks for confirmation; Yes closes the window, and its result becomes the call's return
    // value.
    D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton("OK"), H);
    return D->ModalResult();
  });
  EXPECT_EQ(PokazOknoPowtorzonychPromocji(nullptr, &Sp, ZZak, ZeSp, "Maj", Od, Do, Od, Do, ""), 1);
  ASSERT_EQ(Application->MessageBoxes.size(), 2u);
  EXPECT_EQ(Application->MessageBoxes[0].Text, "W oknie są zaznaczone towary.\r\nCzy na pewno przerwać zapis harmonogramu?");
  EXPECT_EQ(Application->MessageBoxes[1].Text,
            "Wybranych towarów do usunięcia z promocji sprzedaży: 1\r\nUsunąć te towary i kontynuować zapis harmonogramu?");
  Application->MessageBoxes.clear();
  // Only the sale set receives product 1; the purchase set stays empty.
  EXPECT_TRUE(ZeSp.Contains(1));
  EXPECT_EQ(ZZak.GetCount(), 0);
}

}  // namespace
