// The contractor card on the real server: the per-field edit rights, the
// save checks with their messages, the card-code change that moves the
// points, the addresses, the contact persons, the price-list grids and the
// look of every tab.
#include "backoffice/dictionaries/contractors/Fhlvfmko.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvrbdf.h"
#include "backoffice/dictionaries/contractors/Fhlvfmsk.h"
#include "backoffice/dictionaries/contractors/Fhlvrabk.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk1.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Runs once, just before the next commit is sent to the driver.
std::function<void()> PrzedZatwierdzeniem;

// While on, a freed block is filled with a pattern and kept, not freed: a
// pointer read from a freed object then points nowhere and its use fails at
// once, instead of quietly reaching what took the block's place.
std::atomic<bool> Kwarantanna{false};
// Room for 65536 withheld blocks. Once it is full, Zwolnij frees blocks at once.
void* Zatrzymane[1 << 16];
// Counts every attempt to withhold a block, even past the array's end. This is why
// KoniecKwarantanny clamps it.
std::atomic<size_t> IleZatrzymanych{0};

// Each caller gets its own slot from one atomic increment. malloc_usable_size covers the whole
// block, not just the size that was asked for.
void Zwolnij(void* P) noexcept {
  if (P && Kwarantanna) {
    const size_t I = IleZatrzymanych++;
    if (I < std::size(Zatrzymane)) {
      std::memset(P, 0xA5, malloc_usable_size(P));
      Zatrzymane[I] = P;
      return;
    }
  }
  // A null pointer, quarantine off, or a full array: the block goes straight to free.
  std::free(P);
}

// Turns the quarantine off and frees every withheld block. Exchanging the counter to zero lets the
// next quarantine start from slot 0.
void KoniecKwarantanny() {
  Kwarantanna = false;
  // The counter can run past the array. For example, 70000 attempts leave only 65536 stored blocks
  // to free.
  const size_t Ile = std::min<size_t>(IleZatrzymanych.exchange(0), std::size(Zatrzymane));
  for (size_t I = 0; I < Ile; ++I) std::free(Zatrzymane[I]);
}

}  // namespace

// Replaces both scalar delete operators, so that objects deleted while the quarantine is on are
// kept filled instead of freed.
void operator delete(void* P) noexcept { Zwolnij(P); }
void operator delete(void* P, std::size_t) noexcept { Zwolnij(P); }

// Below the ODBC layer, every call going on to the driver manager. The types
// are spelt out: the window headers clash with the ODBC ones.
extern "C" short SQLEndTran(short HandleType, void* Handle, short CompletionType) {
  using TEndTran = short (*)(short, void*, short);
  // The real function is looked up once, on the first call, as the next definition after this one
  // in library search order.
  static const auto Prawdziwa = reinterpret_cast<TEndTran>(dlsym(RTLD_NEXT, "SQLEndTran"));
  // Completion type 0 is the driver API's commit. A rollback passes through without running the
  // hook.
  const short Commit = 0;
  // std::exchange clears the hook before calling it, so it runs once even if it causes another
  // commit.
  if (CompletionType == Commit && PrzedZatwierdzeniem) std::exchange(PrzedZatwierdzeniem, nullptr)();
  return Prawdziwa(HandleType, Handle, CompletionType);
}

namespace {

using hlvtest::BazaDlaOkien;

// Everything a card test needs: the test database, the head-office flags, the contractor, and the
// card open on it.
struct Swiat {
  BazaDlaOkien B;
  // A reference into the database's flag set. Assigning to Flagi changes which areas count as
  // managed by the head office.
  std::set<std::string>& Flagi = B.FlagiCentrali();
  std::unique_ptr<TDmHLVKontrahent> K;
  std::unique_ptr<TFmHLVFormularzKontrahenta> F;

  // The starting point for every test: rights 14 and 15 on, parameter 42 at 0.
  Swiat() {
    B.Prawo(14, true);
    B.Prawo(15, true);
    Parametr(42, 0);
  }
  ~Swiat() {
    // The card goes before the contractor it works on.
    F.reset();
  }
  void Prawa(std::initializer_list<int> Numery) {
    // Every right from 0 to 96 is switched off first, so only the listed ones hold.
    for (int N = 0; N < 97; ++N) B.Prawo(N, false);
    for (int N : Numery) B.Prawo(N, true);
  }
  void Parametr(short Nr, int Wartosc) { B.Wykazy()->ParametrKonfiguracji(Nr, true)->SetAsInteger(Wartosc); }
  // Inserts a contractor named Firma. Kolumny and Wartosci each start with a comma to extend both
  // lists, for example ", Dostawca" and ", 1".
  int Wstaw(const std::string& Kolumny, const std::string& Wartosci) {
    return std::stoi(
        B.Wartosc("insert into Kontrahent (Nazwa" + Kolumny + ") values ('Firma'" + Wartosci + ") returning KontrId"));
  }
  void Nowy() { K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy()); }
  void Wczytaj(int Id) {
    Nowy();
    K->Wczytaj(Id);
  }
  void Otworz() {
    // The old card is destroyed first, then a new card on K loads its controls and is shown.
    F.reset();
    F.reset(new TFmHLVFormularzKontrahenta(nullptr, K.get()));
    F->DaneDoKontrolek();
    F->Show();
  }
  void Wpisz(TEdit* E, const std::string& Tekst) {
    // Setting the text, then calling the change handler, matches typing and leaving the field.
    E->SetText(Tekst);
    F->ZmianaKontrolki(E);
  }
  bool Klik(const char* Nazwa) {
    bool Handled = false;
    F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
    return Handled;
  }
  // OK of the card: a refusal ends the save with the silent abort.
  bool Zapisz() {
    try {
      Klik("OK");
    } catch (const EAbort&) {
      return false;
    }
    // A save that ends without an abort counts only if it also set mrOk. A question answered No
    // leaves mrNone.
    return F->ModalResult() == mrOk;
  }
  std::string Komunikat() {
    // Caption and text of the last message box, as "Caption: Text".
    return Application->MessageBoxes.back().Caption + ": " + Application->MessageBoxes.back().Text;
  }
};

// Each test gets a fresh Swiat through its constructor.
struct FormularzKontrahenta : ::testing::Test, Swiat {};

// ---------------------------------------------------------------- rights

struct Przypadek {
  const char* Opis;
  std::function<void(Swiat&)> Przygotuj;  // sets up the world and K
  // Field number passed to CzyMoznaEdytowacPole.
  int Pole;
  bool Wynik;
};

