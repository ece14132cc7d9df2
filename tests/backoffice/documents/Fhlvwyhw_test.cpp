/*
 * Tests the window listing price-change schedule entries over the database. Five entries differ in
 * side, status and activity. The test checks how the side radio buttons and the status combo
 * narrow the list, that deletion asks first and then only marks the entry inactive, and that
 * adding depends on right 65.
 */
#include "backoffice/documents/Fhlvwyhw.h"

#include <gtest/gtest.h>

#include "backoffice/documents/Dhlvlihw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/data/Kmquery.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(WykazHarmWpisow, FiltersSideAndStatusAndDeletesAfterTheQuestion) {
  hlvtest::BazaDlaOkien Baza;
  Baza.Prawo(65, true);
  // Zakup lato, with HarmTyp 3, ends up the only row once the purchase side is chosen.
  Baza.Sql("insert into HarmWpis (HarmTyp, Nazwa, WaznyOd, WaznyDo, Aktywny, Uwzgledniony, Opcje) values "
           "(1, 'Lato', '2026-06-01 00:00', '2026-06-30 23:59', 1, 0, ''), "
           "(0, 'Nowe ceny', '2026-05-20 08:00', '2026-05-20 08:00', 1, 0, ''), "
           "(1, 'Wiosna', '2026-04-01 00:00', '2026-05-30 23:59', 0, 1, ''), "
           "(1, 'Zima', '2026-01-01 00:00', '2026-02-28 23:59', 1, 2, ''), "
           "(3, 'Zakup lato', '2026-06-01 00:00', '2026-06-30 23:59', 1, 0, '')");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaHarmWpisow>(false, Baza.Wykazy());
  std::unique_ptr<TFmHLVWykazElementow> O(L->UtworzOknoWykazu(0));
  auto* W = dynamic_cast<TFmHLVWykazHarmWpisow*>(O.get());
  ASSERT_NE(W, nullptr);
  W->OtworzWykaz(true);
  // Planned and running, the deleted running one included.
  EXPECT_EQ(W->Caption(), "Harmonogram Zmian Cen - wpisy / znaleziono: 3");
  EXPECT_TRUE(W->RbCenySp->Checked());
  EXPECT_EQ(W->CbFiltrStatus->ItemIndex(), 0);
  W->Show();
  EXPECT_TRUE(GrabToPng(W, "h52/wykaz_hzc.png"));
  // Status index 1 narrows the sale side to two entries.
  W->CbFiltrStatus->SetItemIndex(1);
  W->KontrolkaDoDanych(W->CbFiltrStatus);
  EXPECT_EQ(L->GetLiczbaElementow(), 2);
  // Checking the purchase button switches the list to purchase prices and rereads it at once,
  // which updates the caption.
  W->RbCenyZak->SetChecked(true);
  EXPECT_FALSE(L->CenySprzedazy);
  EXPECT_EQ(W->Caption(), "Harmonogram Zmian Cen - wpisy / znaleziono: 1");
  EXPECT_EQ(L->Query->FieldByName("Nazwa")->GetAsString(), "Zakup lato");
  // Delete asks first; No keeps the row.
  Application->MessageBoxAnswers.push_back(IDNO);
  // CzyMoznaUsunacTeraz only says that deletion is allowed; Usun itself asks, and No makes it
  // return false.
  EXPECT_TRUE(W->CzyMoznaUsunacTeraz());
  EXPECT_FALSE(W->Usun());
  Application->MessageBoxAnswers.push_back(IDYES);
  EXPECT_TRUE(W->Usun());
  // Yes keeps the row and sets its Aktywny to 0.
  EXPECT_EQ(Baza.Wartosc("select Aktywny from HarmWpis where Nazwa = 'Zakup lato'"), "0");
  Application->MessageBoxes.clear();
  // Without right 65 adding is refused.
  Baza.Prawo(65, false);
  EXPECT_FALSE(W->CzyMoznaDodacTeraz());
}

}  // namespace
