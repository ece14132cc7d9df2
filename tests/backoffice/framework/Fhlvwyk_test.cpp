// The list window over the test list on the real server, worked through the
// window test helpers (the window headers cannot meet the ODBC headers here).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qelerror.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/framework/ElemTestUtil.h"
#include "tests/backoffice/framework/WykazTestUtil.h"

using hlvtest::KodBledu;
using hlvtest::OpcjeWykazu;
using hlvtest::RekaWykazu;
using hlvtest::TTestLista;
using Pary = std::vector<std::pair<int, int>>;

namespace {

struct Wykaz : ::testing::Test, hlvtest::ElementyNaBazie {
  std::unique_ptr<TTestLista> L = TDmHLVWDBase::Utworz<TTestLista>(false, M.get());
  // In TeId order: Cebula, Arbuz, Banan; Daktyl is inactive and not listed.
  int A = Wstaw("Cebula", "3.5"), Bb = Wstaw("Arbuz", "7"), C = Wstaw("Banan", "1.25"), D = Wstaw("Daktyl", "2", 0);
  OpcjeWykazu Opcje;
  std::vector<int> Tryby;
  std::vector<std::string> Pokazane;  // errors shown to the user
  size_t OczekiwanePokazane = 0;
  ~Wykaz() override {
    EMException::SetShowHandler(nullptr);
    EXPECT_EQ(Pokazane.size(), OczekiwanePokazane) << (Pokazane.empty() ? "" : Pokazane[0]);
  }
  Wykaz() {
    EMException::SetShowHandler([this](const std::exception* E) { Pokazane.push_back(E ? E->what() : "?"); });
    L->Okno = [this](TDmHLVListaElementow* Lista, int Tryb) {
      Tryby.push_back(Tryb);
      return hlvtest::UtworzWykazTestowy(Lista, Tryb, Opcje);
    };
  }
};

TEST_F(Wykaz, PickOneGivesTheRowConfirmedAndNothingWhenCancelled) {
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_EQ(R.Tekst("Anuluj"), "Bez wyboru");
    EXPECT_TRUE(R.Widoczny("OK"));
    EXPECT_FALSE(R.Widoczny("Wszystko"));
    EXPECT_EQ(R.Skrot("OK"), "F2, Enter");
    EXPECT_EQ(R.Skrot("Szczegoly"), "");
    R.Ustaw(1);
    EXPECT_TRUE(R.Klik("OK"));
  });
  int Poz = 9, Id = 9;
  EXPECT_TRUE(L->WybierzJeden(&Poz, &Id));
  EXPECT_EQ(Poz, 1);
  EXPECT_EQ(Id, Bb);

  hlvtest::Wykaz([&](RekaWykazu& R) { EXPECT_TRUE(R.Klik("Anuluj")); });
  EXPECT_FALSE(L->WybierzJeden(&Poz, &Id));
  EXPECT_EQ(Poz, -1);
  EXPECT_EQ(Id, -1);

  // Enter on a row confirms it in the pick modes.
  hlvtest::Wykaz([&](RekaWykazu& R) { R.Akcja(2); });
  EXPECT_TRUE(L->WybierzJeden(&Poz, &Id));
  EXPECT_EQ(Id, C);
  EXPECT_EQ(Tryby, (std::vector<int>{1, 1, 1}));
}

TEST_F(Wykaz, PickOneOrAllClosesWithAllWhateverTheRow) {
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_TRUE(R.Widoczny("Wszystko"));
    EXPECT_EQ(R.Tekst("Wszystko"), "Wszystkie elementy");
    R.Ustaw(2);
    EXPECT_TRUE(R.Klik("Wszystko"));
    EXPECT_EQ(R.ModalResult(), 8);
  });
  bool Wszystko = false;
  int Poz = 9, Id = 9;
  EXPECT_TRUE(L->WybierzJedenLubWszystkie(&Wszystko, "Wszystkie elementy", &Poz, &Id));
  EXPECT_TRUE(Wszystko);
  EXPECT_EQ(Poz, -1);
  EXPECT_EQ(Id, -1);

  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_EQ(R.Tekst("Wszystko"), "Wszystko");  // a blank text keeps the caption
    R.Ustaw(0);
    EXPECT_TRUE(R.Klik("OK"));
  });
  EXPECT_TRUE(L->WybierzJedenLubWszystkie(&Wszystko, "  ", &Poz, &Id));
  EXPECT_FALSE(Wszystko);
  EXPECT_EQ(Id, A);
}

// The parameter editors' pickers ask for the id alone.
TEST_F(Wykaz, PickWithoutAPositionGivesTheIdAlone) {
  int Id = 9;
  hlvtest::Wykaz([&](RekaWykazu& R) {
    R.Ustaw(2);
    EXPECT_TRUE(R.Klik("OK"));
  });
  EXPECT_TRUE(L->WybierzJeden(nullptr, &Id));
  EXPECT_EQ(Id, C);
  hlvtest::Wykaz([&](RekaWykazu& R) { EXPECT_TRUE(R.Klik("Anuluj")); });
  EXPECT_FALSE(L->WybierzJeden(nullptr, &Id));
  EXPECT_EQ(Id, -1);

  bool Wszystko = true;
  hlvtest::Wykaz([&](RekaWykazu& R) {
    R.Ustaw(0);
    EXPECT_TRUE(R.Klik("OK"));
  });
  EXPECT_TRUE(L->WybierzJedenLubWszystkie(&Wszystko, "Brak", nullptr, &Id));
  EXPECT_FALSE(Wszystko);
  EXPECT_EQ(Id, A);
  hlvtest::Wykaz([&](RekaWykazu& R) { EXPECT_TRUE(R.Klik("Wszystko")); });
  EXPECT_TRUE(L->WybierzJedenLubWszystkie(&Wszystko, "Brak", nullptr, &Id));
  EXPECT_TRUE(Wszystko);
  EXPECT_EQ(Id, -1);
}