TEST_F(FormularzKontrahenta, TheEditRightsOfEachFieldFollowRightsNetworkHeadOfficeAndStatus) {
  // What these cases call a shop database: parameter 224 at 2 and five shops in the network.
  auto Sklep = [](Swiat& T) {
    T.Parametr(224, 2);
    T.B.Wykazy()->IleSklepowWSieci = 5;
  };
  auto Repl = [](Swiat& T, const char* Nazwa) {
    // Turns on one replication setting, named by Nazwa, that the cases read as keeping that field
    // at the head office.
    T.B.Wykazy()->UtworzParametryReplKth();
    T.B.Wykazy()->CfgReplKth->ParamByName(Nazwa)->SetValue("1");
  };
  auto Odbiorca = [](Swiat& T, const std::string& Karta, bool StatusT) {
    // Stores a customer with the given card code. StatusT adds the description row with meaning 10
    // that the cases call status T.
    const int Id = T.Wstaw(", Odbiorca, KodKarty", ", 1, '" + Karta + "'");
    if (StatusT)
      T.B.Sql("insert into KontrOpis (KontrId, Znaczenie, Tekst) values (" + std::to_string(Id) +
              ", 10, 'O;20240101;C;T;C')");
    T.Wczytaj(Id);
  };
  auto Dostawca = [](Swiat& T, bool StatusT) {
    const int Id = T.Wstaw(", Dostawca", ", 1");
    if (StatusT)
      T.B.Sql("insert into KontrOpis (KontrId, Znaczenie, Tekst) values (" + std::to_string(Id) +
              ", 10, 'O;20240101;C;T;C')");
    T.Wczytaj(Id);
  };
  const Przypadek Przypadki[] = {
      {"right 15 only, new: editable",
       [](Swiat& T) {
         T.Prawa({15});
         T.Nowy();
       },
       0, true},
      {"right 15 only, stored: nothing",
       [&](Swiat& T) {
         T.Prawa({15});
         Odbiorca(T, "", false);
       },
       0, false},
      {"right 15 only, stored card field",
       [&](Swiat& T) {
         T.Prawa({15});
         Odbiorca(T, "", false);
       },
       31, false},
      {"right 83 only, new",
       [](Swiat& T) {
         T.Prawa({83});
         T.Nowy();
       },
       24, true},
      {"no right, new",
       [](Swiat& T) {
         T.Prawa({});
         T.Nowy();
       },
       0, false},
      {"own database, name kept at head office",
       [&](Swiat& T) {
         // Without the shop parameter, the head-office setting for the name does not lock the
         // stored name.
         Repl(T, "ReplKthNazwa");
         Odbiorca(T, "K1", false);
       },
       0, true},
      {"shop, stored, name kept at head office",
       [&](Swiat& T) {
         Sklep(T);
         Repl(T, "ReplKthNazwa");
         Odbiorca(T, "K1", false);
       },
       0, false},
      {"shop, stored, name not kept",
       [&](Swiat& T) {
         // In a shop, the stored name stays editable when the head office does not keep it.
         Sklep(T);
         Odbiorca(T, "K1", false);
       },
       0, true},
      {"shop, new, name kept",
       [&](Swiat& T) {
         Sklep(T);
         Repl(T, "ReplKthNazwa");
         T.Nowy();
       },
       0, true},
      {"shop, card kept, stored card empty",
       [&](Swiat& T) {
         Sklep(T);
         // The card field of a stored customer is editable while its card is empty; compare the
         // case with K1 below.
         Repl(T, "ReplKthKodKarty");
         Odbiorca(T, "", false);
       },
       31, true},
      {"shop, mother card kept, stored card empty",
       [&](Swiat& T) {
         Sklep(T);
         Repl(T, "ReplKartaMatka");
         Odbiorca(T, "", false);
       },
       36, true},
      {"shop, card kept, stored card set",
       [&](Swiat& T) {
         // A card code already stored is locked when the head office keeps cards.
         Sklep(T);
         Repl(T, "ReplKthKodKarty");
         Odbiorca(T, "K1", false);
       },
       31, false},
      {"customers at head office: is customer",
       [](Swiat& T) {
         // Flagi replaces the whole set, so only this flag holds.
         T.Flagi = {"ZarzOdbK"};
         T.Nowy();
       },
       24, false},
      {"customers at head office: card",
       [](Swiat& T) {
         T.Flagi = {"ZarzOdbK"};
         T.Nowy();
       },
       31, false},
      {"customers at head office: stored customer's NIP",
       [&](Swiat& T) {
         T.Flagi = {"ZarzOdbK"};
         Odbiorca(T, "", false);
       },
       9, false},
      {"customers at head office: stored customer's name",
       [&](Swiat& T) {
         T.Flagi = {"ZarzOdbK"};
         Odbiorca(T, "", false);
       },
       0, true},
      {"customers at head office: status T",
       [&](Swiat& T) {
         T.Flagi = {"ZarzOdbK"};
         Odbiorca(T, "", true);
       },
       0, false},
      {"suppliers at head office: is supplier",
       [](Swiat& T) {
         T.Flagi = {"ZarzDostK"};
         T.Nowy();
       },
       15, false},
      {"suppliers at head office: stored supplier's NIP",
       [&](Swiat& T) {
         T.Flagi = {"ZarzDostK"};
         Dostawca(T, false);
       },
       9, false},
      {"suppliers at head office: stored supplier with T",
       [&](Swiat& T) {
         T.Flagi = {"ZarzDostK"};
         Dostawca(T, true);
       },
       3, false},
      {"suppliers at head office: new supplier's NIP",
       [](Swiat& T) {
         // A new supplier's NIP stays editable even with suppliers at the head office.
         T.Flagi = {"ZarzDostK"};
         T.Nowy();
       },
       9, true},
      {"no head-office flags: stored customer with T", [&](Swiat& T) { Odbiorca(T, "", true); }, 3, false},
      {"no head-office flags: stored supplier with T", [&](Swiat& T) { Dostawca(T, true); }, 3, true},
      {"products at head office: is producer",
       [](Swiat& T) {
         T.Flagi = {"ZarzTowK"};
         T.Nowy();
       },
       23, false},
      {"products at head office: is customer",
       [](Swiat& T) {
         T.Flagi = {"ZarzTowK"};
         T.Nowy();
       },
       24, true},
  };
  // Each case builds its own Swiat, so rights and flags never carry over. A failure during setup
  // reports the case and moves on.
  for (const Przypadek& P : Przypadki) {
    Swiat T;
    try {
      P.Przygotuj(T);
      T.Otworz();
    } catch (const std::exception& E) {
      ADD_FAILURE() << P.Opis << ": " << E.what();
      continue;
    }
    EXPECT_EQ(T.F->CzyMoznaEdytowacPole(P.Pole), P.Wynik) << P.Opis;
  }
}

TEST_F(FormularzKontrahenta, ControlsFollowTheirFieldsRights) {
  // A shop database keeps the name at the head office: the stored name is
  // locked, the card fields of a contractor without a card are not.
  Parametr(224, 2);
  B.Wykazy()->IleSklepowWSieci = 5;
  B.Wykazy()->UtworzParametryReplKth();
  B.Wykazy()->CfgReplKth->ParamByName("ReplKthNazwa")->SetValue("1");
  B.Wykazy()->CfgReplKth->ParamByName("ReplKthKodKarty")->SetValue("1");
  // A stored customer with no card code.
  Wczytaj(Wstaw(", Odbiorca", ", 1"));
  Otworz();
  EXPECT_FALSE(F->EdNazwa->Enabled());
  EXPECT_TRUE(F->EdUlica->Enabled());
  EXPECT_TRUE(F->EdKodKarty->Enabled());
  // With customers managed by the head office the customer roles are locked.
  Flagi = {"ZarzOdbK"};
  // The controls are reloaded so the flag change shows in their Enabled states.
  F->DaneDoKontrolek();
  EXPECT_FALSE(F->CbOdbiorca->Enabled());
  EXPECT_FALSE(F->CbStalyKlient->Enabled());
  EXPECT_FALSE(F->EdKodKarty->Enabled());
  EXPECT_FALSE(F->CbSklep->Enabled());
}

