// The product-set list and set windows on the real server, worked through
// the window test hands.
#include <gtest/gtest.h>

#include <string>

#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "library/controls/Cfgparam.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/DialogiTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;

namespace {

const int IDYES = 6, IDNO = 7, IDCANCEL = 2;
const unsigned clRed = 0x0000FF, clWindowText = 0xFF000008;

// Each test starts with three stored sets: Chleby with a two-line text, Mleczne with one line and
// Zupy with an empty text. Products 1 and 3 are tied to Chleby through Opis2, and permission bit
// 11 is set, which the last test shows is what allows adding, copying and deleting.
struct OknaKompletow : ::testing::Test, hlvtest::SlownikiNaBazie {
  OknaKompletow() {
    WczytajTowary();
    M->ParametrKonfiguracji(49, true)->SetAsInteger(2);
    hlvtest::StanBazy(B).Uprawnienia().set(11);
    Zapisz("Chleby", "Pierwsza linia\r\nDruga linia");
    Zapisz("Mleczne", "Jogurt");
    Zapisz("Zupy", "");
    // Yes on delete clears these two links and Yes on rename rewrites them; Opisy shows their
    // state.
    W.Sql->Exec("update Towar set Opis2 = 'Chleby' where TowId in (1, 3)");
  }
  void Zapisz(const std::string& Nazwa, const std::string& Tekst) {
    THLVKomplet K(M.get());
    K.SetNazwa(Nazwa);
    K.Tekst.SetText(Tekst);
    K.Zapisz(nullptr);
  }
  // Stored set names are the distinct Typ values of Zasob rows with Tabela 1001, sorted and
  // comma-joined; with no rows, coalesce gives an empty string. After the fixture this reads
  // "Chleby,Mleczne,Zupy".
  std::string Nazwy() {
    return W.Scalar("select coalesce(string_agg(distinct Typ, ',' order by Typ), '') from Zasob where Tabela = 1001");
  }
  std::string Opisy() {
    // One TowId:Opis2 pair per product in id order, with a null Opis2 shown as empty, e.g.
    // "1:Chleby,2:,3:Chleby,4:" after the fixture.
    return W.Scalar("select string_agg(TowId || ':' || coalesce(Opis2, ''), ',' order by TowId) from Towar");
  }
  // Joins column 0 of every GrDane row with "|", writing the separator only before rows after the
  // first; Komorka takes grid, column, row.
  static std::string Wiersze(RekaKarty& K) {
    std::string S;
    for (int I = 0; I < K.Wiersze("GrDane"); ++I) S += (I ? "|" : "") + K.Komorka("GrDane", 0, I);
    return S;
  }
};

TEST_F(OknaKompletow, TheListKeepsItsPlaceByNameAndAfterDeletion) {
  // Despite the leading space and the lowercase letter, the window still opens on Mleczne, row 1.
  std::string Nazwa = " mleczne";
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Wykaz kompletów dla towarów (podpowiedzi dla sprzedawcy) ");
    EXPECT_EQ(K.Tekst("PanOpis"), "Wybierz jeden z kompletów:");
    EXPECT_EQ(Wiersze(K), "Chleby|Mleczne|Zupy");
    // Column 1 shows the first line of a multi-line text followed by "...", and nothing for an
    // empty text.
    EXPECT_EQ(K.Komorka("GrDane", 1, 0), "Pierwsza linia...");
    EXPECT_EQ(K.Komorka("GrDane", 1, 2), "");
    EXPECT_EQ(hlvtest::BiezacyWiersz(K, "GrDane"), 1);  // found whatever the letter case
    EXPECT_EQ(K.TekstPrzycisku("Anuluj"), "Rezygnacja");
    EXPECT_EQ(hlvtest::SkrotPrzycisku(K, "OK"), "F2, Enter");
    EXPECT_EQ(hlvtest::SkrotPrzycisku(K, "Szczegoly"), "F7");
    EXPECT_TRUE(K.ZrzutPng("komplety_wykaz.png"));

    // Cancel asks again; Yes deletes, reports the products and stays on the index.
    hlvtest::OdpowiedzKomunikatowi(IDCANCEL);
    // With IDCANCEL queued, the question is shown but nothing is removed, as Nazwy below still
    // lists all three sets.
    K.Klik("Usun");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Usuwanie kompletu|Komplet o nazwie Mleczne zostanie usunięty.\r\n"
              "Czy dla towarów dotychczas powiązanych z tym kompletem wyczyścić odpowiednie pole Opis ?\r\n\r\n"
              " [TAK] - usunięcie kompletu i wyczyszczenie pola Opis w powiązanych towarach\r\n"
              " [NIE] - tylko usunięcie kompletu, mogą pozostać towary z nieprawidłowym wpisem\r\n"
              " [ANULUJ] - rezygnacja z usunięcia tego kompletu|547");
    EXPECT_EQ(Nazwy(), "Chleby,Mleczne,Zupy");
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    // Answers are used in queue order: IDYES for the question, then 1 for the report that follows.
    // Mleczne had no linked products, hence the 0 in the report, and row 1 now holds Zupy.
    hlvtest::OdpowiedzKomunikatowi(1);
    K.Klik("Usun");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Usunięto komplet|Wyczyszczono odpowiednie pole Opis dla towarów: 0|64");
    EXPECT_EQ(Wiersze(K), "Chleby|Zupy");
    EXPECT_EQ(hlvtest::BiezacyWiersz(K, "GrDane"), 1);
    // The last row deleted: the list stands on the new last row.
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    // IDNO removes the set without any report. Zupy was the last row, so the cursor falls back to
    // row 0.
    K.Klik("Usun");
    EXPECT_EQ(Wiersze(K), "Chleby");
    EXPECT_EQ(hlvtest::BiezacyWiersz(K, "GrDane"), 0);
    // Enter on the grid picks; it does not move the cursor.
    K.Aktywuj("GrDane");
    K.Klik("Enter");
    EXPECT_EQ(K.ModalResult(), 1);
  });
  // The pick returns true and writes the chosen name over Nazwa. Products 1 and 3 still name
  // Chleby because Chleby was not deleted.
  EXPECT_TRUE(WybierzKomplet(M.get(), Nazwa));
  EXPECT_EQ(Nazwa, "Chleby");
  EXPECT_EQ(Nazwy(), "Chleby");
  EXPECT_EQ(Opisy(), "1:Chleby,2:,3:Chleby,4:");

  // Yes clears the products' description; a name that matches no set opens on the first.
  Nazwa = "Brak takiego";
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(hlvtest::BiezacyWiersz(K, "GrDane"), 0);
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    hlvtest::OdpowiedzKomunikatowi(1);
    // Deleting Chleby with Yes clears Opis2 on its two products, 1 and 3; the report counts them
    // and Opisy confirms it at the end.
    K.Klik("Usun");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Usunięto komplet|Wyczyszczono odpowiednie pole Opis dla towarów: 2|64");
    // An empty list: nothing to pick, open, copy or delete, and no Enter.
    EXPECT_EQ(K.Wiersze("GrDane"), 0);
    for (const char* P : {"OK", "Szczegoly", "Klonuj", "Usun"}) EXPECT_FALSE(K.PrzyciskWlaczony(P)) << P;
    EXPECT_TRUE(K.PrzyciskWlaczony("Dodaj"));
    // With no rows, the Enter part of the OK shortcut is dropped.
    EXPECT_EQ(hlvtest::SkrotPrzycisku(K, "OK"), "F2");
    EXPECT_FALSE(K.Klik("OK"));
    K.Klik("Anuluj");
  });
  // Cancelling returns false and leaves Nazwa as it was.
  EXPECT_FALSE(WybierzKomplet(M.get(), Nazwa));
  EXPECT_EQ(Nazwa, "Brak takiego");
  EXPECT_EQ(Opisy(), "1:,2:,3:,4:");
}

