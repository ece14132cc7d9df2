// The article card and the article list window on the real server: the
// size grid, its sorting and column groups, removing and adding sizes, the
// read-only replicated article, the name conflict, and the list window's
// caption, sections and deletion.
#include "backoffice/dictionaries/articles/Fhlvfmar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/articles/Fhlvwyar.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "backoffice/framework/Fkolkonf.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using hlvtest::BazaDlaOkien;

bool Klik(TFmHLVWDDlgBase* F, const char* Nazwa) {
  bool Handled = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
  return Handled;
}

// "shown|enabled" of a button after the window's state was refreshed.
std::string Stan(TFmHLVWDDlgBase* F, const char* Nazwa) {
  F->OdswiezStan();
  TMStatusButton* P = F->StatBar->FindButton(Nazwa);
  return std::string(P->Visible() ? "+" : "-") + (P->Enabled() ? "+" : "-");
}

// The answer for the next window of class T.
template <class T>
std::function<int(TCustomForm*)> Odpowiedz(std::function<int(T*)> Praca) {
  return [Praca](TCustomForm* F) {
    auto* O = dynamic_cast<T*>(F);
    if (!O) {
      ADD_FAILURE() << "unexpected window " << F->Caption();
      return static_cast<int>(mrCancel);
    }
    return Praca(O);
  };
}

template <class T>
void Okno(std::function<int(T*)> Praca) {
  hlvtest::AnswerModal(Odpowiedz<T>(Praca));
}

struct OknaArtykulow : ::testing::Test {
  BazaDlaOkien B;
  std::vector<std::string> Bledy;
  OknaArtykulow() {
    for (int N : {11, 12, 13, 26}) B.Prawo(N, true);
    B.Wykazy()->WczytajParametry();
    B.Wykazy()->ParametrKonfiguracji(59, true)->SetValue("1");
    B.Sql("insert into Vat (Stawka) values (2300)");
    B.Sql("insert into JM (JMId, Nazwa, Precyzja) overriding system value values (1, 'para', 0)");
    B.Sql("insert into Asort (AsId, Nazwa) overriding system value values (1, 'Obuwie')");
    B.Sql("insert into Artykul (ArtId, ArtNazwa) values (31, 'Buty'), (32, 'Kurtka zimowa'), (33, 'Czapka')");
  }
  static std::string S(int N) { return std::to_string(N); }
  // Products od..do of the article (null: none), each named by its id.
  void Towary(int Od, int Do, const std::string& ArtId, const std::string& CenaDet = "10") {
    B.Sql("insert into Towar (TowId, Nazwa, Skrot, Kod, JMId, AsId, Stawka, CenaDet, ArtId, TypTowaru, Zmiana) "
          "overriding system value select g, 'Buty ' || g, 'B' || g, '20' || lpad(g::text, 11, '0'), 1, 1, 2300, " +
          CenaDet + ", " + ArtId + ", 0, localtimestamp from generate_series(" + S(Od) + ", " + S(Do) + ") g");
  }
  std::unique_ptr<TDmHLVArtykul> Artykul(int Id) {
    auto A = TDmHLVWDBase::Utworz<TDmHLVArtykul>(B.Wykazy());
    if (Id < 0)
      A->UtworzNowy();
    else
      A->Wczytaj(Id);
    return A;
  }
  int Rozmiarow(int ArtId) { return B.Liczba("select count(*) from Towar where ArtId = " + S(ArtId)); }
};

