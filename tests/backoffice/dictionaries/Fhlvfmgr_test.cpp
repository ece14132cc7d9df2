/*
 * Drives the product-group filter windows against a test database: the value dialog for one
 * parameter (a min/max range or a tick list), the group card, the working filter built on it, and
 * the saving and reading back of named filters. The fixture inserts three parameters, their value
 * lists and two categories linked to them before each test. A modal window is never opened by
 * hand. The test first queues a handler with Okno, then calls the function that shows the window.
 * The handler checks the form, drives it through its event methods and returns the modal result
 * that the function receives. Results are checked both on the group object and in the database
 * rows.
 */
#include "backoffice/dictionaries/parameters/Fhlvfmgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "backoffice/dictionaries/articles/Fhlvzafi.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvedfi.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using hlvtest::BazaDlaOkien;

// A click of a status button as the bar delivers it; whether it was handled.
bool Klik(TFmHLVWDDlgBase* F, const char* Nazwa) {
  // Handled starts false, so false means the form's handler did not take the click, which the
  // tests read as the action being refused.
  bool Handled = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
  return Handled;
}

bool Wlaczony(TFmHLVWDDlgBase* F, const char* Nazwa) {
  // The state is refreshed first, so Enabled reflects the form's current data and not the last
  // refresh.
  F->OdswiezStan();
  return F->StatBar->FindButton(Nazwa)->Enabled();
}

// The next modal window is worked by Praca, which answers its modal result.
template <class T>
void Okno(std::function<int(T*)> Praca) {
  // The handler is only queued here and runs when the code under test next opens a modal window. A
  // window of another type fails the test and is answered with mrCancel, so the caller still gets
  // a result.
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<T*>(F);
    if (!O) {
      ADD_FAILURE() << "unexpected window " << F->Caption();
      return static_cast<int>(mrCancel);
    }
    return Praca(O);
  });
}

std::vector<int> Wartosci(TQelSetOfIntegers& Z) {
  // Reads the set by index into a vector, so that a whole set can be compared in one EXPECT_EQ.
  std::vector<int> W;
  for (int I = 0; I < Z.GetCount(); ++I) W.push_back(Z.GetValues(I));
  return W;
}

// Kolor (17, list 0 biały, 1 czarny, 2 zielony), Waga (30, 10..20), Rozmiar
// (5, list 1 S); Alfa has all three, Beta Kolor and Waga.
struct OknaGrup : ::testing::Test {
  // The test database that the windows and the group read and write.
  BazaDlaOkien B;
  // Category ids as the database assigned them on insert.
  int Alfa, Beta;
  OknaGrup() {
    // overriding system value fixes the ids 17, 30 and 5, because the value-list and KatParam rows
    // below refer to them.
    B.Sql("insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values "
          "(17, 'Kolor', 0, 0, 0), (30, 'Waga', 1, 10, 20), (5, 'Rozmiar', 0, 0, 0)");
    // Only Kolor and Rozmiar get value lists, ordered by KolejnoscListy. Waga is bounded instead
    // by its WartMin and WartMax, 10..20.
    B.Sql("insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values "
          "(17, 0, 1, 'biały'), (17, 1, 2, 'czarny'), (17, 2, 3, 'zielony'), (5, 1, 1, 'S')");
    Alfa = Kategoria("Alfa");
    Beta = Kategoria("Beta");
    // Rozmiar (5) is linked to Alfa only, so once both categories are chosen it is no longer a
    // shared parameter.
    B.Sql("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + S(Alfa) + ", 17, 1, 0), (" +
          S(Alfa) + ", 30, 2, 10), (" + S(Alfa) + ", 5, 3, 1), (" + S(Beta) + ", 17, 1, 0), (" + S(Beta) +
          ", 30, 2, 10)");
  }
  static std::string S(int I) { return std::to_string(I); }
  int Kategoria(const std::string& Nazwa) {
    B.Sql("insert into Kategoria (Nazwa) values ('" + Nazwa + "')");
    // The newest category id is taken as the one just inserted.
    return B.Liczba("select max(KatId) from Kategoria");
  }
  // A new, unsaved group on the test database's lists.
  std::unique_ptr<TDmHLVGrupa> NowaGrupa() { return TDmHLVWDBase::Utworz<TDmHLVGrupa>(B.Wykazy()); }
  std::unique_ptr<TDmHLVParametr> Parametr(int Id) {
    auto P = TDmHLVWDBase::Utworz<TDmHLVParametr>(B.Wykazy());
    P->Wczytaj(Id);
    return P;
  }
  // Sets the condition on ParId to exactly the listed values.
  static void Warunek(TDmHLVGrupa* G, int ParId, std::initializer_list<int> W) {
    TQelSetOfIntegers Z(100);
    for (int V : W) Z.Add(V);
    G->UstawWartosciWarunku(&Z, ParId);
  }
  // Reads back the condition on ParId in the set's order.
  static std::vector<int> Warunek(TDmHLVGrupa* G, int ParId) {
    TQelSetOfIntegers Z(100);
    G->PobierzWartosciWarunku(&Z, ParId);
    return Wartosci(Z);
  }
  // One string per editor in the card: the label caption joined to the editor text. For example,
  // "Kolor: 2/3: biały, zielony" means two of Kolor's three values are ticked.
  static std::vector<std::string> Edytory(TFmHLVFormularzGrupy* F) {
    std::vector<std::string> T;
    for (int I = 0; I < F->Edytory->GetIloscParametrow(); ++I) {
      auto* E = static_cast<TFmHLVParametrFiltr*>(F->Edytory->GetParametr(I));
      T.push_back(E->LblOpis->Caption() + " " + E->EdFiltr->GetText());
    }
    return T;
  }
};

