// The regular-customer form on the real server: the card reader on a
// pseudo-terminal under a fake clock, the card checks before a save and a
// switch, and the edit loop between it and the contractor card.
#include "backoffice/dictionaries/contractors/Fhlvfmsk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

#include "backoffice/db/Fhlvdbcz.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelerror.h"
#include "library/core/Qelport.h"
#include "library/core/Qethread.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"
#include "tests/support/TestEnv.h"

extern "C" {
int posix_openpt(int flags);
int grantpt(int fd);
int unlockpt(int fd);
char* ptsname(int fd);
}

namespace {

using hlvtest::BazaDlaOkien;

struct FormularzStalegoKlienta : ::testing::Test {
  BazaDlaOkien B;
  std::unique_ptr<TDmHLVKontrahent> K;
  std::unique_ptr<TFmHLVFormularzStalegoKlienta> F;
  FormularzStalegoKlienta() {
    B.Prawo(14, true);
    B.Wykazy()->ParametrKonfiguracji(42, true)->SetAsInteger(0);
    B.Wykazy()->ParametrKonfiguracji(43, true)->SetAsInteger(0);
    K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy());
  }
  ~FormularzStalegoKlienta() override { F.reset(); }
  void Otworz() {
    F.reset(new TFmHLVFormularzStalegoKlienta(nullptr, K.get()));
    F->DaneDoKontrolek();
    F->Show();
  }
  void Wpisz(TEdit* E, const std::string& T) {
    E->SetText(T);
    F->ZmianaKontrolki(E);
  }
  // OK of the form: a refusal ends the save with the silent abort.
  bool Zapisz() {
    bool Handled = false;
    try {
      F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("OK"), Handled);
    } catch (const EAbort&) {
      return false;
    }
    return F->ModalResult() == mrOk;
  }
};

TEST_F(FormularzStalegoKlienta, TheReaderTypesOnlyFreshCodesAndSlowsDownAfterAnError) {
  const int Master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(Master, 0);
  ASSERT_EQ(0, grantpt(Master));
  ASSERT_EQ(0, unlockpt(Master));
  std::atomic<double> Zegar{static_cast<double>(EncodeDate(2026, 3, 2)) + 0.5};
  SetNowFunction([&] { return TDateTime(Zegar.load()); });
  const double Sekunda = 1.0 / 86400;
  TFmHLVDBCzytnik* Czytnik = B.Wykazy()->BazaDanych->GetCzytnik();
  Czytnik->Port->SetPortName(ptsname(Master));
  Czytnik->AplikacjaJestTerazAktywna(true);
  auto Wyslij = [&](const std::string& T) {
    ASSERT_EQ(ssize_t(T.size()), write(Master, T.data(), T.size()));
    ASSERT_TRUE(hlvtest::WaitUntil([&] { return Czytnik->Queue->CountAll() == 1; }));
  };

  Otworz();
  ASSERT_EQ(Screen->ActiveForm(), F.get());
  EXPECT_TRUE(F->TimerCzytnika->Enabled());  // started by the first showing
  EXPECT_EQ(F->TimerCzytnika->Interval(), 400u);
  F->TimerCzytnikaTimer(nullptr);  // starts the reader
  ASSERT_TRUE(hlvtest::WaitUntil([&] { return Czytnik->GetObslugiwany(); }));
  F->TimerCzytnikaTimer(nullptr);  // this window is now the receiver

  // A code that waited more than 5 seconds is dropped; a fresh one is typed.
  Wyslij("111\r");
  Zegar = Zegar + 6 * Sekunda;
  F->TimerCzytnikaTimer(nullptr);
  EXPECT_EQ(F->EdKodKarty->GetText(), "");
  EXPECT_EQ(Czytnik->Queue->CountAll(), 0);
  Wyslij(" 222 \r");
  Zegar = Zegar + 4 * Sekunda;
  F->TimerCzytnikaTimer(nullptr);
  EXPECT_EQ(F->EdKodKarty->GetText(), "222");
  EXPECT_EQ(F->AktywnaKontrolka(), F->EdKodKarty);
  EXPECT_EQ(K->PobierzKodKarty(), "");  // taken when the edit is left
  EXPECT_TRUE(F->TimerCzytnika->Enabled());

  // While another window is in front the code waits there.
  TForm Inne(nullptr);
  Inne.Show();
  Wyslij("333\r");
  F->TimerCzytnikaTimer(nullptr);
  EXPECT_EQ(Czytnik->Queue->CountAll(), 1);
  EXPECT_EQ(F->EdKodKarty->GetText(), "222");
  Inne.Hide();

  // An error is shown and slows the polling to 5 seconds until a good tick.
  F->Show();
  F->PodajKod = [](TWinControl*, std::string&, TDateTime) -> bool { throw Exception("port zajęty"); };
  std::string Pokazany;
  EMException::SetShowHandler([&](const std::exception* E) { Pokazany = E->what(); });
  F->TimerCzytnikaTimer(nullptr);
  EMException::SetShowHandler(nullptr);
  EXPECT_EQ(Pokazany, "port zajęty");
  EXPECT_EQ(F->TimerCzytnika->Interval(), 5000u);
  EXPECT_TRUE(F->TimerCzytnika->Enabled());
  F->PodajKod = [](TWinControl*, std::string&, TDateTime) { return false; };
  F->TimerCzytnikaTimer(nullptr);
  EXPECT_EQ(F->TimerCzytnika->Interval(), 400u);

  Czytnik->AplikacjaJestTerazAktywna(false);
  SetNowFunction(nullptr);
  close(Master);
}