TEST_F(OknaArtykulow, TheCardShowsTheSizesAndRemovesOneFromTheArticle) {
  Towary(101, 103, "31");
  Towary(104, 104, "32");
  auto A = Artykul(31);
  Okno<TFmHLVFormularzArtykulu>([&](TFmHLVFormularzArtykulu* F) {
    EXPECT_EQ(F->Caption(), "Artykuł [31]");
    EXPECT_EQ(F->EdArtNazwa->Text(), "Buty");
    EXPECT_TRUE(F->EdArtNazwa->Enabled());
    TDmHLVListaTowarow* L = A->GetListaRozmiarow();
    EXPECT_EQ(L->GetLiczbaElementow(), 3);
    EXPECT_EQ(L->PoleSortowania, "Nazwa");  // the first shown column that sorts
    // The grid loads only the groups of the shown columns: short name and stock.
    EXPECT_TRUE(L->FZbiorKolumn.test(0));
    EXPECT_TRUE(L->FZbiorKolumn.test(17));
    EXPECT_FALSE(L->FZbiorKolumn.test(11));
    EXPECT_EQ(Stan(F, "Dodaj"), "++");
    EXPECT_EQ(Stan(F, "Usun"), "--");  // only on the grid
    EXPECT_EQ(Stan(F, "Kolumny"), "++");
    EXPECT_EQ(Stan(F, "Odswiez"), "++");
    F->AktywujKontrolke(F->GrRozmiary);
    EXPECT_EQ(Stan(F, "Usun"), "++");
    EXPECT_EQ(Stan(F, "Szczegoly"), "++");
    // Narrowed as a user may: the bar's last buttons that lose their room
    // are left out whole (the window check fails a cut one).
    F->SetBounds(F->Left(), F->Top(), 640, 300);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(F, "Fhlvfmar.png"));
    EXPECT_TRUE(CutTexts(F).empty());

    // Ctrl with a digit sorts by that shown column; Ctrl+0 needs ten.
    WORD K = '3';
    F->GrRozmiaryKeyDown(F->GrRozmiary, K, TShiftState() << ssCtrl);
    EXPECT_EQ(K, 0);
    EXPECT_EQ(L->PoleSortowania, "Kod");
    EXPECT_TRUE(L->SortowanieRosnace);
    K = '3';
    F->GrRozmiaryKeyDown(F->GrRozmiary, K, TShiftState() << ssCtrl);
    EXPECT_FALSE(L->SortowanieRosnace);
    L->SetPozycja(0);
    EXPECT_EQ(L->GetBiezaceId(), 103);
    K = '0';
    F->GrRozmiaryKeyDown(F->GrRozmiary, K, TShiftState() << ssCtrl);
    EXPECT_EQ(K, '0');
    EXPECT_EQ(L->PoleSortowania, "Kod");

    // Removing the current size keeps the product and asks first (No: nothing).
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_TRUE(Klik(F, "Usun"));
    EXPECT_EQ(Rozmiarow(31), 3);
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(Klik(F, "Usun"));
    EXPECT_EQ(Application->MessageBoxes.back().Caption, "Usuwanie rozmiaru z listy");
    EXPECT_EQ(Rozmiarow(31), 2);
    EXPECT_EQ(L->GetLiczbaElementow(), 2);
    EXPECT_EQ(B.Liczba("select count(*) from Towar where TowId = 103 and ArtId is null and Zmiana is not null "
                       "and ZmianaIstotna is not null"),
              1);

    // The details of a size are its product card.
    std::string Karta;
    Okno<TFmHLVFormularzElementu>([&Karta](TFmHLVFormularzElementu* T) {
      Karta = T->Element->GetId() >= 0 ? S(T->Element->GetId()) : "?";
      return static_cast<int>(mrCancel);
    });
    L->SetPozycja(0);
    bool Dalej = true;
    F->ObsluzEnter(F->GrRozmiary, Dalej, false);
    EXPECT_FALSE(Dalej);
    EXPECT_EQ(Karta, "102");

    // Dodaj offers new cards by the wizard: sizes without a category and no
    // category chosen give one card, cancelled here.
    std::vector<std::string> Pozycje;
    Application->PopupAnswers.push_back([&Pozycje](TPopupMenu* M) {
      for (int I = 0; I < M->Items()->Count(); ++I) Pozycje.push_back(M->Items()->Items(I)->Caption);
      return M->Items()->Items(0);
    });
    Okno<TFmHLVWykazElementow>([](TFmHLVWykazElementow*) { return static_cast<int>(mrCancel); });
    Okno<TFmHLVFormularzElementu>([](TFmHLVFormularzElementu*) { return static_cast<int>(mrCancel); });
    EXPECT_TRUE(Klik(F, "Dodaj"));
    EXPECT_EQ(Pozycje, (std::vector<std::string>{"&Nowe rozmiary - załóż nowe karty towarów",
                                                 "Dodaj rozmiary &wybrane z listy towarów"}));
    EXPECT_EQ(L->GetLiczbaElementow(), 2);
    EXPECT_TRUE(Klik(F, "Anuluj"));
    return F->ModalResult();
  });
  EXPECT_FALSE(A->Edytuj());
  EXPECT_TRUE(Application->ModalAnswers.empty());
}

