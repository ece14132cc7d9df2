/*
 * Exercises the contractor edit element TDmHLVKontrahent and the free functions around it against
 * the test database. Each test builds elements with the fixture's Nowy and Wczytany, saves them
 * with Zapisz, and checks the stored rows, the change log and what the element's accessors return.
 * Wyczysc comes right before the save whose statements Zapisy or Wykonane then inspect, so earlier
 * statements do not count. Tests that switch the engine kind or M->CentralaSieci end with
 * PostgreSQL and the flag false again, because later tests assume those settings.
 */
#include "backoffice/dictionaries/contractors/Dhlvkont.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Fhlvkont.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

// Fixture helpers: each element is created through TDmHLVWDBase::Utworz with M, and each query
// helper reads one scalar through W.
struct Kontrahenci : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVKontrahent> Nowy(const std::string& Nazwa) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
    E->UstawNazwe(Nazwa);
    return E;
  }
  // A fresh element per read, so each check sees what the database holds at that moment and not an
  // earlier element's memory.
  std::unique_ptr<TDmHLVKontrahent> Wczytany(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
    E->Wczytaj(Id);
    return E;
  }
  // K is pasted into the SQL unquoted, so it may be any expression over the row, such as the
  // concat_ws in the first test.
  std::string Kolumna(const std::string& K, int Id) {
    return W.Scalar("select " + K + " from Kontrahent where KontrId = " + std::to_string(Id));
  }
  // The contractor's change-log actions in the order written.
  std::string Akcje(int Id) {
    // Entries come out as action:text joined by commas; the coalesce also takes entries whose row
    // id is kept in ZmianaTabeli when Zmiana.TabId is null.
    return W.Scalar("select string_agg(Z.Akcja::text || ':' || Z.Tekst, ',' order by Z.ZmId) from Zmiana Z "
                    "left join ZmianaTabeli T on T.ZmId = Z.ZmId where Z.Tabela = 4 and coalesce(Z.TabId, T.Id) = " +
                    std::to_string(Id));
  }
  // The coalesce makes a contractor with no description rows give "", and the ordering by
  // Znaczenie fixes the order of the expected strings.
  std::string Opisy(int Id) {
    return W.Scalar("select coalesce(string_agg(Znaczenie::text || '=' || Tekst, ',' order by Znaczenie), '') "
                    "from KontrOpis where KontrId = " +
                    std::to_string(Id));
  }
  void UstawParametr(short Nr, const std::string& Wartosc) {
    M->ParametrKonfiguracji(Nr, true)->SetValue(Wartosc);
  }
};

TEST_F(Kontrahenci, ANewInactiveContractorWithPointsLogsNewInactiveAndPointsInOrder) {
  // The padding checks that the stored name and the first transfer line are trimmed.
  auto E = Nowy("  Hurtownia Owoców  ");
  E->UstawAktywny(false);
  E->UstawPunkty(12.5L);
  E->UstawOdbiorca(true);
  // Stored as 123: the blanks and leading zeros go, as the KodKarty column below shows.
  E->UstawKodKarty(" 000123 ");
  // Zapisz returns the new id and the element keeps it as its own.
  int Id = E->Zapisz();
  EXPECT_EQ(E->GetId(), Id);
  // Entries appear in ZmId order: the insert's 301, then 302 and 308, whose text is the points
  // written as 12.5.
  EXPECT_EQ(Akcje(Id), "301:OK('123'A20101231),302:,308:12.5");
  // The points land in Rezerwa1 as 12.5, the unset card expiry is stored as 2010-12-31, and Zmiana
  // stays null because only an update stamps it.
  EXPECT_EQ(Kolumna("concat_ws('|', Nazwa, NaPrzelewie1, NaPrzelewie2, Staly, CzasRealZam, MaxPoTermPlat, "
                    "KodKarty, TermWaznKarty, Rezerwa1, Rezerwa2, AkwId is null, IndeksCentr is null, Zmiana is null)",
                    Id),
            "Hurtownia Owoców|Hurtownia Owoców||1|1|-1|123|2010-12-31 00:00:00|12.5||t|t|f");
  // Nothing of a shop, no descriptions read: none written.
  EXPECT_EQ(Liczba("select count(*) from Sklep"), 0);
  EXPECT_EQ(Opisy(Id), "");
  // Read back, every accessor gives what was stored.
  auto L = Wczytany(Id);
  EXPECT_EQ(L->PobierzNazwe(), "Hurtownia Owoców");
  EXPECT_EQ(L->PobierzPunkty(), 12.5L);
  EXPECT_FALSE(L->CzyAktywny());
  EXPECT_TRUE(L->CzyOdbiorca());
  EXPECT_FALSE(L->CzyJestSklepem());
  EXPECT_EQ(L->PobierzIdSklepu(), -1);
  // The default expiry comes back as the same date it was stored with.
  EXPECT_EQ(L->PobierzTermWaznKarty(), EncodeDate(2010, 12, 31));
  EXPECT_FALSE(L->CzyZmieniony());
}

TEST_F(Kontrahenci, AnUpdateLogsChangedThenTaxNumberWithOldAndNewValues) {
  auto E = Nowy("Firma");
  E->UstawNIP("123-45");
  int Id = E->Zapisz();
  auto L = Wczytany(Id);
  // Stored trimmed but with no other normalising: the 307 entry below shows the old '123-45' and
  // the new '12345'.
  L->UstawNIP(" 12345 ");
  // Clears the statement record so Zapisy sees only this save.
  Wyczysc();
  L->Zapisz();
  EXPECT_EQ(Akcje(Id), "301:,304:,307:z '123-45' na '12345'");
  // The update names every column and stamps the change.
  auto U = Zapisy("Kontrahent");
  ASSERT_EQ(U.size(), 1u);
  // An rfind at position 0 tests for a prefix: the update starts by setting AkwId and then Nazwa.
  EXPECT_EQ(U[0].rfind("update Kontrahent\r\nset AkwId = null,\r\n    Nazwa = 'Firma',\r\n", 0), 0u) << U[0];
  EXPECT_NE(U[0].find(",\r\n    IndeksCentr = null,\r\n    Zmiana = getdate()\r\nwhere KontrId = " +
                      std::to_string(Id)),
            std::string::npos);
  // Name, type and activity changes have entries of their own.
  auto K = Wczytany(Id);
  K->UstawNazwe("Firma 2");
  K->UstawDostawca(true);
  K->UstawAktywny(false);
  K->Zapisz();
  // The second update appends 304 and then one entry each for the name, supplier and activity
  // changes, after the first update's three.
  EXPECT_EQ(Akcje(Id), "301:,304:,307:z '123-45' na '12345',304:,302:,305:D,306:");
  // Przywroc and Usun only flip the Aktywny column and leave the row in place; between them they
  // add one 303 and one 302 entry, giving the counts checked below.
  PrzywrocKontrahenta(B, Id);
  EXPECT_EQ(Kolumna("Aktywny", Id), "1");
  UsunKontrahenta(B, Id);
  EXPECT_EQ(Kolumna("Aktywny", Id), "0");
  EXPECT_EQ(Zmiany(303, Id), 1);
  EXPECT_EQ(Zmiany(302, Id), 2);
}

