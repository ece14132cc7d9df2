// The country card on the real server: the currency picked through the
// currency list window, the rates grid, and the save.
#include "backoffice/dictionaries/contractors/Fhlvfmkr.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/dictionaries/contractors/Dhlvkraj.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

namespace {

using hlvtest::BazaDlaOkien;
using hlvtest::RekaWykazu;

struct FormularzKraju : ::testing::Test {
  BazaDlaOkien B;
  int Pln, Eur;
  std::unique_ptr<TDmHLVKraj> K;
  std::unique_ptr<TFmHLVFormularzKraju> F;
  FormularzKraju() {
    B.Prawo(1, true);
    B.Sql("insert into Waluta (Kod, Nazwa, Aktywny) values ('PLN', 'złoty', 1), ('EUR', 'euro', 1)");
    Pln = B.Liczba("select WalId from Waluta where Kod = 'PLN'");
    Eur = B.Liczba("select WalId from Waluta where Kod = 'EUR'");
    K = TDmHLVWDBase::Utworz<TDmHLVKraj>(B.Wykazy());
  }
  void Otworz() {
    F.reset(new TFmHLVFormularzKraju(nullptr, K.get()));
    F->DaneDoKontrolek();
    F->Show();
  }
  // Enter in the currency edit: whether the focus may move on.
  bool Enter(bool Ctrl = false) {
    bool Dalej = true;
    F->ObsluzEnter(F->EdWaluta, Dalej, Ctrl);
    return Dalej;
  }
  std::string Wiersze() {
    std::string W;
    for (int R = 0; R < F->GrStawki->Rows(); ++R) {
      std::string T;
      F->GrStawkiGetText(F->GrStawki, 0, R, T);
      W += (R ? "|" : "") + T;
    }
    return W;
  }
  // The text accepted in the row; the row selected once the posted
  // selection has arrived.
  int Wpisz(int R, const std::string& Tekst) {
    F->GrStawkiAcceptText(F->GrStawki, 0, R, Tekst, -1);
    Application->ProcessMessages();
    return F->GrStawki->SelRow();
  }
  bool Klik(const char* Nazwa) {
    bool Handled = false;
    F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
    return Handled;
  }
};

TEST_F(FormularzKraju, TheCurrencyIsPickedInTheCurrencyListWindowOpenedOnTheOneHeld) {
  Otworz();
  EXPECT_EQ(F->Caption(), "Nowy kraj");
  EXPECT_EQ(F->EdWaluta->GetText(), "");
  EXPECT_TRUE(F->EdWaluta->ReadOnly());
  EXPECT_EQ(F->SbWaluta->Hint(), "Wybór waluty kraju");
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, hlvtest::RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Wybierz walutę / znaleziono: 2");
    R.Ustaw(1);
    R.Klik("OK");
  });
  EXPECT_TRUE(Enter());
  const int Wybrana = K->GetWalId();
  ASSERT_TRUE(Wybrana == Pln || Wybrana == Eur);
  EXPECT_EQ(F->EdWaluta->GetText(), B.Wartosc("select Nazwa from Waluta where WalId = " + std::to_string(Wybrana)));

  // Ctrl+Enter keeps the focus though a currency was chosen; a cancelled
  // window keeps it and the currency.
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_EQ(R.WierszSiatki(), 1);
    R.Ustaw(1);
    R.Klik("OK");
  });
  EXPECT_FALSE(Enter(true));
  hlvtest::Wykaz([&](RekaWykazu& R) {
    R.Ustaw(0);
    R.Klik("Anuluj");
  });
  EXPECT_FALSE(Enter());
  EXPECT_EQ(K->GetWalId(), Wybrana);

  // A currency that cannot be read shows as unknown.
  K->SetWalId(Pln + Eur + 100);
  F->DaneDoKontrolki(F->EdWaluta);
  EXPECT_EQ(F->EdWaluta->GetText(), "???");
}