TEST_F(OknaArtykulow, ColumnsAndSortStayWithTheUserAndMarginsNeedTheirRight) {
  Towary(101, 103, "31");
  auto A = Artykul(31);
  Okno<TFmHLVFormularzArtykulu>([&](TFmHLVFormularzArtykulu* F) {
    // The columns dialog works on the card's header against the designed one.
    Okno<TFmHLVKonfiguracjaKolumn>([](TFmHLVKonfiguracjaKolumn* K) {
      EXPECT_EQ(K->KolumnyDomyslne->Count(), 27);
      for (const char* N : {"Marza", "CenaDet"}) K->GetKolumny()->Find(N)->SetActive(true);
      EXPECT_TRUE(Klik(K, "OK"));
      return K->ModalResult();
    });
    EXPECT_TRUE(Klik(F, "Kolumny"));
    TDmHLVListaTowarow* L = A->GetListaRozmiarow();
    EXPECT_TRUE(F->HdRozmiary->Sections()->Find("CenaDet")->Active());
    EXPECT_TRUE(L->FZbiorKolumn.test(11));
    EXPECT_TRUE(L->FZbiorKolumn.test(4));
    F->HdRozmiarySectionClick(F->HdRozmiary, F->HdRozmiary->Sections()->Find("Kod"), mbLeft, TShiftState());
    F->HdRozmiarySectionClick(F->HdRozmiary, F->HdRozmiary->Sections()->Find("Kod"), mbLeft, TShiftState());
    EXPECT_FALSE(L->SortowanieRosnace);
    EXPECT_TRUE(Klik(F, "Anuluj"));
    return F->ModalResult();
  });
  A->Edytuj();
  // Opened again, without the purchase-price right: the layout and the sort
  // are back, the margin stays shown but is not loaded.
  B.Prawo(13, false);
  auto A2 = Artykul(31);
  Okno<TFmHLVFormularzArtykulu>([&](TFmHLVFormularzArtykulu* F) {
    TDmHLVListaTowarow* L = A2->GetListaRozmiarow();
    EXPECT_EQ(L->PoleSortowania, "Kod");
    EXPECT_FALSE(L->SortowanieRosnace);
    EXPECT_TRUE(F->HdRozmiary->Sections()->Find("Marza")->Active());
    EXPECT_FALSE(L->FZbiorKolumn.test(4));
    EXPECT_TRUE(L->FZbiorKolumn.test(11));
    L->SetPozycja(0);
    EXPECT_EQ(L->GetBiezaceId(), 103);
    EXPECT_TRUE(Klik(F, "Anuluj"));
    return F->ModalResult();
  });
  A2->Edytuj();
  EXPECT_TRUE(Application->ModalAnswers.empty());
}

TEST_F(OknaArtykulow, AReplicatedArticleIsReadOnly) {
  B.Wykazy()->ParametrKonfiguracji(224, true)->SetValue("5");
  B.Wykazy()->IleSklepowWSieci = 3;
  B.Sql("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1041, 31, 'CentrArtId', '7')");
  Towary(101, 101, "31");
  auto A = Artykul(31);
  Okno<TFmHLVFormularzArtykulu>([](TFmHLVFormularzArtykulu* F) {
    EXPECT_EQ(F->Caption(), "Artykuł [31] (replikowany z centrali)");
    EXPECT_FALSE(F->EdArtNazwa->Enabled());
    EXPECT_EQ(Stan(F, "Dodaj"), "--");
    F->AktywujKontrolke(F->GrRozmiary);
    EXPECT_EQ(Stan(F, "Usun"), "--");
    EXPECT_EQ(Stan(F, "Szczegoly"), "++");
    EXPECT_EQ(Stan(F, "OK"), "+-");
    EXPECT_FALSE(Klik(F, "Usun"));
    EXPECT_TRUE(Klik(F, "Anuluj"));
    return F->ModalResult();
  });
  EXPECT_FALSE(A->Edytuj());
  // The list window refuses to delete it.
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaArtykulow>(false, B.Wykazy());
  std::unique_ptr<TFmHLVWykazElementow> O(L->UtworzOknoWykazu(0));
  O->OtworzWykaz(true);
  ASSERT_TRUE(L->UstawSieNaElemencie(31, -1));
  Application->MessageBoxAnswers = {IDYES, IDOK};
  EXPECT_FALSE(O->Usun());
  EXPECT_EQ(Application->MessageBoxes.back().Text, "To jest artykuł replikowany z centrali. Nie można usunąć.");
  EXPECT_EQ(B.Liczba("select count(*) from Artykul where ArtId = 31"), 1);
}

