// The lot card driven as a user would: scripted modal answers, clicks
// through the status bar, screenshots to look at.
#include "backoffice/documents/Fhlv1pm.h"

#include <gtest/gtest.h>

#include <functional>

#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "backoffice/db/Uhlvdb.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"
#include "tests/support/TestEnv.h"

namespace {


// The caption depends on `SklepId` and `Status`. `-1` is an own lot and any other shop id is a
// replica. Status 0 is deleted, while 1 and 2 both give the plain wording. For example, shop 4
// with status 2 reads "Replika partii towaru [125/3]".
TEST(KartaPartii, CaptionsOfOwnLotsAndReplicas) {
  THLVPrtMag P(nullptr, 125, 3);
  P.TowId = 125;
  P.PMId = 3;
  struct {
    int32_t SklepId;
    uint8_t Status;
    const char* Tytul;
  } const Przypadki[] = {{-1, 1, "Partia towaru [125/3]"},
                         {-1, 0, "Usunięta partia towaru [125/3]"},
                         {4, 2, "Replika partii towaru [125/3]"},
                         {4, 0, "Replika usuniętej partii towaru [125/3]"}};
  for (const auto& C : Przypadki) {
    P.SklepId = C.SklepId;
    P.Status = C.Status;
    EXPECT_EQ(TytulKartyPartii(P), C.Tytul);
  }
}

// Lot 125/3 in warehouse Łódź, delivered by PZ/7 and partly issued by WZ/9.
struct Karta : ::testing::Test {
  hlvtest::BazaDlaOkien Baza;
  TDmHLVWDWykazy* M = Baza.Wykazy();
  THLVBazaDanych* B = M->BazaDanych;
  hlvtest::TempDir Dir;
  hlvtest::EnvOverride Rejestr{"HLV_REGISTRY_USER", Dir.Path() + "/registry-user"};
  Karta() {
    // Registers the lots upgrade, which lots profiles and description captions depend on; removing
    // it later brings the card back to its plain layout.
    B->DodajWykrytyUpgrade(117, "Partie");
    Baza.Prawo(PrawoModyfikacjiPartii, true);
    // Lot 3 is live, with 10 delivered, 6.5 left, settlements of +10 (PZ/7) and -3.5 (WZ/9), and
    // one detail row. Lot 4 is deleted, has a purchase price of 0 and expires on 31.12.2026.
    Baza.Sql(
        "insert into Towar (TowId, Nazwa, ObslugaPartii) values (125, 'Mąka żytnia', 1);"
        "insert into Magazyn (MagId, Nazwa) values (1, 'Łódź');"
        "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
        " (7, 1, '2026-03-05', 1, 1, 'PZ/7'), (9, 10, '2026-03-09', 1, 1, 'WZ/9');"
        "insert into PozDok (DokId, Kolejnosc, TowId) values (7, 1, 125), (9, 1, 125);"
        "insert into PrtMag (TowId, PMId, MagId, Status, Data, KolejnyWDniu, NrDostawy, NrPartii, DataWazn, CenaZak,"
        " Stawka, Dostarczono, Pozostalo, Zmiana) values"
        " (125, 3, 1, 1, '2026-03-05', 1, 'PZ/7', 'L-01', null, 2.5, 2300, 10, 6.5, '2026-03-09'),"
        " (125, 4, 1, 0, '2026-03-05', 2, 'PZ/7', 'L-02', '2026-12-31', 0, 2300, 1, 0, '2026-03-09');"
        "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
        " (125, 3, 0, 7, 1, 10), (125, 3, 0, 9, 1, -3.5);"
        "insert into SzczegPrtMag (TowId, PMId, TypDanych, Tekst) values (125, 3, 103, 'czerwony');");
  }
  // Stores two lot profiles in `ProfilePrtMag`. Only `A01` names a caption, and only for the third
  // description, so that field shows labelled with `Opis3` plus a colon.
  void Profil(const char* Opis3) {
    Baza.Sql(std::string("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values"
                            " ('ProfilePrtMag', 'A00_Nazwa', 'Zwykły'), ('ProfilePrtMag', 'A01_Nazwa', 'Kolorowy'),"
                            " ('ProfilePrtMag', 'A01_DodOpisPartii3', '") +
                Opis3 + "')");
  }
  // The next card is worked by Praca; it closes as Praca left it.
  void Okno(std::function<void(TFmHLVStaraPrtMag&)> Praca) {
    // Forms other than the lot card are cancelled.
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      auto* O = dynamic_cast<TFmHLVStaraPrtMag*>(F);
      if (!O) return int(mrCancel);
      // The card is shown and messages pumped before `OdswiezStan`, so enabled and visible states
      // are real when `Praca` checks them.
      O->Show();
      Application->ProcessMessages();
      O->OdswiezStan();
      Praca(*O);
      // A `Praca` that leaves `ModalResult` at 0 gets `mrCancel`, so the modal run always ends.
      return O->ModalResult() ? O->ModalResult() : int(mrCancel);
    });
  }
  static bool Klik(TFmHLVStaraPrtMag& O, const char* Przycisk) {
    bool Obsluzony = false;
    // Calls the status-bar handler directly with the named button. The result is whether the
    // handler took the click, and the following `OdswiezStan` lets later checks see the new state.
    O.StatBarButtonClick(O.StatBar, O.StatBar->FindButton(Przycisk), Obsluzony);
    O.OdswiezStan();
    return Obsluzony;
  }
  static std::string Komorka(TFmHLVStaraPrtMag& O, int K, int R) {
    std::string T;
    // Reads cell text through the grid's get-text handler, column `K`, row `R`.
    O.GrRozliczeniaGetText(O.GrRozliczenia, K, R, T);
    return T;
  }
  std::string Pole(const std::string& Sql) { return Baza.Wartosc(Sql); }
};