TEST_F(OknaGrup, TheRangeDialogClampsTheBoundsAndPushesTheOtherOne) {
  auto P = Parametr(30);
  TQelSetOfIntegers Z(100);
  Okno<TFmHLVEdycjaFiltru>([](TFmHLVEdycjaFiltru* D) {
    EXPECT_EQ(D->Caption(), "Wybierz wartości filtru");
    EXPECT_EQ(D->PanParametr->Caption(), "Waga");
    EXPECT_TRUE(D->PanZakres->Visible());
    EXPECT_FALSE(D->PanLista->Visible());
    // The list panel is hidden and takes no room, so the client height is the sum of the three
    // visible parts.
    EXPECT_EQ(D->ClientHeight(), D->PanParametr->Height() + D->PanZakres->Height() + D->StatBar->Height());
    EXPECT_EQ(D->EdOd->GetText(), "10");  // no values yet: the parameter's bounds
    EXPECT_EQ(D->EdDo->GetText(), "20");
    // Each row types one value into one edge, then gives both edges expected. Traced: 15 into Od
    // gives 15..20. 12 into Do falls below Od, so Od follows down to 12. 17 into Od lifts Do to
    // 17. "x" is not a number and changes nothing. 99 is clamped to the maximum 20. 3 is clamped
    // to the minimum 10.
    struct {
      TEdit* Pole;
      const char* Tekst;
      const char *Od, *Do;
    } Wpisy[] = {{D->EdOd, "15", "15", "20"}, {D->EdDo, "12", "12", "12"}, {D->EdOd, "17", "17", "17"},
                 {D->EdDo, "x", "17", "17"},  {D->EdDo, "99", "17", "20"}, {D->EdOd, "3", "10", "20"},
                 {D->EdOd, "14", "14", "20"}};
    for (auto W : Wpisy) {
      W.Pole->SetText(W.Tekst);
      D->ZmianaKontrolki(W.Pole);
      EXPECT_EQ(D->EdOd->GetText(), W.Od) << W.Tekst;
      EXPECT_EQ(D->EdDo->GetText(), W.Do) << W.Tekst;
    }
    EXPECT_TRUE(Klik(D, "OK"));
    return D->ModalResult();
  });
  // On OK, EdytujWartosciFiltru returns true and writes the range as its two ends.
  ASSERT_TRUE(EdytujWartosciFiltru(&Z, P.get()));
  EXPECT_EQ(Wartosci(Z), (std::vector<int>{14, 20}));
  // Cancelled, the values stay as they came, only normalised.
  Z.Clear();
  Z.Add(5);
  Z.Add(14);
  Okno<TFmHLVEdycjaFiltru>([](TFmHLVEdycjaFiltru* D) {
    D->EdOd->SetText("12");
    D->ZmianaKontrolki(D->EdOd);
    EXPECT_TRUE(Klik(D, "Anuluj"));
    return D->ModalResult();
  });
  EXPECT_FALSE(EdytujWartosciFiltru(&Z, P.get()));
  // 5 lies below Waga's minimum and comes back as 10. The 12 typed in the dialog is dropped with
  // the cancel.
  EXPECT_EQ(Wartosci(Z), (std::vector<int>{10, 14}));
}

