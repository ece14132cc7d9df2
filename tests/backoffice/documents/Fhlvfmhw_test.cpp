#include "backoffice/documents/Fhlvfmhw.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/framework/ObrazekFormularzaTestUtil.h"
#include "tests/backoffice/framework/UslugiTestUtil.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// The devices' EDI services as a test sets them; the till filter is not
// the form's.
struct EdiTestowe : THLVUslugiUrzadzenDokumentow {
  std::function<void(TDmHLVHarmWpis*, TDmHLVHarmWpis*, const std::vector<int>&)> Eksport;
  std::function<void(TStringList*, bool, int, const THLVDodajTowarZEDI&, std::string&)> Import;
  void EksportujHarmDoEDI(TDmHLVHarmWpis* Z, TDmHLVHarmWpis* S, const std::vector<int>& T) override {
    Eksport(Z, S, T);
  }
  void ImportujHarmZEDI(TStringList* L, bool Dodaj, int Typ, const THLVDodajTowarZEDI& DodajTowar,
                        std::string& Komunikat) override {
    Import(L, Dodaj, Typ, DodajTowar, Komunikat);
  }
  void PrzygotujWyborKasy(TDmHLVWDWykazy*, std::unique_ptr<TDmHLVListaElementow>&, uint8_t) override {
    ZglosBrakRejestracji("PrzygotujWyborKasy");
  }
  std::string OpisKasy(TDmHLVWDWykazy*, int) override { ZglosBrakRejestracji("OpisKasy"); }
};

struct EtykietyTestowe : THLVUslugiEtykietHarm {
  std::function<void(const std::vector<THLVEtykietaHarm>&, int)> Drukuj;
  void DrukujEtykiety(const std::vector<THLVEtykietaHarm>& Etykiety, int Rodzaj) override { Drukuj(Etykiety, Rodzaj); }
};

struct FormularzHarmWpisu : ::testing::Test {
  hlvtest::BazaDlaOkien Baza;
  void SetUp() override {
    Baza.Prawo(65, true);
    Baza.Prawo(13, true);
    Baza.Towary();
    Baza.Sql("update Towar set CenaEw = 2 where TowId in (1, 2, 3)");
    Baza.Wykazy()->ParametrKonfiguracji(0, true)->SetAsInteger(1);
    Baza.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    TDateTime T = EncodeDateTime(2026, 5, 10, 12, 0, 0, 0);
    SetNowFunction([T] { return T; });
  }
  void TearDown() override { SetNowFunction(nullptr); }
  static int Kolumna(TFmHLVFormularzHarmWpisu* F, int rodzaj) {
    for (int C = 0; C < 14; ++C)
      if (F->RodzajKolumny(C, false) == rodzaj) return C;
    return -1;
  }
};

