// The product-type filter: the filter field's text for a choice, and the
// drop-down tree that makes the choice, its anchor button included.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/backoffice/dictionaries/ZmianyGrupoweTestUtil.h"

using hlvtest::RekaKarty;

namespace {

// Tests the product-type filter of TDmHLVListaTowarow. Ustaw writes the four type bits, the seven
// kind flags, and the list mode straight into the list. OpisTypow turns those fields into the
// filter field's text and an active flag. WybierzTypy opens the drop-down tree that DialogOkna's
// callback drives, and it writes the choice back only when the tree is confirmed. Rows from
// WierszeTypow are joined with "|" and end in x (on), - (off), or ~ (some kinds on); a "!" marks a
// disabled row. Zwiniete and Wybrany carry the collapsed state and the current row into the dialog
// and back out.
struct FiltrTypow : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVListaTowarow> L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  // Types as four bits (towar, opakowanie, usługa, prepaid), kinds as seven.
  void Ustaw(const char* Typy, const char* Rodzaje, char Tryb = 0) {
    // Typy needs at least four characters and Rodzaje at least seven; "1" switches the item on and
    // any other character switches it off.
    for (int i = 0; i < 4; ++i) L->FTypyTowarow.set(i, Typy[i] == '1');
    L->WlaczFiltrRodzajowTowarow(true);
    // The pointers follow the order of Rodzaje's characters, which is also the order of the kind
    // names in the field text.
    bool* R[] = {&L->FRodzajZwykle,  &L->FRodzajPrasa,   &L->FRodzajPaliwa,   &L->FRodzajKartony,
                 &L->FRodzajWiniety, &L->FRodzajZestawy, &L->FRodzajReceptury};
    for (int i = 0; i < 7; ++i) *R[i] = Rodzaje[i] == '1';
    L->FTrybListy = Tryb;
  }
};

TEST_F(FiltrTypow, TheFieldTextSaysWhatIsShownAndWhetherItRestricts) {
  // Each case lists the type bits, the kind flags, the list mode, the expected text, and whether
  // the filter restricts. Mode 2 offers only goods and packaging, so 1100 there does not restrict
  // but 1000 does. Mode 3 with all four types reads the same as mode 2 with 1100.
  struct {
    const char *Typy, *Rodzaje;
    char Tryb;
    const char* Tekst;
    bool Aktywny;
  } Przypadki[] = {
      {"1111", "1111111", 0, "<bez filtrowania>", false},
      {"1100", "1111111", 0, "towary, opakowania", true},
      {"1100", "1111111", 2, "towary, opakowania", false},
      {"1111", "1111111", 3, "towary, opakowania", false},
      {"1000", "1111111", 2, "towary", true},
      {"0000", "0000000", 0, "NIC NIE WYBRANO", true},
      {"1111", "1111110", 0, "zwykłe, prasa, paliwa, kartony, winiety, zestawy, opakowania, usługi, PrePaid", true},
      {"0010", "0000001", 0, "receptury, usługi", true},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Tekst);
    Ustaw(P.Typy, P.Rodzaje, P.Tryb);
    // Aktywny starts as the opposite of the expected value, so the check below proves that
    // OpisTypow wrote it.
    bool Aktywny = !P.Aktywny;
    EXPECT_EQ(hlvtest::OpisTypow(L.get(), Aktywny), P.Tekst);
    EXPECT_EQ(Aktywny, P.Aktywny);
  }
}

TEST_F(FiltrTypow, TheTreeShowsTheChoiceAndOkWritesIt) {
  Ustaw("1111", "1111110");
  bool Zwiniete = false;
  int Gorny = -1, Wybrany = -1;
  hlvtest::DialogOkna([&](RekaKarty& K) {
    // Receptury is off, so Towary shows 6 of 7 kinds and is marked partly set.
    EXPECT_EQ(hlvtest::WierszeTypow(K),
              "Towary (6 z 7) ~|zwykłe x|prasa x|paliwa x|kartony x|winiety x|zestawy x|"
              "receptury -|Usługi x|Opakowania x|PrePaid x");
    EXPECT_TRUE(K.PrzyciskWlaczony("OK"));
    EXPECT_EQ(K.TekstPrzycisku("OK"), "Zastosuj");
    // Setting row 7 (receptury) makes all seven kinds on. Row 8 (Usługi) is then cleared.
    hlvtest::KliknijTyp(K, 7, true);
    hlvtest::KliknijTyp(K, 8, false);
    EXPECT_EQ(hlvtest::WierszeTypow(K).substr(0, 21), "Towary (wszystkie) x|");
    // Clearing the Towary row clears all of its kinds.
    hlvtest::KliknijTyp(K, 0, false);
    EXPECT_EQ(hlvtest::WierszeTypow(K).substr(0, 19), "Towary (0 z 7) -|zw");
    hlvtest::KliknijTyp(K, 2, true);
    hlvtest::UstawWybranyTyp(K, 9);
    K.ZrzutPng("FiltrTypowTowarow.png");
    K.Klik("OK");
  });
  EXPECT_TRUE(hlvtest::WybierzTypy(L.get(), Zwiniete, Gorny, Wybrany));
  bool Aktywny = false;
  // Of the kinds only prasa, set again on row 2, remains; services were cleared, and packaging and
  // prepaid stay on.
  EXPECT_EQ(hlvtest::OpisTypow(L.get(), Aktywny), "prasa, opakowania, PrePaid");
  EXPECT_TRUE(L->FTypyTowarow.test(0));  // never changed here
  // Bit 2 is usługa, which was cleared through row 8.
  EXPECT_FALSE(L->FTypyTowarow.test(2));
  EXPECT_EQ(Wybrany, 9);
  // Cancel writes nothing.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    // The dialog reopens on row 9, the current row saved after the first OK.
    EXPECT_EQ(hlvtest::WybranyTyp(K), 9);
    hlvtest::KliknijTyp(K, 10, false);
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(hlvtest::WybierzTypy(L.get(), Zwiniete, Gorny, Wybrany));
  // Row 10 (PrePaid) was cleared, but Cancel leaves bit 3 set.
  EXPECT_TRUE(L->FTypyTowarow.test(3));
}