TEST_F(Wykaz, ManyKeepsListedMarksAndConfirmsOnTheSecondEnter) {
  TQelSetOfIntegers Ids(10);
  Ids.Add(A);
  Ids.Add(D);  // not listed: the first refresh drops it
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, A}}));
    EXPECT_EQ(R.Tekst("Anuluj"), "Anuluj");
    EXPECT_EQ(R.Tekst("Ins"), "Zaznacz wszystko");
    EXPECT_EQ(R.Tekst("Del"), "Odznacz wszystko");
    EXPECT_TRUE(R.Klik("Del"));
    EXPECT_FALSE(R.Wlaczony("OK"));  // nothing marked, an empty choice not allowed
    EXPECT_FALSE(R.Klik("OK"));
    EXPECT_TRUE(R.Klik("Ins"));
    EXPECT_EQ(R.Zaznaczone().size(), 3u);
    R.Akcja(1);  // another row is marked: this one alone
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, Bb}}));
    EXPECT_EQ(R.Skrot("OK"), "F2, Enter");
    R.Akcja(1);  // and again: confirmed
    EXPECT_EQ(R.ModalResult(), 1);
  });
  EXPECT_TRUE(L->WybierzWiele(&Ids, false));
  ASSERT_EQ(Ids.GetCount(), 1);
  EXPECT_EQ(Ids.GetValues(0), Bb);

  hlvtest::Wykaz([&](RekaWykazu& R) {
    R.Klik("Ins");
    R.Klik("Anuluj");
  });
  EXPECT_FALSE(L->WybierzWiele(&Ids, false));
  ASSERT_EQ(Ids.GetCount(), 1);
  EXPECT_EQ(Ids.GetValues(0), Bb);

  hlvtest::Wykaz([&](RekaWykazu& R) {
    R.Klik("Del");
    EXPECT_TRUE(R.Klik("OK"));
  });
  EXPECT_TRUE(L->WybierzWiele(&Ids, true));
  EXPECT_EQ(Ids.GetCount(), 0);
}

TEST_F(Wykaz, SingleChoiceKeepsOneMarkAndRefusesTwo) {
  Opcje.Pojedynczy = true;
  hlvtest::OtwartyWykaz(L.get(), 5, [&](RekaWykazu& R) {
    EXPECT_FALSE(R.Widoczny("Ins"));
    R.Zaznacz(0);
    R.Zaznacz(2);
    EXPECT_FALSE(R.Wlaczony("OK"));
    R.Odswiez();
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, A}}));
    EXPECT_TRUE(R.Wlaczony("OK"));
  }, Opcje);
}

TEST_F(Wykaz, BrowseModeShowsDetailsOnEnterAndHidesOk) {
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_FALSE(R.Widoczny("OK"));
    EXPECT_EQ(R.Tekst("Anuluj"), "Powrót");
    EXPECT_EQ(R.Skrot("Szczegoly"), "F7, Enter");
    EXPECT_EQ(R.Skrot("OK"), "");
  });
  L->PokazWykaz();
  EXPECT_EQ(Tryby, (std::vector<int>{0}));
}

TEST_F(Wykaz, RefreshLandsOnTheSameElementOrTheSameRowIndex) {
  L->SetPoleSortowania("Nazwa");  // Arbuz, Banan, Cebula
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    R.Ustaw(2);
    Wstaw("Aronia");  // sorts before the current row
    R.Odswiez();
    EXPECT_EQ(L->GetPozycja(), 3);
    EXPECT_EQ(L->GetBiezaceId(), A);
    R.Ustaw(2);  // Banan
    L->UsunElement(C);
    R.Odswiez();
    EXPECT_EQ(L->GetPozycja(), 2);  // the next element, Cebula
    EXPECT_EQ(L->GetBiezaceId(), A);
    // A requested element wins over the current one.
    int E = Wstaw("Żurawina");
    L->IdDoUstawienia = E;
    R.Odswiez();
    EXPECT_EQ(L->GetBiezaceId(), E);
    EXPECT_EQ(L->IdDoUstawienia, -1);
    // The last row gone: the list lands on the new last row.
    L->UsunElement(E);
    R.Odswiez();
    EXPECT_EQ(L->GetPozycja(), 2);
    EXPECT_EQ(L->GetBiezaceId(), A);
  });
}

TEST_F(Wykaz, DeleteKeyRemovesTheCurrentElementAndRefreshes) {
  Opcje.Usuwanie = true;
  hlvtest::OtwartyWykaz(L.get(), 0, [&](RekaWykazu& R) {
    R.Ustaw(0);
    EXPECT_EQ(R.Tekst("Del"), "Usuń");
    EXPECT_TRUE(R.Klik("Del"));
    EXPECT_EQ(L->GetLiczbaElementow(), 2);
    EXPECT_EQ(L->GetBiezaceId(), Bb);
  }, Opcje);
  Opcje = OpcjeWykazu{};
  Opcje.Przywracanie = true;
  hlvtest::OtwartyWykaz(L.get(), 0, [&](RekaWykazu& R) {
    EXPECT_EQ(R.Tekst("Del"), "Przywróć");
    EXPECT_TRUE(R.Widoczny("Del"));
  }, Opcje);
}

