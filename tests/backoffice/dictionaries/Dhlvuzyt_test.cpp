/*
 * Tests the user dictionary card against a test database: each test builds cards through the
 * fixture's helpers, saves them with Zapisz, then reads back the tables, the change log or the
 * statements the save ran. Nowy makes an unsaved card and Wczytany loads a stored one. Wstaw puts
 * a user and its rights straight into the tables without the card. Prawa and Haslo read back the
 * stored rights and the decoded password. Postac sends a plain password through the same codec, so
 * both sides compare in the form the codec returns. Wyczysc is called before a save whose
 * statements Zapisy then lists.
 */
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Uzytkownicy : ::testing::Test, hlvtest::SlownikiNaBazie {
  // An unsaved card with the identifier given and a surname built from it, e.g. "jan" gets "jan
  // Nazwisko".
  std::unique_ptr<TDmHLVUzytkownik> Nowy(const std::string& Ident) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVUzytkownik>(M.get());
    E->SetIdentyfikator(Ident);
    E->SetNazwisko(Ident + " Nazwisko");
    return E;
  }
  std::unique_ptr<TDmHLVUzytkownik> Wczytany(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVUzytkownik>(M.get());
    E->Wczytaj(Id);
    return E;
  }
  std::string Prawa(int Id) {
    // The user's rights as a comma list in ascending order, e.g. "57,58"; coalesce turns the null
    // of a user with no rights into an empty string.
    return W.Scalar("select coalesce(string_agg(Rodzaj::text, ',' order by Rodzaj), '') from Uprawnienie where "
                    "UzId = " +
                    std::to_string(Id));
  }
  std::string Haslo(int Id) {
    // Decodes the stored hash with the identifier stored beside it, so after a change of
    // identifier it shows whether the hash was re-encoded under the new one.
    return B->DekodujHasloUzytkownika(W.Scalar("select Identyfikator from Uzytkownik where UzId = " + std::to_string(Id)),
                                      W.Scalar("select Haslo from Uzytkownik where UzId = " + std::to_string(Id)));
  }
  // A password as the codec gives it back (it folds letters).
  std::string Postac(const std::string& H) { return B->DekodujHasloUzytkownika("x", B->KodujHasloUzytkownika("x", H)); }
  // A stored user with the given rights and cashier number.
  int Wstaw(const std::string& Ident, std::initializer_list<int> Rodzaje, int NrKasjera = 1, int Aktywny = 1) {
    // Inserts the row directly, passing none of the card's checks, and takes the new id from the
    // returning clause; each right then goes in as its own row.
    int Id = std::stoi(W.Scalar("insert into Uzytkownik (Identyfikator, NrKasjera, Aktywny) values ('" + Ident +
                                "', " + std::to_string(NrKasjera) + ", " + std::to_string(Aktywny) +
                                ") returning UzId"));
    for (int R : Rodzaje)
      W.Sql->Exec("insert into Uprawnienie (UzId, Rodzaj) values (" + std::to_string(Id) + ", " + std::to_string(R) +
                  ")");
    return Id;
  }
};

TEST_F(Uzytkownicy, ANewUserNeedsAnUnusedIdentifierAndLoginOrTillWork) {
  // KodBledu runs the failing save and yields the error code; a blank identifier and " ADMIN "
  // give different codes.
  EXPECT_EQ(KodBledu([&] { Nowy("  ")->Zapisz(); }), 2831);
  EXPECT_EQ(KodBledu([&] { Nowy(" ADMIN ")->Zapisz(); }), 2832);
  auto E = Nowy("jan");
  E->TylkoKasjer = true;
  // A cashier-only card with no rights set is refused.
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2917);
  E->Uprawnienia.set(57);
  E->Uprawnienia.set(58);
  E->Uprawnienia.set(5);
  E->HasloPoczatkowe = "tajne";
  // Right 5 is set but not stored: with TylkoKasjer only 57 and 58 reach the table.
  int Id = E->Zapisz();
  EXPECT_EQ(Prawa(Id), "57,58");
  EXPECT_EQ(Haslo(Id), Postac("tajne"));
  // The initial password is used up by the save: the card's copy is cleared once it is encoded
  // into the row.
  EXPECT_EQ(E->HasloPoczatkowe, "");
  // The log entry of kind 131 carries the identifier as its text.
  EXPECT_EQ(TekstZmiany(131, Id), "jan");
  // With the login on, its rights go in whole.
  auto L = Nowy("ewa");
  L->Uprawnienia.set(5);
  int Ewa = L->Zapisz();
  // Without TylkoKasjer right 5 is stored and 60 is added to it, giving "5,60".
  EXPECT_EQ(Prawa(Ewa), "5,60");
}