TEST_F(Karta, EditableLotTakesNumberExpiryAndDescriptionsIntoTheDatabase) {
  Profil("Kolor");
  Okno([&](TFmHLVStaraPrtMag& O) {
    EXPECT_EQ(O.Caption(), "Partia towaru [125/3]");
    EXPECT_EQ(O.EdTowNazwa->Text(), "Mąka żytnia");
    EXPECT_EQ(O.EdMagazyn->Text(), "Łódź");
    std::string T;
    O.TekstEdytora(T, O.MEdStawka, true);
    // A stored rate of 2300 shows as "23 %". A price of 2.5 gets two decimals ("2,50"), while the
    // quantity 6.5 shows as "6,5".
    EXPECT_EQ(T, "23 %");
    O.TekstEdytora(T, O.MEdCenaZak, true);
    EXPECT_EQ(T, "2,50");
    O.TekstEdytora(T, O.MEdPozostalo, true);
    EXPECT_EQ(T, "6,5");
    EXPECT_EQ(O.EdData->Text(), "05.03.2026");
    EXPECT_EQ(O.EdNrDostawy->Text(), "PZ/7");
    EXPECT_FALSE(O.CbDataWazn->Checked());
    EXPECT_FALSE(O.DtpDataWazn->Enabled());
    // With no stored expiry, the box is clear, the picker is disabled and holds today's date.
    EXPECT_EQ(O.DtpDataWazn->Date(), Date());
    EXPECT_TRUE(O.EdOpis[2]->Visible());
    EXPECT_FALSE(O.EdOpis[0]->Visible());
    EXPECT_EQ(O.LblOpis[2]->Caption(), "Kolor:");
    EXPECT_EQ(O.EdOpis[2]->Text(), "czerwony");
    ASSERT_EQ(O.GrRozliczenia->Rows(), 2);
    EXPECT_EQ(Komorka(O, 0, 0) + " " + Komorka(O, 1, 0) + " " + Komorka(O, 2, 0), "PZ/7 05.03.2026 10");
    EXPECT_EQ(Komorka(O, 2, 1), "-3,5");
    // Only two settlement rows exist, so row 2 reads empty.
    EXPECT_EQ(Komorka(O, 2, 2), "");
    EXPECT_TRUE(O.StatBar->FindButton("OK")->Enabled());
    EXPECT_TRUE(GrabToPng(&O, "karta_partii.png"));
    // The surrounding spaces are stored trimmed as "L-77".
    O.EdNrPartii->SetText(" L-77 ");
    O.CbDataWazn->SetChecked(true);
    // Passing the box to the data enables the date picker.
    O.KontrolkaDoDanych(O.CbDataWazn);
    EXPECT_TRUE(O.DtpDataWazn->Enabled());
    O.DtpDataWazn->SetDate(EncodeDate(2027, 1, 31));
    // A description of spaces only removes its detail row, which the count of 0 below confirms.
    O.EdOpis[2]->SetText("  ");
    EXPECT_TRUE(Klik(O, "OK"));
  });
  // `EdytujPrtMag` returns true when the card closes with OK; `-1` selects an own lot.
  EXPECT_TRUE(EdytujPrtMag(M, 125, 3, -1));
  EXPECT_EQ(Pole("select NrPartii from PrtMag where PMId = 3"), "L-77");
  EXPECT_EQ(Pole("select DataWazn::date::text from PrtMag where PMId = 3"), "2027-01-31");
  EXPECT_EQ(Baza.Liczba("select count(*) from SzczegPrtMag where TowId = 125 and PMId = 3"), 0);

  // Confirmed with the box clear, the lot keeps no expiry date.
  Okno([&](TFmHLVStaraPrtMag& O) {
    // The saved expiry reopens with the box checked.
    EXPECT_TRUE(O.CbDataWazn->Checked());
    O.CbDataWazn->SetChecked(false);
    EXPECT_TRUE(Klik(O, "OK"));
  });
  EXPECT_TRUE(EdytujPrtMag(M, 125, 3, -1));
  EXPECT_EQ(Pole("select coalesce(DataWazn::text, 'null') from PrtMag where PMId = 3"), "null");
}