TEST_F(Kontrahenci, PersonsAreStoredTrimmedOncePerNameInOrder) {
  auto E = Nowy("Firma");
  // A stored person returns 0, a name that equals an existing one after trimming also returns 0
  // but adds nothing, and an empty name returns -1.
  EXPECT_EQ(E->DodajOsobe("Nowak"), 0);
  EXPECT_EQ(E->DodajOsobe(" Nowak"), 0);
  EXPECT_EQ(E->DodajOsobe(""), -1);
  EXPECT_EQ(E->DodajOsobe("Adamski"), 0);
  int Id = E->Zapisz();
  // Two rows only: the trimmed duplicate was not stored twice.
  EXPECT_EQ(W.Scalar("select string_agg(Nazwisko, ',' order by Nazwisko) from Osoba where KontrId = " +
                     std::to_string(Id)),
            "Adamski,Nowak");
  auto L = Wczytany(Id);
  EXPECT_EQ(L->PobierzLiczbeOsob(), 2);
  // The loaded list starts with Adamski, although Nowak was added first.
  EXPECT_EQ(L->PobierzOsobe(0), "Adamski");
  // An index past the end gives an empty name rather than failing.
  EXPECT_EQ(L->PobierzOsobe(2), "");
  EXPECT_FALSE(L->CzyZmieniony());
  // Removing a person marks the element changed, and the save then deletes that row.
  L->UsunOsobe(0);
  EXPECT_TRUE(L->CzyZmieniony());
  L->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Osoba where KontrId = " + std::to_string(Id)), 1);
}

TEST_F(Kontrahenci, DescriptionsAreLeftAloneUnlessReadAndNeverTouchStatusOrHistory) {
  auto E = Nowy("Firma");
  // 300 letters plus blanks are stored trimmed and cut to 255 characters, as the expectation below
  // shows.
  E->UstawOpis(74, std::string(300, 'k') + "  ");
  // Description 10 is refused by the setter: it never reaches KontrOpis.
  E->UstawOpis(10, "nie wolno");
  // The two stored pairs fit 8000 + 20*a + (b - 1): (0, 1) gives 8000 and (99, 20) gives 9999; the
  // pairs tried outside those ranges store nothing.
  E->UstawDodatkowyOpis(0, 1, "Magazyn");
  E->UstawDodatkowyOpis(99, 20, "ostatni");
  E->UstawDodatkowyOpis(99, 21, "nie");
  E->UstawDodatkowyOpis(0, 0, "nie");
  E->UstawDodatkowyOpis(100, 1, "nie");
  int Id = E->Zapisz();
  EXPECT_EQ(Opisy(Id), "74=" + std::string(255, 'k') + ",8000=Magazyn,9999=ostatni");
  // Rows written past the element: 10 holds a status text, 10000 is in the card history range, and
  // 5 comes from elsewhere.
  W.Sql->Exec("insert into KontrOpis values (" + std::to_string(Id) + ", 10, 'O;20120101'), (" + std::to_string(Id) +
              ", 10000, 'historia'), (" + std::to_string(Id) + ", 5, 'z innego programu')");
  // Never read in this edit: the stored rows stay as they are.
  auto L = Wczytany(Id);
  L->UstawSkrot("F");
  Wyczysc();
  L->Zapisz();
  // Descriptions were never read in that edit, so not one KontrOpis statement ran.
  EXPECT_TRUE(Zapisy("KontrOpis").empty());
  // Read: rows below 10000 but 10 are rewritten from memory.
  auto K = Wczytany(Id);
  // Once read, rows the element did not write itself are visible through the getter.
  EXPECT_EQ(K->PobierzOpis(10), "O;20120101");
  EXPECT_EQ(K->PobierzOpis(5), "z innego programu");
  EXPECT_EQ(K->PobierzDodatkowyOpis(0, 1), "Magazyn");
  EXPECT_EQ(K->PobierzDodatkowyOpis(99, 21), "");
  // A blank text removes description 74 on the next save.
  K->UstawOpis(74, "   ");
  K->UstawOpis(75, "uwagi");
  K->Zapisz();
  // 5 survives because it was read into memory, 10 and 10000 are kept, 74 is gone and 75 is new.
  EXPECT_EQ(Opisy(Id), "5=z innego programu,10=O;20120101,75=uwagi,8000=Magazyn,9999=ostatni,10000=historia");
  int Stan;
  TDateTime Data;
  bool F1, F2, F3;
  auto S = Wczytany(Id);
  // The control status comes from description 10: the text inserted above yields state 1 and
  // 2012-01-01.
  S->PobierzStatusKontroli(Stan, Data, F1, F2, F3);
  EXPECT_EQ(Stan, 1);
  EXPECT_EQ(Data, EncodeDate(2012, 1, 1));
}