TEST_F(Wykaz, EverySelectionWithoutAWindowRaises2010) {
  L->Okno = nullptr;
  int P, I;
  bool W;
  TQelSetOfIntegers Ids(10);
  EXPECT_EQ(KodBledu([&] { L->PokazWykaz(); }), 2010);
  EXPECT_EQ(KodBledu([&] { L->WybierzJeden(&P, &I); }), 2010);
  EXPECT_EQ(KodBledu([&] { L->WybierzJedenLubWszystkie(&W, "", &P, &I); }), 2010);
  EXPECT_EQ(KodBledu([&] { L->WybierzWiele(&Ids, true); }), 2010);
}

TEST_F(Wykaz, FirstRefreshFailingOpensEmptyAndShowsTheErrorOnce) {
  OczekiwanePokazane = 1;
  W.Sql->Exec("drop table TestElem cascade");
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    EXPECT_EQ(L->GetLiczbaElementow(), 0);
    EXPECT_FALSE(R.Wlaczony("OK"));
  });
}

// The plain window over the test table: sorting by a title (twice
// reverses), Ctrl with a digit, a stored sort field that no longer names a
// column that can sort, and the layout kept between sessions.
TEST_F(Wykaz, PlainWindowSortsByItsColumnsAndKeepsTheLayout) {
  Opcje.Zwykly = true;
  Wstaw("Żurawina", "12.5");
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    EXPECT_EQ(R.Kolumny(), "TeId^ Nazwa Cena");  // nothing stored: the first column that can sort
    R.KliknijKolumne("Nazwa");
    EXPECT_EQ(R.Kolumny(), "TeId Nazwa^ Cena");
    EXPECT_EQ(R.Komorka(1, 0), "Arbuz");
    EXPECT_EQ(R.Komorka(1, 3), "Żurawina");
    // The mark is drawn in the sorted column's header only: pointing up
    // (wider below) ascending, down (wider above) descending.
    const auto [Gora, Dol] = R.ZnakSortowania("Nazwa");
    EXPECT_GT(Gora + Dol, 10);
    EXPECT_LT(Gora, Dol);
    EXPECT_EQ(R.ZnakSortowania("TeId"), std::make_pair(0, 0));
    EXPECT_EQ(R.ZnakSortowania("Cena"), std::make_pair(0, 0));
    R.KliknijKolumne("Nazwa");
    EXPECT_EQ(R.Kolumny(), "TeId Nazwav Cena");
    EXPECT_EQ(R.Komorka(1, 0), "Żurawina");
    const auto [GoraMalejaco, DolMalejaco] = R.ZnakSortowania("Nazwa");
    EXPECT_GT(GoraMalejaco, DolMalejaco);
    R.KliknijKolumne("Cena");  // cannot sort: nothing changes
    EXPECT_EQ(R.Kolumny(), "TeId Nazwav Cena");
    R.CtrlCyfra('3');  // the third column cannot sort either
    EXPECT_EQ(R.Kolumny(), "TeId Nazwav Cena");
    R.CtrlCyfra('1');
    EXPECT_EQ(R.Kolumny(), "TeId^ Nazwa Cena");
    R.CtrlCyfra('2');
    EXPECT_EQ(R.Kolumny(), "TeId Nazwa^ Cena");
    EXPECT_TRUE(R.ZrzutPng("WykazZwykly.png"));
    R.Zamknij();
  }, Opcje);
  // The next session sorts as the last one ended.
  L->SetPoleSortowania("TeId");
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    EXPECT_EQ(R.Kolumny(), "TeId Nazwa^ Cena");
    EXPECT_EQ(R.Komorka(1, 0), "Arbuz");
  }, Opcje);
}

// "Ustawienia" edits the shown columns through the column dialog; the
// defaults are those of a new window of the list; a hidden sort column hands
// the sort to the first that can sort; a narrow window scrolls its header to
// the sort column, and a column wider than the window stops first.
TEST_F(Wykaz, ColumnSettingsButtonReconfiguresTheWindowAndTheHeaderFollowsTheSort) {
  Opcje.Zwykly = true;
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    EXPECT_EQ(R.Tekst("Kolumny"), "Ustawienia");
    R.KliknijKolumne("Nazwa");
    hlvtest::DialogKolumn({"Nazwa"}, false, false);
    EXPECT_TRUE(R.Klik("Kolumny"));
    EXPECT_EQ(R.Kolumny(), "TeId Nazwa^ Cena");
    hlvtest::DialogKolumn({"Nazwa"}, false, true);
    EXPECT_TRUE(R.Klik("Kolumny"));
    EXPECT_EQ(R.Kolumny(), "TeId^ Cena");
    hlvtest::DialogKolumn({}, true, true);
    EXPECT_TRUE(R.Klik("Kolumny"));
    EXPECT_EQ(R.Kolumny(), "TeId^ Nazwa Cena");
    EXPECT_EQ(R.PierwszaKolumna(), 0);
    R.Szerokosc(200);
    R.KliknijKolumne("Nazwa");  // 220 wide, wider than the window
    EXPECT_EQ(R.PierwszaKolumna(), 1);
    R.KliknijKolumne("TeId");
    EXPECT_EQ(R.PierwszaKolumna(), 0);
  }, Opcje);
}