TEST_F(FormularzHarmWpisu, ANewPromotionIsPricedInTheGridAndSavedAsAPair) {
  auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  E->SetHarmTyp(1);
  E->SetWaznyOd(EncodeDateTime(2026, 5, 11, 0, 0, 0, 0));
  E->SetWaznyDo(EncodeDateTime(2026, 5, 17, 23, 59, 0, 0));
  std::string Tytul;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = dynamic_cast<TFmHLVFormularzHarmWpisu*>(Okno);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    EXPECT_TRUE(F->CbSprzedazy->Checked());
    EXPECT_FALSE(F->CbZakupu->Checked());
    EXPECT_EQ(F->Caption(), "Nowy wpis harmonogramu");
    F->EdNazwa->SetText("Promocja majowa");
    F->KontrolkaDoDanych(F->EdNazwa);
    F->CbZakupu->SetChecked(true);
    for (int T : {3, 1, 2}) F->Para().Kolejnosc.DodajTowar(T, -1);
    F->UstawLiczbeWierszy();
    EXPECT_EQ(F->GrCeny->Rows(), 4);  // three products and the add row
    F->GrCeny->OnAcceptText(F->GrCeny, Kolumna(F, 9), 0, "2,99", -1);
    F->GrCeny->OnAcceptText(F->GrCeny, Kolumna(F, 9), 1, "3,69", -1);
    F->GrCeny->OnAcceptText(F->GrCeny, Kolumna(F, 5), 1, "2,10", -1);
    bool Dol = true;
    F->GrCeny->OnButtonClick(F->GrCeny, 0, 1, Dol);
    Tytul = F->Caption();
    F->DaneDoKontrolek();
    EXPECT_TRUE(GrabToPng(F, "h52/formularz_hzc.png"));
    // The card's picture stands clear of the first labels.
    EXPECT_EQ(hlvtest::ObrazekFormularzaZakryty(F), "");
    // Sorting by name keeps the priced product selected.
    F->GrCeny->SetSelRow(1);
    F->HdCenySectionClick(F->HdCeny->Sections()->GetSections(1));
    EXPECT_EQ(F->Para().Kolejnosc.GetTowId(F->GrCeny->SelRow()), 1);
    // Save and exit: the framework's question, then the card's prices for the unpriced products.
    for (int O : {IDYES, IDYES, IDYES}) Application->MessageBoxAnswers.push_back(O);
    bool H = false;
    F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("OK"), H);
    return F->ModalResult() ? F->ModalResult() : int(mrCancel);
  });
  EXPECT_TRUE(E->Edytuj());
  EXPECT_EQ(Tytul, "Nowy wpis harmonogramu, zaznaczono towarów: 1");
  std::vector<std::string> Pytania;
  for (const auto& M : Application->MessageBoxes) Pytania.push_back(M.Caption);
  Application->MessageBoxes.clear();
  EXPECT_EQ(Pytania.size(), 3u);
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmWpis where Nazwa = 'Promocja majowa' and PolId is not null"), "2");
  EXPECT_EQ(Baza.Wartosc("select string_agg(TowId || ':' || round(CenaDet, 2), ',' order by TowId) from HarmCeny C "
                         "join HarmWpis W on W.HarmId = C.HarmId where W.HarmTyp = 1"),
            "1:3.00,2:0.50,3:2.85");
  EXPECT_EQ(Baza.Wartosc("select string_agg(TowId || ':' || round(CenaDet, 2), ',' order by TowId) from HarmCeny C "
                         "join HarmWpis W on W.HarmId = C.HarmId where W.HarmTyp = 3"),
            "1:2.10,2:2.00,3:2.00");
}

TEST(PytanieUsunieciaTowarow, Plurals) {
  EXPECT_EQ(PytanieUsunieciaTowarow(1), "Czy na pewno usunąć z listy zaznaczony towar ?\r\n");
  for (int N : {3, 22}) EXPECT_EQ(PytanieUsunieciaTowarow(N), "Czy na pewno usunąć z listy " + std::to_string(N) + " zaznaczone towary ?\r\n");
  for (int N : {5, 12, 25})
    EXPECT_EQ(PytanieUsunieciaTowarow(N), "Czy na pewno usunąć z listy " + std::to_string(N) + " zaznaczonych towarów ?\r\n");
}

