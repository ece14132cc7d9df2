#include "backoffice/documents/Dhlvrodo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "library/data/Qelfield.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using hlvtest::SlownikiNaBazie;

TEST(LaczePozycji, TwoTrimmedWholeNumbersNotBelowZero) {
  struct {
    const char* Tekst;
    bool Wynik;
    int32_t DokId, Kolejnosc;
  } Przypadki[] = {{" 12 ; 3 ", true, 12, 3}, {"12;x", false, 12, -1}, {"-1;3", false, -1, 3},
                   {"12", false, -1, -1},      {"0;0", true, 0, 0},     {"7;8;9", false, 7, -1},
                   {"", false, -1, -1}};
  for (const auto& P : Przypadki) {
    int32_t D = 99, K = 99;
    EXPECT_EQ(RozbierzLaczePozycji(P.Tekst, D, K), P.Wynik) << P.Tekst;
    EXPECT_EQ(D, P.DokId) << P.Tekst;
    EXPECT_EQ(K, P.Kolejnosc) << P.Tekst;
  }
}

// A delivery (1), an issue (3), a shift (6), an outgoing transfer (7) and
// its incoming one (8), each with lines; lots 1 to 3 of product 1.
struct Rozliczanie : ::testing::Test, SlownikiNaBazie {
  Rozliczanie() {
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa) values (1, 'A'), (2, 'B');"
        "insert into Magazyn (MagId, Nazwa) values (1, 'M1'), (2, 'M2');"
        "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
        " (1, 2, '2026-02-10', 1, 1, 'PZ/1'), (3, 5, '2026-02-20', 1, 1, 'WZ/3'), (6, 60, '2026-02-21', 1, 1, 'PW'),"
        " (7, 11, '2026-02-22', 1, 1, 'MM-/7'), (8, 12, '2026-02-22', 2, 2, 'MM+/8');"
        "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, CenaMag, Stawka)"
        " values (1, 1, 1, 0, 10, 0, 2.5, 2.5, 2300), (1, 2, 1, 0, 6, 0, 3, 3, 2300),"
        " (3, 1, 1, 0, 0, 7, 9, 0, 2300), (3, 2, 2, 0, 0, 1, 9, 0, 800), (6, 1, 1, 0, 0, 4, 0, 0, 2300),"
        " (6, 2, 1, 0, 0, 3, 0, 0, 2300), (7, 1, 1, 0, 0, 2, 0, 0, 2300), (8, 1, 1, 0, 2, 0, 0, 0, 2300);"
        "insert into PrtMag (TowId, PMId, MagId, Status, CenaZak, Stawka, Pozostalo, Zmiana, NrPartii) values"
        " (1, 1, 1, 1, 2.5, 2300, 0, now(), ' A1 '), (1, 2, 1, 1, 3, 2300, 0, now(), null),"
        " (1, 3, 1, 1, 3.25, 800, 0, now(), 'C');"
        "insert into SzczegPrtMag (TowId, PMId, TypDanych, Tekst) values (1, 3, 0, '1;VAT;5');"
        "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
        " (1, 1, 0, 3, 1, -4), (1, 2, 0, 3, 1, -3), (1, 1, 1, 3, 1, null), (1, 1, 0, 1, 1, 10),"
        " (1, 1, 0, 6, 1, -1.0005), (1, 2, 0, 6, 1, -3), (1, 1, 0, 6, 2, -2), (1, 3, 0, 6, 2, -1),"
        " (1, 1, 0, 7, 1, -2);"
        "insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst) values (3, 1, 1, 'A1'), (3, 1, 5, 'x');");
    Wyczysc();
    R = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(3));
  }
  ~Rozliczanie() override { R.reset(); }
  std::unique_ptr<TDmHLVRozliczanieDokumentu> R;
  static std::vector<std::string> Wiersze(TKMQuery* Q, std::initializer_list<const char*> Pola) {
    std::vector<std::string> W;
    for (int I = 0; I < Q->GetCount(); ++I) {
      Q->SetPosition(I);
      std::string S;
      for (const char* P : Pola) S += (S.empty() ? "" : "|") + Q->FieldByName(P)->GetAsString();
      W.push_back(S);
    }
    return W;
  }
};