TEST_F(Kontrahenci, RefusedShopFlagChangeRollsBackTheWholeSave) {
  auto E = Nowy("Sklep 5");
  // Saving a shop writes a Sklep row with the number and serial, WymImport null and PelnyImport 1,
  // and the 301 text carries the shop's number and serial.
  E->UstawJestSklepem(true);
  E->UstawNrSklepu(5);
  E->UstawNrSeryjny("S-5");
  E->DodajOsobe("Kierownik");
  int Id = E->Zapisz();
  EXPECT_EQ(W.Scalar("select concat_ws('|', NrSklepu, NrSeryjny, WymImport is null, PelnyImport) from Sklep where "
                     "SklepId = " +
                     std::to_string(Id)),
            "5|S-5|t|1");
  EXPECT_EQ(Akcje(Id), "301:S(5/S-5)");
  // Import results refer to the shop: its row cannot go.
  W.Sql->Exec("insert into PowiazanieSklep (SklepId, Id, Typ, Aktywny) values (" + std::to_string(Id) + ", 1, 7, 1)");
  auto L = Wczytany(Id);
  EXPECT_TRUE(L->CzyJestSklepem());
  EXPECT_EQ(L->PobierzIdSklepu(), Id);
  // Several edits are made together so the check below can show that none of them survives the
  // failed save.
  L->UstawJestSklepem(false);
  L->UstawNazwe("Zmieniona");
  L->UsunOsobe(0);
  L->UstawOpis(74, "nowy opis");
  // KodBledu returns the error code the lambda throws; the shop row cannot go because of the
  // PowiazanieSklep row.
  EXPECT_EQ(KodBledu([&] { L->Zapisz(); }), 2882);
  // The failed save leaves no open transaction behind.
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // Name, person, description and log entry are all as before the save.
  EXPECT_EQ(Kolumna("Nazwa", Id), "Sklep 5");
  EXPECT_EQ(Liczba("select count(*) from Osoba where KontrId = " + std::to_string(Id)), 1);
  EXPECT_EQ(Opisy(Id), "");
  EXPECT_EQ(Liczba("select count(*) from Sklep"), 1);
  EXPECT_EQ(Zmiany(304, Id), 0);
}

TEST_F(Kontrahenci, EmptyNameAndDuplicateShopNumberAtTheHeadOfficeWriteNothing) {
  // A name that is blank after trimming is refused with 2839.
  auto E = Nowy("   ");
  Wyczysc();
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2839);
  // Nothing was executed, so the name check runs before the database is touched.
  EXPECT_TRUE(Wykonane.empty());
  auto A = Nowy("Sklep A");
  A->UstawJestSklepem(true);
  A->UstawNrSklepu(5);
  // Shop A is inactive, yet its number still counts against shop B at the head office.
  A->UstawAktywny(false);
  A->Zapisz();
  auto S = Nowy("Sklep B");
  S->UstawJestSklepem(true);
  S->UstawNrSklepu(5);
  M->CentralaSieci = true;
  Wyczysc();
  // At the head office a second shop 5 is refused with 2860 before any statement runs; outside it
  // the same save below succeeds.
  EXPECT_EQ(KodBledu([&] { S->Zapisz(); }), 2860);
  EXPECT_TRUE(Wykonane.empty());
  M->CentralaSieci = false;
  EXPECT_GT(S->Zapisz(), 0);
}

TEST_F(Kontrahenci, ASaveKeepsTheCounterAndPointsAnotherConnectionChanged) {
  auto E = Nowy("Producent");
  // The counter is kept in Rezerwa2 and the points in Rezerwa1, as the side updates below show.
  E->UstawLicznikArtykulow(7);
  E->UstawPunkty(5);
  int Id = E->Zapisz();
  auto L = Wczytany(Id);
  // Meanwhile another program numbers an article and a till adds points.
  W.Sql->Exec("update Kontrahent set Rezerwa2 = 'ArtCnt:9', Rezerwa1 = '20.25' where KontrId = " + std::to_string(Id));
  L->UstawSkrot("P");
  L->UstawBlokadeDostaw(true);  // outside a network: no effect
  // The element changed neither value, so the save keeps the other connection's ArtCnt:9 and 20.25
  // instead of its own stale ones.
  L->Zapisz();
  EXPECT_EQ(Kolumna("Rezerwa2", Id), "ArtCnt:9");
  EXPECT_EQ(Kolumna("Rezerwa1", Id), "20.25");
  EXPECT_EQ(Zmiany(308, Id), 1);  // the insert's only
  // Changed in the edit, the element's values win and the points are logged.
  auto K = Wczytany(Id);
  W.Sql->Exec("update Kontrahent set Rezerwa2 = 'ArtCnt:11', Rezerwa1 = '30' where KontrId = " + std::to_string(Id));
  // Both values set in this edit overwrite the side connection's, and the points change gets a 308
  // entry with 1.5.
  K->UstawLicznikArtykulow(10);
  K->UstawPunkty(1.5L);
  K->Zapisz();
  EXPECT_EQ(Kolumna("Rezerwa2", Id), "ArtCnt:10");
  EXPECT_EQ(Kolumna("Rezerwa1", Id), "1.5");
  EXPECT_EQ(TekstZmiany(308, Id), "1.5");
}

// A till's points land before the save and again while it writes: the save
// loses and its repeat starts from what the user left, so the till's newer
// balance stays and no points change is logged.
TEST_F(Kontrahenci, ASaveRunAgainAfterLosingToATillKeepsTheTillsNewerPoints) {
  auto E = Nowy("Klient");
  E->UstawPunkty(10);
  const int Id = E->Zapisz();
  const std::string I = std::to_string(Id);
  auto K = Wczytany(Id);
  // The first till write comes after K was read, so K's points are already stale.
  W.Sql->Exec("update Kontrahent set Rezerwa1 = '15' where KontrId = " + I);
  // Wczesniej runs the second till write against statements beginning with this update's prefix,
  // so it lands while the save writes.
  Wczesniej("update Kontrahent\r\nset ",
            [&] { W.Sql->Exec("update Kontrahent set Rezerwa1 = '20' where KontrId = " + I); });
  K->UstawSkrot("K");
  Wyczysc();
  K->Zapisz();
  // Two contractor updates: the run that lost and its repeat.
  EXPECT_EQ(Zapisy("Kontrahent").size(), 2u);  // the lost run's and the repeat's
  EXPECT_EQ(Kolumna("Skrot", Id), "K");
  EXPECT_EQ(Kolumna("Rezerwa1", Id), "20");
  // After the repeat the element itself holds the till's 20.
  EXPECT_EQ(K->PobierzPunkty(), 20);
  EXPECT_EQ(Zmiany(308, Id), 1);  // the insert's only
}

