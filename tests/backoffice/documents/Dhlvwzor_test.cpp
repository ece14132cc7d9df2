/*
 * Tests templates, recipes (kind 0) and transfers (kind 1): the checks made on save, each reported
 * by an EHLVWDError code, the change log, automatic naming, the FIFO rule on mixed lines, transfer
 * lines that move and are removed in pairs, and the search for a product's recipe. Every test
 * builds templates through the framework factory, either new with a kind or read by id.
 */
#include "backoffice/documents/Dhlvwzor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Gives the code of an EHLVWDError thrown by F, or 0 when F returns normally; any other exception
// passes through.
int Kod(const std::function<void()>& F) {
  try {
    F();
  } catch (const EHLVWDError& E) {
    return E.Code;
  }
  return 0;
}

struct WzorceNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  WzorceNaBazie() {
    WczytajTowary();
    // Parameter 329 starts at 0 here; the FIFO test sets it to 1 to turn on the rule against many
    // outgoing together with many incoming lines.
    M->ParametrKonfiguracji(329, true)->SetAsInteger(0);
  }
  std::unique_ptr<TDmHLVWzorzec> Nowy(int8_t typ = 0) {
    auto W = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(M.get());
    W->SetTypWzorca(typ);
    return W;
  }
  std::unique_ptr<TDmHLVWzorzec> Wczytany(int id) {
    auto W = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(M.get());
    W->Wczytaj(id);
    return W;
  }
  static std::vector<int> Towary(TDmHLVWzorzec& W) {
    std::vector<int> T;
    for (int I = 0; I < W.GetIloscPozycji(); ++I) T.push_back(W.GetTowId(I));
    return T;
  }
};

TEST_F(WzorceNaBazie, SavingChecksLinesAndNamesAndLogsTheChange) {
  auto W = Nowy();
  EXPECT_EQ(W->GetNazwa(), "");
  EXPECT_TRUE(W->CzyAutomatycznyPusty());
  W->SetNazwa("Receptura");
  // Code 2883 comes from saving with no lines and 2885 from adding the same product twice.
  EXPECT_EQ(Kod([&] { W->Zapisz(); }), 2883);
  W->DodajPozycje(1, -1);
  EXPECT_EQ(Kod([&] { W->DodajPozycje(1, -1); }), 2885);
  W->DodajPozycje(3, 7);
  W->UstawIlosc(0, 1);
  // Saving gives 2884 until the second line gets its negative quantity, and succeeds afterwards.
  EXPECT_EQ(Kod([&] { W->Zapisz(); }), 2884);
  W->UstawIlosc(1, -0.5L);
  // An index past the last line gives 2026.
  EXPECT_EQ(Kod([&] { W->GetTowId(2); }), 2026);
  const int Id = W->Zapisz();
  // An insert logs change 161 with the name as its text; the update below logs 163.
  EXPECT_EQ(Zmiany(161, Id), 1);
  EXPECT_EQ(TekstZmiany(161, Id), "Receptura");
  // A recipe stores its signed quantity in IloscPlus with IloscMinus 0, and its lines are numbered
  // from 1.
  EXPECT_EQ(Liczba("select count(*) from PozWz where WzId = " + std::to_string(Id) +
                   " and ((Kolejnosc = 1 and TowId = 1 and IloscPlus = 1 and IloscMinus = 0) or"
                   " (Kolejnosc = 2 and TowId = 3 and IloscPlus = -0.5))"),
            2);

  // Same name, same kind: 2887 naming the other; a transfer may share it.
  auto Drugi = Nowy();
  Drugi->DodajPozycje(4, -1);
  Drugi->UstawIlosc(0, 2);
  // The name is compared with blanks trimmed, and the error text carries the id of the template
  // that already has it.
  Drugi->SetNazwa(" Receptura ");
  try {
    Drugi->Zapisz();
    ADD_FAILURE();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2887);
    EXPECT_EQ(E.Tekst, std::to_string(Id));
  }
  Drugi->SetNazwa("Inna");
  const int Id2 = Drugi->Zapisz();
  Drugi->SetNazwa("Receptura");
  EXPECT_EQ(Kod([&] { Drugi->Zapisz(); }), 2887);

  // A transfer gets no automatic name and cannot be saved without one.
  auto P = Nowy(1);
  P->DodajPozycje(1, -1);
  P->DodajPozycje(2, -1);
  P->SetIloscMinus(0, 3);
  // Setting the outgoing quantity of a transfer's first line sets the incoming quantity of its
  // pair to match.
  EXPECT_EQ(P->GetIloscPlus(1), 3);
  EXPECT_EQ(P->GetNazwa(), "");
  EXPECT_EQ(Kod([&] { P->Zapisz(); }), 2886);
  P->SetNazwa("Receptura");
  P->SetParam1(2.5L);
  const int Id3 = P->Zapisz();
  // The loss percentage keeps its fraction, on insert and on update alike.
  EXPECT_EQ(Liczba("select count(*) from Wzorzec where WzId = " + std::to_string(Id3) +
                   " and TypWzorca = 1 and Param1 = 2.5 and Param2 is null"),
            1);
  auto P2 = Wczytany(Id3);
  EXPECT_EQ(double(P2->GetParam1()), 2.5);
  P2->SetParam1(0.25L);
  P2->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Wzorzec where WzId = " + std::to_string(Id3) + " and Param1 = 0.25"), 1);

  // An update rewrites the lines 1..n in their order.
  auto R = Wczytany(Id);
  // Moves the first line down one place, so 1,3 becomes 3,1 before product 2 is added at the end.
  R->PrzesunPozycje(0, true, false);
  R->DodajPozycje(2, 40);
  R->UstawIlosc(2, -1);
  R->Zapisz();
  EXPECT_EQ(Zmiany(163, Id), 1);
  EXPECT_EQ(Liczba("select count(*) from PozWz where WzId = " + std::to_string(Id) +
                   " and ((Kolejnosc = 1 and TowId = 3) or (Kolejnosc = 2 and TowId = 1) or"
                   " (Kolejnosc = 3 and TowId = 2))"),
            3);
  EXPECT_EQ(Towary(*Wczytany(Id)), (std::vector<int>{3, 1, 2}));
  EXPECT_NE(Id2, Id);
}