// ---------------------------------------------------------------- tabs

TEST_F(FormularzKontrahenta, TheRoleBoxesShowTheirTabsAndTheCaptionNamesTheContractor) {
  Nowy();
  Otworz();
  EXPECT_EQ(F->Caption(), "Nowy kontrahent");
  // Captions of the visible tabs in page order, joined with "|".
  auto Widoczne = [&] {
    std::string W;
    for (int I = 0; I < F->PgCtrl->PageCount(); ++I)
      if (F->PgCtrl->Pages(I)->TabVisible()) W += (W.empty() ? "" : "|") + F->PgCtrl->Pages(I)->Caption();
    return W;
  };
  EXPECT_EQ(Widoczne(), "Adresy|Ogólne informacje|Dane logistyczne");
  F->CbStalyKlient->SetChecked(true);
  F->ZmianaKontrolki(F->CbStalyKlient);
  EXPECT_EQ(Widoczne(), "Adresy|Ogólne informacje|Odbiorca|Dane logistyczne");
  // Every other role switched on: each adds its tab, and Rabaty appears with them.
  for (TCheckBox* C : {F->CbDostawca, F->CbOdbiorca, F->CbSklep, F->CbProducent}) {
    C->SetChecked(true);
    F->ZmianaKontrolki(C);
  }
  EXPECT_EQ(Widoczne(), "Adresy|Ogólne informacje|Dostawca|Odbiorca|Producent|Sklep|Rabaty|Dane logistyczne");

  // Aktywny 0 makes the caption call the contractor deleted and show its id.
  const int Id = Wstaw(", Aktywny", ", 0");
  Wczytaj(Id);
  Otworz();
  EXPECT_EQ(F->Caption(), "Usunięty kontrahent [" + std::to_string(Id) + "]");
}

TEST_F(FormularzKontrahenta, FieldsStoreIntoTheirDescriptionsAsTheUserLeavesThem) {
  Parametr(176, 1);
  Nowy();
  K->UstawOdbiorca(true);
  K->UstawOpis(4, "edi-stary");
  K->UstawOpis(68, "12.5");
  K->UstawOpis(69, "3");
  Otworz();
  // A driver that is not installed keeps its identifier.
  EXPECT_EQ(F->CbSterownikEDI->Items()->Count(), 2);
  EXPECT_EQ((*F->CbSterownikEDI->Items())[1], "[edi-stary]");
  EXPECT_EQ(F->CbSterownikEDI->ItemIndex(), 1);
  // Leaving the box unchanged stores the bracketed entry back as the bare identifier.
  F->ZmianaKontrolki(F->CbSterownikEDI);
  EXPECT_EQ(K->PobierzOpis(4), "edi-stary");

  // The settlement period gets its usual length when switched on.
  F->CbOkresRozliczeniowy->SetItemIndex(1);
  F->ZmianaKontrolki(F->CbOkresRozliczeniowy);
  EXPECT_EQ(F->EdOkresRozliczeniowy->GetText(), "30");
  F->CbOkresRozliczeniowy->SetItemIndex(2);
  F->ZmianaKontrolki(F->CbOkresRozliczeniowy);
  // Item 1 set 30. Going to item 2 keeps 30 as the length.
  EXPECT_EQ(K->PobierzDlugoscOkresuRozl(), 30);  // days to months keeps the length
  Wpisz(F->EdOkresRozliczeniowy, "");
  F->CbOkresRozliczeniowy->SetItemIndex(0);
  F->ZmianaKontrolki(F->CbOkresRozliczeniowy);
  // With the length emptied and the period switched off, item 2 starts at length 1, while item 1
  // started at 30.
  F->CbOkresRozliczeniowy->SetItemIndex(2);
  F->ZmianaKontrolki(F->CbOkresRozliczeniowy);
  EXPECT_EQ(K->PobierzDlugoscOkresuRozl(), 1);

  // The FTP port: empty is the default, a non-number keeps the old one.
  Wpisz(F->EdSerwerFTP, " ftp.sklep.pl ");
  Wpisz(F->EdPort, "2121");
  // A non-number puts the previous port, 2121, back in the field.
  Wpisz(F->EdPort, "abc");
  EXPECT_EQ(F->EdPort->GetText(), "2121");
  Wpisz(F->EdPort, "");
  EXPECT_EQ(F->EdPort->GetText(), "");
  // The server name was trimmed when it was stored.
  EXPECT_EQ(F->EdSerwerFTP->GetText(), "ftp.sklep.pl");

  // Clearing the cash-on-delivery cost leaves the delivery cost.
  TMEditor* Koszt = F->MEdKosztPobrania;
  // Any edit in progress is dropped before the accept handler is called directly.
  Koszt->CancelEditor();
  F->MEditorAcceptText(Koszt, 0, 0, "", -1);
  EXPECT_EQ(K->PobierzOpis(69), "");
  // Clearing description 69 leaves description 68 alone.
  EXPECT_EQ(K->PobierzOpis(68), "12.5");
  F->MEditorAcceptText(Koszt, 0, 0, "1234,5", -1);
  // Stored with two decimals and the comma separator, so 1234,5 becomes 1234,50.
  EXPECT_EQ(K->PobierzOpis(69), "1234,50");

  // A contact e-mail without "@" is refused.
  Application->MessageBoxAnswers = {IDOK};
  Wpisz(F->EdEMailKontaktowy, "jan.sklep.pl");
  EXPECT_EQ(Komunikat(), "Uwaga: Niepoprawny adres e-mail");
  EXPECT_EQ(K->PobierzOpis(73), "");
  // The address is trimmed, then stored.
  Wpisz(F->EdEMailKontaktowy, " jan@sklep.pl ");
  EXPECT_EQ(K->PobierzOpis(73), "jan@sklep.pl");
}

// ---------------------------------------------------------- save checks

TEST_F(FormularzKontrahenta, ANewContractorIsRefusedForTheKindsTheUserMayNotAdd) {
  Prawa({82});
  Nowy();
  K->UstawDostawca(true);
  K->UstawOdbiorca(true);
  Otworz();
  // Answers are used in order: Yes to the first question the save raises, OK to the refusal.
  Application->MessageBoxAnswers = {IDYES, IDOK};
  EXPECT_FALSE(Zapisz());
  EXPECT_EQ(Komunikat(), "Brak uprawnień!: Brak uprawnień do zapisu nowego: odbiorcy");
  EXPECT_EQ(F->ModalResult(), mrNone);
  // The refused save leaves both the card and the contractor unsaved.
  EXPECT_TRUE(K->CzyNowy());
}