// Mode 5 of the plain window: a check box a row, unmarked rows grey, and
// the number-pad keys marking, clearing and inverting.
TEST_F(Wykaz, ModeFiveCheckBoxesGreyRowsAndNumberPadKeys) {
  Opcje.Zwykly = true;
  const unsigned Szary = 0xFF000011u, Srebrny = 0xC0C0C0;
  hlvtest::OtwartyWykaz(L.get(), 5, [&](RekaWykazu& R) {
    R.Ustaw(0);
    EXPECT_EQ(R.Pole(0) + R.Pole(1) + R.Pole(2), "...");
    EXPECT_EQ(R.KolorTekstu(1, false), Szary);
    EXPECT_EQ(R.KolorTekstu(1, true), Srebrny);
    // The current unmarked row, grey as the others, stays readable.
    R.Pokaz();
    EXPECT_GE(R.KontrastKomorki(1, 0), 4.5);
    EXPECT_GE(R.KontrastKomorki(1, 1), 4.5);
    R.KlawiszSiatki(107, false);  // plus: marks row 0 and moves down
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, A}}));
    EXPECT_EQ(R.WierszSiatki(), 1);
    EXPECT_EQ(R.Pole(0) + R.Pole(1), "x.");
    EXPECT_EQ(R.KolorTekstu(0, false), 0u);
    R.KlawiszSiatki(106, false);  // multiply inverts
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, Bb}, {-1, C}}));
    R.KlawiszSiatki(109, true);  // Shift+minus clears all
    EXPECT_TRUE(R.Zaznaczone().empty());
    R.KlawiszSiatki(107, true);  // Shift+plus marks all
    EXPECT_EQ(R.Zaznaczone().size(), 3u);
    R.Ustaw(2);
    R.KlawiszSiatki(109, false);  // minus unmarks the current row; the last row stays
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, A}, {-1, Bb}}));
    EXPECT_EQ(R.WierszSiatki(), 2);
    R.KliknijPole(0);
    R.KliknijPole(2);
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, Bb}, {-1, C}}));
  }, Opcje);
  Opcje.Pojedynczy = true;
  hlvtest::OtwartyWykaz(L.get(), 5, [&](RekaWykazu& R) {
    R.Ustaw(0);
    R.KlawiszSiatki(107, false);
    R.KlawiszSiatki(107, false);  // the next row, alone
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, Bb}}));
    R.KlawiszSiatki(106, false);  // no inverting with a single choice
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, Bb}}));
    R.KliknijPole(0);  // ticking keeps one mark, unticking clears
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, A}}));
    R.KliknijPole(0);
    EXPECT_TRUE(R.Zaznaczone().empty());
  }, Opcje);
  Opcje.Pojedynczy = false;
  hlvtest::OtwartyWykaz(L.get(), 3, [&](RekaWykazu& R) {
    EXPECT_EQ(R.Pole(0), "");
    R.Ustaw(0);
    R.KlawiszSiatki(107, false);
    EXPECT_TRUE(R.Zaznaczone().empty());
    EXPECT_EQ(R.KolorTekstu(1, false), 0u);
  }, Opcje);
}

// The skip table comes from system parameter 50, trimmed, once per window.
TEST_F(Wykaz, SkipTableComesFromSystemParameterFiftyOncePerWindow) {
  Opcje.Zwykly = true;
  hlvtest::UstawZnakiPomijane(L.get(), "");
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) { EXPECT_EQ(R.ZnakiPomijane(), ""); }, Opcje);
  hlvtest::UstawZnakiPomijane(L.get(), " -.- ");
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    EXPECT_EQ(R.ZnakiPomijane(), "-.");
    hlvtest::UstawZnakiPomijane(L.get(), "x");
    EXPECT_EQ(R.ZnakiPomijane(), "-.");
  }, Opcje);
}

// Rows in the order the search trusts (by TeId here, as inserted); each
// case types its text from the first row.
TEST_F(Wykaz, IncrementalSearchMatchesCaseAndPolishLettersOnly) {
  W.Sql->Exec("delete from TestElem");
  for (const char* N : {"Adam", "Kot", "Kowal", "kowalski", "KOZA", "Lis", "Lot", "łabędź", "Łoś", "ŁOŚ2", "Ósemka"})
    Wstaw(N);
  L->Odswiez();
  struct Przypadek {
    std::string Wpisany, Zostaje;
    int Wiersz;
  };
  for (const Przypadek& P : {Przypadek{"kow", "kow", 2}, {"KOWA", "KOWA", 2}, {"kowalS", "kowalS", 3},
                             {"kox", "ko", 1}, {"koz", "koz", 4}, {"Ł", "Ł", 7}, {"ł", "ł", 7},
                             {"L", "L", 5}, {"łO", "łO", 8}, {"łoś", "łoś", 8}, {"łos", "ło", 8},
                             {"ó", "ó", 10}, {"o", "", 0}, {"x", "", 0}, {"", "", 0}}) {
    L->SetPozycja(0);
    std::string T = P.Wpisany;
    EXPECT_EQ(hlvtest::SzukajWLiscie(L.get(), "Nazwa", T), P.Wiersz) << P.Wpisany;
    EXPECT_EQ(T, P.Zostaje) << P.Wpisany;
  }
  // A text that matches nothing leaves the grid where it was.
  L->SetPozycja(6);
  std::string T = "q";
  EXPECT_EQ(hlvtest::SzukajWLiscie(L.get(), "Nazwa", T), 6);
  EXPECT_EQ(T, "");
  // A field the list lacks changes neither text nor position.
  L->SetPozycja(6);
  T = "Kow";
  EXPECT_EQ(hlvtest::SzukajWLiscie(L.get(), "Brak", T), 6);
  EXPECT_EQ(T, "Kow");
}

