/*
 * Tests the shop-parameter form and the shop-parameter list window against a test database, by
 * calling their grid and status-bar handlers directly. The form fixture creates the data module,
 * and Otworz then builds the form from it, so Otworz must run before any helper touches F. The
 * list fixture seeds three parameters, two of which have values. Button state is read only after
 * OdswiezStan refreshes it. Each constructor grants rights, and single tests revoke one to check
 * the read-only path.
 */
#include "backoffice/shops/Fhlvfmpk.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/shops/Dhlvlipk.h"
#include "backoffice/shops/Dhlvpark.h"
#include "backoffice/shops/Fhlvwypk.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"

namespace {

// Fixture for the editing form of a single parameter. The second test shows that the right in
// force when Otworz runs decides whether the editors are enabled.
struct FormularzKthParam : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  std::unique_ptr<TDmHLVKthParam> P = TDmHLVWDBase::Utworz<TDmHLVKthParam>(B.Wykazy());
  std::unique_ptr<TFmHLVFormularzKthParam> F;
  FormularzKthParam() { B.Prawo(1, true); }
  void Otworz() {
    // UtworzFormularz returns a base pointer, so the cast relies on this data module producing
    // this form type, and F takes ownership. DaneDoKontrolek fills the controls before Show, and
    // ProcessMessages lets pending window messages run before any check.
    F.reset(static_cast<TFmHLVFormularzKthParam*>(P->UtworzFormularz()));
    F->DaneDoKontrolek();
    F->Show();
    Application->ProcessMessages();
  }
  bool Przycisk(const char* Nazwa) {
    // Without this refresh, Enabled would still reflect the state from the previous refresh, not
    // the current selection.
    F->OdswiezStan();
    return F->SBarLista->FindButton(Nazwa)->Enabled();
  }
  void Wpisz(int Wiersz, const std::string& Tekst) {
    // Sends the text through the grid's accept handler for column 0 at the given row, as if it
    // were typed and confirmed there.
    F->GrWartosciAcceptText(F->GrWartosci, 0, Wiersz, Tekst, -1);
  }
  // Joins the column-0 texts with '|', so two values plus the placeholder row read
  // "Północ|Południe|<nowy tekst>".
  std::string Wiersze() {
    std::string W;
    for (int R = 0; R < F->GrWartosci->Rows(); ++R) {
      std::string T;
      F->GrWartosciGetText(F->GrWartosci, 0, R, T);
      W += (R ? "|" : "") + T;
    }
    return W;
  }
};

// A new parameter shows only the placeholder row. Accepting text into it trims the text, adds a
// value and puts a fresh placeholder below, while empty text there adds nothing.
TEST_F(FormularzKthParam, TheNewValueRowAddsAndAClearedRowRemoves) {
  Otworz();
  EXPECT_EQ(F->Caption(), "Nowy parametr sklepów");
  EXPECT_EQ(Wiersze(), "<nowy tekst>");
  F->AktywujKontrolke(F->GrWartosci);
  Wpisz(0, "  Północ ");
  EXPECT_EQ(F->GrWartosci->SelRow(), 1);  // ready for the next value
  EXPECT_FALSE(Przycisk("WGore"));
  EXPECT_FALSE(Przycisk("WDol"));
  Wpisz(1, "Południe");
  Wpisz(2, "");  // nothing
  EXPECT_EQ(Wiersze(), "Północ|Południe|<nowy tekst>");
  // Row 1 can move up, but not down, because the row below it is the placeholder.
  F->GrWartosci->SetSelRow(1);
  EXPECT_TRUE(Przycisk("WGore"));
  EXPECT_FALSE(Przycisk("WDol"));
  bool H = false;
  // The handler sets H to report the click as handled. It swaps the two values, and the selection
  // follows the moved row to 0.
  F->SBarListaButtonClick(F->SBarLista, F->SBarLista->FindButton("WGore"), H);
  EXPECT_TRUE(H);
  EXPECT_EQ(Wiersze(), "Południe|Północ|<nowy tekst>");
  EXPECT_EQ(F->GrWartosci->SelRow(), 0);
  TColor Tlo = clWhite, Tekst = clBlack;
  // The placeholder at row 2 is drawn with green text.
  F->GrWartosciGetColors(F->GrWartosci, 0, 2, Tlo, Tekst, false);
  EXPECT_EQ(Tekst, RGB(0, 128, 0));
  EXPECT_TRUE(GrabToPng(F.get(), "Fhlvfmpk.png"));
  // Row 0 now holds Południe, and the same letters as Północ in another case are refused with this
  // error code.
  EXPECT_EQ(hlvtest::KodBledu([&] { Wpisz(0, "PÓŁNOC"); }), 2871);
  // Text that is only blanks deletes the row instead of storing an empty value.
  Wpisz(0, "  ");
  EXPECT_EQ(Wiersze(), "Północ|<nowy tekst>");
}

