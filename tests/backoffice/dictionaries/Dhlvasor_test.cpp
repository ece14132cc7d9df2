/*
 * Tests the assortment dictionary TDmHLVAsortyment against a test database: margins and related
 * modifiers converted between stored and configured forms, the name checks, parent links kept as
 * TREE_PARENT rows in Zasob under Tabela 1052, category assignment kept in chunks under Tabela
 * 1051, and removal. The Asortymenty fixture adds helpers on SlownikiNaBazie: Param sets an
 * integer configuration parameter, Nowy and Wczytany build assortments on the module M, Wstaw
 * inserts a row directly with a raw margin and form flag, Link writes a parent link, and Rodzic
 * lists a link's stored texts in brackets, or "brak" when there is none.
 */
#include "backoffice/dictionaries/basic/Dhlvasor.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Asortymenty : ::testing::Test, hlvtest::SlownikiNaBazie {
  void Param(short Nr, int W) { M->ParametrKonfiguracji(Nr, true)->SetAsInteger(W); }
  std::unique_ptr<TDmHLVAsortyment> Nowy(const std::string& Nazwa, int Rodzic = -1) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(M.get());
    E->SetNazwa(Nazwa);
    E->SetRodzicAsId(Rodzic);
    return E;
  }
  std::unique_ptr<TDmHLVAsortyment> Wczytany(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(M.get());
    E->Wczytaj(Id);
    return E;
  }
  int Wstaw(const std::string& Nazwa, const std::string& Marza = "null", int Opcja = 0) {
    return std::stoi(W.Scalar("insert into Asort (Nazwa, Marza, OpcjaMarzy) values ('" + Nazwa + "', " + Marza +
                              ", " + std::to_string(Opcja) + ") returning AsId"));
  }
  void Link(int Id, const std::string& Sciezka) {
    W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1052, " + std::to_string(Id) +
                ", 'TREE_PARENT', '" + Sciezka + "')");
  }
  std::string Rodzic(int Id) {
    return W.Scalar("select coalesce(string_agg('[' || Sciezka || ']', ''), 'brak') from Zasob where Tabela = 1052 "
                    "and Typ = 'TREE_PARENT' and Id = " +
                    std::to_string(Id));
  }
};

// Form 0 read as form 1 is m/(1-m), so 0.2 gives 0.25 and 0.3 gives 0.3/0.7, rounded to 0.4286;
// form 1 read as form 0 is m/(1+m), so 0.25 gives 0.2. The same form returns the stored value, a
// negative margin reads as 0, and so does null.
TEST_F(Asortymenty, ModifiersReadInTheConfiguredFormWhateverFormTheyWereStoredIn) {
  struct {
    const char* Marza;
    int Opcja;
    int Param1;
    long double Oczekiwana;
  } Przypadki[] = {{"0.2", 0, 1, 0.25L},  {"0.2", 0, 0, 0.2L},   {"0.3", 0, 1, 0.4286L},
                   {"0.25", 1, 0, 0.2L},  {"-0.1", 0, 1, 0.0L},  {"null", 1, 1, 0.0L}};
  for (auto& P : Przypadki) {
    Param(1, P.Param1);
    int Id = Wstaw(std::string("A") + P.Marza + std::to_string(P.Opcja) + std::to_string(P.Param1), P.Marza, P.Opcja);
    EXPECT_EQ(Wczytany(Id)->GetMarza(), P.Oczekiwana) << P.Marza << " " << P.Opcja << " " << P.Param1;
  }
}