TEST_F(Kontrahenci, PointsByIdAddInsideTheirTransactionAndSetOnlyWhenDifferent) {
  auto E = Nowy("Klient");
  E->UstawKwotyZakupu(1);
  E->UstawPunkty(10);
  int Id = E->Zapisz();
  EXPECT_EQ(PobierzPunktyKontrahenta(M.get(), Id), 10);
  EXPECT_EQ(PobierzPunktyKontrahenta(M.get(), Id + 100), 0);
  Wyczysc();
  // Setting the balance it already has and adding zero execute nothing.
  ZmienPunktyKontrahenta(M.get(), Id, true, 10, true, "", false);
  ZmienPunktyKontrahenta(M.get(), Id, false, 0, true, "", false);
  EXPECT_TRUE(Wykonane.empty());
  // The stored text is read in the transaction that writes it: a till
  // adding points between that read and the write makes the addition lose,
  // and run again on the till's points instead of overwriting them.
  auto Poprzedni = B->GetBaza()->OnQuery;
  bool Wstawiono = false;
  // The hook wraps the previous OnQuery and fires once, before the first update of Rezerwa1,
  // writing 15 from the side connection between the read and the write.
  B->GetBaza()->OnQuery = [&](TMCustomDBLink* L, std::string& T, TMParams* P, TMQueryContext K, const Exception* E) {
    if (K == mqcBeforeExecSQL && !Wstawiono && T.rfind("update Kontrahent\r\nset Rezerwa1", 0) == 0) {
      Wstawiono = true;
      W.Sql->Exec("update Kontrahent set Rezerwa1 = 'ZakBrutto;15' where KontrId = " + std::to_string(Id));
    }
    // Chaining to the previous handler keeps the fixture's statement record and checks working.
    Poprzedni(L, T, P, K, E);
  };
  ZmienPunktyKontrahenta(M.get(), Id, false, 2.25L, true, "", false);
  B->GetBaza()->OnQuery = Poprzedni;
  EXPECT_TRUE(Wstawiono);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // 15 + 2.25 = 17.25: the repeat adds to the till's value, not to the 10 read first.
  EXPECT_EQ(Kolumna("Rezerwa1", Id), "ZakBrutto;17.25");
  // Puts the till value back so the next part again starts from 15.
  W.Sql->Exec("update Kontrahent set Rezerwa1 = 'ZakBrutto;15' where KontrId = " + std::to_string(Id));
  // Inside the caller's transaction, which stays open for the caller.
  B->StartTransakcji();
  // Called inside an open transaction, the function neither commits nor closes it.
  ZmienPunktyKontrahenta(M.get(), Id, false, 2.25L, true, "", false);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->KoniecTransakcji();
  EXPECT_EQ(Kolumna("Rezerwa1", Id), "ZakBrutto;17.25");
  // The 308 text is the new balance, not the amount added.
  EXPECT_EQ(TekstZmiany(308, Id), "17.25");
  // An id with no contractor, called with the last argument true, is expected to return without
  // throwing.
  ZmienPunktyKontrahenta(M.get(), Id + 100, false, 1, true, "", true);
  long double Zmiana;
  // A starting value equal to the current one still logs a 310 entry and reports a change of 0.
  ZmienPunktyPoczatkoweKontrahenta(M.get(), Id, Zmiana, 0, "kom", 8, false);
  EXPECT_EQ(Zmiana, 0);
  EXPECT_EQ(TekstZmiany(310, Id), "z: 0 na: 0");
  ZmienPunktyPoczatkoweKontrahenta(M.get(), Id, Zmiana, 7.5L, "", 8, true);
  EXPECT_EQ(Zmiana, 7.5L);
  EXPECT_EQ(TekstZmiany(310, Id), "z: 0 na: 7.5");
  // The new starting value is also kept as description 8 in the text form PunktyPoczatkoweNaTekst
  // gives.
  EXPECT_EQ(Opisy(Id), "8=" + PunktyPoczatkoweNaTekst(7.5L));
}

TEST_F(Kontrahenci, CardHistoryRecordsChangesCompactsAndFindsThePreviousCode) {
  auto E = Nowy("Klient");
  E->UstawKodKarty("A");
  int Id = E->Zapisz();
  const std::string S = std::to_string(Id);
  // Only letter case and time of day: no entry.
  auto L = Wczytany(Id);
  // Only letter case changes in the code and only the time of day in the expiry, and neither
  // writes a history row.
  L->UstawKodKarty("a");
  L->UstawTermWaznKarty(EncodeDateTime(2010, 12, 31, 15, 0, 0, 0));
  L->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from KontrOpis where KontrId = " + S), 0);
  // Description 8 inserted here shows up as the last field of the next history entry.
  W.Sql->Exec("insert into KontrOpis values (" + S + ", 8, '12,5')");
  L = Wczytany(Id);
  L->UstawKodKarty("B");
  L->Zapisz();
  std::string Wpis = W.Scalar("select Tekst from KontrOpis where KontrId = " + S + " and Znaczenie = 10000");
  // After its 17-character leading stamp, the entry names the old code a, the new code B, and ends
  // with description 8's text.
  EXPECT_EQ(Wpis.substr(17), ";a;1;20101231000000000;B;12,5");
  std::string Kod;
  // The previous code of B is a, with a nonzero time; a has nothing before it, giving 0 and an
  // empty code.
  TDateTime Czas = ZnajdzPoprzedniKodKarty(M.get(), -1, Id, "B", Kod);
  EXPECT_EQ(Kod, "a");
  EXPECT_GT(Czas, 0.1);
  EXPECT_EQ(ZnajdzPoprzedniKodKarty(M.get(), -1, Id, "a", Kod), 0);
  EXPECT_EQ(Kod, "");
  // A full range keeps its newer half and continues at 15000.
  W.Sql->Exec("insert into KontrOpis select " + S +
              ", g, '20110101000000000;K' || g || ';1;20101231000000000;;' from generate_series(10001, 19999) g");
  L = Wczytany(Id);
  // Changing only the card's activity still writes an entry, and the full range forces the
  // compaction.
  L->UstawKartaAktywna(false);
  L->Zapisz();
  // 15000 to 19999 (5000 rows) move down to 10000 to 14999, as K15000 now at 10000 shows, and the
  // new entry takes 15000: 5001 rows.
  EXPECT_EQ(Liczba("select count(*) from KontrOpis where KontrId = " + S + " and Znaczenie >= 10000"), 5001);
  EXPECT_EQ(W.Scalar("select Tekst from KontrOpis where KontrId = " + S + " and Znaczenie = 10000"),
            "20110101000000000;K15000;1;20101231000000000;;");
  // With only the activity changed, the new entry has B as both the old and the new code.
  EXPECT_EQ(W.Scalar("select substr(Tekst, 18) from KontrOpis where KontrId = " + S + " and Znaczenie = 15000"),
            ";B;1;20101231000000000;B;12,5");
  THLVHistoriaKarty H(M.get(), Id, -1);
  H.Wczytaj();
  // The history object reads all 5001 entries, and entry 5000 is the new one, whose previous code
  // is B.
  EXPECT_EQ(H.PobierzLiczbeWpisow(), 5001);
  H.UstawWpis(5000);
  EXPECT_EQ(H.PobierzPoprzKodKarty(), "B");
}

