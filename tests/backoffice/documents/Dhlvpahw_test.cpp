/*
 * Drives THLVParaWpisowHarm, which builds the purchase and sale schedule entries around one opened
 * TDmHLVHarmWpis, on a test database with the clock pinned at 12:00 on 10 May 2026. Message boxes
 * are scripted: Odpowiedz queues their answers, and Pytania returns and clears their captions, so
 * each check sees only the questions of the step before it. Each save runs PrzedZapisem first,
 * where EAbort means a refused check, and only then ZapiszElement. The cases cover type pairing,
 * the merged product order, shop-list text, period rows, and which sides a save writes.
 */
#include "backoffice/documents/Dhlvpahw.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Fhlvpwpr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

TDateTime D(int dzien, int h, int m) { return EncodeDateTime(2026, 5, dzien, h, m, 0, 0); }

struct ParaWpisow : ::testing::Test {
  hlvtest::BazaDlaOkien Baza;
  void SetUp() override {
    Baza.Prawo(65, true);
    Baza.Towary();
    Baza.Wykazy()->ParametrKonfiguracji(0, true)->SetAsInteger(0);
    Baza.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    TDateTime T = D(10, 12, 0);
    SetNowFunction([T] { return T; });
  }
  void TearDown() override {
    SetNowFunction(nullptr);
    // Clears the recorded boxes so none carry over into the next test.
    Application->MessageBoxes.clear();
  }
  std::unique_ptr<TDmHLVHarmWpis> Nowy(int typ) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
    E->SetHarmTyp(typ);
    return E;
  }
  std::unique_ptr<TDmHLVHarmWpis> Wczytany(int id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
    E->Wczytaj(id);
    return E;
  }
  static void Odpowiedz(std::initializer_list<int> Odp) {
    for (int O : Odp) Application->MessageBoxAnswers.push_back(O);
  }
  static std::vector<std::string> Pytania() {
    std::vector<std::string> W;
    for (const auto& M : Application->MessageBoxes) W.push_back(M.Caption);
    Application->MessageBoxes.clear();
    return W;
  }
  // Runs the checks and, when they pass, saves in one transaction.
  bool Zapisz(THLVParaWpisowHarm& P) {
    // An EAbort from the checks returns false and skips ZapiszElement.
    try {
      P.PrzedZapisem();
    } catch (const EAbort&) {
      return false;
    }
    P.ZapiszElement();
    return true;
  }
  static std::vector<int> Kolejnosc(THLVParaWpisowHarm& P) {
    std::vector<int> W;
    for (const auto& R : P.Kolejnosc.Lista) W.push_back(R.TowId);
    return W;
  }
};

TEST_F(ParaWpisow, KindsAlignAndRolesFollowTheOpenedEntry) {
  // Types pair 0 with 2 and 1 with 3, and 0 and 1 are the sale side. Flipping the character
  // toggles the low bit, so 0 becomes 1 and its partner 2 becomes 3.
  struct {
    int Otwarty;
    bool Sprzedaz;  // the opened entry is the sale one
    int Drugi;
  } Przypadki[] = {{0, true, 2}, {1, true, 3}, {2, false, 0}, {3, false, 1}};
  for (const auto& C : Przypadki) {
    auto E = Nowy(C.Otwarty);
    THLVParaWpisowHarm P(E.get());
    EXPECT_EQ(P.GetDrugiWpis()->GetHarmTyp(), C.Drugi);
    EXPECT_EQ(P.GetWpisSprzedazy() == E.get(), C.Sprzedaz);
    // A change of character keeps the roles.
    P.UstawCharakter(!P.CzyPromocja());
    EXPECT_EQ(P.GetWpisSprzedazy() == E.get(), C.Sprzedaz);
    EXPECT_EQ(E->GetHarmTyp(), C.Otwarty ^ 1);
    EXPECT_EQ(P.GetDrugiWpis()->GetHarmTyp(), C.Drugi ^ 1);
    // With roles kept only the character comes from the opened entry.
    E->SetHarmTyp(C.Sprzedaz ? 3 : 0);
    // A sale entry set to 3 turns into 1: it keeps the sale role and takes the low bit of 3. A
    // purchase entry set to 0 turns into 2.
    P.UzgodnijTypyWpisow(true);
    EXPECT_EQ(E->GetHarmTyp(), C.Sprzedaz ? 1 : 2);
    EXPECT_EQ(P.GetDrugiWpis()->GetHarmTyp(), C.Sprzedaz ? 3 : 0);
  }
}