TEST_F(Karta, ReadOnlyWithoutTheRightAndForADeletedLot) {
  auto TylkoDoOdczytu = [&](TFmHLVStaraPrtMag& O) {
    EXPECT_FALSE(O.EdNrPartii->Enabled());
    EXPECT_FALSE(O.CbDataWazn->Enabled());
    EXPECT_FALSE(O.DtpDataWazn->Enabled());
    EXPECT_FALSE(O.StatBar->FindButton("OK")->Enabled());
    // With OK disabled the click is not taken, and `ModalResult` stays 0.
    EXPECT_FALSE(Klik(O, "OK"));
    EXPECT_EQ(O.ModalResult(), 0);
    EXPECT_TRUE(Klik(O, "Anuluj"));
  };
  Baza.Prawo(PrawoModyfikacjiPartii, false);
  Okno(TylkoDoOdczytu);
  // The card closed with Cancel, so nothing counts as edited.
  EXPECT_FALSE(EdytujPrtMag(M, 125, 3, -1));
  Baza.Prawo(PrawoModyfikacjiPartii, true);
  Okno([&](TFmHLVStaraPrtMag& O) {
    // Lot 4 has status 0, so even with the right granted it opens read-only under the deleted
    // caption.
    EXPECT_EQ(O.Caption(), "Usunięta partia towaru [125/4]");
    EXPECT_TRUE(O.CbDataWazn->Checked());
    EXPECT_EQ(O.DtpDataWazn->Date(), EncodeDate(2026, 12, 31));
    std::string T = "x";
    O.TekstEdytora(T, O.MEdCenaZak, true);
    // A purchase price of 0 shows an empty text and overwrites the "x".
    EXPECT_EQ(T, "");  // no price shows nothing
    EXPECT_EQ(O.GrRozliczenia->Rows(), 0);
    EXPECT_TRUE(GrabToPng(&O, "karta_partii_usunietej.png"));
    TylkoDoOdczytu(O);
  });
  EXPECT_FALSE(EdytujPrtMag(M, 125, 4, -1));
  EXPECT_EQ(Pole("select NrPartii from PrtMag where PMId = 4"), "L-02");
}

TEST_F(Karta, OnlyTheThirdDescriptionCaptionAddsOneRowAtTheFirstPlace) {
  THLVPrtMag P(M, 125, 3);
  P.Wczytaj(125, 3);
  // The baseline height is taken before any profile exists.
  const int Bez = TFmHLVStaraPrtMag(nullptr, &P).PanGorny->Height();
  // The caption is given with spaces around it and still adds a row.
  Profil(" Kolor ");
  TFmHLVStaraPrtMag O(nullptr, &P);
  // One caption row adds 28 pixels. The third field sits one row below the expiry picker, with its
  // label 4 pixels lower.
  EXPECT_EQ(O.PanGorny->Height(), Bez + 28);
  EXPECT_EQ(O.EdOpis[2]->Top(), O.DtpDataWazn->Top() + 28);
  EXPECT_EQ(O.LblOpis[2]->Top(), O.EdOpis[2]->Top() + 4);
  for (int N : {0, 1, 3}) EXPECT_FALSE(O.EdOpis[N]->Visible()) << N;
  // Without lots in use there are no profiles and no captions.
  B->UsunWykryteUpgrade();
  // The profiles are still in `Konfig`, yet without the upgrade the height goes back to the
  // baseline.
  EXPECT_EQ(TFmHLVStaraPrtMag(nullptr, &P).PanGorny->Height(), Bez);
}

TEST_F(Karta, AShopsReplicaShowsItsShopsNamesAndStaysReadOnly) {
  Baza.Sql(
      "insert into Sklep (SklepId) values (5);"
      "insert into SklepTowar (SklepId, SklepTowId, TowId, Nazwa, ObslugaPartii) values (5, 8, null, 'Kasza', 0);"
      "insert into SklepMagazyn (SklepId, SklepMagId, Nazwa) values (5, 3, 'Sklepowy');"
      "insert into SklepPrtMag (SklepId, SklepTowId, PMId, SklepMagId, Status, CenaZak, Stawka, Pozostalo, Zmiana)"
      " values (5, 8, 2, 3, 0, 1.5, 800, 3, now())");
  Okno([&](TFmHLVStaraPrtMag& O) {
    // The caption uses the shop's product id 8 and lot 2, and status 0 adds "usuniętej". The names
    // come from the shop's product and warehouse rows.
    EXPECT_EQ(O.Caption(), "Replika usuniętej partii towaru [8/2]");
    EXPECT_EQ(O.EdTowNazwa->Text(), "Kasza");
    EXPECT_EQ(O.EdMagazyn->Text(), "Sklepowy");
    EXPECT_FALSE(O.CzyEdycjaDozwolona());
    EXPECT_FALSE(Klik(O, "OK"));
    EXPECT_TRUE(Klik(O, "Anuluj"));
  });
  EXPECT_FALSE(EdytujPrtMag(M, 8, 2, 5));
}

}  // namespace
