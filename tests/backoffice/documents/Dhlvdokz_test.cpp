#include "backoffice/documents/Dhlvdokz.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvlidr.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Dhlvrozd.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Uodbcerr.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

const TDateTime Marzec31 = EncodeDate(2026, 3, 31);

struct PrzedZapisem : ::testing::Test, hlvtest::SlownikiNaBazie {
  PrzedZapisem() {
    HLVZarejestrujDokumenty();
    W.Sql->Exec(
        "insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('Ksiegowosc', 'KoniecOkresuZamknietego', "
        "'20260331')");
  }
  std::unique_ptr<TDmHLVDokument> Nowy(int16_t typ, TDateTime data) {
    auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
    D->SetTypDok(typ);
    D->SetUzId(1);
    D->SetMagId(1);
    D->SetData(data);
    return D;
  }
  // 0 when the check passes, else the error's code.
  int Kod(TDmHLVDokument* d) {
    try {
      d->SprawdzPrzedZapisem();
      return 0;
    } catch (const EHLVWDError& E) {
      return E.Code;
    }
  }
};

TEST_F(PrzedZapisem, TheClosedPeriodRefusesItsLastDayByRightKindAndFifoPrice) {
  struct {
    int16_t Typ;
    TDateTime Data;
    bool Prawo16, Fifo;
    int Kod;
  } Przypadki[] = {
      {49, Marzec31, false, false, 2945},     {49, Marzec31 + 1, false, false, 0},
      {49, Marzec31 + 0.99, false, false, 2945},
      {49, Marzec31, true, false, 0},         {49, Marzec31, true, true, 2945},
      {31, Marzec31, true, true, 0},          {14, Marzec31, false, false, 0},
      {14, Marzec31, false, true, 0},         {16, Marzec31, false, true, 0},
      {16, Marzec31 - 1, false, true, 2945},  {16, Marzec31, false, false, 2945},
  };
  for (const auto& P : Przypadki) {
    hlvtest::StanBazy(B).Uprawnienia().reset();
    if (P.Prawo16) hlvtest::StanBazy(B).Uprawnienia().set(16);
    M->ParametrKonfiguracji(329, true)->SetAsInteger(P.Fifo ? 1 : 0);
    auto D = Nowy(P.Typ, P.Data);
    D->SetData(P.Data);
    EXPECT_EQ(Kod(D.get()), P.Kod) << P.Typ << " " << P.Data << " " << P.Prawo16 << P.Fifo;
  }
  // With the lot structure no right lets a user into the closed period.
  hlvtest::StanBazy(B).Uprawnienia().reset();
  hlvtest::StanBazy(B).Uprawnienia().set(16);
  M->ParametrKonfiguracji(329, true)->SetAsInteger(0);
  B->DodajWykrytyUpgrade(117, "Partie");
  EXPECT_EQ(Kod(Nowy(49, Marzec31).get()), 2945);
}

TEST_F(PrzedZapisem, AuthorAndWarehouseComeFirstAndMode10SkipsOnlyThePeriod) {
  auto D = Nowy(49, Marzec31);
  D->TrybZapisu = 10;
  EXPECT_EQ(Kod(D.get()), 0);
  D->SetMagId(-1);
  EXPECT_EQ(Kod(D.get()), 2842);
  D->SetUzId(-1);
  EXPECT_EQ(Kod(D.get()), 2841);
}

TEST_F(PrzedZapisem, AnotherWorkstationsPeriodEndIsSeenAtTheNextCheck) {
  auto D = Nowy(49, EncodeDate(2026, 4, 10));
  EXPECT_EQ(Kod(D.get()), 0);
  W.Sql->Exec("update Konfig set ParWartosc = '20260430' where ParNazwa = 'KoniecOkresuZamknietego'");
  EXPECT_EQ(Kod(D.get()), 2945);
  EXPECT_EQ(M->ParametrKonfiguracji(389, true)->GetAsDateTime(), EncodeDate(2026, 4, 30));
  // A deleted row opens every date.
  W.Sql->Exec("delete from Konfig where ParNazwa = 'KoniecOkresuZamknietego'");
  D->SetData(EncodeDate(1990, 1, 1));
  EXPECT_EQ(Kod(D.get()), 0);
}

TEST_F(PrzedZapisem, HelperDatesFollowTheKind) {
  const TDateTime Data = EncodeDate(2026, 5, 7), Inna = EncodeDate(2026, 1, 2);
  struct {
    int16_t Typ;
    const char* Tekst119;
    bool Dod, Pom;  // becomes Data
  } Przypadki[] = {{5, "", true, true},      {31, "", false, false}, {49, "", false, false},
                   {101, "", false, false}, {102, "", true, true},  {50, "", false, true},
                   {2, "", true, false},    {2, "0", true, false},  {2, "x", false, false},
                   {3, "x", false, true},   {9, "", true, true},    {998, "", true, true}};
  for (const auto& P : Przypadki) {
    auto D = Nowy(P.Typ, Data);
    D->SetDataDod(Inna);
    D->SetDataPom(Inna);
    D->UstawTekst(119, P.Tekst119);
    D->UstawDatyPomocnicze();
    EXPECT_EQ(D->GetDataDod(), P.Dod ? Data : Inna) << P.Typ << " " << P.Tekst119;
    EXPECT_EQ(D->GetDataPom(), P.Pom ? Data : Inna) << P.Typ << " " << P.Tekst119;
  }
}

TEST_F(PrzedZapisem, WarehouseValuesAreWrittenOnlyForAStoredActiveDocument) {
  W.Sql->Exec(
      "insert into Dok (DokId, TypDok, MagId, Aktywny, NettoMag, PodatekMag, NettoMagUslugi, PodatekMagUslugi, "
      "Kwota5) values (7, 16, 1, 1, 0, 0, 0, 0, 0), (8, 16, 1, 0, 0, 0, 0, 0, 0);"
      "insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, CenaMag) values (7, 3, 1, 1, 0)");
  auto N = Nowy(16, Marzec31);
  Wyczysc();
  N->ZapiszWartosciMagazynowe(true, 0);
  auto I = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  I->Wczytaj(8);
  I->ZapiszWartosciMagazynowe(true, 0);
  EXPECT_TRUE(Wykonane.empty());

  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  D->Wczytaj(7);
  D->GetPozycje()->PrzejdzDoPozycji(0);
  D->GetPozycje()->SetCenaMag(2.125L);
  D->SetNettoMag(12.5L);
  D->SetKwota5(3);
  Wyczysc();
  D->ZapiszWartosciMagazynowe(true, EncodeDate(2026, 3, 5) + 0.5);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  ASSERT_EQ(Wykonane.size(), 2u);
  EXPECT_EQ(Wykonane[0], "update PozDok set CenaMag = 2.125\r\nwhere DokId = 7\r\nand   Kolejnosc = 3");
  EXPECT_NE(Wykonane[1].find("    Kwota12 = "), std::string::npos);
  EXPECT_NE(Wykonane[1].find("Zmiana = '2026/03/05 12:00:00'"), std::string::npos) << Wykonane[1];
  EXPECT_EQ(W.Scalar("select concat_ws('|', NettoMag, Kwota5) from Dok where DokId = 7"), "12.5000|3.0000");
  EXPECT_EQ(W.Scalar("select CenaMag from PozDok where DokId = 7"), "2.1250");
}

// Product 1 keeps 30 days and uses the profile that makes lots in the open
// period; the lot counter stands at 41 with the format "L/\N".
struct NumeryPartii : PrzedZapisem {
  NumeryPartii() {
    B->DodajWykrytyUpgrade(117, "Partie");
    WczytajTowary();
    W.Sql->Exec(
        "update Towar set ObslugaPartii = 1, TermWazn = 30 where TowId = 1;"
        "update Towar set ObslugaPartii = 0, TermWazn = 0 where TowId = 3;"
        "insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('ProfilePrtMag', 'A00_Nazwa', 'Zwykly'),"
        " ('ProfilePrtMag', 'A01_Nazwa', 'Partie'), ('ProfilePrtMag', 'A01_PartieWOkresieOtwartym', '1');");
    M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
};

TEST_F(NumeryPartii, NewLotsGetTheNextNumbersAndExpiryWhileGivenOnesStay) {
  W.Sql->Exec("insert into NumDok (TypNumeru, Licznik, Format) values (1001, 41, E'L/\\\\N')");
  auto D = Nowy(2, EncodeDate(2026, 3, 1) + 0.4);
  TDmHLVPozycjeDok* P = D->GetPozycje();
  P->WczytajPowiazaniaZPartiami();
  P->DodajPozycje(1);
  auto* L = P->PobierzRozbiciaPrtMag(true);
  DodajRozbiciePozycji(*L, M.get(), 1, -1);
  DodajRozbiciePozycji(*L, M.get(), 1, -1);
  (*L)[1]->NowaPartia.NrPartii = "WLASNY";
  DodajRozbiciePozycji(*L, M.get(), 1, 5);
  P->DodajPozycje(3);
  DodajRozbiciePozycji(*P->PobierzRozbiciaPrtMag(true), M.get(), 3, -1);
  D->NadajNumeryPartii();
  P->PrzejdzDoPozycji(0);
  L = P->PobierzRozbiciaPrtMag(false);
  EXPECT_EQ((*L)[0]->NowaPartia.NrPartii, "L/42");
  EXPECT_EQ((*L)[0]->NowaPartia.DataWazn, EncodeDate(2026, 3, 31));
  EXPECT_EQ((*L)[1]->NowaPartia.NrPartii, "WLASNY");
  EXPECT_EQ((*L)[2]->NowaPartia.NrPartii, "");
  EXPECT_EQ((*L)[2]->NowaPartia.DataWazn, 0);
  // The plain profile makes no lot numbers.
  P->PrzejdzDoPozycji(1);
  EXPECT_EQ((*P->PobierzRozbiciaPrtMag(false))[0]->NowaPartia.NrPartii, "");
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "42");
}

TEST_F(NumeryPartii, WithoutACounterFormatOnlyExpiryDatesAreSet) {
  auto D = Nowy(2, EncodeDate(2026, 3, 1));
  TDmHLVPozycjeDok* P = D->GetPozycje();
  P->WczytajPowiazaniaZPartiami();
  P->DodajPozycje(1);
  DodajRozbiciePozycji(*P->PobierzRozbiciaPrtMag(true), M.get(), 1, -1);
  Wyczysc();
  D->NadajNumeryPartii();
  auto* L = P->PobierzRozbiciaPrtMag(false);
  EXPECT_EQ((*L)[0]->NowaPartia.NrPartii, "");
  EXPECT_EQ((*L)[0]->NowaPartia.DataWazn, EncodeDate(2026, 3, 31));
  EXPECT_TRUE(Wykonane.empty());
}