TEST_F(FormularzStalegoKlienta, ACardCodeIsRequiredToSaveAndAskedAboutBeforeSwitching) {
  K->UstawNazwe("Jan Kowalski");
  Otworz();
  EXPECT_EQ(F->Caption(), "Nowy klient");
  EXPECT_EQ(F->StatBar->FindButton("Zastosuj")->Text(), "Tylko zapis");
  Application->MessageBoxAnswers = {IDYES, IDOK};
  EXPECT_FALSE(Zapisz());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Niekompletne dane");
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Nie wpisano kodu karty stałego klienta.\r\nNie można zapisać danych stałego klienta bez kodu karty.");
  EXPECT_EQ(F->AktywnaKontrolka(), F->EdKodKarty);

  // Switching asks first; No stays, Yes switches with the flag cleared.
  K->FormularzStalegoKlienta = true;
  Application->MessageBoxAnswers = {IDNO};
  EXPECT_THROW(F->SbFormularzZwyklyClick(nullptr), EAbort);
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Nie wpisano kodu karty stałego klienta.\r\nCzy na pewno zmienić okno z danymi kontrahenta ?");
  EXPECT_EQ(F->ModalResult(), mrNone);
  Application->MessageBoxAnswers = {IDYES};
  F->SbFormularzZwyklyClick(nullptr);
  EXPECT_EQ(F->ModalResult(), mrRetry);
  EXPECT_FALSE(K->FormularzStalegoKlienta);

  // With a code the customer is saved as a customer.
  F->SetModalResult(mrNone);
  Wpisz(F->EdKodKarty, "0042");
  Application->MessageBoxAnswers = {IDYES};
  EXPECT_TRUE(Zapisz());
  EXPECT_EQ(
      B.Wartosc("select KodKarty || '/' || Odbiorca from Kontrahent where KontrId = " + std::to_string(K->GetId())),
      "42/1");
}

TEST_F(FormularzStalegoKlienta, InAShopTheHeadOfficeFieldsAreLockedButACardMayBeIssued) {
  B.Wykazy()->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  B.Wykazy()->IleSklepowWSieci = 5;
  B.Wykazy()->UtworzParametryReplKth();
  B.Wykazy()->CfgReplKth->ParamByName("ReplKthNazwa")->SetValue("1");
  B.Wykazy()->CfgReplKth->ParamByName("ReplKthKodKarty")->SetValue("1");
  K->UstawNazwe("Jan Kowalski");
  K->UstawOdbiorca(true);
  const int Id = K->Zapisz();
  K->Wczytaj(Id);
  Otworz();
  EXPECT_EQ(F->Caption(), "Klient [" + std::to_string(Id) + "]");
  EXPECT_FALSE(F->EdNazwa->Enabled());
  EXPECT_TRUE(F->EdUlica->Enabled());
  for (TWinControl* C : std::initializer_list<TWinControl*>{F->EdKodKarty, F->CbKartaAktywna, F->DtTermWaznKarty,
                                                            F->CbPoziomRabatu, F->EdWiek, F->EdKartaMatka})
    EXPECT_TRUE(C->Enabled()) << C->Name();
  EXPECT_EQ(F->LblPoziomRabatu->Caption(), "Poziom rabatu:");
  EXPECT_EQ(F->CbPoziomRabatu->Items()->Count(), 10);
  EXPECT_TRUE(GrabToPng(F.get(), "Fhlvfmsk.png"));

  // Once it has a card the card is the head office's.
  B.Sql("update Kontrahent set KodKarty = '77' where KontrId = " + std::to_string(Id));
  K->Wczytaj(Id);
  F->DaneDoKontrolek();
  EXPECT_FALSE(F->EdKodKarty->Enabled());
  EXPECT_TRUE(F->EdWiek->Enabled());  // age is not kept at the head office
}