TEST_F(FormularzKontrahenta, ASharedTaxNumberIsAskedAboutAndNoKeepsTheFormOpen) {
  Parametr(42, 1);
  // Three stored contractors share the number. The question counts them and names the one with the
  // lowest id.
  for (int I = 0; I < 3; ++I) Wstaw(", NIP", ", '526-10-00-000'");
  const std::string Pierwszy = B.Wartosc("select min(KontrId) from Kontrahent where NIP = '526-10-00-000'");
  Nowy();
  Otworz();
  Wpisz(F->EdNIP, "526-10-00-000");
  F->CbOdbiorca->SetChecked(true);
  F->ZmianaKontrolki(F->CbOdbiorca);
  // Yes to the first question, No to the shared-number question, so the card stays open.
  Application->MessageBoxAnswers = {IDYES, IDNO};
  EXPECT_FALSE(Zapisz());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Nieunikalny numer NIP");
  EXPECT_EQ(Application->MessageBoxes.back().Text.rfind("Jest już 3 kontrahentów o takim samym NIP, np: [", 0), 0u)
      << Application->MessageBoxes.back().Text;
  EXPECT_NE(Application->MessageBoxes.back().Text.find("[" + Pierwszy + "] Firma.\r\nCzy na pewno zapisać ?"),
            std::string::npos);
  EXPECT_EQ(F->ModalResult(), mrNone);
  EXPECT_TRUE(K->CzyNowy());

  // A new contractor without a tax number is asked about too.
  Wpisz(F->EdNIP, "");
  Application->MessageBoxAnswers = {IDYES, IDNO};
  EXPECT_FALSE(Zapisz());
  EXPECT_EQ(Komunikat(),
            "Brak numeru NIP: Uwaga: dla nowego kontrahenta nie wpisano numeru NIP.\r\nCzy na pewno zapisać ?");
}

TEST_F(FormularzKontrahenta, TheRegularCustomerBoxAndTheCardCodeMustAgree) {
  Nowy();
  K->UstawNazwe("Jan Nowak");
  K->UstawOdbiorca(true);
  Otworz();
  // Box ticked without a card code: the save refuses and puts the focus on the card field.
  F->CbStalyKlient->SetChecked(true);
  F->ZmianaKontrolki(F->CbStalyKlient);
  Application->MessageBoxAnswers = {IDYES, IDOK};
  EXPECT_FALSE(Zapisz());
  EXPECT_EQ(Komunikat(),
            "Brak nr karty: Zaznaczono, że kontrahent jest stałym klientem, ale nie wpisano numeru karty.\r\nNie można "
            "zapisać.");
  EXPECT_EQ(F->AktywnaKontrolka(), F->EdKodKarty);

  // A code typed without the box asks to tick it; No leaves the code empty.
  F->CbStalyKlient->SetChecked(false);
  F->ZmianaKontrolki(F->CbStalyKlient);
  Application->MessageBoxAnswers = {IDNO};
  // With No, the typed code is not kept.
  Wpisz(F->EdKodKarty, "777");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Nie stały klient");
  EXPECT_EQ(K->PobierzKodKarty(), "");
  // Yes ticks it and keeps the code.
  Application->MessageBoxAnswers = {IDYES};
  Wpisz(F->EdKodKarty, "777");
  EXPECT_TRUE(F->CbStalyKlient->Checked());
  EXPECT_EQ(K->PobierzKodKarty(), "777");

  // The initial points of a new contractor become its points.
  B.Prawo(76, true);
  // Typed with the decimal comma. The saved contractor then holds 3.5 points.
  Wpisz(F->EdPunktyPocz, "3,5");
  Application->MessageBoxAnswers = {IDYES};
  EXPECT_TRUE(Zapisz());
  EXPECT_EQ(B.Wartosc("select KodKarty from Kontrahent where KontrId = " + std::to_string(K->GetId())), "777");
  EXPECT_EQ(K->PobierzPunkty(), 3.5L);
}

TEST_F(FormularzKontrahenta, ChangingAStoredCardCodeMovesThePointsAndSavesAtOnce) {
  Nowy();
  K->UstawNazwe("Jan Kowalski");
  K->UstawOdbiorca(true);
  K->UstawKodKarty("A100");
  K->UstawPunkty(12.5L);
  // Saved, then reloaded, so the card works on a stored contractor.
  const int Id = K->Zapisz();
  Wczytaj(Id);
  Otworz();
  // Yes to the question the code change raises. The new code, the points under meaning 8 and a log
  // entry with action 310 are all written at once, without OK.
  Application->MessageBoxAnswers = {IDYES};
  Wpisz(F->EdKodKarty, "B200");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Zmiana kodu karty");
  EXPECT_EQ(Application->MessageBoxes.back().Text.rfind("Zmiana kodu karty spowoduje przepisanie punktów", 0), 0u);
  const std::string I = std::to_string(Id);
  EXPECT_EQ(B.Wartosc("select KodKarty from Kontrahent where KontrId = " + I), "B200");
  EXPECT_EQ(B.Wartosc("select Tekst from KontrOpis where KontrId = " + I + " and Znaczenie = 8"), "12,5");
  // The log entry is matched to the contractor's id either on the change row or in its table rows.
  EXPECT_EQ(
      B.Wartosc(
          "select K.Opis from Zmiana Z join Komentarz K on K.ZmId = Z.ZmId left join ZmianaTabeli T on T.ZmId = Z.ZmId "
          "where Z.Akcja = 310 and coalesce(Z.TabId, T.Id) = " +
          I),
      "Zmiana kodu karty z: A100 na: B200. Ilosc przepisanych punktów: 12,5");
  EXPECT_EQ(F->EdPunktyPocz->GetText(), "12,5");
  EXPECT_EQ(F->EdKodKarty->GetText(), "B200");
  // The card records that it has already stored the contractor.
  EXPECT_TRUE(F->Zapisany);

  // No keeps the stored code and writes nothing.
  Application->MessageBoxAnswers = {IDNO};
  Wpisz(F->EdKodKarty, "C300");
  EXPECT_EQ(F->EdKodKarty->GetText(), "B200");
  EXPECT_EQ(B.Wartosc("select KodKarty from Kontrahent where KontrId = " + I), "B200");
}

TEST_F(FormularzKontrahenta, StoredInitialPointsAreWrittenOnlyWithTheContractor) {
  B.Prawo(76, true);
  Nowy();
  K->UstawNazwe("Anna Nowak");
  K->UstawOdbiorca(true);
  K->UstawKodKarty("A1");
  const int Id = K->Zapisz();
  const std::string I = std::to_string(Id);
  Wczytaj(Id);
  Otworz();
  Wpisz(F->EdPunktyPocz, "7");
  // The save fails after the points were read: they are not written either.
  Wpisz(F->EdNazwa, "");
  Application->MessageBoxAnswers = {IDYES};
  // The failed save surfaces as error 2839, and the initial points read before it are not written.
  EXPECT_EQ(hlvtest::KodBledu([&] { Klik("OK"); }), 2839);
  EXPECT_EQ(B.Wartosc("select count(*) from KontrOpis where KontrId = " + I + " and Znaczenie = 8"), "0");
  Wpisz(F->EdNazwa, "Anna Nowak");
  Application->MessageBoxAnswers = {IDYES};
  EXPECT_TRUE(Zapisz());
  // A save that succeeds writes the points as text and sets them on the contractor.
  EXPECT_EQ(B.Wartosc("select Tekst from KontrOpis where KontrId = " + I + " and Znaczenie = 8"), "7");
  EXPECT_EQ(K->PobierzPunkty(), 7.0L);
}

