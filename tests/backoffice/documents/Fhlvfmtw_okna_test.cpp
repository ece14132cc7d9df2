// The product card with the windows the program installs at its start: each
// button opens its real window on the real server, and what the window
// stores reaches the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Fhlvfmar.h"
#include "backoffice/dictionaries/articles/Fhlvwyar.h"
#include "backoffice/dictionaries/articles/Fhlvzdje.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvlihw.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Dhlvwzor.h"
#include "backoffice/documents/Fhlvfmwz.h"
#include "backoffice/documents/Fhlvhido.h"
#include "backoffice/documents/Fhlvwyhw.h"
#include "backoffice/documents/Fhlvwypm.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// The next modal window must be a T; Praca works it and answers its result
// (0: the window's own modal result, else cancelled).
template <class T>
void Okno(std::function<int(T&)> Praca) {
  // Queues one answer for the next modal window; a window of another class records a failure and
  // is cancelled, so the test runs on instead of stopping in that window.
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<T*>(F);
    if (!O) {
      ADD_FAILURE() << "another window came: " << F->Name() << " \"" << F->Caption() << "\"";
      return int(mrCancel);
    }
    const int Wynik = Praca(*O);
    // A nonzero result from Praca wins. On 0 the window's own ModalResult is answered, for example
    // one set by its OK button, and when that is also zero the window counts as cancelled.
    return Wynik ? Wynik : O->ModalResult() ? O->ModalResult() : int(mrCancel);
  });
}

// The last message box's caption and text; empty when none was shown.
std::string OstatniKomunikat() {
  // Only the latest box is reported, so tests that expect exactly one question also compare the
  // size of MessageBoxes.
  if (Application->MessageBoxes.empty()) return "";
  return Application->MessageBoxes.back().Caption + ": " + Application->MessageBoxes.back().Text;
}

// Presses a dialog's status-bar button as a click would; the flag tells whether the window handled
// it, which tests assert so that an ignored button fails.
bool Klik(TFmHLVWDDlgBase& O, const char* Przycisk) {
  bool Obsluzony = false;
  O.StatBarButtonClick(O.StatBar, O.StatBar->FindButton(Przycisk), Obsluzony);
  return Obsluzony;
}

// Each test gets a fresh database and temporary folder; the card F is built on T's raw pointer, so
// the destructor resets F before any member goes.
struct KartaWProgramie : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  hlvtest::TempDir Dir;
  std::unique_ptr<TDmHLVTowar> T;
  std::unique_ptr<TFmHLVFormularzTowaru> F;
  int Chleb = -1;

  KartaWProgramie() {
    // Window settings go to the test's own registry.
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/m").c_str(), 1);
    // As the program starts.
    HLVZarejestrujSlowniki();
    HLVZarejestrujDokumenty();
    // Rights 13 and 11 are revoked later to check the buttons that depend on them.
    for (int N : {11, 13, 24, 26, 65}) B.Prawo(N, true);
    B.Wykazy()->ParametrKonfiguracji(0, true)->SetAsInteger(0);
    // Parameter 40 is set to 30; the delivery-history test expects a "30 dni" caption and only
    // deliveries within 30 days.
    B.Wykazy()->ParametrKonfiguracji(40, true)->SetAsInteger(30);
    // Wstaw gives every product VAT rate 2300 and unit 101, so both exist before the first product
    // goes in.
    B.Sql("insert into Vat (Stawka) values (2300)");
    B.Sql("insert into JM (JMId, Nazwa, Precyzja) overriding system value values (101, 'szt', 0)");
    // Chleb is a plain product, type and subtype 0, used by most tests.
    Chleb = Wstaw("Chleb", 0, 0);
  }
  ~KartaWProgramie() override {
    F.reset();
    unsetenv("HLV_REGISTRY_USER");
    unsetenv("HLV_REGISTRY_MACHINE");
  }
  int Wstaw(const std::string& Nazwa, int Typ, int Podtyp) {
    // The insert is built by concatenation with the name as both name and code; Podtyp goes into
    // SledzPartii, which the recipe and carton tests set to 6 and 3, and TowId comes back through
    // RETURNING.
    return std::stoi(B.Wartosc("insert into Towar (Nazwa, Kod, Stawka, JMId, TypTowaru, SledzPartii) values ('" +
                               Nazwa + "', '" + Nazwa + "', 2300, 101, " + std::to_string(Typ) + ", " +
                               std::to_string(Podtyp) + ") returning TowId"));
  }
  void Otworz(int Id) {
    // The old card was built on the old T, so it is dropped before T is replaced.
    F.reset();
    T = TDmHLVWDBase::Utworz<TDmHLVTowar>(B.Wykazy());
    T->Wczytaj(Id);
    F.reset(new TFmHLVFormularzTowaru(nullptr, T.get()));
    F->DaneDoKontrolek();
    F->Show();
  }
  // Presses a button found by name, as its shortcut or side button would; the result tells whether
  // the card acted.
  bool Przycisk(const char* Nazwa) { return F->PrzyciskKlikniety(F->StatBar->FindButton(Nazwa), true, true); }
  bool NaCenach(const char* Nazwa) {
    // The price buttons are pressed with TsCeny as the active page, as a user would press them
    // from that page.
    F->PgCtrl->SetActivePage(F->TsCeny);
    return Przycisk(Nazwa);
  }
};

