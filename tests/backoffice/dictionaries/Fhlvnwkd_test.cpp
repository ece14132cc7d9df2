// The product code dialog on the real server: its buttons, the product found
// by a code or picked from the list, weighted codes, quantities and deleted
// products.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvrbks.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/DialogiTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;
using hlvtest::WynikKodu;

namespace {

// The standard message box results, used to script the answers the dialog's questions get.
const int IDOK = 1, IDYES = 6, IDNO = 7, IDCANCEL = 2;
// The stored main code of a weighted product.
const std::string Wazony = "2100123" + std::string(6, '?');

// Builds on the shared dictionary database: it adds two assortments, a weighted product 5 stored
// under the weighted mask, product 6 with an EAN-13 code, and a weighted-code definition for
// prefix 21.
struct KodTowaru : ::testing::Test, hlvtest::SlownikiNaBazie {
  hlvtest::TempDir Dir;  // the product list keeps its settings in the registry
  std::unique_ptr<TDmHLVListaTowarow> L;
  std::unique_ptr<TDmHLVListaKodowWazonych> KW;
  KodTowaru() {
    WczytajTowary();
    hlvtest::StanBazy(B).StrategiaLadowania() = 0;
    W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Pieczywo'), (12, 'Nabial')");
    W.Sql->Exec("update Towar set AsId = 11");
    W.Sql->Exec("insert into Towar (TowId, Nazwa, Skrot, Kod, TypTowaru, JMId, Stawka, AsId) overriding system value "
                "values (5, 'Ser na wage', 'Ser', '" + Wazony + "', 0, 102, 500, 12), "
                "(6, 'Woda', 'Woda', '5901234123457', 0, 101, 2300, 11)");
    W.Sql->Exec("insert into Vat (Stawka) values (2300), (800), (500)");
    // Product 5's stored code is prefix 21 and the constant part 00123 followed by six '?'; the
    // full barcode "2100123912345" matches it, and the test expects the value 1.234 from its
    // remaining digits.
    W.Sql->Exec("insert into KodWazony (Prefix, Nazwa, CzescStala, WartoscWKodzie, DodKontrola, PrecyzjaWKodzie) "
                "values (21, 'Waga', 5, 0, 1, 3)");
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    // The product buffer is loaded in full before the lists are built on it; the progress callback
    // ignores its reports.
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
    KW = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, M.get());
    // Loads the weighted-code definitions so the dialog recognises prefix 21.
    KW->Odswiez();
  }
  ~KodTowaru() override { unsetenv("HLV_REGISTRY_USER"); }
  // Opens the code dialog in mode Tryb; the scripted hand must be set with DialogOkna or Wykaz
  // before the call, since the dialog runs inside it.
  WynikKodu Wprowadz(const std::string& Kod, unsigned char Tryb, bool Ilosc = false, bool Zamknij = false) {
    return hlvtest::WprowadzKod(Kod, L.get(), KW.get(), Tryb, Ilosc, Zamknij);
  }
  int Aktywny(int TowId) { return std::stoi(W.Scalar("select Aktywny from Towar where TowId = " + std::to_string(TowId))); }
};

TEST_F(KodTowaru, TheButtonsFollowTheCodeTheQuantityAndTheRights) {
  struct {
    const char* Opis;
    bool Prawo12, Prawo78, Centrala, Ilosc, Zamknij;
    const char* Kod;
    const char *Stany;  // Kod Lista Dodaj Ilosc Zamknij Zwaz: "v"/"h" shown, "e"/"d" enabled
  } Przypadki[] = {
      {"empty code", true, false, false, true, true, "", "he ve hd hd ve hd"},
      {"empty code, no receipt flag", true, false, false, true, false, "", "he ve hd hd hd hd"},
      {"typed code", true, false, false, true, true, "123", "ve ve ve ve hd hd"},
      {"typed code, no quantity", true, false, false, false, true, "123", "ve ve ve hd hd hd"},
      {"press right only", false, true, false, false, false, "123", "ve ve ve hd hd hd"},
      {"no right to create", false, false, false, false, false, "123", "ve ve vd hd hd hd"},
      {"head office manages products", true, true, true, false, false, "123", "ve ve vd hd hd hd"},
  };
  // Each case clears every right and then sets only rights 12 and 78 as listed, so no earlier case
  // leaks into it.
  for (auto& P : Przypadki) {
    SCOPED_TRACE(P.Opis);
    hlvtest::StanBazy(B).Uprawnienia().reset();
    hlvtest::StanBazy(B).Uprawnienia().set(12, P.Prawo12);
    hlvtest::StanBazy(B).Uprawnienia().set(78, P.Prawo78);
    Centrala->Flagi = P.Centrala ? std::set<std::string>{"ZarzTowK"} : std::set<std::string>{};
    hlvtest::DialogOkna([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), "Wpisz kod towaru");
      std::string S;
      for (const char* N : {"Kod", "Lista", "Dodaj", "Ilosc", "Zamknij", "Zwaz"}) {
        S += std::string(S.empty() ? "" : " ") + (hlvtest::PrzyciskWidoczny(K, N) ? "v" : "h") +
             (K.PrzyciskWlaczony(N) ? "e" : "d");
      }
      EXPECT_EQ(S, P.Stany);
      // With a code typed, Enter belongs to the Kod button; with an empty code, Enter and F2 open
      // the list.
      EXPECT_EQ(hlvtest::SkrotPrzycisku(K, "Kod"), P.Kod[0] ? "F2, Enter" : "F2");
      EXPECT_EQ(hlvtest::SkrotPrzycisku(K, "Lista"), P.Kod[0] ? "F3" : "F2, F3, Enter");
      K.Klik("Anuluj");
    });
    EXPECT_FALSE(Wprowadz(P.Kod, 2, P.Ilosc, P.Zamknij).Wynik);
  }
}