TEST_F(FormularzHarmWpisu, CommandsRemoveMarkedProductsAndAskBeforeLeaving) {
  auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  E->SetHarmTyp(0);
  E->SetNazwa("Zmiana");
  E->SetWaznyOd(EncodeDateTime(2026, 5, 11, 0, 0, 0, 0));
  for (int T : {1, 2, 3}) E->DodajTowar(T, -1);
  E->Zapisz();
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVFormularzHarmWpisu>(Okno);
    auto Klik = [F](const char* N) {
      bool H = false;
      F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(N), H);
      return H;
    };
    F->Show();
    F->AktywujKontrolke(F->GrCeny);
    EXPECT_FALSE(Klik("Usun"));  // nothing marked
    EXPECT_TRUE(Klik("Wszystko"));
    EXPECT_EQ(F->Caption(), "Wpis harmonogramu [- / " + std::to_string(E->GetId()) + "], zaznaczono towarów: 3");
    F->OdswiezStan();
    EXPECT_TRUE(F->StatBar->FindButton("UstalCenySp")->Visible());
    EXPECT_FALSE(F->StatBar->FindButton("UstalCenyZak")->Visible());
    EXPECT_TRUE(GrabToPng(F, "h52/formularz_hzc_zaznaczone.png"));
    F->AktywujKontrolke(F->GrCeny);
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_TRUE(Klik("Usun"));
    EXPECT_EQ(F->Para().Kolejnosc.GetLiczbaTowarow(), 3);
    EXPECT_TRUE(Klik("Nic"));
    bool Dol = true;
    F->GrCeny->OnButtonClick(F->GrCeny, 0, 1, Dol);
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(Klik("Usun"));
    EXPECT_EQ(F->Para().Kolejnosc.GetLiczbaTowarow(), 2);
    EXPECT_FALSE(E->CzyJestTowar(2));  // the second row's product left the entry too
    // Leaving without saving asks; No stays.
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_TRUE(Klik("Anuluj"));
    EXPECT_EQ(F->ModalResult(), 0);
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(Klik("Anuluj"));
    return F->ModalResult();
  });
  EXPECT_FALSE(E->Edytuj());
  std::vector<std::string> Pytania;
  for (const auto& M : Application->MessageBoxes) Pytania.push_back(M.Caption);
  Application->MessageBoxes.clear();
  ASSERT_EQ(Pytania.size(), 4u);
  EXPECT_EQ(Pytania[0], "Usuwanie towarów z listy zmian cen");
  EXPECT_EQ(Baza.Wartosc("select count(*) from HarmCeny"), "3");  // nothing saved
}


// A saved sale change of products 1, 2 and 3 in a form made and shown
// outside a modal run.
struct FormularzZTowarami : FormularzHarmWpisu {
  std::unique_ptr<TDmHLVHarmWpis> E;
  std::unique_ptr<TFmHLVFormularzHarmWpisu> F;
  void Otworz(int Uwzgledniony = 0) {
    E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
    E->SetHarmTyp(Uwzgledniony ? 1 : 0);
    E->SetNazwa("Zmiana");
    E->SetWaznyOd(EncodeDateTime(2026, 5, 11, 0, 0, 0, 0));
    E->SetWaznyDo(EncodeDateTime(2026, 5, 20, 23, 59, 0, 0));
    for (int T : {1, 2, 3}) E->DodajTowar(T, -1);
    E->Zapisz();
    if (Uwzgledniony) Baza.Sql("update HarmWpis set Uwzgledniony = " + std::to_string(Uwzgledniony));
    E->Wczytaj(E->GetId());
    F.reset(new TFmHLVFormularzHarmWpisu(nullptr, E.get()));
    F->DaneDoKontrolek();
    F->FormShow();
    F->Show();
    Application->ProcessMessages();
    F->AktywujKontrolke(F->GrCeny);
  }
  void Klawisz(WORD K, TShiftState Sh = TShiftState()) { F->GrCeny->OnKeyDown(F->GrCeny, K, Sh); }
  std::string Kolejnosc() {
    std::string T;
    for (int I = 0; I < F->Para().Kolejnosc.GetLiczbaTowarow(); ++I) T += std::to_string(F->Para().Kolejnosc.GetTowId(I));
    return T;
  }
  std::string Zaznaczone() {
    std::string T;
    for (int I = 0; I < F->Para().Kolejnosc.GetLiczbaTowarow(); ++I)
      T += F->Para().Zaznaczone.Contains(F->Para().Kolejnosc.GetTowId(I)) ? "x" : ".";
    return T;
  }
};

