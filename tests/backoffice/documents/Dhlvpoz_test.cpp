/*
 * Covers the per-line helpers of document positions: the sorted text list THLVListaTekstowPoz, the
 * line reference parser and the extra data record with settlements. It then covers
 * TDmHLVPozycjeDok on a database. The fixture registers the document kinds before each test.
 * Wczytany reads a stored document, and Kolejnosci walks every row, moving the current row, to
 * list the Kolejnosc values. The database cases show how lines load and clamp their getters, how
 * new rows are numbered, how texts and extra data stay with their row, and how lines load for shop
 * copies or without a document.
 */
#include "backoffice/documents/Dhlvpoz.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using Pary = std::vector<std::pair<int, int>>;

Pary ParyListy(const THLVListaTekstowPoz& L) {
  Pary P;
  for (const THLVTekstPoz& T : L) P.emplace_back(T.Kolejnosc, T.Znaczenie);
  return P;
}

TEST(TekstyPozycji, KeptSortedTrimmedCutAndOnePerPair) {
  THLVListaTekstowPoz L;
  // Entries stay sorted by line number, then meaning, whatever the insert order.
  UstawTekstPozycji(L, 2, 1, "b", false);
  UstawTekstPozycji(L, 1, 5, "  abc  ", false);
  UstawTekstPozycji(L, 1, 3, "c", false);
  // The meaning is a signed byte: 200 wraps below every positive meaning.
  UstawTekstPozycji(L, 1, static_cast<int8_t>(200), "w", false);
  EXPECT_EQ(ParyListy(L), (Pary{{1, -56}, {1, 3}, {1, 5}, {2, 1}}));
  bool Jest = false;
  // The stored text comes back trimmed, and the flag reports whether the pair exists.
  EXPECT_EQ(PobierzTekstPozycji(L, 1, 5, &Jest), "abc");
  EXPECT_TRUE(Jest);
  EXPECT_EQ(PobierzTekstPozycji(L, 1, 4, &Jest), "");
  EXPECT_FALSE(Jest);

  // Replacing keeps one entry; an empty text removes it, or adds nothing.
  UstawTekstPozycji(L, 1, 5, "x", false);
  UstawTekstPozycji(L, 1, static_cast<int8_t>(200), "", false);
  // A blank text trims to empty, so without the last flag nothing is added.
  UstawTekstPozycji(L, 3, 1, " ", false);
  EXPECT_EQ(ParyListy(L), (Pary{{1, 3}, {1, 5}, {2, 1}}));
  EXPECT_EQ(PobierzTekstPozycji(L, 1, 5), "x");
  // With the last flag true, an empty text is kept as an entry.
  UstawTekstPozycji(L, 3, 1, "", true);
  EXPECT_EQ(ParyListy(L), (Pary{{1, 3}, {1, 5}, {2, 1}, {3, 1}}));

  // The text is 300 characters long. The cut at 255 keeps the 254 a's and the space, and trimming
  // then drops the space.
  std::string Dlugi = std::string(254, 'a') + " b" + std::string(44, 'c');
  UstawTekstPozycji(L, 2, 1, Dlugi, false);
  EXPECT_EQ(PobierzTekstPozycji(L, 2, 1), std::string(254, 'a'));
  // With no spaces, only the cut applies, leaving 255 characters.
  UstawTekstPozycji(L, 2, 1, std::string(300, 'z'), false);
  EXPECT_EQ(PobierzTekstPozycji(L, 2, 1), std::string(255, 'z'));

  int K = 0;
  int8_t Z = 0;
  std::string T;
  EXPECT_TRUE(PobierzTekstPozycjiWgIndeksu(L, 1, K, Z, T));
  EXPECT_EQ(std::make_pair(K, static_cast<int>(Z)), std::make_pair(1, 5));
  // An index past the four entries returns false and resets the outputs to -1, 0 and empty.
  EXPECT_FALSE(PobierzTekstPozycjiWgIndeksu(L, 4, K, Z, T));
  EXPECT_EQ(std::make_tuple(K, Z, T), std::make_tuple(-1, int8_t{0}, std::string()));

  UsunTekstyPozycji(L, 1);
  EXPECT_EQ(ParyListy(L), (Pary{{2, 1}, {3, 1}}));
  WyczyscTekstyPozycji(L);
  EXPECT_TRUE(L.empty());
}