TEST_F(KodTowaru, AnEmptyCodeOpensTheListByEnterAndByF2) {
  for (const char* Przycisk : {"Enter", "Kod"}) {
    SCOPED_TRACE(Przycisk);
    hlvtest::DialogOkna([&](RekaKarty& K) {
      // The list's answer is set before the click, because the list opens modally from inside the
      // dialog.
      hlvtest::Wykaz([&](RekaWykazu& R) { R.Klik("Anuluj"); });
      K.Aktywuj("EdKod");
      K.Klik(Przycisk);
      EXPECT_EQ(K.ModalResult(), 2);
    });
    // "  " counts as an empty code; a list cancelled from the dialog gives TowId -1 but still
    // reports ZListy.
    WynikKodu W = Wprowadz("  ", 2);
    EXPECT_FALSE(W.Wynik);
    EXPECT_EQ(W.TowId, -1);
    EXPECT_TRUE(W.ZListy);
  }
  // A product picked from the list.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    hlvtest::Wykaz([&](RekaWykazu& R) {
      R.Ustaw(0);
      R.Klik("OK");
    });
    K.Klik("Lista");
  });
  WynikKodu W = Wprowadz("", 2);
  EXPECT_TRUE(W.Wynik);
  EXPECT_GE(W.TowId, 1);
  EXPECT_TRUE(W.ZListy);
  // The list remembers the picked product in IdDoUstawienia.
  EXPECT_EQ(L->IdDoUstawienia, W.TowId);
  const int Wybrany = W.TowId;

  // With the window skipped the list opens at once; cancelled it gives nothing.
  M->ParametrKonfiguracji(306, true)->SetAsInteger(1);
  // The code window is not shown at all here, so only the list needs a scripted answer.
  hlvtest::Wykaz([&](RekaWykazu& R) { R.Klik("Anuluj"); });
  W = Wprowadz("", 2);
  EXPECT_FALSE(W.Wynik);
  EXPECT_EQ(W.TowId, -1);
  EXPECT_TRUE(W.ZListy);
  EXPECT_EQ(L->IdDoUstawienia, Wybrany);  // the last choice is kept
}