TEST_F(OknaArtykulow, ANewArticleWithAUsedNameIsSavedOnlyAfterYes) {
  auto A = Artykul(-1);
  Okno<TFmHLVFormularzArtykulu>([](TFmHLVFormularzArtykulu* F) {
    EXPECT_EQ(F->Caption(), "Nowy artykuł");
    EXPECT_EQ(F->GrRozmiary->Rows(), 0);
    EXPECT_EQ(Stan(F, "Dodaj"), "--");
    EXPECT_EQ(Stan(F, "Zastosuj"), "++");
    F->EdArtNazwa->SetText(" Buty ");
    F->ZmianaKontrolki(F->EdArtNazwa);
    // Saved? Yes; the same name? No: nothing is saved and the card stays.
    Application->MessageBoxAnswers = {IDYES, IDNO};
    EXPECT_THROW(Klik(F, "OK"), EAbort);  // the silent abort the program ignores
    EXPECT_EQ(F->ModalResult(), 0);
    EXPECT_EQ(F->Caption(), "Nowy artykuł");
    EXPECT_EQ(Application->MessageBoxes.back().Caption, "Konflikt nazwy artykułu");
    EXPECT_EQ(Application->MessageBoxes.back().Flags & MB_DEFBUTTON2, UINT(MB_DEFBUTTON2));
    Application->MessageBoxAnswers = {IDYES, IDYES};
    EXPECT_TRUE(Klik(F, "Zastosuj"));
    EXPECT_EQ(F->Caption(), "Artykuł [34]");
    EXPECT_EQ(Stan(F, "Dodaj"), "++");
    EXPECT_TRUE(Klik(F, "Anuluj"));
    return F->ModalResult();
  });
  EXPECT_TRUE(A->Edytuj());
  EXPECT_EQ(B.Wartosc("select ArtNazwa from Artykul where ArtId = 34"), "Buty");
}

