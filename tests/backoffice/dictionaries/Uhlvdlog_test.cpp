/*
 * Tests the courier and shipping-kind lists kept as text in Konfig groups, and the function that
 * cuts long configuration text into pieces. The fixture mixes gtest with SlownikiNaBazie: D
 * reaches the logistic-data object through the module M, while its helpers write Konfig and
 * contractor rows with plain SQL and join the loaded lists with "|" for comparison. The tests
 * cover cutting lengths, loading pieces in number order, storing and rereading a long list,
 * case-sensitive adding merged with entries written elsewhere, usage checks against contractor
 * descriptions, and the list editor driven by scripted message-box answers.
 */
#include "backoffice/dictionaries/contractors/Uhlvdlog.h"

#include <gtest/gtest.h>

#include <string>

#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/OknaKontrahentowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct DaneLogistyczne : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Fetched from M on each call, so every helper and test sees the same object the module owns.
  THLVDaneLogistyczne* D() { return M->GetDaneLogistyczne(); }
  // The group's rows, "name=value" by name.
  std::string Grupa(const std::string& G) {
    // Rows are ordered by name so the result is stable, and coalesce turns a group with no rows
    // into "", which the tests use to prove a group was removed; e.g. one row gives
    // "Kurierzy_0=DPD".
    return W.Scalar("select coalesce(string_agg(ParNazwa || '=' || ParWartosc, '|' order by ParNazwa), '') "
                    "from Konfig where ParGrupa = '" + G + "'");
  }
  // The values are spliced into the SQL unescaped, so callers pass no quote characters.
  void Wstaw(const std::string& G, const std::string& N, const std::string& V) {
    W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('" + G + "', '" + N + "', '" + V + "')");
  }
  std::string Kurierzy() {
    std::string S;
    // The bar goes only between entries, so an empty entry still shows, as in "DPD|UPS||Poczta".
    for (int I = 0; I < D()->GetLiczbaKurierow(); ++I) S += (I ? "|" : "") + D()->GetKurier(I);
    return S;
  }
  std::string Rodzaje() {
    std::string S;
    for (int I = 0; I < D()->GetLiczbaRodzajowWysylki(); ++I) S += (I ? "|" : "") + D()->GetRodzajWysylki(I);
    return S;
  }
  // Creates a contractor and one description of the given meaning, returning the new id; Tekst
  // goes into the SQL literally, so "O''Neil" stores O'Neil.
  int Kontrahent(int Znaczenie, const std::string& Tekst) {
    int Id = std::stoi(W.Scalar("insert into Kontrahent (Nazwa) values ('K') returning KontrId"));
    W.Sql->Exec("insert into KontrOpis (KontrId, Znaczenie, Tekst) values (" + std::to_string(Id) + ", " +
                std::to_string(Znaczenie) + ", '" + Tekst + "')");
    return Id;
  }
};

// Text of up to 256 characters stays whole; longer text loses 255-character pieces from its front
// until at most 256 remain, e.g. 511 gives 255 and 256, and 512 gives 255, 255 and 2.
TEST(CzesciKonfiguracji, PiecesOf255WhileMoreThan256RemainAndNoBlankAtACut) {
  struct {
    std::string Tekst;
    std::vector<size_t> Dlugosci;
  } Przypadki[] = {
      {"", {}},
      {std::string(256, 'a'), {256}},
      {std::string(257, 'a'), {255, 2}},
      {std::string(511, 'a'), {255, 256}},
      {std::string(512, 'a'), {255, 255, 2}},
      // The cut moves back until neither piece has the blank at its edge.
      {std::string(254, 'a') + " " + std::string(10, 'b'), {253, 12}},
      {std::string(255, 'a') + " " + std::string(10, 'b'), {254, 12}},
  };
  for (auto& P : Przypadki) {
    std::vector<std::string> C = CzesciTekstuKonfiguracji(P.Tekst);
    std::vector<size_t> D;
    std::string Razem;
    for (auto& S : C) {
      D.push_back(S.size());
      Razem += S;
      EXPECT_FALSE(S.front() == ' ' || S.back() == ' ');
    }
    // The size printed with a failure tells which case it was.
    EXPECT_EQ(D, P.Dlugosci) << P.Tekst.size();
    // Joined back, the pieces must equal the input, so no character is lost or added at a cut.
    EXPECT_EQ(Razem, P.Tekst);
  }
}