TEST_F(FiltrTypow, UnavailableTypesAreDisabledAndKeptAsTheyAre) {
  // List mode 2 offers neither services nor prepaid; type 0 not allowed.
  Ustaw("1111", "1010101", 2);
  // With type 0 not allowed and list mode 2, only Opakowania stays enabled.
  L->FTypyTowarowDozwolone.reset(0);
  bool Zwiniete = true;
  int Gorny = -1, Wybrany = -1;
  hlvtest::DialogOkna([&](RekaKarty& K) {
    // The tree starts collapsed, so its rows are Towary, Usługi, Opakowania, and PrePaid at
    // indexes 0 to 3.
    EXPECT_EQ(hlvtest::WierszeTypow(K), "Towary (4 z 7) ~!|Usługi -!|Opakowania x|PrePaid -!");
    // Clicks on the disabled rows 0 and 1 change nothing; only Opakowania is cleared.
    hlvtest::KliknijTyp(K, 0, true);
    hlvtest::KliknijTyp(K, 1, true);
    hlvtest::KliknijTyp(K, 2, false);
    EXPECT_EQ(hlvtest::WierszeTypow(K), "Towary (4 z 7) ~!|Usługi -!|Opakowania -|PrePaid -!");
    K.Klik("OK");
  });
  EXPECT_TRUE(hlvtest::WybierzTypy(L.get(), Zwiniete, Gorny, Wybrany));
  // to_string prints bit 3 first, so "1101" means only bit 1 (opakowanie) was cleared. Services
  // and prepaid keep their set bits even though the tree showed them off.
  EXPECT_EQ(L->FTypyTowarow.to_string(), "1101");
  // The kind flags come back as Ustaw left them.
  EXPECT_TRUE(L->FRodzajZwykle);
  EXPECT_FALSE(L->FRodzajPrasa);
}

TEST_F(FiltrTypow, TheCurrentRowFollowsTheGoodsNode) {
  Ustaw("1111", "1111111");
  bool Zwiniete = false;
  // The dialog is opened on row 8, Usługi in the expanded tree.
  int Gorny = -1, Wybrany = 8;
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(hlvtest::WybranyTyp(K), 8);
    hlvtest::RozwinTypy(K, false);
    // Collapsing moves Usługi to row 1 of the short tree, and expanding brings it back to row 8.
    EXPECT_EQ(hlvtest::WybranyTyp(K), 1);
    EXPECT_EQ(hlvtest::WierszeTypow(K), "Towary (wszystkie) x|Usługi x|Opakowania x|PrePaid x");
    hlvtest::RozwinTypy(K, true);
    EXPECT_EQ(hlvtest::WybranyTyp(K), 8);
    // Row 3 is a kind under Towary, so collapsing moves the current row to Towary at row 0.
    hlvtest::UstawWybranyTyp(K, 3);
    hlvtest::RozwinTypy(K, false);
    EXPECT_EQ(hlvtest::WybranyTyp(K), 0);
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(hlvtest::WybierzTypy(L.get(), Zwiniete, Gorny, Wybrany));
  // Even after Cancel, the collapsed state and the current row are written back.
  EXPECT_TRUE(Zwiniete);
  EXPECT_EQ(Wybrany, 0);
}

TEST_F(FiltrTypow, PressingAndReleasingTheAnchorButtonConfirms) {
  Ustaw("1111", "1111111");
  bool Zwiniete = false;
  int Gorny = -1, Wybrany = -1;
  // Pressed on the button, released elsewhere: nothing; then a click on it.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    // Row 9 (Opakowania) is cleared, and the confirmation below makes that change stick.
    hlvtest::KliknijTyp(K, 9, false);
    // The first pair of coordinates is where the button is pressed and the second is where it is
    // released; releasing away from the button leaves the dialog open.
    hlvtest::MyszTypow(K, 305, 190, 150, 250);
    EXPECT_EQ(K.ModalResult(), 0);
    hlvtest::MyszTypow(K, 305, 190, 310, 195);
    EXPECT_EQ(K.ModalResult(), 1);
  });
  EXPECT_TRUE(hlvtest::WybierzTypy(L.get(), Zwiniete, Gorny, Wybrany));
  EXPECT_FALSE(L->FTypyTowarow.test(1));
}

}  // namespace