TEST_F(Kontrahenci, TaxNumbersCompareByDigitsOnPostgreSqlAndWithoutDashesAndBlanksOnSqlServer) {
  // Each contractor is named after the tax number it gets below, so Ids can find it by name.
  for (const char* N : {"123-456-78-90", "123 456 78 90", "PL 123-456-78-90"}) Nowy(N)->Zapisz();
  auto Ids = [&](const char* Nazwa) { return std::stoi(W.Scalar(std::string("select KontrId from Kontrahent where Nazwa = '") + Nazwa + "'")); };
  for (const char* N : {"123-456-78-90", "123 456 78 90", "PL 123-456-78-90"}) {
    auto E = Wczytany(Ids(N));
    E->UstawNIP(N);
    E->Zapisz();
  }
  auto E = Nowy("Nowy");
  E->UstawNIP("1234567890");
  int Id, Ile;
  std::string Nazwa;
  // On PostgreSQL only digits are compared, so all three forms match 1234567890: 3 matches,
  // reported by the first one's name.
  ASSERT_TRUE(E->CzyNIPPowtarzaSie(Id, Nazwa, Ile));
  EXPECT_EQ(Ile, 3);
  EXPECT_EQ(Nazwa, "123-456-78-90");
  // The SQL form of the engines that compare in the database runs here too.
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdMSSQLServer;
  ASSERT_TRUE(E->CzyNIPPowtarzaSie(Id, Nazwa, Ile));
  EXPECT_EQ(Ile, 2);
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdPostgreSQL;
  // An unchanged number of a stored contractor is not tested again.
  auto S = Wczytany(Ids("123 456 78 90"));
  // The stored number is unchanged, so it is not tested and the call returns false.
  EXPECT_FALSE(S->CzyNIPPowtarzaSie(Id, Nazwa, Ile));
  S->UstawNIP("123.456.78.90");
  // The dotted form matches by digits; the contractor itself is left out, giving 2.
  ASSERT_TRUE(S->CzyNIPPowtarzaSie(Id, Nazwa, Ile));
  EXPECT_EQ(Ile, 2);
  // Card codes: active holders other than itself.
  auto K = Nowy("Karta");
  K->UstawKodKarty("777");
  K->Zapisz();
  auto D = Nowy("Druga");
  D->UstawKodKarty("0777");
  // 0777 duplicates 777 because leading zeros are dropped from card codes.
  ASSERT_TRUE(D->CzyKodKartyPowtarzaSie(Id, Nazwa));
  EXPECT_EQ(Nazwa, "Karta");
  bool Akt, KartaAkt;
  TDateTime Termin;
  int Poziom;
  std::string Nr;
  W.Sql->Exec("update Kontrahent set PoziomRabatu = 12 where Nazwa = 'Karta'");
  // Returns the Id that the duplicate check above wrote, for Karta; the padded code still finds
  // it.
  EXPECT_EQ(ZnajdzKontrahentaPoKodzieKarty(M.get(), " 00777", Nazwa, Akt, KartaAkt, Termin, Poziom, Nr, -1, true),
            Id);
  // The level stored directly as 12 comes back as 9, the same cap the setter applies.
  EXPECT_EQ(Poziom, 9);
}

TEST_F(Kontrahenci, ShopsAreFoundByNumberLowestIdFirst) {
  int Ids[2];
  for (int I = 0; I < 2; ++I) {
    auto E = Nowy("Sklep " + std::to_string(I));
    E->UstawJestSklepem(true);
    // Both shops get number 3: outside the head office a duplicate shop number is saved.
    E->UstawNrSklepu(3);
    E->UstawOpis(92, "obcy" + std::to_string(I));
    Ids[I] = E->Zapisz();
  }
  int Id;
  std::string Nazwa, Obcy;
  // -1 excludes no contractor; the lowest id wins, and description 92 comes back as Obcy.
  ASSERT_TRUE(ZnajdzSklepONumerze(M.get(), 3, -1, Id, Nazwa, Obcy, true));
  EXPECT_EQ(Id, Ids[0]);
  EXPECT_EQ(Obcy, "obcy0");
  ASSERT_TRUE(ZnajdzSklepONumerze(M.get(), 3, Ids[0], Id, Nazwa, Obcy, false));
  EXPECT_EQ(Nazwa, "Sklep 1");
  // Not found, the call returns false and sets Id to -1.
  EXPECT_FALSE(ZnajdzSklepONumerze(M.get(), 4, -1, Id, Nazwa, Obcy, false));
  EXPECT_EQ(Id, -1);
  EXPECT_FALSE(CzySaRegulyLPS(M.get()));
  W.Sql->Exec("insert into Konfig values ('LPS_RulesConfiguration1', 'R', '1')");
  EXPECT_TRUE(CzySaRegulyLPS(M.get()));
}