TEST_F(DaneLogistyczne, ListsLoadFromTheirPiecesInNumberOrder) {
  // One piece holding blanks and an empty entry: entries are split on ';', trimmed, and the empty
  // one is kept.
  Wstaw("Dane_logistyczne_kurierzy", "Kurierzy_0", "DPD; UPS ;;Poczta");
  // Eleven pieces written out of order: 10 comes after 9, not after 1.
  for (int N = 10; N >= 0; --N) Wstaw("Dane_logistyczne_wysylki", "Rodzaje_wysylki_" + std::to_string(N),
                                      N == 10 ? "K;" : std::string(1, char('A' + N)));
  // Reloads both lists from the Konfig rows written above.
  D()->Wczytaj();
  EXPECT_EQ(Kurierzy(), "DPD|UPS||Poczta");
  // The trailing ';' of piece 10 adds no empty entry at the end.
  EXPECT_EQ(Rodzaje(), "ABCDEFGHIJK");
  // An index below zero or past the end gives "" instead of failing.
  EXPECT_EQ(D()->GetKurier(-1), "");
  EXPECT_EQ(D()->GetKurier(4), "");
}

TEST_F(DaneLogistyczne, AListIsStoredInPiecesAndReadBackWhole) {
  // 37 entries of 6 characters and their separators: 258 characters.
  std::string Wpisy;
  // 37 entries of 6 characters plus 36 separators make 258 characters, more than 256, so the list
  // needs two pieces.
  for (int I = 0; I < 37; ++I) {
    std::string E = "Ab " + std::to_string(100 + I);  // a blank inside every entry
    ASSERT_TRUE(D()->DodajRodzajWysylki(E));
    Wpisy += (I ? "|" : "") + E;
  }
  EXPECT_EQ(Grupa("Dane_logistyczne_wysylki").substr(0, 18), "Rodzaje_wysylki_0=");
  // The cut at 255 would fall next to a blank: the first piece ends two
  // characters earlier.
  EXPECT_EQ(W.Scalar("select string_agg(length(ParWartosc)::text, ',' order by ParNazwa) from Konfig "
                     "where ParGrupa = 'Dane_logistyczne_wysylki'"),
            "253,5");
  // Rereading joins the pieces into the same entries in the same order.
  D()->Wczytaj();
  EXPECT_EQ(Rodzaje(), Wpisy);
  // The couriers' group is written with them, empty.
  EXPECT_EQ(Grupa("Dane_logistyczne_kurierzy"), "");
}

// Adding compares exact text after trimming: a different letter case is a new entry, while blanks
// and separators alone are refused.
TEST_F(DaneLogistyczne, AddingComparesWithLetterCaseAndKeepsOtherWorkstationsEntries) {
  EXPECT_TRUE(D()->DodajKuriera("dpd"));
  EXPECT_TRUE(D()->DodajKuriera("DPD"));
  // Trimmed to "DPD", which is already there.
  EXPECT_FALSE(D()->DodajKuriera(" DPD "));
  EXPECT_FALSE(D()->DodajKuriera("   "));
  EXPECT_FALSE(D()->DodajKuriera(";"));
  // The separator inside is dropped, so "InPost" is stored.
  EXPECT_TRUE(D()->DodajKuriera("In;Post"));
  // Another workstation added one meanwhile: it stays.
  W.Sql->Exec("update Konfig set ParWartosc = ParWartosc || ';GLS' where ParGrupa = 'Dane_logistyczne_kurierzy'");
  // The stored group is taken into account when adding, so GLS stays and UPS goes after it.
  EXPECT_TRUE(D()->DodajKuriera("UPS"));
  EXPECT_EQ(Grupa("Dane_logistyczne_kurierzy"), "Kurierzy_0=dpd;DPD;InPost;GLS;UPS");
  EXPECT_EQ(Kurierzy(), "dpd|DPD|InPost|GLS|UPS");
}