// Warehouse 1 with products 1 and 3 and their stock rows; every save goes
// through the element save, which holds the transaction.
struct ZapisDokumentu : PrzedZapisem {
  ZapisDokumentu() {
    WczytajTowary();
    W.Sql->Exec(
        "insert into Magazyn (MagId, Nazwa) values (1, 'M1'), (2, 'M2');"
        "insert into Istw (MagId, TowId, StanMag) values (1, 1, 100), (1, 3, 50), (2, 1, 0);");
    M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  const TDateTime Dzien = EncodeDate(2026, 5, 7);
  std::unique_ptr<TDmHLVDokument> Dokument(int16_t typ, std::initializer_list<std::pair<int, long double>> linie) {
    auto D = Nowy(typ, Dzien);
    TDmHLVPozycjeDok* P = D->GetPozycje();
    for (auto [TowId, Ilosc] : linie) {
      P->DodajPozycje(TowId);
      P->UstawPozycjeCena(2.5L, Ilosc, 0);
      P->SetTypPoz(typ == 49 ? 0 : 1);
    }
    return D;
  }
  std::unique_ptr<TDmHLVDokument> Wczytany(int id) {
    auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
    D->Wczytaj(id);
    return D;
  }
  std::string Stany() { return W.Scalar("select string_agg(concat_ws(':', MagId, TowId, StanMag::numeric(19,3)), ' ' order by MagId, TowId) from Istw"); }
  std::string Stan() {
    return W.Scalar(
        "select concat_ws('|', (select count(*) from Dok), (select count(*) from PozDok), (select count(*) from "
        "Partia), (select count(*) from Zmiana), (select string_agg(TypNumeru || '=' || Licznik, ',' order by "
        "TypNumeru) from NumDok))") + " " + Stany();
  }
  int Kod(const std::function<void()>& f) {
    try {
      f();
      return 0;
    } catch (const EHLVWDError& E) {
      return E.Code;
    }
  }
};

TEST_F(ZapisDokumentu, AShopOrderIsStoredWithItsNumberLinesAndLotDataAndMovesNoStock) {
  const std::string Przed = Stany();
  auto D = Dokument(49, {{1, 2}, {3, 1.5L}, {1, 4}});
  D->SetWyroznikNumeru("WWW");
  TDmHLVPozycjeDok* P = D->GetPozycje();
  for (int i = 0; i < 3; ++i) {
    P->PrzejdzDoPozycji(i);
    THLVDodatkoweDanePozycji* E = P->GetDodatkoweDane();
    E->TypPartii = 3;
    E->Cecha1 = " uwaga " + std::to_string(i);
    E->Cecha2 = "druga";
    P->SetStawka(i == 1 ? 500 : 2300);
  }
  for (auto [Znaczenie, Tekst] : {std::pair<uint8_t, const char*>{17, "klient"}, {71, "dostawa"}, {96, "uwagi"},
                                  {117, "WWW/7"}})
    D->UstawTekst(Znaczenie, Tekst);
  // The order's sums and VAT breakdown, as the import computes them.
  P->PrzeliczDokument(false, nullptr, 0);
  Wyczysc();
  const int Id = D->Zapisz();
  // A new document reads none of its stored rows and sends its lines and
  // their lot data in one statement each.
  EXPECT_EQ(Zapisy("PozDok").size(), 1u);
  EXPECT_EQ(Zapisy("Partia").size(), 1u);
  for (const std::string& Q : Otwarte)
    for (const char* T : {"PozDok", "TekstPoz", "RozPrtMag", "Partia"})
      EXPECT_EQ(Q.find(std::string("from ") + T), std::string::npos) << Q;
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Scalar("select concat_ws('|', KolejnyWDniu, NrDok, TypDok) from Dok where DokId = " + std::to_string(Id)),
            "1|WWW|49");
  EXPECT_EQ(D->GetKolejnyWDniu(), 1);
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws(':', Kolejnosc, NrPozycji, TowId), ' ' order by Kolejnosc) from "
                     "PozDok where DokId = " + std::to_string(Id)),
            "1:1:1 2:2:3 3:3:1");
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws(':', Kolejnosc, TypPartii, TowId, Pozostalo, Cecha1, Cecha2), ' ' "
                     "order by Kolejnosc) from Partia where DokId = " + std::to_string(Id)),
            "1:3:1:2.0000:uwaga 0:druga 2:3:3:1.5000:uwaga 1:druga 3:3:1:4.0000:uwaga 2:druga");
  EXPECT_EQ(W.Scalar("select string_agg(Znaczenie || ':' || Tekst, ' ' order by Znaczenie) from TekstDok where DokId = " +
                     std::to_string(Id)),
            "17:klient 71:dostawa 96:uwagi 117:WWW/7");
  // One VAT row per rate, adding up to the header's sums.
  EXPECT_EQ(W.Scalar("select string_agg(Stawka::text, ' ' order by Stawka) from RozbicieDok where DokId = " +
                     std::to_string(Id)),
            "500 2300");
  EXPECT_EQ(W.Scalar("select sum(Netto) || '|' || sum(Podatek) from RozbicieDok where DokId = " + std::to_string(Id)),
            W.Scalar("select Netto || '|' || Podatek from Dok where DokId = " + std::to_string(Id)));
  EXPECT_EQ(Zmiany(401, Id), 1);
  const std::string Opis = TekstZmiany(401, Id);
  EXPECT_EQ(Opis.substr(0, 27), "49(ZAM_ODB)/'WWW'/20260507/") << Opis;
  EXPECT_EQ(Opis.size(), 40u);
  EXPECT_EQ(Stany(), Przed);
  auto D2 = Dokument(49, {{1, 1}});
  const int Id2 = D2->Zapisz();
  EXPECT_EQ(W.Scalar("select concat_ws('|', KolejnyWDniu, NrDok) from Dok where DokId = " + std::to_string(Id2)),
            "2|ZAM/ODB/26/2");
}

// The query time-out costs an order save at most the one setting before its
// transaction and none inside it, with lots or without (the server's log of
// the session, saves back to back as the import runs them).
TEST_F(ZapisDokumentu, AnOrderSaveSetsTheQueryTimeoutOnlyBeforeItsTransaction) {
  B->GetBaza()->SetQueryTimeout(60);
  const std::string Log = hlvtest::RequireEnv("HLV_TEST_PGHOST", "PostgreSQL") + "/server.log";
  std::string Sesja;
  {
    TKMQuery Q(nullptr);
    B->PowiazQuery(&Q);
    Q.GetSQL()->SetText("select pg_backend_pid() as pid");
    Q.Open();
    Sesja = "[" + Q.FieldByName("pid")->GetAsString() + "]";
  }
  for (const bool Partie : {false, true}) {
    SCOPED_TRACE(Partie ? "with lots" : "without lots");
    B->ExecSQL("set log_statement = 'all'");
    const auto Od = std::filesystem::file_size(Log);
    constexpr int Zapisy = 3;
    for (int n = 0; n < Zapisy; ++n) {
      auto D = Dokument(49, {{1, 2}, {3, 1.5L}});
      D->SetWyroznikNumeru("WWW");
      for (int i = 0; Partie && i < 2; ++i) {
        D->GetPozycje()->PrzejdzDoPozycji(i);
        D->GetPozycje()->GetDodatkoweDane()->TypPartii = 3;
        D->GetPozycje()->GetDodatkoweDane()->Cecha1 = "uwaga";
      }
      D->Zapisz();
    }
    B->ExecSQL("set log_statement = 'none'");
    std::ifstream In(Log);
    In.seekg(static_cast<std::streamoff>(Od));
    int Transakcje = 0, Ustawienia = 0, WTransakcji = 0;
    bool W = false;
    std::string Przebieg;
    for (std::string L; std::getline(In, L);) {
      // A statement, sent whole or through the extended protocol.
      size_t P = L.find("LOG:  statement: ");
      if (P == std::string::npos) P = L.find("LOG:  execute ");
      if (L.find(Sesja) == std::string::npos || P == std::string::npos) continue;
      const std::string T = L.substr(L.find(": ", P + 6) + 2);
      Przebieg += T + "\n";
      // The driver's own transaction around a cursor it reads a query
      // through is not a save's.
      if (T.rfind("BEGIN", 0) == 0 && T.rfind("BEGIN;declare", 0) != 0) {
        W = true;
        ++Transakcje;
      }
      if (T.find("statement_timeout") != std::string::npos) {
        ++Ustawienia;
        if (W) ++WTransakcji;
      }
      const std::string Koniec = T.size() >= 8 ? T.substr(T.size() - 8) : T;
      if (Koniec == "ROLLBACK" || Koniec.find("COMMIT") != std::string::npos) W = false;
    }
    EXPECT_EQ(Transakcje, Zapisy) << Przebieg;
    EXPECT_EQ(WTransakcji, 0) << Przebieg;
    EXPECT_LE(Ustawienia, Transakcje) << Przebieg;
  }
}

// A full recomputation of a stored document rebuilds its breakdown from the
// lines alone; one from a later line adds to the stored breakdown.
TEST_F(ZapisDokumentu, AStoredDocumentsRecomputationRebuildsOrExtendsItsStoredBreakdown) {
  const int Id = Dokument(2, {{1, 4}})->Zapisz();
  W.Sql->Exec("delete from RozbicieDok where DokId = " + std::to_string(Id) +
              "; insert into RozbicieDok (DokId, Stawka, Netto, Podatek, NettoDet, PodatekDet) values (" +
              std::to_string(Id) + ", 800, 50, 4, 0, 0)");
  auto Stawki = [](TDmHLVDokument* D) {
    std::string S;
    TDmHLVRozbicieDok* R = D->GetRozbicie();
    for (int i = 0; i < R->GetIloscStawek(); ++i)
      S += std::to_string(R->GetStawka(i)) + ":" + TxfTools(R->GetNetto(i)).ToDBField(0, 2) + " ";
    return S;
  };
  auto Z = Wczytany(Id);
  const std::string Linie = [&] {
    Z->GetPozycje()->PrzeliczDokument(false, nullptr, 0);
    return Stawki(Z.get());
  }();
  EXPECT_EQ(Linie.find("800:"), std::string::npos) << Linie;
  EXPECT_NE(Linie.find(":10 "), std::string::npos) << Linie;
  Z = Wczytany(Id);
  Z->GetPozycje()->PrzeliczDokument(false, nullptr, 1);
  EXPECT_EQ(Stawki(Z.get()), "800:50 ");
}