TEST_F(OknaGrup, TheListDialogTicksValuesByClickAndByNumericPadKeys) {
  auto P = Parametr(17);
  TQelSetOfIntegers Z(100);
  Z.Add(2);
  // A value with no row in Kolor's list.
  Z.Add(9);  // not a value of the list
  Okno<TFmHLVEdycjaFiltru>([](TFmHLVEdycjaFiltru* D) {
    EXPECT_FALSE(D->PanZakres->Visible());
    EXPECT_EQ(D->ClientHeight(), D->PanParametr->Height() + D->PanLista->Height() + D->StatBar->Height());
    TMTextGrid* G = D->GrWartosci;
    EXPECT_EQ(G->Rows(), 3);
    auto Stan = [D] {
      std::string S;
      for (int R = 0; R < 3; ++R) {
        bool Ch = false, En = false;
        D->GrWartosciGetCheckState(D->GrWartosci, 0, R, Ch, En);
        S += Ch ? 'x' : '.';
      }
      return S;
    };
    // Only row 2 (zielony, value 2) is ticked. The value 9 matches no row and shows nowhere.
    EXPECT_EQ(Stan(), "..x");
    std::string T;
    D->GrWartosciGetText(G, 0, 1, T);
    EXPECT_EQ(T, "czarny");
    D->AktywujKontrolke(G);
    G->SetSelRow(0);
    // Numeric-pad plus ticks the selected row and moves the selection down one row.
    WORD K = VK_ADD;
    D->GrWartosciKeyDown(G, K, TShiftState());
    EXPECT_EQ(Stan(), "x.x");
    EXPECT_EQ(G->SelRow(), 1);
    // Numeric-pad multiply inverts every row, so x.x becomes .x.
    K = VK_MULTIPLY;
    D->GrWartosciKeyDown(G, K, TShiftState());
    EXPECT_EQ(Stan(), ".x.");
    // With Shift held, numeric-pad minus clears every row.
    K = VK_SUBTRACT;
    D->GrWartosciKeyDown(G, K, TShiftState() << ssShift);  // "Zadne"
    EXPECT_EQ(Stan(), "...");
    EXPECT_TRUE(Wlaczony(D, "Wszystko"));
    EXPECT_TRUE(Klik(D, "Wszystko"));
    EXPECT_EQ(Stan(), "xxx");
    bool Down = false;
    // A click on the check cell of row 1 toggles that row alone.
    D->GrWartosciButtonClick(G, 0, 1, Down);
    EXPECT_EQ(Stan(), "x.x");
    // Enter on the list keeps the selection where it is.
    int C = 0, R = 0, L = 0, Tp = 0;
    bool E = false, H = false;
    D->GrWartosciNavigation(G, mgnReturn, C, R, L, Tp, E, H);
    EXPECT_TRUE(H);
    EXPECT_TRUE(GrabToPng(D, "Fhlvedfi_lista.png"));
    EXPECT_TRUE(Klik(D, "OK"));
    return D->ModalResult();
  });
  ASSERT_TRUE(EdytujWartosciFiltru(&Z, P.get()));
  // The result holds the values of the ticked rows, 0 and 2. The 9 that is not on the list is
  // gone.
  EXPECT_EQ(Wartosci(Z), (std::vector<int>{0, 2}));
}