// Twelve contractors use the courier, but the message names only the first eleven ids and ends
// with "...".
TEST_F(DaneLogistyczne, AnEntryInUseNamesItsContractorsLiterally) {
  std::string Ids;
  for (int I = 0; I < 12; ++I) {
    int Id = Kontrahent(64, "UPS");
    if (I < 11) Ids += (I ? ", " : "") + std::to_string(Id);
  }
  std::string K;
  ASSERT_TRUE(D()->CzyKurierUzywany("UPS", K));
  EXPECT_EQ(K, "Kurier: UPS jest wybrany na kontrahentach o id: " + Ids +
                   "...\nNie można usunąć tego kuriera dopóki jest on ustawiony na dowolnym kontrahencie.");
  // The shipping kind of the same text is another description.
  K = "bez zmian";
  // Shipping kinds are looked up under meaning 63, so the courier descriptions don't count, and a
  // false result leaves K as it was.
  EXPECT_FALSE(D()->CzyRodzajWysylkiUzywany("UPS", K));
  EXPECT_EQ(K, "bez zmian");
  int Jeden = Kontrahent(63, "50 x");
  // "%" and "_" match only themselves, not as patterns, so neither finds "50 x".
  EXPECT_FALSE(D()->CzyRodzajWysylkiUzywany("50%", K));
  EXPECT_FALSE(D()->CzyRodzajWysylkiUzywany("50_x", K));
  // Still false because no description holds this text yet.
  EXPECT_FALSE(D()->CzyRodzajWysylkiUzywany("O'Neil", K));
  EXPECT_FALSE(D()->CzyRodzajWysylkiUzywany("", K));
  Kontrahent(63, "O''Neil");
  // The quote in the name is handled, and only the contractor made just before is listed, one id
  // past Jeden.
  ASSERT_TRUE(D()->CzyRodzajWysylkiUzywany("O'Neil", K));
  EXPECT_EQ(K.substr(0, K.find('\n')), "Rodzaj wysyłki: O'Neil jest wybrany na kontrahentach o id: " +
                                            std::to_string(Jeden + 1));
}