TEST_F(Rozliczanie, AModuleBuiltAndFreedTouchesNothingAndMakesProfilesOnlyWhenAsked) {
  R.reset();
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_TRUE(Otwarte.empty());
  R = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(3));
  EXPECT_EQ(R->Tryb, 3);
  EXPECT_EQ(R->PoprzedniDokMM, -1);
  EXPECT_EQ(R->TabelaRozliczonych, nullptr);
  // Without the lot structure there are no profiles, and asking again reads nothing more.
  EXPECT_EQ(R->GetProfilePrtMag(), nullptr);
  EXPECT_EQ(R->GetProfilePrtMag(), nullptr);
  EXPECT_TRUE(Otwarte.empty());
  B->DodajWykrytyUpgrade(117, "Partie");
  auto R2 = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(0));
  ASSERT_NE(R2->GetProfilePrtMag(), nullptr);
  EXPECT_EQ((*R2->GetProfilePrtMag())[0]->Nazwa, "Domyślny");
  R->ZaznaczonePozycje.Add(3, 1);
  R->ZmienioneDokumenty.Add(3);
  R->WyczyscZmiany();
  EXPECT_TRUE(R->ZaznaczonePozycje.GetIsEmpty());
  EXPECT_TRUE(R->ZmienioneDokumenty.GetIsEmpty());
}

TEST_F(Rozliczanie, LinesAndAllocationsAreReadWholeAndIndexedByLine) {
  R->WczytajPozycje(3);
  R->WczytajRozliczenia(3);
  ASSERT_EQ(Otwarte.size(), 2u);
  EXPECT_EQ(Otwarte[0],
            "select DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, CenaMag, Stawka, TypTowaru,\r\n"
            " (select Tekst from TekstPoz where DokId = PozDok.DokId and Kolejnosc = PozDok.Kolejnosc and "
            "Znaczenie = 1) as KodKreskowy\r\nfrom PozDok\r\nwhere DokId = 3\r\norder by DokId, Kolejnosc");
  EXPECT_EQ(Otwarte[1],
            "select TowId, PMId, Kolejnosc, IloscPrt,\r\n"
            " (select top 1 NrPartii from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as NrPartii,\r\n"
            " (select top 1 Tekst from SzczegPrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId and "
            "TypDanych = 0) as KopiaPartii,\r\n"
            " (select top 1 CenaZak from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as CenaZak,\r\n"
            " (select top 1 Stawka from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as Stawka,\r\n"
            " (select top 1 MagId from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as MagId\r\n"
            "from RozPrtMag\r\nwhere DokId = 3\r\nand   Znaczenie = 0\r\norder by DokId, Kolejnosc, Znaczenie, PMId");
  EXPECT_EQ(Wiersze(R->QPoz, {"Kolejnosc", "TowId", "KodKreskowy"}), (std::vector<std::string>{"1|1|A1", "2|2|"}));
  EXPECT_EQ(Wiersze(R->QRoz, {"Kolejnosc", "PMId", "NrPartii", "CenaZak", "Stawka", "MagId"}),
            (std::vector<std::string>{"1|1| A1 |2,5|2300|1", "1|2||3|2300|1"}));
  int Pierwszy = -1;
  EXPECT_TRUE(R->IdxRoz.Contains(1, Pierwszy));
  EXPECT_EQ(Pierwszy, 0);
  EXPECT_FALSE(R->IdxRoz.Contains(2, Pierwszy));
  // A copy's mark comes with its allocation.
  R->WczytajRozliczenia(6);
  EXPECT_EQ(Wiersze(R->QRoz, {"Kolejnosc", "PMId", "KopiaPartii"}),
            (std::vector<std::string>{"1|1|", "1|2|", "2|1|", "2|3|1;VAT;5"}));
  EXPECT_TRUE(R->IdxRoz.Contains(2, Pierwszy));
  EXPECT_EQ(Pierwszy, 2);
}

TEST_F(Rozliczanie, PressLinksReachTheirLotThroughTheSettledLine) {
  W.Sql->Exec("insert into RozliczeniePartii values (9, 2, 3, 1, 1.5), (9, 1, 1, 1, 4), (9, 2, 1, 1, 2)");
  R->WczytajRozliczeniaPrasy(9);
  EXPECT_EQ(Otwarte[0], "select RP.RozKolejnosc, RP.Rozliczenie, RPM.TowId, RPM.PMId\r\n"
                        "from RozliczeniePartii RP, RozPrtMag RPM\r\nwhere RP.RozDokId = 9\r\n"
                        "and   RP.PrtDokId = RPM.DokId\r\nand   RP.PrtKolejnosc = RPM.Kolejnosc\r\n"
                        "and   RPM.Znaczenie = 0\r\norder by RP.RozDokId, RP.RozKolejnosc\r\n");
  EXPECT_EQ(R->QPras->GetCount(), 4);
  int Pierwszy = -1;
  EXPECT_TRUE(R->IdxPras.Contains(2, Pierwszy));
  EXPECT_EQ(Pierwszy, 1);
}

