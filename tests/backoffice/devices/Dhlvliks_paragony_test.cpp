// The receipt pick: OK of the device list in mode 10.
#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Dhlvliks.h"
#include "backoffice/devices/Uhlvrejs.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

using namespace hlvtest;

namespace {

// The fixture holds warehouse 1 and two devices, each with a fake driver: a Rodzaj 3 device of
// type DF_TEST numbered 7, and a Rodzaj 1 till of type KS_TEST numbered 1. Documents and devices
// are registered before the rows are inserted.
struct WyborParagonu : ::testing::Test, UrzadzeniaNaBazie {
  FalszywySterownik Drukarka{5, "DF_TEST", "Drukarka testowa"};
  FalszywySterownik Kasowy{1, "KS_TEST", "Kasa testowa"};
  int DrukarkaId = 0, KasaId = 0;
  TDateTime Dzien = EncodeDate(2024, 3, 5);
  WyborParagonu() {
    HLVZarejestrujDokumenty();
    HLVZarejestrujUrzadzenia();
    Dodaj(Drukarka);
    Dodaj(Kasowy);
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'Główny')");
    W.Sql->Exec("insert into Kasa (MagId, Numer, Nazwa, Rodzaj, Typ, Aktywny, Stanowisko) values "
                "(1, 7, 'Drukarka', 3, 'DF_TEST', 1, ''), (1, 1, 'Kasa', 1, 'KS_TEST', 1, '')");
    // KasaId is assigned by the database, so both ids are read back by Rodzaj.
    DrukarkaId = std::stoi(W.Scalar("select KasaId from Kasa where Rodzaj = 3"));
    KasaId = std::stoi(W.Scalar("select KasaId from Kasa where Rodzaj = 1"));
    WyczyscKomunikaty();
  }
  // A fiscal receipt of the printer; its date is the day.
  int Paragon(const std::string& data, int numer, const std::string& tekst = "") {
    // Adds a TypDok 21 document whose Param1 holds the receipt number, linked to the printer
    // through DokKasa. A non-empty text is stored as TekstDok with Znaczenie 16.
    W.Sql->Exec("insert into Dok (TypDok, Data, MagId, Param1) values (21, '" + data + "', 1, " +
                std::to_string(numer) + ")");
    // The highest DokId is the row just inserted.
    const int Id = std::stoi(W.Scalar("select max(DokId) from Dok"));
    W.Sql->Exec("insert into DokKasa (DokId, KasaId) values (" + std::to_string(Id) + ", " +
                std::to_string(DrukarkaId) + ")");
    if (!tekst.empty())
      W.Sql->Exec("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + std::to_string(Id) + ", 16, '" + tekst +
                  "')");
    return Id;
  }
  // Builds a mode 10 list whose context holds exactly the four receipt parameters. The three
  // integers start at -1, and each test sets the one it searches by. DataParagonu is noon of
  // Dzien, since 0.5 of a TDateTime is half a day.
  std::unique_ptr<TDmHLVListaKas> Lista(TDmHLVDokument* dokument, TQelSetOfIntegers* wybrane) {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaKas>(M.get(), char(10), nullptr, dokument, wybrane);
    L->CfgKontekst->Params()->Clear();
    for (auto [Nazwa, Wartosc] : {std::pair{"IdParagonuWBazie", -1}, {"NumerParagonu", -1}, {"NumerSystemowy", -1}}) {
      TMCfgParam* P = L->CfgKontekst->Params()->Add();
      P->SetName(Nazwa);
      P->SetAsInteger(Wartosc);
    }
    TMCfgParam* D = L->CfgKontekst->Params()->Add();
    D->SetName("DataParagonu");
    D->SetAsDateTime(Dzien + 0.5);
    return L;
  }
  static void Ustaw(TDmHLVListaKas* l, const char* nazwa, int wartosc) {
    l->CfgKontekst->ParamByName(nazwa)->SetAsInteger(wartosc);
  }
  // Marks the device as a coordinate with row -1, then confirms the window with 5 and returns
  // whether it may close.
  bool Zatwierdz(TDmHLVListaKas* l, int kasa) {
    TQelSetOfCoords Wybor(10);
    Wybor.Add(-1, kasa);
    return ZatwierdzWOknie(l, 5, &Wybor);
  }
};