// The two deliveries are 3 and 40 days old, so only PZ/1 falls inside the 30-day span. Its
// expected 4,000 matches the stock of 4, not the 6 delivered.
TEST_F(KartaWProgramie, DeliveryHistoryShowsTheProductsDeliveries) {
  B.Sql("insert into Magazyn (MagId, Nazwa) overriding system value values (11, 'A')");
  B.Sql("insert into Istw (MagId, TowId, StanMag) values (11, " + std::to_string(Chleb) + ", 4)");
  B.Sql("insert into Dok (DokId, TypDok, NrDok, Data, KolejnyWDniu, MagId, Aktywny) values "
        "(1, 2, 'PZ/1', current_date - 3, 1, 11, 1), (2, 2, 'PZ/2', current_date - 40, 1, 11, 1)");
  B.Sql("insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, Stawka, IloscPlus, CenaPoRab, CenaDet) "
        "values (1, 1, 1, " + std::to_string(Chleb) + ", 0, 2300, 6, 2.5, 4), (2, 1, 1, " + std::to_string(Chleb) +
        ", 0, 2300, 5, 2.5, 4)");
  Otworz(Chleb);
  std::vector<std::string> Wiersze;
  Okno<TFmHLVHistoriaDostaw>([&](TFmHLVHistoriaDostaw& O) {
    EXPECT_EQ(O.Caption(), "Historia dostaw towaru - ostatnich 30 dni");
    EXPECT_EQ(O.PanTowar->Caption(), "Chleb");
    EXPECT_EQ(O.Towar, T.get());
    for (int I = 0; I < O.Pozycje->QLinie->GetCount(); ++I) {
      O.Pozycje->QLinie->SetPosition(I);
      Wiersze.push_back(O.Pozycje->QLinie->FieldByName("NrDok")->GetAsString() + ":" +
                        O.Pozycje->QLinie->FieldByName("Pozostalo")->GetDisplayText());
    }
    EXPECT_TRUE(Klik(O, "Powrot"));
    return 0;
  });
  EXPECT_TRUE(NaCenach("HistoriaDostaw"));  // Ctrl+F6 presses the side button
  // An empty queue shows the expected window really opened and took its answer.
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_EQ(Wiersze, (std::vector<std::string>{"PZ/1:4,000"})) << "only the last 30 days";
  // Without the right to see purchase prices the button opens nothing.
  B.Prawo(13, false);
  EXPECT_FALSE(NaCenach("HistoriaDostaw"));
  // The side button is clicked directly too, with no answer queued.
  F->SbDostawy->Click();
}