TEST_F(Rozliczanie, AnIncomingTransferReadsTheOutgoingOnesAllocations) {
  R->WczytajRozliczeniaMM(8);
  EXPECT_EQ(R->PoprzedniDokMM, -1);
  EXPECT_FALSE(R->QRozMMW->Active());
  ASSERT_EQ(Otwarte.size(), 1u);
  EXPECT_EQ(Otwarte[0], "select PoprzedniDokId from Zaleznosc where DokId = 8");
  W.Sql->Exec("insert into Zaleznosc (DokId, PoprzedniDokId) values (8, 7)");
  R->WczytajRozliczeniaMM(8);
  EXPECT_EQ(R->PoprzedniDokMM, 7);
  EXPECT_EQ(Otwarte.back(),
            "select TowId, PMId, Kolejnosc, IloscPrt,\r\n"
            " (select top 1 NrPartii from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as NrPartii,\r\n"
            " (select top 1 CenaZak from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as CenaZak\r\n"
            "from RozPrtMag\r\nwhere DokId = 7\r\nand   Znaczenie = 0\r\norder by DokId, Kolejnosc, Znaczenie, PMId");
  EXPECT_EQ(Wiersze(R->QRozMMW, {"PMId", "IloscPrt"}), std::vector<std::string>{"1|-2"});
  int Pierwszy = -1;
  EXPECT_TRUE(R->IdxRozMMW.Contains(1, Pierwszy));
  // Without the link again everything is cleared.
  W.Sql->Exec("delete from Zaleznosc");
  R->WczytajRozliczeniaMM(8);
  EXPECT_EQ(R->PoprzedniDokMM, -1);
  EXPECT_TRUE(R->IdxRozMMW.GetIsEmpty());
  EXPECT_FALSE(R->QRozMMW->Active());
}

TEST_F(Rozliczanie, AShiftsOutgoingLinesAreCollectedPerLot) {
  R->ZbierzRozchodyPrzesuniecia(6, 1);
  R->ZbierzRozchodyPrzesuniecia(6, 2);
  EXPECT_EQ(Otwarte[0],
            "select TowId, PMId, Kolejnosc, IloscPrt,\r\n"
            " (select top 1 NrPartii from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as NrPartii,\r\n"
            " (select top 1 CenaZak from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as CenaZak,\r\n"
            " (select top 1 Stawka from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as Stawka\r\n"
            "from RozPrtMag\r\nwhere DokId = 6\r\nand   Kolejnosc = 1\r\nand   Znaczenie = 0\r\n"
            "order by DokId, Kolejnosc, Znaczenie, PMId");
  EXPECT_FALSE(R->QRozPrzec->Active());
  std::vector<std::string> W;
  for (int I = 0; I < R->DSRozPrzec->GetCount(); ++I) {
    R->DSRozPrzec->SetPosition(I);
    W.push_back(R->DSRozPrzec->FieldByName("PMId")->GetAsString() + "|" +
                TxfTools(R->DSRozPrzec->FieldByName("IloscPrt")->GetAsExtended()).ToDBField(0, 4) + "|" +
                R->DSRozPrzec->FieldByName("NrPartii")->GetAsString() + "|" +
                TxfTools(R->DSRozPrzec->FieldByName("CenaZak")->GetAsExtended()).ToDBField(0, 4) + "|" +
                R->DSRozPrzec->FieldByName("Stawka")->GetAsString());
  }
  // Lot 1 takes -1.0005 (rounded to 3 places, half away from zero) and -2.
  EXPECT_EQ(W, (std::vector<std::string>{"1|-3.001|A1|2.5|2300", "2|-3||3|2300", "3|-1|C|3.25|800"}));
}