TEST_F(OknaGrup, TheCardOffersTheSharedParametersAndDropsTheConditionsOfOthers) {
  auto G = NowaGrupa();
  Warunek(G.get(), 5, {1});
  Warunek(G.get(), 17, {0, 2});
  std::unique_ptr<TFmHLVFormularzGrupy> F(new TFmHLVFormularzGrupy(nullptr, false, G.get()));
  // The card is built directly, not through a modal call, so its handlers can be called one by
  // one.
  F->DaneDoKontrolek();
  EXPECT_EQ(F->Caption(), "Nowy filtr towarów");
  EXPECT_TRUE(F->EdNazwa->Visible());
  EXPECT_FALSE(F->RbNieKat->Visible());
  EXPECT_FALSE(F->SbZapis->Visible());
  EXPECT_FALSE(F->StatBar->FindButton("Zastosuj")->Visible());
  EXPECT_EQ(F->EdKategorie->GetText(), "<bez filtrowania>");
  EXPECT_TRUE(F->LblParWszystkie->Visible());
  EXPECT_FALSE(F->LblParWspolne1->Visible());
  // The two labels share one place, and only one of them is shown at a time.
  EXPECT_EQ(F->LblParWszystkie->Top(), F->LblParWspolne1->Top());
  // With no category chosen, every parameter gets an editor, and the conditions set above show on
  // Kolor and Rozmiar.
  EXPECT_EQ(Edytory(F.get()), (std::vector<std::string>{"Kolor: 2/3: biały, zielony", "Rozmiar: 1/1: S", "Waga: "}));
  // Both categories: only what they share stays, and so do its conditions.
  Okno<TFmHLVWykazElementow>([this](TFmHLVWykazElementow* O) {
    EXPECT_EQ(O->Tryb, 5);
    O->Zaznaczenie->Add(-1, Alfa);
    O->Zaznaczenie->Add(-1, Beta);
    return static_cast<int>(mrOk);
  });
  // The category button opens the element list handled above. Ticking both categories narrows the
  // editors to the parameters they share.
  EXPECT_TRUE(F->NacisnijPrzycisk(F->SbKategorie));
  EXPECT_EQ(F->EdKategorie->GetText(), "2 z 2: Alfa, Beta");
  EXPECT_TRUE(F->LblParWspolne1->Visible());
  EXPECT_FALSE(F->LblParWszystkie->Visible());
  EXPECT_EQ(Edytory(F.get()), (std::vector<std::string>{"Kolor: 2/3: biały, zielony", "Waga: "}));
  // After PrzedZapisem, the condition on Rozmiar, which only Alfa has, is no longer in the group.
  F->PrzedZapisem();
  EXPECT_TRUE(Warunek(G.get(), 5).empty());
  // A condition edited through its editor's button and the value dialog.
  Okno<TFmHLVEdycjaFiltru>([](TFmHLVEdycjaFiltru* D) {
    D->AktywujKontrolke(D->GrWartosci);
    EXPECT_TRUE(Klik(D, "Wszystko"));
    EXPECT_TRUE(Klik(D, "OK"));
    return D->ModalResult();
  });
  auto* Kolor = static_cast<TFmHLVParametrFiltr*>(F->Edytory->GetParametr(0));
  // Opens the value dialog for Kolor, the first editor. The queued handler ticks all three values.
  Kolor->SbFiltrClick(Kolor->SbFiltr);
  EXPECT_EQ(Kolor->EdFiltr->GetText(), "3/3: biały, czarny, zielony");
  EXPECT_TRUE(Wlaczony(F.get(), "WyczyscParametry"));
  // Clearing the conditions asks first, and IDYES answers that question.
  Application->MessageBoxAnswers.push_back(IDYES);
  EXPECT_TRUE(Klik(F.get(), "WyczyscParametry"));
  EXPECT_TRUE(Warunek(G.get(), 17).empty());
  // With no conditions left the button is disabled, and a click on it is not handled.
  EXPECT_FALSE(Wlaczony(F.get(), "WyczyscParametry"));
  EXPECT_FALSE(Klik(F.get(), "WyczyscParametry"));
  // Saved with its name after the framework's question.
  Warunek(G.get(), 30, {12, 14});
  F->EdNazwa->SetText("Letnie");
  Application->MessageBoxAnswers.push_back(IDYES);
  EXPECT_TRUE(Klik(F.get(), "OK"));
  EXPECT_EQ(F->ModalResult(), mrOk);
  EXPECT_EQ(B.Wartosc("select Nazwa from GrupaTow"), "Letnie");
  // Each value of the Waga condition is stored as its own GrWartosc row.
  EXPECT_EQ(B.Liczba("select count(*) from GrWartosc where ParId = 30"), 2);
}