TEST_F(ZapisDokumentu, AFailedSaveLeavesNoRowAndNoCounterMoved) {
  auto Zapisany = Dokument(49, {{1, 2}});
  Zapisany->GetPozycje()->GetDodatkoweDane()->TypPartii = 3;
  const int Id = Zapisany->Zapisz();
  const std::string Przed = Stan();
  // Inside the closed period.
  W.Sql->Exec("update Konfig set ParWartosc = '20260601' where ParNazwa = 'KoniecOkresuZamknietego'");
  auto D = Dokument(49, {{1, 2}});
  EXPECT_EQ(Kod([&] { D->Zapisz(); }), 2945);
  EXPECT_EQ(Stan(), Przed);
  W.Sql->Exec("delete from Konfig where ParNazwa = 'KoniecOkresuZamknietego'");
  // A stock change out of range, found after the header and the lines were written.
  auto PZ = Dokument(2, {{1, 2}, {1, 2}});
  for (int i = 0; i < 2; ++i) {
    PZ->GetPozycje()->PrzejdzDoPozycji(i);
    PZ->GetPozycje()->QLinie->FieldByName("IloscPlus")->SetAsExtended(5e10L);
  }
  EXPECT_EQ(Kod([&] { PZ->Zapisz(); }), 2006);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Stan(), Przed);
  // A lot line another document settled cannot go.
  W.Sql->Exec("insert into RozliczeniePartii (RozDokId, RozKolejnosc, PrtDokId, PrtKolejnosc, Rozliczenie) values "
              "(900, 1, " + std::to_string(Id) + ", 1, 0.5)");
  auto Z = Wczytany(Id);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UsunPozycje();
  try {
    Z->Zapisz();
    ADD_FAILURE() << "saved";
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2045);
    EXPECT_EQ(E.Tekst, "id dokumentu rozliczającego: 900, id towaru: 1");
  }
  EXPECT_EQ(Stan(), Przed);
}

TEST_F(ZapisDokumentu, OnlyDifferencesAreWrittenAndRemovedLinesRenumberTheRest) {
  auto D = Dokument(2, {{1, 2}, {3, 1}, {1, 4}});
  const int Id = D->Zapisz();
  EXPECT_EQ(Stany(), "1:1:106.000 1:3:51.000 2:1:0.000");
  auto Z = Wczytany(Id);
  Z->GetPozycje();
  Wyczysc();
  Z->Zapisz();
  EXPECT_TRUE(Zapisy("PozDok").empty());
  EXPECT_TRUE(Zapisy("Istw").empty());
  EXPECT_EQ(Stany(), "1:1:106.000 1:3:51.000 2:1:0.000");
  W.Sql->Exec("insert into Regula (Typ, Priorytet, Zmiana, Aktywny) values (0, 0, now(), 1);"
              "insert into RegulaPozDok (DokId, Kolejnosc, RegulaId, Typ) select " + std::to_string(Id) +
              ", 2, max(RegulaId), 0 from Regula");
  Z = Wczytany(Id);
  Z->GetPozycje()->PrzejdzDoPozycji(1);
  Z->GetPozycje()->UsunPozycje();
  Wyczysc();
  Z->Zapisz();
  EXPECT_EQ(Zapisy("PozDok").size(), 2u);
  EXPECT_EQ(Zapisy("RegulaPozDok").size(), 1u);
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws(':', Kolejnosc, NrPozycji), ' ' order by Kolejnosc) from PozDok "
                     "where DokId = " + std::to_string(Id)),
            "1:1 3:2");
  EXPECT_EQ(W.Count("select count(*) from RegulaPozDok"), 0);
  EXPECT_EQ(Stany(), "1:1:106.000 1:3:50.000 2:1:0.000");
}

TEST_F(ZapisDokumentu, StockMovesOncePerProductFollowsTheWarehouseAndLeavesWithDeactivation) {
  auto D = Dokument(2, {{1, 2}, {1, 3}});
  Wyczysc();
  const int Id = D->Zapisz();
  EXPECT_EQ(Zapisy("Istw").size(), 1u);
  EXPECT_EQ(Stany(), "1:1:105.000 1:3:50.000 2:1:0.000");
  auto Z = Wczytany(Id);
  Z->SetMagId(2);
  Z->Zapisz();
  EXPECT_EQ(Stany(), "1:1:100.000 1:3:50.000 2:1:5.000");
  Z = Wczytany(Id);
  Z->SetAktywny(false);
  Z->Zapisz();
  EXPECT_EQ(Stany(), "1:1:100.000 1:3:50.000 2:1:0.000");
  EXPECT_EQ(Zmiany(404, Id), 2);
  EXPECT_EQ(Zmiany(402, Id), 1);
}

TEST_F(ZapisDokumentu, AMarkedDocumentStoresMarkedLinesMovesNoStockAndGetsItsLinesBack) {
  auto D = Dokument(2, {{1, 2}});
  D->Query->FieldByName("TypDok")->SetAsInteger(10002);
  const int Id = D->Zapisz();
  EXPECT_EQ(W.Scalar("select TypPoz from PozDok where DokId = " + std::to_string(Id)), "101");
  EXPECT_EQ(D->GetPozycje()->QLinie->FieldByName("TypPoz")->GetAsInteger(), 1);
  EXPECT_EQ(Stany(), "1:1:100.000 1:3:50.000 2:1:0.000");
  auto Z = Wczytany(Id);
  EXPECT_EQ(Z->GetPozycje()->QLinie->FieldByName("TypPoz")->GetAsInteger(), 101);
  // Lines read back marked are not marked twice.
  Wyczysc();
  Z->Zapisz();
  EXPECT_TRUE(Zapisy("PozDok").empty());
  EXPECT_EQ(W.Scalar("select TypPoz from PozDok where DokId = " + std::to_string(Id)), "101");
  EXPECT_EQ(Z->GetPozycje()->QLinie->FieldByName("TypPoz")->GetAsInteger(), 1);
  Z = Wczytany(Id);
  Z->GetPozycje()->QLinie->FieldByName("IloscPlus")->SetAsExtended(3);
  // The stored lines cannot be read: the save fails after it marked the lines.
  W.Sql->Exec("alter table Partia rename to PartiaX");
  EXPECT_ANY_THROW(Z->Zapisz());
  EXPECT_EQ(Z->GetPozycje()->QLinie->FieldByName("TypPoz")->GetAsInteger(), 1);
}

TEST_F(ZapisDokumentu, WithTheInstallationSwitchOnASaveIsCheckedAgainstTheDatabase) {
  {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true));
    R.WriteInteger("WeryfikacjaPozycji", 1);
  }
  // The switch is read when the parameter module starts.
  ASSERT_FALSE(M->WeryfikacjaPozycji);
  M.reset();
  M = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  ASSERT_TRUE(M->WeryfikacjaPozycji);
  M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  // A line without a product is not written, and not expected either.
  auto D = Dokument(2, {{1, 2}, {3, 1}, {-1, 1}});
  D->GetPozycje()->PrzejdzDoPozycji(1);
  D->GetPozycje()->GetDodatkoweDane()->TypPartii = 3;
  const int Id = D->Zapisz();
  auto Z = Wczytany(Id);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UsunPozycje();
  Z->SetMagId(2);
  Z->Zapisz();
  EXPECT_EQ(Stany(), "1:1:100.000 1:3:50.000 2:1:0.000 2:3:1.000");
  // A stored settlement of a line that does not hold its own stays and is not
  // held against the save.
  W.Sql->Exec("insert into RozliczeniePartii (RozDokId, RozKolejnosc, PrtDokId, PrtKolejnosc, Rozliczenie) values (" +
              std::to_string(Id) + ", 2, 900, 1, 0.5)");
  Z = Wczytany(Id);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UstawPozycjeCena(3, 1, 0);
  Z->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from RozliczeniePartii where RozDokId = " + std::to_string(Id)), 1);
  const std::string Przed = Stan();
  W.Sql->Exec(
      "create function podmien_cene() returns trigger language plpgsql as $$ begin new.CenaPoRab := new.CenaPoRab + "
      "0.0001; return new; end $$;"
      "create trigger podmien_cene before insert on PozDok for each row execute function podmien_cene();");
  auto Zly = Dokument(2, {{1, 2}});
  try {
    Zly->Zapisz();
    ADD_FAILURE() << "saved";
  } catch (const EHLVWDError&) {
    ADD_FAILURE() << "wrong kind of error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "Weryfikacja pozycji, PorownajPoZapisie: niezgodność pola CenaPoRab");
  }
  EXPECT_EQ(Stan(), Przed);
}

TEST_F(ZapisDokumentu, AReceiptMovesTheWarehousePriceByMovingAverageOncePerProduct) {
  W.Sql->Exec("update Istw set CenaMag = 2 where MagId = 1 and TowId = 1; update Towar set CenaEw = 2 where TowId = 1");
  auto D = Dokument(2, {{1, 2}, {3, 0}, {1, 3}});
  Wyczysc();
  D->Zapisz();
  EXPECT_EQ(Zapisy("ISTW").size(), 1u);
  EXPECT_EQ(W.Scalar("select CenaMag from Istw where MagId = 1 and TowId = 1"), "2.0238");
  EXPECT_EQ(W.Scalar("select CenaEw from Towar where TowId = 1"), "2.5000");
  EXPECT_EQ(TekstZmiany(212, 1), "MagId = 1, z 2 na 2,0238 netto");
  EXPECT_EQ(TekstZmiany(211, 1), "z 2 na 2,5 netto");
  // An issue moves no price.
  Wyczysc();
  Dokument(5, {{1, 1}})->Zapisz();
  EXPECT_TRUE(Zapisy("ISTW").empty());
  EXPECT_EQ(Zmiany(212, 1), 1);
}

TEST_F(ZapisDokumentu, AnUpdateRewritesAdditionalContractorsAndKeepsText39) {
  W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (5, 'K5'), (6, 'K6') on conflict do nothing");
  auto D = Dokument(49, {{1, 1}});
  D->GetDodatkowiKontrahenci()->Add(5);
  D->UstawTekst(39, "stały");
  D->UstawTekst(17, "stary");
  const int Id = D->Zapisz();
  auto Z = Wczytany(Id);
  Z->GetDodatkowiKontrahenci()->Add(6);
  Z->UstawTekst(17, "nowy");
  Z->UstawTekst(39, "inny");
  Z->Zapisz();
  EXPECT_EQ(W.Scalar("select string_agg(Znaczenie || ':' || KontrId, ' ' order by Znaczenie) from DokDodKth"),
            "1000:5 1001:6");
  EXPECT_EQ(W.Scalar("select string_agg(Znaczenie || ':' || Tekst, ' ' order by Znaczenie) from TekstDok"),
            "17:nowy 39:stały");
}

