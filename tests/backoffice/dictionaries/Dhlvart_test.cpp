/*
 * Tests the article dictionary: the free functions that join and split product names with sizes,
 * and TDmHLVArtykul with its helpers against a test database. The Artykuly fixture builds on
 * SlownikiNaBazie: Nowy and Wczytany make an article on the module M, Producent saves a contractor
 * and returns its id, Licznik reads that contractor's article counter, and ArtCnt reads the
 * article's ArtCnt row in Zasob. The last test empties the recorded statements with Wyczysc before
 * each step and compares Otwarte and Wykonane with the exact text the server receives.
 */
#include "backoffice/dictionaries/articles/Dhlvart.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "library/core/Qellist.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Both parts are trimmed and joined by one space, and a blank size leaves the name alone. The
// result is cut to 120 characters: 118 a's, a space and "XXL" make 122 and become 118 a's plus "
// X", while with 119 a's the cut ends on the space, which is trimmed away as well.
TEST(NazwaRozmiaru, JoinsTrimsAndCutsTo120) {
  EXPECT_EQ(NazwaTowaruRozmiaru(" Buty ", " 42 "), "Buty 42");
  EXPECT_EQ(NazwaTowaruRozmiaru(" Buty ", "  "), "Buty");
  EXPECT_EQ(NazwaTowaruRozmiaru(std::string(118, 'a'), "XXL"), std::string(118, 'a') + " X");
  EXPECT_EQ(NazwaTowaruRozmiaru(std::string(119, 'a'), "XXL"), std::string(119, 'a'));
}

// The article name must be a case-insensitive prefix of the product name, letter by letter rather
// than word by word, so "BUT" against "BUTY 42" leaves "Y 42"; the rest, trimmed, is the size. An
// empty article name gives the whole trimmed product name, and a mismatch or a shorter product
// name gives an empty size and false.
TEST(NazwaRozmiaru, TheSizePartFollowsTheArticleNameWithCaseIgnored) {
  struct {
    std::string Artykul, Towar, Rozmiar;
    bool Znaleziony;
  } Przypadki[] = {
      {"buty", "BUTY 42", "42", true},
      {"BUT", "BUTY 42", "Y 42", true},
      {"buty", "BOTY 42", "", false},
      {"buty", "BU", "", false},
      {"", "  Kurtka L ", "Kurtka L", true},
      // Polish letters by their CP1250 bytes: "żółw" against "ŻÓŁW XL".
      {"\xBF\xF3\xB3w", "\xAF\xD3\xA3W XL", "XL", true},
      {"\xB9", "A 1", "", false},
  };
  for (const auto& P : Przypadki) {
    // Z starts as the opposite of the expected flag, so the check proves that the call writes the
    // flag in both directions.
    bool Z = !P.Znaleziony;
    EXPECT_EQ(RozmiarZNazwyTowaru(P.Artykul, P.Towar, Z), P.Rozmiar) << P.Towar;
    EXPECT_EQ(Z, P.Znaleziony) << P.Towar;
  }
}

struct Artykuly : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVArtykul> Nowy(const std::string& Nazwa) {
    auto A = TDmHLVWDBase::Utworz<TDmHLVArtykul>(M.get());
    A->SetNazwa(Nazwa);
    return A;
  }
  std::unique_ptr<TDmHLVArtykul> Wczytany(int Id) {
    auto A = TDmHLVWDBase::Utworz<TDmHLVArtykul>(M.get());
    A->Wczytaj(Id);
    return A;
  }
  int Producent(const std::string& Nazwa) {
    auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
    K->UstawNazwe(Nazwa);
    return K->Zapisz();
  }
  int Licznik(int KontrId) {
    auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
    K->Wczytaj(KontrId);
    return K->PobierzLicznikArtykulow();
  }
  // The max() aggregate returns one null row when nothing matches, which coalesce turns into
  // "brak".
  std::string ArtCnt(int Id) {
    return W.Scalar("select coalesce(max(Sciezka), 'brak') from Zasob where Tabela = 1041 and Typ = 'ArtCnt' and Id = " +
                    std::to_string(Id));
  }
};