TEST_F(Wykaz, IncrementalSearchSkipsWhatTheCollationIgnoresAndJumpsRuns) {
  W.Sql->Exec("delete from TestElem");
  std::string Wartosci = "insert into TestElem (Nazwa, Cena, Aktywny) values ";
  for (int I = 0; I < 300; ++I) Wartosci += std::string(I ? ", " : "") + "('aa" + std::to_string(1000 + I) + "', 1, 1)";
  W.Sql->Exec(Wartosci);
  for (const char* N : {"a-b", "ab-c", "abd", "b"}) Wstaw(N);
  L->Odswiez();
  char Pominiete[256] = {};
  Pominiete[static_cast<unsigned char>('-')] = 1;
  struct Przypadek {
    std::string Wpisany, Zostaje;
    int Wiersz;
  };
  for (const Przypadek& P : {Przypadek{"ab", "ab", 300}, {"a-", "a", 0}, {"ab-", "ab", 300}, {"abc", "abc", 301},
                             {"a-b-d", "a-b-d", 302}, {"b", "b", 303}, {"aa1299", "aa1299", 299},
                             {"aa1150", "aa1150", 150}}) {
    L->SetPozycja(0);
    std::string T = P.Wpisany;
    EXPECT_EQ(hlvtest::SzukajWLiscie(L.get(), "Nazwa", T, Pominiete), P.Wiersz) << P.Wpisany;
    EXPECT_EQ(T, P.Zostaje) << P.Wpisany;
  }
  // Without the table "-" is a character like any other.
  L->SetPozycja(0);
  std::string T = "a-";
  EXPECT_EQ(hlvtest::SzukajWLiscie(L.get(), "Nazwa", T), 300);
  EXPECT_EQ(T, "a-");
}

// A list whose order disagrees with the weights: each row is a run of its
// own, and a character is looked for in the first 256 runs only.
TEST_F(Wykaz, IncrementalSearchLooksAtTheFirst256RunsOnly) {
  for (int Ostatni : {255, 256}) {
    W.Sql->Exec("delete from TestElem");
    std::string Wartosci = "insert into TestElem (Nazwa, Cena, Aktywny) values ";
    for (int I = 0; I <= Ostatni; ++I)
      // A cycle of three: no jump of 64, 8 or 1 rows lands on the same letter.
      Wartosci += std::string(I ? ", " : "") + "('" + (I == Ostatni ? 'c' : "abd"[I % 3]) + "', 1, 1)";
    W.Sql->Exec(Wartosci);
    L->Odswiez();
    L->SetPozycja(0);
    std::string T = "c";
    EXPECT_EQ(hlvtest::SzukajWLiscie(L.get(), "Nazwa", T), Ostatni == 255 ? 255 : 0) << Ostatni;
    EXPECT_EQ(T, Ostatni == 255 ? "c" : "") << Ostatni;
    L->SetPozycja(0);
    T = "b";
    EXPECT_EQ(hlvtest::SzukajWLiscie(L.get(), "Nazwa", T), 1);  // the first run of b
  }
}

// Owner 0 nests and waits; a worker (owner 1001) never waits and gets the
// lock once the count is back to 0; a refresh waits for the worker.
// Typing in the grid of a list sorted by a searchable column: the search
// line shows the text with its blinking cursor over the column, the grid
// jumps to the row, a character no row continues with is refused, and the
// text clears after the timeout or on a move by other means. An Enter right
// after a keystroke is not a choice.
// Virtual keys (the window headers cannot be included here).
constexpr int Wstecz = 8, Enter = 13, WDol = 40;

std::string BezKursora(std::string T) {
  T.erase(std::remove(T.begin(), T.end(), '|'), T.end());
  return T;
}

struct Przeszukiwarka : Wykaz {
  TDateTime Teraz = EncodeDateTime(2026, 12, 12, 10, 0, 0, 0);
  Przeszukiwarka() {
    SetNowFunction([this] { return Teraz; });
    // The program's setting, whatever a test before it in the process stored.
    hlvtest::UstawCzasKasowaniaPrzeszukiwarki(10);
    Opcje.Zwykly = true;
    Opcje.Przeszukiwanie = true;
    for (const char* N : {"Cytryna", "Czosnek"}) Wstaw(N);
  }
  ~Przeszukiwarka() override { SetNowFunction(nullptr); }
  void Uplywa(int Ms) { Teraz += double(Ms) / MSecsPerDay; }
};