TEST_F(FormularzKraju, RatesAreAddedChangedAndClearedInTheGridAndSavedHighestFirst) {
  Otworz();
  EXPECT_EQ(Wiersze(), "<nowa>");
  TMAlignment Al = maLeftTop;
  F->GrStawkiGetAlignment(F->GrStawki, 0, 0, Al);
  EXPECT_EQ(Al, maCenter);
  EXPECT_EQ(Wpisz(0, " 8 "), 1);
  EXPECT_EQ(Wpisz(1, "23"), 2);
  EXPECT_EQ(Wpisz(2, "5"), 3);
  EXPECT_EQ(Wiersze(), "23 %|8 %|5 %|<nowa>");
  F->GrStawkiGetAlignment(F->GrStawki, 0, 0, Al);
  EXPECT_EQ(Al, maRightBottom);
  std::string Edycja;
  F->GrStawkiGetEditText(F->GrStawki, 0, 0, Edycja);
  EXPECT_EQ(Edycja, "23");
  F->GrStawkiGetEditText(F->GrStawki, 0, 3, Edycja);
  EXPECT_EQ(Edycja, "");

  // A rate already listed is refused with a message; the same rate in its
  // own row changes nothing.
  Application->MessageBoxAnswers.push_back(IDOK);
  Wpisz(3, "8");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Stawki VAT kraju");
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Lista zawiera już tą stawkę");
  const size_t Komunikatow = Application->MessageBoxes.size();
  Wpisz(1, "8");
  EXPECT_EQ(Application->MessageBoxes.size(), Komunikatow);
  // A changed rate takes its place by value and stays selected.
  EXPECT_EQ(Wpisz(0, "7"), 1);
  EXPECT_EQ(Wiersze(), "8 %|7 %|5 %|<nowa>");
  // Without fractional rates a fraction is refused, not rounded.
  EXPECT_EQ(hlvtest::KodBledu([&] { Wpisz(3, "5.5"); }), 2401);
  EXPECT_EQ(Wiersze(), "8 %|7 %|5 %|<nowa>");
  EXPECT_EQ(Wpisz(3, "6,0"), 4);
  B.Wykazy()->ParametrKonfiguracji(52, true)->SetAsInteger(1);
  EXPECT_EQ(Wpisz(4, "5,5"), 5);
  EXPECT_EQ(Wiersze(), "8 %|7 %|6 %|5,5 %|5 %|<nowa>");
  EXPECT_EQ(hlvtest::KodBledu([&] { Wpisz(5, "101"); }), 2401);
  // Cleared text deletes the rate; on the new row it does nothing.
  EXPECT_EQ(Wpisz(1, " "), 1);
  Wpisz(4, "");
  EXPECT_EQ(Wiersze(), "8 %|6 %|5,5 %|5 %|<nowa>");

  F->EdNazwa->SetText("Czechy");
  F->ZmianaKontrolki(F->EdNazwa);
  F->EdKod->SetText("CZ ");
  F->ZmianaKontrolki(F->EdKod);
  K->SetWalId(Eur);
  F->DaneDoKontrolki(F->EdWaluta);
  EXPECT_EQ(F->EdWaluta->GetText(), "euro");
  EXPECT_TRUE(GrabToPng(F.get(), "Fhlvfmkr.png"));
  Application->MessageBoxAnswers.push_back(IDYES);
  EXPECT_TRUE(Klik("OK"));
  EXPECT_EQ(F->ModalResult(), mrOk);
  const std::string Id = B.Wartosc("select KrajId from Kraj where Kod = 'CZ'");
  EXPECT_EQ(B.Wartosc("select Nazwa || '/' || WalId from Kraj where KrajId = " + Id),
            "Czechy/" + std::to_string(Eur));
  EXPECT_EQ(B.Wartosc("select string_agg(Stawka::text, ',' order by Stawka desc) from KrajStawka where KrajId = " + Id),
            "800,600,550,500");
}

TEST_F(FormularzKraju, WithoutTheConfigurationRightTheCardOnlyShows) {
  K->DodajStawke(2300);
  B.Prawo(1, false);
  Otworz();
  EXPECT_FALSE(F->EdNazwa->Enabled());
  EXPECT_FALSE(F->EdKod->Enabled());
  EXPECT_FALSE(F->EdWaluta->Enabled());
  EXPECT_FALSE(F->SbWaluta->Enabled());
  EXPECT_EQ(Wiersze(), "23 %");
  TMEditStyle Styl = mesEdit;
  bool Wolno = true;
  F->GrStawkiGetEditStyle(F->GrStawki, 0, 0, Styl, Wolno);
  EXPECT_FALSE(Wolno);
  Wpisz(0, "8");
  EXPECT_EQ(Wiersze(), "23 %");
  F->SbWalutaClick(F->SbWaluta);  // no window
  EXPECT_EQ(F->SbWaluta->Tag, 0);
}

// The country element edits in its own card.
TEST_F(FormularzKraju, TheCountryEditsInItsCard) {
  hlvtest::KartaSlownika([](hlvtest::RekaKarty& Karta) {
    EXPECT_EQ(Karta.Tytul(), "Nowy kraj");
    EXPECT_TRUE(Karta.Wlaczona("EdNazwa"));
    Karta.Klik("Anuluj");
  });
  EXPECT_FALSE(K->Edytuj());
}

}  // namespace