TEST_F(OknaKompletow, SetsAreAddedCopiedAndRenamedThroughTheSetWindow) {
  std::string Nazwa = "Chleby";
  hlvtest::DialogOkna([&](RekaKarty& L) {
    // A new set.
    hlvtest::DialogOkna([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), "Nowy komplet");
      EXPECT_EQ(K.TekstPrzycisku("OK"), "Zapisz nowy");
      EXPECT_EQ(K.TekstPrzycisku("Anuluj"), "Wyjście bez zapisu");
      // A blank name is refused and the window keeps the input.
      K.Wpisz("MemTekst", "Jabłka\r\nGruszki");
      // KodBledu returns the code of the error the click raises: a blank name gives 2915 and the
      // existing name Zupy gives 2916. The window stays open both times.
      EXPECT_EQ(hlvtest::KodBledu([&] { K.Klik("OK"); }), 2915);
      K.Wpisz("EdNazwa", "Zupy");
      EXPECT_EQ(hlvtest::KodBledu([&] { K.Klik("OK"); }), 2916);
      K.Wpisz("EdNazwa", "Owoce");
      // The memo reports every line ended by CRLF, so the typed text comes back with a trailing
      // one.
      EXPECT_EQ(K.Tekst("MemTekst"), "Jabłka\r\nGruszki\r\n");
      K.Klik("OK");
    });
    L.Klik("Dodaj");
    EXPECT_EQ(Wiersze(L), "Chleby|Mleczne|Owoce|Zupy");
    EXPECT_EQ(hlvtest::BiezacyWiersz(L, "GrDane"), 0);  // still on the set it stood on

    // The menu on the row: a copy of the set under a new name.
    std::string Menu;
    // The popup's item names are collected into Menu and PMIKlonuj is clicked, which opens the
    // copy window queued next. The click that shows the popup comes from KliknijWiersz below.
    hlvtest::MenuPodreczne(&Menu, "PMIKlonuj");
    hlvtest::DialogOkna([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), "Nowy komplet");
      // The copy starts from the row's set, Mleczne, with its name label in the normal colour.
      EXPECT_EQ(K.Tekst("EdNazwa"), "Mleczne");
      EXPECT_EQ(K.KolorTekstu("LblNazwa"), clWindowText);
      K.Wpisz("EdNazwa", "Mleczne 2");
      K.Klik("OK");
    });
    hlvtest::KliknijWiersz(L, "GrDane", 1, true, false, false);
    EXPECT_EQ(Menu, "PMISzczegoly PMIDodaj PMIKlonuj PMIUsun");
    EXPECT_EQ(Wiersze(L), "Chleby|Mleczne|Mleczne 2|Owoce|Zupy");
    // After the copy, the list stays on Mleczne instead of moving to the new set.
    EXPECT_EQ(hlvtest::BiezacyWiersz(L, "GrDane"), 1);

    // Ctrl+double click opens the set: a rename with Yes takes the products along.
    hlvtest::DialogOkna([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), "Szczegóły kompletu");
      EXPECT_EQ(K.TekstPrzycisku("OK"), "Zapisz zmiany");
      EXPECT_EQ(K.Tekst("MemTekst"), "Pierwsza linia\r\nDruga linia\r\n");
      K.Wpisz("EdNazwa", "CHLEBY");  // letter case only: black
      EXPECT_EQ(K.KolorTekstu("LblNazwa"), clWindowText);
      K.Wpisz("EdNazwa", "Pieczywo");
      // The label turns red only when the name differs by more than letter case.
      EXPECT_EQ(K.KolorTekstu("LblNazwa"), clRed);
      EXPECT_TRUE(K.ZrzutPng("komplet.png"));
      hlvtest::OdpowiedzKomunikatowi(IDCANCEL);
      K.Klik("OK");
      // IDCANCEL on the rename question keeps the window open with no modal result, so the second
      // OK below can still run.
      EXPECT_EQ(K.ModalResult(), 0);
      EXPECT_EQ(hlvtest::Komunikaty().back(),
                "Modyfikacja kompletu|UWAGA: zmieniono nazwę kompletu !\r\n"
                "Czy dla towarów dotychczas powiązanych z tym kompletem poprawić odpowiednie pole Opis ?\r\n\r\n"
                " [TAK] - zapis zmian kompletu i poprawienie pola Opis w powiązanych towarach\r\n"
                " [NIE] - tylko zapis zmian kompletu, mogą pozostać towary z nieprawidłowym wpisem\r\n"
                " [ANULUJ] - rezygnacja z zapisu mian kompletu|547");
      hlvtest::OdpowiedzKomunikatowi(IDYES);
      hlvtest::OdpowiedzKomunikatowi(1);
      K.Klik("OK");
      // IDYES rewrites Opis2 on the two products tied to Chleby, and answer 1 closes the report;
      // Opisy later shows Pieczywo on products 1 and 3.
      EXPECT_EQ(hlvtest::Komunikaty().back(), "Zmieniono komplet|Poprawiono odpowiednie pole Opis dla towarów: 2|64");
    });
    hlvtest::KliknijWiersz(L, "GrDane", 0, false, true, true);
    // The renamed set is re-sorted among the others.
    EXPECT_EQ(Wiersze(L), "Mleczne|Mleczne 2|Owoce|Pieczywo|Zupy");
    EXPECT_EQ(Opisy(), "1:Pieczywo,2:,3:Pieczywo,4:");

    // Saving unchanged asks nothing and reports nothing.
    hlvtest::DialogOkna([&](RekaKarty& K) { K.Klik("OK"); });
    size_t Komunikatow = hlvtest::Komunikaty().size();
    hlvtest::UstawWiersz(L, "GrDane", 2);
    L.Klik("Szczegoly");
    EXPECT_EQ(hlvtest::Komunikaty().size(), Komunikatow);
    // A double click without Ctrl picks.
    hlvtest::KliknijWiersz(L, "GrDane", 2, false, true, false);
  });
  EXPECT_TRUE(WybierzKomplet(M.get(), Nazwa));
  EXPECT_EQ(Nazwa, "Owoce");
  THLVKomplet K(M.get());
  // A fresh load shows the memo text stored with the new set, CRLF endings included.
  K.Wczytaj("Owoce", false);
  EXPECT_EQ(K.Tekst.Text(), "Jabłka\r\nGruszki\r\n");
}

