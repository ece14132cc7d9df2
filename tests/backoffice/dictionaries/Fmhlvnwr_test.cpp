// The new-sizes wizard on the real server: the choices it asks for, the
// sizes it prepares with their names, short names and codes (the EAN-13
// check digits verified here on their own), what it saves, a size that
// fails validation, and giving up on the way.
#include "backoffice/dictionaries/articles/Fmhlvnwr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Fhlvnwr2.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvform.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using hlvtest::BazaDlaOkien;

// The GS1 check digit of the first twelve digits, computed here and not by
// the code under test: weights 1 and 3 from the left.
char CyfraKontrolnaEAN13(const std::string& Kod) {
  // Digit I (from 0) counts once at even positions and three times at odd ones; for 590123412345
  // the sum is 5+27+0+3+2+9+4+3+2+9+4+15 = 83.
  int Suma = 0;
  for (int I = 0; I < 12; ++I) Suma += (Kod[size_t(I)] - '0') * (I % 2 == 0 ? 1 : 3);
  // The outer modulo turns a sum ending in 0 into check digit 0 rather than 10; a sum of 83 gives
  // (10 - 3) % 10 = 7, matching the published 5901234123457.
  return char('0' + (10 - Suma % 10) % 10);
}

// True only for exactly thirteen ASCII digits whose last equals the check digit of the first
// twelve; the length test comes first so the indexing in CyfraKontrolnaEAN13 stays in range.
bool PoprawnyEAN13(const std::string& Kod) {
  if (Kod.size() != 13) return false;
  for (char Z : Kod)
    if (Z < '0' || Z > '9') return false;
  return Kod[12] == CyfraKontrolnaEAN13(Kod);
}

// Guards the test's own check-digit routine before it judges the wizard's codes: a published code
// passes, the same code with its last digit changed fails, and twelve digits fail on length alone.
TEST(KontrolaEAN13, TheIndependentRoutineKnowsPublishedCodes) {
  EXPECT_TRUE(PoprawnyEAN13("5901234123457"));
  EXPECT_TRUE(PoprawnyEAN13("4006381333931"));
  EXPECT_FALSE(PoprawnyEAN13("5901234123458"));
  EXPECT_FALSE(PoprawnyEAN13("590123412345"));
}

// Presses the named status-bar button through the form's own click handler and returns whether the
// handler marked the click handled; the step-2 checks rely on a disabled OK giving false.
bool Klik(TFmHLVWDDlgBase* F, const char* Nazwa) {
  bool Handled = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
  return Handled;
}

// OdswiezStan runs before Enabled is read, so ticks made just before the call count.
bool Wlaczony(TFmHLVWDDlgBase* F, const char* Nazwa) {
  F->OdswiezStan();
  return F->StatBar->FindButton(Nazwa)->Enabled();
}

// Queues an answer for the next modal window: Praca runs on it when it is a T and its return value
// becomes the modal result. Any other window is recorded as a failure and answered with mrCancel.
// Answers are used in the order they are queued, so each test queues them in the order the wizard
// opens its windows.
template <class T>
void Okno(std::function<int(T*)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<T*>(F);
    if (!O) {
      ADD_FAILURE() << "unexpected window " << F->Caption();
      return static_cast<int>(mrCancel);
    }
    return Praca(O);
  });
}

// The next list window picks the element of that id (none: cancelled).
void Wybierz(int Id) {
  Okno<TFmHLVWykazElementow>([Id](TFmHLVWykazElementow* O) {
    // A negative id answers mrCancel without touching the list, as in the test where no category
    // is picked.
    if (Id < 0) return static_cast<int>(mrCancel);
    // The window caption goes with a failure, so a list opened out of the expected order can be
    // told apart.
    EXPECT_TRUE(O->Lista->UstawSieNaElemencie(Id, -1)) << O->Caption();
    return static_cast<int>(mrOk);
  });
}

// Reads a step-2 grid cell through the grid's own text handler at column K, row W; the tests read
// the size from column 0, the code from column 1 and the name ending from column 2.
std::string Tekst(TFmHLVNoweRozmiary2* O, int K, int W) {
  std::string T;
  O->GrRozmiaryGetText(O->GrRozmiary, K, W, T);
  return T;
}