TEST_F(ZapisDokumentu, AReceiptWithoutStockMovesItsLinksToCode2AndDropsThoseWithATwin) {
  B->DodajWykrytyUpgrade(117, "Partie");
  W.Sql->Exec("update Towar set ObslugaPartii = 0 where TowId in (1, 3)");
  auto D = Dokument(2, {{1, 2}, {3, 1}});
  const int Id = D->Zapisz();
  const std::string I = std::to_string(Id);
  W.Sql->Exec("delete from RozPrtMag; insert into PrtMag (TowId, PMId, MagId, Status, CenaZak, Stawka, Pozostalo, "
              "Zmiana) values (1, 1, 1, 1, 2.5, 2300, 9, now()), (3, 1, 1, 1, 2.5, 2300, 9, now());"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
              " (1, 1, 1, " + I + ", 1, null), (1, 1, 0, " + I + ", 1, 2), (3, 1, 0, " + I + ", 2, 1),"
              " (3, 1, 2, " + I + ", 2, 1)");
  auto Z = Wczytany(Id);
  Z->UstawTekst(119, "0");
  Z->GetPozycje();
  Z->TrybZapisu = 1;
  Z->Zapisz();
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws(':', TowId, Znaczenie, Kolejnosc), ' ' order by TowId, Znaczenie) "
                     "from RozPrtMag"),
            "1:1:1 1:2:1 3:2:2");
  // The lots no longer count the quantities as open.
  EXPECT_EQ(W.Scalar("select string_agg(Pozostalo::text, ' ' order by TowId) from PrtMag"), "0.0000 0.0000");
}

TEST_F(ZapisDokumentu, AReceiptRecordsItsGoodsAsSuppliedSkippingThoseWithASupplierBlock) {
  W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (5, 'K5') on conflict do nothing;"
              "update Towar set CKU = 'C', BlokDostawcow = 1 where TowId = 3");
  // Only a shop of a network knows supplier blocks.
  M->IleSklepowWSieci = 5;
  M->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  auto D = Dokument(2, {{1, 2}, {3, 1}, {2, 1}, {1, 1}});
  D->SetKontrId(5);
  D->Zapisz();
  EXPECT_EQ(W.Scalar("select string_agg(TowId::text, ' ' order by TowId) from Dostawca where KontrId = 5"), "1 2");
  // Issues link no supplier.
  W.Sql->Exec("delete from Dostawca");
  auto WZ = Dokument(5, {{1, 2}});
  WZ->SetKontrId(5);
  WZ->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Dostawca"), 0);
}

TEST_F(ZapisDokumentu, PurchasePriceBlocksHoldUnlessTheLinePriceIsWithinTheHeadOfficesMargin) {
  W.Sql->Exec("update Towar set CKU = 'C', BlokCenyZak = 1, CenaEw = 2 where TowId = 1");
  auto D = Dokument(2, {{1, 2}, {3, 1}});
  std::set<int32_t> Wynik;
  EXPECT_EQ(D->GetPozycje()->PobierzTowaryZBlokadaCenZakupu(Wynik, false), 0);
  M->IleSklepowWSieci = 5;
  M->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  EXPECT_EQ(D->GetPozycje()->PobierzTowaryZBlokadaCenZakupu(Wynik, false), 1);
  EXPECT_EQ(Wynik, std::set<int32_t>{1});
  // The line's 2.50 against 2.00: outside 20 %, inside 30 %.
  for (auto [Procent, Ile] : {std::pair<const char*, int>{"0.2", 1}, {"0.3", 0}}) {
    W.Sql->Exec(std::string("delete from Konfig where ParGrupa = 'PoleceniaZCentrali';"
                            "insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('PoleceniaZCentrali', "
                            "'MarginesProcBlokCenyZak', '") + Procent + "')");
    EXPECT_EQ(D->GetPozycje()->PobierzTowaryZBlokadaCenZakupu(Wynik, true), Ile) << Procent;
  }
}

TEST_F(ZapisDokumentu, OpeningStockIsReadOnceAndKept) {
  auto D = Dokument(5, {{1, 1}});
  TDmHLVPozycjeDok* P = D->GetPozycje();
  long double Stan = -1;
  EXPECT_FALSE(P->PobierzStanPoczatkowy(1, Stan, -1));
  EXPECT_EQ(Stan, 0);
  EXPECT_FALSE(P->PobierzStanPoczatkowy(1, Stan, 1));
  EXPECT_EQ(Stan, 100);
  W.Sql->Exec("update Istw set StanMag = 7");
  EXPECT_TRUE(P->PobierzStanPoczatkowy(1, Stan, 1));
  EXPECT_EQ(Stan, 100);
  EXPECT_TRUE(P->PobierzStanPoczatkowy(1, Stan, -1));
  EXPECT_EQ(Stan, 100);
  // Only looking adds no product.
  EXPECT_FALSE(P->PobierzStanPoczatkowy(3, Stan, -1));
  EXPECT_FALSE(P->PobierzStanPoczatkowy(3, Stan, 1));
  EXPECT_EQ(Stan, 7);
  // A product without a stock row starts at 0.
  EXPECT_FALSE(P->PobierzStanPoczatkowy(4, Stan, 1));
  EXPECT_TRUE(P->PobierzStanPoczatkowy(4, Stan, 1));
  EXPECT_EQ(Stan, 0);
}

TEST_F(ZapisDokumentu, Mode8WritesOnlyTheHeaderAndMode1SkipsChecksLinksAndTexts) {
  W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (5, 'K5') on conflict do nothing");
  auto D = Dokument(2, {{1, 2}});
  D->SetKontrId(5);
  D->UstawTekst(17, "tekst");
  const int Id = D->Zapisz();
  const std::string Przed = Stany();

  auto Z = Wczytany(Id);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UstawPozycjeCena(2.5L, 5, 0);
  Z->UstawTekst(17, "inny");
  Z->SetOpcja2(1);
  Z->TrybZapisu = 8;
  Wyczysc();
  Z->Zapisz();
  ASSERT_EQ(Wykonane.size(), 1u);
  EXPECT_EQ(Wykonane[0].substr(0, 22), "update Dok set\r\n    Uz");
  EXPECT_EQ(W.Scalar("select Opcja2 from Dok where DokId = " + std::to_string(Id)), "1");
  EXPECT_EQ(W.Scalar("select Tekst from TekstDok where Znaczenie = 17"), "tekst");
  EXPECT_EQ(Stany(), Przed);

  // Mode 1 saves inside the closed period, keeps the author, link rows and
  // texts, saves the lines and logs 404 only.
  W.Sql->Exec("update Konfig set ParWartosc = '20260601' where ParNazwa = 'KoniecOkresuZamknietego'");
  Z = Wczytany(Id);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UstawPozycjeCena(2.5L, 5, 0);
  Z->UstawTekst(17, "inny");
  Z->SetUzId(7);
  Z->SetAktywny(false);
  Z->TrybZapisu = 1;
  Wyczysc();
  Z->Zapisz();
  EXPECT_EQ(Wykonane[0].find("UzId"), std::string::npos);
  for (const char* T : {"DokKasa", "DokKontr", "Zaleznosc", "TekstDok"}) EXPECT_TRUE(Zapisy(T).empty()) << T;
  EXPECT_EQ(Zapisy("PozDok").size(), 1u);
  EXPECT_EQ(W.Scalar("select concat_ws('|', UzId, Aktywny) from Dok where DokId = " + std::to_string(Id)), "1|0");
  EXPECT_EQ(Zmiany(404, Id), 1);
  EXPECT_EQ(Zmiany(402, Id), 0);
  // The stored state is the document's own: inactive before and after, so no stock moves.
  EXPECT_EQ(Stany(), Przed);
}

// A payment settling the customer invoices 901..903 (paid 0, 50, 0).
struct ZapisRozliczen : ZapisDokumentu {
  ZapisRozliczen() {
    W.Sql->Exec(
        "insert into Dok (DokId, TypDok, Data, NrDok, Aktywny, DoZaplaty, Zaplacono) overriding system value values "
        "(901, 33, '2026-05-01', 'FV/1', 1, 100, 0), (902, 33, '2026-05-02', 'FV/2', 1, 200, 50), "
        "(903, 33, '2026-05-03', 'FV/3', 1, 300, 0)");
  }
  void Rozlicz(TDmHLVDokument* d, int pozycja, int dokId, long double kwota) {
    TDmHLVListaDokumentowRozliczanych* L = d->GetListaRozliczanych();
    if (pozycja < 0)
      L->DodajWiersz(dokId);
    else
      L->SetPozycja(pozycja);
    UstawKwoteWPolu(L->Query->FieldByName("Rozliczenie"), kwota);
  }
  std::unique_ptr<TDmHLVDokument> Platnosc(std::initializer_list<std::pair<int, long double>> rozliczenia) {
    auto D = Nowy(51, Dzien);
    for (auto [DokId, Kwota] : rozliczenia) Rozlicz(D.get(), -1, DokId, Kwota);
    return D;
  }
  // The statement the save failed on; empty when it saved.
  std::string Blad(TDmHLVDokument* d) {
    Wyczysc();
    try {
      d->Zapisz();
      return "";
    } catch (const Exception&) {
      return Wykonane.empty() ? "?" : Wykonane.back();
    }
  }
  // The payment's links and the invoices' paid totals.
  std::string Rozliczenia(int id) {
    return W.Scalar("select coalesce(string_agg(Kolejnosc || ':' || RozliczanyDokId || '=' || Rozliczenie, ' ' order "
                    "by Kolejnosc), '') from Rozlicza where DokId = " + std::to_string(id)) +
           " | " + W.Scalar("select string_agg(Zaplacono::text, ',' order by DokId) from Dok where DokId > 900");
  }
  // Statements of the settlement save: the links and the settled invoices.
  int ZapisyRozliczen() {
    int N = 0;
    for (const std::string& S : Wykonane)
      if (S.find("Rozlicza") != std::string::npos || S.find("where DokId = 90") != std::string::npos) ++N;
    return N;
  }
};

TEST_F(ZapisRozliczen, APaymentStoresItsLinksAndEveryUpdateCorrectsThePaidTotals) {
  auto D = Platnosc({{901, 100}, {902, 30}});
  const int Id = D->Zapisz();
  EXPECT_EQ(Rozliczenia(Id), "1:901=100.0000 2:902=30.0000 | 100.0000,80.0000,0.0000");

  // Unchanged, with or without the links read: no settlement statement.
  for (bool ZLinkami : {false, true}) {
    auto Z = Wczytany(Id);
    if (ZLinkami) {
      EXPECT_EQ(Z->GetListaRozliczanych()->GetLiczbaElementow(), 2);
    }
    Wyczysc();
    Z->Zapisz();
    EXPECT_EQ(ZapisyRozliczen(), 0) << ZLinkami;
    EXPECT_FALSE(Wykonane.empty());
  }
  auto Z = Wczytany(Id);
  Rozlicz(Z.get(), 1, 902, 50);
  Rozlicz(Z.get(), -1, 903, 0.01L);
  Z->Zapisz();
  EXPECT_EQ(Rozliczenia(Id), "1:901=100.0000 2:902=50.0000 3:903=0.0100 | 100.0000,100.0000,0.0100");

  // A new date rewrites even unchanged links, leaving the totals where they were.
  Z = Wczytany(Id);
  Z->GetListaRozliczanych();
  Z->SetData(Dzien + 1);
  Wyczysc();
  Z->Zapisz();
  EXPECT_EQ(Zapisy("Rozlicza").size(), 4u);
  EXPECT_EQ(Rozliczenia(Id), "1:901=100.0000 2:902=50.0000 3:903=0.0100 | 100.0000,100.0000,0.0100");

  // Cancelling takes the amounts off without the links being read; restoring
  // puts them back.
  Z = Wczytany(Id);
  Z->SetAktywny(false);
  Z->Zapisz();
  EXPECT_EQ(Rozliczenia(Id), "1:901=100.0000 2:902=50.0000 3:903=0.0100 | 0.0000,50.0000,0.0000");
  Z = Wczytany(Id);
  Z->SetAktywny(true);
  Z->Zapisz();
  EXPECT_EQ(Rozliczenia(Id), "1:901=100.0000 2:902=50.0000 3:903=0.0100 | 100.0000,100.0000,0.0100");

  // The group change of a flag leaves even edited links alone.
  Z = Wczytany(Id);
  Rozlicz(Z.get(), 0, 901, 60);
  Z->SetOpcja2(1);
  Z->TrybZapisu = 8;
  Wyczysc();
  Z->Zapisz();
  EXPECT_EQ(ZapisyRozliczen(), 0);
  EXPECT_EQ(Rozliczenia(Id), "1:901=100.0000 2:902=50.0000 3:903=0.0100 | 100.0000,100.0000,0.0100");
}