TEST(TekstyPozycji, ReferenceToALineReadsOnlyTwoNumbers) {
  struct {
    const char* Tekst;
    bool Wynik;
    int DokId, Kolejnosc;
  } Przypadki[] = {
      {"123;4", true, 123, 4},  {" 12 ; 7 ", true, 12, 7}, {"12", false, -1, -1},
      {"12;x", false, 12, -1},  {"-3;4", false, -3, 4},     {"0;0", true, 0, 0},
      {";", false, -1, -1},     {"5;6;7", false, 5, -1},
  };
  // Each number read is stored and the rest are set to -1. Only two non-negative whole numbers
  // give true, so "-3;4" fills both outputs but fails, and "5;6;7" leaves -1.
  for (const auto& P : Przypadki) {
    int D = 99, K = 99;
    EXPECT_EQ(OdczytajOdwolanieDoPozycji(D, K, P.Tekst), P.Wynik) << P.Tekst;
    EXPECT_EQ(D, P.DokId) << P.Tekst;
    EXPECT_EQ(K, P.Kolejnosc) << P.Tekst;
  }
}

TEST(DodatkoweDanePozycji, SettlementEntriesAreRangeSafe) {
  THLVDodatkoweDanePozycji D;
  EXPECT_EQ(D.IloscRozliczen(), 0);
  // Without settlements the getters return defaults: -1 for ids and line numbers, 0 for amounts,
  // including at index -1.
  EXPECT_EQ(D.GetPrtDokId(0), -1);
  // TypPartii starts at -1, which reads as 255 in an unsigned byte.
  EXPECT_EQ(static_cast<uint8_t>(D.TypPartii), 255);
  D.Rozliczenia = std::make_unique<std::vector<THLVRozliczeniePozycji>>();
  D.Rozliczenia->push_back({7, 2, 1.5L});
  EXPECT_EQ(D.IloscRozliczen(), 1);
  EXPECT_EQ(D.GetPrtDokId(0), 7);
  EXPECT_EQ(D.GetPrtKolejnosc(0), 2);
  EXPECT_EQ(D.GetRozliczenie(0), 1.5L);
  EXPECT_EQ(D.GetPrtKolejnosc(1), -1);
  EXPECT_EQ(D.GetRozliczenie(-1), 0);
  D.WyczyscRozliczenia();
  EXPECT_EQ(D.IloscRozliczen(), 0);
}

struct PozycjeNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Registers the document kinds before each test builds its documents.
  PozycjeNaBazie() { HLVZarejestrujDokumenty(); }
  std::unique_ptr<TDmHLVDokument> Wczytany(int id) {
    auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
    D->Wczytaj(id);
    return D;
  }
  std::vector<int> Kolejnosci(TDmHLVPozycjeDok* P) {
    std::vector<int> K;
    for (int i = 0; i < P->GetIloscPozycji(); ++i) {
      P->PrzejdzDoPozycji(i);
      K.push_back(P->GetKolejnosc());
    }
    return K;
  }
};

TEST_F(PozycjeNaBazie, ANewDocumentHasNoLinesAndRefusesAMoveWith2009) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Wyczysc();
  TDmHLVPozycjeDok* P = D->GetPozycje();
  EXPECT_EQ(D->GetPozycje(), P);
  EXPECT_EQ(P->GetIloscPozycji(), 0);
  EXPECT_EQ(P->GetNumerBiezacejPozycji(), -1);
  EXPECT_EQ(P->GetPoziomCen(), 1);
  EXPECT_EQ(P->GetDodatkoweDane(), nullptr);
  EXPECT_FALSE(P->CzyMaDodatkoweDane());
  // Both index 0 and a negative index are refused with code 2009 and the index as text.
  for (int n : {0, -1}) {
    try {
      P->PrzejdzDoPozycji(n);
      ADD_FAILURE() << n;
    } catch (const EHLVWDError& E) {
      EXPECT_EQ(E.Code, 2009);
      EXPECT_EQ(E.Tekst, std::to_string(n));
    }
  }
  // A new document reads no lines.
  for (auto& S : Otwarte) EXPECT_NE(S.find("DokId = -1"), std::string::npos) << S;

  // A first row takes Kolejnosc 1, kind 0, method 1, rate -1, price level 1 and zero amounts. The
  // next number is then 2.
  P->DodajPozycje(5);
  EXPECT_EQ(P->GetIloscPozycji(), 1);
  EXPECT_TRUE(P->CzyNowaPozycja());
  EXPECT_EQ(P->GetKolejnosc(), 1);
  EXPECT_EQ(P->GetTowId(), 5);
  EXPECT_EQ(P->GetTypPoz(), 0);
  EXPECT_EQ(P->GetMetoda(), 1);
  EXPECT_EQ(P->GetStawka(), -1);
  EXPECT_EQ(P->GetPoziomCen(), 1);
  EXPECT_EQ(P->GetIlosc(), 0);
  EXPECT_EQ(P->GetCenaPrzedRab(), 0);
  EXPECT_EQ(P->GetNastepnaKolejnosc(), 2);
}