TEST_F(Kontrahenci, BankAccountsAreTheRowsNamedAWithDigits) {
  // Only names of A followed by digits, in either case, count: A12345 and a777; B1, A, AX1 and
  // A12_34 are skipped.
  W.Sql->Exec("insert into Konfig values ('KontaDodatkowe', 'A12345', ' PKO '), ('KontaDodatkowe', 'a777', ''), "
              "('KontaDodatkowe', 'B1', 'x'), ('KontaDodatkowe', 'A', 'x'), ('KontaDodatkowe', 'AX1', 'x'), "
              "('KontaDodatkowe', 'A12_34', 'x')");
  W.Sql->Exec("insert into Konfig values ('Firma', 'Konto', ' 999 '), ('Firma', 'Bank', 'Główny'), "
              "('Firma', 'Nazwa1', 'Firma Sp.'), ('Firma', 'Nazwa2', 'z o.o.')");
  THLVListaKontBankowych L(M.get());
  L.Wczytaj();
  ASSERT_EQ(L.GetLiczbaKont(), 2);
  // The account number is the digits after the A, in stored order, and the bank text is trimmed.
  EXPECT_EQ(L.GetNumerKonta(0) + "/" + L.GetNumerKonta(1), "12345/777");
  EXPECT_EQ(L.GetBank(0), "PKO");
  EXPECT_EQ(L.GetBank(1), "");
  // An index outside 0 to 1 gives an empty number.
  EXPECT_EQ(L.GetNumerKonta(-1), "");
  EXPECT_EQ(L.GetNumerKonta(2), "");
  EXPECT_EQ(L.KontoGlowne, "999");
  EXPECT_EQ(L.BankGlowny, "Główny");
  // The own firm as a contractor takes the account chosen for the customer.
  auto K = Nowy("Klient");
  // Description 7 of the customer chooses the firm account 777.
  K->UstawOpis(7, "777");
  int Id = K->Zapisz();
  auto F = Nowy("x");
  F->WypelnijDanymiFirmy(Id);
  // The name joins Nazwa1 and Nazwa2 with a blank, while the first transfer line takes Nazwa1
  // alone.
  EXPECT_EQ(F->PobierzNazwe(), "Firma Sp. z o.o.");
  EXPECT_EQ(F->PobierzNaPrzelewie1(), "Firma Sp.");
  EXPECT_EQ(F->PobierzKonto(), "777");
  EXPECT_EQ(F->PobierzBank(), "");
  // With no customer, the firm's main account 999 is taken.
  F->WypelnijDanymiFirmy(-1);
  EXPECT_EQ(F->PobierzKonto(), "999");
}

TEST_F(Kontrahenci, ShopUsersAreRewrittenOnlyAtTheHeadOfficeAndOnlyWhenKnown) {
  auto E = Nowy("Sklep");
  E->UstawJestSklepem(true);
  int Id = E->Zapisz();
  const std::string S = std::to_string(Id);
  W.Sql->Exec("insert into Uzytkownik (Identyfikator, Nazwisko) values ('ZOSIA', 'Zofia'), ('ADAM', 'Adam')");
  W.Sql->Exec("insert into PowiazanieSklep (SklepId, Id, Typ, Aktywny) select " + S +
              ", UzId, 1, 1 from Uzytkownik where Identyfikator = 'ZOSIA'");
  // Outside the head office nothing is loaded or written.
  auto L = Wczytany(Id);
  // Outside the head office no links are loaded, and the save does not rewrite them.
  EXPECT_EQ(L->PobierzLiczbeUzytkownikowSklepu(), 0);
  L->Zapisz();
  M->CentralaSieci = true;
  // Never loaded in this edit: the stored links stay.
  L = Wczytany(Id);
  L->UstawSkrot("S");
  L->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from PowiazanieSklep where Aktywny = 1 and Typ = 1"), 1);
  L = Wczytany(Id);
  // At the head office the loaded list shows the ZOSIA link.
  ASSERT_EQ(L->PobierzLiczbeUzytkownikowSklepu(), 1);
  EXPECT_EQ(L->PobierzNazweUzytkownikaSklepu(0), "ZOSIA");
  TQelSetOfIntegers Z(100);
  Z.Add(std::stoi(W.Scalar("select UzId from Uzytkownik where Identyfikator = 'ADAM'")));
  // After these three calls with a set holding only ADAM, the save leaves ADAM's link active and
  // ZOSIA's row in place with Aktywny 0.
  L->WypelnijUzytkownikowSklepu(&Z);
  L->SpiszUzytkownikowSklepu(&Z);
  L->UstawZbiorUzytkownikowSklepu(&Z);
  L->Zapisz();
  EXPECT_EQ(W.Scalar("select string_agg(U.Identyfikator || ':' || P.Aktywny, ',' order by U.Identyfikator) from "
                     "PowiazanieSklep P join Uzytkownik U on U.UzId = P.Id where P.Typ = 1"),
            "ADAM:1,ZOSIA:0");
  M->CentralaSieci = false;
}

TEST_F(Kontrahenci, RecordSettersKeepTheirRanges) {
  auto E = Nowy("Przedsiębiorstwo Handlowo Usługowe Hurtownia Owoców i Warzyw");
  // The long name fills the second transfer line with Usługowe Hurtownia Owoców i, leaving out the
  // last word.
  EXPECT_EQ(E->PobierzNaPrzelewie2(), "Usługowe Hurtownia Owoców i");
  E->UstawNaPrzelewie1("Moja linia");
  E->UstawNazwe("Inna nazwa");
  // An explicit first line and a later name change leave both transfer lines as they were.
  EXPECT_EQ(E->PobierzNaPrzelewie1(), "Moja linia");
  EXPECT_EQ(E->PobierzNaPrzelewie2(), "Usługowe Hurtownia Owoców i");
  E->UstawCzasRealZam(0);
  E->UstawTermPlatDost(12000);
  E->UstawMaxPoTermPlat(-5);
  E->UstawPoziomRabatu(10);
  E->UstawRabatOdb(1.5L);
  E->UstawRabatDost(-1);
  E->UstawMaxKredyt(-3);
  // The setters clamp: 0 to 1, 12000 to 9999, -5 to -1, 10 to 9, 1.5 to 0.9999, and -1 and -3 to
  // 0.
  EXPECT_EQ(E->PobierzCzasRealZam(), 1);
  EXPECT_EQ(E->PobierzTermPlatDost(), 9999);
  EXPECT_EQ(E->PobierzMaxPoTermPlat(), -1);
  EXPECT_EQ(E->PobierzPoziomRabatu(), 9);
  EXPECT_EQ(E->PobierzRabatOdb(), 0.9999L);
  EXPECT_EQ(E->PobierzRabatDost(), 0);
  EXPECT_EQ(E->PobierzMaxKredyt(), 0);
  E->UstawRabatOdb(0.05L);
  int Id = E->Zapisz();
  auto L = Wczytany(Id);
  L->UstawRabatOdb(0.05L);
  // Setting the value already held does not mark the element changed.
  EXPECT_FALSE(L->CzyZmieniony());
  // The head office manages suppliers: a stored flag stays, a new one is 0.
  Centrala->Flagi = {"ZarzDostK"};
  L->UstawDostawca(true);
  EXPECT_FALSE(L->CzyDostawca());
  auto N = Nowy("n");
  N->UstawDostawca(true);
  EXPECT_FALSE(N->CzyDostawca());
  N->UstawOdbiorca(true);
  EXPECT_TRUE(N->CzyOdbiorca());
  Centrala->Flagi.clear();
  // Shop import dates never run past the last import.
  L->UstawWymImport(EncodeDate(2030, 1, 1));
  EXPECT_TRUE(L->CzyPelnyImport());
  // The 2030 date reads back as 0 and the element reports a full import.
  EXPECT_EQ(L->PobierzWymImport(), 0);
  EXPECT_EQ(L->PobierzMagId(), -1);
}