TEST_F(OknaKompletow, WithoutRight11SetsCanOnlyBeViewed) {
  // With bit 11 cleared, only viewing is left.
  hlvtest::StanBazy(B).Uprawnienia().reset(11);
  std::string Nazwa = "Zupy";
  hlvtest::DialogOkna([&](RekaKarty& L) {
    EXPECT_TRUE(L.PrzyciskWlaczony("Szczegoly"));
    for (const char* P : {"Dodaj", "Klonuj", "Usun"}) EXPECT_FALSE(L.PrzyciskWlaczony(P)) << P;
    EXPECT_FALSE(L.Klik("Dodaj"));
    std::string Menu;
    // A null item collects the popup's items without clicking any. A trailing "-" appears on
    // exactly the items whose buttons are disabled above.
    hlvtest::MenuPodreczne(&Menu, nullptr);
    hlvtest::KliknijWiersz(L, "GrDane", 0, true, false, false);
    EXPECT_EQ(Menu, "PMISzczegoly PMIDodaj- PMIKlonuj- PMIUsun-");
    // This queued handler serves the Ctrl+Enter below, because the popup had no item clicked.
    hlvtest::DialogOkna([&](RekaKarty& K) {
      EXPECT_FALSE(K.Wlaczona("EdNazwa"));
      EXPECT_TRUE(K.TylkoDoOdczytu("MemTekst"));
      EXPECT_FALSE(K.PrzyciskWlaczony("OK"));
      EXPECT_EQ(K.TekstPrzycisku("Anuluj"), "Powrót");
      EXPECT_FALSE(K.Klik("OK"));
      EXPECT_TRUE(K.ZrzutPng("komplet_podglad.png"));
      K.Klik("Anuluj");
    });
    // Ctrl+Enter on the grid opens the set.
    L.Aktywuj("GrDane");
    L.Klik("CtrlEnter");
    L.Klik("Anuluj");
  });
  // Anuluj returns false, and no set was added or removed.
  EXPECT_FALSE(WybierzKomplet(M.get(), Nazwa));
  EXPECT_EQ(Nazwy(), "Chleby,Mleczne,Zupy");
}

}  // namespace