TEST_F(KodTowaru, CodesFindProductsWithTheirQuantityInCodeAndWeightedValues) {
  struct {
    const char* Wpisany;
    int TowId;
    const char* Kod;
    long double IleWKodzie;
    bool Pelny;
    long double Wartosc;
  } Przypadki[] = {
      {"5900000000031", 3, "5900000000031", 1, false, -1},
      {" 5900000000062 ", 3, "5900000000062", 6, false, -1},  // an additional code of 6
      {"2100123912345", 5, "2100123912345", 1, true, 1.234L},    // a full weighted barcode
      {Wazony.c_str(), 5, Wazony.c_str(), 1, false, -1},
  };
  for (auto& P : Przypadki) {
    SCOPED_TRACE(P.Wpisany);
    hlvtest::DialogOkna([&](RekaKarty& K) {
      K.Wpisz("EdKod", P.Wpisany);
      K.Klik("Kod");
    });
    WynikKodu W = Wprowadz("", 2);
    EXPECT_TRUE(W.Wynik);
    EXPECT_EQ(W.TowId, P.TowId);
    EXPECT_EQ(W.Kod, P.Kod);
    EXPECT_EQ(W.IleWKodzie, P.IleWKodzie);
    EXPECT_EQ(W.PelnyKodWazony, P.Pelny);
    // Only a full weighted barcode carries a value from the code; the stored mask itself does not.
    if (P.Pelny) {
      EXPECT_NEAR(double(W.WartoscZKodu), double(P.Wartosc), 1e-9);
      EXPECT_EQ(W.RodzajWartosci, 0);
    }
    EXPECT_FALSE(W.ZListy);
  }
  // A wrong check digit is offered a correction, and the corrected code is looked up.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    // The check digit of 590123412345 is 7: the digits weighted 1,3,1,3,... sum to 83, and 10 - 3
    // = 7, so the corrected code is "5901234123457" of product 6.
    K.Wpisz("EdKod", "5901234123450");
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    K.Klik("Kod");
  });
  WynikKodu W = Wprowadz("", 2);
  EXPECT_EQ(W.TowId, 6);
  EXPECT_EQ(W.Kod, "5901234123457");
  // An unknown code is reported; the dialog stays.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wpisz("EdKod", "12345670");
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Klik("Kod");
    EXPECT_EQ(K.ModalResult(), 0);
    // Each recorded message reads as title|text|flags, so the prefix up to '|' is the title.
    EXPECT_EQ(hlvtest::Komunikaty().back().substr(0, 15), "Zły kod towaru|");
    EXPECT_TRUE(K.ZrzutPng("kod_towaru.png"));
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(Wprowadz("", 2).Wynik);
  // A code in use cannot be given to a new product.
  hlvtest::StanBazy(B).Uprawnienia().set(12);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wpisz("EdKod", " 5900000000062");
    EXPECT_TRUE(K.PrzyciskWlaczony("Dodaj"));
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Klik("Dodaj");
    EXPECT_EQ(hlvtest::Komunikaty().back().substr(0, 22), "Kod jest wykorzystany|");
    // The leading space was trimmed from the edit before the lookup.
    EXPECT_EQ(K.Tekst("EdKod"), "5900000000062");
    EXPECT_EQ(K.ModalResult(), 0);
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(Wprowadz("", 2).Wynik);
  // Looking a product up in mode 0 reports an unknown code and stays.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wpisz("EdKod", "12345670");
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Klik("Kod");
    EXPECT_EQ(hlvtest::Komunikaty().back().substr(0, 15), "Zły kod towaru|");
    EXPECT_EQ(K.ModalResult(), 0);
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(Wprowadz("", 0).Wynik);
  // An assortment not assigned to the list is refused.
  TQelSetOfIntegers Przydzielone(100);
  Przydzielone.Add(11);
  // Only assortment 11 is allowed, while product 5 is in assortment 12.
  L->FDozwoloneAsortymenty = &Przydzielone;
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wpisz("EdKod", Wazony);
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Klik("Kod");
    EXPECT_EQ(hlvtest::Komunikaty().back().substr(0, 37), "Towar w asortymencie nieprzydzielonym");
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(Wprowadz("", 2).Wynik);
  // Reset because L outlives the local Przydzielone it points to.
  L->FDozwoloneAsortymenty = nullptr;
}