TEST_F(Kontrahenci, TheReadUsesTheOuterJoinOfTheEngine) {
  auto E = Nowy("x");
  const std::string Glowa =
      "select K.*,\r\n (select Tekst from KontrOpis\r\n  where KontrId = 7 and Znaczenie = 10) as KCStatus,\r\n"
      " S.SklepId, S.NrSklepu, S.NrSeryjny, S.MagId, S.Rola, S.KrajId,\r\n"
      " S.OstImport, S.WymImport, S.DataBO, S.KolejnyWDniuBO, S.PelnyImport, S.OstEksport, S.PotwEksport\r\n";
  // Both Sybase engines get the old *= outer join in the where clause.
  for (auto R : {rbdSybaseSQLAny5, rbdSybaseASE}) {
    hlvtest::StanBazy(B).RodzajBazyDanych() = R;
    E->UstawSQLOdczytu(7);
    EXPECT_EQ(E->Query->SQLText(), Glowa + "from Kontrahent K, Sklep S\r\nwhere K.KontrId = 7\r\nand   K.KontrId *= S.SklepId");
  }
  // These engines get an ANSI left outer join, and the where line ends with a line break.
  for (auto R : {rbdMSSQLServer, rbdSybaseASAny, rbdPostgreSQL}) {
    hlvtest::StanBazy(B).RodzajBazyDanych() = R;
    E->UstawSQLOdczytu(7);
    EXPECT_EQ(E->Query->SQLText(),
              Glowa + "from Kontrahent K left outer join Sklep S on (K.KontrId = S.SklepId)\r\nwhere K.KontrId = 7\r\n");
  }
  // A contractor without a shop row reads with a null shop id.
  int Id = E->Zapisz();
  EXPECT_FALSE(Wczytany(Id)->CzyJestSklepem());
}

TEST_F(Kontrahenci, TheHeadOfficeTakesTheEarliestFirstTransactionOfAnyShop) {
  auto S = Nowy("Sklep 4");
  S->UstawJestSklepem(true);
  S->UstawNrSklepu(4);
  int Sklep = S->Zapisz();
  auto E = Nowy("Klient");
  // Description 12 holds the contractor's own first transaction date.
  E->UstawOpis(12, DataNaTekstOpisu(EncodeDate(2011, 5, 10)));
  int Id = E->Zapisz();
  // Shop copy 50 is linked to Id, and its own description 12 is an earlier date.
  W.Sql->Exec("insert into SklepKontr values (" + std::to_string(Sklep) + ", 50, " + std::to_string(Id) + ")");
  W.Sql->Exec("insert into SklepKontrOpis values (" + std::to_string(Sklep) + ", 50, 12, '20100301'), (" +
              std::to_string(Sklep) + ", 50, 10000, '20100301000000000;Q;1;20101231000000000;R;')");
  bool Wlasna, Edytowalna;
  int SklepId, Nr;
  std::string Nazwa;
  auto L = Wczytany(Id);
  // Outside the head office the contractor's own date is returned, flagged as its own.
  EXPECT_EQ(L->PobierzDatePierwszejTransakcji(Wlasna, Edytowalna, SklepId, Nr, Nazwa), EncodeDate(2011, 5, 10));
  EXPECT_TRUE(Wlasna);
  M->CentralaSieci = true;
  // At the head office the earliest date over the shop copies wins, 2010-03-01, and the shop's id,
  // number and name are filled in.
  EXPECT_EQ(L->PobierzDatePierwszejTransakcji(Wlasna, Edytowalna, SklepId, Nr, Nazwa), EncodeDate(2010, 3, 1));
  M->CentralaSieci = false;
  EXPECT_FALSE(Wlasna);
  EXPECT_TRUE(Edytowalna);
  EXPECT_EQ(SklepId, Sklep);
  EXPECT_EQ(Nr, 4);
  EXPECT_EQ(Nazwa, "Sklep 4");
  // The shop's copy of the card history is read by the shop's own id.
  std::string Kod;
  // The shop's id together with its copy's id 50 reads the copy's history, where the code before R
  // is Q.
  ZnajdzPoprzedniKodKarty(M.get(), Sklep, 50, "R", Kod);
  EXPECT_EQ(Kod, "Q");
}

TEST_F(Kontrahenci, ReplicatedFieldsComeFromTheirParametersWithTheTableDefaults) {
  EXPECT_EQ(NazwaPolaReplikacjiKontrahenta(0, true), "ReplKthNazwa");
  EXPECT_EQ(NazwaPolaReplikacjiKontrahenta(37, false), "czy sklep i nr sklepu");
  EXPECT_EQ(NazwaPolaReplikacjiKontrahenta(38, true), "");
  EXPECT_EQ(NazwaPolaReplikacjiKontrahenta(38, false), "???");
  // Only 32 to 34 are kept at the head office by default.
  for (int I = 0; I < 38; ++I) EXPECT_EQ(CzyPoleKontrahentaWCentrali(I, M.get(), true), I >= 32 && I <= 34) << I;
  // Without its parameters no field is kept at the head office.
  EXPECT_TRUE(WczytajPolaReplikacjiKontrahenta(M.get()).none());
  M->UtworzParametryReplKth();
  M->CfgReplKth->ParamByName("ReplKthNIP")->SetValue("1");
  // Setting ReplKthNIP sets bit 9, bit 32 is on by its default, and the unset 0 stays off.
  auto P = WczytajPolaReplikacjiKontrahenta(M.get());
  EXPECT_TRUE(P.test(9));
  EXPECT_TRUE(P.test(32));  // the default of the card's activity
  EXPECT_FALSE(P.test(0));
}