// Obuwie: Rozmiar (a list of 8 sizes, 38..45 under codes 1..8) is its size
// parameter, Kolor (czarny 1, brązowy 2) an ordinary one; its codes are "2",
// the article id in 4 digits, the article's number within its producer in 2,
// the producer's code in 3, the size in 2 and the check digit.
struct NoweRozmiary : ::testing::Test {
  BazaDlaOkien B;
  // Ids of the rows the constructor inserts; Art is always 31, the id given explicitly in its
  // insert.
  int Art = 0, Kat = 0, Producent = 0, AsId = 0;
  // Message of every exception passed to the show handler, in order; tests count these to know how
  // many sizes failed to save.
  std::vector<std::string> Bledy;
  // The assortment tree keeps its expanded branches in the user's settings.
  hlvtest::TempDir Dir;
  // Points the user settings at a fresh directory, grants rights and sets configuration values,
  // then inserts in dependency order the assortment, both parameters with their values, the
  // category with its parameters and resources, the producer and the article.
  NoweRozmiary() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    for (int N : {11, 12, 13, 26}) B.Prawo(N, true);
    B.Wykazy()->WczytajParametry();
    Parametr(59, "1");
    B.Sql("insert into Vat (Stawka) values (2300), (800)");
    Parametr(26, "23");
    Parametr(32, B.Wartosc("insert into JM (Nazwa, Precyzja) values ('para', 0) returning JMId"));
    AsId = std::stoi(B.Wartosc("insert into Asort (Nazwa) values ('Obuwie') returning AsId"));
    // PostgreSQL's overriding system value lets the identity ids 5 and 17 be fixed, which the
    // category links and the TowWartosc checks refer to.
    B.Sql("insert into Parametr (ParId, Nazwa, TypPar) overriding system value values (5, 'Rozmiar', 0), "
          "(17, 'Kolor', 0)");
    std::string Wartosci;
    for (int I = 1; I <= 8; ++I)
      Wartosci += (I > 1 ? ", " : "") + std::string("(5, ") + std::to_string(I) + ", " + std::to_string(I) + ", '" +
                  std::to_string(37 + I) + "')";
    B.Sql("insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values " + Wartosci +
          ", (17, 1, 1, 'czarny'), (17, 2, 2, 'brązowy')");
    Kat = std::stoi(B.Wartosc("insert into Kategoria (Nazwa) values ('Obuwie') returning KatId"));
    // Rozmiar defaults to value 1 and Kolor to 2 (brązowy), which step 1 shows as the pattern's
    // Kolor before the user changes it.
    B.Sql("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + S(Kat) + ", 5, 1, 1), (" + S(Kat) +
          ", 17, 2, 2)");
    B.Sql("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1012, " + S(Kat) +
          ", 'Format', '2<4x$><2x!><3x@><2x5>#'), (1012, " + S(Kat) + ", 'ParRozmiar', '5')");
    // Rezerwa2 holds ArtCnt:4, and the first run is expected to give the article number 5.
    Producent = std::stoi(B.Wartosc("insert into Kontrahent (Nazwa, Producent, KodKontr, Rezerwa2) values "
                                     "('Obuwnik', 1, '123', 'ArtCnt:4') returning KontrId"));
    B.Sql("insert into Artykul (ArtId, ArtNazwa) values (31, 'Buty')");
    Art = 31;
    // Exceptions that would be shown are collected in Bledy instead.
    EMException::SetShowHandler([this](const std::exception* E) { Bledy.push_back(E ? E->what() : "?"); });
  }
  // Restores the global show handler and the environment, so later tests see neither this
  // fixture's capture nor its settings directory.
  ~NoweRozmiary() override {
    EMException::SetShowHandler(nullptr);
    unsetenv("HLV_REGISTRY_USER");
  }
  static std::string S(int N) { return std::to_string(N); }
  void Parametr(short Nr, const std::string& W) { B.Wykazy()->ParametrKonfiguracji(Nr, true)->SetValue(W); }
  // Returns a freshly loaded article with its size list refreshed. The product buffer is loaded in
  // full the first time and only updated with changes afterwards, so a second run sees the
  // products the first one saved.
  std::unique_ptr<TDmHLVArtykul> Artykul() {
    THLVBuforTowarow* Bufor = B.Wykazy()->BuforTowarow.Utworzony();
    // Progress callback that ignores every report.
    const THLVPostepBufora Nic = [](void*, int, const std::string&) {};
    if (Bufor->Wczytany())
      Bufor->WczytajZmiany(Nic, nullptr);
    else
      Bufor->WczytajWszystko(sstTowId, Nic, nullptr);
    auto A = TDmHLVWDBase::Utworz<TDmHLVArtykul>(B.Wykazy());
    A->Wczytaj(Art);
    A->OdswiezListeRozmiarow(nullptr);
    return A;
  }
  int Towarow() { return B.Liczba("select count(*) from Towar where ArtId = " + S(Art)); }
  // Category, producer and assortment picked in their lists.
  void WybierzWszystko() {
    Wybierz(Kat);
    Wybierz(Producent);
    Wybierz(AsId);
  }
};