TEST_F(ParaWpisow, ProductOrderIsRebuiltFromBothEntriesWithCollisionsAppended) {
  auto Zak = Nowy(3);
  for (int T : {1, 2}) Zak->DodajTowar(T, -1);  // K0, K1
  int IdZ = Zak->Zapisz();
  auto Sp = Nowy(1);
  Sp->DodajTowar(3, 1);  // collides with product 2
  Sp->DodajTowar(2, 5);  // product 2's first number (1) wins
  Sp->DodajTowar(4, 7);
  Sp->SetDrugiHarmId(IdZ);
  int IdS = Sp->Zapisz();
  auto E = Wczytany(IdS);
  THLVParaWpisowHarm P(E.get());
  EXPECT_EQ(P.GetWpisZakupu()->GetId(), IdZ);
  // Product 3's number 1 already belongs to product 2, so product 3 is appended after product 4,
  // giving 1, 2, 4, 3.
  EXPECT_EQ(Kolejnosc(P), (std::vector<int>{1, 2, 4, 3}));
  // Renumbering counts from 0, so the fourth product gets 3.
  P.PrzenumerujTowary();
  EXPECT_EQ(P.Kolejnosc.Lista.back().Kolejnosc, 3);
  EXPECT_EQ(P.Tytul(), "Wpis harmonogramu [" + IntToStr(IdZ) + " / " + IntToStr(IdS) + "]");
  EXPECT_EQ(P.TekstStatusu(), "planowana promocja");
  // The selection count is added to the title only once something is selected.
  P.Zaznaczone.Add(4);
  EXPECT_EQ(P.Tytul(), "Wpis harmonogramu [" + IntToStr(IdZ) + " / " + IntToStr(IdS) + "], zaznaczono towarów: 1");
}

TEST(TekstSklepow, PluralsAndTheCut) {
  struct {
    int Ile;
    const char* Slowo;
  } Przypadki[] = {{1, " wybrany: "},    {2, " wybrane: "},     {5, " wybranych: "}, {12, " wybranych: "},
                   {22, " wybrane: "},   {112, " wybranych: "}, {104, " wybrane: "}, {0, " wybranych: "}};
  // 1 takes the singular. Counts ending in 2 to 4, but not 12 to 14, take "wybrane" (22, 104). The
  // rest, such as 0, 5, 12 and 112, take "wybranych".
  for (const auto& C : Przypadki) EXPECT_EQ(SlowoWybranychSklepow(C.Ile), C.Slowo) << C.Ile;
  TQelSetOfIntegers S(100);
  EXPECT_EQ(TekstWybranychSklepow(S, nullptr), "<nie wybrano ani jednego sklepu>");
  S.Add(1), S.Add(2);
  EXPECT_EQ(TekstWybranychSklepow(S, [](int N) { return N == 1 ? std::string("Sklep A") : std::string(); }),
            "2 wybrane: Sklep A, ???");
  // With 199 shops, the text is cut with ", ..." and stays under 512 characters plus one
  // 20-character name and the suffix.
  for (int I = 3; I < 200; ++I) S.Add(I);
  std::string T = TekstWybranychSklepow(S, [](int) { return std::string(20, 'x'); });
  EXPECT_EQ(T.substr(T.size() - 5), ", ...");
  EXPECT_LE(T.size(), 512u + 20 + 5);
}