TEST_F(Kontrahenci, AShopsCopyReadsItsOwnDescriptionsAndSavesOnlyAsANewContractor) {
  // KontrId is null: the copy is linked to no contractor.
  W.Sql->Exec("insert into SklepKontr (SklepId, SklepKontrId, KontrId, Nazwa, NIP, Aktywny, Rezerwa1) "
              "values (9, 50, null, 'Klient sklepu', '111', 1, 'ZakNetto;3')");
  W.Sql->Exec("insert into SklepKontrOpis values (9, 50, 74, 'uwaga ze sklepu'), (9, 50, 10000, 'h')");
  auto E = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
  // Read as a copy, the element is not a shop, and the points come from Rezerwa1's ZakNetto;3.
  E->WczytajKopieZeSklepu(9, 50, false);
  EXPECT_EQ(E->PobierzNazwe(), "Klient sklepu");
  EXPECT_FALSE(E->CzyJestSklepem());  // the copy's shop is where it came from
  EXPECT_EQ(E->PobierzPunkty(), 3);
  EXPECT_EQ(E->PobierzOpis(74), "uwaga ze sklepu");
  // A copy read as such cannot be saved: 2033.
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2033);
  // Read as new, it saves as a new contractor and keeps the copy's NIP.
  E->WczytajKopieZeSklepu(9, 50, true);
  E->UstawOpis(75, "centrala");
  int Id = E->Zapisz();
  EXPECT_EQ(Kolumna("NIP", Id), "111");
  // Read as new, it is a new contractor: its descriptions start empty.
  EXPECT_EQ(Opisy(Id), "75=centrala");
}

TEST_F(Kontrahenci, RegistrationNumbersFillDescriptionsFrom31AndReportWhatDoesNotFit) {
  auto E = Nowy("Przewoźnik");
  // All of 31 to 60 are preset, so the check below shows which ones the numbers clear.
  for (int Z = 31; Z <= 60; ++Z) E->UstawOpis(Z, "STARY" + std::to_string(Z));
  THLVListaNrRej L;
  int P;
  // 30 numbers of 20 characters: 12, 12 and 6 a text.
  for (int I = 0; I < 30; ++I) DodajNrRej(L, "WX" + std::to_string(100000000000000000LL + I), P);
  // 0 means every number fit: 31, 32 and 33 are filled, and 34 to 60 are emptied.
  EXPECT_EQ(E->ZapiszNumeryRejestracyjne(L), 0);
  EXPECT_NE(E->PobierzOpis(33), "");
  EXPECT_EQ(E->PobierzOpis(34), "");
  EXPECT_EQ(E->PobierzOpis(60), "");
  int Id = E->Zapisz();
  // Only the three filled texts are stored; the emptied ones write no rows.
  EXPECT_EQ(Liczba("select count(*) from KontrOpis where KontrId = " + std::to_string(Id)), 3);
  THLVListaNrRej R;
  Wczytany(Id)->WczytajNumeryRejestracyjne(R);
  ASSERT_EQ(R.size(), 30u);
  // Numbers read back in the order they were added.
  EXPECT_EQ(R[0]->Numer, L[0]->Numer);
  // Beyond 30 texts of 255 characters the rest cannot be stored: the caller
  // learns how many.
  THLVListaNrRej Duzo;
  // NR plus 6 digits plus 12 letters, again 20 characters: 400 numbers against 30 texts of 12,
  // which leaves 400 - 360 = 40 over.
  for (int I = 0; I < 400; ++I) DodajNrRej(Duzo, "NR" + std::to_string(100000 + I) + std::string(12, 'q'), P);
  EXPECT_EQ(E->ZapiszNumeryRejestracyjne(Duzo), 400 - 30 * 12);
}

TEST_F(Kontrahenci, AShopKeepsOneOptionalParameterValueEach) {
  // Region is optional with values a and b; Wymagany is required with a only.
  W.Sql->Exec("insert into KthParam (Nazwa, Wymagany) values ('Region', 0), ('Wymagany', 1)");
  W.Sql->Exec("insert into KthParWartosc (KthParId, Tekst) select KthParId, 'a' from KthParam");
  W.Sql->Exec("insert into KthParWartosc (KthParId, Tekst) select KthParId, 'b' from KthParam where Wymagany = 0");
  auto Wartosci = [&](const char* Warunek) {
    return std::stoi(W.Scalar(std::string("select min(KPWId) from KthParWartosc W join KthParam P using (KthParId) "
                                          "where ") + Warunek));
  };
  // A is Region's a, the lowest id among optional values, B2 is its b, and Wym is the required
  // parameter's value.
  int A = Wartosci("P.Wymagany = 0"), B2 = Wartosci("P.Wymagany = 0 and W.Tekst = 'b'"),
      Wym = Wartosci("P.Wymagany = 1");
  auto E = Nowy("Sklep");
  E->UstawJestSklepem(true);
  E->UstawNrSklepu(2);
  E->UstawRole(1);
  // Of the three values added, only A is stored: Wym's goes, and of Region's two only A stays.
  for (int V : {B2, Wym, A}) E->PobierzWartosciParametrow()->Add(V);
  int Id = E->Zapisz();
  EXPECT_EQ(W.Scalar("select string_agg(KPWId::text, ',') from KthWartosc where KontrId = " + std::to_string(Id)),
            std::to_string(A));
  auto L = Wczytany(Id);
  EXPECT_EQ(L->PobierzRole(), 1);
  EXPECT_FALSE(L->CzyZmienilaSieRolaSklepu());
  // A role change is detected against the role that was read.
  L->UstawRole(2);
  EXPECT_TRUE(L->CzyZmienilaSieRolaSklepu());
  // Swapping A for B2 leaves B2 as the only stored value.
  L->PobierzWartosciParametrow()->Remove(A);
  L->PobierzWartosciParametrow()->Add(B2);
  L->Zapisz();
  EXPECT_EQ(W.Scalar("select string_agg(KPWId::text, ',') from KthWartosc where KontrId = " + std::to_string(Id)),
            std::to_string(B2));
  // Never read in the edit: the stored values stay.
  auto K = Wczytany(Id);
  K->UstawSkrot("S");
  K->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from KthWartosc"), 1);
}

}  // namespace