TEST_F(Asortymenty, SettingTheSameConvertedValueWritesNothingAndNegativesBecomeZero) {
  Param(1, 1);
  int Id = Wstaw("A", "0.2", 0);
  auto E = Wczytany(Id);
  // 0.25 in the configured form converts back to the stored 0.2, so the object is not marked as
  // changed.
  E->SetMarza(0.25L);
  EXPECT_FALSE(E->CzyZmieniony());
  E->SetMarza(0.3L);
  E->Zapisz();
  // The new margin is stored in the configured form, with flag 1.
  EXPECT_EQ(W.Scalar("select Marza || '/' || OpcjaMarzy from Asort where AsId = " + std::to_string(Id)), "0.3000/1");
  E = Wczytany(Id);
  // A negative margin is stored as zero.
  E->SetMarza(-0.5L);
  E->Zapisz();
  EXPECT_EQ(W.Scalar("select Marza || '/' || OpcjaMarzy from Asort where AsId = " + std::to_string(Id)), "0.0000/1");
  // A new one stores zeros with the flags in the configured forms; with
  // parameter 4 the wholesale and night modifiers take the margin's form.
  Param(2, 0);
  Param(3, 1);
  // Parameters 1, 2 and 3 give the form flags of the margin, the wholesale discount and the night
  // surcharge, here 1, 0 and 1.
  int N = Nowy("Nowy")->Zapisz();
  EXPECT_EQ(W.Scalar("select concat_ws('/', Marza, OpcjaMarzy, HurtRabat, OpcjaRabatu, NocNarzut, OpcjaNarzutu) from "
                     "Asort where AsId = " +
                     std::to_string(N)),
            "0.0000/1/0.0000/0/0.0000/1");
  Param(4, 1);
  Param(1, 0);
  // Parameter 4 makes the discount and surcharge flags follow parameter 1, now 0, so all three are
  // 0 even though parameter 3 is still 1.
  int Marze = Nowy("Marże")->Zapisz();
  EXPECT_EQ(W.Scalar("select concat_ws('/', OpcjaMarzy, OpcjaRabatu, OpcjaNarzutu) from Asort where AsId = " +
                     std::to_string(Marze)),
            "0/0/0");
  auto H = Wczytany(Marze);
  H->SetHurtRabatJakoMarza(0.2L);
  // The discount was set as a margin while parameter 1 was 0 and stored as 0.2; read in form 1, it
  // becomes 0.2/0.8 = 0.25.
  Param(1, 1);
  EXPECT_EQ(H->GetHurtRabatJakoMarza(), 0.25L);
  EXPECT_EQ(H->GetHurtRabat(), 0.2L);  // parameter 2 is "w 100"
}

TEST_F(Asortymenty, NamesAreRequiredAndUniqueUnlessTheProgramSkipsTheChecks) {
  // A blank name is refused with 2833, and a name that matches an existing one after trimming with
  // 2834.
  EXPECT_EQ(KodBledu([&] { Nowy(" ")->Zapisz(); }), 2833);
  int Id = Nowy("Napoje")->Zapisz();
  EXPECT_EQ(TekstZmiany(171, Id), "Napoje");
  EXPECT_EQ(KodBledu([&] { Nowy(" Napoje ")->Zapisz(); }), 2834);
  auto E = Wczytany(Id);
  E->SetNazwa("Napoje");
  // Saving the stored name again does not clash with the assortment itself, and it records a
  // change 173.
  EXPECT_EQ(E->Zapisz(), Id);
  EXPECT_EQ(Zmiany(173, Id), 1);
  // With the application type at 6 the checks are skipped, so an empty name and a second "Napoje"
  // are both saved.
  hlvtest::StanBazy(B).TypAplikacji() = 6;
  int Pusty = Nowy("")->Zapisz();
  int Drugi = Nowy("Napoje")->Zapisz();
  EXPECT_NE(Pusty, Drugi);
  EXPECT_EQ(Liczba("select count(*) from Asort where Nazwa = 'Napoje'"), 2);
}