TEST_F(ZapisRozliczen, ACorrectionSettlesWithANegativeAmountAndANewDocumentWithZeroAmountsTouchesNoTotal) {
  auto K = Nowy(34, Dzien);
  Rozlicz(K.get(), -1, 902, -20);
  const int Id = K->Zapisz();
  EXPECT_EQ(Rozliczenia(Id), "1:902=-20.0000 | 0.0000,30.0000,0.0000");
  auto D = Platnosc({{901, 0}, {903, 0}});
  Wyczysc();
  const int Id0 = D->Zapisz();
  EXPECT_EQ(Zapisy("Rozlicza").size(), 2u);
  EXPECT_EQ(ZapisyRozliczen(), 2);
  EXPECT_EQ(Rozliczenia(Id0), "1:901=0.0000 2:903=0.0000 | 0.0000,30.0000,0.0000");
}

TEST_F(ZapisRozliczen, ASettlementTheServerRefusesUndoesTheWholeSave) {
  auto D = Platnosc({{901, 100}, {902, 30}});
  const int Id = D->Zapisz();
  // No invoice may be paid more than 150.
  W.Sql->Exec("alter table Dok add constraint ZaplaconoDo150 check (Zaplacono <= 150)");
  const std::string Przed = Stan() + " " + Rozliczenia(Id);

  auto N = Platnosc({{903, 10}, {902, 120}});
  EXPECT_EQ(Blad(N.get()), "update Dok set\r\n Zaplacono = Zaplacono + 120.0,\r\n Zmiana = getdate()\r\nwhere DokId = 902");
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Stan() + " " + Rozliczenia(Id), Przed);
  EXPECT_EQ(W.Count("select count(*) from Rozlicza where DokId <> " + std::to_string(Id)), 0);

  auto Z = Wczytany(Id);
  Z->SetOpcja2(1);
  Rozlicz(Z.get(), 0, 901, 40);
  Rozlicz(Z.get(), 1, 902, 120);
  EXPECT_EQ(Blad(Z.get()), "update Dok set\r\n Zaplacono = Zaplacono + 120.0,\r\n Zmiana = getdate()\r\nwhere DokId = 902");
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Stan() + " " + Rozliczenia(Id), Przed);
  EXPECT_EQ(W.Scalar("select Opcja2 from Dok where DokId = " + std::to_string(Id)), "0");
}

// Lots in use: product 1 settles in the open period, product 3 does not.
struct ZapisZPartiami : ZapisDokumentu {
  ZapisZPartiami() {
    B->DodajWykrytyUpgrade(117, "Partie");
    W.Sql->Exec(
        "update Towar set ObslugaPartii = 1 where TowId = 1; update Towar set ObslugaPartii = 0 where TowId = 3;"
        "insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('ProfilePrtMag', 'A00_Nazwa', 'Zwykly'),"
        " ('ProfilePrtMag', 'A01_Nazwa', 'Partie'), ('ProfilePrtMag', 'A01_PartieWOkresieOtwartym', '1')");
    M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  std::string Linki(int id) {
    return W.Scalar("select coalesce(string_agg(concat_ws(':', Kolejnosc, TowId, PMId, Znaczenie, trim_scale(IloscPrt)),"
                    " ' ' order by Kolejnosc, TowId, PMId, Znaczenie), '') from RozPrtMag where DokId = " +
                    std::to_string(id));
  }
  std::string Partie() {
    return W.Scalar("select coalesce(string_agg(concat_ws(':', TowId, PMId, Status, trim_scale(Pozostalo),"
                    " trim_scale(CenaZak), NrPartii), ' ' order by TowId, PMId), '') from PrtMag");
  }
  std::string Ceny(int id) {
    return W.Scalar("select string_agg(concat_ws(':', Kolejnosc, trim_scale(CenaMag), trim_scale(Netto)), ' '"
                    " order by Kolejnosc) from PozDok where DokId = " + std::to_string(id));
  }
  std::unique_ptr<TDmHLVDokument> Wydanie(long double ilosc) {
    auto D = Dokument(5, {{1, 0}});
    D->GetPozycje()->UstawPozycjeCena(9, 0, ilosc);
    return D;
  }
};

TEST_F(ZapisZPartiami, SavedLinesSettleAgainstLotsAndTakeTheirPricesAndEveryResaveWritesOnlyTheDifference) {
  // A receipt names its lot: the save makes it with its texts.
  auto PZ = Dokument(2, {{1, 10}});
  // The first reading empties the breakdowns, so it comes before the entries.
  PZ->GetPozycje()->WczytajPowiazaniaZPartiami();
  THLVRozPrtMagJednejPoz* Nowa = PobierzRozbiciePozycji(
      *PZ->GetPozycje()->PobierzRozbiciaPrtMag(true),
      DodajRozbiciePozycji(*PZ->GetPozycje()->PobierzRozbiciaPrtMag(true), M.get(), 1, -1));
  Nowa->IloscPrt = 10;
  Nowa->NowaPartia.NrPartii = "ABC";
  UstawSzczegolWLiscie(*Nowa->NowaPartia.PobierzSzczegoly(true), 101, "opis");
  const int Pz = PZ->Zapisz();
  EXPECT_EQ(Linki(Pz), "1:1:1:0:10 1:1:1:1");
  EXPECT_EQ(Partie(), "1:1:1:10:2.5:ABC");
  EXPECT_EQ(W.Scalar("select Tekst from SzczegPrtMag where TowId = 1 and PMId = 1 and TypDanych = 101"), "opis");
  EXPECT_EQ(Ceny(Pz), "1:2.5:25");

  // An issue takes its lot first in first out and its warehouse price from it.
  const int Wz = Wydanie(4)->Zapisz();
  EXPECT_EQ(Linki(Wz), "1:1:1:0:-4");
  EXPECT_EQ(Partie(), "1:1:1:6:2.5:ABC");
  EXPECT_EQ(Ceny(Wz), "1:2.5:-10");

  // Saved again unchanged: no line, link, lot or document total is written.
  auto Z = Wczytany(Wz);
  Z->GetPozycje();
  Wyczysc();
  Z->Zapisz();
  for (const char* T : {"PozDok", "RozPrtMag", "PrtMag", "SzczegPrtMag"}) EXPECT_TRUE(Zapisy(T).empty()) << T;
  EXPECT_EQ(Linki(Wz), "1:1:1:0:-4");

  // Lowered: the stored link is trimmed in place and the lot gets the rest back.
  Z = Wczytany(Wz);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UstawPozycjeCena(9, 0, 3);
  Wyczysc();
  Z->Zapisz();
  EXPECT_EQ(Zapisy("RozPrtMag").size(), 1u);
  EXPECT_EQ(Linki(Wz), "1:1:1:0:-3");
  EXPECT_EQ(Partie(), "1:1:1:7:2.5:ABC");
  EXPECT_EQ(Ceny(Wz), "1:2.5:-7.5");

  // Another product on the line: its links go, the new product has no lot to settle in.
  Z = Wczytany(Wz);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->QLinie->FieldByName("TowId")->SetAsInteger(3);
  Z->Zapisz();
  EXPECT_EQ(Linki(Wz), "");
  EXPECT_EQ(Partie(), "1:1:1:10:2.5:ABC");

  // Made inactive, a document gives its lots back.
  const int Wz2 = Wydanie(4)->Zapisz();
  EXPECT_EQ(Partie(), "1:1:1:6:2.5:ABC");
  Z = Wczytany(Wz2);
  Z->SetAktywny(false);
  Z->Zapisz();
  EXPECT_EQ(Linki(Wz2), "");
  EXPECT_EQ(Partie(), "1:1:1:10:2.5:ABC");
}

// An issue of three lines of product 1 from lots of 10 and 5: the lines'
// lots are read at once, so each line must count what the lines before it
// took; the last runs out and puts its rest on the newest lot.
TEST_F(ZapisZPartiami, LinesOfOneSaveDrawOnTheSameLotsInTurnAndAFailingLastLineWritesNothing) {
  Dokument(2, {{1, 10}})->Zapisz();
  Dokument(2, {{1, 5}})->Zapisz();
  ASSERT_EQ(Partie(), "1:1:1:10:2.5 1:2:1:5:2.5");
  auto Wydanie3 = [&](long double ostatnia) {
    auto D = Dokument(5, {{1, 0}, {1, 0}, {1, 0}});
    const long double Ilosci[] = {4, 4, ostatnia};
    for (int i = 0; i < 3; ++i) {
      D->GetPozycje()->PrzejdzDoPozycji(i);
      D->GetPozycje()->UstawPozycjeCena(9, 0, Ilosci[i]);
    }
    return D;
  };
  auto Dokumenty = [&] { return Liczba("select count(*) from Dok"); };

  // Lots that cannot go below zero: the last line's rest fails the save.
  W.Sql->Exec("alter table PrtMag add constraint PozostaloNieujemne check (Pozostalo >= 0)");
  const int Przed = Dokumenty();
  EXPECT_ANY_THROW(Wydanie3(9)->Zapisz());
  EXPECT_EQ(Dokumenty(), Przed);
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where Znaczenie = 0 and IloscPrt < 0"), 0);
  EXPECT_EQ(Partie(), "1:1:1:10:2.5 1:2:1:5:2.5");
  W.Sql->Exec("alter table PrtMag drop constraint PozostaloNieujemne");

  // The same save goes through, with nothing of the failed one.
  const int Id = Wydanie3(9)->Zapisz();
  EXPECT_EQ(Linki(Id), "1:1:1:0:-4 2:1:1:0:-4 3:1:1:0:-2 3:1:2:0:-7");
  EXPECT_EQ(Partie(), "1:1:1:0:2.5 1:2:1:-2:2.5");
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where Znaczenie = 0 and IloscPrt < 0"), 4);
}

// A new document's links are read only when its lines chose lots: the
// chosen link stays and first in first out issues the rest.
TEST_F(ZapisZPartiami, ANewIssueKeepsTheLotItsLineChoseAndIssuesTheRestFirstInFirstOut) {
  Dokument(2, {{1, 10}})->Zapisz();
  Dokument(2, {{1, 5}})->Zapisz();
  auto D = Wydanie(7);
  TDmHLVPozycjeDok* P = D->GetPozycje();
  P->WczytajPowiazaniaZPartiami();
  THLVRozbiciaPozycji* L = P->PobierzRozbiciaPrtMag(true);
  PobierzRozbiciePozycji(*L, DodajRozbiciePozycji(*L, M.get(), 1, 2))->IloscPrt = -3;
  const int Id = D->Zapisz();
  EXPECT_EQ(Linki(Id), "1:1:1:0:-4 1:1:2:0:-3");
  EXPECT_EQ(Partie(), "1:1:1:6:2.5 1:2:1:2:2.5");
  // Without a choice the whole line comes first in first out.
  EXPECT_EQ(Linki(Wydanie(7)->Zapisz()), "1:1:1:0:-6 1:1:2:0:-1");
}

TEST_F(ZapisZPartiami, AShopOrderWithLotsInUseStoresItsLotDataAndTouchesNoLot) {
  auto D = Dokument(49, {{1, 2}, {3, 1}});
  for (int i = 0; i < 2; ++i) {
    D->GetPozycje()->PrzejdzDoPozycji(i);
    D->GetPozycje()->GetDodatkoweDane()->TypPartii = 3;
  }
  const int Id = D->Zapisz();
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws(':', Kolejnosc, TypPartii, Pozostalo), ' ' order by Kolejnosc)"
                     " from Partia where DokId = " + std::to_string(Id)),
            "1:3:2.0000 2:3:1.0000");
  EXPECT_EQ(Linki(Id), "");
  EXPECT_EQ(Partie(), "");
  EXPECT_EQ(Stany(), "1:1:100.000 1:3:50.000 2:1:0.000");
}