// The save loses to another workstation at its commit and runs again: the
// starting points are written again, once logged, and add to the balance a
// till left meanwhile.
TEST_F(FormularzKontrahenta, StartingPointsAreWrittenAgainWhenTheSaveRunsAgain) {
  B.Prawo(76, true);
  Nowy();
  K->UstawNazwe("Anna Nowak");
  K->UstawOdbiorca(true);
  K->UstawKodKarty("A1");
  K->UstawPunkty(10);
  const int Id = K->Zapisz();
  const std::string I = std::to_string(Id);
  Wczytaj(Id);
  Otworz();
  B.Sql("update Kontrahent set Rezerwa1 = '12' where KontrId = " + I);  // a till's points
  // Sets up one lost commit on KontrOpis, which forces the save to run a second time.
  B.PrzegrywaPrzyZatwierdzeniu("KontrOpis", 1);
  Wpisz(F->EdPunktyPocz, "7");
  Application->MessageBoxAnswers = {IDYES};
  EXPECT_TRUE(Zapisz());
  EXPECT_EQ(B.Wartosc("select Tekst from KontrOpis where KontrId = " + I + " and Znaczenie = 8"), "7");
  // A single log entry, "z: 0 na: 7", even though the points were written twice.
  EXPECT_EQ(B.Wartosc("select string_agg(Z.Tekst, ',') from Zmiana Z left join ZmianaTabeli T on T.ZmId = Z.ZmId "
                      "where Z.Akcja = 310 and coalesce(Z.TabId, T.Id) = " + I),
            "z: 0 na: 7");
  // The till's 12 plus the 7 typed gives 19.
  EXPECT_EQ(B.Wartosc("select Rezerwa1 from Kontrahent where KontrId = " + I), "19");
  EXPECT_EQ(K->PobierzPunkty(), 19.0L);
}

// The save's commit cannot learn its outcome (the link lost as it was sent)
// and the user closes the card. The next save of another contractor learns
// that nothing was stored: the card's take-back must not run on the freed
// card and contractor (kept filled with garbage here, so a pointer read from
// them fails), and the other save is stored.
TEST_F(FormularzKontrahenta, ACardClosedAfterAnUnknownCommitIsLeftAloneWhenTheCommitIsSettled) {
  B.Prawo(76, true);
  Nowy();
  K->UstawNazwe("Anna Nowak");
  K->UstawOdbiorca(true);
  K->UstawKodKarty("A1");
  const std::string I = std::to_string(K->Zapisz());
  Wczytaj(std::stoi(I));
  Otworz();
  Wpisz(F->EdPunktyPocz, "7");
  Application->MessageBoxAnswers = {IDYES};
  // The hook closes the database just before the commit goes out, so the commit's outcome stays
  // unknown and the click fails with error 1057.
  PrzedZatwierdzeniem = [&] { B.ZamknijBaze(); };
  EXPECT_EQ(hlvtest::KodBledu([&] { Klik("OK"); }), 1057);
  // From here on, the card and contractor freed next are filled with the pattern and kept, until
  // Koniec runs.
  Kwarantanna = true;
  // Ends the quarantine and frees the kept blocks when the test leaves.
  auto Koniec = ScopeExit([] { KoniecKwarantanny(); });
  F.reset();
  K.reset();
  // Reopening the database and saving another contractor is where the unknown commit gets settled.
  B.OtworzBaze();
  Nowy();
  K->UstawNazwe("Jan Kowalski");
  const int Drugi = K->Zapisz();
  EXPECT_EQ(B.Wartosc("select count(*) from Kontrahent where KontrId = " + std::to_string(Drugi)), "1");
  // The first save's initial points were never stored.
  EXPECT_EQ(B.Wartosc("select count(*) from KontrOpis where KontrId = " + I + " and Znaczenie = 8"), "0");
}

TEST_F(FormularzKontrahenta, AChangedShopRoleAtTheHeadOfficeMarksTheShopsProductsForExport) {
  Nowy();
  K->UstawNazwe("Sklep Północ");
  K->UstawJestSklepem(true);
  K->UstawNrSklepu(3);
  const int Id = K->Zapisz();
  const std::string I = std::to_string(Id);
  // Two products flagged for this shop: the rows the role change is expected to mark.
  B.Sql("insert into SklepFlagi (SklepId, TowId) values (" + I + ", 1), (" + I + ", 2)");
  B.Wykazy()->CentralaSieci = true;
  Parametr(264, 1);
  Wczytaj(Id);
  Otworz();
  if (!K->CzyJestMagId()) GTEST_SKIP() << "the shop role needs the head office's tables";
  F->CbRola->SetItemIndex(1);
  F->ZmianaKontrolki(F->CbRola);
  // Yes to the save question, Cancel to the role-change question: nothing is saved and no product
  // is marked.
  Application->MessageBoxAnswers = {IDYES, IDCANCEL};
  EXPECT_FALSE(Zapisz());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Zmiana roli sklepu");
  EXPECT_EQ(Application->MessageBoxes.back().Text.rfind("Dla sklepów franszyzowych włączone jest zastępowanie", 0), 0u);
  EXPECT_EQ(B.Wartosc("select count(ZmianaTylkoCen) from SklepFlagi where SklepId = " + I), "0");
  // OK to the same question marks both products and stores role 1.
  Application->MessageBoxAnswers = {IDYES, IDOK};
  EXPECT_TRUE(Zapisz());
  EXPECT_EQ(B.Wartosc("select count(ZmianaTylkoCen) from SklepFlagi where SklepId = " + I), "2");
  EXPECT_EQ(B.Wartosc("select Rola from Sklep where SklepId = " + I), "1");
}

// ------------------------------------------------------------ addresses