TEST_F(ParaWpisow, PeriodRowsWriteTheirEntriesAndAPastStartMovesOnSave) {
  auto E = Nowy(1);
  THLVParaWpisowHarm P(E.get());
  // With both kinds and one shared period, an end set on the purchase row goes to both entries, at
  // 23:59 of the 20th.
  P.Zakupu = true;
  P.Sprzedazy = true;
  P.TakiSamOkresSp = true;
  P.UstawCzasOkresu(false, false, D(20, 0, 0), "", false, false, true);
  EXPECT_EQ(P.GetWpisZakupu()->GetWaznyDo(), D(20, 23, 59));
  EXPECT_EQ(P.GetWpisSprzedazy()->GetWaznyDo(), D(20, 23, 59));
  P.TakiSamOkresSp = false;
  // With separate periods, only the sale entry takes hour 22, and its minute stays 59.
  P.UstawCzasOkresu(false, true, D(20, 0, 0), "22", false, true, false);
  EXPECT_EQ(P.GetWpisSprzedazy()->GetWaznyDo(), D(20, 22, 59));
  EXPECT_EQ(P.GetWpisZakupu()->GetWaznyDo(), D(20, 23, 59));
  Odpowiedz({IDOK});
  // A start on the past 9th is refused with a single question.
  P.UstawCzasOkresu(true, false, D(9, 0, 0), "", false, false, true);
  EXPECT_EQ(Pytania(), (std::vector<std::string>{"Błędna data"}));
  bool Z, S;
  // The start then reads back as the pinned 12:00 today. Z and S show that the purchase row writes
  // only the purchase entry, matching WpisyOkresu's first case.
  EXPECT_NEAR(P.PobierzCzasOkresu(true, false, Z, S), D(10, 12, 0), 1e-7);
  EXPECT_TRUE(Z);
  EXPECT_FALSE(S);

  // Saved at 12:00 with a start of 11:30: moved to 12:01 after the question; No keeps the move.
  P.GetWpisSprzedazy()->SetWaznyOd(D(10, 11, 30));
  P.UstawNazwe("Maj");
  Odpowiedz({IDNO});
  EXPECT_FALSE(Zapisz(P));
  EXPECT_EQ(Pytania(), (std::vector<std::string>{"Uwaga na czas zmiany"}));
  // 12:01 is the minute after the pinned 12:00:00.
  EXPECT_EQ(P.GetWpisSprzedazy()->GetWaznyOd(), D(10, 12, 1));
  // An end before the start is refused, with the focus on the end.
  P.GetWpisZakupu()->SetWaznyDo(D(10, 11, 0));
  Odpowiedz({IDOK});
  EXPECT_FALSE(Zapisz(P));
  EXPECT_EQ(P.Fokus, fwDoDaty);
  EXPECT_EQ(Pytania(), (std::vector<std::string>{"Nieprawidłowa data / czas"}));
  // At 23:59 the next minute is tomorrow's first.
  TDateTime Pozno = D(10, 23, 59);
  SetNowFunction([Pozno] { return Pozno; });
  EXPECT_TRUE(P.PrzesunPoczatekNaTeraz(true));
  EXPECT_EQ(P.GetWpisSprzedazy()->GetWaznyOd(), D(11, 0, 0));
}

TEST_F(ParaWpisow, SavingRefusesAnEmptyNewPairAndFillsOrDropsSides) {
  auto E = Nowy(0);
  THLVParaWpisowHarm P(E.get());
  // A new type 0 entry is a sale entry, so only sale prices are on.
  P.UstawRodzajeCen();
  EXPECT_TRUE(P.Sprzedazy);
  EXPECT_FALSE(P.Zakupu);
  P.UstawNazwe("Nowe ceny");
  E->SetWaznyOd(D(11, 8, 0));
  Odpowiedz({IDOK});
  // With no products on the enabled side, the save stops on "Brak zmian cen" and puts the focus on
  // the grid.
  EXPECT_FALSE(Zapisz(P));
  EXPECT_EQ(Pytania(), (std::vector<std::string>{"Brak zmian cen"}));
  EXPECT_EQ(P.Fokus, fwSiatka);

  // Products in the grid but priced on neither side take the card's prices, one question a side.
  P.Zakupu = true;
  // These products go into the order list only, with no prices in either entry.
  for (int T : {1, 3}) P.Kolejnosc.DodajTowar(T, -1);
  P.GetWpisZakupu()->SetWaznyOd(D(11, 8, 0));
  // One Yes per side answers the two "Zapis HZC" questions.
  Odpowiedz({IDYES, IDYES});
  // The streamed values are evaluated only on failure, so on success Pytania does not clear the
  // captions checked on the next line.
  ASSERT_TRUE(Zapisz(P)) << P.Fokus << Pytania().size();
  EXPECT_EQ(Pytania(), (std::vector<std::string>{"Zapis HZC", "Zapis HZC"}));
  int IdZ = P.GetWpisZakupu()->GetId(), IdS = E->GetId();
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmCeny where HarmId = " + IntToStr(IdS)), "2");
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmCeny where HarmId = " + IntToStr(IdZ)), "2");
  // Both entries share one PolId, the only non-null one in the table.
  EXPECT_EQ(Baza.Wartosc("select count(distinct PolId) from HarmWpis where PolId is not null"), "1");
  // The pair's name is stored on the purchase entry as well.
  EXPECT_EQ(Baza.Wartosc("select Nazwa from HarmWpis where HarmId = " + IntToStr(IdZ)), "Nowe ceny");

  // Only purchase prices now: the stored sale entry is saved without products.
  auto Z = Wczytany(IdZ);
  THLVParaWpisowHarm P2(Z.get());
  // Both kinds are found for the stored pair.
  P2.UstawRodzajeCen();
  EXPECT_TRUE(P2.Zakupu && P2.Sprzedazy);
  P2.Sprzedazy = false;
  Odpowiedz({IDYES});
  ASSERT_TRUE(Zapisz(P2));
  EXPECT_EQ(Pytania(), (std::vector<std::string>{"Zapis HZC"}));
  // Turning sale off and saving removes every stored price of the sale entry, while the purchase
  // entry keeps its two.
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmCeny where HarmId = " + IntToStr(IdS)), "0");
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmCeny where HarmId = " + IntToStr(IdZ)), "2");
}