TEST_F(PozycjeNaBazie, StoredLinesLoadInTheirOrderAndNewOnesTakeTheNextKolejnosc) {
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (1, 49), (2, 49)");
  W.Sql->Exec(
      "insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, Metoda, PoziomCen, Stawka, RabatProc) values "
      "(1, 1, 1, 10, 12, 15, 0, -5, 1.5), (1, 5, 2, 11, 3, -2, 9, 12000, -0.1), (1, 3, 3, null, 0, 4, 6, 800, 0.05),"
      "(2, 1, 1, 20, 0, 1, 1, 2300, 0)");
  auto D = Wczytany(1);
  TDmHLVPozycjeDok* P = D->GetPozycje();
  // Rows follow NrPozycji 1, 2, 3, which gives Kolejnosc 1, 5, 3.
  EXPECT_EQ(Kolejnosci(P), (std::vector<int>{1, 5, 3}));
  P->PrzejdzDoPozycji(0);
  EXPECT_FALSE(P->CzyNowaPozycja());
  // The getters clamp stored values: kind 12 reads 0, method 15 reads 10, level 0 reads 1, rate -5
  // reads -1 and discount 1.5 reads 0.9999.
  EXPECT_EQ(P->GetTypPoz(), 0);
  EXPECT_EQ(P->GetMetoda(), 10);
  EXPECT_EQ(P->GetPoziomCen(), 1);
  EXPECT_EQ(P->GetStawka(), -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(P->GetRabatProc()), 0.9999);
  P->PrzejdzDoPozycji(1);
  // The other bounds: method -2 reads 0, level 9 reads 7, rate 12000 reads 10000 and discount -0.1
  // reads 0.
  EXPECT_EQ(P->GetTypPoz(), 3);
  EXPECT_EQ(P->GetMetoda(), 0);
  EXPECT_EQ(P->GetPoziomCen(), 7);
  EXPECT_EQ(P->GetStawka(), 10000);
  EXPECT_DOUBLE_EQ(static_cast<double>(P->GetRabatProc()), 0);
  P->PrzejdzDoPozycji(2);
  // A null product reads -1 for both product ids.
  EXPECT_EQ(P->GetTowId(), -1);
  EXPECT_EQ(P->GetSklepTowId(), -1);
  // Kind 9 is refused and stored as 0, while kind 7 is kept.
  P->SetTypPoz(9);
  EXPECT_EQ(P->QLinie->FieldByName("TypPoz")->GetAsInteger(), 0);
  P->SetTypPoz(7);
  EXPECT_EQ(P->GetTypPoz(), 7);

  // After the load the counter is recounted from the rows present.
  EXPECT_EQ(P->GetNastepnaKolejnosc(), 0);
  // Adding takes one above the highest number present: 5 gives 6, appended as row 3.
  P->DodajPozycje(30);
  EXPECT_EQ(P->GetNumerBiezacejPozycji(), 3);
  // Inserting at 0 takes 7 and makes that row current. Inserting at 2 takes 8, and 99 appends 9 at
  // the end.
  P->WstawPozycje(31, 0);
  EXPECT_EQ(P->GetNumerBiezacejPozycji(), 0);
  P->WstawPozycje(32, 2);
  P->WstawPozycje(33, 99);
  EXPECT_EQ(Kolejnosci(P), (std::vector<int>{7, 1, 8, 5, 3, 6, 9}));

  // The sort hooks order by Kolejnosc.
  P->QLinie->QuickSort();
  EXPECT_EQ(Kolejnosci(P), (std::vector<int>{1, 3, 5, 6, 7, 8, 9}));

  // Another document read into the same header brings its own lines.
  D->Wczytaj(2);
  P = D->GetPozycje();
  EXPECT_EQ(Kolejnosci(P), (std::vector<int>{1}));
  P->PrzejdzDoPozycji(0);
  EXPECT_EQ(P->GetTowId(), 20);
}

