/*
 * Checks the delivery-history window for product 1, fed by a fixture with two stores, two
 * suppliers, four dated documents and an invoice that settles the oldest delivery. The tests read
 * the window's line query column by column. They cover the date-descending order, how current
 * stock is spread over the deliveries, sorting on header clicks, the cut made by an opening
 * balance, and the outer-join syntax the history SQL uses for each database engine.
 */
#include "backoffice/documents/Fhlvhido.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

struct HistoriaDostaw : ::testing::Test, hlvtest::BazaDlaOkien {
  HistoriaDostaw() {
    HLVZarejestrujDokumenty();
    Towary();
    Sql("insert into Magazyn (MagId, Nazwa) overriding system value values (11, 'A'), (12, 'B')");
    // Stock of 4 + 6 = 10 across both stores is what the Pozostalo column hands out.
    Sql("insert into Istw (MagId, TowId, StanMag) values (11, 1, 4), (12, 1, 6)");
    Sql("insert into Kontrahent (KontrId, Nazwa) overriding system value values (7, 'Piekarnia'), (8, 'Młyn')");
    // Deliveries of 6 (newest), 3 and 5, a return of 2 between them, and two
    // on one day told apart by KolejnyWDniu.
    Dokument(1, 2, 1, 1, "PZ/1", 5, 0, 2.5);
    Dokument(2, 2, 3, 2, "PZ/2", 3, 0, 2.0);
    Dokument(3, 4, 3, 1, "ZD/1", 2, 4, 2.0);
    Dokument(4, 2, 9, 1, "PZ/3", 6, 0, 3.0);
    // Document 3 gets no supplier row, so the outer join leaves its Kontrahent empty.
    Sql("insert into DokKontr (DokId, KontrId) values (1, 7), (2, 8), (4, 7)");
    Sql("insert into Dok (DokId, TypDok, NrDok, Data, Aktywny) values (9, 31, 'FV/1', current_date, 1)");
    // Settling document 4 makes FV/1 appear in the Faktura column of PZ/3.
    Sql("insert into Rozlicza (DokId, RozliczanyDokId, Kolejnosc) values (9, 4, 1)");
    // Parameter 40 gives the 365-day span seen in the caption and in the date bound of the SQL
    // test.
    Wykazy()->ParametrKonfiguracji(40, true)->SetAsInteger(365);
  }
  // A document dniTemu days ago with one line of product 1.
  void Dokument(int id, int typ, int dniTemu, int kolejny, const std::string& nr, double ilosc, int typPoz,
                double cena) {
    // Every document is in store 11 and dated relative to current_date, so all of them fall inside
    // the 365-day bound.
    Sql("insert into Dok (DokId, TypDok, NrDok, Data, KolejnyWDniu, MagId, Aktywny) values (" + std::to_string(id) +
        ", " + std::to_string(typ) + ", '" + nr + "', current_date - " + std::to_string(dniTemu) + ", " +
        std::to_string(kolejny) + ", 11, 1)");
    Sql("insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, Stawka, IloscPlus, CenaPoRab, CenaDet) "
        "values (" + std::to_string(id) + ", 1, 1, 1, " + std::to_string(typPoz) + ", 2300, " +
        std::to_string(ilosc) + ", " + std::to_string(cena) + ", 4.0)");
  }
  std::unique_ptr<TDmHLVTowar> Chleb() {
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy());
    T->Wczytaj(1);
    return T;
  }
  // Walks the line query from first to last row and collects one field's display text, so
  // expectations include the window's formatting, such as '5,000'.
  static std::vector<std::string> Kolumna(TFmHLVHistoriaDostaw* F, const char* pole) {
    std::vector<std::string> W;
    TKMQuery* Q = F->Pozycje->QLinie;
    for (int I = 0; I < Q->GetCount(); ++I) {
      Q->SetPosition(I);
      W.push_back(Q->FieldByName(pole)->GetDisplayText());
    }
    return W;
  }
};

using Teksty = std::vector<std::string>;