TEST_F(Asortymenty, ParentLinksRefuseCyclesAndAreKeptAsOneRow) {
  int A = Nowy("A")->Zapisz();
  int Bb = Nowy("B", A)->Zapisz();
  int C = Nowy("C", Bb)->Zapisz();
  EXPECT_EQ(Rodzic(Bb), "[" + std::to_string(A) + "]");
  EXPECT_EQ(Rodzic(A), "brak");
  auto E = Wczytany(A);
  EXPECT_EQ(E->GetRodzicAsId(), -1);
  E->SetRodzicAsId(C);
  // C lies below B, which lies below A, so making C the parent of A closes a cycle; the error
  // carries code 2931 and the name "C".
  try {
    E->Zapisz();
    ADD_FAILURE();
  } catch (const EHLVWDError& Blad) {
    EXPECT_EQ(Blad.Code, 2931);
    EXPECT_EQ(Blad.Tekst, "C");
  }
  EXPECT_EQ(Rodzic(A), "brak");
  E = Wczytany(A);
  // An assortment cannot be its own parent either.
  E->SetRodzicAsId(A);
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2931);
  // Cleared, the row stays with an empty link; set again, the same row.
  auto L = Wczytany(C);
  EXPECT_EQ(L->GetNazwaRodzica(), "B");
  L->SetRodzicAsId(-1);
  L->Zapisz();
  // Clearing the parent keeps the row with an empty Sciezka, shown as "[]"; setting it again
  // updates that row, so there is still a single bracket.
  EXPECT_EQ(Rodzic(C), "[]");
  L = Wczytany(C);
  EXPECT_EQ(L->GetRodzicAsId(), -1);
  L->SetRodzicAsId(A);
  L->Zapisz();
  EXPECT_EQ(Rodzic(C), "[" + std::to_string(A) + "]");
  // A stored assortment without a row gets one.
  auto Bez = Wczytany(A);
  Bez->SetRodzicAsId(Bb);
  EXPECT_EQ(KodBledu([&] { Bez->Zapisz(); }), 2931);  // B is A's child
  int D = Wstaw("D");
  auto Dd = Wczytany(D);
  Dd->SetRodzicAsId(A);
  Dd->Zapisz();
  EXPECT_EQ(Rodzic(D), "[" + std::to_string(A) + "]");
  // Saved from the form, the link is left as stored.
  auto F = Wczytany(D);
  F->SetRodzicAsId(Bb);
  F->WTrakcieEdycji = true;
  Wyczysc();
  F->Zapisz();
  EXPECT_TRUE(Zapisy("Zasob").empty());
  EXPECT_EQ(Rodzic(D), "[" + std::to_string(A) + "]");
  // A link to an assortment that is gone reads as no parent.
  W.Sql->Exec("delete from Asort where AsId = " + std::to_string(A));
  auto G = Wczytany(D);
  EXPECT_EQ(G->GetRodzicAsId(), -1);
  EXPECT_EQ(G->GetNazwaRodzica(), "");
}

TEST_F(Asortymenty, TheCycleTestEndsOnALoopAboveTheStart) {
  Link(12, "13");
  Link(13, "12");
  // The walk climbs from the proposed parent along the links: from 13 it reaches 12, so 12 may not
  // take 13. For a new assortment (-1) under 13, and for 14 under 12, the 12-13 loop never reaches
  // the start and the walk still ends with yes.
  EXPECT_TRUE(CzyMoznaPrzypisacRodzica(M.get(), 12, 20));
  EXPECT_FALSE(CzyMoznaPrzypisacRodzica(M.get(), 12, 13));
  EXPECT_TRUE(CzyMoznaPrzypisacRodzica(M.get(), -1, 13));
  Link(14, "x");
  EXPECT_TRUE(CzyMoznaPrzypisacRodzica(M.get(), 14, 12));
}