// Keypad marks move down to the add row; Shift marks or clears all, the
// star inverts; Shift+Down and Shift+Up move the product in the order.
TEST_F(FormularzZTowarami, KeypadMarksAndShiftArrowsReorder) {
  Otworz();
  F->GrCeny->SetSelRow(1);
  Klawisz(VK_ADD);
  EXPECT_EQ(Zaznaczone(), ".x.");
  EXPECT_EQ(F->GrCeny->SelRow(), 2);
  Klawisz(VK_ADD);
  EXPECT_EQ(F->GrCeny->SelRow(), 3);  // the add row
  EXPECT_EQ(Zaznaczone(), ".xx");
  char Znak = '+';
  F->GrCeny->OnKeyPress(F->GrCeny, Znak);
  EXPECT_EQ(Znak, 0);  // the key's character opens no editor
  Znak = '5';
  F->GrCeny->OnKeyPress(F->GrCeny, Znak);
  EXPECT_EQ(Znak, '5');
  Klawisz(VK_MULTIPLY);
  EXPECT_EQ(Zaznaczone(), "x..");
  EXPECT_EQ(F->Caption(), "Wpis harmonogramu [- / " + std::to_string(E->GetId()) + "], zaznaczono towarów: 1");
  Klawisz(VK_ADD, TShiftState() << ssShift);
  EXPECT_EQ(Zaznaczone(), "xxx");
  F->GrCeny->SetSelRow(0);
  Klawisz(VK_SUBTRACT);
  EXPECT_EQ(Zaznaczone(), ".xx");
  Klawisz(VK_SUBTRACT, TShiftState() << ssShift);
  EXPECT_EQ(Zaznaczone(), "...");
  WORD Ctrl = VK_ADD;
  F->GrCeny->OnKeyDown(F->GrCeny, Ctrl, TShiftState() << ssCtrl);
  EXPECT_EQ(Ctrl, VK_ADD);  // not ours with Ctrl
  EXPECT_EQ(Zaznaczone(), "...");
  F->GrCeny->SetSelRow(0);
  Klawisz(VK_DOWN, TShiftState() << ssShift);
  EXPECT_EQ(Kolejnosc(), "213");
  EXPECT_EQ(F->GrCeny->SelRow(), 1);
  Klawisz(VK_DOWN, TShiftState() << ssShift);
  EXPECT_EQ(Kolejnosc(), "231");
  WORD K = VK_DOWN;
  F->GrCeny->OnKeyDown(F->GrCeny, K, TShiftState() << ssShift);
  EXPECT_EQ(K, 0);  // swallowed at the last product too
  EXPECT_EQ(Kolejnosc(), "231");
  Klawisz(VK_UP, TShiftState() << ssShift);
  EXPECT_EQ(Kolejnosc(), "213");
  EXPECT_TRUE(GrabToPng(F.get(), "h52/formularz_hzc_klawisze.png"));
}

// A running promotion: no add row, no prices typed, but marks and the
// order still change while its end may.
TEST_F(FormularzZTowarami, RunningPromotionStillMarksAndReorders) {
  Otworz(1);
  EXPECT_FALSE(F->Para().CzyMoznaEdytowacNaglowek());
  EXPECT_EQ(F->GrCeny->Rows(), 3);
  F->GrCeny->SetSelRow(2);
  Klawisz(VK_ADD);
  EXPECT_EQ(Zaznaczone(), "..x");
  Klawisz(VK_UP, TShiftState() << ssShift);
  EXPECT_EQ(Kolejnosc(), "132");
  bool Dalej = true;
  F->ObsluzEnter(F->GrCeny, Dalej, false);
  EXPECT_FALSE(Dalej);
  EXPECT_FALSE(F->GrCeny->EditorMode());
}