// The value is saved and read back first, so the form opens on a stored parameter and its caption
// carries the id.
TEST_F(FormularzKthParam, WithoutTheRightTheValuesAreReadOnly) {
  P->SetNazwa("Region");
  P->DodajWartosc("Północ");
  const int Id = P->Zapisz();
  P->Wczytaj(Id);
  B.Prawo(1, false);
  Otworz();
  EXPECT_EQ(F->Caption(), "Parametr sklepów [" + std::to_string(Id) + "]");
  EXPECT_EQ(Wiersze(), "Północ");
  EXPECT_FALSE(F->GrWartosci->Enabled());
  EXPECT_FALSE(F->EdNazwa->Enabled());
  F->AktywujKontrolke(F->GrWartosci);
  // Even when sent straight to the handler, text on the placeholder row adds nothing without the
  // right.
  Wpisz(1, "Nowy");
  EXPECT_EQ(P->GetLiczbaWartosci(), 1);
}

struct WykazKthParam : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  // The list module is created with both flags off.
  std::unique_ptr<TDmHLVListaKthParam> L = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(B.Wykazy(), false, false);
  std::unique_ptr<TFmHLVWykazKthParam> O;
  WykazKthParam() {
    B.Prawo(1, true);
    B.Prawo(14, true);
    // "overriding system value" lets the fixture fix the ids of the identity column. Kolejnosc
    // runs 0..2, and 'Pusty' gets no values.
    B.Sql("insert into KthParam (KthParId, Nazwa, Wymagany, Kolejnosc) overriding system value values "
          "(1, 'Region', 0, 0), (2, 'Pusty', 0, 1), (3, 'Format', 0, 2)");
    B.Sql("insert into KthParWartosc (KthParId, Kolejnosc, Tekst) values (1, 0, 'Północ'), (3, 0, 'Mały')");
  }
  void Otworz() {
    // The window is focused on GrDane so that button state follows the grid's current row.
    O.reset(static_cast<TFmHLVWykazKthParam*>(L->UtworzOknoWykazu(0)));
    O->OtworzWykaz(true);
    O->Show();
    Application->ProcessMessages();
    O->AktywujKontrolke(O->GrDane);
  }
  bool Klik(const char* N) {
    bool Handled = false;
    O->StatBarButtonClick(O.get(), O->StatBar->FindButton(N), Handled);
    return Handled;
  }
  bool Widoczny(const char* N) {
    O->OdswiezStan();
    return O->StatBar->FindButton(N)->Visible();
  }
  bool Wlaczony(const char* N) {
    O->OdswiezStan();
    return O->StatBar->FindButton(N)->Enabled();
  }
};

// Moving up or down changes Kolejnosc, and that is offered only while the list is sorted by it.
TEST_F(WykazKthParam, MovesOnlyWhileSortedByOrderAndRefusesAnEmptyParameter) {
  L->SetPoleSortowania("Kolejnosc");
  Otworz();
  EXPECT_EQ(O->Caption(), "Parametry sklepów / znaleziono: 3");
  L->SetPozycja(0);
  EXPECT_TRUE(Widoczny("WGore"));
  // Row 0 has nothing above it, so WGore stays visible but disabled.
  EXPECT_FALSE(Wlaczony("WGore"));
  EXPECT_TRUE(Wlaczony("WDol"));
  EXPECT_TRUE(Klik("WDol"));
  // Moving Region down swaps its order with Pusty.
  EXPECT_EQ(B.Wartosc("select string_agg(Nazwa, ',' order by Kolejnosc) from KthParam"), "Pusty,Region,Format");
  EXPECT_TRUE(GrabToPng(O.get(), "Fhlvwypk.png"));

  // The parameter without values: a warning and no contractor list.
  L->SetPozycja(0);
  ASSERT_EQ(L->GetNazwa(), "Pusty");
  // The OK answer is queued before the click, so the warning box can return without a user.
  Application->MessageBoxAnswers.push_back(IDOK);
  const size_t Okna = Application->MessageBoxes.size();
  // After the warning, the click ends in EAbort instead of opening anything further.
  EXPECT_THROW(Klik("Ustaw"), EAbort);
  ASSERT_EQ(Application->MessageBoxes.size(), Okna + 1);
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Grupowe ustawianie wartości");

  L->SetPoleSortowania("Nazwa");
  O->Odswiez(true);
  // Sorted by name, the move buttons are hidden and a click on WDol is not handled.
  EXPECT_FALSE(Widoczny("WGore"));
  EXPECT_FALSE(Klik("WDol"));
  B.Prawo(14, false);
  EXPECT_FALSE(Wlaczony("Ustaw"));
}

}  // namespace