TEST_F(Przeszukiwarka, TypingFindsTheRowAndTheLineShowsTheText) {
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    R.Pokaz();
    EXPECT_EQ(R.LiniaSzukania(), "-");  // sorted by TeId, which is not searched
    R.Pisz("c");
    EXPECT_EQ(R.WierszSiatki(), 0);
    R.KliknijKolumne("Nazwa");  // Arbuz, Banan, Cebula, Cytryna, Czosnek
    EXPECT_EQ(R.LiniaSzukania(), "//");
    R.Pisz(" ");  // a space with no text is not text
    EXPECT_EQ(R.LiniaSzukania(), "//");
    R.Pisz("c");
    EXPECT_EQ(R.WierszSiatki(), 2);
    EXPECT_EQ(L->GetPozycja(), 2);
    EXPECT_EQ(R.LiniaSzukania(), "/c/");
    R.Pisz("Y");
    EXPECT_EQ(R.WierszSiatki(), 3);
    R.Pisz("x");  // no row continues with it
    EXPECT_EQ(R.LiniaSzukania(), "/cY/");
    EXPECT_TRUE(R.ZrzutPng("WykazSzukanie.png"));
    EXPECT_EQ(R.WierszSiatki(), 3);
    R.Klawisz(Wstecz);
    EXPECT_EQ(R.LiniaSzukania(), "/c/");
    EXPECT_EQ(R.WierszSiatki(), 2);
    R.Pisz("z");
    EXPECT_EQ(R.WierszSiatki(), 4);
    // The cursor blinks on each tick; the text stays for 10 s after the last key.
    Uplywa(9999);
    R.Zegar();
    const std::string Pierwszy = R.LiniaSzukania();
    R.Zegar();
    EXPECT_EQ(Pierwszy + " " + R.LiniaSzukania() == "/cz|/ /cz/" || Pierwszy + " " + R.LiniaSzukania() == "/cz/ /cz|/",
              true)
        << Pierwszy << " " << R.LiniaSzukania();
    Uplywa(2);
    R.Zegar();
    EXPECT_EQ(BezKursora(R.LiniaSzukania()), "//");
    EXPECT_EQ(R.WierszSiatki(), 4);
    // A move by other means clears the text.
    R.Pisz("a");
    EXPECT_EQ(R.WierszSiatki(), 0);
    R.Klawisz(WDol);
    EXPECT_EQ(R.WierszSiatki(), 1);
    EXPECT_EQ(BezKursora(R.LiniaSzukania()), "//");
    // Enter within 200 ms of a keystroke does nothing; at 200 ms it picks.
    R.Pisz("ce");
    Uplywa(199);
    R.Klawisz(Enter);
    EXPECT_EQ(R.ModalResult(), 0);
    Uplywa(1);
    R.Klawisz(Enter);
    EXPECT_EQ(R.ModalResult(), 1);
    EXPECT_EQ(L->GetPozycja(), 2);
  }, Opcje);
}

// A key within 500 ms of a change of the marks is dropped (the space that
// toggled a mark is not text); Enter marks the row and never moves down.
TEST_F(Przeszukiwarka, KeysRightAfterAMarkAreDroppedAndEnterStaysOnItsRow) {
  hlvtest::OtwartyWykaz(L.get(), 5, [&](RekaWykazu& R) {
    R.Pokaz();
    R.KliknijKolumne("Nazwa");
    R.Ustaw(0);
    R.KlawiszSiatki(107, false);  // number-pad plus marks Arbuz
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, Bb}}));
    Uplywa(499);
    R.Pisz("c");
    EXPECT_EQ(R.LiniaSzukania(), "//");
    Uplywa(1);
    R.Pisz("c");
    EXPECT_EQ(R.LiniaSzukania(), "/c/");
    EXPECT_EQ(R.WierszSiatki(), 2);
    Uplywa(200);
    R.Klawisz(Enter);
    EXPECT_EQ(R.Zaznaczone(), (Pary{{-1, A}}));
    EXPECT_EQ(R.WierszSiatki(), 2);
  }, Opcje);
}

// Each move of the grid posts the deferred message, handled in order once
// the grid's event is over; a row's image is asked for with the list on the
// row, and the list goes back to its row.
TEST_F(Wykaz, DeferredMessagesFollowTheMovesAndRowImagesReadTheirRow) {
  Opcje.Zwykly = true;
  Opcje.Odroczone = true;
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    R.Pokaz();
    const auto Przed = R.Odroczone();
    R.Klawisz(WDol);
    R.Klawisz(WDol);
    auto Po = R.Odroczone();
    ASSERT_GE(Po.size(), Przed.size() + 2);
    for (size_t I = 1; I < Po.size(); ++I) EXPECT_LT(Po[I - 1], Po[I]);
    EXPECT_EQ(R.WierszSiatki(), 2);
    EXPECT_EQ(R.Obrazek(0), std::make_pair(0, 2));
    EXPECT_EQ(R.Obrazek(1), std::make_pair(1, 2));
  }, Opcje);
}

TEST_F(Wykaz, BusyLockWithTwoThreads) {
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    auto Watek = [&](bool Czekaj, int Wl) {
      bool Wynik = false;
      std::thread T([&] { Wynik = R.Zablokuj(Czekaj, Wl); });
      T.join();
      return Wynik;
    };
    EXPECT_TRUE(R.Zablokuj(true, 0));
    EXPECT_TRUE(R.Zablokuj(true, 0));
    R.Odblokuj(1001);  // not the owner: nothing changes
    R.Odblokuj(0);
    EXPECT_FALSE(Watek(false, 1001));
    R.Odblokuj(0);
    EXPECT_TRUE(Watek(false, 1001));

    std::atomic<bool> Odswiezono{false};
    std::thread Okno([&] {
      R.Zablokuj(true, 0);  // waits for the worker without a limit
      Odswiezono = true;
      R.Odblokuj(0);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(Odswiezono);
    R.Odblokuj(1001);
    Okno.join();
    EXPECT_TRUE(Odswiezono);
    EXPECT_TRUE(Watek(false, 1001));
    R.Odblokuj(1001);
  });
}

}  // namespace