TEST_F(WzorceNaBazie, TheAutomaticNameFollowsTheFirstLineUntilANameIsTyped) {
  auto W = Nowy();
  W->DodajPozycje(1, -1);
  // The automatic name is the first line's product name, " x ", and its quantity, and it updates
  // as the quantity changes.
  EXPECT_EQ(W->GetNazwa(), "Chleb razowy x 0");
  W->UstawIlosc(0, 1);
  EXPECT_EQ(W->GetNazwa(), "Chleb razowy x 1");
  W->UstawIlosc(0, 2);
  EXPECT_EQ(W->GetNazwa(), "Chleb razowy x 2");
  EXPECT_TRUE(W->CzyNazwaAutomatyczna());
  // A blank name keeps the automatic one; a typed name then stays when quantities change.
  W->SetNazwa("  ");
  EXPECT_EQ(W->GetNazwa(), "Chleb razowy x 2");
  W->SetNazwa("Moja");
  W->UstawIlosc(0, 3);
  EXPECT_EQ(W->GetNazwa(), "Moja");
  // An overlong name is cut and its trailing blanks dropped: 118 letters, two blanks and "bcd"
  // come back as the 118 letters alone.
  W->SetNazwa(std::string(118, 'a') + "  bcd");
  EXPECT_EQ(W->GetNazwa(), std::string(118, 'a'));
  // The kind is clamped to 0..1, both when set and when a stored 7 is read.
  W->SetTypWzorca(5);
  EXPECT_EQ(W->GetTypWzorca(), 1);
  W->SetTypWzorca(-3);
  EXPECT_EQ(W->GetTypWzorca(), 0);

  // An automatic name on save marks an undecided-but-set recipe automatic.
  W->SetNazwa("chleb RAZOWY x 3");
  W->SetAutomatyczny(false);
  W->DodajPozycje(3, -1);
  W->UstawIlosc(1, -1);
  const int Id = W->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Wzorzec where Automatyczny = 1 and WzId = " + std::to_string(Id)), 1);
  this->W.Sql->Exec("update Wzorzec set TypWzorca = 7 where WzId = " + std::to_string(Id));
  EXPECT_EQ(Wczytany(Id)->GetTypWzorca(), 1);
}