// Enter on a product opens the editor in the first price column when the
// current one takes no price, and commits and moves on while editing; on
// the add row it opens the product list without the products already in.
TEST_F(FormularzZTowarami, EnterOpensThePriceEditorAndTheAddRowTheProductList) {
  Otworz();
  F->GrCeny->SetSelRow(0);
  F->GrCeny->SetSelCol(1);
  bool Dalej = true;
  F->ObsluzEnter(F->GrCeny, Dalej, false);
  EXPECT_FALSE(Dalej);
  EXPECT_TRUE(F->GrCeny->EditorMode());
  EXPECT_EQ(F->GrCeny->SelCol(), F->PierwszaKolumnaEdycji());
  EXPECT_EQ(F->RodzajKolumny(F->GrCeny->SelCol(), true), 9);
  F->ObsluzEnter(F->GrCeny, Dalej, false);
  EXPECT_FALSE(F->GrCeny->EditorMode() && F->GrCeny->SelCol() == F->PierwszaKolumnaEdycji());
  F->GrCeny->HideEditorNoMove();
  // The add row: the list shows product 3's neighbours only; the chosen
  // products join the order and become the marks.
  TQelSetOfIntegers Trzy(100);
  Trzy.Add(3);
  F->Para().Kolejnosc.UsunTowary(Trzy);
  F->UstawLiczbeWierszy();
  F->GrCeny->SetSelRow(2);
  int Wiersze = -1;
  hlvtest::Wykaz([&](hlvtest::RekaWykazu& R) {
    Wiersze = F->GetListaTowarow()->GetLiczbaElementow();
    R.Zaznacz(0);
    R.Klik("OK");
  });
  F->ObsluzEnter(F->GrCeny, Dalej, false);
  EXPECT_EQ(Wiersze, 1);  // products 1 and 2 left out, 4 inactive
  EXPECT_EQ(Kolejnosc(), "123");
  EXPECT_EQ(Zaznaczone(), "..x");
  EXPECT_EQ(F->GrCeny->Rows(), 4);
}

// The hour spin steps the first row's start; ":" in an hour editor goes to
// its minute editor and is swallowed.
TEST_F(FormularzZTowarami, SpinButtonsStepThePeriodAndColonJumpsToMinutes) {
  Otworz();
  bool Dol = false;
  F->MEdOdGodz->OnButtonClick(F->MEdOdGodz, 0, 0, Dol);
  EXPECT_EQ(E->GetWaznyOd(), EncodeDateTime(2026, 5, 11, 1, 0, 0, 0));
  Dol = true;
  for (int I = 0; I < 3; ++I) F->MEdOdMin->OnButtonClick(F->MEdOdMin, 0, 0, Dol);
  EXPECT_EQ(E->GetWaznyOd(), EncodeDateTime(2026, 5, 11, 1, 0, 0, 0));  // kept within the hour
  Dol = false;
  F->MEdOdMin->OnButtonClick(F->MEdOdMin, 0, 0, Dol);
  EXPECT_EQ(E->GetWaznyOd(), EncodeDateTime(2026, 5, 11, 1, 1, 0, 0));
  std::string T;
  F->TekstEdytora(T, F->MEdOdMin, true);
  EXPECT_EQ(T, "01");
  F->AktywujKontrolke(F->MEdOdGodz);
  char Z = ':';
  F->MEdOdGodz->OnKeyPress(F->MEdOdGodz, Z);
  EXPECT_EQ(Z, 0);
  EXPECT_EQ(F->AktywnaKontrolka(), F->MEdOdMin);
  Z = '5';
  F->MEdOdGodz->OnKeyPress(F->MEdOdGodz, Z);
  EXPECT_EQ(Z, '5');
}