TEST_F(KodTowaru, AQuantityIsTypedBeforeTheCodeAndRefusedWhereItCannotApply) {
  const std::string Ujemna =
      "Nie opakowanie zwrotne|Wprowadzono ujemną ilość towaru.\r\nMożna zwracać tylko opakowania zwrotne.|48";
  // "*" in an empty code stays in the edit.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Aktywuj("EdKod");
    // In an empty edit, '*' is kept as text.
    hlvtest::Znak(K, '*');
    EXPECT_EQ(K.Tekst("EdKod"), "*");
    K.Wpisz("EdKod", "-2");
    K.Aktywuj("EdKod");
    // After a number, '*' moves that number into the quantity panel and clears the code.
    hlvtest::Znak(K, '*');
    EXPECT_EQ(K.Tekst("EdKod"), "");
    EXPECT_TRUE(K.Widoczna("PanIlosc"));
    EXPECT_EQ(K.Tekst("MEdIlosc"), "-2");
    EXPECT_TRUE(K.ZrzutPng("kod_towaru_ilosc.png"));
    // Goods cannot go back: the quantity is cleared.
    K.Wpisz("EdKod", "5900000000031");
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Klik("Kod");
    EXPECT_EQ(hlvtest::Komunikaty().back(), Ujemna);
    EXPECT_FALSE(K.Widoczna("PanIlosc"));
    // Returnable packaging can.
    K.Wpisz("EdKod", "-2");
    // The Ilosc button moves the typed number into the quantity, as '*' does.
    K.Klik("Ilosc");
    K.Wpisz("EdKod", "5900000000024");
    K.Klik("Kod");
  });
  WynikKodu W = Wprowadz("", 2, true);
  EXPECT_EQ(W.TowId, 2);
  EXPECT_TRUE(W.IloscFlag);
  EXPECT_EQ(W.Ilosc, -2);

  // The quantity of a full weighted barcode comes from the code.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wpisz("EdKod", "3");
    K.Klik("Ilosc");
    K.Wpisz("EdKod", "2100123912345");
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Klik("Kod");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Pełny kod ważony|Ilość towaru wynika z kodu i nie może być dodatkowo wprowadzona.|48");
    EXPECT_EQ(K.ModalResult(), 0);
    // The refusal cleared the quantity, so the same code is now taken with its quantity from the
    // barcode.
    K.Klik("Kod");  // without the quantity it is taken
  });
  W = Wprowadz("", 2, true);
  EXPECT_EQ(W.TowId, 5);
  EXPECT_FALSE(W.IloscFlag);
  EXPECT_TRUE(W.PelnyKodWazony);

  // A negative quantity and a product from the list.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wpisz("EdKod", "-1");
    K.Klik("Ilosc");
    hlvtest::Wykaz([&](RekaWykazu& R) {
      // Steps through the list rows until the current product is 3.
      for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
        R.Ustaw(I);
        if (L->GetBiezaceId() == 3) break;
      }
      R.Klik("OK");
    });
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Klik("Lista");
    EXPECT_EQ(hlvtest::Komunikaty().back(), Ujemna);
    K.Klik("Anuluj");
  });
  EXPECT_FALSE(Wprowadz("", 2, true).Wynik);
  // A loyalty card is not the matter here; the close-receipt flag is.
  hlvtest::DialogOkna([&](RekaKarty& K) { K.Klik("Zamknij"); });
  W = Wprowadz("", 2, true, true);
  EXPECT_FALSE(W.Wynik);
  EXPECT_TRUE(W.ZamknijParagon);
}