TEST_F(WzorceNaBazie, UnderFifoManyOutgoingAndManyIncomingLinesAreRefused) {
  M->ParametrKonfiguracji(329, true)->SetAsInteger(1);
  auto W = Nowy();
  for (int T : {1, 2, 3, 4}) W->DodajPozycje(T, -1);
  W->UstawIlosc(0, 1);
  W->UstawIlosc(1, -1);
  W->UstawIlosc(2, -1);
  hlvtest::AnswerMessageBox(1);
  // There are already two outgoing lines and one incoming, so a second incoming line is refused
  // with a message and its quantity stays 0.
  W->UstawIlosc(3, 1);
  EXPECT_EQ(hlvtest::MessageBoxCount(), 1u);
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Nie można wprowadzić jednocześnie wiele pozycji rozchodowych i wiele pozycji przychodowych");
  EXPECT_EQ(W->GetIlosc(3), 0);
  W->UstawIlosc(3, -1);
  EXPECT_EQ(W->GetIlosc(3), -1);
  // The value already there changes nothing and asks nothing.
  W->UstawIlosc(0, 1.0004L);
  EXPECT_EQ(W->GetIlosc(0), 1);

  // The mirror case: two incoming lines with one outgoing refuse a second outgoing line.
  auto K = Nowy();
  for (int T : {1, 2, 3, 4}) K->DodajPozycje(T, -1);
  K->UstawIlosc(0, -1);
  K->UstawIlosc(1, 1);
  K->UstawIlosc(2, 1);
  hlvtest::AnswerMessageBox(1);
  K->UstawIlosc(3, -1);
  EXPECT_EQ(hlvtest::MessageBoxCount(), 2u);
  EXPECT_EQ(K->GetIlosc(3), 0);
  K->UstawIlosc(3, 1);
  EXPECT_EQ(K->GetIlosc(3), 1);
}

TEST_F(WzorceNaBazie, TransferLinesMoveAndGoInPairs) {
  auto Czworo = [&] {
    auto P = Nowy(1);
    for (int T : {1, 2, 3, 4}) P->DodajPozycje(T, -1);
    return P;
  };
  for (int N : {3, 2}) {
    auto P = Czworo();
    // Removing either line of the second pair removes the whole pair.
    P->UsunPozycje(N);
    EXPECT_EQ(Towary(*P), (std::vector<int>{1, 2})) << N;
  }
  auto P = Czworo();
  // With the last argument true the call returns true but leaves the order unchanged.
  EXPECT_TRUE(P->PrzesunPozycje(1, true, true));
  EXPECT_EQ(Towary(*P), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(P->PrzesunPozycje(1, true, false));
  EXPECT_EQ(Towary(*P), (std::vector<int>{3, 4, 1, 2}));
  // The last pair cannot move down, and the first pair cannot move up.
  EXPECT_FALSE(P->PrzesunPozycje(2, true, false));
  EXPECT_FALSE(P->PrzesunPozycje(1, false, false));
  EXPECT_TRUE(P->PrzesunPozycje(2, false, false));
  EXPECT_EQ(Towary(*P), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(P->PrzesunPozycje(4, false, false));
  // An index out of range removes nothing.
  P->UsunPozycje(7);
  EXPECT_EQ(P->GetIloscPozycji(), 4);
}

TEST_F(WzorceNaBazie, AProductsRecipeIsTheLowestValidOne) {
  W.Sql->Exec("insert into Wzorzec (WzId, Nazwa, TypWzorca) values (5, 'a', 0), (9, 'b', 0), (12, 'c', 0), (14, 'd', 1)");
  W.Sql->Exec("insert into PozWz (WzId, Kolejnosc, TowId, IloscPlus, IloscMinus) values "
      "(5, 1, 1, 1, 0), (5, 2, 3, -1, 0), (5, 3, 1, -1, 0), (9, 1, 1, 1, 0), (9, 2, 3, -2, 0),"
      "(12, 1, 3, 1, 0), (12, 2, 1, -1, 0), (14, 1, 1, 0, 1), (14, 2, 2, 1, 0)");
  int Ile = 0;
  bool Poprawny = false;
  // Template 5 has the lowest id but is not valid, so 9 is chosen as the lowest valid one.
  EXPECT_EQ(ZnajdzWzorzecTowaru(M.get(), 1, Ile, true, Poprawny), 9);
  EXPECT_TRUE(Poprawny);
  EXPECT_EQ(Ile, 2);
  // As a carton (-1 on line 0) none has the right quantity.
  EXPECT_EQ(ZnajdzWzorzecTowaru(M.get(), 1, Ile, false, Poprawny), 5);
  EXPECT_FALSE(Poprawny);
  W.Sql->Exec("update PozWz set IloscPlus = 2 where WzId = 12 and Kolejnosc = 1");
  EXPECT_EQ(ZnajdzWzorzecTowaru(M.get(), 3, Ile, true, Poprawny), 12);
  EXPECT_FALSE(Poprawny);
  EXPECT_EQ(Ile, 1);
  // Product 2 appears only on the second line of transfer 14, so -1 is returned and Ile is set to
  // 0.
  EXPECT_EQ(ZnajdzWzorzecTowaru(M.get(), 2, Ile, true, Poprawny), -1);
  EXPECT_EQ(Ile, 0);
}

}  // namespace
