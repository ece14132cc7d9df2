/*
 * Exercises the list of documents that invoice 11 settles. It covers how ZapiszRozliczenia writes
 * Rozlicza links and moves the Zaplacono totals of the settled issues, and how
 * KorygujZaplaconoRozliczanych builds its updates. It also covers how the list query reads links
 * for a stored document, for a new one and for a shop copy. The fixture seeds three issues and two
 * invoices and loads invoice 11. Each test edits its list through Dodaj, saves through Zapisz,
 * then reads the tables back through the helper queries.
 */
#include "backoffice/documents/Dhlvlidr.h"

#include <gtest/gtest.h>

#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Invoice 10 settles the issues 1, 2 and 3; the issues hold paid totals.
struct Rozliczenia : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Issue 2 is inactive and already has 50 paid, so its total shows whether a save touched it;
  // invoice 11 starts with no links.
  Rozliczenia() {
    HLVZarejestrujDokumenty();
    W.Sql->Exec(
        "insert into Dok (DokId, TypDok, Data, NrDok, Aktywny, DoZaplaty, Zaplacono) overriding system value values "
        "(1, 5, '2024-03-01', 'WZ/1', 1, 100, 0), (2, 5, '2024-03-02', 'WZ/2', 0, 200, 50), "
        "(3, 5, '2024-03-03', 'WZ/3', 1, 300, 0), (10, 33, '2024-03-04', 'FV/1', 1, 600, 0), "
        "(11, 33, '2024-03-05', 'FV/2', 1, 0, 0)");
    Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
    Dok->Wczytaj(11);
  }
  TDmHLVListaDokumentowRozliczanych* Lista() { return Dok->GetListaRozliczanych(); }
  // The row just added stays the current one, so the amount lands on it; a later UstawKwoteWPolu
  // without Dodaj changes the last added row.
  void Dodaj(int id, long double kwota) {
    TDmHLVListaDokumentowRozliczanych* L = Lista();
    L->DodajWiersz(id);
    UstawKwoteWPolu(L->Query->FieldByName("Rozliczenie"), kwota);
  }
  // Wyczysc runs before the save, so the checks of Wykonane see only this save's statements; the
  // save runs between StartTransakcji and KoniecTransakcji.
  void Zapisz(bool aktywny, bool bylAktywny, bool bezPorownania, bool nowy) {
    Wyczysc();
    B->StartTransakcji();
    Lista()->ZapiszRozliczenia(11, aktywny, bylAktywny, bezPorownania, nowy);
    B->KoniecTransakcji();
  }
  // Paid totals of issues 1, 2 and 3 in id order, e.g. "0.0000,50.0000,100.0000".
  std::string Zaplacono() { return W.Scalar("select string_agg(Zaplacono::text, ',' order by DokId) from Dok where DokId < 10"); }
  int Zmienione() { return W.Count("select count(*) from Dok where Zmiana is not null"); }
  // Links of invoice 11 as order:issue=amount in Kolejnosc order, or an empty string when there
  // are none.
  std::string Linki() {
    return W.Scalar(
        "select coalesce(string_agg(Kolejnosc || ':' || RozliczanyDokId || '=' || Rozliczenie, ' ' order by Kolejnosc), "
        "'') from Rozlicza where DokId = 11");
  }
  std::unique_ptr<TDmHLVDokument> Dok;
};