TEST_F(ZapisZPartiami, AMarkedReceiptMakesNoLot) {
  auto D = Dokument(2, {{1, 10}});
  D->Query->FieldByName("TypDok")->SetAsInteger(10002);
  const int Id = D->Zapisz();
  EXPECT_EQ(Linki(Id), "");
  EXPECT_EQ(Partie(), "");
}

TEST_F(ZapisZPartiami, Mode1NeitherFitsNorSettlesTheLinks) {
  Dokument(2, {{1, 10}})->Zapisz();
  const int Wz = Wydanie(4)->Zapisz();
  auto Z = Wczytany(Wz);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UstawPozycjeCena(9, 0, 3);
  Z->TrybZapisu = 1;
  Wyczysc();
  Z->Zapisz();
  EXPECT_TRUE(Zapisy("RozPrtMag").empty());
  EXPECT_TRUE(Zapisy("PrtMag").empty());
  EXPECT_EQ(Linki(Wz), "1:1:1:0:-4");
}

TEST_F(ZapisZPartiami, Mode1KeepsTheLotBasedNetAndVatOfTheLinesItUpdates) {
  Dokument(2, {{1, 10}})->Zapisz();
  const int Wz = Wydanie(4)->Zapisz();
  ASSERT_EQ(Ceny(Wz), "1:2.5:-10");
  // As the price rewrite saves a document it has valued: new sale prices, mode 1.
  auto Z = Wczytany(Wz);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UstawPozycjeCena(8, 0, 4);
  Z->TrybZapisu = 1;
  Z->Zapisz();
  EXPECT_EQ(W.Scalar("select concat_ws(':', trim_scale(CenaPoRab), trim_scale(CenaMag), coalesce(trim_scale(Netto)::text,"
                     " 'null'), coalesce(trim_scale(Podatek)::text, 'null')) from PozDok where DokId = " +
                     std::to_string(Wz)),
            "8:2.5:-10:0");
  // An ordinary save drops them with the change and the settlement writes them again.
  Z = Wczytany(Wz);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UstawPozycjeCena(8, 0, 3);
  Z->Zapisz();
  EXPECT_EQ(Ceny(Wz), "1:2.5:-7.5");
}

TEST_F(ZapisZPartiami, ADocumentSavedTwiceKeepsTheWarehouseValuesItsLotsGaveIt) {
  Dokument(2, {{1, 10}})->Zapisz();
  auto Wz = Wydanie(4);
  const int Id = Wz->Zapisz();
  auto Wartosci = [&] {
    return W.Scalar("select concat_ws('|', trim_scale(NettoMag), (select string_agg(concat_ws(':', trim_scale(CenaMag),"
                    " coalesce(trim_scale(Netto)::text, 'null')), ' ') from PozDok where DokId = D.DokId))"
                    " from Dok D where DokId = " + std::to_string(Id));
  };
  const std::string PoZapisie = Wartosci();
  EXPECT_EQ(PoZapisie, "-10|2.5:-10");
  // The object holds what its lots gave, so saving it again writes nothing stale.
  EXPECT_EQ(TxfTools(Wz->GetNettoMag()).ToDBField(0, 4), "-10");
  Wz->GetPozycje()->PrzejdzDoPozycji(0);
  EXPECT_EQ(TxfTools(Wz->GetPozycje()->GetCenaMag()).ToDBField(0, 4), "2.5");
  Wyczysc();
  Wz->Zapisz();
  EXPECT_TRUE(Zapisy("PozDok").empty());
  EXPECT_EQ(Wartosci(), PoZapisie);
  // Changed and saved again: the settlement values the line anew.
  Wz->GetPozycje()->PrzejdzDoPozycji(0);
  Wz->GetPozycje()->UstawPozycjeCena(9, 0, 2);
  Wz->Zapisz();
  EXPECT_EQ(Wartosci(), "-5|2.5:-5");
  Wz->Zapisz();
  EXPECT_EQ(Wartosci(), "-5|2.5:-5");
}

// The lot profiles a save settles by are those of its own time, however long
// the document object has lived.
TEST_F(ZapisZPartiami, ASecondSaveOfTheSameObjectSettlesByTheProfilesAsTheyAreThen) {
  Dokument(2, {{1, 10}})->Zapisz();
  auto Wz = Wydanie(4);
  const int Id = Wz->Zapisz();
  EXPECT_EQ(Linki(Id), "1:1:1:0:-4");
  // Product 1's profile no longer makes lots in the open period.
  W.Sql->Exec("update Konfig set ParWartosc = '0' where ParGrupa = 'ProfilePrtMag'"
              " and ParNazwa = 'A01_PartieWOkresieOtwartym'");
  Wz->GetPozycje()->PrzejdzDoPozycji(0);
  Wz->GetPozycje()->UstawPozycjeCena(9, 0, 2);
  Wz->Zapisz();
  EXPECT_EQ(Linki(Id), "");
}

// Lot prices with four decimals give lines values that the object must hold
// exactly as stored, or saving it again would rewrite them.
TEST_F(ZapisZPartiami, AnIssueHoldsItsLinesLotValuesExactlyAsStored) {
  for (const long double Cena : {1.2345L, 0.0133L, 7.0001L}) {
    W.Sql->Exec("delete from RozPrtMag; delete from PrtMag; delete from Partia; delete from PozDok; delete from Dok");
    auto Pz = Dokument(2, {{1, 7}});
    Pz->GetPozycje()->PrzejdzDoPozycji(0);
    Pz->GetPozycje()->UstawPozycjeCena(Cena, 7, 0);
    Pz->Zapisz();
    auto Wz = Wydanie(3);
    const int Id = Wz->Zapisz();
    TDmHLVPozycjeDok* P = Wz->GetPozycje();
    P->PrzejdzDoPozycji(0);
    auto Tekst = [](long double x) { return TxfTools(x).ToDBField(0, 4); };
    EXPECT_EQ(Tekst(P->GetCenaMag()) + "|" + Tekst(P->QLinie->FieldByName("Netto")->GetAsExtended()) + "|" +
                  Tekst(P->QLinie->FieldByName("Podatek")->GetAsExtended()),
              W.Scalar("select concat_ws('|', trim_scale(CenaMag), trim_scale(Netto), trim_scale(Podatek)) from PozDok"
                       " where DokId = " + std::to_string(Id)))
        << static_cast<double>(Cena);
    Wyczysc();
    Wz->Zapisz();
    EXPECT_TRUE(Zapisy("PozDok").empty()) << static_cast<double>(Cena);
  }
}

// Order 90 holds lot data on its lines 1 (2 issued) and 2 (1 issued);
// document 91 settles 1.5 of line 1 and 0.5 of line 2 from its lines 1 and 2.
TEST_F(ZapisZPartiami, ASaveRewritesOnlyTheSettlementsItHoldsAndThoseOfRemovedLines) {
  W.Sql->Exec(
      "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, UzId, Aktywny) values"
      " (90, 49, '2026-05-01', 1, 1, 1, 1), (91, 49, '2026-05-02', 1, 1, 1, 1);"
      "insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, IloscMinus, CenaPoRab) values"
      " (90, 1, 1, 1, 2, 3), (90, 2, 2, 3, 1, 3), (91, 1, 1, 1, 2, 3), (91, 2, 2, 3, 1, 3);"
      "insert into Partia (DokId, Kolejnosc, TypPartii, TowId, Pozostalo) values (90, 1, 3, 1, -0.5), (90, 2, 3, 3, -0.5);"
      "insert into RozliczeniePartii (RozDokId, RozKolejnosc, PrtDokId, PrtKolejnosc, Rozliczenie) values"
      " (91, 1, 90, 1, 1.5), (91, 2, 90, 2, 0.5)");
  auto Stan = [&] {
    return W.Scalar("select (select string_agg(concat_ws(':', RozKolejnosc, PrtKolejnosc, trim_scale(Rozliczenie)),"
                    " ' ' order by RozKolejnosc) from RozliczeniePartii) || ' | ' || (select string_agg(Kolejnosc ||"
                    " '=' || trim_scale(Pozostalo), ' ' order by Kolejnosc) from Partia where DokId = 90)");
  };
  ASSERT_EQ(Stan(), "1:1:1.5 2:2:0.5 | 1=-0.5 2=-0.5");
  // A new price on a line whose settlements were never read keeps them.
  auto Z = Wczytany(91);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  Z->GetPozycje()->UstawPozycjeCena(4, 0, 2);
  Z->Zapisz();
  EXPECT_EQ(Stan(), "1:1:1.5 2:2:0.5 | 1=-0.5 2=-0.5");
  // A line holding its settlements writes them as it holds them.
  Z = Wczytany(91);
  Z->GetPozycje()->PrzejdzDoPozycji(0);
  THLVDodatkoweDanePozycji* E = Z->GetPozycje()->GetDodatkoweDane();
  E->Rozliczenia = std::make_unique<std::vector<THLVRozliczeniePozycji>>();
  E->Rozliczenia->push_back({90, 1, 1});
  Z->Zapisz();
  EXPECT_EQ(Stan(), "1:1:1 2:2:0.5 | 1=-1 2=-0.5");
  // A removed line gives back what it settled.
  Z = Wczytany(91);
  Z->GetPozycje()->PrzejdzDoPozycji(1);
  Z->GetPozycje()->UsunPozycje();
  Z->Zapisz();
  EXPECT_EQ(Stan(), "1:1:1 | 1=-1 2=-1");
}