// Chleb appears in entries 1 and 3 and Maslo only in 2, so the list filtered to Chleb finds two,
// as its caption says.
TEST_F(KartaWProgramie, ThePriceScheduleListsOnlyTheProductsEntries) {
  const int Maslo = Wstaw("Maslo", 0, 0);
  B.Sql("insert into HarmWpis (HarmId, HarmTyp, Nazwa, WaznyOd, WaznyDo, Aktywny, Uwzgledniony, Opcje) "
        "overriding system value values (1, 1, 'Lato', '2026-06-01', '2026-06-30', 1, 0, ''), "
        "(2, 1, 'Zima', '2026-01-01', '2026-01-31', 1, 0, ''), (3, 0, 'Nowe ceny', '2026-05-01', '2026-05-01', 1, 0, '')");
  B.Sql("insert into HarmCeny (HarmId, TowId, CenaDet) values (1, " + std::to_string(Chleb) + ", 3), (2, " +
        std::to_string(Maslo) + ", 7), (3, " + std::to_string(Chleb) + ", 4)");
  Otworz(Chleb);
  std::vector<std::string> Nazwy;
  Okno<TFmHLVWykazHarmWpisow>([&](TFmHLVWykazHarmWpisow& O) {
    EXPECT_EQ(O.Caption(), "Harmonogram Zmian Cen dla [" + std::to_string(Chleb) + "] Chleb / znaleziono: 2");
    auto* L = dynamic_cast<TDmHLVListaHarmWpisow*>(O.Lista);
    // -2 as the fallback makes a failed cast fail this check, whatever value Chleb has.
    EXPECT_EQ(L ? L->FiltrTowId : -2, Chleb);
    for (int I = 0; I < O.Lista->GetLiczbaElementow(); ++I) {
      O.Lista->SetPozycja(I);
      Nazwy.push_back(O.Lista->Query->FieldByName("Nazwa")->GetAsString());
    }
    // A picture of the window is saved before it is cancelled.
    EXPECT_TRUE(GrabToPng(&O, "Fhlvfmtw_okna_hzc.png"));
    return int(mrCancel);
  });
  EXPECT_TRUE(NaCenach("HZC"));
  EXPECT_TRUE(Application->ModalAnswers.empty());
  // Sorted, since this test checks membership and not the list's order.
  std::sort(Nazwy.begin(), Nazwy.end());
  EXPECT_EQ(Nazwy, (std::vector<std::string>{"Lato", "Nowe ceny"}));
}

TEST_F(KartaWProgramie, TheLotsWindowShowsTheLotsLeftInTheStockRowsWarehouse) {
  // With this upgrade recorded, the card's Partie button must be visible after OdswiezStan.
  B.Wykazy()->BazaDanych->DodajWykrytyUpgrade(117, "partie");
  B.Sql("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Sklep'), (2, 'Zaplecze')");
  const std::string Id = std::to_string(Chleb);
  B.Sql("insert into Istw (MagId, TowId, StanMag) values (2, " + Id + ", 3)");
  // Left 4, left 0, deleted, owed 1,5 (a negative remainder), in another warehouse.
  B.Sql("insert into PrtMag (TowId, PMId, MagId, Status, Data, KolejnyWDniu, NrDostawy, NrPartii, CenaZak, Stawka,"
        " Dostarczono, Pozostalo, Zmiana) values"
        " (" + Id + ", 1, 1, 1, '2026-03-05', 1, 'PZ/1', 'A', 2.5, 2300, 10, 4, '2026-03-05'),"
        " (" + Id + ", 2, 1, 2, '2026-03-06', 1, 'PZ/2', 'B', 2.5, 2300, 5, 0, '2026-03-06'),"
        " (" + Id + ", 3, 2, 0, '2026-03-07', 1, 'PZ/3', 'C', 2.5, 2300, 5, 5, '2026-03-07'),"
        " (" + Id + ", 4, 2, 1, '2026-03-08', 1, 'PZ/4', 'D', 2.5, 2300, 2, -1.5, '2026-03-08')");
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  Otworz(Chleb);
  F->OdswiezStan();
  ASSERT_TRUE(F->StatBar->FindButton("Partie")->Visible());
  // Queues a lots window that must be in viewing mode with status filter 1, and collects the PMId
  // of each lot it lists.
  auto Partie = [](std::vector<int>& Wynik) {
    Okno<TFmHLVWybPrtMag>([&Wynik](TFmHLVWybPrtMag& O) {
      EXPECT_FALSE(O.TrybWyboru);
      EXPECT_EQ(O.Caption(), "Partie towaru");
      EXPECT_EQ(O.Lista->FiltrStatusu, 1);
      for (int I = 0; I < O.Lista->LiczbaPartii(); ++I) Wynik.push_back(O.Lista->GetPMId(I));
      return int(mrCancel);
    });
  };
  std::vector<int> Wszedzie, WMagazynie;
  Partie(Wszedzie);
  EXPECT_TRUE(Przycisk("Partie"));
  std::sort(Wszedzie.begin(), Wszedzie.end());
  // Lots 1 and 4 have status 1, while lot 2 (status 2) and lot 3 (status 0) are left out. Lot 4 is
  // listed despite its negative remainder and its other warehouse.
  EXPECT_EQ(Wszedzie, (std::vector<int>{1, 4}));
  F->PgCtrl->SetActivePage(F->TsStany);
  F->AktywujKontrolke(F->GrStany);
  // Moves QStany to warehouse 2's stock row, so the next press lists that warehouse's lots.
  for (int I = 0; I < T->QStany->GetCount(); ++I) {
    T->QStany->SetPosition(I);
    if (T->QStany->FieldByName("MagId")->GetAsInteger() == 2) break;
  }
  Partie(WMagazynie);
  EXPECT_TRUE(Przycisk("Partie"));
  // Of the status-1 lots, only lot 4 is in warehouse 2.
  EXPECT_EQ(WMagazynie, (std::vector<int>{4})) << "the stock row's warehouse";
  EXPECT_TRUE(Application->ModalAnswers.empty());
}