TEST_F(Artykuly, IdsFollowTheHighestAndRenamesStampTheProducts) {
  // The name is trimmed and cut to 120 characters, which here ends after 119 k's and a space; that
  // trailing blank is trimmed too, so "xyz" is lost.
  auto A = Nowy("  " + std::string(119, 'k') + "   xyz");
  EXPECT_EQ(A->GetNazwa(), std::string(119, 'k'));
  A->SetNazwa(" Kurtka zimowa ");
  EXPECT_EQ(A->Zapisz(), 1);
  W.Sql->Exec("insert into Artykul (ArtId, ArtNazwa) values (7, 'Buty')");
  // New ids are the table's maximum plus one, so the row inserted by hand as 7 makes the next save
  // 8.
  EXPECT_EQ(Nowy("Czapka")->Zapisz(), 8);
  EXPECT_EQ(SzukajArtykuluONazwie(M.get(), "Buty", -1), 7);
  // The second argument is an id to leave out (-1 for none), so searching "Buty" while excluding 7
  // finds nothing.
  EXPECT_EQ(SzukajArtykuluONazwie(M.get(), "Buty", 7), -1);
  EXPECT_EQ(SzukajArtykuluONazwie(M.get(), "Kurtka zimowa", -1), 1);

  // A cached next id that is taken is retried once with a fresh maximum.
  int Nastepne = 7;
  // Id 7 is taken, so the insert fails, the maximum (8) is read again and "Szal" gets 9; Nastepne
  // then holds the id after it.
  EXPECT_EQ(WstawArtykul(M.get(), Nastepne, "Szal"), 9);
  EXPECT_EQ(Nastepne, 10);
  // Any other refusal is not retried under another id: it reaches the
  // transaction's owner.
  W.Sql->Exec("create sequence Odmowy;"
              "create function odmowa() returns trigger language plpgsql as $$begin"
              " if nextval('Odmowy') = 1 then raise exception 'odmowa' using errcode = '40001'; end if;"
              " return new; end$$;"
              "create trigger odmowa before insert on Artykul for each row execute function odmowa()");
  // The trigger raises SQLSTATE 40001 only on the sequence's first value, so a retry would have
  // passed; the throw and the absence of "Pasek" show there was none.
  Nastepne = 10;
  EXPECT_ANY_THROW(WstawArtykul(M.get(), Nastepne, "Pasek"));
  EXPECT_EQ(W.Count("select count(*) from Artykul where ArtNazwa = 'Pasek'"), 0);
  W.Sql->Exec("drop trigger odmowa on Artykul");

  WczytajTowary();
  // Zmiana is cleared first so that the save's stamp can be seen.
  W.Sql->Exec("update Towar set ArtId = 1, Zmiana = null where TowId in (1, 2)");
  auto R = Wczytany(1);
  EXPECT_EQ(R->GetNazwa(), "Kurtka zimowa");
  // Saving the article, with its name unchanged, stamps Zmiana on both products that point to it.
  R->Zapisz();
  EXPECT_EQ(W.Count("select count(*) from Towar where ArtId = 1 and Zmiana is not null"), 2);


  // Detaching clears ArtId and stamps ZmianaIstotna; the query prints -1 for the null ArtId.
  OdlaczTowarOdArtykulu(R.get(), 2);
  EXPECT_EQ(W.Scalar("select coalesce(ArtId, -1) || '/' || (ZmianaIstotna is not null) from Towar where TowId = 2"),
            "-1/true");
}

TEST_F(Artykuly, AnArticleWithProductsIsNotDeletedAndADeletedOneTakesItsResourcesAlong) {
  WczytajTowary();
  W.Sql->Exec("update Towar set ArtId = null");
  W.Sql->Exec("delete from Artykul");
  W.Sql->Exec("insert into Artykul (ArtId, ArtNazwa) values (1, 'A'), (2, 'B')");
  W.Sql->Exec("update Towar set ArtId = 1 where TowId = 1");
  // Article 2 carries a CentrArtId row and an ArtCnt row, which deleting it must take along.
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1041, 2, 'CentrArtId', '55'), (1041, 2, 'ArtCnt', '3;9')");
  // Product 1 still points to article 1, so the deletion is refused with code 2930 and both
  // articles remain.
  EXPECT_EQ(hlvtest::KodBledu([&] { UsunArtykul(B, 1); }), 2930);
  EXPECT_EQ(W.Count("select count(*) from Artykul"), 2);
  UsunArtykul(B, 2);
  EXPECT_EQ(W.Count("select count(*) from Artykul"), 1);
  // The next article takes id 2 again: it must not be a head-office one nor numbered.
  EXPECT_EQ(W.Count("select count(*) from Zasob where Tabela = 1041"), 0);
  auto N = Nowy("C");
  EXPECT_EQ(N->Zapisz(), 2);
  auto R = Wczytany(2);
  // With its ArtCnt row gone, the reused id 2 reads no number within a producer.
  EXPECT_EQ(R->GetNumerWProducencie(), 0);
}