// Lots of product 1: 1 fits a receipt of warehouse 1 at 2.50 and 23 %; 2 is
// at 8 %, 3 in warehouse 2, 4 deleted, 5 at 2.51.
TEST_F(ZapisZPartiami, BreakdownsKeepOnlyUsableLotsAndAreTrimmedToTheLine) {
  W.Sql->Exec("insert into PrtMag (TowId, PMId, MagId, Status, CenaZak, Stawka, Pozostalo, Zmiana) values"
              " (1, 1, 1, 1, 2.5, 2300, 0, now()), (1, 2, 1, 1, 2.5, 800, 0, now()), (1, 3, 2, 1, 2.5, 2300, 0, now()),"
              " (1, 4, 1, 0, 2.5, 2300, 0, now()), (1, 5, 1, 1, 2.51, 2300, 0, now())");
  struct {
    const char* Nazwa;
    int16_t Typ;
    long double Plus, Minus;
    bool Aktywny, Oznaczony;
    std::vector<std::pair<int, double>> Wpisy;  // PMId, quantity
    const char* Zostaje;
  } Przypadki[] = {
      {"a receipt keeps its usable lots and gives the surplus to the last", 2, 10, 0, true, false,
       {{1, 4}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {-1, 3}}, "1=4 -1=6"},
      {"an issue keeps another rate and cuts what exceeds the line", 5, 0, 3, true, false, {{2, -2}, {1, -4}, {1, -1}},
       "2=-2 1=-1"},
      {"an entry of the wrong sign goes", 5, 0, 3, true, false, {{1, 2}, {1, -1}}, "1=-1"},
      {"an issue gets no surplus", 5, 0, 3, true, false, {{1, -1}}, "1=-1"},
      {"an inactive document keeps nothing", 2, 10, 0, false, false, {{1, 4}}, ""},
      {"a marked document keeps nothing", 2, 10, 0, true, true, {{1, 4}}, ""},
  };
  for (const auto& P : Przypadki) {
    auto D = Dokument(P.Typ, {{1, 0}});
    TDmHLVPozycjeDok* Poz = D->GetPozycje();
    Poz->UstawPozycjeCena(2.5L, P.Plus, P.Minus);
    Poz->SetStawka(2300);
    THLVRozbiciaPozycji* L = Poz->PobierzRozbiciaPrtMag(true);
    for (auto [PMId, Ilosc] : P.Wpisy)
      PobierzRozbiciePozycji(*L, DodajRozbiciePozycji(*L, M.get(), 1, PMId))->IloscPrt = Ilosc;
    Poz->WeryfikujRozbiciaPrtMag(P.Aktywny, P.Oznaczony, P.Typ, 0, 1);
    std::string Wynik;
    for (const auto& W : *L)
      Wynik += (Wynik.empty() ? "" : " ") + std::to_string(W->PMId) + "=" + TxfTools(W->IloscPrt).ToDBField(0, 3);
    EXPECT_EQ(Wynik, P.Zostaje) << P.Nazwa;
  }
}

// As the import saves an order that reserves stock: lines of TypPoz 4.
TEST_F(ZapisZPartiami, AReservingShopOrderIssuesItsLotsFirstInFirstOutAndTakesTheirPrices) {
  const int Pz = Dokument(2, {{1, 10}, {3, 5}})->Zapisz();
  // Product 3's profile does not make lots in the open period.
  EXPECT_EQ(Linki(Pz), "1:1:1:0:10 1:1:1:1");
  auto D = Dokument(49, {{1, 3}, {3, 2}});
  TDmHLVPozycjeDok* P = D->GetPozycje();
  for (int i = 0; i < 2; ++i) {
    P->PrzejdzDoPozycji(i);
    P->SetTypPoz(4);
    P->GetDodatkoweDane()->TypPartii = 3;
  }
  const int Id = D->Zapisz();
  EXPECT_EQ(Linki(Id), "1:1:1:0:-3");
  EXPECT_EQ(Partie(), "1:1:1:7:2.5");
  // The lot prices changed the order: it bears the save's time, as its entry in the change log does.
  EXPECT_EQ(W.Scalar("select (select Zmiana from Dok where DokId = " + std::to_string(Id) +
                     ") = (select max(Czas) from Zmiana)"),
            "1");
  // A type-4 line's values carry the opposite sign.
  EXPECT_EQ(Ceny(Id), "1:2.5:7.5 2:0");
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws(':', Kolejnosc, TypPartii, Pozostalo), ' ' order by Kolejnosc)"
                     " from Partia where DokId = " + std::to_string(Id)),
            "1:3:3.0000 2:3:2.0000");
  EXPECT_EQ(Stany(), "1:1:107.000 1:3:53.000 2:1:0.000");
  // Saved again unchanged: nothing of its lines, links or lots is written.
  auto Z = Wczytany(Id);
  Z->GetPozycje();
  Wyczysc();
  Z->Zapisz();
  for (const char* T : {"PozDok", "Partia", "RozPrtMag", "PrtMag", "Istw"})
    EXPECT_TRUE(Zapisy(T).empty()) << T << " " << (Zapisy(T).empty() ? "" : Zapisy(T)[0]);
  EXPECT_EQ(Stany(), "1:1:107.000 1:3:53.000 2:1:0.000");
}

}  // namespace

namespace {

// Two workstations at once. The lot counter "L/\N" stands at 41; product 3
// makes lots too. A trigger can make the save lose to another transaction
// (SQL state 40001) at its lot insert, for the first n tries: the sequence
// counts the tries across rollbacks.
struct ZapisRownoczesny : ZapisZPartiami {
  ZapisRownoczesny() {
    W.Sql->Exec(
        "update Towar set ObslugaPartii = 1 where TowId = 3;"
        "insert into NumDok (TypNumeru, Licznik, Format) values (1001, 41, E'L/\\\\N');"
        "create sequence ProbyZapisu;"
        "create table Przegrane (Ile integer not null); insert into Przegrane values (0);"
        "create function przegraj() returns trigger language plpgsql as $$begin"
        " if nextval('ProbyZapisu') <= (select Ile from Przegrane) then"
        "  raise exception 'could not serialize access' using errcode = '40001'; end if;"
        " return new; end$$;"
        "create trigger przegraj before insert on PrtMag for each row execute function przegraj()");
    M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  void Przegrywa(int ile) { W.Sql->Exec("update Przegrane set Ile = " + std::to_string(ile)); }
  int Proby() { return W.Count("select case when is_called then last_value else 0 end from ProbyZapisu"); }
  // A receipt of the product whose line makes a new lot the save numbers.
  std::unique_ptr<TDmHLVDokument> ZNowaPartia(TDmHLVWDWykazy* m, int towId) {
    auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(m);
    D->SetTypDok(2);
    D->SetUzId(1);
    D->SetMagId(1);
    D->SetData(Dzien);
    TDmHLVPozycjeDok* P = D->GetPozycje();
    P->DodajPozycje(towId);
    P->UstawPozycjeCena(2.5L, 10, 0);
    P->SetTypPoz(1);
    P->WczytajPowiazaniaZPartiami();
    auto* L = P->PobierzRozbiciaPrtMag(true);
    PobierzRozbiciePozycji(*L, DodajRozbiciePozycji(*L, m, towId, -1))->IloscPrt = 10;
    return D;
  }
  std::string NrPartiiWPamieci(TDmHLVDokument* d) {
    d->GetPozycje()->PrzejdzDoPozycji(0);
    return (*d->GetPozycje()->PobierzRozbiciaPrtMag(false))[0]->NowaPartia.NrPartii;
  }
  std::string Dokumenty() {
    return W.Scalar("select coalesce(string_agg(concat_ws(':', KolejnyWDniu, NrDok), ' ' order by KolejnyWDniu), '')"
                    " from Dok where TypDok = 2");
  }
};

TEST_F(ZapisRownoczesny, ASaveThatLostToAnotherRunsAgainWholeAndNumbersItsLotAndDayOnce) {
  Przegrywa(1);
  auto PZ = ZNowaPartia(M.get(), 1);
  PZ->KolejnyWDniuZadany = 7;
  const int Id = PZ->Zapisz();
  EXPECT_EQ(Proby(), 2);
  EXPECT_EQ(PZ->GetId(), Id);
  EXPECT_EQ(NrPartiiWPamieci(PZ.get()), "L/42");
  EXPECT_EQ(Partie(), "1:1:1:10:2.5:L/42");
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "42");
  EXPECT_EQ(W.Scalar("select KolejnyWDniu from Dok where DokId = " + std::to_string(Id)), "7");
  EXPECT_EQ(Zmiany(401, Id), 1);
}

TEST_F(ZapisRownoczesny, ASaveLosingEveryTryTellsOfTheOtherWorkstationAndLeavesTheElementAsItWas) {
  Przegrywa(1000);
  const std::string Przed = Stan();
  auto PZ = ZNowaPartia(M.get(), 1);
  PZ->KolejnyWDniuZadany = 7;
  const std::string Nr = PZ->GetNrDok();
  try {
    PZ->Zapisz();
    ADD_FAILURE() << "saved";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1056);
    EXPECT_EQ(E.QelMessage(), "Równoczesny zapis na innym stanowisku");
    EXPECT_EQ(E.QelDescription().substr(0, 48), "Inne stanowisko zapisało dane w tej samej chwili");
    // The import still reads it as a loss to another transaction.
    EXPECT_TRUE(CzyBladPrzejsciowy(E));
  }
  EXPECT_EQ(Proby(), LiczbaProbZapisu);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Stan(), Przed);
  EXPECT_TRUE(PZ->CzyNowy());
  EXPECT_EQ(PZ->KolejnyWDniuZadany, 7);
  EXPECT_EQ(PZ->GetNrDok(), Nr);
  EXPECT_EQ(NrPartiiWPamieci(PZ.get()), "");

  // Inside the caller's transaction it runs once: the caller's transaction
  // is lost whole and the driver's error reaches its owner.
  B->StartTransakcji();
  try {
    PZ->Zapisz();
    ADD_FAILURE() << "saved";
  } catch (const EHLVDBError& E) {
    ADD_FAILURE() << E.Code;
  } catch (const std::exception& E) {
    EXPECT_TRUE(CzyBladPrzejsciowy(E)) << E.what();
  }
  B->WycofTransakcji();
  EXPECT_EQ(Proby(), LiczbaProbZapisu + 1);
  EXPECT_EQ(NrPartiiWPamieci(PZ.get()), "");

  // Once the other lets go, the same element saves with the first numbers.
  Przegrywa(0);
  const int Id = PZ->Zapisz();
  EXPECT_EQ(Partie(), "1:1:1:10:2.5:L/42");
  EXPECT_EQ(W.Scalar("select KolejnyWDniu from Dok where DokId = " + std::to_string(Id)), "7");
}