TEST_F(KartaWProgramie, TheRecipeButtonBuildsTheRecipeInTheTemplateFormAndStoresIt) {
  // Tort has subtype 6; its recipe button starts a new template whose fixed first position is Tort
  // itself at quantity 1, named "Tort x 1".
  const int Tort = Wstaw("Tort", 0, 6);
  const int Maka = Wstaw("Maka", 0, 0);
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  Otworz(Tort);
  Okno<TFmHLVFormularzWzorca>([&](TFmHLVFormularzWzorca& O) {
    TDmHLVWzorzec* W = O.Wzorzec();
    EXPECT_TRUE(W->CzyNowy());
    EXPECT_EQ(O.Caption(), "Nowy wzorzec receptury");
    EXPECT_EQ(W->GetTypWzorca(), 0);
    EXPECT_EQ(W->GetIloscPozycji(), 1);
    EXPECT_EQ(W->GetTowId(0), Tort);
    EXPECT_EQ(double(W->GetIlosc(0)), 1.0);
    EXPECT_TRUE(W->GetAutomatyczny());
    EXPECT_TRUE(W->StalaPierwszaPozycja);
    EXPECT_EQ(O.EdNazwa->GetText(), "Tort x 1");
    W->DodajPozycje(Maka, -1);
    // Maka is added as the second position with quantity -2 before OK asks the save question.
    W->UstawIlosc(1, -2);
    Application->MessageBoxes.clear();
    // One YES is queued, for the single save question.
    Application->MessageBoxAnswers = {IDYES};
    EXPECT_TRUE(Klik(O, "OK"));
    EXPECT_EQ(OstatniKomunikat(), "Nowy wzorzec receptury: Czy na pewno zapisać ?");
    EXPECT_EQ(Application->MessageBoxes.size(), 1u) << "a proper recipe raises no other question";
    return 0;
  });
  F->SbWzorzecReceptury->Click();
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_EQ(B.Wartosc("select Nazwa || '|' || TypWzorca || '|' || Automatyczny from Wzorzec"), "Tort x 1|0|1");
  // The net quantity per position is IloscPlus minus IloscMinus in Kolejnosc order: Tort 1.0, then
  // Maka -2.0.
  EXPECT_EQ(B.Wartosc("select string_agg(TowId || ':' || (IloscPlus - IloscMinus)::numeric(9, 1), ';' order by "
                      "Kolejnosc) from PozWz"),
            std::to_string(Tort) + ":1.0;" + std::to_string(Maka) + ":-2.0");
  EXPECT_TRUE(F->FJedenWzorzecReceptury) << "the stored recipe is found again";
  // OK on the card no longer reopens it; the stored recipe opens from its button.
  EXPECT_TRUE(F->CzyMoznaZamknac(true, false));
  const int WzId = std::stoi(B.Wartosc("select WzId from Wzorzec"));
  // The second click opens the stored template by its id, with both positions and the first no
  // longer fixed.
  Okno<TFmHLVFormularzWzorca>([&](TFmHLVFormularzWzorca& O) {
    EXPECT_EQ(O.Wzorzec()->GetId(), WzId);
    EXPECT_EQ(O.Wzorzec()->GetIloscPozycji(), 2);
    EXPECT_FALSE(O.Wzorzec()->StalaPierwszaPozycja);
    return int(mrCancel);
  });
  F->SbWzorzecReceptury->Click();
  EXPECT_TRUE(Application->ModalAnswers.empty());
}