TEST_F(NoweRozmiary, TickedSizesBecomeProductsWithUniqueShortNamesAndValidCodes) {
  WybierzWszystko();
  Okno<TFmHLVNoweRozmiary>([this](TFmHLVNoweRozmiary* O) {
    EXPECT_EQ(O->Caption(), "Dodaj rozmiary artykułu (etap 1/2)");
    EXPECT_EQ(O->PanKategoria->Caption(), "Obuwie");
    EXPECT_EQ(O->PanProducent->Caption(), "Obuwnik");
    EXPECT_EQ(O->EdArtNazwa->Text(), "Buty");
    // One prepared product for each of the eight values of the size parameter.
    EXPECT_EQ(O->Towary.size(), 8u);
    // The size parameter is no editor: only Kolor, at the category's default.
    EXPECT_EQ(O->Parametry->GetIloscParametrow(), 1);
    // Cancels early so the indexing below never runs against a missing editor.
    if (O->Parametry->GetIloscParametrow() != 1) return static_cast<int>(mrCancel);
    EXPECT_EQ(O->Parametry->GetParametr(0)->ParId, 17);
    // Value 2 is brązowy, the category default for Kolor.
    EXPECT_EQ(O->PobierzWzorzec()->GetWartoscParametru(17), 2);
    // The user picks czarny in the editor.
    auto* Kolor = dynamic_cast<TFmHLVParametrLista*>(O->Parametry->GetParametr(0));
    if (!Kolor) return static_cast<int>(mrCancel);
    // Index 0 is czarny; ZmianaKontrolki passes the change on to the form, after which the pattern
    // holds value 1.
    Kolor->CbWartosc->SetItemIndex(0);
    Kolor->ZmianaKontrolki(Kolor->CbWartosc);
    EXPECT_EQ(O->PobierzWzorzec()->GetWartoscParametru(17), 1);
    // The surrounding spaces are expected to be trimmed, so Fragment ends up as "zimowe".
    O->EdFragment->SetText("  zimowe ");
    O->ZmianaKontrolki(O->EdFragment);
    EXPECT_TRUE(GrabToPng(O, "Fmhlvnwr_etap1.png"));
    EXPECT_TRUE(Klik(O, "OK"));
    EXPECT_EQ(O->Fragment, "zimowe");
    return O->ModalResult();
  });
  std::vector<std::string> Kody;
  Okno<TFmHLVNoweRozmiary2>([&](TFmHLVNoweRozmiary2* O) {
    EXPECT_EQ(O->Caption(), "Dodaj rozmiary artykułu (etap 2/2)");
    // The grid is filled before any cell is read.
    O->DaneDoKontrolek();
    EXPECT_EQ(O->GrRozmiary->Rows(), 8);
    // With nothing ticked, OK is disabled and pressing it is not handled.
    EXPECT_FALSE(Wlaczony(O, "OK"));
    EXPECT_FALSE(Klik(O, "OK"));
    for (int W = 0; W < 8; ++W) {
      EXPECT_EQ(Tekst(O, 0, W), std::to_string(38 + W));
      // The ending is the trimmed fragment, a space and the size's text.
      EXPECT_EQ(Tekst(O, 2, W), "zimowe " + std::to_string(38 + W));
      Kody.push_back(Tekst(O, 1, W));
    }
    // Ticks rows 4, 5 and 6, which are sizes 42, 43 and 44, through the grid's button handler.
    for (int W : {4, 5, 6}) {
      bool Dol = false;
      O->GrRozmiaryButtonClick(O->GrRozmiary, 0, W, Dol);
    }
    EXPECT_TRUE(Wlaczony(O, "OK"));
    // Taller for the picture; as wide as its button bar made it.
    O->SetBounds(O->Left(), O->Top(), std::max(540, O->Width()), 300);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(O, "Fmhlvnwr_etap2.png"));
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  auto A = Artykul();
  // DodajNoweRozmiary runs through the queued windows and returns how many products it saved: the
  // three ticked.
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 3);
  // Every queued window answer has been used.
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_TRUE(Bledy.empty());

  // Every prepared code is a valid EAN-13 with its size in it, and unique.
  ASSERT_EQ(Kody.size(), 8u);
  EXPECT_EQ(std::set<std::string>(Kody.begin(), Kody.end()).size(), 8u);
  for (int W = 0; W < 8; ++W) {
    EXPECT_TRUE(PoprawnyEAN13(Kody[size_t(W)])) << Kody[size_t(W)];
    // Worked case: "2", article 31 as 0031, producer number 05, producer code 123, size code
    // 01..08; for the first size the weighted sum of 200310512301 is 34, so its check digit is 6.
    EXPECT_EQ(Kody[size_t(W)].substr(0, 12), "2003105123" + std::string(W + 1 < 10 ? "0" : "") + S(W + 1));
  }
  // The producer's next number went to the article.
  EXPECT_EQ(B.Wartosc("select Sciezka from Zasob where Tabela = 1041 and Typ = 'ArtCnt' and Id = " + S(Art)),
            "5;" + S(Producent));

  ASSERT_EQ(Towarow(), 3);
  std::set<std::string> Skroty;
  for (int Rozmiar : {42, 43, 44}) {
    const std::string Nazwa = "Buty zimowe " + S(Rozmiar);
    const std::string Id = B.Wartosc("select TowId from Towar where Nazwa = '" + Nazwa + "' and ArtId = " + S(Art));
    ASSERT_FALSE(Id.empty()) << Nazwa;
    const std::string Kod = B.Wartosc("select Kod from Towar where TowId = " + Id);
    // Rozmiar - 38 is the grid row, so each saved code is the one step 2 showed for that size.
    EXPECT_EQ(Kod, Kody[size_t(Rozmiar - 38)]);
    EXPECT_TRUE(PoprawnyEAN13(Kod)) << Kod;
    // Short names are compared trimmed and upper-cased, the same form the table-wide count below
    // uses to find duplicates.
    Skroty.insert(AnsiUpperCase(Trim(B.Wartosc("select Skrot from Towar where TowId = " + Id))));
    EXPECT_EQ(B.Wartosc("select KatId from Towar where TowId = " + Id), S(Kat));
    EXPECT_EQ(B.Wartosc("select Producent from Towar where TowId = " + Id), S(Producent));
    EXPECT_EQ(B.Wartosc("select AsId from Towar where TowId = " + Id), S(AsId));
    // Size 42 is stored as value 42 - 37 = 5 of parameter 5, and Kolor as the czarny the user
    // chose.
    EXPECT_EQ(B.Wartosc("select Wartosc from TowWartosc where ParId = 5 and TowId = " + Id), S(Rozmiar - 37));
    EXPECT_EQ(B.Wartosc("select Wartosc from TowWartosc where ParId = 17 and TowId = " + Id), "1");
  }
  EXPECT_EQ(Skroty.size(), 3u);
  EXPECT_EQ(Skroty.count(""), 0u);
  // No two products in the whole table share a short name.
  EXPECT_EQ(B.Liczba("select count(distinct upper(trim(Skrot))) from Towar"), B.Liczba("select count(*) from Towar"));

  // A second run takes the saved sizes as its pattern: no more choices,
  // and the short names stay unique against the stored ones.
  Okno<TFmHLVNoweRozmiary>([](TFmHLVNoweRozmiary* O) {
    EXPECT_EQ(O->PanProducent->Caption(), "Obuwnik");
    O->EdFragment->SetText("zimowe");
    O->ZmianaKontrolki(O->EdFragment);
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  Okno<TFmHLVNoweRozmiary2>([](TFmHLVNoweRozmiary2* O) {
    // Wszystkie ticks all eight rows, including the three already stored.
    EXPECT_TRUE(Klik(O, "Wszystkie"));
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  // The sizes already there cannot take the same codes and short names: the
  // three that collide fail and their cards are left unsaved.
  for (int I = 0; I < 3; ++I) {
    // Each of the three collisions opens a card, which is cancelled, and then a question, answered
    // Yes so the run goes on.
    Okno<TFmHLVFormularzElementu>([](TFmHLVFormularzElementu*) { return static_cast<int>(mrCancel); });
    Application->MessageBoxAnswers.push_back(IDYES);
  }
  auto A2 = Artykul();
  // Five of the eight are saved, sizes 38..41 and 45, while 42..44 fail with one error each.
  EXPECT_EQ(DodajNoweRozmiary(A2.get()), 5);
  EXPECT_EQ(Bledy.size(), 3u);
  EXPECT_EQ(Towarow(), 8);
  EXPECT_EQ(B.Liczba("select count(distinct upper(trim(Skrot))) from Towar"), B.Liczba("select count(*) from Towar"));
  // Each of the article's eight products has its own code.
  EXPECT_EQ(B.Liczba("select count(distinct Kod) from Towar where ArtId = " + S(Art)), 8);
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_TRUE(Application->MessageBoxAnswers.empty());
}

TEST_F(NoweRozmiary, ASizeFailingValidationOpensItsCardAndTheUserDecidesToGoOn) {
  WybierzWszystko();
  Okno<TFmHLVNoweRozmiary>([](TFmHLVNoweRozmiary* O) {
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  Okno<TFmHLVNoweRozmiary2>([](TFmHLVNoweRozmiary2* O) {
    // No fragment: the ending is the size alone. The first size loses its
    // code, the second gets a longer ending typed with the article's name.
    EXPECT_EQ(Tekst(O, 2, 0), "38");
    // A code of spaces only leaves the first size without a code, and that fails validation.
    O->GrRozmiaryAcceptText(O->GrRozmiary, 1, 0, "   ", 0);
    // The article's name typed at the start, in any case, is removed together with the spaces,
    // which leaves "zimowe 39".
    O->GrRozmiaryAcceptText(O->GrRozmiary, 2, 1, " buty zimowe 39 ", 0);
    EXPECT_EQ(Tekst(O, 2, 1), "zimowe 39");
    O->GrRozmiaryAcceptText(O->GrRozmiary, 2, 2, "letnie 40", 0);
    EXPECT_EQ(Tekst(O, 2, 2), "letnie 40");
    for (int W : {0, 1, 2}) {
      bool Dol = false;
      O->GrRozmiaryButtonClick(O->GrRozmiary, 0, W, Dol);
    }
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  // The card of the size without a code opens; it is closed unsaved and the
  // run goes on.
  std::string Karta;
  Okno<TFmHLVFormularzElementu>([&Karta](TFmHLVFormularzElementu* F) {
    auto* T = dynamic_cast<TDmHLVTowar*>(F->Element);
    EXPECT_NE(T, nullptr);
    // Records name, code and MarzaZAsortymentu of the card that opens.
    if (T) Karta = T->GetNazwa() + "|" + T->GetKod() + "|" + std::to_string(T->MarzaZAsortymentu);
    return static_cast<int>(mrCancel);
  });
  // Yes to the question after the failure, so sizes 39 and 40 are still saved.
  Application->MessageBoxAnswers.push_back(IDYES);
  auto A = Artykul();
  // Two sizes are saved and the first one fails.
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 2);
  EXPECT_EQ(Karta, "Buty 38||0");
  ASSERT_EQ(Bledy.size(), 1u);
  ASSERT_FALSE(Application->MessageBoxes.empty());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Nie zapisano jednego z rozmiarów");
  // The question's default button is the second one.
  EXPECT_EQ(Application->MessageBoxes.back().Flags & MB_DEFBUTTON2, UINT(MB_DEFBUTTON2));
  EXPECT_EQ(B.Liczba("select count(*) from Towar where Nazwa in ('Buty zimowe 39', 'Buty letnie 40') and ArtId = " +
                     S(Art)),
            2);
  // The cursor is back to the default after the run.
  EXPECT_EQ(Screen->Cursor(), crDefault);

  // Answering No stops at the failing size. The sizes saved are the
  // pattern now, so nothing is chosen first.
  Okno<TFmHLVNoweRozmiary>([](TFmHLVNoweRozmiary* O) { return static_cast<int>(Klik(O, "OK") ? mrOk : mrCancel); });
  Okno<TFmHLVNoweRozmiary2>([](TFmHLVNoweRozmiary2* O) {
    // Row 6 (size 44) loses its code; with rows 6 and 7 ticked, 44 is the first size to fail.
    O->GrRozmiaryAcceptText(O->GrRozmiary, 1, 6, "", 0);
    for (int W : {6, 7}) {
      bool Dol = false;
      O->GrRozmiaryButtonClick(O->GrRozmiary, 0, W, Dol);
    }
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  Okno<TFmHLVFormularzElementu>([](TFmHLVFormularzElementu*) { return static_cast<int>(mrCancel); });
  // No stops the run, so 45 is not saved either and the result is 0.
  Application->MessageBoxAnswers.push_back(IDNO);
  auto A2 = Artykul();
  EXPECT_EQ(DodajNoweRozmiary(A2.get()), 0);
  EXPECT_EQ(Towarow(), 2);
  EXPECT_TRUE(Application->ModalAnswers.empty());
}

TEST_F(NoweRozmiary, GivingUpSavesNoProduct) {
  // Cancelled in step 1.
  WybierzWszystko();
  Okno<TFmHLVNoweRozmiary>([](TFmHLVNoweRozmiary* O) {
    // Cancelling step 1 saves nothing and returns 0.
    EXPECT_TRUE(Klik(O, "Anuluj"));
    return O->ModalResult();
  });
  auto A = Artykul();
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 0);
  EXPECT_EQ(Towarow(), 0);
  // Step 2 closed without a tick.
  WybierzWszystko();
  Okno<TFmHLVNoweRozmiary>([](TFmHLVNoweRozmiary* O) { return static_cast<int>(Klik(O, "OK") ? mrOk : mrCancel); });
  Okno<TFmHLVNoweRozmiary2>([](TFmHLVNoweRozmiary2* O) {
    EXPECT_TRUE(Klik(O, "Wszystkie"));
    // Zadne clears the ticks Wszystkie set, so OK is refused again.
    EXPECT_TRUE(Klik(O, "Zadne"));
    EXPECT_FALSE(Klik(O, "OK"));
    EXPECT_TRUE(Klik(O, "Anuluj"));
    return O->ModalResult();
  });
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 0);
  EXPECT_EQ(Towarow(), 0);
  // The producer's choice skipped for a format that uses its code asks, and
  // No ends the wizard before anything is numbered.
  Wybierz(Kat);
  // Answering the producer list with mrAll is the skipped choice this part of the test is about.
  Okno<TFmHLVWykazElementow>([](TFmHLVWykazElementow*) { return static_cast<int>(mrAll); });
  // No to the question about the skipped producer.
  Application->MessageBoxAnswers.push_back(IDNO);
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 0);
  ASSERT_FALSE(Application->MessageBoxes.empty());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Pominięto wybór producenta");
  EXPECT_NE(Application->MessageBoxes.back().Text.find("przewiduje użycie kodu kontrahenta"), std::string::npos);
  EXPECT_EQ(Towarow(), 0);
}

TEST_F(NoweRozmiary, WithoutACategoryOneCardOpensForTheArticle) {
  // The category list is cancelled.
  Wybierz(-1);
  std::string Karta;
  Okno<TFmHLVFormularzElementu>([&Karta](TFmHLVFormularzElementu* F) {
    auto* T = dynamic_cast<TDmHLVTowar*>(F->Element);
    if (T)
      Karta = std::to_string(T->GetArtId()) + "|" + std::to_string(T->GetKatId()) + "|" +
              std::to_string(T->GetTypTowaru()) + "|" + std::to_string(T->MarzaZAsortymentu);
    return static_cast<int>(mrCancel);
  });
  auto A = Artykul();
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 0);
  // The single card carries the article's id and category -1, as the assertion spells out.
  EXPECT_EQ(Karta, S(Art) + "|-1|0|0");
  EXPECT_TRUE(Application->ModalAnswers.empty());
}

TEST_F(NoweRozmiary, ACategoryWithoutASizeParameterPreparesOneProductNamedByTheFragment) {
  // Without the size-parameter resource the category has no size parameter.
  B.Sql("delete from Zasob where Tabela = 1012 and Typ = 'ParRozmiar'");
  WybierzWszystko();
  Okno<TFmHLVNoweRozmiary>([](TFmHLVNoweRozmiary* O) {
    EXPECT_EQ(O->Towary.size(), 1u);
    EXPECT_EQ(O->Parametry->GetIloscParametrow(), 2);  // Rozmiar is an ordinary parameter now
    O->EdFragment->SetText("sportowe");
    O->ZmianaKontrolki(O->EdFragment);
    return static_cast<int>(Klik(O, "OK") ? mrOk : mrCancel);
  });
  Okno<TFmHLVNoweRozmiary2>([](TFmHLVNoweRozmiary2* O) {
    EXPECT_EQ(O->GrRozmiary->Rows(), 1);
    // No size column text, and the ending is the fragment alone, giving the name "Buty sportowe".
    EXPECT_EQ(Tekst(O, 0, 0), "");
    EXPECT_EQ(Tekst(O, 2, 0), "sportowe");
    EXPECT_TRUE(Klik(O, "Wszystkie"));
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  auto A = Artykul();
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 1);
  EXPECT_EQ(B.Wartosc("select Nazwa from Towar where ArtId = " + S(Art)), "Buty sportowe");
}

}  // namespace

namespace {

TEST_F(NoweRozmiary, InAHeadOfficeEachSavedSizeTakesTheNextFreeCentralCode) {
  B.Wykazy()->CentralaSieci = true;
  Parametr(224, "0");
  Parametr(234, "P");
  // An existing product already holds P000001, so the two new sizes are expected to take P000002
  // and P000003.
  B.Sql("insert into Towar (Nazwa, Kod, CKU, Stawka) values ('Inny', '5900000000017', 'P000001', 2300)");
  WybierzWszystko();
  Okno<TFmHLVNoweRozmiary>([](TFmHLVNoweRozmiary* O) { return static_cast<int>(Klik(O, "OK") ? mrOk : mrCancel); });
  Okno<TFmHLVNoweRozmiary2>([](TFmHLVNoweRozmiary2* O) {
    for (int W : {0, 1}) {
      bool Dol = false;
      O->GrRozmiaryButtonClick(O->GrRozmiary, 0, W, Dol);
    }
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  auto A = Artykul();
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 2);
  EXPECT_EQ(B.Wartosc("select string_agg(trim(CKU), ',' order by CKU) from Towar where ArtId = " + S(Art)),
            "P000002,P000003");
}

}  // namespace

namespace {

TEST_F(NoweRozmiary, ASizeCompletedInItsCardBecomesThePatternOfTheSizesAfterIt) {
  WybierzWszystko();
  Okno<TFmHLVNoweRozmiary>([](TFmHLVNoweRozmiary* O) { return static_cast<int>(Klik(O, "OK") ? mrOk : mrCancel); });
  std::string Kod;
  Okno<TFmHLVNoweRozmiary2>([&Kod](TFmHLVNoweRozmiary2* O) {
    Kod = Tekst(O, 1, 0);
    // The first size's code is cleared, so its card opens; rows 0..2 are then ticked.
    O->GrRozmiaryAcceptText(O->GrRozmiary, 1, 0, "", 0);
    for (int W : {0, 1, 2}) {
      bool Dol = false;
      O->GrRozmiaryButtonClick(O->GrRozmiary, 0, W, Dol);
    }
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  // The user completes the card: the code, and a description of the model.
  Okno<TFmHLVFormularzElementu>([&Kod](TFmHLVFormularzElementu* F) {
    auto* T = dynamic_cast<TDmHLVTowar*>(F->Element);
    if (!T) return static_cast<int>(mrCancel);
    // The card gets back the code shown in step 2, a description is added, and the card is saved.
    T->SetKod(Kod);
    T->SetOpis1("skóra naturalna");
    T->Zapisz();
    return static_cast<int>(mrOk);
  });
  auto A = Artykul();
  // Three are saved: the completed first size and the two after it, which take its description.
  EXPECT_EQ(DodajNoweRozmiary(A.get()), 3);
  // The one error is the first size's failed validation before its card opened.
  EXPECT_EQ(Bledy.size(), 1u);
  EXPECT_EQ(B.Liczba("select count(*) from Towar where Opis1 = 'skóra naturalna' and ArtId = " + S(Art)), 3);
  EXPECT_TRUE(Application->ModalAnswers.empty());
}

}  // namespace