TEST_F(ParaWpisow, OnlyPurchaseNeverCreatesTheSaleEntry) {
  auto E = Nowy(3);
  THLVParaWpisowHarm P(E.get());
  P.UstawRodzajeCen();
  EXPECT_TRUE(P.Zakupu);
  EXPECT_FALSE(P.Sprzedazy);
  P.UstawNazwe("Zakup");
  E->SetWaznyOd(D(11, 8, 0));
  E->SetWaznyDo(D(12, 8, 0));
  E->DodajTowar(1, -1);
  // Rebuilds the order list from the entries, which picks up product 1 added directly to the
  // entry.
  P.OdbudujKolejnoscTowarow();
  ASSERT_TRUE(Zapisz(P));
  // The sale entry stays new, and the table holds only the purchase row.
  EXPECT_TRUE(P.GetWpisSprzedazy()->CzyNowy());
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmWpis"), "1");
}

TEST_F(ParaWpisow, RepeatedPromotionsDropTheChosenProductsOrStopTheSave) {
  // An active type 1 entry 'Inna', valid through May, prices product 1 and overlaps the new
  // promotion on the 11th and 12th.
  Baza.Sql("insert into HarmWpis (HarmTyp, Nazwa, WaznyOd, WaznyDo, Aktywny, Opcje) "
           "values (1, 'Inna', '2026-05-01 00:00:00', '2026-05-30 00:00:00', 1, '')");
  Baza.Sql("insert into HarmCeny (HarmId, TowId, CenaDet) select max(HarmId), 1, 2.5 from HarmWpis");
  auto E = Nowy(1);
  THLVParaWpisowHarm P(E.get());
  P.UstawRodzajeCen();
  P.UstawNazwe("Promocja");
  E->SetWaznyOd(D(11, 8, 0));
  E->SetWaznyDo(D(12, 8, 0));
  for (int T : {1, 3}) {
    E->DodajTowar(T, -1);
    P.Kolejnosc.DodajTowar(T, -1);
  }
  std::string Nazwa;
  // The dialog closes with Wynik, product 1 of the sale list marked to drop
  // unless it goes back (2).
  auto Dialog = [&](int Wynik) {
    // The handler answers the next modal form. A form of another class fails the check and is
    // closed with mrCancel.
    hlvtest::AnswerModal([&, Wynik](TCustomForm* F) {
      auto* D = dynamic_cast<TFmHLVPowtorzonePromocje*>(F);
      EXPECT_NE(D, nullptr);
      if (!D) return int(mrCancel);
      EXPECT_EQ(D->PromocjeZakupu, nullptr);
      // Only the sale side conflicts, through product 1, so the purchase list is null.
      EXPECT_EQ(D->PromocjeSprzedazy->size(), 1u);
      Nazwa = D->LblNazwaPromocji->Caption();
      if (Wynik != 2) D->DoUsunieciaZeSprzedazy->Add(1);
      return Wynik;
    });
  };
  Dialog(2);
  // Result 2 stops the save and drops nothing.
  EXPECT_FALSE(Zapisz(P));
  EXPECT_EQ(Nazwa, "Promocja");
  EXPECT_EQ(Kolejnosc(P), (std::vector<int>{1, 3}));
  Dialog(4);
  // Result 4 also stops this save, but it drops the marked product from both the order list and
  // the entry.
  EXPECT_FALSE(Zapisz(P));
  EXPECT_EQ(Kolejnosc(P), (std::vector<int>{3}));
  EXPECT_FALSE(E->CzyJestTowar(1));
  // Nothing left in conflict: the save goes on without the dialog.
  EXPECT_TRUE(Application->ModalAnswers.empty());
  // The third save runs with no modal answer queued.
  EXPECT_TRUE(Zapisz(P));
  // Only product 3 is priced in the saved entry.
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmCeny where HarmId = " + IntToStr(E->GetId())), "1");
}

}  // namespace
