#include "backoffice/documents/Fhlvwypm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using hlvtest::SlownikiNaBazie;

// Product 125 with four lots in two warehouses: lot 2 deleted, lot 3 at
// zero, lot 4 below zero; lots 1 and 3 delivered on one day.
struct ListaPartii : ::testing::Test, SlownikiNaBazie {
  ListaPartii() {
    HLVZarejestrujDokumenty();
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa) values (125, 'Mąka');"
        "insert into Magazyn (MagId, Nazwa) values (1, 'Łódź'), (2, 'lublin'), (3, 'Kraków');"
        "insert into PrtMag (TowId, PMId, MagId, Status, Data, KolejnyWDniu, NrDostawy, NrPartii, DataWazn, CenaZak,"
        " Stawka, Dostarczono, Pozostalo, Zmiana) values"
        " (125, 1, 1, 1, '2026-03-05', 2, 'PZ/1', 'A''1', '2026-09-30', 2.5, 2300, 10, 4, '2026-03-05 10:00'),"
        " (125, 2, 2, 0, '2026-03-01', 1, 'PZ/2', 'B', null, 3, 800, 5, 0, '2026-03-06'),"
        " (125, 3, 2, 2, '2026-03-05', 1, 'PZ/3', 'C', null, 0, 2300, 8, 0, '2026-03-07'),"
        " (125, 4, 3, 1, '2026-03-05', 1, 'PZ/4', 'D', null, 1.25, 2300, 2, -1.5, '2026-03-08');");
  }
  std::vector<int> PMIdy(THLVListaPrtMag& L) {
    std::vector<int> W;
    for (int I = 0; I < L.LiczbaPartii(); ++I) W.push_back(L.GetPMId(I));
    return W;
  }
};

TEST_F(ListaPartii, StatementOfStatusWarehouseAndLotNumberFiltersPerEngine) {
  THLVListaPrtMag L(M.get(), 125);
  const std::string Pocz = "/* odczyt listy partii towaru */\r\nselect *,\r\n (select ";
  const std::string Reszta = "Nazwa from Magazyn where MagId = PrtMag.MagId) as Magazyn\r\nfrom PrtMag\r\n"
                             "where TowId = 125\r\n";
  const std::string Statusy[5] = {"and   Status <> 0\r\nand   Pozostalo > 0.0\r\n",
                                  "and   Status <> 0\r\nand   Pozostalo <> 0.0\r\n", "and   Status <> 0\r\n",
                                  "and   Status = 0\r\n", ""};
  for (uint8_t F = 0; F < 5; ++F) {
    L.FiltrStatusu = F;
    EXPECT_EQ(L.TekstSQL(rbdPostgreSQL), Pocz + Reszta + Statusy[F] + "order by TowId, PMId") << int(F);
  }
  L.FiltrStatusu = 2;
  L.FiltrMagId = 7;
  L.FiltrNrPartii = "  ";
  EXPECT_EQ(L.TekstSQL(rbdSybaseSQLAny5), Pocz + Reszta + Statusy[2] + "and   MagId = 7\r\norder by TowId, PMId");
  L.FiltrNrPartii = " O'Neil ";
  const std::string ZNumerem = Statusy[2] + "and   MagId = 7\r\nand   NrPartii = 'O''Neil'\r\norder by TowId, PMId";
  for (THLVRodzajBazyDanych R : {rbdSybaseSQLAny5, rbdPostgreSQL, rbdSybaseASE})
    EXPECT_EQ(L.TekstSQL(R), Pocz + Reszta + ZNumerem) << int(R);
  for (THLVRodzajBazyDanych R : {rbdMSSQLServer, rbdSybaseASAny})
    EXPECT_EQ(L.TekstSQL(R), Pocz + "top 1 " + Reszta + ZNumerem) << int(R);
}