TEST_F(Artykuly, HeadOfficeArticlesAreSeenOnlyInAShop) {
  W.Sql->Exec("insert into Artykul (ArtId, ArtNazwa) values (1, 'A'), (2, 'B'), (3, 'C')");
  // Article 1's " 0 " still reads as a number despite the blanks, article 2's "x" does not, and
  // article 3 has no row at all.
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1041, 1, 'CentrArtId', ' 0 '), "
              "(1041, 2, 'CentrArtId', 'x')");
  // With the network settings left at their defaults, even article 1 is not counted.
  EXPECT_FALSE(CzyArtykulZCentrali(M.get(), 1));
  M->IleSklepowWSieci = 3;
  M->ParametrKonfiguracji(224, true)->SetValue("2");
  // With three shops and parameter 224 at "2", only an article whose CentrArtId reads as a number
  // is counted.
  EXPECT_TRUE(CzyArtykulZCentrali(M.get(), 1));
  EXPECT_FALSE(CzyArtykulZCentrali(M.get(), 2));
  EXPECT_FALSE(CzyArtykulZCentrali(M.get(), 3));
}

TEST_F(Artykuly, NumbersWithinAProducerComeFromItsCounterAndGoBack) {
  int A = Producent("Producent A"), Bp = Producent("Producent B");
  W.Sql->Exec("insert into Artykul (ArtId, ArtNazwa) values (1, 'Buty'), (2, 'Kapcie')");
  auto Art = Wczytany(1);
  // The first numbering moves A's counter from 0 to 1 and stores the ArtCnt row as
  // "number;producer".
  Art->NumerujWProducencie(A);
  EXPECT_EQ(Art->GetNumerWProducencie(), 1);
  EXPECT_EQ(ArtCnt(1), "1;" + std::to_string(A));
  // Numbering again under the same producer writes nothing, so A's counter stays 1.
  Art->NumerujWProducencie(A);
  EXPECT_EQ(Licznik(A), 1);
  auto Inny = Wczytany(2);
  Inny->NumerujWProducencie(A);
  EXPECT_EQ(Licznik(A), 2);
  // A's counter passed this article's number: it is not given back.
  Art->NumerujWProducencie(Bp);
  // A's counter stays at 2, past article 1's number; B's counter goes to 1 and the row now names
  // B.
  EXPECT_EQ(Licznik(A), 2);
  EXPECT_EQ(Licznik(Bp), 1);
  EXPECT_EQ(ArtCnt(1), "1;" + std::to_string(Bp));
  // Removing the producer gives Inny's number 2 back, since it was A's last, and deletes its
  // ArtCnt row.
  Inny->NumerujWProducencie(-1);
  EXPECT_EQ(Licznik(A), 1);
  EXPECT_EQ(ArtCnt(2), "brak");
  // The producer is read back from the ArtCnt row on load.
  EXPECT_EQ(Wczytany(1)->GetProducent(), Bp);

  // A failure on the way rolls everything back, the old producer's counter
  // included, and the article keeps its number.
  EXPECT_EQ(Licznik(Bp), 1);
  EXPECT_EQ(hlvtest::KodBledu([&] { Art->NumerujWProducencie(999); }), 2001);
  EXPECT_EQ(Licznik(Bp), 1);
  EXPECT_EQ(Art->GetNumerWProducencie(), 1);
  EXPECT_EQ(Art->GetProducent(), Bp);
  EXPECT_EQ(ArtCnt(1), "1;" + std::to_string(Bp));

  // A missing producer, a missing number, a zero number, a non-numeric number and a text without
  // the separator each read as number 0 and producer -1.
  for (const char* Zly : {"5;", ";7", "0;7", "x;7", "3"}) {
    W.Sql->Exec(std::string("update Zasob set Sciezka = '") + Zly + "' where Tabela = 1041 and Id = 1");
    auto R = Wczytany(1);
    EXPECT_EQ(R->GetNumerWProducencie(), 0) << Zly;
    EXPECT_EQ(R->GetProducent(), -1) << Zly;
  }
}