TEST_F(HistoriaDostaw, TheStockIsGivenToTheNewestDeliveriesAndTheColumnsSort) {
  auto T = Chleb();
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVHistoriaDostaw>(Okno);
    EXPECT_TRUE(GrabToPng(F, "Fhlvhido.png"));
    EXPECT_EQ(F->Caption(), "Historia dostaw towaru - ostatnich 365 dni");
    EXPECT_EQ(F->PanTowar->Caption(), "Chleb razowy");
    EXPECT_EQ(Kolumna(F, "NrDok"), (Teksty{"PZ/1", "PZ/2", "ZD/1", "PZ/3"}));
    EXPECT_EQ(Kolumna(F, "IloscPlus"), (Teksty{"5,000", "3,000", "-2,000", "6,000"}));
    // Stock 10 goes to the newest first: PZ/1 takes 5 and PZ/2 takes 3, ZD/1 as a return gets
    // nothing, and PZ/3 gets the last 2.
    EXPECT_EQ(Kolumna(F, "Pozostalo"), (Teksty{"5,000", "3,000", "", "2,000"}));
    EXPECT_EQ(Kolumna(F, "Faktura"), (Teksty{"", "", "", "FV/1"}));
    EXPECT_EQ(Kolumna(F, "Kontrahent"), (Teksty{"Piekarnia", "Młyn", "", "Piekarnia"}));
    // By price: 2,0 twice, the later document first; a second click reverses all.
    F->Sortuj(5);
    EXPECT_EQ(Kolumna(F, "NrDok"), (Teksty{"PZ/2", "ZD/1", "PZ/1", "PZ/3"}));
    F->Sortuj(5);
    EXPECT_EQ(Kolumna(F, "NrDok"), (Teksty{"PZ/3", "PZ/1", "ZD/1", "PZ/2"}));
    // A right click on section 7 leaves the order unchanged.
    F->HdHistoriaSectionClick(F->HdHistoria, (*F->HdHistoria->Sections())[7], mbRight, TShiftState());
    EXPECT_EQ(Kolumna(F, "NrDok"), (Teksty{"PZ/3", "PZ/1", "ZD/1", "PZ/2"}));
    // A left click on section 0 brings back the date order, not an alphabetical NrDok order, which
    // would put PZ/3 before ZD/1.
    F->HdHistoriaSectionClick(F->HdHistoria, (*F->HdHistoria->Sections())[0], mbLeft, TShiftState());
    EXPECT_EQ(Kolumna(F, "NrDok"), (Teksty{"PZ/1", "PZ/2", "ZD/1", "PZ/3"}));
    return mrCancel;
  });
  PokazHistorieDostaw(T.get());
}

TEST_F(HistoriaDostaw, NoStockShowsNothingLeftAndAnOpeningBalanceCutsTheHistory) {
  Sql("update Istw set StanMag = 0 where TowId = 1");
  // An opening balance 5 days ago drops PZ/3, which is 9 days old, even though the balance is in
  // store 12 and the deliveries are in store 11.
  Sql("insert into Dok (DokId, TypDok, NrDok, Data, MagId, Aktywny) values (20, 14, 'BO/1', current_date - 5, 12, 1)");
  auto T = Chleb();
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVHistoriaDostaw>(Okno);
    EXPECT_EQ(Kolumna(F, "NrDok"), (Teksty{"PZ/1", "PZ/2", "ZD/1"}));
    // With no stock every delivery shows 0,000 rather than an empty cell; the return stays empty.
    EXPECT_EQ(Kolumna(F, "Pozostalo"), (Teksty{"0,000", "0,000", ""}));
    return mrCancel;
  });
  PokazHistorieDostaw(T.get());
}

TEST_F(HistoriaDostaw, TheOuterJoinFollowsTheEngine) {
  auto T = Chleb();
  // The window is built without being shown; only its SQL builder is called.
  TFmHLVHistoriaDostaw F(nullptr, T.get());
  THLVBazaDanych* B = Wykazy()->BazaDanych;
  const auto Rodzaj = B->GetRodzajBazyDanych();
  // Swaps the engine kind only while the SQL is built and restores it before returning; the built
  // text stays in the query.
  auto Tekst = [&](THLVRodzajBazyDanych R) {
    hlvtest::StanBazy(B).RodzajBazyDanych() = R;
    F.ZbudujSQLHistorii(F.Pozycje, F.Pozycje->QLinie);
    hlvtest::StanBazy(B).RodzajBazyDanych() = Rodzaj;
    return F.Pozycje->QLinie->SQLText();
  };
  const std::string Od = TdtTools(Date() - 365).ToDBField(fmtSQLAnyDate);
  const std::string Poczatek =
      "select K.KontrId, K.Nazwa as Kontrahent, K.Ulica, K.Kod as KodPocztowy, K.Miasto, K.NIP,\r\n"
      " D.Data, D.KolejnyWDniu, D.NrDok, D.TypDok, D.CenyZakBrutto, D.CenySpBrutto, D.Opcja1, D.Opcja3, PD.*,\r\n"
      " (select min(F.NrDok) from Dok F, Rozlicza R where F.DokId = R.DokId and R.RozliczanyDokId = D.DokId) as "
      "Faktura\r\n";
  const std::string Koniec = "and   PD.TowId = 1\r\nand   D.TypDok in (2, 3, 91, 26, 27, 9, 10, 1, 4, 81, 82)\r\n"
                             "and   D.Aktywny <> 0\r\nand   D.Data >= " + Od +
                             "\r\norder by D.Data desc, D.KolejnyWDniu desc";
  // SQLAny5 and ASE get the *= outer-join syntax, the others ANSI left outer joins; the columns
  // and conditions are the same for all.
  for (auto R : {rbdSybaseSQLAny5, rbdSybaseASE})
    EXPECT_EQ(Tekst(R), Poczatek +
                            "from PozDok PD, Dok D, DokKontr DK, Kontrahent K\r\nwhere PD.DokId = D.DokId\r\n"
                            "and   D.DokId *= DK.DokId\r\nand   DK.KontrId *= K.KontrId\r\n" + Koniec);
  for (auto R : {rbdMSSQLServer, rbdSybaseASAny, rbdPostgreSQL})
    EXPECT_EQ(Tekst(R), Poczatek +
                            "from PozDok PD,\r\n Dok D left outer join DokKontr DK on (D.DokId = DK.DokId)\r\n"
                            "  left outer join Kontrahent K on (DK.KontrId = K.KontrId)\r\nwhere PD.DokId = D.DokId\r\n" +
                            Koniec);
}

}  // namespace