TEST_F(OknaGrup, TheWorkingFilterOfProductsWithoutACategoryIsAppliedWithoutConditions) {
  auto G = NowaGrupa();
  TQelSetOfIntegers K(100);
  K.Add(Alfa);
  G->UstawKategorie(&K);
  Warunek(G.get(), 5, {1});
  // EdytujFiltr shows the card as the working filter: no name field, and an OK that applies the
  // filter instead of saving it.
  Okno<TFmHLVFormularzGrupy>([](TFmHLVFormularzGrupy* F) {
    EXPECT_EQ(F->Caption(), "Filtr towarów");
    EXPECT_FALSE(F->EdNazwa->Visible());
    EXPECT_TRUE(F->RbKat->Checked());
    EXPECT_EQ(F->StatBar->FindButton("OK")->Text(), "Zastosuj filtr");
    EXPECT_EQ(F->StatBar->FindButton("Anuluj")->Text(), "Rezygnacja ze zmian");
    EXPECT_EQ(F->EdKategorie->GetText(), "Alfa");
    // Kolor's editor is blank because the group has no condition on it. Rozmiar's condition {1}
    // shows as 1/1.
    EXPECT_EQ(Edytory(F), (std::vector<std::string>{"Kolor: ", "Rozmiar: 1/1: S", "Waga: "}));
    // The editors' panel fills the frame it is embedded in.
    TRect Ramka = F->PanWartosci->GetClientRect();
    F->PanWartosci->AdjustClientRect(Ramka);
    EXPECT_EQ(F->Edytory->BoundsRect(), Ramka);
    EXPECT_TRUE(GrabToPng(F, "Fhlvfmgr_filtr.png"));
    F->RbNieKat->SetChecked(true);
    // The radio's state is moved into the group, and the checks below see the card rebuilt for
    // products without a category.
    F->KontrolkaDoDanych(F->RbNieKat);
    EXPECT_EQ(F->Edytory->GetIloscParametrow(), 0);
    EXPECT_FALSE(F->LblParametry->Enabled());
    EXPECT_FALSE(F->LblParWspolne1->Visible() || F->LblParWszystkie->Visible());
    EXPECT_FALSE(F->EdKategorie->Enabled());
    EXPECT_FALSE(F->SbKategorie->Enabled());
    EXPECT_TRUE(Klik(F, "OK"));
    return F->ModalResult();
  });
  // OK applies the filter. The conditions set earlier are dropped, the category set is kept, and
  // no GrupaTow row is written.
  EXPECT_TRUE(G->EdytujFiltr());
  EXPECT_TRUE(G->TowaryBezKategorii);
  EXPECT_FALSE(G->CzySaWarunkiParametrow());
  EXPECT_EQ(G->GetIloscKategorii(), 1);  // kept, only not used
  EXPECT_EQ(B.Liczba("select count(*) from GrupaTow"), 0);
}

TEST_F(OknaGrup, TheWorkingFilterReadsASavedOneAndOffersItsNameForSaving) {
  // A saved filter named Lato with one condition: Kolor value 1.
  B.Sql("insert into GrupaTow (Nazwa, Opis) values ('Lato', '')");
  const int Lato = B.Liczba("select GrId from GrupaTow");
  B.Sql("insert into GrWartosc (GrId, ParId, Wartosc) values (" + S(Lato) + ", 17, 1)");
  auto G = NowaGrupa();
  Okno<TFmHLVFormularzGrupy>([Lato](TFmHLVFormularzGrupy* F) {
    // The new group has no conditions yet, so every editor is blank.
    EXPECT_EQ(Edytory(F), (std::vector<std::string>{"Kolor: ", "Rozmiar: ", "Waga: "}));
    Okno<TFmHLVWykazElementow>([](TFmHLVWykazElementow* O) {
      // Lato is the only saved filter, so row 0 picks it.
      O->Lista->SetPozycja(0);
      return static_cast<int>(mrOk);
    });
    EXPECT_TRUE(Klik(F, "Odczyt"));
    // Once a filter is read, the caption carries its id in brackets.
    EXPECT_EQ(F->Caption(), "Filtr towarów [" + S(Lato) + "]");
    EXPECT_EQ(Edytory(F), (std::vector<std::string>{"Kolor: 1/3: czarny", "Rozmiar: ", "Waga: "}));
    // Zapis offers the read filter's name. The handler cancels, so nothing new is stored.
    Okno<TFmHLVZapisFiltraTowarow>([](TFmHLVZapisFiltraTowarow* D) {
      EXPECT_EQ(D->EdNazwa->GetText(), "Lato");
      EXPECT_TRUE(Klik(D, "Anuluj"));
      return D->ModalResult();
    });
    EXPECT_TRUE(Klik(F, "Zapis"));
    EXPECT_TRUE(Klik(F, "Anuluj"));
    return F->ModalResult();
  });
  // Anuluj makes EdytujFiltr return false, yet the group keeps the id of the filter it read.
  EXPECT_FALSE(G->EdytujFiltr());
  EXPECT_EQ(G->GetId(), Lato);  // read, though the filter was not applied
  EXPECT_EQ(B.Liczba("select count(*) from GrupaTow"), 1);
}