// The columns dialog hides a column of the grid; the layout is kept under
// the window's key and read back with the row number among the first.
TEST_F(FormularzZTowarami, ColumnsDialogAndTheGridLayoutKeptPerWindow) {
  Otworz();
  auto Aktywna = [this](const char* N) {
    for (int I = 0; I < F->HdCeny->Sections()->Count(); ++I)
      if (F->HdCeny->Sections()->GetSections(I)->Name() == N) return F->HdCeny->Sections()->GetSections(I)->Active();
    return false;
  };
  hlvtest::DialogKolumn({"Kod"}, false, true);
  bool H = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("Kolumny"), H);
  EXPECT_TRUE(H);
  EXPECT_FALSE(Aktywna("Kod"));
  EXPECT_TRUE(Aktywna("Nazwa"));
  F->HdCeny->Sections()->GetSections(0)->SetIndex(6);  // Lp far to the right
  F->ZapiszUstawieniaFormularza("Formularze\\WpisHZC");
  std::unique_ptr<TFmHLVFormularzHarmWpisu> G(new TFmHLVFormularzHarmWpisu(nullptr, E.get()));
  G->WczytajUstawieniaFormularza("Formularze\\WpisHZC");
  EXPECT_EQ(G->HdCeny->Sections()->GetSections(0)->Name(), "Lp");
  bool KodWidoczny = true;
  for (int I = 0; I < G->HdCeny->Sections()->Count(); ++I)
    if (G->HdCeny->Sections()->GetSections(I)->Name() == "Kod") KodWidoczny = G->HdCeny->Sections()->GetSections(I)->Active();
  EXPECT_FALSE(KodWidoczny);
}

// The EDI and label commands wait for their services: EDI reads "Import
// EDI" on an empty list and "Eksport EDI" with products, the export gets
// the grid's order, the import adds its products with the prices they
// carry and shows its message; the label buttons stay hidden until label
// printing is there.
TEST_F(FormularzZTowarami, EdiAndLabelCommandsGoThroughTheirServices) {
  Otworz();
  std::vector<std::string> Wywolania;
  hlvtest::ZastepstwoUslugi<THLVUslugiUrzadzenDokumentow, EdiTestowe> Uslugi;
  Uslugi->Eksport = [&](TDmHLVHarmWpis* Z, TDmHLVHarmWpis* S, const std::vector<int>& T) {
    EXPECT_EQ(S, E.get());
    EXPECT_NE(Z, E.get());
    std::string Lista = "eksport";
    for (int I : T) Lista += " " + std::to_string(I);
    Wywolania.push_back(Lista);
  };
  Uslugi->Import = [&](TStringList*, bool Dodaj, int Typ, const THLVDodajTowarZEDI& DodajTowar,
                       std::string& Komunikat) {
    Wywolania.push_back(std::string(Dodaj ? "dodaj " : "import ") + std::to_string(Typ));
    EXPECT_FALSE(F->PanCeny->Visible());
    THLVCenyZEDI C;
    C.CenaZak = 1.5L;
    C.CenaHurt = 2.75L;
    DodajTowar(3, C);
    Komunikat = Dodaj ? "" : "Zaimportowano 1 pozycję";
  };
  F->OdswiezStan();
  TMStatusButton* Edi = F->StatBar->FindButton("EDI");
  EXPECT_EQ(Edi->Text(), "Eksport EDI");
  EXPECT_TRUE(F->StatBar->FindButton("WiecejEDI")->Visible());
  EXPECT_FALSE(F->StatBar->FindButton("Etykiety")->Visible());
  EXPECT_FALSE(F->StatBar->FindButton("Etykieta2")->Visible());
  F->GrCeny->SetSelRow(0);
  Klawisz(VK_DOWN, TShiftState() << ssShift);
  bool H = false;
  F->StatBarButtonClick(F->StatBar, Edi, H);
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("WiecejEDI"), H);
  EXPECT_TRUE(F->PanCeny->Visible());
  F->Para().Kolejnosc.Wyczysc();
  F->UstawLiczbeWierszy();
  F->OdswiezStan();
  EXPECT_EQ(Edi->Text(), "Import EDI");
  EXPECT_FALSE(F->StatBar->FindButton("WiecejEDI")->Visible());
  Application->MessageBoxAnswers.push_back(IDOK);
  F->StatBarButtonClick(F->StatBar, Edi, H);
  ASSERT_FALSE(Application->MessageBoxes.empty());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Import z EDI");
  Application->MessageBoxes.clear();
  EXPECT_EQ(Wywolania, (std::vector<std::string>{"eksport 2 1 3", "dodaj 32", "import 32"}));
  // Product 3 came back with its purchase and wholesale prices; both sides
  // now carry prices and are ticked.
  EXPECT_EQ(Kolejnosc(), "3");
  EXPECT_TRUE(F->CbZakupu->Checked());
  EXPECT_TRUE(F->CbSprzedazy->Checked());
  long double Hurt = 0, Zak = 0;
  EXPECT_TRUE(F->Para().GetWpisSprzedazy()->PobierzCene(3, 2, Hurt));
  EXPECT_EQ(Hurt, 2.75L);
  EXPECT_TRUE(F->Para().GetWpisZakupu()->PobierzCene(3, 1, Zak));
  EXPECT_EQ(Zak, 1.5L);
}