TEST_F(OknaArtykulow, ChosenProductsJoinUpToAHundredSizesWithTheLowestSizesCommonFields) {
  // The first product of an article without sizes is taken as it is.
  Towary(201, 205, "null", "5");
  B.Sql("update Towar set CenaDet = 7, Opis1 = 'pierwszy' where TowId = 205");
  // The head office fixes the description of its own products (those with
  // a central code): 202's stays.
  B.Wykazy()->CfgReplTow->ParamByName("Opis1")->SetValue("2");
  B.Sql("update Towar set CKU = 'C202', Opis1 = 'centralny' where TowId = 202");
  auto A = Artykul(33);
  auto Dodaj = [](TFmHLVFormularzArtykulu* F) {
    Application->PopupAnswers.push_back([](TPopupMenu* M) {
      for (int I = 0; I < M->Items()->Count(); ++I)
        if (M->Items()->Items(I)->Name() == "DodajZListy") return M->Items()->Items(I);
      ADD_FAILURE() << "no DodajZListy";
      return static_cast<TMenuItem*>(nullptr);
    });
    EXPECT_TRUE(Klik(F, "Dodaj"));
  };
  Okno<TFmHLVFormularzArtykulu>([&](TFmHLVFormularzArtykulu* F) {
    Application->MessageBoxAnswers.push_back(IDOK);
    Okno<TFmHLVWykazElementow>([](TFmHLVWykazElementow* O) {
      EXPECT_TRUE(O->Lista->UstawSieNaElemencie(205, -1));
      return static_cast<int>(mrOk);
    });
    Dodaj(F);
    EXPECT_EQ(Application->MessageBoxes.back().Caption, "Pierwszy rozmiar");
    EXPECT_EQ(A->GetListaRozmiarow()->GetLiczbaElementow(), 1);
    // Later ones get the pattern's common fields; the sizes already there
    // are not offered.
    Okno<TFmHLVWykazElementow>([](TFmHLVWykazElementow* O) {
      EXPECT_FALSE(O->Lista->UstawSieNaElemencie(205, -1));
      O->Zaznaczenie->Add(-1, 201);
      O->Zaznaczenie->Add(-1, 202);
      return static_cast<int>(mrOk);
    });
    Dodaj(F);
    EXPECT_EQ(A->GetListaRozmiarow()->GetLiczbaElementow(), 3);
    EXPECT_TRUE(Klik(F, "Anuluj"));
    return F->ModalResult();
  });
  A->Edytuj();
  EXPECT_EQ(Rozmiarow(33), 3);
  EXPECT_EQ(B.Wartosc("select CenaDet from Towar where TowId = 205")[0], '7');
  for (int Id : {201, 202}) EXPECT_EQ(B.Wartosc("select CenaDet from Towar where TowId = " + S(Id))[0], '7') << Id;
  EXPECT_EQ(B.Wartosc("select Opis1 from Towar where TowId = 201"), "pierwszy");
  EXPECT_EQ(B.Wartosc("select Opis1 from Towar where TowId = 202"), "centralny");
  EXPECT_EQ(B.Wartosc("select CenaDet from Towar where TowId = 203")[0], '5');

  // 98 sizes: three more are too many, two are not.
  Towary(301, 398, "31");
  Towary(401, 405, "null");
  auto Buty = Artykul(31);
  for (int Ile : {3, 2}) {
    Okno<TFmHLVFormularzArtykulu>([&](TFmHLVFormularzArtykulu* F) {
      EXPECT_EQ(Buty->GetListaRozmiarow()->GetLiczbaElementow(), 98);
      Okno<TFmHLVWykazElementow>([Ile](TFmHLVWykazElementow* O) {
        for (int I = 0; I < Ile; ++I) O->Zaznaczenie->Add(-1, 401 + I);
        return static_cast<int>(mrOk);
      });
      if (Ile == 3) Application->MessageBoxAnswers.push_back(IDOK);
      Dodaj(F);
      EXPECT_TRUE(Klik(F, "Anuluj"));
      return F->ModalResult();
    });
    Buty->Edytuj();
    EXPECT_EQ(Rozmiarow(31), Ile == 3 ? 98 : 100) << Ile;
    if (Ile == 3) {
      EXPECT_EQ(Application->MessageBoxes.back().Caption, "Za dużo towarów");
    }
  }
  EXPECT_TRUE(Application->ModalAnswers.empty());
}