TEST_F(OknaGrup, SavingUnderAUsedNameAsksToReplaceThatFilter) {
  B.Sql("insert into GrupaTow (Nazwa, Opis) values ('ABC', 'stary')");
  const int Stary = B.Liczba("select GrId from GrupaTow");
  auto G = NowaGrupa();
  Warunek(G.get(), 17, {1});
  B.Sql("insert into GrupaTow (Nazwa, Opis) values ('Zima', '')");
  // ZapiszFiltrTowarow shows this save dialog and returns whether the filter was stored.
  Okno<TFmHLVZapisFiltraTowarow>([Stary](TFmHLVZapisFiltraTowarow* D) {
    EXPECT_EQ(D->Caption(), "Zapis ustawień filtra");
    // The chooser of used names opens on the one typed, without regard to case.
    D->EdNazwa->SetText("abc");
    Okno<TFmHLVWykazElementow>([Stary](TFmHLVWykazElementow* O) {
      EXPECT_EQ(O->Lista->GetBiezaceId(), Stary);
      O->Lista->SetPozycja(1);  // Zima, by name
      return static_cast<int>(mrOk);
    });
    EXPECT_TRUE(D->NacisnijPrzycisk(D->SbWybor));
    EXPECT_EQ(D->EdNazwa->GetText(), "Zima");
    EXPECT_TRUE(GrabToPng(D, "Fhlvzafi.png"));
    // A name of spaces only counts as empty: OK is disabled and its click is not handled.
    D->EdNazwa->SetText("  ");
    D->KontrolkaDoDanych(D->EdNazwa);
    EXPECT_FALSE(D->StatBar->FindButton("OK")->Enabled());
    EXPECT_FALSE(Klik(D, "OK"));
    // Surrounding spaces are dropped, and the name then matches ABC regardless of case, so OK asks
    // whether to replace that filter.
    D->EdNazwa->SetText(" abc ");
    D->KontrolkaDoDanych(D->EdNazwa);
    EXPECT_TRUE(D->StatBar->FindButton("OK")->Enabled());
    // No to the replace question keeps the dialog open. The next OK, answered Yes, closes it.
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_TRUE(Klik(D, "OK"));
    EXPECT_EQ(D->ModalResult(), 0);  // No: the dialog stays
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(Klik(D, "OK"));
    return D->ModalResult();
  });
  // Counted from here: the two replace questions, one for each OK with a name already in use.
  const size_t Pytan = Application->MessageBoxes.size();
  ASSERT_TRUE(ZapiszFiltrTowarow(G.get()));
  // Zima was there only for the chooser. Removing it leaves the count below to the replaced
  // filter.
  B.Sql("delete from GrupaTow where Nazwa = 'Zima'");
  ASSERT_EQ(Application->MessageBoxes.size(), Pytan + 2);
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Zapis ustawień filtra");
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Jest już zapisany filtr o nazwie 'abc'.\r\nCzy zastąpić stary zapis w bazie nowymi ustawieniami filtra ?");
  // The old row is reused: one GrupaTow row under the old id, renamed to the trimmed "abc",
  // holding the single Kolor condition.
  EXPECT_EQ(B.Liczba("select count(*) from GrupaTow"), 1);
  EXPECT_EQ(B.Wartosc("select Nazwa from GrupaTow where GrId = " + S(Stary)), "abc");
  EXPECT_EQ(G->GetId(), Stary);
  EXPECT_EQ(B.Liczba("select count(*) from GrWartosc where GrId = " + S(Stary)), 1);
  // Reading one back: cancelled leaves the filter, chosen loads it.
  auto F = NowaGrupa();
  Okno<TFmHLVWykazElementow>([](TFmHLVWykazElementow* O) {
    EXPECT_EQ(O->Caption(), "Wybierz filtr / grupę towarową / znaleziono: 1");
    return static_cast<int>(mrCancel);
  });
  // Cancelling the chooser returns false and leaves the group unsaved.
  EXPECT_FALSE(WybierzIWczytajGrupe(F.get()));
  EXPECT_TRUE(F->CzyNowy());
  Okno<TFmHLVWykazElementow>([](TFmHLVWykazElementow* O) {
    O->Lista->SetPozycja(0);
    return static_cast<int>(mrOk);
  });
  EXPECT_TRUE(WybierzIWczytajGrupe(F.get()));
  EXPECT_EQ(F->GetNazwa(), "abc");
  EXPECT_EQ(Warunek(F.get(), 17), (std::vector<int>{1}));
}

}  // namespace