namespace {

// Answers and flags of the message layer (Windows values), which this
// database test cannot include.
constexpr int Tak = 6, Nie = 7, Rezygnuj = 2;  // 35: yes/no/cancel, question; 292: yes/no, question, No default

std::string CzytajPlik(const std::string& Plik) {
  std::ifstream F(Plik, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

struct WydrukWykazu : Wykaz {
  hlvtest::TempDir Dir;
  std::string Plik = Dir.Path() + "/lista.txt";
  int E = Wstaw("Śliwka", "1234.5");
  WydrukWykazu() {
    Opcje.Zwykly = true;
    Opcje.Wydruk = true;
    hlvtest::DrukowanieBezUstawien();
  }
  ~WydrukWykazu() override { hlvtest::BezDrukowania(); }
  static std::string Wiersz(int Id, const std::string& Nazwa, const std::string& Cena) {
    return std::to_string(Id) + "\t" + Nazwa + "\t" + Cena + "\r\n";
  }
  const std::string Naglowek = "Elementy testowe / tylko aktywne\r\nId\tNazwa\tCena\r\n";
  const size_t Poczatek = hlvtest::Komunikaty().size();
  // The message boxes of this test.
  std::vector<std::string> Komunikaty() {
    auto V = hlvtest::Komunikaty();
    return std::vector<std::string>(V.begin() + long(Poczatek), V.end());
  }
};

// The plain window prints its shown columns from the list query, amounts
// formatted with their sum, and is back on its row with the grid attached.
TEST_F(WydrukWykazu, PlainWindowExportsItsShownColumnsAndComesBackToItsRow) {
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    EXPECT_TRUE(R.Widoczny("Drukuj"));
    EXPECT_EQ(R.MenuDrukowania(), "PMIDrukujNaDrukarce PMIDrukujDoExcel PMIDrukujDoPliku PMIDrukujDoOpenOffice");
    R.Ustaw(2);
    hlvtest::ZapiszJako(Plik);
    EXPECT_TRUE(R.DrukujZMenu("PMIDrukujDoPliku"));
    EXPECT_EQ(L->GetPozycja(), 2);
    EXPECT_EQ(R.Komorka(1, 2), "Banan");
    EXPECT_TRUE(R.Zablokuj(false, 7));  // the lock is free again
    R.Odblokuj(7);
  }, Opcje);
  EXPECT_EQ(CzytajPlik(Plik), Naglowek + Wiersz(A, "Cebula", "3,50") + Wiersz(Bb, "Arbuz", "7,00") +
                                  Wiersz(C, "Banan", "1,25") + Wiersz(E, "Śliwka", "1 234,50") + "\t\t1 246,25\r\n");
  EXPECT_TRUE(Komunikaty().empty());
}

// The printer printout: the firm and title bands of the template on the
// first page, the headings, every row with its amount formatted, the sum
// and the page band; graphic to a PDF through the platform's printer, text
// to a plain-text file.
TEST_F(WydrukWykazu, PrinterPrintoutHasFirmTitleHeadingsRowsSumAndPageNumbers) {
  hlvtest::SzablonWydruku(Dir.Path() + "/programy");
  const std::pair<short, const char*> Firma[] = {{213, "Sklep"},       {214, "Żółty"},         {215, "ul. Łąkowa 5"},
                                                 {216, "90-001"},      {217, "Łódź"},          {223, "725-000-11-22"},
                                                 {219, "42 123 45 67"}};
  for (auto [Nr, Tekst] : Firma) M->ParametrKonfiguracji(Nr, true)->SetAsString(Tekst);
  const std::string Pdf = Dir.Path() + "/lista.pdf", Txt = Dir.Path() + "/lista.txt";
  std::pair<int, int> Strony;
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    R.Ustaw(1);
    hlvtest::PodgladWydruku(Pdf, Txt, &Strony);
    EXPECT_TRUE(R.DrukujZMenu("PMIDrukujNaDrukarce"));
    EXPECT_EQ(L->GetPozycja(), 1);
    EXPECT_EQ(R.Komorka(1, 1), "Arbuz");
  }, Opcje);
  EXPECT_EQ(Strony, std::make_pair(1, 1));
  const std::string T = CzytajPlik(Txt);
  for (const std::string& W :
       {std::string("Sklep Żółty"), std::string("ul. Łąkowa 5, 90-001 Łódź"), std::string("NIP: 725-000-11-22"),
        std::string("Tel: 42 123 45 67"), std::string("Elementy testowe"), std::string("tylko aktywne"),
        std::string("Cebula"), std::string("Śliwka"), std::string("1 234,50"), std::string("1 246,25"),
        std::string("STRONA 1"), std::string("WSZYSTKICH STRON 1")})
    EXPECT_NE(T.find(W), std::string::npos) << W << "\n" << T;
  // Rows in list order, each on its line with its id and amount.
  const size_t Cebula = T.find("Cebula"), Arbuz = T.find("Arbuz"), Banan = T.find("Banan"), Sliwka = T.find("Śliwka");
  EXPECT_LT(Cebula, Arbuz);
  EXPECT_LT(Arbuz, Banan);
  EXPECT_LT(Banan, Sliwka);
  const std::string LiniaArbuza = T.substr(T.rfind('\n', Arbuz) + 1, T.find('\n', Arbuz) - T.rfind('\n', Arbuz) - 1);
  EXPECT_NE(LiniaArbuza.find(std::to_string(Bb)), std::string::npos) << LiniaArbuza;
  EXPECT_NE(LiniaArbuza.find("7,00"), std::string::npos) << LiniaArbuza;
  ASSERT_EQ(std::system(("pdftoppm -r 60 -png -f 1 -l 1 -singlefile '" + Pdf + "' '" + Dir.Path() + "/strona'").c_str()), 0);
  std::filesystem::copy_file(Dir.Path() + "/strona.png", hlvtest::SciezkaObrazu("wydruk_listy.png"),
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(Komunikaty().empty());
}