TEST_F(ListaPartii, StatusFiltersReadTheServerRows) {
  THLVListaPrtMag L(M.get(), 125);
  EXPECT_EQ(L.LiczbaPartii(), 0);
  EXPECT_EQ(L.GetPMId(0), -1);
  const std::vector<int> Oczekiwane[5] = {{1}, {1, 4}, {1, 3, 4}, {2}, {1, 2, 3, 4}};
  for (uint8_t F = 0; F < 5; ++F) {
    L.FiltrStatusu = F;
    L.Odczytaj(0, true);
    EXPECT_EQ(PMIdy(L), Oczekiwane[F]) << int(F);
  }
  L.FiltrMagId = 2;
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{2, 3}));
  L.FiltrMagId = -1;
  L.FiltrNrPartii = "A'1";
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{1}));
  EXPECT_EQ(L.GetMagazyn(0), "Łódź");
  EXPECT_EQ(L.GetStatus(0), 1);
  EXPECT_EQ(L.GetCenaZak(0), 2.5L);
  EXPECT_EQ(L.GetStawka(0), 2300);
  EXPECT_EQ(L.GetDostarczono(0), 10);
  EXPECT_EQ(L.GetPozostalo(0), 4);
  EXPECT_EQ(L.GetNrDostawy(0), "PZ/1");
  EXPECT_EQ(L.GetNrPartii(0), "A'1");
  EXPECT_EQ(L.GetData(0), EncodeDate(2026, 3, 5));
  EXPECT_EQ(L.GetDataWazn(0), EncodeDate(2026, 9, 30));
  EXPECT_EQ(L.TekstKolumny(1, 0), "125/1");
  EXPECT_EQ(L.TekstKolumny(3, 0), "Łódź");
  EXPECT_EQ(L.TekstKolumny(5, 0), "05.03.2026");
  EXPECT_EQ(L.TekstKolumny(8, 0), "30.09.2026");
  EXPECT_EQ(L.TekstKolumny(12, 0), "4");
  EXPECT_EQ(L.TekstKolumny(14, 0), "");
  // A bad row gives the defaults.
  EXPECT_EQ(L.GetPMId(1), -1);
  EXPECT_EQ(L.GetStawka(-1), -1);
  EXPECT_EQ(L.TekstKolumny(8, 5), "");
}

TEST_F(ListaPartii, ChosenLotsHideOnlyWhileAskedTo) {
  THLVListaPrtMag L(M.get(), 125);
  L.FiltrStatusu = 4;
  TQelSetOfIntegers Wybrane(10);
  Wybrane.Add(2);
  Wybrane.Add(3);
  L.Wybrane = &Wybrane;
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{1, 4}));
  EXPECT_EQ(W.Count("select count(*) from PrtMag where TowId = 125"), 4);
  L.UkryjWybrane = false;
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{1, 2, 3, 4}));
  L.UkryjWybrane = true;
  L.Wybrane = nullptr;
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ListaPartii, SortsByEveryKeyWithTiesByLotId) {
  THLVListaPrtMag L(M.get(), 125);
  L.FiltrStatusu = 4;
  struct Przypadek {
    uint8_t Kolumna;
    bool Rosnaco;
    std::vector<int> PMIdy;
  };
  const Przypadek Przypadki[] = {
      {5, true, {2, 3, 4, 1}},  // day, then KolejnyWDniu, then PMId
      {5, false, {1, 4, 3, 2}},
      {3, true, {4, 2, 3, 1}},  // Kraków, lublin, lublin, Łódź
      {12, true, {4, 2, 3, 1}},  // ties at 0.0 by PMId
      {9, false, {2, 1, 4, 3}},
      {1, false, {4, 3, 2, 1}},
  };
  for (const Przypadek& P : Przypadki) {
    L.Odczytaj(P.Kolumna, P.Rosnaco);
    EXPECT_EQ(PMIdy(L), P.PMIdy) << int(P.Kolumna) << " " << P.Rosnaco;
  }
}

}  // namespace