TEST_F(Uzytkownicy, TheOwnCardKeepsAdministrationLoginAndActivityAndRefreshesTheSession) {
  // The session user's own card: the save keeps rights 0 and 60 and the active flag in spite of
  // the card's changes, and it refreshes the session's surname.
  auto E = Wczytany(B->GetUzId());
  E->Uprawnienia.reset();
  E->Uprawnienia.set(57);
  E->TylkoKasjer = true;
  E->SetAktywny(false);
  E->SetNazwisko("Nowe Nazwisko");
  E->Zapisz();
  EXPECT_EQ(Prawa(B->GetUzId()), "0,57,60");
  // Reads UzId 1, so the check relies on the session user having that id.
  EXPECT_EQ(W.Scalar("select Aktywny from Uzytkownik where UzId = 1"), "1");
  EXPECT_EQ(hlvtest::StanBazy(B).Nazwisko(), "Nowe Nazwisko");
  // No 132 entry is logged, although the card was set inactive; 134 is logged once.
  EXPECT_EQ(Zmiany(132, 1), 0);
  EXPECT_EQ(Zmiany(134, 1), 1);
  // Deleting the session's own user fails with 2804 and logs nothing.
  EXPECT_EQ(KodBledu([&] { UsunUzytkownika(B, B->GetUzId()); }), 2804);
  EXPECT_EQ(Zmiany(132, 1), 0);
}

TEST_F(Uzytkownicy, CashierOnlyCardsWriteOnlyTillRightsEachRightWithItsOwnDelete) {
  int Id = Wstaw("kasjer", {5, 57, 59, 60});
  auto E = Wczytany(Id);
  E->TylkoKasjer = true;
  // Clears the statements so that Zapisy below lists only this save's.
  Wyczysc();
  E->Zapisz();
  // Rights 5 and 60 are dropped; 57 and 59 stay.
  EXPECT_EQ(Prawa(Id), "57,59");
  int Usuwania = 0;
  // rfind from position 0 is a prefix test: this counts the Uprawnienie statements that begin with
  // "delete".
  for (const std::string& S : Zapisy("Uprawnienie")) Usuwania += S.rfind("delete", 0) == 0;
  // Rights are deleted with one statement each, 97 in all.
  EXPECT_EQ(Usuwania, 97);
  E = Wczytany(Id);
  E->Uprawnienia.reset();
  E->TylkoKasjer = true;
  // A cashier-only card with every right cleared is refused, and the stored rights stay as they
  // were.
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2917);
  EXPECT_EQ(Prawa(Id), "57,59");
}

TEST_F(Uzytkownicy, AChangedIdentifierKeepsThePasswordUsable) {
  auto E = Nowy("stary");
  E->HasloPoczatkowe = "Hasło1";
  int Id = E->Zapisz();
  // The stored hash before the change, to show below that it is rewritten.
  std::string Przed = W.Scalar("select Haslo from Uzytkownik where UzId = " + std::to_string(Id));
  E = Wczytany(Id);
  E->SetIdentyfikator(" nowy ");
  E->Zapisz();
  // The identifier is stored trimmed.
  EXPECT_EQ(W.Scalar("select Identyfikator from Uzytkownik where UzId = " + std::to_string(Id)), "nowy");
  // The hash changes with the identifier, yet it still decodes to the same password under the new
  // one.
  EXPECT_NE(W.Scalar("select Haslo from Uzytkownik where UzId = " + std::to_string(Id)), Przed);
  EXPECT_EQ(Haslo(Id), Postac("Hasło1"));
  EXPECT_EQ(TekstZmiany(134, Id), "nowy");
  // The emergency change encodes under the stored identifier.
  Wczytany(Id)->ZmienHasloAwaryjnie("Awaria");
  EXPECT_EQ(Haslo(Id), Postac("Awaria"));
  EXPECT_EQ(Zmiany(136, Id), 1);
  Wyczysc();
  // An unsaved card cannot take an emergency change: it throws EAbort before any statement runs.
  EXPECT_THROW(Nowy("x")->ZmienHasloAwaryjnie("y"), EAbort);
  EXPECT_TRUE(Wykonane.empty());
}