TEST_F(FormularzStalegoKlienta, TheFirstTransactionShowsTheShopThatReportedIt) {
  auto S = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy());
  S->UstawNazwe("Sklep A");
  S->UstawJestSklepem(true);
  S->UstawNrSklepu(3);
  const int Sklep = S->Zapisz();
  K->UstawNazwe("Jan Kowalski");
  K->UstawKodKarty("9");
  K->UstawOpis(12, DataNaTekstOpisu(EncodeDate(2011, 5, 10)));
  const int Id = K->Zapisz();
  B.Sql("insert into SklepKontr values (" + std::to_string(Sklep) + ", 50, " + std::to_string(Id) + ")");
  B.Sql("insert into SklepKontrOpis values (" + std::to_string(Sklep) + ", 50, 12, '20100301')");
  K->Wczytaj(Id);
  // The own database: its own date, editable, no shop.
  Otworz();
  EXPECT_TRUE(F->DtPierwTrans->Visible());
  EXPECT_TRUE(F->DtPierwTrans->Enabled());
  EXPECT_EQ(F->DtPierwTrans->Date(), EncodeDate(2011, 5, 10));
  EXPECT_FALSE(F->EdPierwSklep->Visible());
  F->DtPierwTrans->SetDate(EncodeDate(2011, 6, 1));
  F->ZmianaKontrolki(F->DtPierwTrans);
  EXPECT_EQ(K->PobierzOpis(12), "20110601");
  // At the head office the earliest shop's date wins and is only shown.
  K->Wczytaj(Id);
  B.Wykazy()->CentralaSieci = true;
  Otworz();
  EXPECT_EQ(F->DtPierwTrans->Date(), EncodeDate(2010, 3, 1));
  EXPECT_FALSE(F->DtPierwTrans->Enabled());
  EXPECT_TRUE(F->EdPierwSklep->Visible());
  EXPECT_EQ(F->EdPierwSklep->GetText(), "nr 3 'Sklep A'");
  B.Wykazy()->CentralaSieci = false;
}

// The edit loop opens the form the flag asks for, and again the other one
// while a form closes with Retry.
TEST_F(FormularzStalegoKlienta, TheEditLoopSwitchesBetweenTheFormsUntilOneCloses) {
  B.Wykazy()->ParametrKonfiguracji(328, true)->SetAsInteger(1);
  K->UstawNazwe("Jan Kowalski");
  K->FormularzStalegoKlienta = true;
  Application->ModalForms.clear();
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* S = hlvtest::WindowAs<TFmHLVFormularzStalegoKlienta>(Okno);
    EXPECT_NE(S, nullptr);
    S->EdKodKarty->SetText("555");
    S->ZmianaKontrolki(S->EdKodKarty);
    S->SbFormularzZwyklyClick(nullptr);
    return S->ModalResult();
  });
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* P = hlvtest::WindowAs<TFmHLVFormularzKontrahenta>(Okno);
    EXPECT_NE(P, nullptr);
    EXPECT_EQ(P->PgCtrl->ActivePage(), P->TsOdbiorca);  // reopened on the customer tab
    EXPECT_TRUE(P->CbStalyKlient->Checked());
    P->SbFormularzStalegoKlientaClick(nullptr);
    return P->ModalResult();
  });
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* S = hlvtest::WindowAs<TFmHLVFormularzStalegoKlienta>(Okno);
    EXPECT_NE(S, nullptr);
    return int(mrCancel);
  });
  EXPECT_FALSE(K->Edytuj());
  EXPECT_EQ(Application->ModalForms.size(), 3u);
  EXPECT_TRUE(Application->ModalAnswers.empty());

  // A final OK is true.
  hlvtest::AnswerModal([&](TCustomForm*) { return int(mrOk); });
  EXPECT_TRUE(K->Edytuj());
}

}  // namespace