// Labels: one for the current product with the entry's new prices and the
// card's for the rest, nothing for a product without new sale prices, and
// a batch of the marked products the entry holds.
TEST_F(FormularzZTowarami, LabelsTakeTheEntrysNewPricesAndTheCardsForTheRest) {
  Otworz();
  std::vector<std::string> Wydruki;
  hlvtest::ZastepstwoUslugi<THLVUslugiEtykietHarm, EtykietyTestowe> Drukarka;
  Drukarka->Drukuj = [&](const std::vector<THLVEtykietaHarm>& Etykiety, int Rodzaj) {
    std::string T = std::to_string(Rodzaj) + ":";
    for (const auto& E : Etykiety) {
      T += " " + std::to_string(E.TowId);
      for (int I = 0; I < 4; ++I) T += (E.Ma[I] ? " *" : " ") + FormatFloat("0.00", E.Ceny[I]);
    }
    Wydruki.push_back(T);
  };
  F->OdswiezStan();
  EXPECT_TRUE(F->StatBar->FindButton("Etykiety")->Visible());
  EXPECT_TRUE(F->StatBar->FindButton("Etykieta2")->Visible());
  EXPECT_FALSE(F->StatBar->FindButton("Etykieta1")->Visible());
  F->Para().GetWpisSprzedazy()->UsunTowar(2);
  F->Para().GetWpisSprzedazy()->DodajTowar(3, -1);
  F->Para().GetWpisSprzedazy()->UstawCene(3, 1, 2.5L);
  bool H = false;
  F->GrCeny->SetSelRow(2);
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("Etykieta2"), H);
  F->GrCeny->SetSelRow(1);
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("Etykieta1"), H);  // product 2: none
  Klawisz(VK_ADD, TShiftState() << ssShift);
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("Etykiety"), H);
  ASSERT_EQ(Wydruki.size(), 2u);
  EXPECT_EQ(Wydruki[0].substr(0, 11), "2: 3 *2,50 ");
  EXPECT_EQ(Wydruki[1].substr(0, 11), "3: 1 *3,20 ");
  EXPECT_NE(Wydruki[1].find(" 3 *2,50 "), std::string::npos);
  EXPECT_EQ(Wydruki[1].find(" 2 "), std::string::npos);
}