// Konfiguruj's first argument picks the list (false edits couriers, true shipping kinds, as the
// checks on Kurierzy and Rodzaje show); the second allows changes. Each script is set before
// Konfiguruj opens the editor that runs it.
TEST_F(DaneLogistyczne, TheEditorSavesOnlyAConfirmedChange) {
  D()->DodajKuriera("UPS");
  D()->DodajKuriera("DPD");
  Kontrahent(64, "DPD");
  // Nothing changed: saved as cancelled, nothing written.
  hlvtest::EdytorListy([](hlvtest::EdytorTekstow& E) {
    EXPECT_EQ(E.Tytul(), "Kurierzy - konfiguracja");
    EXPECT_EQ(E.TytulKolumny(), "Kurier");
    // Shown sorted, though UPS was added first.
    EXPECT_EQ(E.Teksty(), "DPD|UPS");
    // The row after the entries is the placeholder for adding.
    EXPECT_EQ(E.Wiersz(2), "<dodaj>");
    EXPECT_TRUE(E.Klik("OK"));
  });
  Wyczysc();
  // An unchanged list makes Konfiguruj return false, and the recorded statements prove nothing was
  // written to Konfig.
  EXPECT_FALSE(D()->Konfiguruj(false, true));
  EXPECT_TRUE(Zapisy("Konfig").empty());
  // An entry in use stays after the warning; the other goes, then the list
  // is saved.
  hlvtest::EdytorListy([](hlvtest::EdytorTekstow& E) {
    // Row 0 is DPD, used by the contractor made above: after confirming, the usage warning shows
    // and nothing changes.
    E.Ustaw(0);
    hlvtest::AnswerMessageBox(6);  // delete?
    hlvtest::AnswerMessageBox(1);  // in use
    EXPECT_TRUE(E.Klik("Usun"));
    EXPECT_EQ(hlvtest::LastMessageBoxText().substr(0, 13), "Kurier: DPD j");
    EXPECT_FALSE(E.Zmieniony());
    E.Ustaw(1);
    hlvtest::AnswerMessageBox(6);
    E.Klik("Usun");
    EXPECT_EQ(E.Teksty(), "DPD");
    EXPECT_TRUE(E.Zmieniony());
    // The answer to the save prompt is queued before the click that raises it.
    hlvtest::AnswerMessageBox(6);  // save?
    EXPECT_TRUE(E.Klik("OK"));
  });
  EXPECT_TRUE(D()->Konfiguruj(false, true));
  EXPECT_EQ(Grupa("Dane_logistyczne_kurierzy"), "Kurierzy_0=DPD");
  // Emptied and saved: the group keeps no row.
  W.Sql->Exec("delete from KontrOpis");
  hlvtest::EdytorListy([](hlvtest::EdytorTekstow& E) {
    hlvtest::AnswerMessageBox(6);
    E.Klik("Usun");
    hlvtest::AnswerMessageBox(6);
    E.Klik("OK");
  });
  EXPECT_TRUE(D()->Konfiguruj(false, true));
  // An emptied list deletes the group's rows instead of storing an empty value.
  EXPECT_EQ(Grupa("Dane_logistyczne_kurierzy"), "");
}

TEST_F(DaneLogistyczne, TheEditorAddsTrimmedEntriesWithoutSeparatorsAndReturnsThemSorted) {
  D()->DodajRodzajWysylki("Paczka");
  hlvtest::EdytorListy([](hlvtest::EdytorTekstow& E) {
    E.Wpisz(" DPD ");
    E.Wpisz("A;B");
    E.Wpisz(";");
    E.Wpisz("   ");
    E.Wpisz("DPD");
    // Entries are trimmed and lose their separators; one of ";" and the blanks becomes an empty
    // entry and the other is refused, and unlike DodajKuriera the editor takes a second DPD.
    EXPECT_EQ(E.Teksty(), "Paczka|DPD|AB||DPD");
    EXPECT_EQ(E.Wierszy(), 6);
    EXPECT_TRUE(E.Zmieniony());
    // Cancelling a change asks first; No keeps the dialog.
    hlvtest::AnswerMessageBox(7);
    E.Klik("Anuluj");
    hlvtest::AnswerMessageBox(6);
    E.Klik("OK");
  });
  EXPECT_TRUE(D()->Konfiguruj(true, true));
  // The saved list comes back sorted, with the empty entry first.
  EXPECT_EQ(Rodzaje(), "|AB|DPD|DPD|Paczka");
  // Without changes allowed: the entries only, and the buttons do nothing.
  hlvtest::EdytorListy([](hlvtest::EdytorTekstow& E) {
    // Only the five entries, with no placeholder row for adding.
    EXPECT_EQ(E.Wierszy(), 5);
    EXPECT_FALSE(E.Wlaczony("OK"));
    EXPECT_FALSE(E.Wlaczony("Dodaj"));
    E.Ustaw(1);
    EXPECT_FALSE(E.Wlaczony("Usun"));
    E.Klik("Usun");
    E.Wpisz("X");
    EXPECT_EQ(E.Teksty(), "|AB|DPD|DPD|Paczka");
  });
  // Nothing can change, so Konfiguruj reports no change.
  EXPECT_FALSE(D()->Konfiguruj(true, false));
}

}  // namespace