TEST_F(PozycjeNaBazie, DeletingALineDropsItsTextsAndKeepsTheOthers) {
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (1, 49)");
  W.Sql->Exec("insert into PozDok (DokId, Kolejnosc, NrPozycji) values (1, 1, 1), (1, 2, 2)");
  W.Sql->Exec(
      "insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst) values (1, 1, 5, ' 7;1 '), (1, 1, 2, 'a'), "
      "(1, 2, 5, 'b'), (1, 2, 6, '  ')");
  auto D = Wczytany(1);
  TDmHLVPozycjeDok* P = D->GetPozycje();
  // Texts are not read with the lines. They are loaded by the time the delete returns.
  EXPECT_EQ(P->GetTekstyPozycji(), nullptr);
  P->PrzejdzDoPozycji(0);
  P->UsunPozycje();
  ASSERT_NE(P->GetTekstyPozycji(), nullptr);
  // The empty stored text is dropped on loading.
  EXPECT_EQ(ParyListy(*P->GetTekstyPozycji()), (Pary{{2, 5}}));
  EXPECT_EQ(Kolejnosci(P), (std::vector<int>{2}));

  THLVListaTekstowPoz L;
  // The call for document 1 returns 4, the stored row count including the blank one, and the texts
  // come back trimmed.
  EXPECT_EQ(WczytajTekstyPozycji(L, M.get(), -1, 1, true), 4);
  EXPECT_EQ(PobierzTekstPozycji(L, 1, 5), "7;1");
  // With -1 in both places nothing is read, and the list from the previous read is cleared.
  EXPECT_EQ(WczytajTekstyPozycji(L, M.get(), -1, -1, true), 0);
  EXPECT_TRUE(L.empty());
}

TEST_F(PozycjeNaBazie, ExtraDataBelongsToItsRowAndGoesWithIt) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  TDmHLVPozycjeDok* P = D->GetPozycje();
  P->DodajPozycje(1);
  EXPECT_FALSE(P->CzyMaDodatkoweDane());
  // The record is created on the first request, and the same one comes back afterwards.
  THLVDodatkoweDanePozycji* E = P->GetDodatkoweDane();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(P->GetDodatkoweDane(), E);
  EXPECT_TRUE(P->CzyMaDodatkoweDane());
  // TypPartii and Identyfikator2 start at -1, and DataWazn starts at 0.
  EXPECT_EQ(E->TypPartii, -1);
  EXPECT_EQ(E->Identyfikator2, -1);
  EXPECT_EQ(E->DataWazn, 0);
  E->Cecha1 = "partia";
  P->DodajPozycje(2);
  // The new second row has no record of its own.
  EXPECT_FALSE(P->CzyMaDodatkoweDane());
  P->PrzejdzDoPozycji(0);
  EXPECT_EQ(P->GetDodatkoweDane()->Cecha1, "partia");
  // The row's record goes with the row (a leak here shows under a leak check).
  P->UsunPozycje();
  EXPECT_FALSE(P->CzyMaDodatkoweDane());
}

TEST_F(PozycjeNaBazie, StoredNetAndVatColumnsAreReachedOnlyAfterUpgrade117) {
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (1, 49)");
  W.Sql->Exec("insert into PozDok (DokId, Kolejnosc, NrPozycji, Netto, Podatek) values (1, 1, 1, 5, 1)");
  auto D = Wczytany(1);
  TDmHLVPozycjeDok* P = D->GetPozycje();
  P->PrzejdzDoPozycji(0);
  // Without upgrade 117 the two fields are not offered, even though the row stores values.
  ASSERT_FALSE(M->CzyUpgrade117());
  EXPECT_EQ(P->PoleNetto(), nullptr);
  EXPECT_EQ(P->PolePodatek(), nullptr);
  B->DodajWykrytyUpgrade(117, "Partie");
  // The reset of the cached fields looks again.
  P->WczytajPozycje();
  P->PrzejdzDoPozycji(0);
  ASSERT_NE(P->PoleNetto(), nullptr);
  EXPECT_EQ(P->PoleNetto()->GetAsInteger(), 5);
  EXPECT_EQ(P->PolePodatek()->GetAsInteger(), 1);
}