TEST_F(WyborParagonu, ASystemNumberMatchingTwoReceiptsBrowsesOnlyThose) {
  auto Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  // Receipts 1 and 2 carry 44 in their texts, and receipt 3 carries 45.
  Paragon("2024-03-05", 1, "RT;7;44;x");
  Paragon("2024-03-05", 2, "RT;7;44;y");
  Paragon("2024-03-05", 3, "RT;7;45;z");
  TQelSetOfIntegers Wybrane(10);
  auto L = Lista(Dok.get(), &Wybrane);
  Ustaw(L.get(), "NumerSystemowy", 44);
  int Wierszy = -1;
  WykazZKontrolkami([&](RekaWykazu& Wk, RekaKarty&) {
    // Counts rows by moving to ever higher rows until Ustaw throws. With rows 0 and 1 present, row
    // 2 throws and Wierszy becomes 2.
    for (int i = 0;; ++i) {
      try {
        Wk.Ustaw(i);
      } catch (const std::exception&) {
        Wierszy = i;
        break;
      }
    }
    // Back on the first row, the row is marked and OK opens the import window.
    Wk.Ustaw(0);
    Wk.Zaznacz(0);
    Wk.Klik("OK");
  });
  // The list's OK pulls the receipt through the import window; left, it
  // imports nothing and the device list stays open.
  std::string Tytul;
  // The dialog handler only records the title, so the window is left without importing.
  DialogOkna([&](RekaKarty& K) { Tytul = K.Tytul(); });
  EXPECT_FALSE(Zatwierdz(L.get(), DrukarkaId));
  EXPECT_EQ(Wierszy, 2) << "only the two receipts of system number 44";
  EXPECT_EQ(Tytul, "Import paragonu fiskalnego na fakturę");
  EXPECT_EQ(Wybrane.GetCount(), 0);
}

TEST_F(WyborParagonu, AReceiptOfAnotherDayIsQuestionedAndNoKeepsTheWindow) {
  auto Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  const int Id = Paragon("2024-03-04", 9);
  auto L = Lista(Dok.get(), nullptr);
  Ustaw(L.get(), "IdParagonuWBazie", Id);
  // The receipt is dated 04.03.2024 while the context day is 05.03.2024, so a question appears
  // with default button 2. Answering No keeps the window open.
  OdpowiedzNaKomunikat(Nie);
  EXPECT_FALSE(Zatwierdz(L.get(), DrukarkaId));
  ASSERT_EQ(PokazaneKomunikaty().size(), 1u);
  EXPECT_EQ(PokazaneKomunikaty()[0].Tytul, "Być może zły id paragonu");
  EXPECT_EQ(PokazaneKomunikaty()[0].Tekst,
            "Czy na pewno wciągnąć paragon o wpisanym id ?\r\nParagon ma datę 04.03.2024, inną niż wskazana !");
  EXPECT_EQ(PokazaneKomunikaty()[0].DomyslnyPrzycisk, 2);

  // A number that finds nothing is told and browses nothing.
  WyczyscKomunikaty();
  auto L2 = Lista(Dok.get(), nullptr);
  // No receipt with number 7 exists, so a message naming the number and the day is shown and the
  // pick fails.
  Ustaw(L2.get(), "NumerParagonu", 7);
  OdpowiedzNaKomunikat(Ok);
  EXPECT_FALSE(Zatwierdz(L2.get(), DrukarkaId));
  ASSERT_EQ(PokazaneKomunikaty().size(), 1u);
  EXPECT_EQ(PokazaneKomunikaty()[0].Tekst, "Nie znaleziono paragonu o numerze 7 dnia 05.03.2024.");
}

TEST_F(WyborParagonu, ATillThatImportsNeedsAHostShowingTheCommunication) {
  // Property 102 of the till's driver is set and that driver is made current. With parameter 379
  // at 0, confirming fails with error code 2035.
  Kasowy.Wlasciwosci[102] = "1";
  FalszywySterownik::Biezacy = &Kasowy;
  auto L = Lista(nullptr, nullptr);
  M->ParametrKonfiguracji(379, true)->SetAsInteger(0);
  EXPECT_EQ(KodBledu([&] { Zatwierdz(L.get(), KasaId); }), 2035);

  // With a host the import job is posted and OK closes the window.
  int Wywolan = 0;
  // With a handler for the operation results, the confirmation succeeds and calls it once. It also
  // posts one KasPar row for the till whose name starts with "_Z"; the backslash makes the
  // underscore literal in LIKE.
  M->OnWynikiOperacjiNaKasach = [&](TDmHLVWDWykazy*, TQelSetOfIntegers*, TStringList*) { ++Wywolan; };
  EXPECT_TRUE(Zatwierdz(L.get(), KasaId));
  EXPECT_EQ(Wywolan, 1);
  EXPECT_EQ(Liczba("select count(*) from KasPar where KasaId = " + std::to_string(KasaId) +
                   " and ParNazwa like '\\_Z%'"),
            1);
}

}  // namespace
