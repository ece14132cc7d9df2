// Which columns of each dictionary's list window the search line takes, on
// the real server: with every column shown, each is clicked to sort by it,
// and the search line shows for the searchable ones only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvliuz.h"
#include "backoffice/dictionaries/basic/Dhlvliwa.h"
#include "backoffice/dictionaries/contractors/Dhlvkraj.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/parameters/Dhlvligr.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Fixture giving each dictionary case a list factory and the column check.
struct Przeszukiwanie : ::testing::Test, hlvtest::SlownikiNaBazie {
  template <class T>
  std::function<std::unique_ptr<TDmHLVListaElementow>()> Lista() {
    return [this] { return TDmHLVWDBase::Utworz<T>(false, M.get()); };
  }
  // The columns the window sorts by whose search line then shows.
  static std::string Przeszukiwane(TDmHLVListaElementow* L, int Tryb) {
    std::string Wynik;
    hlvtest::OtwartyWykazListy(L, Tryb, [&](hlvtest::RekaWykazu& R, hlvtest::RekaKarty&) {
      R.PokazKolumny();
      std::istringstream Kolumny(R.Kolumny());
      for (std::string K; Kolumny >> K;) {
        // The column sorted on opening carries '^'; it is stripped so the bare name is clicked and
        // matched.
        if (K.back() == '^') K.pop_back();
        R.KliknijKolumne(K.c_str());
        // Padding both ends lets find match whole entries only: " Nazwa^ " does not match inside "
        // PelnaNazwa^ ".
        const std::string Po = " " + R.Kolumny() + " ";
        const bool Sortowana = Po.find(" " + K + "^ ") != std::string::npos ||
                               Po.find(" " + K + "v ") != std::string::npos;
        if (Sortowana && R.LiniaSzukania() != "-") Wynik += (Wynik.empty() ? "" : " ") + K;
      }
      // Closes the window so OtwartyWykazListy returns.
      R.Zamknij();
    });
    return Wynik;
  }
};

TEST_F(Przeszukiwanie, EachDictionarySearchesItsOwnColumns) {
  struct {
    const char* Slownik;
    std::function<std::unique_ptr<TDmHLVListaElementow>()> Utworz;
    int Tryb;  // the assortments' plain window picks
    const char* Kolumny;
  } Przypadki[] = {
      {"magazyny", Lista<TDmHLVListaMagazynow>(), 0, "Nazwa"},
      {"uzytkownicy", Lista<TDmHLVListaUzytkownikow>(), 0, "Identyfikator Nazwisko"},
      {"asortymenty", Lista<TDmHLVListaAsortymentow>(), 3, "Nazwa"},
      {"parametry", Lista<TDmHLVListaParametrow>(), 0, "Nazwa"},
      {"kategorie", Lista<TDmHLVListaKategorii>(), 0, "Nazwa"},
      {"grupy", Lista<TDmHLVListaGrup>(), 0, "Nazwa Opis"},
      {"kontrahenci", Lista<TDmHLVListaKontrahentow>(), 0, "Nazwa Skrot NIP KodKarty EMail Telefon"},
      // No column is searched.
      {"jednostki", Lista<TDmHLVListaJednostek>(), 0, ""},
      {"waluty", Lista<TDmHLVListaWalut>(), 0, ""},
      {"kraje", Lista<TDmHLVListaKrajow>(), 0, ""},
  };
  for (auto& P : Przypadki) {
    SCOPED_TRACE(P.Slownik);
    auto L = P.Utworz();
    // An exception from one dictionary is recorded as a failure, named by SCOPED_TRACE, and the
    // loop goes on with the next case.
    try {
      EXPECT_EQ(Przeszukiwane(L.get(), P.Tryb), P.Kolumny);
    } catch (const std::exception& E) {
      ADD_FAILURE() << E.what();
    }
  }
}

}  // namespace
