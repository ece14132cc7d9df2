/*
 * Tests the shop-group object and the normalising of group names against a test database. A group
 * is stored as configuration rows under ParGrupa 'GrupySklepow': a count row SCOUNT<name>, and one
 * row S<five-digit position><name> per shop whose value is S or H plus the shop id, for shown or
 * hidden. WczytajSklepy loads the active shops, ZapiszGrupe writes their current order and
 * visibility, and WczytajGrupe reorders the loaded shops from the stored rows. Listing the group
 * names also moves groups kept in the registry into the table.
 */
#include "backoffice/shops/Fhlvpzcw.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "library/data/Mdataset.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Classes.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Polish letters become plain ASCII and spaces and punctuation are dropped, while the underscore
// stays. A result cut to 32 characters keeps "Zdzblo" plus 26 a's, and input that leaves nothing
// returns false.
TEST(GrupySklepow, NormalisesNames) {
  struct {
    std::string Wejscie;
    const char* Wynik;
    bool Niepusta;
  } Przypadki[] = {
      {"Sklep Wschód", "SklepWschod", true},
      {"Sklep_Wschd", "Sklep_Wschd", true},
      {"Łódź-Śródmieście ŻÓŁĆ ąęńśźż", "LodzSrodmiescieZOLCaenszz", true},
      {std::string("Źdźbło") + std::string(34, 'a'), "Zdzblo" /* + 26 a */, true},
      {" - ! ", "", false},
  };
  for (auto& P : Przypadki) {
    std::string N = P.Wejscie;
    EXPECT_EQ(NormalizujNazweGrupy(N), P.Niepusta) << P.Wejscie;
    // Only the long case reaches 40 bytes, and its expected result is rebuilt with the 26 a's.
    if (P.Wejscie.size() >= 40)
      EXPECT_EQ(N, std::string(P.Wynik) + std::string(26, 'a'));
    else
      EXPECT_EQ(N, P.Wynik);
  }
}

// Four shops numbered 1 to 4, with contractor 40 inactive and so never loaded.
struct GrupyNaBazie : ::testing::Test {
  hlvtest::SlownikiNaBazie S;
  THLVGrupaSklepow G{S.M.get()};
  // Shops by their number: 12 (1), 7 (2), 30 (3), and an inactive 40.
  GrupyNaBazie() {
    S.W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa, Skrot, Aktywny) values (12, ' Dwunasty ', 'D12', 1), "
                  "(7, 'Siódmy', 'S7', 1), (30, 'Trzydziesty', 'T30', 1), (40, 'Stary', 'S40', 0)");
    S.W.Sql->Exec("insert into Sklep (SklepId, NrSklepu) values (12, 1), (7, 2), (30, 3), (40, 4)");
  }
  std::string Wiersze() {
    return S.W.Sql->Scalar(
        "select coalesce(string_agg(ParNazwa || '=' || ParWartosc, ',' order by ParNazwa), '') from Konfig "
        "where ParGrupa = 'GrupySklepow'");
  }
  // Lists the shop ids in the object's order with hidden ones prefixed by '-', for example "30 -12
  // 7 ".
  std::string Stan() {
    std::string W;
    for (int I = 0; I < G.IloscSklepow(); ++I) {
      G.Sklepy->SetPosition(I);
      W += (G.Sklepy->FieldByName("Wyswietlany")->GetAsInteger() ? "" : "-") +
           std::to_string(G.Sklepy->FieldByName("SklepId")->GetAsInteger()) + " ";
    }
    return W;
  }
  void Ukryj(int Pozycja) {
    G.Sklepy->SetPosition(Pozycja);
    G.Sklepy->FieldByName("Wyswietlany")->SetAsInteger(0);
  }
  // Writes a raw row past the object, so reading can be tested on hand-made and faulty values.
  void Wpisz(const std::string& Nazwa, const std::string& Wartosc) {
    S.W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('GrupySklepow', '" + Nazwa + "', '" +
                  Wartosc + "')");
  }
};

TEST_F(GrupyNaBazie, StoresOneCountRowAndOneRowPerShopInOrder) {
  G.WczytajSklepy();
  // Only active shops are loaded, in shop-number order, and the contractor's name comes back
  // trimmed.
  EXPECT_EQ(Stan(), "12 7 30 ");
  G.Sklepy->SetPosition(0);
  EXPECT_EQ(G.Sklepy->FieldByName("Nazwa")->GetAsString(), "Dwunasty");
  G.Sklepy->Last();
  G.Sklepy->Delete();  // the example's group: 12 shown, 7 hidden
  Ukryj(1);
  EXPECT_EQ(G.IloscWyswietlanych(), 1);
  // SklepIdWyswietlanego counts shown shops only: index 0 is 12, and index 1 or -1 lies outside
  // them and gives -1.
  EXPECT_EQ(G.SklepIdWyswietlanego(0), 12);
  EXPECT_EQ(G.SklepIdWyswietlanego(1), -1);
  EXPECT_EQ(G.SklepIdWyswietlanego(-1), -1);
  // The name is trimmed before its rows are written, and the save leaves no transaction open.
  G.ZapiszGrupe(" Poludnie ");
  EXPECT_EQ(Wiersze(), "S00000Poludnie=S12,S00001Poludnie=H7,SCOUNTPoludnie=2");
  EXPECT_FALSE(S.B->GetCzyWTransakcji());

  // Saving over a longer group drops its extra rows.
  G.WczytajSklepy();
  G.ZapiszGrupe("Dlugi");
  G.Sklepy->First();
  G.Sklepy->Delete();
  G.ZapiszGrupe("Dlugi");
  // Three shops gave four rows, and the two-shop save cuts them to three, so no stale position row
  // is left.
  EXPECT_EQ(S.Liczba("select count(*) from Konfig where ParNazwa like '%Dlugi'"), 3);
}