TEST_F(OknaArtykulow, TheListWindowShowsOneRowAnArticleAndOnlySharedColumns) {
  Towary(101, 102, "31");
  Towary(103, 103, "32", "99.5");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaArtykulow>(false, B.Wykazy());
  {
    std::unique_ptr<TFmHLVWykazElementow> O(L->UtworzOknoWykazu(0));
    auto* W = dynamic_cast<TFmHLVWykazArtykulow*>(O.get());
    ASSERT_NE(W, nullptr);
    W->UstawTytul(false);
    EXPECT_EQ(W->Caption(), "Artykuły");
    O->OtworzWykaz(true);
    EXPECT_EQ(W->Caption(), "Artykuły / znaleziono: 3");
    for (const char* N : {"ArtId", "Marza", "MarzaEf", "Stawka", "CenaDet", "NazwaProducenta"})
      EXPECT_NE(W->Header->Sections()->Find(N), nullptr) << N;
    EXPECT_TRUE(W->Header->Sections()->Find("ArtNazwa")->Active());
    EXPECT_FALSE(W->Header->Sections()->Find("CenaDet")->Active());
    W->Header->Sections()->Find("CenaDet")->SetActive(true);
    W->Header->Sections()->Find("Marza")->SetActive(true);
    EXPECT_TRUE(W->DostosujDoKolumn());
    EXPECT_TRUE(L->FZbiorKolumn.test(11));
    EXPECT_TRUE(L->FZbiorKolumn.test(4));
    EXPECT_FALSE(W->DostosujDoKolumn());
    O->Odswiez(true);
    O->Show();
    O->SetBounds(O->Left(), O->Top(), 700, 260);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(O.get(), "Fhlvwyar.png"));
    // Deleting an article that groups products is refused; an empty one goes.
    ASSERT_TRUE(L->UstawSieNaElemencie(31, -1));
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_EQ(hlvtest::KodBledu([&] { O->Usun(); }), 2930);
    ASSERT_TRUE(L->UstawSieNaElemencie(33, -1));
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_FALSE(O->Usun());
    EXPECT_EQ(Application->MessageBoxes.back().Text, "Czy na pewno chcesz usunąć ten artykuł ?");
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(O->Usun());
    EXPECT_EQ(B.Liczba("select count(*) from Artykul"), 2);
    // A name filter shows in the caption.
    L->FFiltrNazwy = "ZIM";
    O->Odswiez(true);
    EXPECT_EQ(W->Caption(), "Artykuły \"ZIM\" / znaleziono: 1");
    EXPECT_EQ(L->GetBiezaceId(), 32);
    EXPECT_TRUE(W->CzyKolumnaPrzeszukiwana(" artnazwa "));
    EXPECT_FALSE(W->CzyKolumnaPrzeszukiwana("CenaDet"));
  }
  // Sizes that share neither price keep no margin nor rate column; sharing
  // the retail price keeps the rate.
  for (int Pole : {0, 1}) B.Wykazy()->CfgArtPola->ParamByName(OpisPolaWspolnegoArtykulu(Pole, true))->SetValue("0");
  {
    std::unique_ptr<TFmHLVWykazElementow> O(L->UtworzOknoWykazu(0));
    auto* W = static_cast<TFmHLVWykazArtykulow*>(O.get());
    for (const char* N : {"Marza", "MarzaEf", "Stawka", "CenaEw", "CenaDet"})
      EXPECT_EQ(W->Header->Sections()->Find(N), nullptr) << N;
    EXPECT_NE(W->Header->Sections()->Find("CenaHurt"), nullptr);
  }
  B.Wykazy()->CfgArtPola->ParamByName(OpisPolaWspolnegoArtykulu(1, true))->SetValue("1");
  {
    std::unique_ptr<TFmHLVWykazElementow> O(L->UtworzOknoWykazu(0));
    auto* W = static_cast<TFmHLVWykazArtykulow*>(O.get());
    EXPECT_EQ(W->Header->Sections()->Find("Marza"), nullptr);
    EXPECT_NE(W->Header->Sections()->Find("Stawka"), nullptr);
  }
}

// The article list has no table of characters the sort skips: with the
// system's table holding "-", typing "ab" finds "ABD", not "A-B" as the
// other lists do, and "a-" finds "A-B" by its dash.
TEST_F(OknaArtykulow, TheListsSearchComparesEveryCharacterWhateverTheSystemSkips) {
  B.Sql("insert into Artykul (ArtId, ArtNazwa) values (34, 'A-B'), (35, 'ABD')");
  B.Wykazy()->ParametrKonfiguracji(50, true)->SetAsString("-");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaArtykulow>(false, B.Wykazy());
  std::unique_ptr<TFmHLVWykazElementow> O(L->UtworzOknoWykazu(0));
  auto* W = static_cast<TFmHLVWykazArtykulow*>(O.get());
  O->OtworzWykaz(true);
  O->Show();
  W->AktywujKontrolke(W->GrDane);
  EXPECT_EQ(W->ZnakiPomijanePrzySortowaniu(), nullptr);
  ASSERT_TRUE(L->UstawSieNaElemencie(31, -1));
  SendText(W->GrDane, "ab");
  EXPECT_EQ(L->GetBiezaceId(), 35);
  SendText(W->GrDane, "\b\ba-");
  EXPECT_EQ(L->GetBiezaceId(), 34);
}

}  // namespace