TEST_F(Uzytkownicy, ActivityChangesAreLoggedAsRemovalAndRestoration) {
  int Id = Wstaw("anna", {60});
  auto E = Wczytany(Id);
  // Saving the user inactive logs one entry of kind 132.
  E->SetAktywny(false);
  E->Zapisz();
  EXPECT_EQ(Zmiany(132, Id), 1);
  E = Wczytany(Id);
  E->SetAktywny(true);
  E->Zapisz();
  // Saving it active again logs one entry of kind 133.
  EXPECT_EQ(Zmiany(133, Id), 1);
  // Deleting and restoring each log again, which brings both counts to 2, and the restore leaves
  // the user active.
  UsunUzytkownika(B, Id);
  PrzywrocUzytkownika(B, Id);
  EXPECT_EQ(Zmiany(132, Id), 2);
  EXPECT_EQ(Zmiany(133, Id), 2);
  EXPECT_EQ(W.Scalar("select Aktywny from Uzytkownik where UzId = " + std::to_string(Id)), "1");
  EXPECT_EQ(PobierzIdentyfikatorUzytkownika(M.get(), Id), "anna");
  // An id that has no user gives an empty identifier.
  EXPECT_EQ(PobierzIdentyfikatorUzytkownika(M.get(), Id + 100), "");
}

TEST_F(Uzytkownicy, AShopCopyCarriesTheShopsRights) {
  // Shop 3 has user 8; the rights rows belong to that user and to another user, 9.
  W.Sql->Exec("insert into SklepUzytkownik (SklepId, SklepUzId, Identyfikator, NrKasjera) values (3, 8, 'sklepowy', 12)");
  W.Sql->Exec("insert into SklepUprawnienie (SklepId, SklepUzId, Rodzaj) values (3, 8, 57), (3, 8, 5), (3, 9, 0)");
  auto E = TDmHLVWDBase::Utworz<TDmHLVUzytkownik>(M.get());
  // Only shop user 8's rights are read, so right 0 of user 9 stays unset.
  E->WczytajKopieZeSklepu(3, 8, false);
  EXPECT_EQ(E->GetIdentyfikator(), "sklepowy");
  EXPECT_EQ(E->GetNrKasjera(), 12);
  EXPECT_TRUE(E->Uprawnienia.test(57));
  EXPECT_TRUE(E->Uprawnienia.test(5));
  EXPECT_FALSE(E->Uprawnienia.test(0));
  // A shop copy cannot be saved (2033) and cannot take an emergency password change.
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2033);
  EXPECT_THROW(E->ZmienHasloAwaryjnie("x"), EAbort);
}

TEST_F(Uzytkownicy, CashierNumbersAreClampedOnReading) {
  // Numbers stored outside 1..999 are read clamped: 0 reads as 1 and 1000 as 999.
  int Zero = Wstaw("zero", {60}, 0), Duzy = Wstaw("duzy", {60}, 1000);
  EXPECT_EQ(Wczytany(Zero)->GetNrKasjera(), 1);
  EXPECT_EQ(Wczytany(Duzy)->GetNrKasjera(), 999);
  auto E = Nowy("n");
  // The setter clamps too: -5 becomes 1.
  E->SetNrKasjera(-5);
  EXPECT_EQ(E->GetNrKasjera(), 1);
}