// The user numbered a second line's lot as the counter numbers the first's:
// the failed save takes back its own number only.
TEST_F(ZapisRownoczesny, AFailedSaveTakesBackOnlyTheLotNumbersItGave) {
  Przegrywa(1000);
  auto PZ = ZNowaPartia(M.get(), 1);
  TDmHLVPozycjeDok* P = PZ->GetPozycje();
  P->DodajPozycje(3);
  P->UstawPozycjeCena(2.5L, 5, 0);
  P->SetTypPoz(1);
  auto* L = P->PobierzRozbiciaPrtMag(true);
  THLVRozPrtMagJednejPoz* R = PobierzRozbiciePozycji(*L, DodajRozbiciePozycji(*L, M.get(), 3, -1));
  R->IloscPrt = 5;
  R->NowaPartia.NrPartii = "L/42";
  EXPECT_THROW(PZ->Zapisz(), EHLVDBError);
  EXPECT_EQ(NrPartiiWPamieci(PZ.get()), "");
  P->PrzejdzDoPozycji(1);
  EXPECT_EQ((*P->PobierzRozbiciaPrtMag(false))[0]->NowaPartia.NrPartii, "L/42");
}

// Two connections save receipts of other products on one date at the same
// moment: each reads the day's number and the counters inside its
// transaction before either writes, so one of them must lose and run again.
TEST_F(ZapisRownoczesny, TwoWorkstationsSavingOnOneDateBothStoreWithTheirOwnNumbersAndLots) {
  THLVBazaDanych B2(21, "7.3.117.371");
  B2.PolaczBezOkna("Test", "ADMIN", true);
  B2.DodajWykrytyUpgrade(117, "Partie");
  {
    auto M2 = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, &B2, nullptr);
    M2->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    auto A = ZNowaPartia(M.get(), 1);
    auto Bdok = ZNowaPartia(M2.get(), 3);
    // Each connection waits for the other at its first look for the day's
    // number, then both go on.
    std::barrier Spotkanie(2);
    std::atomic<int> Odczyty{0};
    auto Czekaj = [&](TMCustomDBLink::TQueryEvent Poprzedni) {
      return [&, Poprzedni, Pierwszy = std::make_shared<bool>(true)](TMCustomDBLink* S, std::string& T, TMParams* Par,
                                                                     TMQueryContext K, const Exception* E) {
        if (K == mqcBeforeOpen && T.find("max(KolejnyWDniu)") != std::string::npos) {
          ++Odczyty;
          if (*Pierwszy) {
            *Pierwszy = false;
            Spotkanie.arrive_and_wait();
          }
        }
        if (Poprzedni) Poprzedni(S, T, Par, K, E);
      };
    };
    const auto Poprzedni1 = B->GetBaza()->OnQuery, Poprzedni2 = B2.GetBaza()->OnQuery;
    B->GetBaza()->OnQuery = Czekaj(Poprzedni1);
    B2.GetBaza()->OnQuery = Czekaj(Poprzedni2);
    std::string Bledy;
    std::mutex BledyMutex;
    auto Zapisz = [&](TDmHLVDokument* d) {
      return std::thread([&, d] {
        try {
          d->Zapisz();
        } catch (const std::exception& E) {
          std::lock_guard<std::mutex> L(BledyMutex);
          Bledy += E.what();
        }
      });
    };
    std::thread T1 = Zapisz(A.get()), T2 = Zapisz(Bdok.get());
    T1.join();
    T2.join();
    B->GetBaza()->OnQuery = Poprzedni1;
    B2.GetBaza()->OnQuery = Poprzedni2;
    EXPECT_EQ(Bledy, "");
    // One of them read the day's number again.
    EXPECT_EQ(Odczyty.load(), 3);
    EXPECT_FALSE(A->CzyNowy());
    EXPECT_FALSE(Bdok->CzyNowy());
    const std::set<std::string> Partie{NrPartiiWPamieci(A.get()), NrPartiiWPamieci(Bdok.get())};
    EXPECT_EQ(Partie, (std::set<std::string>{"L/42", "L/43"}));
  }
  B2.Odlacz();
  EXPECT_EQ(W.Scalar("select string_agg(NrPartii, ' ' order by NrPartii) from PrtMag"), "L/42 L/43");
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "43");
  EXPECT_EQ(W.Count("select count(distinct KolejnyWDniu) from Dok where TypDok = 2"), 2);
  EXPECT_EQ(W.Scalar("select string_agg(KolejnyWDniu::text, ' ' order by KolejnyWDniu) from Dok where TypDok = 2"),
            "1 2");
  EXPECT_EQ(W.Count("select count(distinct NrDok) from Dok where TypDok = 2"), 2);
  EXPECT_EQ(Stany(), "1:1:110.000 1:3:60.000 2:1:0.000");
}

// A recount of a lot, one step of the group work on lots, meets a document
// save that changes the same lot from another connection: the recount starts
// before the save commits and writes after it, so it loses (class 40) and its
// own transaction runs it again without the user hearing of it.
TEST_F(ZapisZPartiami, ALotRecountThatLostToADocumentSaveOnTheSameLotRunsAgainWhole) {
  Dokument(2, {{1, 10}})->Zapisz();
  const int PMId = W.Count("select PMId from PrtMag where TowId = 1");
  THLVBazaDanych B2(21, "7.3.117.371");
  B2.PolaczBezOkna("Test", "ADMIN", true);
  B2.DodajWykrytyUpgrade(117, "Partie");
  {
    auto M2 = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, &B2, nullptr);
    auto D = Wydanie(4);
    // The save stops once it wrote the lot (and holds its row) until told.
    std::mutex Mx;
    std::condition_variable Cv;
    bool Trzyma = false, Dalej = false;
    const auto Poprzedni = B->GetBaza()->OnQuery, Poprzedni2 = B2.GetBaza()->OnQuery;
    B->GetBaza()->OnQuery = [&, Pierwszy = true](TMCustomDBLink* S, std::string& T, TMParams* Par, TMQueryContext K,
                                                 const Exception* E) mutable {
      if (Poprzedni) Poprzedni(S, T, Par, K, E);
      if (K != mqcAfterExecSQL || !Pierwszy || T.find("update PrtMag") == std::string::npos) return;
      Pierwszy = false;
      std::unique_lock<std::mutex> L(Mx);
      Trzyma = true;
      Cv.notify_all();
      Cv.wait(L, [&] { return Dalej; });
    };
    std::atomic<int> Przeliczenia{0};
    B2.GetBaza()->OnQuery = [&](TMCustomDBLink* S, std::string& T, TMParams* Par, TMQueryContext K,
                                const Exception* E) {
      if (K == mqcBeforeExecSQL && T.find("update PrtMag") != std::string::npos) ++Przeliczenia;
      if (Poprzedni2) Poprzedni2(S, T, Par, K, E);
    };
    std::string Blad1, Blad2;
    std::thread T1([&] {
      try {
        D->Zapisz();
      } catch (const std::exception& E) {
        Blad1 = E.what();
      }
    });
    {
      std::unique_lock<std::mutex> L(Mx);
      Cv.wait(L, [&] { return Trzyma; });
    }
    std::thread T2([&] {
      try {
        PrzeliczPrtMag(M2.get(), 1, PMId, false, true, false, 0);
      } catch (const std::exception& E) {
        Blad2 = E.what();
      }
    });
    // The recount has started and waits for the save's row.
    while (W.Count(std::string("select count(*) from pg_locks where not granted and ") + hlvtest::InOwnDatabase) == 0)
      Sleep(5);
    {
      std::lock_guard<std::mutex> L(Mx);
      Dalej = true;
    }
    Cv.notify_all();
    T1.join();
    T2.join();
    B->GetBaza()->OnQuery = Poprzedni;
    B2.GetBaza()->OnQuery = Poprzedni2;
    EXPECT_EQ(Blad1, "");
    EXPECT_EQ(Blad2, "");
    EXPECT_EQ(Przeliczenia.load(), 2);
  }
  B2.Odlacz();
  EXPECT_EQ(Partie(), "1:1:1:6:2.5");
  EXPECT_EQ(Stany(), "1:1:106.000 1:3:50.000 2:1:0.000");
}

// Two workstations open one stored issue of 4; A lowers the line to 2 and
// saves, then B, who read it before, changes only a header text.
TEST_F(ZapisZPartiami, ASaveOfADocumentAnotherChangedSinceItWasOpenedIsRefused) {
  Dokument(2, {{1, 10}})->Zapisz();
  const int Id = Wydanie(4)->Zapisz();
  // An old stamp, so that A's save surely gives another.
  W.Sql->Exec("update Dok set Zmiana = '2026-01-01 10:00' where DokId = " + std::to_string(Id));
  auto A = Wczytany(Id);
  auto Bdok = Wczytany(Id);
  A->GetPozycje()->PrzejdzDoPozycji(0);
  A->GetPozycje()->UstawPozycjeCena(9, 0, 2);
  A->Zapisz();
  const std::string PoA = Partie() + " " + Linki(Id) + " " + Stany();
  EXPECT_EQ(Partie(), "1:1:1:8:2.5");
  Bdok->SetParam1(5);
  EXPECT_EQ(Kod([&] { Bdok->Zapisz(); }), 2957);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Partie() + " " + Linki(Id) + " " + Stany(), PoA);
  EXPECT_EQ(W.Scalar("select trim_scale(IloscMinus) from PozDok where DokId = " + std::to_string(Id)), "2");
  EXPECT_EQ(W.Scalar("select Param1 from Dok where DokId = " + std::to_string(Id)), "0");
  // A, whose save stamped the document, saves again; so does a fresh reading.
  A->GetPozycje()->PrzejdzDoPozycji(0);
  A->GetPozycje()->UstawPozycjeCena(9, 0, 3);
  A->Zapisz();
  EXPECT_EQ(Partie(), "1:1:1:7:2.5");
  auto C = Wczytany(Id);
  C->SetParam1(5);
  C->Zapisz();
  EXPECT_EQ(W.Scalar("select Param1 from Dok where DokId = " + std::to_string(Id)), "5");
}

}  // namespace