// The sizes come from the product buffer: the article's products, inactive
// ones included, while the article filter is switched on.
TEST_F(Artykuly, TheSizeListHoldsTheArticlesProductsAndGoesWithEveryLoad) {
  WczytajTowary();
  W.Sql->Exec("update Towar set ArtId = 201 where TowId in (1, 4)");
  // The product buffer is filled with every product first; the progress callback does nothing.
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  M->ParametrKonfiguracji(59, true)->SetAsInteger(1);
  auto A = Wczytany(201);
  TDmHLVListaTowarow* L = A->GetListaRozmiarow();
  // The list is made once and the same pointer comes back on later calls.
  EXPECT_EQ(A->GetListaRozmiarow(), L);
  // Mode 10 is the sizes mode the list is put in.
  EXPECT_EQ(L->FTrybListy, 10);
  EXPECT_EQ(L->GetLiczbaElementow(), 0);  // no rows before a refresh
  TQelSetOfIntegers Towary(100);
  Towary.Add(99);
  // The set starts with a stale 99; the refresh replaces its contents with the ids of the
  // article's products, here 1 and 4.
  A->OdswiezListeRozmiarow(&Towary);
  EXPECT_EQ(Towary.GetCount(), 2);
  EXPECT_TRUE(Towary.Contains(1) && Towary.Contains(4));
  // Every call puts the list back in the sizes mode.
  L->FTrybListy = 0;
  EXPECT_EQ(A->GetListaRozmiarow()->FTrybListy, 10);

  // With the article filter off the list is not held to the article.
  M->ParametrKonfiguracji(59, true)->SetAsInteger(0);
  A->OdswiezListeRozmiarow(&Towary);
  // Unfiltered, the set holds every product in the buffer, four here.
  EXPECT_EQ(Towary.GetCount(), 4);

  // A load frees the list; the next one has no rows until refreshed.
  A->Wczytaj(201);
  EXPECT_EQ(A->GetListaRozmiarow()->GetLiczbaElementow(), 0);

  // A new article has no sizes.
  auto N = TDmHLVWDBase::Utworz<TDmHLVArtykul>(M.get());
  N->OdswiezListeRozmiarow(&Towary);
  EXPECT_EQ(Towary.GetCount(), 0);
  EXPECT_EQ(N->GetListaRozmiarow()->GetLiczbaElementow(), 0);
  // The refresh also accepts a null set.
  N->OdswiezListeRozmiarow(nullptr);
}