TEST_F(FormularzKontrahenta, AddressesAreAddedUpToAHundredAndRemovedWithTheirNamesFollowing) {
  Nowy();
  Otworz();
  F->SbDodajAdresClick(nullptr);
  EXPECT_EQ(F->CbAdresy->Items()->Count(), 1);
  // A new address is named "Adres n" after its place, counting from 1.
  EXPECT_EQ(F->EdAdresyNazwa->GetText(), "Adres 1");
  Wpisz(F->EdAdresyUlica, " Polna 1 ");
  // Address fields are stored, trimmed, as the extra descriptions of that address's place.
  EXPECT_EQ(K->PobierzDodatkowyOpis(0, 2), "Polna 1");
  F->SbDodajAdresClick(nullptr);
  F->SbDodajAdresClick(nullptr);
  EXPECT_EQ(F->CbAdresy->ItemIndex(), 2);  // the new one
  Wpisz(F->EdAdresyNazwa, "Dom");
  EXPECT_EQ((*F->CbAdresy->Items())[2], "Dom");
  F->CbDomyslnyAdres->SetItemIndex(2);
  F->ZmianaKontrolki(F->CbDomyslnyAdres);
  // Description 62 holds the default address by its place, so item 2 is stored as "2".
  EXPECT_EQ(K->PobierzOpis(62), "2");

  // The picture of the button that Insert and Delete act on is marked.
  auto Srodek = [](TSpeedButton* B) { return B->Glyph()->Canvas()->Pixels(8, 8); };
  F->AktywujKontrolke(F->CbAdresy);
  F->OdswiezStan();
  // With the address box active, the add and remove buttons are marked. A button for another list
  // stays black.
  EXPECT_EQ(Srodek(F->SbDodajAdres), clBlue);
  EXPECT_EQ(Srodek(F->SbUsunAdres), clBlue);
  EXPECT_EQ(Srodek(F->SbDodajKuriera), clBlack);
  F->AktywujKontrolke(F->EdAdresyUlica);
  F->OdswiezStan();
  EXPECT_EQ(Srodek(F->SbDodajAdres), clBlack);

  // Removing the first: the generated name follows its place, the default
  // follows its address.
  F->CbAdresy->SetItemIndex(0);
  Application->MessageBoxAnswers = {IDYES};
  F->SbUsunAdresClick(nullptr);
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Czy na pewno usunąć adres: Adres 1?");
  // The former "Adres 2", now at place 0, is renamed "Adres 1". Dom keeps its typed name, and the
  // default moves from 2 to 1 with it.
  EXPECT_EQ((*F->CbAdresy->Items())[0] + "|" + (*F->CbAdresy->Items())[1], "Adres 1|Dom");
  EXPECT_EQ(F->CbAdresy->Items()->Count(), 2);
  EXPECT_EQ(K->PobierzDodatkowyOpis(0, 2), "");
  EXPECT_EQ(K->PobierzOpis(62), "1");
  // Removing the default clears it; the last removed selects the new last.
  F->CbAdresy->SetItemIndex(1);
  Application->MessageBoxAnswers = {IDYES};
  F->SbUsunAdresClick(nullptr);
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Czy na pewno usunąć adres: Dom?\nAdres ten jest ustawiony jako domyślny.");
  EXPECT_EQ(K->PobierzOpis(62), "");
  EXPECT_EQ(F->CbAdresy->ItemIndex(), 0);

  // 99 addresses take a hundredth; a hundred take no more.
  K->UstawOpis(61, "99");
  F->SbDodajAdresClick(nullptr);
  // The new address sits at place 99 and takes its name from that place.
  EXPECT_EQ(K->PobierzDodatkowyOpis(99, 1), "Adres 100");
  Application->MessageBoxAnswers = {IDOK};
  F->SbDodajAdresClick(nullptr);
  // The refused add leaves the count at 100.
  EXPECT_EQ(Komunikat(), "Przekroczona ilość: Nie można utworzyć więcej niż: 100 adresów dodatkowych.");
  EXPECT_EQ(K->PobierzOpis(61), "100");
}

// ------------------------------------------------------ contact persons

TEST_F(FormularzKontrahenta, ContactPersonsAreEditedInTheGridInTheirSortedPlaces) {
  Nowy();
  K->UstawOdbiorca(true);
  Otworz();
  auto Wiersze = [&] {
    std::string W;
    for (int R = 0; R < F->GrOsoby->Rows(); ++R) {
      std::string T;
      F->GrOsobyGetText(F->GrOsoby, 0, R, T);
      W += (R ? "|" : "") + T;
    }
    return W;
  };
  // Accepts text in row R as if typed, lets queued messages run, and returns the row selected
  // afterwards.
  auto Wpisz = [&](int R, const std::string& T) {
    F->GrOsobyAcceptText(F->GrOsoby, 0, R, T, -1);
    Application->ProcessMessages();
    return F->GrOsoby->SelRow();
  };
  EXPECT_EQ(Wiersze(), "<nowa osoba>");
  // Typing into the "<nowa osoba>" row adds a person and selects the new empty row after it.
  EXPECT_EQ(Wpisz(0, "Nowak"), 1);
  EXPECT_EQ(Wpisz(1, "Adamski"), 2);
  EXPECT_EQ(Wiersze(), "Adamski|Nowak|<nowa osoba>");
  EXPECT_EQ(Wpisz(2, "Nowak"), 2);  // already listed: clamped to the last row
  EXPECT_EQ(Wiersze(), "Adamski|Nowak|<nowa osoba>");
  // Adamski in row 0 is renamed and moves past Nowak. The selection follows it to row 1.
  EXPECT_EQ(Wpisz(0, "Zieliński"), 1);  // renamed into its sorted place
  EXPECT_EQ(Wiersze(), "Nowak|Zieliński|<nowa osoba>");
  // Blank text removes the person.
  EXPECT_EQ(Wpisz(1, " "), 1);
  EXPECT_EQ(Wiersze(), "Nowak|<nowa osoba>");
  // 70 characters. Only the 59 x's are stored; the text from the space on is not kept.
  const std::string Dlugie = std::string(59, 'x') + " " + std::string(10, 'y');
  Wpisz(1, Dlugie);
  EXPECT_EQ(K->PobierzOsobe(1), std::string(59, 'x'));
  TColor Tlo = clWindow, Kolor = clWindowText;
  // Row 2, the new-person row, gets a text colour of its own for each value of the last argument.
  F->GrOsobyGetColors(F->GrOsoby, 0, 2, Tlo, Kolor, false);
  EXPECT_EQ(Kolor, TColor(0x008000));
  F->GrOsobyGetColors(F->GrOsoby, 0, 2, Tlo, Kolor, true);
  EXPECT_EQ(Kolor, TColor(0x00FF00));

  // Without the right the grid only shows.
  Prawa({});
  // Reloading only the grid is enough for it to read the rights again, and the new-person row is
  // then gone.
  F->DaneDoKontrolki(F->GrOsoby);
  EXPECT_EQ(Wiersze(), "Nowak|" + std::string(59, 'x'));
  EXPECT_TRUE(F->GrOsoby->ReadOnly());
  TMEditStyle Styl = mesEdit;
  bool Wolno = true;
  F->GrOsobyGetEditStyle(F->GrOsoby, 0, 0, Styl, Wolno);
  EXPECT_FALSE(Wolno);
  // An empty text on the read-only grid removes nobody, so two persons remain.
  Wpisz(0, "");
  EXPECT_EQ(K->PobierzLiczbeOsob(), 2);
}

// ---------------------------------------------------------- price lists