TEST_F(Uzytkownicy, TillLinksGiveOwnNumbersTheLowerLinkWinsAndInactiveTillsKeepTheirs) {
  // Tills: KasaId 1 has number 2 and a padded name, KasaId 2 has number 1, and KasaId 3 is
  // inactive.
  W.Sql->Exec("insert into Kasa (KasaId, Numer, Nazwa, Rodzaj, Aktywny) overriding system value values "
              "(1, 2, ' Druga ', 3, 1), (2, 1, 'Pierwsza', 2, 1), (3, 3, 'Stara', 1, 0)");
  int Id = Wstaw("k", {57, 60});
  // Link kinds 1007 and 1009 go to till 1, 1000 to till 2, and 1004 to the inactive till 3.
  W.Sql->Exec("insert into PowiazanieUz (UzId, RodzajPow, Id) values (" + std::to_string(Id) + ", 1007, 1), (" +
              std::to_string(Id) + ", 1009, 1), (" + std::to_string(Id) + ", 1000, 2), (" + std::to_string(Id) +
              ", 1004, 3)");
  auto E = Wczytany(Id);
  // The inactive till is not listed, and the other two come by number: index 0 is KasaId 2
  // "Pierwsza" and index 1 is KasaId 1, whose " Druga " is read trimmed.
  ASSERT_EQ(E->GetLiczbaKas(), 2);
  EXPECT_EQ(E->GetNazwaKasy(0), "Pierwsza");
  EXPECT_EQ(E->GetNrKasy(1), 2);
  EXPECT_EQ(E->GetRodzajKasy(1), 3);
  EXPECT_EQ(E->GetNazwaKasy(1), "Druga");
  EXPECT_TRUE(E->CzyKasaPrzydzielona(0));
  // Link kind 1000 gives till 0 number 0; of 1007 and 1009 on till 1, the lower one gives 7.
  EXPECT_EQ(E->GetNrKasjeraDlaKasy(0), 0);
  EXPECT_EQ(E->GetNrKasjeraDlaKasy(1), 7);
  EXPECT_EQ(E->GetRodzajKasy(5), 1);  // out of range: the default
  E->SetKasaPrzydzielona(0, false);
  E->SetNrKasjeraDlaKasy(1, 1200);
  E->Zapisz();
  // Till 2's link is gone, the number 1200 on till 1 is written as the single link kind 1000, and
  // the inactive till keeps its 1004.
  EXPECT_EQ(W.Scalar("select string_agg(RodzajPow || ':' || Id, ' ' order by Id, RodzajPow) from PowiazanieUz "
                     "where UzId = " +
                     std::to_string(Id)),
            "1000:1 1004:3");
}

TEST_F(Uzytkownicy, WarehouseLinksAreWrittenOnlyWithTheirParameterOn) {
  // "B" is inserted first, so it gets the lower id; the list comes by name, so index 0 is "A".
  W.Sql->Exec("insert into Magazyn (Nazwa) values ('B'), ('A')");
  int Id = Wstaw("m", {60});
  // Only the first warehouse, "B" at index 1, is linked.
  W.Sql->Exec("insert into PowiazanieUz (UzId, RodzajPow, Id) values (" + std::to_string(Id) + ", 2000, 1)");
  auto E = Wczytany(Id);
  ASSERT_EQ(E->GetLiczbaMagazynow(), 2);
  EXPECT_EQ(E->GetNazwaMagazynu(0), "A");
  EXPECT_FALSE(E->CzyMagazynPrzydzielony(0));
  EXPECT_TRUE(E->CzyMagazynPrzydzielony(1));
  E->SetMagazynPrzydzielony(0, true);
  E->SetMagazynPrzydzielony(1, false);
  // With configuration parameter 51 at 0 the save leaves the links as stored ("1"); set to 1, they
  // follow the card ("2").
  M->ParametrKonfiguracji(51, true)->SetAsInteger(0);
  E->Zapisz();
  std::string Linki = "select string_agg(Id::text, ',' order by Id) from PowiazanieUz where RodzajPow = 2000 and UzId = " +
                      std::to_string(Id);
  EXPECT_EQ(W.Scalar(Linki), "1");
  M->ParametrKonfiguracji(51, true)->SetAsInteger(1);
  E->Zapisz();
  EXPECT_EQ(W.Scalar(Linki), "2");
}