TEST_F(KodTowaru, ADeletedProductIsOfferedForRestoringByModeAndRight) {
  const std::string Opis = "Towar 'Sok jablkowy' jest usunięty.\r\n";
  struct {
    int Tryb;
    bool Prawo11;
    int Odpowiedz;  // 0: nothing asked
    const char* Tytul;
    unsigned Flagi;
    bool Wynik, Przywrocony;
  } Przypadki[] = {
      {2, true, IDYES, "Kod towaru usuniętego", 547, true, true},
      {2, true, IDNO, "Kod towaru usuniętego", 547, true, false},
      {2, true, IDCANCEL, "Kod towaru usuniętego", 547, false, false},
      {2, false, IDYES, "Kod towaru usuniętego", 292, true, false},
      {2, false, IDNO, "Kod towaru usuniętego", 292, false, false},
      {3, true, IDYES, "Kod towaru usuniętego", 308, true, true},
      {3, true, IDNO, "Kod towaru usuniętego", 308, false, false},
      {3, false, IDOK, "Kod towaru usuniętego", 48, false, false},
      {1, false, 0, "", 0, true, false},
  };
  for (auto& P : Przypadki) {
    SCOPED_TRACE(std::to_string(P.Tryb) + " " + std::to_string(P.Prawo11) + " " + std::to_string(P.Odpowiedz));
    // Product 4 is deleted again at the start of each case, since an earlier case may have
    // restored it.
    W.Sql->Exec("update Towar set Aktywny = 0 where TowId = 4");
    hlvtest::StanBazy(B).Uprawnienia().set(11, P.Prawo11);
    // The count before the run lets each case check that exactly one new message appeared.
    const size_t Przed = hlvtest::Komunikaty().size();
    hlvtest::DialogOkna([&](RekaKarty& K) {
      K.Wpisz("EdKod", "5900000000048");
      if (P.Odpowiedz) hlvtest::OdpowiedzKomunikatowi(P.Odpowiedz);
      K.Klik("Kod");
      // When the answer leaves the dialog open, it is cancelled so that DialogOkna ends.
      if (!K.ModalResult()) K.Klik("Anuluj");
    });
    WynikKodu Wk = Wprowadz("", P.Tryb);
    EXPECT_EQ(Wk.Wynik, P.Wynik);
    EXPECT_EQ(Wk.TowId, P.Wynik ? 4 : -1);
    EXPECT_EQ(Aktywny(4), P.Przywrocony ? 1 : 0);
    if (!P.Odpowiedz) {
      EXPECT_EQ(hlvtest::Komunikaty().size(), Przed);
      continue;
    }
    ASSERT_EQ(hlvtest::Komunikaty().size(), Przed + 1);
    const std::string K = hlvtest::Komunikaty().back();
    // The title is what precedes the first '|', and the flags are what follows the last one.
    EXPECT_EQ(K.substr(0, K.find('|')), P.Tytul);
    EXPECT_EQ(K.substr(K.rfind('|') + 1), std::to_string(P.Flagi));
  }
  // From the list the caption says so.
  W.Sql->Exec("update Towar set Aktywny = 0 where TowId = 4");
  hlvtest::StanBazy(B).Uprawnienia().set(11, false);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
      // The list shows active products until the user asks for the deleted.
      const std::string Statusy = "|" + O.Pozycje("CbFiltrStatusy") + "|";
      // The filter's item index is the number of '|' before "|usunięte|": for the items
      // "x|usunięte", Statusy is "|x|usunięte|", one '|' precedes the match, and the index is 1.
      const size_t Usuniete = Statusy.find("|usunięte|");
      ASSERT_NE(Usuniete, std::string::npos) << Statusy;
      O.Wybierz("CbFiltrStatusy", int(std::count(Statusy.begin(), Statusy.begin() + Usuniete, '|')));
      for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
        R.Ustaw(I);
        if (L->GetBiezaceId() == 4) break;
      }
      R.Klik("OK");
    });
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    K.Klik("Lista");
  });
  WynikKodu Wk = Wprowadz("", 2);
  EXPECT_EQ(Wk.TowId, 4);
  // Without right 11 the user is only asked whether to take the product while it stays deleted;
  // the queued IDYES takes product 4.
  EXPECT_EQ(hlvtest::Komunikaty().back(),
            "Wybrano towar usunięty|" + Opis + "\r\nBrak uprawnień do przywracania.\r\n"
            "Czy na pewno chcesz wybrać ten towar, pozostawiając mu status 'usunięty' ?|292");
}

TEST_F(KodTowaru, ALoyaltyCardCodeIsTakenAsACardUnlessAQuantityWasTyped) {
  W.Sql->Exec("insert into Kontrahent (Nazwa, KodKarty, KartaAktywna, PoziomRabatu) values ('Jan', '12345', 1, 0)");
  // Parameters 184 to 191 are zeroed so that only 192 and 187 decide how a card code is
  // recognised.
  for (short P : {184, 185, 186, 187, 188, 189, 190, 191}) M->ParametrKonfiguracji(P, true)->SetAsInteger(0);
  M->ParametrKonfiguracji(192, true)->SetAsInteger(1);  // cards accepted wherever a code is typed
  M->ParametrKonfiguracji(187, true)->SetAsInteger(1);  // cards 99 + number, numbered at 3..11
  // Passed to WprowadzKod below, so that a typed code can be recognised as a loyalty card.
  auto Rabaty = TDmHLVWDBase::Utworz<TDmHLVRabatyKasowe>(M.get());
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wpisz("EdKod", "2");
    K.Klik("Ilosc");
    // Digits 3 to 11 of 9900001234507 are 000012345, the card 12345 of the contractor inserted
    // above.
    K.Wpisz("EdKod", "9900001234507");
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Klik("Kod");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Kod karty stałego klienta|Wpisano ilość i wprowadzono kod karty stałego klienta.\r\n"
              "Zachodzi obawa, że nastąpiła jakaś pomyłka.|48");
    EXPECT_FALSE(K.Widoczna("PanIlosc"));
    EXPECT_EQ(K.ModalResult(), 0);
    // Typed again without a quantity, the code is taken as the card, with TowId -1 and the card
    // code as Kod.
    K.Klik("Kod");
    EXPECT_EQ(K.ModalResult(), 6);
  });
  WynikKodu Wk = hlvtest::WprowadzKod("", L.get(), KW.get(), 2, true, false, Rabaty.get());
  EXPECT_TRUE(Wk.Wynik);
  EXPECT_EQ(Wk.TowId, -1);
  EXPECT_EQ(Wk.Kod, "9900001234507");
}

}  // namespace