// Earlier receipts of a return to a supplier (document 20, warehouse 1):
// 1 is an active PZ of the warehouse; 21 inactive, 22 of another warehouse,
// 23 an MP; the Zaleznosc row names 1.
TEST_F(Rozliczanie, EarlierDeliveriesComeFromTheDependencyAndVerifiedLineLinks) {
  W.Sql->Exec(
      "insert into Dok (DokId, TypDok, MagId, Aktywny) values (20, 4, 1, 1), (21, 2, 1, 0), (22, 2, 2, 1),"
      " (23, 3, 1, 1), (24, 5, 1, 1);"
      "insert into PozDok (DokId, Kolejnosc) values (20, 1), (20, 2), (20, 3), (20, 4), (20, 5), (20, 6), (20, 7);"
      "insert into Zaleznosc (DokId, PoprzedniDokId) values (20, 1);"
      "insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst) values"
      " (20, 1, 5, ' 23 ; 3 '), (20, 2, 5, '12;x'), (20, 3, 5, '-1;3'), (20, 4, 5, '21;1'), (20, 5, 5, '22;1'),"
      " (20, 6, 5, '24;2'), (20, 7, 5, '1;2');");
  std::vector<int32_t> Lista{99};
  TQelIntegerIndex IdxDok(8), IdxPoz(8);
  EXPECT_EQ(R->WczytajPoprzednieDostawy(Lista, 20, 1, 4, IdxDok, IdxPoz), 2);
  EXPECT_EQ(Lista, (std::vector<int32_t>{1, 23}));
  int V = -1;
  EXPECT_TRUE(IdxDok.Contains(1, V));
  EXPECT_EQ(V, 23);
  EXPECT_TRUE(IdxPoz.Contains(1, V));
  EXPECT_EQ(V, 3);
  EXPECT_TRUE(IdxDok.Contains(7, V));
  EXPECT_EQ(V, 1);
  for (int K : {2, 3, 4, 5, 6}) EXPECT_FALSE(IdxDok.Contains(K, V)) << K;
  EXPECT_EQ(Otwarte[0], "select D.DokId\r\nfrom Zaleznosc Z, Dok D\r\nwhere Z.DokId = 20\r\n"
                        "and   Z.PoprzedniDokId = D.DokId\r\nand   D.MagId = 1\r\nand   D.Aktywny <> 0\r\n"
                        "and   D.TypDok in (2, 3)\r\n");
  EXPECT_EQ(Otwarte[1], "select Kolejnosc, Tekst\r\nfrom TekstPoz\r\nwhere DokId = 20\r\nand   Znaczenie = 5\r\n"
                        "order by DokId, Kolejnosc, Znaczenie");
  EXPECT_EQ(Otwarte[2], "select DokId\r\nfrom Dok\r\nwhere DokId = 23\r\nand   MagId = 1\r\nand   Aktywny <> 0\r\n"
                        "and   TypDok in (2, 3)\r\n");
  // A known document is verified once: 23, 21, 22 and 24 only.
  EXPECT_EQ(Otwarte.size(), 6u);
  EXPECT_FALSE(R->QPoprz->Active());
  EXPECT_FALSE(R->QTekstyPoz->Active());
  // Other kinds leave everything clear.
  EXPECT_EQ(R->WczytajPoprzednieDostawy(Lista, 20, 1, 7, IdxDok, IdxPoz), 0);
  EXPECT_TRUE(Lista.empty());
  EXPECT_TRUE(IdxDok.GetIsEmpty());
  EXPECT_TRUE(IdxPoz.GetIsEmpty());
}