// Every statement as the server receives it, lines joined by CR LF.
TEST_F(Artykuly, StatementsAreWrittenByteForByte) {
  using Linie = std::vector<std::string>;
  int P = Producent("Producent");
  const std::string Pr = std::to_string(P);
  // Article 1 gets a CentrArtId of "5" now, so the head-office check later in this test finds a
  // number.
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1041, 1, 'CentrArtId', '5')");
  auto A = Nowy("O'Neil \xA3\xF3" "d\xBC");  // "O'Neil Łódź"
  Wyczysc();
  EXPECT_EQ(A->Zapisz(), 1);
  // The new id comes from a single max(ArtId) query, and the insert doubles the apostrophe and
  // keeps the name's bytes as they are.
  EXPECT_EQ(Otwarte, Linie{"select max(ArtId) as MaxArtId from Artykul"});
  EXPECT_EQ(Wykonane, Linie{"insert into Artykul (ArtId, ArtNazwa)\r\nvalues (1, 'O''Neil \xA3\xF3" "d\xBC')"});
  EXPECT_EQ(W.Scalar("select ArtNazwa from Artykul where ArtId = 1"), "O'Neil \xA3\xF3" "d\xBC");

  Wyczysc();
  auto R = Wczytany(1);
  // Loading reads the article row first and its ArtCnt row second.
  EXPECT_EQ(Otwarte, (Linie{"select ArtId, ArtNazwa from Artykul where ArtId = 1",
                            "select Sciezka from Zasob\r\nwhere Tabela = 1041\r\nand   Id = 1\r\nand   Typ = 'ArtCnt'\r\n"}));
  W.Sql->Exec("insert into SklepArtykul (SklepId, SklepArtId, ArtNazwa) values (3, 17, 'Sklepowy')");
  auto K = TDmHLVWDBase::Utworz<TDmHLVArtykul>(M.get());
  Wyczysc();
  // A shop copy is read from SklepArtykul by shop id and the shop's article id, not from Artykul.
  K->WczytajKopieZeSklepu(3, 17, false);
  EXPECT_EQ(Otwarte, Linie{"select SklepId, SklepArtId, ArtNazwa from SklepArtykul\r\nwhere SklepId = 3\r\n"
                           "and   SklepArtId = 17"});
  EXPECT_EQ(K->GetNazwa(), "Sklepowy");

  Wyczysc();
  R->SetNazwa("Buty");
  R->Zapisz();
  // A rename updates the row and stamps every product of the article with getdate().
  EXPECT_EQ(Wykonane, (Linie{"update Artykul set ArtNazwa = 'Buty'\r\nwhere ArtId = 1",
                                     "update Towar set Zmiana = getdate()\r\nwhere ArtId = 1"}));

  Wyczysc();
  R->NumerujWProducencie(P);
  // The first numbering under P inserts the row as "1;" followed by P's id.
  EXPECT_EQ(Zapisy("Zasob"), Linie{"insert into Zasob (Tabela, Id, Typ, Sciezka)\r\nvalues (1041, 1, 'ArtCnt', '1;" + Pr + "')"});
  // " 7;1 " still parses despite the blanks (number 7, producer 1), so removing the producer
  // deletes the row.
  W.Sql->Exec("update Zasob set Sciezka = ' 7;1 ' where Typ = 'ArtCnt'");
  Wyczysc();
  Wczytany(1)->NumerujWProducencie(-1);
  EXPECT_EQ(Wykonane, Linie{"delete from Zasob\r\nwhere Tabela = 1041\r\nand   Id = 1\r\nand   Typ = 'ArtCnt'"});
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1041, 1, 'ArtCnt', '1;" + Pr + "')");
  Wyczysc();
  Wczytany(1)->NumerujWProducencie(P);  // the same producer: nothing to write
  EXPECT_TRUE(Wykonane.empty());
  // A text that reads as no number is rewritten in place.
  W.Sql->Exec("update Zasob set Sciezka = 'x' where Typ = 'ArtCnt'");
  Wyczysc();
  Wczytany(1)->NumerujWProducencie(P);
  // "x" gives no number, so the article takes the next one from P's counter, 2, and the existing
  // row is updated rather than a second one inserted.
  EXPECT_EQ(Zapisy("Zasob"),
            Linie{"update Zasob set Sciezka = '2;" + Pr + "'\r\nwhere Tabela = 1041\r\nand   Id = 1\r\nand   Typ = 'ArtCnt'"});

  Wyczysc();
  SzukajArtykuluONazwie(M.get(), "Buty", 3);
  SzukajArtykuluONazwie(M.get(), "Buty", -1);
  M->IleSklepowWSieci = 3;
  M->ParametrKonfiguracji(224, true)->SetValue("2");
  EXPECT_TRUE(CzyArtykulZCentrali(M.get(), 1));
  // The excluded id appears as "and ArtId <> 3" only when it is not -1, and the head-office check
  // reads the CentrArtId row.
  EXPECT_EQ(Otwarte, (Linie{"select ArtId from Artykul where ArtNazwa = 'Buty' and ArtId <> 3",
                            "select ArtId from Artykul where ArtNazwa = 'Buty'",
                            "select Sciezka from Zasob\r\nwhere Tabela = 1041\r\nand   Id = 1\r\nand   Typ = 'CentrArtId'"}));

  WczytajTowary();
  W.Sql->Exec("update Towar set ArtId = 1 where TowId = 2");
  Wyczysc();
  OdlaczTowarOdArtykulu(R.get(), 2);
  // The update also requires the old ArtId, so a product already moved to another article is left
  // alone.
  EXPECT_EQ(Wykonane,
            Linie{"update Towar set ArtId = null, Zmiana = getdate(), ZmianaIstotna = getdate()\r\nwhere Towid = 2\r\n"
                  "and   ArtId = 1"});
  Wyczysc();
  UsunArtykul(B, 1);
  // Deleting first lists the article's products, then removes the row and every Zasob row of that
  // article under 1041.
  EXPECT_EQ(Otwarte, Linie{"select TowId from Towar where ArtId = 1"});
  EXPECT_EQ(Wykonane, (Linie{"delete from Artykul where ArtId = 1",
                                     "delete from Zasob\r\nwhere Tabela = 1041\r\nand   Id = 1"}));
}

}  // namespace