TEST_F(KartaWProgramie, ClosingACartonOffersItsContentInTheTemplateForm) {
  // Karton has subtype 3. Closing its card without content asks once, then offers a new,
  // non-automatic template with the carton at -1.
  const int Karton = Wstaw("Karton", 0, 3);
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  Otworz(Karton);
  // No content yet: asked, and a new content template opens with the carton going out.
  Okno<TFmHLVFormularzWzorca>([&](TFmHLVFormularzWzorca& O) {
    TDmHLVWzorzec* W = O.Wzorzec();
    EXPECT_TRUE(W->CzyNowy());
    EXPECT_EQ(W->GetIloscPozycji(), 1);
    EXPECT_EQ(W->GetTowId(0), Karton);
    EXPECT_EQ(double(W->GetIlosc(0)), -1.0);
    EXPECT_FALSE(W->GetAutomatyczny());
    EXPECT_FALSE(W->StalaPierwszaPozycja);
    return int(mrCancel);
  });
  Application->MessageBoxAnswers = {IDYES};
  EXPECT_TRUE(F->CzyMoznaZamknac(false, false));
  EXPECT_EQ(OstatniKomunikat(),
            "Zawartość kartonu: Nie zdefiniowano jeszcze zawartości kartonu.\r\nCzy chcesz teraz zdefiniować "
            "zawartość kartonu ?");
  EXPECT_TRUE(Application->ModalAnswers.empty());
  // Cancelling the template window leaves nothing in Wzorzec.
  EXPECT_EQ(B.Liczba("select count(*) from Wzorzec"), 0) << "cancelled";
  // A stored complete content opens on every close.
  B.Sql("insert into Wzorzec (WzId, TypWzorca, Nazwa) overriding system value values (7, 0, 'Karton x -1')");
  B.Sql("insert into PozWz (WzId, Kolejnosc, TowId, IloscPlus, IloscMinus) values (7, 1, " + std::to_string(Karton) +
        ", -1, 0), (7, 2, " + std::to_string(Chleb) + ", 6, 0)");
  Okno<TFmHLVFormularzWzorca>([&](TFmHLVFormularzWzorca& O) {
    EXPECT_EQ(O.Wzorzec()->GetId(), 7);
    EXPECT_EQ(O.Wzorzec()->GetIloscPozycji(), 2);
    return int(mrCancel);
  });
  const size_t Komunikatow = Application->MessageBoxes.size();
  EXPECT_TRUE(F->CzyMoznaZamknac(false, false));
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_EQ(Application->MessageBoxes.size(), Komunikatow);
}

void ZapiszJpeg(const std::string& Plik, TColor Kolor) {
  // A 40 by 30 image filled with one colour; the card's picture width of 40 later shows that the
  // chosen file was loaded.
  TBitmap Obraz(40, 30);
  Obraz.Canvas()->Brush()->SetColor(Kolor);
  Obraz.Canvas()->FillRect(TRect(0, 0, 40, 30));
  TJPEGImage J;
  J.Assign(&Obraz);
  J.SaveToFile(Plik);
}