// A receipt return (kind 8) names its receipt sale by number or, failing
// that, by id; customer returns (7) find their issues through invoices.
TEST_F(Rozliczanie, EarlierIssuesOfReturnsFromTextsAndSettlements) {
  W.Sql->Exec(
      "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, Aktywny, NrDok) values"
      " (30, 8, '2026-03-01', 1, 1, 1, 'ZP'), (31, 21, '2026-02-01', 1, 1, 1, 'PAR/5'),"
      " (32, 21, '2026-02-03', 1, 1, 1, 'PAR/5'), (33, 21, '2026-02-04', 1, 2, 1, 'PAR/5'),"
      " (34, 21, '2026-02-05', 1, 1, 1, 'N34'), (35, 21, '2026-02-06', 1, 1, 1, 'X'),"
      " (40, 7, '2026-03-01', 1, 1, 1, 'ZW'), (41, 5, '2026-02-01', 1, 1, 1, 'WZ'), (42, 5, '2026-02-02', 1, 1, 0, 'WZ'),"
      " (43, 31, '2026-02-03', 1, 1, 1, 'FV'), (44, 34, '2026-03-01', 1, 1, 1, 'KOR'), (45, 31, '2026-03-02', 1, 1, 1, 'FV2'),"
      " (46, 5, '2026-02-02', 1, 1, 1, 'WZ2');"
      "insert into TekstDok (DokId, Znaczenie, Tekst) values (30, 29, 'PAR/5');"
      "insert into Rozlicza (DokId, Kolejnosc, RozliczanyDokId) values (43, 1, 41), (43, 2, 42), (43, 3, 40),"
      " (45, 1, 46), (44, 1, 40);"
      "insert into Zaleznosc (DokId, PoprzedniDokId) values (44, 45);");
  std::vector<int32_t> Lista;
  // By number: the newest active sale of the warehouse first.
  EXPECT_EQ(R->WczytajPoprzednieDokumentyZTekstu(Lista, 30, 1, 8), 2);
  EXPECT_EQ(Lista, (std::vector<int32_t>{32, 31}));
  EXPECT_EQ(Otwarte[0], "select D.DokId\r\nfrom TekstDok TD, Dok D\r\nwhere TD.DokId = 30\r\nand   TD.Znaczenie = 29\r\n"
                        "and   D.NrDok like TD.Tekst\r\nand   D.MagId = 1\r\nand   D.Aktywny <> 0\r\n"
                        "and   D.TypDok = 21\r\norder by D.Data desc, D.KolejnyWDniu desc\r\n");
  EXPECT_EQ(Otwarte.size(), 1u);
  // By id when the number matches nothing; a wildcard matches no other sale.
  struct {
    const char* Tekst;
    std::vector<int32_t> Wynik;
  } Przypadki[] = {{"35", {35}}, {" 35 ", {35}}, {"3%", {}}, {"3_", {}}, {"99", {}}};
  for (const auto& P : Przypadki) {
    W.Sql->Exec(std::string("update TekstDok set Tekst = '") + P.Tekst + "'");
    Wyczysc();
    R->WczytajPoprzednieDokumentyZTekstu(Lista, 30, 1, 8);
    EXPECT_EQ(Lista, P.Wynik) << P.Tekst;
    EXPECT_EQ(Otwarte.size(), 2u) << P.Tekst;
  }
  EXPECT_NE(Otwarte[1].find("and   D.DokId like TD.Tekst\r\n"), std::string::npos);
  // Customer return 40: first through the correction 44 that follows invoice 45.
  Wyczysc();
  EXPECT_EQ(R->WczytajPoprzednieDokumentyZTekstu(Lista, 40, 1, 7), 1);
  EXPECT_EQ(Lista, std::vector<int32_t>{46});
  EXPECT_EQ(Otwarte[0], "select D2.DokId\r\nfrom Rozlicza R1, Zaleznosc Z, Rozlicza R2, Dok D2\r\n"
                        "where R1.RozliczanyDokId = 40\r\nand   R1.DokId = Z.DokId\r\nand   Z.PoprzedniDokId = R2.DokId\r\n"
                        "and   R2.RozliczanyDokId = D2.DokId\r\nand   D2.MagId = 1\r\nand   D2.Aktywny <> 0\r\n"
                        "and   D2.TypDok = 5\r\n");
  // Without the correction: the active issues settled by the same invoice.
  W.Sql->Exec("delete from Zaleznosc");
  Wyczysc();
  EXPECT_EQ(R->WczytajPoprzednieDokumentyZTekstu(Lista, 40, 1, 80), 1);
  EXPECT_EQ(Lista, std::vector<int32_t>{41});
  EXPECT_EQ(Otwarte[1], "select D2.DokId\r\nfrom Rozlicza R1, Rozlicza R2, Dok D2\r\nwhere R1.RozliczanyDokId = 40\r\n"
                        "and   R1.DokId = R2.DokId\r\nand   R2.RozliczanyDokId = D2.DokId\r\nand   D2.MagId = 1\r\n"
                        "and   D2.Aktywny <> 0\r\nand   D2.TypDok = 5\r\n");
  EXPECT_EQ(R->WczytajPoprzednieDokumentyZTekstu(Lista, 40, 1, 5), 0);
  EXPECT_TRUE(Lista.empty());
  EXPECT_FALSE(R->QPoprz->Active());
}

}  // namespace