TEST_F(Rozliczenia, InsertWritesLinksAndMovesPaidTotalsOnlyForAmounts) {
  Zapisz(true, false, true, true);
  // An empty list saved as a new active document runs no statement at all.
  EXPECT_TRUE(Wykonane.empty());
  Dodaj(1, 0);
  Dodaj(3, 0);
  Zapisz(true, false, true, true);
  // Both links are stored, but with every amount zero no Dok row is updated.
  EXPECT_EQ(Linki(), "1:1=0.0000 2:3=0.0000");
  EXPECT_EQ(Zmienione(), 0);
  W.Sql->Exec("delete from Rozlicza");
  // The current row is still issue 3, the last one added, so only its amount becomes 100 and issue
  // 1 stays at zero.
  UstawKwoteWPolu(Lista()->Query->FieldByName("Rozliczenie"), 100);
  Zapisz(true, false, true, true);
  EXPECT_EQ(Zaplacono(), "0.0000,50.0000,100.0000");
  EXPECT_EQ(Zmienione(), 2);
  // The same inserted cancelled: links and change marks only.
  W.Sql->Exec("delete from Rozlicza; update Dok set Zaplacono = 0, Zmiana = null");
  // With aktywny false the links get their amounts but none is added to a total, so every total
  // stays zero.
  Zapisz(false, false, true, true);
  EXPECT_EQ(Linki(), "1:1=0.0000 2:3=100.0000");
  EXPECT_EQ(Zaplacono(), "0.0000,0.0000,0.0000");
  EXPECT_EQ(Zmienione(), 2);
}

TEST_F(Rozliczenia, UpdatesRewriteOnlyWhatChanged) {
  W.Sql->Exec(
      "insert into Rozlicza (DokId, Kolejnosc, RozliczanyDokId, Rozliczenie) values (11, 1, 1, 40), (11, 2, 3, "
      "40.004)");
  W.Sql->Exec("update Dok set Zaplacono = 40 where DokId in (1, 3)");
  ASSERT_EQ(Lista()->GetLiczbaElementow(), 2);
  // Links are listed by Kolejnosc, so position 1 is issue 3; its amount reads back as 40.0 though
  // 40.004 was stored.
  Lista()->SetPozycja(1);
  EXPECT_EQ(Lista()->GetBiezaceId(), 3);
  EXPECT_DOUBLE_EQ(static_cast<double>(Lista()->GetRozliczenie()), 40.0);
  // Same links, same state: nothing (the third decimal does not count).
  Zapisz(true, true, false, false);
  EXPECT_TRUE(Wykonane.empty());
  // The header changed: everything rewritten, the totals where they were.
  Zapisz(true, true, true, false);
  EXPECT_EQ(Linki(), "1:1=40.0000 2:3=40.0000");
  EXPECT_EQ(Zaplacono(), "40.0000,50.0000,40.0000");
  EXPECT_EQ(Zmienione(), 2);
  // Cancelled: the amounts come off; restored: they go back.
  Zapisz(false, true, false, false);
  EXPECT_EQ(Zaplacono(), "0.0000,50.0000,0.0000");
  Zapisz(true, false, false, false);
  EXPECT_EQ(Zaplacono(), "40.0000,50.0000,40.0000");
  // Two equal links swapped: a change.
  Lista()->SetPozycja(0);
  Lista()->Query->FieldByName("DokId")->SetAsInteger(3);
  Lista()->SetPozycja(1);
  Lista()->Query->FieldByName("DokId")->SetAsInteger(1);
  Zapisz(true, true, false, false);
  EXPECT_EQ(Linki(), "1:3=40.0000 2:1=40.0000");
  EXPECT_EQ(Zaplacono(), "40.0000,50.0000,40.0000");
}

TEST_F(Rozliczenia, NegativeAmountsMoveTheOtherWay) {
  W.Sql->Exec("insert into Rozlicza (DokId, Kolejnosc, RozliczanyDokId, Rozliczenie) values (11, 1, 2, -20)");
  Wyczysc();
  // With a stored amount of -20, the first flag adds the amount (Zaplacono - 20.0) or takes it off
  // (+ 20.0), and a false second flag sets only Zmiana.
  KorygujZaplaconoRozliczanych(M.get(), 11, true, true);
  KorygujZaplaconoRozliczanych(M.get(), 11, false, true);
  KorygujZaplaconoRozliczanych(M.get(), 11, true, false);
  ASSERT_EQ(Wykonane.size(), 3u);
  EXPECT_EQ(Wykonane[0], "update Dok set\r\n Zaplacono = Zaplacono - 20.0,\r\n Zmiana = getdate()\r\nwhere DokId = 2");
  EXPECT_EQ(Wykonane[1], "update Dok set\r\n Zaplacono = Zaplacono + 20.0,\r\n Zmiana = getdate()\r\nwhere DokId = 2");
  EXPECT_EQ(Wykonane[2], "update Dok set\r\n Zmiana = getdate()\r\nwhere DokId = 2");
  // The -20 added and then taken off cancel, so issue 2 is back at 50.
  EXPECT_EQ(Zaplacono(), "0.0000,50.0000,0.0000");
}