TEST_F(KartaWProgramie, ThePhotoIsChosenInThePhotoWindow) {
  hlvtest::TempDir Zdjecia;
  ZapiszJpeg(Zdjecia.Path() + "/a.jpg", clRed);
  ZapiszJpeg(Zdjecia.Path() + "/b.jpg", clBlue);
  B.KatalogZdjec(Zdjecia.Path());
  Otworz(Chleb);
  ASSERT_TRUE(F->SbZdjecie->Visible());
  Okno<TFmHLVZdjecie>([](TFmHLVZdjecie& O) {
    EXPECT_TRUE(O.Wybor);
    // Selecting grid row 2 puts b.jpg in the window's label before OK.
    O.GrLista->SetSelRow(2);
    EXPECT_EQ(O.LblZdjecie->Caption(), "b.jpg");
    EXPECT_TRUE(Klik(O, "OK"));
    return 0;
  });
  EXPECT_TRUE(Przycisk("Zdjecie"));  // Ctrl+F11 presses the side button
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_EQ(T->GetZdjecie(), "b.jpg");
  EXPECT_EQ(F->LblZdjecie->Caption(), "b.jpg");
  EXPECT_EQ(F->Image->Picture()->Width(), 40);
  // Without the right to change the product the window only shows the photo.
  B.Prawo(11, false);
  Otworz(Chleb);
  T->SetZdjecie("b.jpg");
  F->NarysujIkone();
  Okno<TFmHLVZdjecie>([](TFmHLVZdjecie& O) {
    EXPECT_FALSE(O.Wybor);
    return int(mrCancel);
  });
  F->SbZdjecie->Click();
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_EQ(T->GetZdjecie(), "b.jpg");
}

TEST_F(KartaWProgramie, TheArticleIsPickedInTheArticleListAndShownInItsCard) {
  // Two articles exist, and the list must offer both.
  B.Wykazy()->ParametrKonfiguracji(59, true)->SetAsInteger(1);  // articles in use
  const std::string Koszula =
      B.Wartosc("insert into Artykul (Nazwa, ArtNazwa) values ('Koszula', 'Koszula') returning ArtId");
  B.Sql("insert into Artykul (Nazwa, ArtNazwa) values ('Bluzka', 'Bluzka')");
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  Otworz(Chleb);
  ASSERT_TRUE(F->SbArtykul->Visible());
  std::vector<std::string> Oferowane;
  Okno<TFmHLVWykazArtykulow>([&](TFmHLVWykazArtykulow& O) {
    for (int I = 0; I < O.Lista->GetLiczbaElementow(); ++I) {
      O.Lista->SetPozycja(I);
      Oferowane.push_back(Trim(O.Lista->Query->FieldByName("ArtNazwa")->GetAsString()));
    }
    // Positions the list on Koszula and answers OK, so the card takes that article.
    EXPECT_TRUE(O.Lista->UstawSieNaElemencie(std::stoi(Koszula), -1));
    return int(mrOk);
  });
  // The name edit is focused and the state refreshed before the article button is pressed.
  F->AktywujKontrolke(F->EdNazwa);
  F->OdswiezStan();
  EXPECT_TRUE(Przycisk("Artykul"));  // Ctrl+A
  EXPECT_TRUE(Application->ModalAnswers.empty());
  std::sort(Oferowane.begin(), Oferowane.end());
  EXPECT_EQ(Oferowane, (std::vector<std::string>{"Bluzka", "Koszula"}));
  EXPECT_EQ(std::to_string(T->GetArtId()), Koszula);
  EXPECT_EQ(F->EdArtykul->GetText(), "Koszula");
  // Once an article is set, the button that shows its card becomes visible.
  EXPECT_TRUE(F->SbPokazArtykul->Visible());

  // The article's card, for the article on the product.
  Okno<TFmHLVFormularzArtykulu>([&](TFmHLVFormularzArtykulu& O) {
    // The article card opens on the article stored on the product, and cancelling it leaves ArtId
    // unchanged.
    EXPECT_EQ(std::to_string(O.Element->GetId()), Koszula);
    return int(mrCancel);
  });
  F->SbPokazArtykul->Click();
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_EQ(std::to_string(T->GetArtId()), Koszula);

  // "Bez wyboru" takes the article off.
  Okno<TFmHLVWykazArtykulow>([](TFmHLVWykazArtykulow&) { return int(mrAll); });
  F->SbArtykul->Click();
  EXPECT_TRUE(Application->ModalAnswers.empty());
  // Taking the article off sets ArtId to -1 and hides the show button again.
  EXPECT_EQ(T->GetArtId(), -1);
  EXPECT_FALSE(F->SbPokazArtykul->Visible());
}

}  // namespace