TEST_F(Uzytkownicy, ShopLinksAreDeactivatedAndReactivatedNeverDeleted) {
  // Three contractors, of which only 10 and 11 are also shops.
  W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) overriding system value values (10, 'Sklep B'), (11, 'Sklep A'), "
              "(12, 'Hurtownia')");
  W.Sql->Exec("insert into Sklep (SklepId, Nazwa) values (10, 'B'), (11, 'A')");
  auto E = Nowy("s");
  TQelSetOfIntegers Ids(100);
  Ids.Add(10);
  Ids.Add(11);
  Ids.Add(12);
  // 12 is not a shop and is left out; the two shops are listed by contractor name, so "Sklep A"
  // (11) comes first.
  E->UstawSklepy(&Ids);
  ASSERT_EQ(E->GetLiczbaSklepow(), 2);
  EXPECT_EQ(E->GetNazwaSklepu(0), "Sklep A");
  int Id = E->Zapisz();
  std::string Linki = "select string_agg(SklepId || ':' || Aktywny, ' ' order by SklepId) from PowiazanieSklep where "
                      "Typ = 1 and Id = " +
                      std::to_string(Id);
  // The links are stored with Typ 1 and active.
  EXPECT_EQ(W.Scalar(Linki), "10:1 11:1");
  // Ids is refilled with the users linked to shop 10: this one alone.
  PobierzUzytkownikowSklepu(&Ids, 10, M.get());
  EXPECT_EQ(Ids.GetCount(), 1);
  // Ages every link, so that the count below shows which rows this save touches.
  W.Sql->Exec("update PowiazanieSklep set Zmiana = '2000-01-01'");
  E = Wczytany(Id);
  ASSERT_EQ(E->GetLiczbaSklepow(), 2);
  E->UsunSklep(1);  // "Sklep B"
  E->Zapisz();
  // Removing a shop only sets its link inactive; the save rewrites both links, since both change
  // times are new.
  EXPECT_EQ(W.Scalar(Linki), "10:0 11:1");
  EXPECT_EQ(Liczba("select count(*) from PowiazanieSklep where Zmiana > '2001-01-01'"), 2);
  PobierzUzytkownikowSklepu(&Ids, 10, M.get());
  EXPECT_EQ(Ids.GetCount(), 0);
  // Linking again reactivates the existing row.
  PowiazUzytkownikaZeSklepem(Id, 10, M.get());
  EXPECT_EQ(W.Scalar(Linki), "10:1 11:1");
  // Ids now holds the shop ids, both of them.
  PobierzIdSklepow(&Ids, M.get());
  EXPECT_EQ(Ids.GetCount(), 2);
}

TEST_F(Uzytkownicy, TheFirstFreeCashierNumberAndWhoHoldsANumber) {
  // Cashiers (right 57) hold numbers 1, 2 and 4; d holds 3 but lacks right 57.
  Wstaw("a", {57}, 1);
  Wstaw("b", {57}, 2, 0);  // inactive still holds its number
  int C = Wstaw("c", {57}, 4);
  Wstaw("d", {60}, 3);  // not a cashier
  // 3 is free because d is not a cashier; excluding C's own card frees 4, but 3 is still the
  // lowest gap.
  EXPECT_EQ(PierwszyWolnyNrKasjera(M.get(), -1), 3);
  EXPECT_EQ(PierwszyWolnyNrKasjera(M.get(), C), 3);
  // A second holder of number 4, inactive.
  int Nieaktywny = Wstaw("e", {57}, 4, 0);
  int U;
  std::string I, N;
  bool A;
  // With two holders of 4, the search returns C, which is active.
  EXPECT_TRUE(ZnajdzKasjeraONumerze(M.get(), U, I, N, A, 4, -1));
  EXPECT_EQ(U, C);
  EXPECT_TRUE(A);
  // Excluding C finds the inactive holder, with its identifier and A false.
  EXPECT_TRUE(ZnajdzKasjeraONumerze(M.get(), U, I, N, A, 4, C));
  EXPECT_EQ(U, Nieaktywny);
  EXPECT_EQ(I, "e");
  EXPECT_FALSE(A);
  // When no one holds the number, the result is false and U is set to -1.
  EXPECT_FALSE(ZnajdzKasjeraONumerze(M.get(), U, I, N, A, 5, -1));
  EXPECT_EQ(U, -1);
  // Gives each number 1..999 to a new cashier, so none is free, and the result falls back to 1.
  W.Sql->Exec("insert into Uzytkownik (Identyfikator, NrKasjera) select 'k' || g, g from generate_series(1, 999) g");
  W.Sql->Exec("insert into Uprawnienie (UzId, Rodzaj) select UzId, 57 from Uzytkownik where Identyfikator like 'k%'");
  EXPECT_EQ(PierwszyWolnyNrKasjera(M.get(), -1), 1);
}

}  // namespace