TEST_F(Asortymenty, CategoryAssignmentIsStoredInChunksBelow255Characters) {
  int Id = Nowy("K")->Zapisz();
  // Off: nothing read or written, every category allowed.
  auto E = Wczytany(Id);
  auto* P = E->GetPrzydzialKategorii();
  // Parameter 61 is off, so nothing is read, written or refused.
  EXPECT_FALSE(P->Wlaczony);
  EXPECT_TRUE(P->CzyKategoriaDozwolona(5));
  P->DodajKategorie(5);
  Wyczysc();
  E->Zapisz();
  EXPECT_TRUE(Zapisy("Zasob").empty());

  Param(61, 1);
  E = Wczytany(Id);
  P = E->GetPrzydzialKategorii();
  for (int K = 1; K <= 60; ++K) P->DodajKategorie(K);
  E->Zapisz();
  std::string Jeden = W.Scalar("select Typ || '=' || Sciezka from Zasob where Tabela = 1051 and Id = " +
                               std::to_string(Id));
  // Y1 to Y9 take 2 characters each and Y10 to Y60 take 3, so 18 + 153 and 59 semicolons make 230,
  // all in the single row Kategorie_0.
  EXPECT_EQ(Jeden.size(), std::string("Kategorie_0=").size() + 230);
  EXPECT_EQ(Jeden.substr(0, 20), "Kategorie_0=Y1;Y2;Y3");
  EXPECT_EQ(Jeden.substr(Jeden.size() - 8), ";Y59;Y60");

  for (int K = 1000; K < 1200; ++K) P->DodajKategorie(K);
  E->Zapisz();
  // Two hundred four-digit categories bring the total to 260 entries, spread over the rows
  // Kategorie_0 to Kategorie_5, each kept below 255 characters.
  EXPECT_EQ(W.Scalar("select string_agg(Typ, ',' order by Typ) from Zasob where Tabela = 1051 and Id = " +
                     std::to_string(Id)),
            "Kategorie_0,Kategorie_1,Kategorie_2,Kategorie_3,Kategorie_4,Kategorie_5");
  EXPECT_EQ(Liczba("select count(*) from Zasob where Tabela = 1051 and length(Sciezka) >= 255"), 0);
  EXPECT_EQ(Liczba("select count(*) from Zasob where Tabela = 1051 and length(Sciezka) > 245"), 5);  // all but the last are full
  auto L = Wczytany(Id);
  TQelSetOfIntegers Odczytane(100);
  L->GetPrzydzialKategorii()->PobierzKategorie(Odczytane);
  EXPECT_EQ(Odczytane.GetCount(), 260);
  EXPECT_FALSE(L->GetPrzydzialKategorii()->CzyKategoriaDozwolona(61));
  EXPECT_TRUE(L->GetPrzydzialKategorii()->CzyKategoriaDozwolona(1199));

  // Reading keeps pieces of "Y" or "y" and a number, blanks allowed around.
  W.Sql->Exec("delete from Zasob where Tabela = 1051");
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1051, " + std::to_string(Id) +
              ", 'inny', ' y 7 ;Y;Yabc;Y-3;X5;Y 12;;y8')");
  L = Wczytany(Id);
  L->GetPrzydzialKategorii()->PobierzKategorie(Odczytane);
  std::vector<int> Ids;
  for (int I = 0; I < Odczytane.GetCount(); ++I) Ids.push_back(Odczytane.GetValues(I));
  // The set gives the ids back in ascending order, not in the order they were read.
  EXPECT_EQ(Ids, (std::vector<int>{7, 8, 12}));
  // An empty set leaves no row.
  TQelSetOfIntegers Pusty(100);
  L->GetPrzydzialKategorii()->UstawKategorie(Pusty);
  L->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Zasob where Tabela = 1051"), 0);
}

TEST_F(Asortymenty, RemovalIsRefusedForProductsOrChildrenAndOtherwiseTakesItsRows) {
  int A = Nowy("A")->Zapisz();
  int Bb = Nowy("B", A)->Zapisz();
  W.Sql->Exec("insert into Towar (Nazwa, AsId) values ('t', " + std::to_string(Bb) + ")");
  Wyczysc();
  EXPECT_EQ(KodBledu([&] { UsunAsortyment(B, Bb); }), 2809);
  EXPECT_EQ(KodBledu([&] { UsunAsortyment(B, A); }), 2932);
  // Products under B give 2809 and B being A's child gives 2932; both refusals come before any
  // statement is executed.
  EXPECT_TRUE(Wykonane.empty());
  W.Sql->Exec("delete from Towar");
  Link(A, std::to_string(A));  // a link to itself does not block
  W.Sql->Exec("delete from Zasob where Tabela = 1052 and Id = " + std::to_string(Bb));
  W.Sql->Exec("insert into Przydzial (AsId, KatId) values (" + std::to_string(A) + ", 1)");
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1051, " + std::to_string(A) + ", 'Kategorie_0', 'Y1')");
  // Deleting the confirmed default assortment resets it to -1.
  HLVPotwierdzonyDomyslnyAsortyment = A;
  UsunAsortyment(B, A);
  EXPECT_EQ(Liczba("select count(*) from Asort where AsId = " + std::to_string(A)), 0);
  EXPECT_EQ(Liczba("select count(*) from Przydzial"), 0);
  // Every Zasob row of A goes, both the link to itself and the Kategorie_0 chunk.
  EXPECT_EQ(Liczba("select count(*) from Zasob where Id = " + std::to_string(A)), 0);
  EXPECT_EQ(Zmiany(172, A), 1);
  EXPECT_EQ(HLVPotwierdzonyDomyslnyAsortyment, -1);
  // The deletion also leaves one Konfig row named Asortymenty in the ZmianyKonfiguracji group.
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParGrupa = 'ZmianyKonfiguracji' and ParNazwa = 'Asortymenty'"), 1);
}

}  // namespace