TEST_F(FormularzKontrahenta, TheSelectedProductRebatesShowWholePercentAndStepByOne) {
  B.Towary();
  Parametr(135, 1);
  Parametr(136, 1);
  Parametr(137, 1);
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(
      sstTowId, [](void*, int, const std::string&) {}, nullptr);
  const int Towar = std::stoi(B.Wartosc("select min(TowId) from Towar where Aktywny <> 0 and TypTowaru = 0"));
  const int Producent = Wstaw(", Producent", ", 1");
  Nowy();
  K->UstawOdbiorca(true);
  // 5.37 % on one product and on one producer. The product grid shows it rounded to a whole
  // percent.
  K->PobierzRabatyNaWybraneTowary()->UstawRabat(Towar, 0.0537L);
  K->PobierzRabatyNaTowaryProducenta()->UstawRabat(Producent, 0.0537L);
  Otworz();
  TDmHLVListaTowarow* L = nullptr;
  ASSERT_NE(F->GrTowary->DataSet(), nullptr);
  // Text of the visible column for the named section, in the grid's selected row. Sections can be
  // hidden or moved, so the active index is looked up.
  auto Tekst = [&](TMCustomGrid* G, const char* Sekcja, TMHeader* H) {
    const int Kol = H->GetActiveIndexOfSection(H->FindSection(Sekcja)->Index());
    std::string T;
    G->DoGetText(Kol, G->SelRow(), T);
    return T;
  };
  (void)L;
  EXPECT_EQ(Tekst(F->GrTowary, "RabatTow", F->HdTowary), "5 %");
  bool Gora = true;
  // The up button steps from the shown 5 % to 6 %, not to 6.37 %.
  F->GrTowaryButtonClick(F->GrTowary, 0, 0, Gora);
  long double R = 0;
  ASSERT_TRUE(K->PobierzRabatyNaWybraneTowary()->PobierzRabat(Towar, R));
  EXPECT_NEAR(double(R), 0.06, 1e-9);
  EXPECT_EQ(Tekst(F->GrTowary, "RabatTow", F->HdTowary), "6 %");

  // Typing 0 asks to remove the product; No keeps it.
  Application->MessageBoxAnswers = {IDNO};
  // 0 asks to remove the product. With No, the product and its rebate stay.
  F->GrTowaryAcceptText(F->GrTowary, 0, 0, "0", -1);
  EXPECT_EQ(Komunikat(), "Wybrane towary: Czy usunąć towar z listy wybranych towarów ?");
  ASSERT_TRUE(K->PobierzRabatyNaWybraneTowary()->PobierzRabat(Towar, R));

  // The producer grid shows the rebate with its decimals; down on a
  // producer without a rebate does nothing.
  ASSERT_TRUE(F->GrProducenci->DataSet());
  std::string T;
  F->GrProducenci->DataSet()->SetPosition(0);
  // The producer grid keeps the decimals that the product grid rounds away.
  EXPECT_EQ(Tekst(F->GrProducenci, "RabatProd", F->HdProducenci), "5,37 %");

  // The reference price column goes round the four price levels.
  auto Tytul = [&] { return F->HdTowary->GetActiveSections(2)->Title(); };
  // Starts at the retail price. Four steps go through the other three levels and back, leaving
  // PoziomCenyReferencyjnej at 1.
  EXPECT_EQ(Tytul(), "Cena det.");
  const char* Tytuly[] = {"Cena hurt.", "Cena noc.", "Cena dod.", "Cena det."};
  for (const char* Oczekiwany : Tytuly) {
    F->NastepnaKolumnaCeny();
    EXPECT_EQ(Tytul(), Oczekiwany);
  }
  EXPECT_EQ(F->PoziomCenyReferencyjnej, 1);
}

TEST_F(FormularzKontrahenta, AddedProductsGetTheChosenRebateAndListedOnesAreNotOffered) {
  hlvtest::TempDir Dir;  // the product list keeps its settings in the registry
  // The registry is pointed at a temporary directory, and TKoniec unsets it whenever the test
  // leaves.
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  struct TKoniec {
    ~TKoniec() { unsetenv("HLV_REGISTRY_USER"); }
  } Koniec;
  B.Towary();
  Parametr(136, 1);
  Parametr(137, 1);
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(
      sstTowId, [](void*, int, const std::string&) {}, nullptr);
  const int Pierwszy = std::stoi(B.Wartosc("select min(TowId) from Towar where Aktywny <> 0 and TypTowaru = 0"));
  Nowy();
  K->UstawOdbiorca(true);
  K->PobierzRabatyNaWybraneTowary()->UstawRabat(Pierwszy, 0.05L);
  Otworz();
  std::vector<int> Wybrane;
  // The product list handler ticks the first two rows and records their ids before confirming.
  hlvtest::Wykaz([&](hlvtest::RekaWykazu& R) {
    R.Zaznacz(0);
    R.Zaznacz(1);
    for (auto [Sklep, Id] : R.Zaznaczone()) Wybrane.push_back(Id);
    R.Klik("OK");
  });
  // The rebate dialog gets 10 % for the 2 ticked products, confirmed by Enter.
  hlvtest::AnswerModal([](TCustomForm* Okno) {
    auto* D = hlvtest::WindowAs<TFmHLVDodajTowaryDoWybranych>(Okno);
    EXPECT_EQ(D->LblOpis->Caption(), "Dla wybranych 2 towarów ustaw:");
    D->MEdRabat->CancelEditor();
    D->MEditorAcceptText(D->MEdRabat, 0, 0, "10", -1);
    bool Dalej = true;
    D->ObsluzEnter(D->MEdRabat, Dalej, false);
    return D->ModalResult();
  });
  F->DodajTowaryDoCennika();
  ASSERT_EQ(Wybrane.size(), 2u);
  // The product already on the price list was not offered, so neither tick is Pierwszy.
  EXPECT_EQ(std::count(Wybrane.begin(), Wybrane.end(), Pierwszy), 0);
  for (int Id : Wybrane) {
    long double R = 0;
    ASSERT_TRUE(K->PobierzRabatyNaWybraneTowary()->PobierzRabat(Id, R)) << Id;
    EXPECT_NEAR(double(R), 0.1, 1e-9);
  }
  TQelSetOfIntegers Towary(100);
  K->PobierzRabatyNaWybraneTowary()->PobierzTowary(&Towary);
  // Three products in all: the one listed before and the two added.
  EXPECT_EQ(Towary.GetCount(), 3);
  EXPECT_EQ(F->GrTowary->DataSet()->GetPosition(), F->GrTowary->SelRow());
}