// Mode 5 asks whether only the marked rows go out; they go in list order.
TEST_F(WydrukWykazu, MarkedRowsOrTheWholeListInModeFive) {
  hlvtest::OtwartyWykaz(L.get(), 5, [&](RekaWykazu& R) {
    R.Zaznacz(3);
    R.Zaznacz(1);
    hlvtest::OdpowiedzKomunikatowi(Tak);
    hlvtest::ZapiszJako(Plik);
    EXPECT_TRUE(R.DrukujZMenu("PMIDrukujDoPliku"));
    EXPECT_EQ(CzytajPlik(Plik), Naglowek + Wiersz(Bb, "Arbuz", "7,00") + Wiersz(E, "Śliwka", "1 234,50") +
                                    "\t\t1 241,50\r\n");
    ASSERT_EQ(Komunikaty().size(), 1u);
    EXPECT_EQ(Komunikaty()[0],
              "Eksport listy|Lista zawiera elementów: 4\r\nZaznaczono elementów: 2\r\n"
              "Czy eksportować tylko zaznaczone ?\r\n[tak] - eksport tylko zaznaczonych\r\n"
              "[nie] - eksport całej listy\r\n[anuluj] - rezygnacja|35");
    hlvtest::OdpowiedzKomunikatowi(Nie);
    hlvtest::ZapiszJako(Plik);
    EXPECT_TRUE(R.DrukujZMenu("PMIDrukujDoPliku"));
    EXPECT_EQ(CzytajPlik(Plik), Naglowek + Wiersz(A, "Cebula", "3,50") + Wiersz(Bb, "Arbuz", "7,00") +
                                    Wiersz(C, "Banan", "1,25") + Wiersz(E, "Śliwka", "1 234,50") +
                                    "\t\t1 246,25\r\n");
    hlvtest::OdpowiedzKomunikatowi(Rezygnuj);
    EXPECT_FALSE(R.DrukujZMenu("PMIDrukujDoPliku"));
    EXPECT_TRUE(R.Zablokuj(false, 7));
    R.Odblokuj(7);
  }, Opcje);
}

TEST_F(WydrukWykazu, NothingMarkedOrAnEmptyListAsksFirst) {
  hlvtest::OtwartyWykaz(L.get(), 5, [&](RekaWykazu& R) {
    hlvtest::OdpowiedzKomunikatowi(Tak);
    hlvtest::OdpowiedzKomunikatowi(Nie);
    EXPECT_FALSE(R.DrukujZMenu("PMIDrukujDoPliku"));
    ASSERT_EQ(Komunikaty().size(), 2u);
    EXPECT_EQ(Komunikaty()[1], "Eksport listy|Nie zaznaczono ani jednego elementu ! Czy eksportować ?|292");
    hlvtest::OdpowiedzKomunikatowi(Tak);
    hlvtest::OdpowiedzKomunikatowi(Tak);
    hlvtest::ZapiszJako(Plik);
    EXPECT_TRUE(R.DrukujZMenu("PMIDrukujDoPliku"));
    EXPECT_EQ(CzytajPlik(Plik), Naglowek + "\t\t0,00\r\n");
  }, Opcje);
  B->ExecSQL("update TestElem set Aktywny = 0");
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) {
    hlvtest::OdpowiedzKomunikatowi(Nie);
    EXPECT_FALSE(R.DrukujZMenu("PMIDrukujNaDrukarce"));
    EXPECT_EQ(Komunikaty().back(), "Wydruk listy|Lista jest pusta. Czy drukować ?|292");
  }, Opcje);
}

// The list's own printout gets the marked rows' indices; without a table
// printout the table items are disabled, and without either "Drukuj" is hidden.
TEST_F(WydrukWykazu, TheListsOwnPrintoutGetsTheMarkedRows) {
  std::vector<int> Dostane;
  L->OnWydruk = [&](TDmHLVListaElementow*, TQelSetOfIntegers* Pozycje) {
    for (int I = 0; Pozycje && I < Pozycje->GetCount(); ++I) Dostane.push_back(Pozycje->GetValues(I));
  };
  Opcje.Wydruk = false;
  hlvtest::OtwartyWykaz(L.get(), 5, [&](RekaWykazu& R) {
    EXPECT_EQ(R.MenuDrukowania(),
              "PMIDrukujNaDrukarce- PMIDrukujDoExcel- PMIDrukujDoPliku- PMIDrukujDoOpenOffice- PMIDrukujWgSzablonu");
    R.Zaznacz(2);
    R.Zaznacz(0);
    hlvtest::OdpowiedzKomunikatowi(Tak);
    EXPECT_TRUE(R.DrukujZMenu("PMIDrukujWgSzablonu"));
  }, Opcje);
  EXPECT_EQ(Dostane, (std::vector<int>{0, 2}));
  L->OnWydruk = nullptr;
  hlvtest::OtwartyWykaz(L.get(), 1, [&](RekaWykazu& R) { EXPECT_FALSE(R.Widoczny("Drukuj")); }, Opcje);
}

}  // namespace