// At the head office "Wpis dla:" shows; an entry for chosen shops shows
// the shops field with the shops' names and, as a change, the price-lock
// option with its default for a new entry.
TEST_F(FormularzHarmWpisu, HeadOfficeChoosesShopsAndThePriceLock) {
  Baza.Wykazy()->CentralaSieci = true;
  Baza.Wykazy()->IleSklepowWSieci = 3;
  Baza.Wykazy()->ParametrKonfiguracji(292, true)->SetAsInteger(1);
  const int A = std::stoi(Baza.Wartosc("insert into Kontrahent (Nazwa) values ('Sklep Rynek') returning KontrId"));
  const int B = std::stoi(Baza.Wartosc("insert into Kontrahent (Nazwa) values ('Sklep Dworzec') returning KontrId"));
  Baza.Sql("insert into Sklep (SklepId) values (" + std::to_string(A) + "), (" + std::to_string(B) + ")");
  auto E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  E->SetHarmTyp(0);
  E->SetWaznyOd(EncodeDateTime(2026, 5, 11, 0, 0, 0, 0));
  std::unique_ptr<TFmHLVFormularzHarmWpisu> F(new TFmHLVFormularzHarmWpisu(nullptr, E.get()));
  F->DaneDoKontrolek();
  F->FormShow();
  EXPECT_TRUE(F->CbNarzucany->Visible());
  EXPECT_EQ(F->CbNarzucany->ItemIndex(), 1);  // a new head-office entry goes to shops
  EXPECT_TRUE(E->GetZakladaBlokady());  // the default for a new entry
  F->CbNarzucany->SetItemIndex(0);
  F->KontrolkaDoDanych(F->CbNarzucany);
  EXPECT_FALSE(F->Para().GetDrugiWpis()->GetNarzucany());
  EXPECT_FALSE(F->EdSklepy->Visible());
  EXPECT_FALSE(F->CbZakladaBlokady->Visible());
  F->CbNarzucany->SetItemIndex(1);
  F->KontrolkaDoDanych(F->CbNarzucany);
  EXPECT_TRUE(E->GetNarzucany());
  EXPECT_TRUE(F->Para().GetDrugiWpis()->GetNarzucany());
  EXPECT_TRUE(F->EdSklepy->Visible());
  EXPECT_TRUE(F->SbSklepy->Visible());
  EXPECT_FALSE(F->SbGrupaSklepow->Visible());
  EXPECT_EQ(F->EdSklepy->GetText(), "<nie wybrano ani jednego sklepu>");
  EXPECT_TRUE(F->CbZakladaBlokady->Visible());
  EXPECT_TRUE(F->CbZakladaBlokady->Enabled());
  EXPECT_EQ(F->CbZakladaBlokady->ItemIndex(), 1);
  F->CbZakladaBlokady->SetItemIndex(0);
  F->KontrolkaDoDanych(F->CbZakladaBlokady);
  EXPECT_FALSE(F->Para().GetDrugiWpis()->GetZakladaBlokady());
  TQelSetOfIntegers Sklepy(100);
  Sklepy.Add(A);
  Sklepy.Add(B);
  Sklepy.Add(999);
  E->UstawSklepy(Sklepy);
  F->DaneDoKontrolki(F->EdSklepy);
  EXPECT_EQ(F->EdSklepy->GetText(), "3 wybrane: Sklep Rynek, Sklep Dworzec, ???");
  // The shops button chooses in the shop list; the choice goes to both
  // entries and lets Enter on the field move on.
  hlvtest::Wykaz([&](hlvtest::RekaWykazu& R) {
    R.Zaznacz(0);
    R.Klik("OK");
  });
  bool Dalej = false;
  F->ObsluzEnter(F->EdSklepy, Dalej, false);
  EXPECT_TRUE(Dalej);
  EXPECT_EQ(F->Para().GetDrugiWpis()->GetLiczbaSklepow(), E->GetLiczbaSklepow());
  EXPECT_EQ(F->EdSklepy->GetText().substr(0, 12), "2 wybrane: S");  // the unknown shop left out
  hlvtest::Wykaz([](hlvtest::RekaWykazu&) {});  // cancelled
  F->ObsluzEnter(F->EdSklepy, Dalej, false);
  EXPECT_FALSE(Dalej);
  EXPECT_TRUE(GrabToPng(F.get(), "h52/formularz_hzc_centrala.png"));
  // A promotion takes no price locks.
  F->CbTyp->SetItemIndex(1);
  F->KontrolkaDoDanych(F->CbTyp);
  EXPECT_FALSE(F->CbZakladaBlokady->Visible());
}

}  // namespace