TEST_F(FormularzKontrahenta, APriceListIsCopiedFromAnotherCustomerButNotFromItself) {
  B.Towary();
  Parametr(135, 1);
  Parametr(136, 1);
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(
      sstTowId, [](void*, int, const std::string&) {}, nullptr);
  const int Towar = std::stoi(B.Wartosc("select min(TowId) from Towar where Aktywny <> 0 and TypTowaru = 0"));
  const int Producent = Wstaw(", Producent, Aktywny", ", 1, 0");  // inactive, still shown with its rebate
  Nowy();
  K->UstawNazwe("Wzór");
  K->UstawOdbiorca(true);
  K->PobierzRabatyNaWybraneTowary()->UstawRabat(Towar, 0.12L);
  K->PobierzRabatyNaTowaryProducenta()->UstawRabat(Producent, 0.03L);
  // The pattern contractor is saved. A second customer is then saved and reloaded for the card.
  K->Zapisz();
  Nowy();
  K->UstawNazwe("Zzz Odbiorca");
  K->UstawOdbiorca(true);
  Wczytaj(K->Zapisz());
  Otworz();
  F->PgCtrl->SetActivePage(F->TsRabaty);
  int Wierszy = -1;
  hlvtest::Wykaz([&](hlvtest::RekaWykazu& R) {
    // The second row is empty, so the list held one customer: the card's own contractor is left
    // out.
    Wierszy = int(R.Komorka(0, 1).empty());  // one row: the edited contractor is hidden
    R.Ustaw(0);
    R.Klik("OK");
  });
  F->PMIKopiujCennikClick(nullptr);
  EXPECT_EQ(Wierszy, 1);
  long double R = 0;
  ASSERT_TRUE(K->PobierzRabatyNaWybraneTowary()->PobierzRabat(Towar, R));
  EXPECT_NEAR(double(R), 0.12, 1e-9);
  ASSERT_TRUE(K->PobierzRabatyNaTowaryProducenta()->PobierzRabat(Producent, R));
  // The copied producer joins the producer filter box, which now has two items.
  EXPECT_EQ(F->CbTowProd->Items()->Count(), 2);  // the producer joined the filter
  EXPECT_EQ(F->GrTowary->DataSet()->GetPosition(), 0);

  // Clearing empties both customer lists.
  Application->MessageBoxAnswers = {IDYES};
  F->PMIWyczyscCennikClick(nullptr);
  EXPECT_EQ(Komunikat(), "Czyszczenie cennika: Czy na pewno wyczyścić cały indywidualny cennik odbiorcy ?");
  EXPECT_FALSE(K->PobierzRabatyNaWybraneTowary()->PobierzRabat(Towar, R));
  EXPECT_FALSE(K->PobierzRabatyNaTowaryProducenta()->PobierzRabat(Producent, R));
}

TEST_F(FormularzKontrahenta, TheProductGridMovesOnlyBetweenItsEditableColumns) {
  Nowy();
  // KolumnaTowarowPoRuchu takes the column left and the column moved to, and returns the editable
  // column to land on.
  Otworz();
  // Layout order: RabatTow 0, StalaCena 1, CenaRef 2, Nazwa 3.
  EXPECT_EQ(F->KolumnaTowarowPoRuchu(1, 2), 1);  // right from StalaCena stays
  EXPECT_EQ(F->KolumnaTowarowPoRuchu(1, 0), 0);  // left lands on RabatTow
  EXPECT_EQ(F->KolumnaTowarowPoRuchu(0, 3), 1);  // nearer to StalaCena
  // The reference price placed between the two.
  F->HdTowary->FindSection("CenaDet")->SetIndex(1);
  EXPECT_EQ(F->KolumnaTowarowPoRuchu(0, 1), 2);  // right from RabatTow: StalaCena
  EXPECT_EQ(F->KolumnaTowarowPoRuchu(2, 1), 0);  // left from StalaCena: RabatTow
  // Only one of them shown: always that one.
  F->HdTowary->FindSection("RabatTow")->SetActive(false);
  EXPECT_EQ(F->KolumnaTowarowPoRuchu(0, 2),
            F->HdTowary->GetActiveIndexOfSection(F->HdTowary->FindSection("StalaCena")->Index()));
}

TEST_F(FormularzKontrahenta, TheCountryIsPickedInTheCountryListAndClearedByNoLink) {
  const std::string Wal = B.Wartosc("insert into Waluta (Kod, Nazwa) values ('EUR', 'euro') returning WalId");
  const std::string Id =
      B.Wartosc("insert into Kraj (Nazwa, Kod, WalId) values ('Niemcy', 'DE', " + Wal + ") returning KrajId");
  Wczytaj(Wstaw(", Odbiorca", ", 1"));
  Otworz();
  // The country list is answered by picking row 0, Niemcy, the only country.
  hlvtest::Wykaz([&](hlvtest::RekaWykazu& R) {
    R.Ustaw(0);
    R.Klik("OK");
  });
  F->SbKrajClick(F->SbKraj);
  EXPECT_EQ(K->PobierzKrajId(), std::stoi(Id));
  EXPECT_EQ(F->EdKraj->GetText(), "Niemcy");
  EXPECT_EQ(F->SbKraj->Tag, 1);
  // Opened on the country held; "Brak powiązania" takes the link away.
  hlvtest::Wykaz([&](hlvtest::RekaWykazu& R) {
    EXPECT_EQ(R.WierszSiatki(), 0);
    // The list's Wszystko button returns with no country: the id becomes -1 and the field empties.
    EXPECT_TRUE(R.Klik("Wszystko"));
  });
  F->SbKrajClick(F->SbKraj);
  EXPECT_EQ(K->PobierzKrajId(), -1);
  EXPECT_EQ(F->EdKraj->GetText(), "");
}

TEST_F(FormularzKontrahenta, CtrlF6ShowsAStoredSuppliersProductsFromItsOwnTabOnly) {
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  Wczytaj(Wstaw(", Dostawca", ", 1"));
  Otworz();
  F->PgCtrl->SetActivePage(F->TsOgolne);
  EXPECT_FALSE(Klik("TowaryDostawcy"));  // another tab
  F->PgCtrl->SetActivePage(F->TsDostawca);
  std::string Okno;
  // The supplier's product list is captured by its caption and cancelled.
  hlvtest::AnswerModal([&](TCustomForm* O) {
    Okno = O->Caption();
    return int(mrCancel);
  });
  EXPECT_TRUE(Klik("TowaryDostawcy"));
  EXPECT_EQ(Okno, "Lista towarów dostawcy / znaleziono: 0");
  EXPECT_EQ(F->SbTowaryDostawcy->Tag, 0);
  EXPECT_FALSE(Klik("TowaryProducenta"));  // not a producer
}

// ---------------------------------------------------------------- look

TEST_F(FormularzKontrahenta, EveryTabIsGrabbed) {
  Nowy();
  K->UstawNazwe("Hurtownia Owoców i Warzyw \"Pod Lipą\"");
  // Every role is set through a member pointer, so every tab should be visible; the loop below
  // asserts this.
  for (auto Rola : {&TDmHLVKontrahent::UstawDostawca, &TDmHLVKontrahent::UstawOdbiorca,
                    &TDmHLVKontrahent::UstawProducent, &TDmHLVKontrahent::UstawJestSklepem})
    (K.get()->*Rola)(true);
  K->UstawKodKarty("1234567890");
  K->DodajOsobe("Jan Kowalski");
  Otworz();
  for (int I = 0; I < F->PgCtrl->PageCount(); ++I) {
    TTabSheet* Z = F->PgCtrl->Pages(I);
    ASSERT_TRUE(Z->TabVisible()) << Z->Caption();
    F->PgCtrl->SetActivePage(Z);
    // File name from the tab's Name without its first two characters.
    EXPECT_TRUE(GrabToPng(F.get(), "Fhlvfmko_" + Z->Name().substr(2) + ".png"));
  }
}

}  // namespace