TEST_F(Rozliczenia, TheListQueryReadsLinksInOrderAndNothingForANewDocument) {
  W.Sql->Exec(
      "insert into Rozlicza (DokId, Kolejnosc, RozliczanyDokId, Rozliczenie) values (11, 2, 1, 5), (11, 1, 2, 7)");
  TDmHLVListaDokumentowRozliczanych* L = Lista();
  ASSERT_EQ(L->GetLiczbaElementow(), 2);
  // Position 0 is the link with Kolejnosc 1, issue 2, though it was inserted second.
  L->SetPozycja(0);
  EXPECT_EQ(L->GetBiezaceId(), 2);  // the cancelled one is listed too
  EXPECT_EQ(L->Query->FieldByName("KolejnoscRozliczania")->GetAsInteger(), 1);
  EXPECT_EQ(Trim(L->Query->FieldByName("NrDok")->GetAsString()), "WZ/2");
  // The shared list query is narrowed to invoice 11's links through the DodatkoweWarunki
  // parameter.
  EXPECT_EQ(L->Query->ParamByName("DodatkoweWarunki")->Value(), "and   D.DokId = R.RozliczanyDokId and R.DokId = 11");
  EXPECT_EQ(L, Lista());  // made once
  // A document that was never loaded gets an empty list and opens no query.
  auto Nowy = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Wyczysc();
  EXPECT_EQ(Nowy->GetListaRozliczanych()->GetLiczbaElementow(), 0);
  EXPECT_TRUE(Otwarte.empty());
  // A reload drops the list with the other details.
  Dok->Wczytaj(10);
  EXPECT_EQ(Lista()->GetLiczbaElementow(), 0);
}

TEST_F(Rozliczenia, AShopCopyReadsItsShopsLinks) {
  W.Sql->Exec("insert into Sklep (SklepId, Nazwa, NrSklepu) values (3, 'Sklep 3', 13)");
  W.Sql->Exec(
      "insert into SklepDok (SklepId, SklepDokId, TypDok, Data, NrDok, Aktywny) values "
      "(3, 50, 33, '2024-03-01', 'S/FV', 1), (3, 51, 5, '2024-03-01', 'S/WZ1', 1), (3, 52, 5, '2024-03-02', "
      "'S/WZ2', 0)");
  W.Sql->Exec(
      "insert into SklepRozlicza (SklepId, SklepDokId, Kolejnosc, RozliczanySklepId, RozliczanySklepDokId, "
      "Rozliczenie) values (3, 50, 1, 3, 52, 5), (3, 50, 2, 3, 51, 7)");
  auto Kopia = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  // The copy of shop 3's invoice 50 reads SklepRozlicza, whose links name a shop and a shop
  // document.
  Kopia->WczytajKopieZeSklepu(3, 50, false);
  TDmHLVListaDokumentowRozliczanych* L = Kopia->GetListaRozliczanych();
  ASSERT_EQ(L->GetLiczbaElementow(), 2);
  L->SetPozycja(0);
  int Sklep = -1, Id = -1;
  // Position 0 is order 1, the inactive shop document 52 with amount 5, and PobierzIdentyfikatory
  // returns its shop and id.
  EXPECT_TRUE(L->PobierzIdentyfikatory(Sklep, Id));
  EXPECT_EQ(Sklep, 3);
  EXPECT_EQ(Id, 52);
  EXPECT_DOUBLE_EQ(static_cast<double>(L->GetRozliczenie()), 5.0);
  EXPECT_EQ(L->Query->ParamByName("DodatkoweWarunki")->Value(),
            "and   SD.SklepId = SROZ.RozliczanySklepId and SD.SklepDokId = SROZ.RozliczanySklepDokId\r\n"
            "and   SROZ.SklepId = 3\r\nand   SROZ.SklepDokId = 50");
}

}  // namespace