TEST_F(PozycjeNaBazie, AShopCopyReadsItsLinesWithTheHeadOfficeProducts) {
  W.Sql->Exec("insert into SklepDok (SklepId, SklepDokId, DokId) values (3, 40, 9)");
  W.Sql->Exec("insert into SklepTowar (SklepId, SklepTowId, TowId) values (3, 70, 700)");
  W.Sql->Exec(
      "insert into SklepPozDok (SklepId, SklepDokId, Kolejnosc, NrPozycji, SklepTowId, IloscPlus) values "
      "(3, 40, 1, 2, 71, 1), (3, 40, 2, 1, 70, 2.5)");
  W.Sql->Exec("insert into SklepTekstPoz (SklepId, SklepDokId, Kolejnosc, Znaczenie, Tekst) values (3, 40, 2, 5, 'x')");
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  D->WczytajKopieZeSklepu(3, 40, false);
  TDmHLVPozycjeDok* P = D->GetPozycje();
  // Shop lines follow NrPozycji, and SklepTowId 70 maps through SklepTowar to head-office product
  // 700.
  ASSERT_EQ(Kolejnosci(P), (std::vector<int>{2, 1}));
  P->PrzejdzDoPozycji(0);
  EXPECT_EQ(P->GetTowId(), 700);
  EXPECT_EQ(P->GetSklepTowId(), 70);
  EXPECT_DOUBLE_EQ(static_cast<double>(P->GetIloscPlus()), 2.5);
  P->PrzejdzDoPozycji(1);
  // SklepTowId 71 has no mapping, so it reads -1.
  EXPECT_EQ(P->GetTowId(), -1);
  P->WczytajTekstyPozycjiDokumentu(false);
  EXPECT_EQ(ParyListy(*P->GetTekstyPozycji()), (Pary{{2, 5}}));
}

TEST_F(PozycjeNaBazie, WithoutADocumentTheOwnerFillsTheLinesAndDocumentFieldsAreOptional) {
  W.Sql->Exec("insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId) values (4, 1, 1, 8), (5, 1, 1, 9)");
  auto P = TDmHLVWDBase::Utworz<TDmHLVPozycjeDok>(M.get(), nullptr);
  // Without a document and without PrzygotujSQL, nothing is read.
  P->WczytajPozycje();
  EXPECT_EQ(P->GetIloscPozycji(), 0);
  // The hook's query supplies TypDok and CenySpBrutto itself, and the getters below read them.
  P->PrzygotujSQL = [](TDmHLVPozycjeDok*, TKMQuery* Q) {
    UstawTekstSQL(Q, "select P.*, 2 as TypDok, 0 as CenySpBrutto from PozDok P where P.TowId = 9");
  };
  P->WczytajPozycje();
  ASSERT_EQ(P->GetIloscPozycji(), 1);
  P->PrzejdzDoPozycji(0);
  EXPECT_EQ(P->GetTowId(), 9);
  // TypDok 2 comes from the query, and CenySpBrutto 0 reads false. The purchase flag and the
  // option read false and 0.
  EXPECT_EQ(P->GetTypDokumentu(true, 14), 2);
  EXPECT_FALSE(P->CzyCenySpBrutto());
  EXPECT_FALSE(P->CzyCenyZakBrutto());
  EXPECT_EQ(P->GetOpcja1Dokumentu(), 0);
  // Deleting without a document touches no texts.
  P->UsunPozycje();
  EXPECT_EQ(P->GetTekstyPozycji(), nullptr);

  P->PrzygotujSQL = nullptr;
  P->WczytajPozycje();
  // With the hook cleared, false yields the fallback 14, true throws, and CzyCenySpBrutto reads
  // true.
  EXPECT_EQ(P->GetTypDokumentu(false, 14), 14);
  EXPECT_TRUE(P->CzyCenySpBrutto());
  EXPECT_THROW(P->GetTypDokumentu(true, 14), std::exception);
}

}  // namespace