TEST_F(GrupyNaBazie, DeletesExactlyTheRowsOfOneGroup) {
  G.WczytajSklepy();
  for (const char* N : {"AB", "ABC", "XAB", "A_B", "AXB"}) G.ZapiszGrupe(N);
  // Deleting matches the whole name exactly: AB spares ABC and XAB, and the underscore in A_B does
  // not match AXB as a wildcard. That leaves three groups of four rows each, 12 in all.
  THLVGrupaSklepow::UsunGrupe(S.M.get(), "AB");
  THLVGrupaSklepow::UsunGrupe(S.M.get(), "A_B");
  TStringList L;
  EXPECT_EQ(THLVGrupaSklepow::PobierzNazwyGrup(S.M.get(), &L), 3);
  L.Sort();
  EXPECT_EQ(L.CommaText(), "ABC,AXB,XAB");
  EXPECT_EQ(S.Liczba("select count(*) from Konfig where ParGrupa = 'GrupySklepow'"), 12);
}

TEST_F(GrupyNaBazie, ReadingReordersTheHeldShopsAndStopsAtABadRow) {
  G.WczytajSklepy();  // 12 7 30
  Wpisz("SCOUNTZ", "3");
  Wpisz("S00000Z", "s30");
  Wpisz("S00001Z", " h12 ");
  Wpisz("S00002Z", "S99");  // not held: skipped
  // Values are read regardless of letter case and surrounding blanks, a shop the object does not
  // hold is skipped, and the named shops move to the front in the stored order.
  EXPECT_TRUE(G.WczytajGrupe("Z"));
  EXPECT_EQ(Stan(), "30 -12 7 ");

  Wpisz("SCOUNTY", "3");
  Wpisz("S00000Y", "S7");
  Wpisz("S00001Y", "X12");
  Wpisz("S00002Y", "H30");
  // A row with an unknown prefix ends the reading, but the call still returns true.
  EXPECT_TRUE(G.WczytajGrupe("Y"));
  EXPECT_EQ(Stan(), "7 -12 30 ");  // what came before X12 stays applied

  EXPECT_FALSE(G.WczytajGrupe("Brak"));
  Wpisz("SCOUNTZle", "dwa");
  // A count that is not a number throws instead of returning false.
  EXPECT_ANY_THROW(G.WczytajGrupe("Zle"));
}

TEST_F(GrupyNaBazie, ReadingIntoMoreShopsKeepsTheUnnamedOnesAfter) {
  // Rows 1, 2, 3, 4 in the object; group 4, 3 gives 4, 3, 2, 1.
  for (int Id : {1, 2, 3, 4}) {
    // Rows are appended by hand, so the object holds shops that no load produced.
    G.Sklepy->Append();
    G.Sklepy->FieldByName("SklepId")->SetAsInteger(Id);
    G.Sklepy->FieldByName("Wyswietlany")->SetAsInteger(1);
  }
  Wpisz("SCOUNTG", "2");
  Wpisz("S00000G", "S4");
  Wpisz("S00001G", "H3");
  EXPECT_TRUE(G.WczytajGrupe("G"));
  EXPECT_EQ(Stan(), "4 -3 2 1 ");
}

TEST_F(GrupyNaBazie, RegistryGroupsMoveIntoTheTableOnceUnlessTheNameIsTaken) {
  G.WczytajSklepy();
  G.ZapiszGrupe("Zachod");
  const std::string Korzen = "SOFTWARE\\DRAVIK\\HLVWin\\GrupySklepow\\" + S.B->GetNazwaPolaczenia() + "\\";
  {
    TRegistry R;
    // The key name carries a Polish letter, so it normalises to Zachod and collides with the group
    // stored above.
    ASSERT_TRUE(R.OpenKey(Korzen + "Zachód", true));
    R.WriteInteger("IleSklepow", 1);
    R.WriteInteger("Sklep_0_id", 7);
    R.WriteInteger("Sklep_0_pokazac", 1);
    R.CloseKey();
    ASSERT_TRUE(R.OpenKey(Korzen + "Wschod", true));
    R.WriteInteger("IleSklepow", 2);
    R.WriteInteger("Sklep_0_id", 30);
    R.WriteInteger("Sklep_0_pokazac", 1);
    R.WriteInteger("Sklep_1_id", 7);
    R.WriteInteger("Sklep_1_pokazac", 0);
    R.CloseKey();
  }
  TStringList L;
  EXPECT_EQ(THLVGrupaSklepow::PobierzNazwyGrup(S.M.get(), &L), 2);
  L.Sort();
  EXPECT_EQ(L.CommaText(), "Wschod,Zachod");
  EXPECT_EQ(S.W.Sql->Scalar("select string_agg(ParWartosc, ',' order by ParNazwa) from Konfig "
                            "where ParNazwa like '%Wschod'"),
            "S30,H7,S12,3");
  // Zachod keeps its four table rows, yet both registry keys are removed.
  EXPECT_EQ(S.Liczba("select count(*) from Konfig where ParNazwa like '%Zachod'"), 4);  // not overwritten
  TRegistry R;
  EXPECT_FALSE(R.KeyExists(Korzen + "Zachód"));
  EXPECT_FALSE(R.KeyExists(Korzen + "Wschod"));
}

}  // namespace
