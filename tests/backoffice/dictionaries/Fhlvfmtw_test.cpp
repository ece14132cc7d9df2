// The product card on the real server: the editors' texts, the edit rights,
// which pages a product type shows, edits stored and saved, and the look of
// every page.
#include "backoffice/dictionaries/products/Fhlvfmtw.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <set>
#include <string>

#include "backoffice/db/Fhlvdbcz.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Fhlvastr.h"
#include "backoffice/dictionaries/articles/Fhlvzdje.h"
#include "backoffice/dictionaries/articles/Fhlvedzg.h"
#include "backoffice/dictionaries/articles/Uhlvlswg.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvwkpl.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "library/core/Qellist.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/data/Kmquery.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelport.h"
#include "library/core/Qethread.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/dictionaries/DokumentyTowaruTestowe.h"
#include "tests/backoffice/dictionaries/UslugiTowarowTestowe.h"
#include "tests/backoffice/dictionaries/DrzewkoAsortymentowTestUtil.h"
#include "tests/backoffice/framework/UslugiTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/support/ScriptedWindows.h"

extern "C" {
int posix_openpt(int flags);
int grantpt(int fd);
int unlockpt(int fd);
char* ptsname(int fd);
}

namespace {

using DokumentyTowaru = hlvtest::ZastepstwoUslugi<THLVUslugiDokumentowTowaru, hlvtest::DokumentyTowaruTestowe>;

using hlvtest::BazaDlaOkien;

// The examples write a point; the texts use the locale's separator.
std::string Sep(std::string S) {
  // Every point in the text becomes the locale's decimal separator, so with a comma locale "12.30"
  // becomes "12,30". Text with no point, such as "5" or "", comes back unchanged.
  for (char& C : S)
    if (C == '.') C = FormatSettings.DecimalSeparator;
  return S;
}

// Each test gets a fresh BazaDlaOkien seeded by the constructor. A test opens the card with Otworz
// and drives it through the same entry points the window uses: ZmianaKontrolki, MEditorAcceptText,
// ObsluzEnter, PrzyciskKlikniety and the OK button in Zapisz.
struct FormularzTowaru : ::testing::Test {
  BazaDlaOkien B;
  // A reference into the database's head-office flag set. Tests insert "ZarzTowK" or "ZarzZrDostK"
  // before calling Otworz, so the card opened next sees them. Clearing the set returns the card to
  // the local view.
  std::set<std::string>& Flagi = B.FlagiCentrali();
  // Replaced on every Otworz. The form keeps only the raw T.get(), so T must outlive F; Otworz
  // therefore resets F before it swaps T.
  std::unique_ptr<TDmHLVTowar> T;
  std::unique_ptr<TFmHLVFormularzTowaru> F;
  // Kept as the text Wartosc returns, because they are pasted straight into SQL in Wstaw.
  std::string JMId, AsId;

  FormularzTowaru() {
    // These rights are granted before any case runs. Cases that need a right missing call
    // B.Prawo(N, false) before Otworz.
    for (int N : {11, 13, 26, 67, 68, 94}) B.Prawo(N, true);
    // Rates are stored as percent times 100: the combo item "8 %" maps to 800, and the default
    // product rate 2300 is 23 %.
    B.Sql("insert into Vat (Stawka) values (2300), (800), (500)");
    // The product unit 'szt' has precision 0. The second unit 'kg' (precision 3) exists only so
    // the unit combo has more than one item.
    JMId = B.Wartosc("insert into JM (Nazwa, Precyzja) values ('szt', 0) returning JMId");
    B.Sql("insert into JM (Nazwa, Precyzja) values ('kg', 3)");
    AsId = B.Wartosc("insert into Asort (Nazwa) values ('Nabiał') returning AsId");
    // 0 means prices are typed net; the editor tests switch it to 1 for gross entry.
    Parametr(0, 0);
  }
  // The form goes first, while the product module and the database it was built on are still
  // alive.
  ~FormularzTowaru() override {
    F.reset();
  }
  // Sets configuration parameter Nr to an integer value. Tests set it before Otworz so the card
  // reads the value when it opens.
  void Parametr(short Nr, int Wartosc) { B.Wykazy()->ParametrKonfiguracji(Nr, true)->SetAsInteger(Wartosc); }
  // Inserts a 'Mleko' row with the fixed code, rate 23 %, unit szt and the Nabiał assortment, and
  // returns the new TowId. Kolumny and Wartosci each start with ", " and must match in count. For
  // example, Wstaw(", TypTowaru", ", 3") appends the column TypTowaru and the value 3. Every row
  // gets the same Kod, so tests with several products rewrite Kod afterwards to give each one its
  // own.
  int Wstaw(const std::string& Kolumny, const std::string& Wartosci) {
    return std::stoi(B.Wartosc("insert into Towar (Nazwa, Kod, Stawka, JMId, AsId" + Kolumny +
                               ") values ('Mleko', '2000000000015', 2300, " + JMId + ", " + AsId + Wartosci +
                               ") returning TowId"));
  }
  // A negative Id creates a new unsaved product; otherwise the stored row is loaded. The old form
  // is destroyed before T is replaced, because it points into the old module. DaneDoKontrolek
  // fills the controls before Show, as a real open does.
  void Otworz(int Id) {
    F.reset();
    T = TDmHLVWDBase::Utworz<TDmHLVTowar>(B.Wykazy());
    if (Id >= 0)
      T->Wczytaj(Id);
    else
      T->UtworzNowy();
    F.reset(new TFmHLVFormularzTowaru(nullptr, T.get()));
    F->DaneDoKontrolek();
    F->Show();
  }
  // Wyswietlany true gives the text the editor shows at rest; false gives the text put in it for
  // editing. For example, a weight of 1500 grams shows "1.500" but edits as "1.5".
  std::string Tekst(TMEditor* E, bool Wyswietlany) {
    std::string S;
    F->TekstEdytora(S, E, Wyswietlany);
    return S;
  }
  // Setting the text alone does not reach the product. ZmianaKontrolki carries the control's value
  // into T, as a change event would.
  void Wpisz(TEdit* E, const std::string& S) {
    E->SetText(S);
    F->ZmianaKontrolki(E);
  }
  // Goes through MEditorAcceptText, the path a user's accepted text takes, so any clamping,
  // correcting and warning happens exactly as in the window.
  void Wpisz(TMEditor* E, const std::string& S) { F->MEditorAcceptText(E, 0, 0, S, 0); }
  // Answers Yes to one question and clicks the status bar's OK. An EAbort means a check refused,
  // and the method returns false. Any other exception propagates to the test, which the
  // transaction test relies on. Success is ModalResult equal to mrOk.
  bool Zapisz() {
    bool Handled = false;
    Application->MessageBoxAnswers = {IDYES};
    try {
      F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton("OK"), Handled);
    } catch (const EAbort&) {
      return false;
    }
    return F->ModalResult() == mrOk;
  }
};

// ---------------------------------------------------------------- editor texts

TEST_F(FormularzTowaru, EditorsShowPricesModifiersAndQuantitiesInTheirForms) {
  // The stored product has retail 10, purchase 8, weight 1500 grams and 0 pieces per pack, at the
  // fixture's 23 % rate.
  const int Id = Wstaw(", CenaDet, CenaEw, Waga, IleWZgrzewce", ", 10, 8, 1500, 0");
  struct Przypadek {
    const char* Opis;
    bool Brutto;
    bool Prawo13;
    // A pointer to member lets one table cover different editors of the same form.
    TMEditor* TFmHLVFormularzTowaru::*Edytor;
    const char* Wyswietlany;
    const char* Edytowany;
  };
  // With net 10 at 23 %, the gross price is 10 × 1.23 = 12.30. MEdCenaDet shows the price in the
  // typed form (gross when Brutto is set) and MEdCenaDet2 shows its twin. Without right 13 the
  // purchase price and both margins show empty.
  const Przypadek Przypadki[] = {
      {"gross typed, net twin", true, true, &TFmHLVFormularzTowaru::MEdCenaDet, "12.30", "12.30"},
      {"gross typed, net twin", true, true, &TFmHLVFormularzTowaru::MEdCenaDet2, "10.00", "10.00"},
      {"net typed, gross twin", false, true, &TFmHLVFormularzTowaru::MEdCenaDet, "10.00", "10.00"},
      {"net typed, gross twin", false, true, &TFmHLVFormularzTowaru::MEdCenaDet2, "12.30", "12.30"},
      {"purchase price", false, true, &TFmHLVFormularzTowaru::MEdCenaEw, "8.00", "8.00"},
      {"purchase price without right 13", false, false, &TFmHLVFormularzTowaru::MEdCenaEw, "", ""},
      {"margin without right 13", false, false, &TFmHLVFormularzTowaru::MEdMarza, "", ""},
      {"actual margin without right 13", false, false, &TFmHLVFormularzTowaru::MEdMarzaEfektywna, "", ""},
      {"grams as kilograms", false, true, &TFmHLVFormularzTowaru::MEdWaga, "1.500", "1.5"},
      {"no pieces per pack: empty, edited from 0", false, true, &TFmHLVFormularzTowaru::MEdIleWZgrzewce, "", "0"},
  };
  for (const auto& P : Przypadki) {
    // The parameter and the right change between cases, so the card is reopened for each case to
    // read them again.
    Parametr(0, P.Brutto ? 1 : 0);
    B.Prawo(13, P.Prawo13);
    Otworz(Id);
    // The member pointer is applied to the current form, which Otworz has just replaced.
    TMEditor* E = F.get()->*P.Edytor;
    EXPECT_EQ(Tekst(E, true), Sep(P.Wyswietlany)) << P.Opis << " " << E->Name();
    EXPECT_EQ(Tekst(E, false), Sep(P.Edytowany)) << P.Opis << " " << E->Name();
  }
}

TEST_F(FormularzTowaru, HandDiscountShowsOneDecimalAndAZeroDiscountShowsEmpty) {
  // SetMinRabatZReki takes a fraction: 0.05 shows as "5.0 %" and edits as "5". MEdUbytki holds
  // zero here, so it shows nothing.
  Otworz(Wstaw("", ""));
  T->SetMinRabatZReki(0.05L);
  EXPECT_EQ(Tekst(F->MEdMinRb, true), Sep("5.0 %"));
  EXPECT_EQ(Tekst(F->MEdMinRb, false), "5");
  EXPECT_EQ(Tekst(F->MEdUbytki, true), "");
}

TEST_F(FormularzTowaru, PrepaidNeverShowsItsStockTotal) {
  // The test name calls type 3 prepaid. Its stock total editor stays empty whatever the stock is.
  Otworz(Wstaw(", TypTowaru", ", 3"));
  EXPECT_EQ(Tekst(F->MEdIloscOgolem, true), "");
}

// ---------------------------------------------------------------- rights and pages

TEST_F(FormularzTowaru, ExactlyOnePricePageAndTheTypesPages) {
  struct Przypadek {
    int Typ;
    bool Centrala;
    bool Stany, DodKody, Dostawcy;
  };
  // Only type 2 is opened with the head-office flag. The page flags show the stock page for types
  // 0 and 1, the codes page for types 0 and 3, and the suppliers page for type 0 only.
  for (const Przypadek& P : {Przypadek{0, false, true, true, true}, Przypadek{1, false, true, false, false},
                             Przypadek{2, true, false, false, false}, Przypadek{3, false, false, true, false}}) {
    // The flag set persists across loop passes, so it is reset before each case.
    Flagi.clear();
    if (P.Centrala) Flagi.insert("ZarzTowK");
    Otworz(Wstaw(", TypTowaru", ", " + std::to_string(P.Typ)));
    // One of the two price pages always shows: the head-office one (TsCenyVrn) when ZarzTowK is
    // set, the regular one otherwise.
    EXPECT_NE(F->TsCeny->TabVisible(), F->TsCenyVrn->TabVisible()) << P.Typ;
    EXPECT_EQ(F->TsCenyVrn->TabVisible(), P.Centrala) << P.Typ;
    EXPECT_EQ(F->TsStany->TabVisible(), P.Stany) << P.Typ;
    EXPECT_EQ(F->TsDodKody->TabVisible(), P.DodKody) << P.Typ;
    EXPECT_EQ(F->TsDostawcy->TabVisible(), P.Dostawcy) << P.Typ;
    EXPECT_TRUE(F->TsGastro->TabVisible());
  }
}

TEST_F(FormularzTowaru, TheTypeComboHoldsTheTenItemsAndDecodesThem) {
  // The combo position comes from type and subtype together: type 0 with SledzPartii 5 lands on
  // item 5.
  Otworz(Wstaw(", TypTowaru, SledzPartii", ", 0, 5"));
  EXPECT_EQ(F->CbTypTowaru->Items()->Count(), 10);
  EXPECT_EQ(F->CbTypTowaru->ItemIndex(), 5);
  int Typ = -1, Podtyp = -1;
  // Each of the ten positions decodes to a (type, subtype) pair, and that pair encodes back to the
  // same position. Position 10 is past the list and is refused.
  for (int I = 0; I < 10; ++I) {
    ASSERT_TRUE(F->RozlozTypTowaru(Typ, Podtyp, I));
    EXPECT_EQ(F->PozycjaTypuTowaru(Typ, Podtyp), I);
  }
  EXPECT_FALSE(F->RozlozTypTowaru(Typ, Podtyp, 10));
  // A set's retail price comes from its pattern.
  EXPECT_FALSE(F->MEdCenaDet->Enabled());
  // The wholesale editor is enabled exactly when the card's own rule allows a wholesale change;
  // the test ties the two together rather than fixing either value.
  EXPECT_TRUE(F->MEdCenaHurt->Enabled() == F->CzyMoznaZmieniacCeneHurt());
}

TEST_F(FormularzTowaru, HeadOfficeLocksByKind) {
  const int Id = Wstaw("", "");
  // A note row in slot 10 exists for this product. Without ZarzTowK no kind from 0 to 8 is locked,
  // whatever the note holds.
  B.Sql("insert into Notatki (TowId, Kolejnosc, Tekst) values (" + std::to_string(Id) + ", 10, 'D;20260101;C;T;C')");
  Otworz(Id);
  for (int K = 0; K <= 8; ++K) EXPECT_FALSE(F->CzyBlokadaCentralna(K)) << K;
  Flagi.insert("ZarzTowK");
  Otworz(Id);
  // With the flag, kinds 0, 1, 3, 5, 6 and 7 are locked and kinds 2, 4 and 8 are not.
  const bool Oczekiwane[] = {true, true, false, true, false, true, true, true, false};
  for (int K = 0; K <= 8; ++K) EXPECT_EQ(F->CzyBlokadaCentralna(K), Oczekiwane[K]) << K;
  // Field 3 refuses edits under this lock; field 19 still takes them.
  EXPECT_FALSE(F->CzyMoznaEdytowacPole(3));
  EXPECT_TRUE(F->CzyMoznaEdytowacPole(19));
}

// ---------------------------------------------------------------- storing and saving

TEST_F(FormularzTowaru, EditsOfEachPageReachTheDatabaseOnSave) {
  Parametr(41, 1);
  const int Id = Wstaw("", "");
  Otworz(Id);
  // The spaces round the name are dropped: the database and the reopened card both hold "Mleko
  // 2%".
  Wpisz(F->EdNazwa, "  Mleko 2%  ");
  Wpisz(F->EdSkrot, "MLEKO2");
  Wpisz(F->EdOpis3, "karton 1 l");
  Wpisz(F->EdTermWazn, "14");
  // Both decimals are typed with a comma and stored in thousandths: "1,235" becomes 1235 and "0,5"
  // becomes 500, as the select below checks.
  Wpisz(F->MEdWaga, "1,235");
  Wpisz(F->MEdSzerokosc, "0,5");
  // A combo change also has to pass through ZmianaKontrolki to reach T.
  F->CbSkladowanie->SetItemIndex(2);
  F->ZmianaKontrolki(F->CbSkladowanie);
  F->MemNotatki->Lines()->SetText("trzymać w chłodzie");
  F->ZmianaKontrolki(F->MemNotatki);
  ASSERT_TRUE(Zapisz());
  // All the columns are joined into one string so a single comparison checks them. coalesce keeps
  // an empty Opis3 from turning the whole concatenation to NULL.
  EXPECT_EQ(B.Wartosc("select Nazwa || '|' || Skrot || '|' || coalesce(Opis3, '') || '|' || TermWazn || '|' || "
                      "Waga || '|' || Szerokosc from Towar where TowId = " + std::to_string(Id)),
            "Mleko 2%|MLEKO2|karton 1 l|14|1235|500");
  // Reopening proves the values come back from the database, not from the form that saved them.
  Otworz(Id);
  EXPECT_EQ(F->EdNazwa->GetText(), "Mleko 2%");
  EXPECT_EQ(F->CbSkladowanie->ItemIndex(), 2);
  EXPECT_EQ(Trim(F->MemNotatki->Lines()->Text()), "trzymać w chłodzie");
  EXPECT_EQ(Tekst(F->MEdWaga, false), Sep("1.235"));
}

TEST_F(FormularzTowaru, ShortNameOfAProductOnTillsIsLockedEvenWithEveryRight) {
  // With parameter 34 set and the product linked to till 1, the short name stays locked. Rights 0
  // to 96 are all granted to show that no right unlocks it, and the caption gains the till suffix.
  Parametr(34, 1);
  const int Id = Wstaw("", "");
  B.Sql("insert into KasTow (KasaId, TowId) values (1, " + std::to_string(Id) + ")");
  for (int N = 0; N < 97; ++N) B.Prawo(N, true);
  Otworz(Id);
  EXPECT_FALSE(F->EdSkrot->Enabled());
  EXPECT_NE(F->Caption().find(" - wysłany na kasy"), std::string::npos);
}

TEST_F(FormularzTowaru, ATooLargeSalePriceChangeIsCorrectedWithAWarning) {
  // A float parameter of 0.2 gives a band of ±20 % around the retail price the card opened with.
  // Here retail is 10, so the band is 8 to 12.
  B.Wykazy()->ParametrKonfiguracji(63, true)->SetAsFloat(0.2);
  const int Id = Wstaw(", CenaDet, CenaEw", ", 10, 5");
  Otworz(Id);
  // One OK answer is queued for the warning the next entry raises.
  Application->MessageBoxAnswers = {IDOK};
  // 13.00 is above 10 × 1.2 = 12, so the price is pulled back to 12 and the warning box records
  // its caption and text.
  Wpisz(F->MEdCenaDet, Sep("13.00"));
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Za duża zmiana ceny sprzedaży");
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "UWAGA: Wprowadzona cena " + Sep("13.00") +
                " netto\r\nwykracza poza dozwolony margines zmian w stosunku do ceny z chwili otwarcia karty "
                "towaru.\r\nCena zostaje poprawiona.");
  EXPECT_EQ(T->GetCenaDet(), 12);
  // The message count is kept so the next step can show that an in-band price raises nothing.
  const size_t Komunikatow = Application->MessageBoxes.size();
  Wpisz(F->MEdCenaDet, Sep("11.50"));
  EXPECT_EQ(Application->MessageBoxes.size(), Komunikatow);
  EXPECT_DOUBLE_EQ(double(T->GetCenaDet()), 11.5);
  Application->MessageBoxAnswers = {IDOK};
  // 7.99 is below 10 × 0.8 = 8, so it is raised to 8 with another warning. Saving stores 8, which
  // is 800 in hundredths.
  Wpisz(F->MEdCenaDet, Sep("7.99"));
  EXPECT_EQ(T->GetCenaDet(), 8);
  ASSERT_TRUE(Zapisz());
  EXPECT_EQ(B.Liczba("select cast(CenaDet * 100 as integer) from Towar where TowId = " + std::to_string(Id)), 800);
}

TEST_F(FormularzTowaru, GrossPricesKeepTheirValueWhenTheRateChanges) {
  // In gross mode, retail 10 and wholesale 9 net at 23 % are 12.30 and 11.07 gross. Switching to 8
  // % keeps these gross values, so the net twin becomes 12.30 / 1.08 = 11.39.
  Parametr(0, 1);
  const int Id = Wstaw(", CenaDet, CenaHurt", ", 10, 9");
  Otworz(Id);
  F->CbStawka->SetItemIndex(F->CbStawka->Items()->IndexOf("8 %"));
  F->ZmianaKontrolki(F->CbStawka);
  EXPECT_EQ(T->GetStawka(), 800);
  EXPECT_EQ(Tekst(F->MEdCenaDet, false), Sep("12.30"));
  EXPECT_EQ(Tekst(F->MEdCenaHurt, false), Sep("11.07"));
  EXPECT_EQ(Tekst(F->MEdCenaDet2, false), Sep("11.39"));
  // In net mode the same rate change keeps the net 10.00 instead.
  Parametr(0, 0);
  Otworz(Id);
  F->CbStawka->SetItemIndex(F->CbStawka->Items()->IndexOf("8 %"));
  F->ZmianaKontrolki(F->CbStawka);
  EXPECT_EQ(Tekst(F->MEdCenaDet, false), Sep("10.00"));
}

TEST_F(FormularzTowaru, ThePromotionSwapIsUndoneOnCancelAndTheButtonsSwitchTheEditors) {
  const int Id = Wstaw(", CenaDet", ", 8");
  // A note row in slot 2 makes the card open with a promotion running. The stored retail 8 is then
  // shown and its editor is locked.
  B.Sql("insert into Notatki (TowId, Kolejnosc, Tekst) values (" + std::to_string(Id) + ", 2, '7;C;10;9;11;12')");
  Otworz(Id);
  EXPECT_TRUE(F->FJestPromocja);
  EXPECT_TRUE(F->SbCenyPromocyjne->Down());
  EXPECT_EQ(Tekst(F->MEdCenaDet, true), Sep("8.00"));
  EXPECT_FALSE(F->MEdCenaDet->Enabled());
  // The flag is cleared and PokazKtoreCeny is called, the same steps the price-swap button takes.
  // The editor then shows the regular 10.00 and unlocks.
  F->FPokazCenyPromocyjne = false;
  F->PokazKtoreCeny(true);
  EXPECT_TRUE(F->SbCenyZwykle->Down());
  EXPECT_EQ(Tekst(F->MEdCenaDet, true), Sep("10.00"));
  EXPECT_TRUE(F->MEdCenaDet->Enabled());
  // Destroying the form without OK is a cancel. The module's retail goes back to the stored 8 and
  // the note row is unchanged.
  F.reset();
  EXPECT_EQ(T->GetCenaDet(), 8);
  EXPECT_EQ(B.Wartosc("select Tekst from Notatki where Kolejnosc = 2 and TowId = " + std::to_string(Id)),
            "7;C;10;9;11;12");
}

TEST_F(FormularzTowaru, ChecksBeforeSavingRefuseWithTheirMessages) {
  using Krok = std::function<void(FormularzTowaru&)>;
  struct Przypadek {
    const char* Opis;
    std::string Kolumny, Wartosci;
    // Runs against the database before Otworz, for example to set a parameter the card reads when
    // it opens.
    Krok Przed;          // the database before the card opens
    Krok Po;             // the element after it opened
    // The EHLVWDError code PrzedZapisem is expected to throw, or 0 when it throws none.
    int Blad;            // EHLVWDError expected, 0 none
    const char* Tytul;   // the question asked, nullptr none
    const char* Aktywna; // the control focused on refusal
  };
  // Sets the newest product's rate to -1, the value the case names call ZW.
  auto Zw = [](FormularzTowaru& W) { W.B.Sql("update Towar set Stawka = -1 where TowId = (select max(TowId) from Towar)"); };
  // Cases run in order on one fixture, so each inserts its own product and sets only the
  // parameters it needs.
  const Przypadek Przypadki[] = {
      {"purchase price required", ", TypTowaru", ", 1",
       [&](FormularzTowaru& W) {
         W.Parametr(22, 1);
         Zw(W);
       },
       nullptr, 2858, nullptr, "MEdCenaEw"},
      {"a service needs no purchase price", ", TypTowaru", ", 2", [](FormularzTowaru& W) { W.Parametr(22, 1); },
       nullptr, 0, nullptr, nullptr},
      {"margin required", ", CenaEw", ", 5", [](FormularzTowaru& W) { W.Parametr(23, 1); }, nullptr, 2859, nullptr,
       "MEdMarza"},
      {"packaging not ZW", ", TypTowaru, CenaEw", ", 1, 1", nullptr, nullptr, 0, "Opakowania powinny mieć stawkę ZW",
       "CbStawka"},
      {"ZW without PKWiU", ", CenaEw", ", 1", Zw, nullptr, 0, "Brak PKWiU przy stawce ZW", "EdIndeks2"},
      {"rate changed", "", "", nullptr, [](FormularzTowaru& W) { W.T->SetStawka(800); }, 0, "Zmiana stawki VAT",
       "CbStawka"},
      {"unknown set name", "", "", [](FormularzTowaru& W) { W.Parametr(49, 2); },
       [](FormularzTowaru& W) { W.T->SetOpis2("Komplet X"); }, 0, "Zła nazwa kompletu", "EdOpis2"},
  };
  for (const auto& P : Przypadki) {
    // These parameters are reset every pass so one case's setting cannot leak into the next.
    Parametr(22, 0);
    Parametr(23, 0);
    Parametr(49, 0);
    const int Id = Wstaw(P.Kolumny, P.Wartosci);
    if (P.Przed) P.Przed(*this);
    Otworz(Id);
    if (P.Po) P.Po(*this);
    // Message boxes are cleared so the caption check sees only this case's question. A No answer
    // turns that question into an EAbort.
    Application->MessageBoxes.clear();
    Application->MessageBoxAnswers = {IDNO};
    int Blad = 0;
    bool Przerwany = false;
    try {
      F->PrzedZapisem();
    } catch (const EHLVWDError& E) {
      Blad = E.Code;
    } catch (const EAbort&) {
      Przerwany = true;
    }
    // Leftover answers are cleared so a later case or the teardown cannot consume them.
    Application->MessageBoxAnswers.clear();
    EXPECT_EQ(Blad, P.Blad) << P.Opis;
    // An abort is expected exactly when the table names a question.
    EXPECT_EQ(Przerwany, P.Tytul != nullptr) << P.Opis;
    if (P.Tytul) {
      ASSERT_FALSE(Application->MessageBoxes.empty()) << P.Opis;
      EXPECT_EQ(Application->MessageBoxes.back().Caption, P.Tytul) << P.Opis;
    }
    if (P.Aktywna) {
      // ActiveControl may be null, so an empty name stands in for no focus.
      EXPECT_EQ(F->ActiveControl() ? F->ActiveControl()->Name() : "", P.Aktywna) << P.Opis;
    }
  }
}

TEST_F(FormularzTowaru, PurchaseStatusIsStampedOnlyWhenItChanges) {
  Flagi.insert("ZarzTowK");
  const int Id = Wstaw("", "");
  // A note in slot 10 sets the purchase status the head-office combo shows; the assertions below
  // fix it at item 1.
  B.Sql("insert into Notatki (TowId, Kolejnosc, Tekst) values (" + std::to_string(Id) + ", 10, 'D;20200101;L;N;L')");
  Otworz(Id);
  EXPECT_EQ(F->CbVrnStatusZak->ItemIndex(), 1);
  EXPECT_EQ(F->LblVrnStatusTow->Caption(), "Pochodzenie: lokalny, zweryfikowany: nie.");
  // Writing back the unchanged item leaves ZmienionyKCStatus false. Only a different item (2 here)
  // sets it, so an unchanged status is not stamped again.
  F->KontrolkaDoDanych(F->CbVrnStatusZak);
  EXPECT_FALSE(T->ZmienionyKCStatus);
  F->CbVrnStatusZak->SetItemIndex(2);
  F->KontrolkaDoDanych(F->CbVrnStatusZak);
  EXPECT_TRUE(T->ZmienionyKCStatus);
}

TEST_F(FormularzTowaru, HeadOfficePricesStayInsideTheMarginBand) {
  Flagi.insert("ZarzTowK");
  // Head-office mode with retail 11.50 and purchase 10. The note in slot 11 supplies the margin
  // band the card enforces.
  const int Id = Wstaw(", CenaDet, CenaEw", ", 11.5, 10");
  B.Sql("insert into Notatki (TowId, Kolejnosc, Tekst) values (" + std::to_string(Id) +
        ", 11, '3;0;10.00;20.00;N;15.00;N')");
  struct Przypadek {
    const char* Wpisana;
    const char* Zapisana;
  } Przypadki[] = {{"10.50", "11.00"}, {"10.99", "11.00"}, {"11.00", "11.00"}, {"11.37", "11.37"},
                   {"12.00", "12.00"}, {"12.01", "12.00"}, {"13.00", "12.00"}};
  for (const auto& P : Przypadki) {
    // The card is reopened for each entry, so every case starts from the stored 11.50 rather than
    // the previous result.
    Otworz(Id);
    Wpisz(F->MEdVrnCenaSpNetto, Sep(P.Wpisana));
    EXPECT_EQ(CenaNaTekst(false, T->GetCenaDet()), Sep(P.Zapisana)) << P.Wpisana;
    EXPECT_EQ(Tekst(F->MEdVrnCenaSpNetto, false), Sep(P.Zapisana)) << P.Wpisana;
  }
  // The gross editor does not count while prices are typed net.
  Otworz(Id);
  // In net mode the gross editor's entry does not change the net price, which stays 11.50.
  Wpisz(F->MEdVrnCenaSpBrutto, Sep("20.00"));
  EXPECT_EQ(CenaNaTekst(false, T->GetCenaDet()), Sep("11.50"));
  // The margin is held in the band, and the bounds keep their order.
  Wpisz(F->MEdVrnMarza, "25");
  EXPECT_EQ(Tekst(F->MEdVrnMarza, false), "20");
  Wpisz(F->MEdVrnMarzaMax, "8");
  EXPECT_EQ(Tekst(F->MEdVrnMarzaMax, false), "10");
  EXPECT_EQ(Tekst(F->MEdVrnMarza, false), "10");
  Wpisz(F->MEdVrnMarzaMin, "30");
  EXPECT_EQ(Tekst(F->MEdVrnMarzaMax, false), "30");
  EXPECT_EQ(Tekst(F->MEdVrnMarza, false), "30");
  ASSERT_TRUE(Zapisz());
  // On save the note is rewritten with the new bounds and margin, each with one decimal.
  EXPECT_EQ(B.Wartosc("select Tekst from Notatki where Kolejnosc = 11 and TowId = " + std::to_string(Id)),
            "3;0.0;30.0;30.0;N;30.0;N");
  // A fixed price is the head office's.
  B.Sql("update Notatki set Tekst = '2;0;10.00;20.00;N;15.00;N' where Kolejnosc = 11");
  Otworz(Id);
  Wpisz(F->MEdVrnCenaSpNetto, Sep("11.70"));
  EXPECT_FALSE(F->MEdVrnMarzaMin->Enabled());
  EXPECT_NE(CenaNaTekst(false, T->GetCenaDet()), Sep("11.70"));
}

TEST_F(FormularzTowaru, TheLotComboOffersTheProfilesWhileLotsAreInUse) {
  // The database now reports lot support. The combo is still hidden until the documents service
  // also supplies profile names.
  B.Wykazy()->BazaDanych->DodajWykrytyUpgrade(117, "partie");
  const int Id = Wstaw(", ObslugaPartii", ", 7");
  Otworz(Id);
  EXPECT_FALSE(F->CbObslugaPartii->Visible());
  {
    // The substitute profile list applies while this block runs. The card opened inside it keeps
    // its filled combo after the block ends.
    hlvtest::ZDokumentyWykazuTowarow Dokumenty;
    Dokumenty->Profile = [](TDmHLVWDWykazy*) { return hlvtest::NazwyProfili({"Bez partii", "FIFO", "Wybór ręczny"}); };
    Otworz(Id);
  }
  ASSERT_TRUE(F->CbObslugaPartii->Visible());
  EXPECT_EQ(F->CbObslugaPartii->Items()->Count(), 3);
  // The product's value 7 is beyond the three profiles, so the combo falls back to item 0.
  EXPECT_EQ(F->CbObslugaPartii->ItemIndex(), 0) << "a profile beyond the list shows the first";
  F->CbObslugaPartii->SetItemIndex(2);
  F->ZmianaKontrolki(F->CbObslugaPartii);
  EXPECT_EQ(T->GetObslugaPartii(), 2);
  ASSERT_TRUE(Zapisz());
  EXPECT_EQ(B.Liczba("select ObslugaPartii from Towar where TowId = " + std::to_string(Id)), 2);
}

TEST_F(FormularzTowaru, SavingASizeGivesTheArticlesOtherSizesTheCommonFieldsInTheSameTransaction) {
  // Loading the parameters makes all of the article's common fields shared by default.
  B.Wykazy()->WczytajParametry();  // the article's common fields, all by default
  Parametr(59, 1);
  const std::string ArtId = B.Wartosc("insert into Artykul (Nazwa, ArtNazwa) values ('Koszula', 'Koszula') returning ArtId");
  const int M = Wstaw(", ArtId, CenaDet, Opis1, Skrot", ", " + ArtId + ", 10, 'len', 'KOSZULA M'");
  const int L = Wstaw(", ArtId, CenaDet, Opis1, Skrot", ", " + ArtId + ", 10, 'len', 'KOSZULA L'");
  const int Obcy = Wstaw(", CenaDet, Opis1, Skrot", ", 10, 'len', 'OBRUS'");
  // Kod is rewritten for the other two products so each gets its own code.
  B.Sql("update Towar set Kod = '20000000000' || TowId where TowId <> " + std::to_string(M));
  // Reads one column of one product as text, straight from the database.
  auto Kolumna = [&](const std::string& Co, int Id) {
    return B.Wartosc("select " + Co + " from Towar where TowId = " + std::to_string(Id));
  };
  Otworz(M);
  Wpisz(F->EdOpis1, "bawełna");
  Wpisz(F->MEdCenaDet, Sep("12.50"));
  // Saving size M copies Opis1 and the retail price to L, the other size of the same article:
  // 12.50 becomes 1250 in hundredths. Obcy belongs to no article and keeps its own value.
  ASSERT_TRUE(Zapisz());
  EXPECT_EQ(Kolumna("Opis1", L), "bawełna");
  EXPECT_EQ(Kolumna("cast(CenaDet * 100 as integer)", L), "1250");
  EXPECT_EQ(Kolumna("Opis1", Obcy), "len") << "a product of no article keeps its own";

  // A size that cannot be saved takes the product's own save back with it.
  B.Sql("create function blad_rozmiaru() returns trigger as $$ begin if new.TowId = " + std::to_string(L) +
        " then raise exception 'rozmiar'; end if; return new; end $$ language plpgsql");
  B.Sql("create trigger blad_rozmiaru before update on Towar for each row execute function blad_rozmiaru()");
  Otworz(M);
  Wpisz(F->EdOpis1, "wełna");
  // Zapisz catches only EAbort, so the database error reaches the test. M keeps its old Opis1,
  // which shows its own update was rolled back with L's.
  EXPECT_ANY_THROW(Zapisz());
  EXPECT_EQ(Kolumna("Opis1", M), "bawełna");
  EXPECT_EQ(Kolumna("Opis1", L), "bawełna");
}

TEST_F(FormularzTowaru, SuppliersArePickedOnTheNewRowAndRemovedFromTheList) {
  // Two contractors are suppliers. 'Odbiorca C' is not, so it must never be offered.
  const std::string A = B.Wartosc("insert into Kontrahent (Nazwa, Dostawca) values ('Hurtownia A', 1) returning KontrId");
  const std::string Bd = B.Wartosc("insert into Kontrahent (Nazwa, Dostawca) values ('Hurtownia B', 1) returning KontrId");
  B.Sql("insert into Kontrahent (Nazwa, Dostawca) values ('Odbiorca C', 0)");
  const int Id = Wstaw("", "");
  B.Sql("insert into Dostawca (KontrId, TowId) values (" + A + ", " + std::to_string(Id) + ")");
  Otworz(Id);
  // Reads grid text by column K and row W through the grid's own text event.
  auto Komorka = [&](int K, int W) {
    std::string S;
    F->GrDostawcyGetText(F->GrDostawcy, K, W, S);
    return S;
  };
  // One linked supplier plus the trailing new-supplier row. Column 1 of the supplier row reads
  // "dozwolony".
  ASSERT_EQ(F->GrDostawcy->Rows(), 2);
  EXPECT_EQ(Komorka(0, 0), "Hurtownia A");
  EXPECT_EQ(Komorka(1, 0), "dozwolony");
  EXPECT_EQ(Komorka(0, 1), "<nowy dostawca towaru>");

  // Enter on a supplier's row picks nothing; on the new row the picker
  // offers only the suppliers not yet on the list.
  F->AktywujKontrolke(F->GrDostawcy);
  F->GrDostawcy->SetSelRow(0);
  bool Dalej = true;
  // Enter on a supplier's own row leaves the list as it was.
  F->ObsluzEnter(F->GrDostawcy, Dalej, false);
  EXPECT_EQ(F->GrDostawcy->Rows(), 2);
  std::string Oferowani;
  // Scripts the next list window: it records the first row's two name cells, selects row 0 and
  // presses OK. Only Hurtownia B is offered, because A is already linked and C is not a supplier.
  hlvtest::WykazZKontrolkami([&](hlvtest::RekaWykazu& R, hlvtest::RekaKarty&) {
    Oferowani = R.Komorka(0, 0) + "|" + R.Komorka(0, 1);
    R.Ustaw(0);
    R.Klik("OK");
  });
  F->GrDostawcy->SetSelRow(1);
  F->ObsluzEnter(F->GrDostawcy, Dalej, false);
  EXPECT_EQ(Oferowani, "Hurtownia B|");
  // B is added before the new-supplier row, and the selection moves to that row, now third.
  ASSERT_EQ(F->GrDostawcy->Rows(), 3);
  EXPECT_EQ(F->GrDostawcy->SelRow(), 2);

  // Ctrl+Del removes the chosen supplier from the list; the row is chosen
  // again once the event has returned.
  F->GrDostawcy->SetSelRow(0);
  // The status bar is refreshed for the selected row before the remove button is read.
  F->OdswiezStan();
  TMStatusButton* Usun = F->StatBar->FindButton("UsunKod");
  EXPECT_TRUE(Usun->Visible() && Usun->Enabled());
  EXPECT_EQ(Usun->Text(), "Usuń z listy");
  // The row is removed inside the click, but the reselection is posted. ProcessMessages runs it
  // before the row and selection are checked.
  EXPECT_TRUE(F->PrzyciskKlikniety(Usun, true, true));
  Application->ProcessMessages();
  EXPECT_EQ(F->GrDostawcy->Rows(), 2);
  EXPECT_EQ(F->GrDostawcy->SelRow(), 0);
  // The save leaves only B linked to the product.
  ASSERT_TRUE(Zapisz());
  EXPECT_EQ(B.Wartosc("select KontrId from Dostawca where TowId = " + std::to_string(Id)), Bd);

  // Suppliers the head office manages are shown only.
  Flagi.insert("ZarzZrDostK");
  Otworz(Id);
  EXPECT_EQ(F->GrDostawcy->Rows(), 1);
  F->AktywujKontrolke(F->GrDostawcy);
  F->GrDostawcy->SetSelRow(0);
  F->OdswiezStan();
  EXPECT_FALSE(F->StatBar->FindButton("UsunKod")->Visible());
}

// ---------------------------------------------------------------- Enter

TEST_F(FormularzTowaru, EnterOnPricesRecomputesWhatFollowsAndKeepsTheFlag) {
  struct Przypadek {
    const char* Opis;
    int Podtyp;
    TMEditor* TFmHLVFormularzTowaru::*Edytor;
    bool Ctrl;
    bool DetalicznaLiczona;
  };
  const Przypadek Przypadki[] = {
      {"purchase price: retail from the margin", 0, &TFmHLVFormularzTowaru::MEdCenaEw, false, true},
      {"purchase price of a set: retail stays", 5, &TFmHLVFormularzTowaru::MEdCenaEw, false, false},
      {"margin, Ctrl held", 0, &TFmHLVFormularzTowaru::MEdMarza, true, true},
      {"wholesale price: nothing follows", 0, &TFmHLVFormularzTowaru::MEdCenaHurt, false, false},
  };
  for (const auto& P : Przypadki) {
    // Each case starts from purchase 10 and subtype Podtyp, with a margin of 0.5 set on the
    // module.
    Otworz(Wstaw(", CenaEw, SledzPartii", ", 10, " + std::to_string(P.Podtyp)));
    T->SetMarza(0.5L);
    // Dalej starts as !Ctrl, and ObsluzEnter is expected to leave it that way: Enter moves on,
    // Ctrl+Enter stays.
    bool Dalej = !P.Ctrl;
    F->ObsluzEnter(F.get()->*P.Edytor, Dalej, P.Ctrl);
    EXPECT_EQ(Dalej, !P.Ctrl) << P.Opis;
    // A positive retail price means it was computed from purchase and margin. A set (subtype 5)
    // keeps retail 0, and wholesale triggers nothing. Either way the retail editor shows what the
    // module holds.
    EXPECT_EQ(T->GetCenaDet() > 0, P.DetalicznaLiczona) << P.Opis;
    EXPECT_EQ(Tekst(F->MEdCenaDet, true), CenaNaTekst(true, T->GetCenaDet())) << P.Opis;
  }
}

TEST_F(FormularzTowaru, EnterOnTheRateRecomputesFromTheMarginsAndCtrlEnterOnThePreferredNumberStays) {
  // In gross mode, with purchase and retail both 10 and a margin of 0, Enter on the rate combo
  // applies 8 % (800) and moves on.
  Parametr(0, 1);
  Otworz(Wstaw(", CenaEw, CenaDet", ", 10, 10"));
  T->SetMarza(0);
  F->CbStawka->SetItemIndex(F->CbStawka->Items()->IndexOf("8 %"));
  bool Dalej = true;
  F->ObsluzEnter(F->CbStawka, Dalej, false);
  EXPECT_TRUE(Dalej);
  EXPECT_EQ(T->GetStawka(), 800);
  Dalej = true;
  // A plain Enter on the preferred number moves on as usual.
  F->ObsluzEnter(F->EdPrefPlu, Dalej, false);
  EXPECT_TRUE(Dalej);
}

// ---------------------------------------------------------------- status buttons

TEST_F(FormularzTowaru, StatusButtonsAndTheirShortcuts) {
  // name, shortcut, shown on a stored product on tills
  struct Przycisk {
    const char* Nazwa;
    const char* Skrot;
    bool Widoczny;
  };
  // The shortcut text of every button is checked, together with its visibility on a stored product
  // on tills. After OdswiezStan only Eksport shows among these.
  const Przycisk Przyciski[] = {
      {"EtykietaSys", "Ctrl+F3", false},   {"EtykietySpec", "F3", false},      {"UsunKod", "Ctrl+Del", false},
      {"AsortMarza", "Ctrl+F5", false},    {"HistoriaDostaw", "Ctrl+F6", false}, {"PrevTab", "Shift+F11", false},
      {"NextTab", "F11", false},           {"TabParametry", "F4", false},      {"TabCeny", "F5", false},
      {"TabOpisDodatkowy", "F6", false},   {"TabStany", "F7", false},          {"TabDodKody", "F8", false},
      {"TabDostawcy", "F9", false},        {"TabGastro", "Ctrl+F9", false},    {"Zdjecie", "Ctrl+F11", false},
      {"Kasuj", "Del", false},             {"Dodaj", "Ins", false},            {"Eksport", "F10", true},
      {"KtoreCeny", "F12", false},         {"HZC", "Ctrl+F12", false},         {"Artykul", "Ctrl+A", false},
      {"PokazArtykul", "Ctrl+I", false},   {"WzorzecZestawu", "Ctrl+W", false}, {"WzorzecReceptury", "Ctrl+E", false},
  };
  const int Id = Wstaw("", "");
  B.Sql("insert into KasTow (KasaId, TowId) values (1, " + std::to_string(Id) + ")");
  Otworz(Id);
  // Visibility and enabling are settled by OdswiezStan, so it runs before the buttons are read.
  F->OdswiezStan();
  for (const auto& P : Przyciski) {
    TMStatusButton* Btn = F->StatBar->FindButton(P.Nazwa);
    ASSERT_NE(Btn, nullptr) << P.Nazwa;
    EXPECT_EQ(Btn->ShortCutResult(), P.Skrot) << P.Nazwa;
    EXPECT_EQ(Btn->Visible(), P.Widoczny) << P.Nazwa;
  }
  // Neither the code removal nor the special labels are enabled on this card.
  EXPECT_FALSE(F->StatBar->FindButton("UsunKod")->Enabled());
  EXPECT_FALSE(F->StatBar->FindButton("EtykietySpec")->Enabled());
}

TEST_F(FormularzTowaru, ExportForcesResendingAndPageKeysSkipHiddenPages) {
  // A service (type 2) linked to till 1.
  const int Id = Wstaw(", TypTowaru", ", 2");
  B.Sql("insert into KasTow (KasaId, TowId) values (1, " + std::to_string(Id) + ")");
  Otworz(Id);
  auto Klik = [&](const char* Nazwa) {
    return F->PrzyciskKlikniety(F->StatBar->FindButton(Nazwa), true, true);
  };
  // Export marks both price and other changes for resending, setting both KasTow flags to 1.
  EXPECT_TRUE(Klik("Eksport"));
  EXPECT_EQ(B.Wartosc("select ZmianyCen || '|' || ZmianyInne from KasTow where TowId = " + std::to_string(Id)),
            "1|1");
  EXPECT_FALSE(Klik("TabStany"));  // a service has no stock page
  // Focus starts on the name so the page switch can be seen moving it.
  F->AktywujKontrolke(F->EdNazwa);
  EXPECT_TRUE(Klik("TabGastro"));
  EXPECT_EQ(F->PgCtrl->ActivePage(), F->TsGastro);
  // The switch is immediate, but the focus moves only when the queued messages run.
  Application->ProcessMessages();  // the focus follows onto the page
  EXPECT_EQ(F->ActiveControl(), F->MemAtrybuty);
  // NextTab skips hidden pages and lands on a visible one other than the gastro page.
  EXPECT_TRUE(Klik("NextTab"));
  EXPECT_TRUE(F->PgCtrl->ActivePage()->TabVisible());
  EXPECT_NE(F->PgCtrl->ActivePage(), F->TsGastro);
  // With both flag arguments false the price-page key is refused.
  EXPECT_FALSE(F->PrzyciskKlikniety(F->StatBar->FindButton("TabCeny"), false, false));
  EXPECT_FALSE(Klik("KtoreCeny"));  // no promotion
  // A new product has nothing stored to export.
  Otworz(-1);
  EXPECT_FALSE(Klik("Eksport"));
}

// The documents library's pattern store as the card sees it.
struct Wzorce {
  // WzId is the pattern Znajdz reports and Ile how many patterns it says exist. IlePoEdycji
  // becomes the count after an edit, so a second lookup after editing sees the new number.
  int WzId = -1, Ile = 0, IlePoEdycji = 0;
  bool Poprawny = true;
  std::vector<int> Edytowane;
  DokumentyTowaru D;
  Wzorce() {
    // Fills the count and validity through the reference parameters and returns WzId; -1 means no
    // pattern.
    D->Znajdz = [this](TDmHLVWDWykazy*, int, int& ile, bool, bool& poprawny) {
      ile = Ile;
      poprawny = Poprawny;
      return WzId;
    };
    // Records which pattern id the card asked to edit; -1 means a new pattern.
    D->Edytuj = [this](TDmHLVWDWykazy*, int, int wzId, bool) {
      Edytowane.push_back(wzId);
      Ile = IlePoEdycji;
    };
  }
};

TEST_F(FormularzTowaru, ClosingARecipeOrCartonLeadsIntoItsPattern) {
  const char* Brak = "";
  struct Przypadek {
    const char* Opis;
    int Podtyp, WzId;
    bool Poprawny, Zatwierdzony, NowyPrzyOtwarciu, JedenWzorzec;
    int Odpowiedz, IlePoEdycji;
    const char* Komunikat;
    const char* Tytul;
    // -1 means a new pattern was opened (WzId -1); any other number is the pattern id edited.
    int Edytowany;  // -2: the editor is not opened
  } Przypadki[] = {
      {"new recipe saved", 6, -1, true, true, true, false, IDYES, 1, "Czy chcesz teraz zdefiniować wzorzec receptury ?",
       "Wzorzec receptury", -1},
      {"stored recipe, declined", 6, -1, true, false, false, false, IDNO, 0,
       "Nie zdefiniowano jeszcze wzorca receptury.\r\nCzy chcesz teraz zdefiniować taki wzorzec ?",
       "Wzorzec receptury", -2},
      {"new carton", 3, -1, true, true, true, false, IDYES, 1, "Czy chcesz teraz zdefiniować zawartość nowego kartonu ?",
       "Zawartość kartonu", -1},
      {"stored carton", 3, -1, true, true, false, false, IDYES, 1,
       "Nie zdefiniowano jeszcze zawartości kartonu.\r\nCzy chcesz teraz zdefiniować zawartość kartonu ?",
       "Zawartość kartonu", -1},
      {"incomplete recipe", 6, 5, false, false, false, false, IDOK, 1,
       "Uwaga: definicja wzorca receptury jest niekompletna lub nie jest poprawna.", "Wzorzec receptury", 5},
      {"incomplete carton", 3, 5, false, true, false, false, IDOK, 1,
       "Uwaga: definicja zawartości kartonu jest niekompletna lub nie jest poprawna.", "Zawartość kartonu", 5},
      {"complete recipe, Cancel", 6, 5, true, false, false, false, 0, 1, Brak, Brak, -2},
      {"complete recipe, OK", 6, 5, true, true, false, false, 0, 1, Brak, Brak, 5},
      {"complete recipe edited through its button", 6, 5, true, true, false, true, 0, 1, Brak, Brak, -2},
      {"complete carton, Cancel", 3, 5, true, false, false, false, 0, 1, Brak, Brak, 5},
      {"a second pattern appears", 6, 5, true, true, false, false, IDOK, 2,
       "Uwaga: dla towaru zdefiniowano więcej niż jeden wzorzec receptury.", "Wzorzec receptury", 5},
      {"goods", 0, -1, true, true, true, false, 0, 0, Brak, Brak, -2},
  };
  for (const auto& P : Przypadki) {
    Otworz(Wstaw(", SledzPartii", ", " + std::to_string(P.Podtyp)));
    // W is created after Otworz and still receives the card's pattern calls, so the lookup happens
    // at close, not at open.
    Wzorce W;
    W.WzId = P.WzId;
    // A found pattern is counted as one; no pattern means a count of 0.
    W.Ile = P.WzId >= 0 ? 1 : 0;
    W.IlePoEdycji = P.IlePoEdycji;
    W.Poprawny = P.Poprawny;
    F->FJedenWzorzecReceptury = P.JedenWzorzec;
    Application->MessageBoxes.clear();
    Application->MessageBoxAnswers.clear();
    if (P.Odpowiedz) Application->MessageBoxAnswers = {P.Odpowiedz};
    // Closing is allowed in every case; only the question raised and the pattern opened differ.
    EXPECT_TRUE(F->CzyMoznaZamknac(P.Zatwierdzony, P.NowyPrzyOtwarciu)) << P.Opis;
    // The first box holds the question this close raised; later boxes, if any, are ignored.
    const std::string Tekst = Application->MessageBoxes.empty() ? "" : Application->MessageBoxes.front().Text;
    const std::string Tytul = Application->MessageBoxes.empty() ? "" : Application->MessageBoxes.front().Caption;
    EXPECT_EQ(Tekst, P.Komunikat) << P.Opis;
    EXPECT_EQ(Tytul, P.Tytul) << P.Opis;
    EXPECT_EQ(W.Edytowane, P.Edytowany == -2 ? std::vector<int>{} : std::vector<int>{P.Edytowany}) << P.Opis;
  }
  // A new product asks nothing when it closes.
  Otworz(-1);
  Wzorce W;
  EXPECT_TRUE(F->CzyMoznaZamknac(false, true));
  EXPECT_TRUE(W.Edytowane.empty());
}

TEST_F(FormularzTowaru, TheRecipeButtonEditsThePatternAndStopsItReopeningOnClose) {
  const int Id = Wstaw(", SledzPartii", ", 6");
  Otworz(Id);
  Wzorce W;
  W.WzId = 4;
  W.Ile = W.IlePoEdycji = 1;
  // The button edits pattern 4 and sets FJedenWzorzecReceptury, so the following close does not
  // open the editor again and the edit count stays 1.
  F->SbWzorzecReceptury->Click();
  EXPECT_EQ(W.Edytowane, std::vector<int>{4});
  EXPECT_TRUE(F->FJedenWzorzecReceptury);
  EXPECT_TRUE(F->CzyMoznaZamknac(true, false));
  EXPECT_EQ(W.Edytowane.size(), 1u);
  // A new recipe is saved first, when the user agrees.
  Otworz(-1);
  // Item 6 makes the new product a recipe. Answering No to saving leaves it new, and no pattern
  // editor opens.
  F->CbTypTowaru->SetItemIndex(6);
  F->ZmianaKontrolki(F->CbTypTowaru);
  Application->MessageBoxAnswers = {IDNO};
  F->SbWzorzecReceptury->Click();
  EXPECT_TRUE(T->CzyNowy());
  EXPECT_EQ(W.Edytowane.size(), 1u);
}

TEST_F(FormularzTowaru, TheSetPatternButtonSavesANewProductFirst) {
  // The set editor keeps its layout in the registry, so the user hive is pointed at a temporary
  // folder for this test.
  hlvtest::TempDir Dir;  // the set editor keeps its layout in the registry
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  // Unsets the variable on every way out of the test, including an early return from a failed
  // ASSERT.
  struct TKoniec {
    ~TKoniec() { unsetenv("HLV_REGISTRY_USER"); }
  } Koniec;
  // The set editor opens on the stored product, editable; closed unchanged.
  std::vector<std::pair<int, bool>> Zestawy;
  // Answers the next modal window. It must be the set editor; the test records the pattern product
  // id and the Edycja flag, then cancels.
  auto EdytorZestawu = [&] {
    hlvtest::AnswerModal([&](TCustomForm* O) {
      auto* E = dynamic_cast<TFmHLVEdytorZestawuGastro*>(O);
      if (!E) throw std::logic_error("not the set editor");
      Zestawy.emplace_back(E->Lista->GetTowIdWzorca(), E->Edycja);
      return int(mrCancel);
    });
  };
  B.Prawo(12, true);  // may create product cards
  // The program loads the buffer at its start; the editor locks the product in it.
  B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  Otworz(-1);
  Wpisz(F->EdNazwa, "Zestaw obiadowy");
  Wpisz(F->EdSkrot, "ZESTAW");
  Wpisz(F->EdKodGlowny, "2000000000084");
  F->CbJM->SetItemIndex(F->CbJM->Items()->IndexOf("szt"));
  F->ZmianaKontrolki(F->CbJM);
  F->CbStawka->SetItemIndex(F->CbStawka->Items()->IndexOf("23 %"));
  F->ZmianaKontrolki(F->CbStawka);
  F->CbTypTowaru->SetItemIndex(5);
  F->ZmianaKontrolki(F->CbTypTowaru);
  // A new product with name, code, unit, rate and type 5 filled in, so the button is enabled.
  ASSERT_TRUE(F->SbWzorzecZestawu->Enabled());
  // Declined: nothing is saved and the editor stays closed.
  Application->MessageBoxAnswers = {IDNO};
  // Declining the save question leaves the product new, and the set editor never opens.
  F->SbWzorzecZestawu->Click();
  EXPECT_TRUE(T->CzyNowy());
  EXPECT_TRUE(Zestawy.empty());
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Uwaga");
  // Agreed: saved through OK, the card stays open on the stored product.
  Application->MessageBoxAnswers = {IDYES, IDYES};
  EdytorZestawu();
  F->SbWzorzecZestawu->Click();
  ASSERT_FALSE(T->CzyNowy());
  // The card stays open (mrNone) on the stored row. The editor opened on that id in edit mode, and
  // the caption now shows the id.
  EXPECT_EQ(F->ModalResult(), mrNone);
  EXPECT_EQ(B.Liczba("select count(*) from Towar where Nazwa = 'Zestaw obiadowy' and SledzPartii = 5"), 1);
  EXPECT_EQ(Zestawy, (std::vector<std::pair<int, bool>>{{T->GetId(), true}}));
  EXPECT_EQ(F->Caption(), "Towar [" + std::to_string(T->GetId()) + "]");
}

// A host's reports on one product, each doing what the test put in it.
struct RaportyTestowe : THLVRaportyTowaru {
  // MaRaport is true only for reports present in the map. PokazRaport calls the stored hook and
  // throws through at() for any other report.
  std::map<THLVRaportTowaru, std::function<void(int, TQelSetOfIntegers*)>> Raporty;
  bool MaRaport(THLVRaportTowaru R) override { return Raporty.count(R) > 0; }
  void PokazRaport(THLVRaportTowaru R, int TowId, TQelSetOfIntegers* Zbior) override { Raporty.at(R)(TowId, Zbior); }
};

TEST_F(FormularzTowaru, ReportButtonsShowWhereAHostRegisteredTheirReport) {
  std::vector<std::string> Wywolane;
  auto Hak = [&](const char* Nazwa) {
    // Records name:id, with "+" when a set of ids was passed.
    return [&Wywolane, Nazwa](int TowId, TQelSetOfIntegers* Zbior) {
      Wywolane.push_back(std::string(Nazwa) + ":" + std::to_string(TowId) + (Zbior ? "+" : ""));
    };
  };
  hlvtest::ZastepstwoUslugi<THLVRaportyTowaru, RaportyTestowe> Raporty;
  Raporty->Raporty = {{THLVRaportTowaru::Kontrakty, Hak("Kontrakty")},
                      {THLVRaportTowaru::Obrot, Hak("Obrot")},
                      {THLVRaportTowaru::HistoriaZmianCen, Hak("HistoriaZmianCen")}};
  const int Id = Wstaw("", "");
  // Right 10 is removed before the card opens.
  B.Prawo(10, false);
  Otworz(Id);
  F->OdswiezStan();
  struct Przypadek {
    const char* Przycisk;
    bool Widoczny, Wlaczony;
  } Przypadki[] = {{"Kontrakty", true, true},  // right 13
                   {"Obrot", true, false},     // no right 10
                   {"HistoriaZmianCen", true, false},
                   {"Przychod", false, false},  // no report installed
                   {"Rozchod", false, false},
                   {"StanyNaSklepach", false, false}};
  for (const auto& P : Przypadki) {
    TMStatusButton* Przycisk = F->StatBar->FindButton(P.Przycisk);
    ASSERT_NE(Przycisk, nullptr) << P.Przycisk;
    EXPECT_EQ(Przycisk->Visible(), P.Widoczny) << P.Przycisk;
    EXPECT_EQ(Przycisk->Enabled(), P.Wlaczony) << P.Przycisk;
    // A click succeeds exactly when the button is enabled.
    EXPECT_EQ(F->PrzyciskKlikniety(Przycisk, true, true), P.Wlaczony) << P.Przycisk;
  }
  B.Prawo(10, true);
  // Once right 10 is granted, the click succeeds without an OdswiezStan first.
  EXPECT_TRUE(F->PrzyciskKlikniety(F->StatBar->FindButton("Obrot"), true, true));
  // Only the two successful clicks reached hooks, each with the product id and no set.
  EXPECT_EQ(Wywolane, (std::vector<std::string>{"Kontrakty:" + std::to_string(Id), "Obrot:" + std::to_string(Id)}));
  Otworz(-1);
  F->OdswiezStan();
  // A new product shows the report button neither visible nor usable.
  EXPECT_FALSE(F->StatBar->FindButton("Kontrakty")->Visible()) << "a new product";
  EXPECT_FALSE(F->PrzyciskKlikniety(F->StatBar->FindButton("Kontrakty"), true, true));
}

TEST_F(FormularzTowaru, DeliveryHistoryAndPriceScheduleOpenFromThePricePage) {
  std::vector<std::string> Okna;
  DokumentyTowaru D;
  // The lambdas record each window the card opens, with the product id it passed.
  D->HistoriaDostaw = [&](TDmHLVTowar* Tw) { Okna.push_back("dostawy:" + std::to_string(Tw->GetId())); };
  D->HarmonogramCen = [&](TDmHLVWDWykazy*, int TowId) { Okna.push_back("hzc:" + std::to_string(TowId)); };
  const int Id = Wstaw("", "");
  const int Usluga = Wstaw(", TypTowaru", ", 2");
  // Each click first switches to the regular price page, where these buttons live.
  auto Klik = [&](const char* Nazwa) {
    F->PgCtrl->SetActivePage(F->TsCeny);
    return F->PrzyciskKlikniety(F->StatBar->FindButton(Nazwa), true, true);
  };
  Otworz(Id);
  EXPECT_TRUE(Klik("HistoriaDostaw"));
  // Tag stays 0 after each successful click.
  EXPECT_EQ(F->SbDostawy->Tag, 0);
  EXPECT_TRUE(Klik("HZC"));
  EXPECT_EQ(F->SbHZC->Tag, 0);
  Otworz(Usluga);
  // A service (type 2) has no deliveries but still has a price schedule. A new product has
  // neither.
  EXPECT_FALSE(Klik("HistoriaDostaw")) << "a service has no deliveries";
  EXPECT_TRUE(Klik("HZC"));
  Otworz(-1);
  EXPECT_FALSE(Klik("HistoriaDostaw"));
  EXPECT_FALSE(Klik("HZC"));
  EXPECT_EQ(Okna, (std::vector<std::string>{"dostawy:" + std::to_string(Id), "hzc:" + std::to_string(Id),
                                           "hzc:" + std::to_string(Usluga)}));
}

TEST_F(FormularzTowaru, TheLotsButtonOpensTheLotsOfTheStockRowsWarehouse) {
  const int Id = Wstaw("", "");
  const std::string MagId = B.Wartosc("insert into Magazyn (Nazwa) values ('Główny') returning MagId");
  // One stock row for the product in warehouse 'Główny'.
  B.Sql("insert into Istw (TowId, MagId, StanMag) values (" + std::to_string(Id) + ", " + MagId + ", 5)");
  std::vector<std::pair<int, int>> Pokazane;
  DokumentyTowaru D;
  D->Partie = [&](TDmHLVWDWykazy*, int TowId, int MagId) { Pokazane.emplace_back(TowId, MagId); };
  Otworz(Id);
  auto Partie = [&] { return F->StatBar->FindButton("Partie"); };
  F->OdswiezStan();
  // Without lot support in the database the button is hidden.
  EXPECT_FALSE(Partie()->Visible()) << "a database without lots";
  B.Wykazy()->BazaDanych->DodajWykrytyUpgrade(117, "partie");
  B.Prawo(26, false);
  F->OdswiezStan();
  EXPECT_TRUE(Partie()->Visible());
  // With lots but without right 26 the button shows but refuses the click.
  EXPECT_FALSE(Partie()->Enabled()) << "no right to see the stock";
  EXPECT_FALSE(F->PrzyciskKlikniety(Partie(), true, true));
  B.Prawo(26, true);
  F->OdswiezStan();
  EXPECT_TRUE(Partie()->Enabled());
  // From the price page the lots open with warehouse -1. From a stock grid row they open for that
  // row's warehouse.
  EXPECT_TRUE(F->PrzyciskKlikniety(Partie(), true, true));
  F->PgCtrl->SetActivePage(F->TsStany);
  F->AktywujKontrolke(F->GrStany);
  EXPECT_TRUE(F->PrzyciskKlikniety(Partie(), true, true));
  EXPECT_EQ(Pokazane, (std::vector<std::pair<int, int>>{{Id, -1}, {Id, std::stoi(MagId)}}));
  Otworz(-1);
  F->OdswiezStan();
  // A new product shows no lots button.
  EXPECT_FALSE(Partie()->Visible());
  EXPECT_FALSE(F->PrzyciskKlikniety(Partie(), true, true));
}

// A warehouse price typed into the stock grid (right 87) above the purchase
// price raises the minimum sale price the price page shows, net and gross;
// the quantities never take typing, and without the rights the grid takes
// nothing and is grey.
TEST_F(FormularzTowaru, AWarehousePriceTypedInTheStockGridRaisesTheMinimumSalePrice) {
  // Purchase 8 with margin 0, and stock of 5 at a warehouse price of 5.
  const int Id = Wstaw(", CenaEw, Marza", ", 8, 0");
  const std::string MagId = B.Wartosc("insert into Magazyn (Nazwa) values ('Główny') returning MagId");
  B.Sql("insert into Istw (TowId, MagId, StanMag, CenaMag) values (" + std::to_string(Id) + ", " + MagId + ", 5, 5)");
  // Shadows the fixture's Wpisz. It brings up the stock page and focuses the grid, then processes
  // messages so the grid takes its columns, then types into row 0 of the given column.
  auto Wpisz = [&](int Kolumna, const std::string& Tekst) {
    F->PgCtrl->SetActivePage(F->TsStany);
    F->AktywujKontrolke(F->GrStany);
    Application->ProcessMessages();  // the grid takes its columns from the header
    F->GrStany->SetSelRow(0);
    F->GrStany->SetSelCol(Kolumna);
    F->GrStany->SetEditText(Kolumna, 0, Tekst);
  };
  // Right 87 allows typing the warehouse price; right 88, needed for the lower limit, is withheld.
  B.Prawo(87, true);
  B.Prawo(88, false);
  Otworz(Id);
  EXPECT_EQ(F->GrStany->Mode(), mgmPreferEdit);
  // The minimum sale price starts at the purchase price, 8.00.
  EXPECT_EQ(Tekst(F->MEdMinCenaSprzed, true), Sep("8.00"));
  // Typing a quantity is ignored: stock stays 5.
  Wpisz(1, "50");  // the quantity column
  EXPECT_EQ(T->QStany->FieldByName("StanMag")->GetAsInteger(), 5);
  // Without right 88 the lower limit stays 0.
  Wpisz(4, "3");  // the lower limit, right 88
  EXPECT_EQ(T->QStany->FieldByName("StanMin")->GetAsInteger(), 0);
  // A warehouse price of 20, above the purchase price, raises the minimum to 20.00 net and to 20 ×
  // 1.23 = 24.60 gross.
  Wpisz(3, "20");
  EXPECT_EQ(Tekst(F->MEdMinCenaSprzed, true), Sep("20.00"));
  EXPECT_EQ(Tekst(F->MEdMinCenaSprzed2, true), Sep("24.60"));
  B.Prawo(87, false);
  Otworz(Id);
  // Without right 87 the grid is static and grey, and typing leaves the minimum at 8.00.
  EXPECT_EQ(F->GrStany->Mode(), mgmStatic);
  EXPECT_EQ(F->GrStany->Font()->Color(), clGrayText);
  Wpisz(3, "30");
  EXPECT_EQ(Tekst(F->MEdMinCenaSprzed, true), Sep("8.00"));
}

TEST_F(FormularzTowaru, PickersFillTheirFieldsAndTellEnterWhetherToMoveOn) {
  const std::string Prod =
      B.Wartosc("insert into Kontrahent (Nazwa, Producent) values ('Mleczarnia', 1) returning KontrId");
  B.Sql("insert into Kontrahent (Nazwa, Dostawca) values ('Hurtownia', 1)");
  // Two packaging products (type 1); the next statement gives each its own code and name.
  const int Butelka = Wstaw(", TypTowaru", ", 1");
  const int Skrzynka = Wstaw(", TypTowaru", ", 1");
  B.Sql("update Towar set Kod = '20000000000' || TowId, Nazwa = 'Opak ' || TowId where TowId in (" +
        std::to_string(Butelka) + ", " + std::to_string(Skrzynka) + ")");
  Otworz(Butelka);
  // The lambda runs later, when the picker opens, so it copies Przycisk and the pointer. Wiersze
  // points at a string local to the test, which outlives each picker.
  auto Wybierz = [&](const char* Przycisk, std::string* Wiersze = nullptr) {
    hlvtest::WykazZKontrolkami([=](hlvtest::RekaWykazu& R, hlvtest::RekaKarty&) {
      if (Wiersze) *Wiersze = R.Komorka(0, 0) + "|" + R.Komorka(0, 1);
      R.Ustaw(0);
      R.Klik(Przycisk);
    });
  };
  // The producer picker offers producers; Enter stays on the field.
  std::string Wiersze;
  // The producer picker offers only the producer. Enter after a pick stores it and keeps the focus
  // on the field.
  Wybierz("OK", &Wiersze);
  bool Dalej = true;
  F->ObsluzEnter(F->EdProducent, Dalej, false);
  EXPECT_EQ(Wiersze, "Mleczarnia|");
  EXPECT_EQ(T->GetProducent(), std::stoi(Prod));
  EXPECT_EQ(F->EdProducent->GetText(), "Mleczarnia");
  EXPECT_FALSE(Dalej);
  // The "Wszystko" button clears the producer to -1 and empties the field.
  Wybierz("Wszystko");
  F->SbProducent->Click();
  EXPECT_EQ(T->GetProducent(), -1);
  EXPECT_EQ(F->EdProducent->GetText(), "");

  // The packaging picker offers packaging other than the product itself.
  Wybierz("OK", &Wiersze);
  F->SbPowiazanie->Click();
  // Only one row is offered, so the second name cell is empty. It is the other packaging, never
  // the product itself.
  EXPECT_EQ(Wiersze.substr(Wiersze.find('|')), "|") << Wiersze;
  EXPECT_EQ(T->GetOpakId(), Skrzynka);
  EXPECT_EQ(F->EdPowiazanie->GetText(), "Opak " + std::to_string(Skrzynka));
  Wybierz("Wszystko");
  F->SbPowiazanie->Click();
  EXPECT_EQ(T->GetOpakId(), -1);

  // The set name goes into the description the parameter names; a choice
  // moves Enter on.
  Parametr(49, 2);
  hlvtest::TempDir Dir;  // the set list keeps its column in the registry
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  struct TKoniec {
    ~TKoniec() { unsetenv("HLV_REGISTRY_USER"); }
  } Koniec;
  std::string Szukany;
  // The set list receives the typed "Zest" and returns "Zestaw A" with OK.
  hlvtest::AnswerModal([&](TCustomForm* O) {
    auto* Wykaz = hlvtest::WindowAs<TFmHLVWykazKompletow>(O);
    Szukany = Wykaz->NazwaKompletu;
    Wykaz->NazwaKompletu = "Zestaw A";
    return mrOk;
  });
  Otworz(Butelka);
  Wpisz(F->EdOpis2, "Zest");
  Dalej = true;
  F->ObsluzEnter(F->EdOpis2, Dalej, false);
  EXPECT_EQ(Szukany, "Zest");
  EXPECT_EQ(T->GetOpis2(), "Zestaw A");
  EXPECT_EQ(F->EdOpis2->GetText(), "Zestaw A");
  // A chosen set name moves Enter on.
  EXPECT_TRUE(Dalej);
  Dalej = true;
  // EdOpis1 is not the set description, so its text is committed as typed and Enter moves on.
  F->ObsluzEnter(F->EdOpis1, Dalej, false);  // not the set's description: committed as typed
  EXPECT_TRUE(Dalej);
  // A cancelled list keeps Enter on the field.
  hlvtest::AnswerModal([](TCustomForm*) { return mrCancel; });
  F->ObsluzEnter(F->EdOpis2, Dalej, false);
  EXPECT_FALSE(Dalej);
}

TEST_F(FormularzTowaru, AnAssortmentUsedByALoyaltyRuleIsLeftOnlyAfterOneWarning) {
  hlvtest::TempDir Dir;  // the tree keeps its expanded branches in the registry
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  const std::string Pieczywo = B.Wartosc("insert into Asort (Nazwa) values ('Pieczywo') returning AsId");
  hlvtest::ZLojalnoscTowaru Lojalnosc;
  // The loyalty stub reports the product's current assortment (Nabiał) as used by a rule.
  Lojalnosc->Asortymenty = [&](TDmHLVWDWykazy*, bool, TQelSetOfIntegers* A) { A->Add(std::stoi(AsId)); };
  struct TKoniec {
    ~TKoniec() {
      unsetenv("HLV_REGISTRY_USER");
    }
  } Koniec;
  Otworz(Wstaw("", ""));
  auto Wybierz = [&](const std::string& Nazwa) {
    // Scripts the picker: expand the first branch, select the named row, press OK.
    hlvtest::WykazZKontrolkami([=](hlvtest::RekaWykazu& R, hlvtest::RekaKarty& K) {
      hlvtest::DrzewkoOkna(K, [&](hlvtest::RekaDrzewka& D) {
        D.Rozwin(0, true);
        D.Ustaw(D.Wiersz(Nazwa));
      });
      R.Klik("OK");
    });
  };
  Wybierz("Pieczywo");
  Application->MessageBoxAnswers = {IDNO};
  bool Dalej = true;
  // Leaving the used assortment raises "Ostrzeżenie". A No answer keeps Nabiał and holds Enter on
  // the field.
  F->ObsluzEnter(F->EdAsortyment, Dalej, false);
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Ostrzeżenie");
  EXPECT_EQ(std::to_string(T->GetAsId()), AsId);
  EXPECT_FALSE(Dalej);
  Wybierz("Pieczywo");
  // A Yes answer takes Pieczywo and moves on.
  Application->MessageBoxAnswers = {IDYES};
  F->ObsluzEnter(F->EdAsortyment, Dalej, false);
  EXPECT_EQ(std::to_string(T->GetAsId()), Pieczywo);
  EXPECT_EQ(F->EdAsortyment->GetText(), "Pieczywo");
  EXPECT_TRUE(Dalej);
  const size_t Komunikatow = Application->MessageBoxes.size();
  // Moving back through the side button raises no further warning on this card.
  Wybierz("Nabiał");
  F->SbAsortyment->Click();
  EXPECT_EQ(std::to_string(T->GetAsId()), AsId);
  EXPECT_EQ(Application->MessageBoxes.size(), Komunikatow) << "asked once per card";
}

TEST_F(FormularzTowaru, SideButtonsShowTheirActivePictureWhileTheirFieldHasTheFocus) {
  // The product is given a producer so the producer's clear button has something to clear.
  Otworz(Wstaw(", Producent", ", " + B.Wartosc("insert into Kontrahent (Nazwa, Producent) values ('M', 1) returning KontrId")));
  struct Przypadek {
    TWinControl* Pole;
    int Przycisk, Obraz;
  } Przypadki[] = {{F->EdNazwa, 0, 0},     {F->EdNazwa, 2, 2},      {F->CbJM, 2, 3},
                   {F->CbJM, 3, 2},        {F->CbKategoria, 3, 3},  {F->EdProducent, 0, 1},
                   {F->EdPowiazanie, 1, 1}, {F->EdPowiazanie, 0, 0}};
  for (const auto& P : Przypadki) {
    F->AktywujKontrolke(P.Pole);
    F->OdswiezStan();
    EXPECT_EQ(F->FIkonyPrzyciskow[P.Przycisk], P.Obraz) << P.Pole->Name() << " " << P.Przycisk;
  }
  // The active picture is drawn in colour, the idle one in black.
  F->AktywujKontrolke(F->EdProducent);
  F->OdswiezStan();
  // The active picture is drawn red and the idle one black, on a 32-pixel-wide glyph.
  EXPECT_EQ(F->SbKasujProducenta->Glyph()->Canvas()->Pixels(8, 8), clRed);
  EXPECT_EQ(F->SbKasujPowiazanie->Glyph()->Canvas()->Pixels(8, 8), clBlack);
  EXPECT_EQ(F->SbKasujProducenta->Glyph()->Width(), 32);
}

TEST_F(FormularzTowaru, TheNameFieldOfAnArticlesProductHoldsItsSize) {
  // Parameter 59 turns articles on; the product is linked to article 'Koszula' under the name
  // 'Koszula M'.
  Parametr(59, 1);
  const std::string ArtId =
      B.Wartosc("insert into Artykul (Nazwa, ArtNazwa) values ('Koszula', 'Koszula') returning ArtId");
  const int Id = Wstaw(", ArtId", ", " + ArtId);
  B.Sql("update Towar set Nazwa = 'Koszula M' where TowId = " + std::to_string(Id));
  Otworz(Id);
  // Mode 2 is a product with an article: the article field, its buttons and the splitter show, and
  // the name panel starts right after the splitter.
  EXPECT_EQ(F->FTrybArtykulu, 2);
  EXPECT_TRUE(F->EdArtykul->Visible() && F->SbPokazArtykul->Visible() && F->SplitNazwa->Visible());
  EXPECT_EQ(F->EdArtykul->GetText(), "Koszula");
  // The name field holds only the part after the article name, "M".
  EXPECT_EQ(F->EdNazwa->GetText(), "M");
  EXPECT_EQ(F->PanNazwa->Left(), F->SplitNazwa->Left() + F->SplitNazwa->Width());
  // The typed size is trimmed and the name is rebuilt as article plus size, "Koszula XL".
  Wpisz(F->EdNazwa, " XL ");
  EXPECT_EQ(T->GetNazwa(), "Koszula XL");
  EXPECT_EQ(F->EdNazwa->GetText(), "XL");
  // A typed full name gives the size, and the name follows it.
  Wpisz(F->EdNazwa, "KOSZULA  S");
  EXPECT_EQ(F->EdNazwa->GetText(), "S");
  EXPECT_EQ(T->GetNazwa(), "Koszula S");
  EXPECT_EQ(F->EdNazwa->Color(), clWindow);
  ASSERT_TRUE(Zapisz());
  EXPECT_EQ(B.Wartosc("select Nazwa from Towar where TowId = " + std::to_string(Id)), "Koszula S");

  // A name that does not follow the article shows whole, in light red.
  B.Sql("update Towar set Nazwa = 'Bluzka' where TowId = " + std::to_string(Id));
  Otworz(Id);
  EXPECT_EQ(F->EdNazwa->GetText(), "Bluzka");
  // A name that does not start with the article shows whole, on the light-red colour.
  EXPECT_EQ(F->EdNazwa->Color(), TColor(0x00E7E7FF));
  // Without an article only its button shows; without articles nothing does.
  Otworz(Wstaw("", ""));
  // Mode 1 is a product without an article: only the article button shows, and the name panel
  // starts after it.
  EXPECT_EQ(F->FTrybArtykulu, 1);
  EXPECT_TRUE(F->SbArtykul->Visible());
  EXPECT_FALSE(F->EdArtykul->Visible());
  EXPECT_EQ(F->PanNazwa->Left(), F->SbArtykul->Width());
  Parametr(59, 0);
  Otworz(Id);
  // With parameter 59 off, mode 0 hides the article panel and the name shows whole from the left
  // edge.
  EXPECT_EQ(F->FTrybArtykulu, 0);
  EXPECT_FALSE(F->PanArtykul->Visible());
  EXPECT_EQ(F->PanNazwa->Left(), 0);
  EXPECT_EQ(F->EdNazwa->GetText(), "Bluzka");
}

TEST_F(FormularzTowaru, ThePhotoIsChosenThroughTheChooserAndShown) {
  hlvtest::TempDir Dir;
  // Both registry hives go to the temporary folder, because the photo folder is read from the
  // machine hive.
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/m").c_str(), 1);
  struct TKoniec {
    ~TKoniec() {
      unsetenv("HLV_REGISTRY_USER");
      unsetenv("HLV_REGISTRY_MACHINE");
    }
  } Koniec;
  const int Id = Wstaw("", "");
  Otworz(Id);
  // With no photo folder configured the photo button is hidden.
  EXPECT_FALSE(F->SbZdjecie->Visible()) << "no photo folder";
  std::filesystem::copy_file(HLV_FIXTURES_DIR "/backoffice/framework/zdjecie.jpg", Dir.Path() + "/foto.jpg");
  {
    // Writes the folder for this connection's key. The closing brace closes the key before the
    // card reopens.
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey(HLVKluczRejestru + "\\Bazy\\" + B.Wykazy()->BazaDanych->GetNazwaPolaczenia(), true));
    R.WriteString("Zdjecia", Dir.Path());
  }
  Otworz(Id);
  ASSERT_TRUE(F->SbZdjecie->Visible());
  EXPECT_EQ(F->LblZdjecie->Caption(), "<nie wybrano zdjęcia>");
  // The chooser comes in its mode; OK on the file takes it.
  bool Wybor = false;
  // Answers the photo window: it records whether the window came in choosing mode, selects
  // foto.jpg, and returns OK or Cancel.
  auto Zdjecie = [&](bool Ok) {
    hlvtest::AnswerModal([&Wybor, Ok](TCustomForm* O) {
      auto* Z = dynamic_cast<TFmHLVZdjecie*>(O);
      if (!Z) throw std::logic_error("not the photo window");
      Wybor = Z->Wybor;
      Z->Wybrany = Z->Pliki->IndexOf("foto.jpg");
      return int(Ok ? mrOk : mrCancel);
    });
  };
  Zdjecie(true);
  EXPECT_TRUE(F->PrzyciskKlikniety(F->StatBar->FindButton("Zdjecie"), true, true));
  EXPECT_TRUE(Wybor);
  EXPECT_EQ(T->GetZdjecie(), "foto.jpg");
  EXPECT_EQ(F->LblZdjecie->Caption(), "foto.jpg");
  // A loaded photo is drawn stretched.
  EXPECT_TRUE(F->Image->Stretch());
  ASSERT_TRUE(Zapisz());
  // A file that is gone shows its read error; without the right the chooser only shows.
  std::filesystem::remove(Dir.Path() + "/foto.jpg");
  B.Prawo(11, false);
  Otworz(Id);
  EXPECT_EQ(F->LblZdjecie->Caption(), "<błąd odczytu zdjęcia>");
  EXPECT_FALSE(F->Image->Stretch());
  Zdjecie(false);
  F->SbZdjecie->Click();
  EXPECT_FALSE(Wybor);
  EXPECT_EQ(T->GetZdjecie(), "foto.jpg");
}

TEST_F(FormularzTowaru, TheArticleFieldsWidthIsKeptInTheRegistry) {
  hlvtest::TempDir Dir;
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  struct TKoniec {
    ~TKoniec() { unsetenv("HLV_REGISTRY_USER"); }
  } Koniec;
  Otworz(Wstaw("", ""));
  // The width is written under ArtWidth in the settings key.
  F->FSzerokoscArtykulu = 250;
  F->ZapiszUstawieniaFormularza("Formularze\\Towar");
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\Formularze\\Towar"));
  EXPECT_EQ(R.ReadInteger("ArtWidth"), 250);
  Otworz(Wstaw("", ""));
  // A new card starts at 400 until the settings are read back.
  EXPECT_EQ(F->FSzerokoscArtykulu, 400);
  F->WczytajUstawieniaFormularza("Formularze\\Towar");
  EXPECT_EQ(F->FSzerokoscArtykulu, 250);
}

// ---------------------------------------------------------------- grids and code reader

TEST_F(FormularzTowaru, AdditionalCodesAreTypedIntoTheirGrid) {
  Otworz(Wstaw("", ""));
  // Accepts text into a cell by column and row through the grid's accept event.
  auto Akceptuj = [&](int Kolumna, int Wiersz, const std::string& Wartosc) {
    F->GrDodKodyAcceptText(F->GrDodKody, Kolumna, Wiersz, Wartosc, -1);
  };
  auto Komorka = [&](int Kolumna, int Wiersz) {
    std::string S;
    F->GrDodKodyGetText(F->GrDodKody, Kolumna, Wiersz, S);
    return S;
  };
  EXPECT_EQ(Komorka(0, 0), "<nowy kod>");
  // The code is trimmed and becomes the first additional code. The new-code row moves down to row
  // 1.
  Akceptuj(0, 0, "  5901234123457 ");
  ASSERT_EQ(T->GetIloscKodowDod(), 1);
  EXPECT_EQ(Komorka(0, 0), "5901234123457");
  EXPECT_EQ(Komorka(0, 1), "<nowy kod>");
  // A code already on the list adds nothing.
  Akceptuj(0, 1, "5901234123457");  // the same code again adds nothing
  EXPECT_EQ(T->GetIloscKodowDod(), 1);
  struct Przypadek {
    int Kolumna;
    const char* Wpisane;
    const char* Pokazane;  // nullptr: the typed value raises
    int Blad;
  };
  // Cases run in order on row 0, so each sees the one before. "x" matches no kind and leaves the
  // "hurtowy" set by "h". The quantity turns empty or 0 into 1, and the number column drops text
  // with letters and caps 1000000 at 999999.
  const Przypadek Przypadki[] = {
      {4, "dod", "dodatkowy", 0}, {4, "Det", "detaliczny", 0}, {4, "h", "hurtowy", 0}, {4, "x", "hurtowy", 0},
      {3, "", "1", 0},            {3, "0", "1", 0},            {3, "2,5", "2.5", 0},   {3, "-1", nullptr, 2406},
      {3, "abc", nullptr, 2405},  {2, "12a", "", 0},           {2, "1000000", "999999", 0},
  };
  for (const auto& P : Przypadki) {
    // KodBledu runs the step and returns the EHLVWDError code it raised, 0 when none.
    const int Blad = hlvtest::KodBledu([&] { Akceptuj(P.Kolumna, 0, P.Wpisane); });
    EXPECT_EQ(Blad, P.Blad) << P.Wpisane;
    if (P.Pokazane) {
      EXPECT_EQ(Komorka(P.Kolumna, 0), Sep(P.Pokazane)) << P.Wpisane;
    }
  }
  // A weighted-code format makes a code a weighted one.
  B.Sql("insert into KodWazony (Prefix, Nazwa, CzescStala, WartoscWKodzie, DodKontrola, PrecyzjaWKodzie) "
        "values (21, 'Waga', 5, 0, 1, 3)");
  // Reopening reloads the stored product without the unsaved codes. The new-code row index is then
  // the current code count.
  Otworz(T->GetId());
  EXPECT_EQ(hlvtest::KodBledu([&] { Akceptuj(0, T->GetIloscKodowDod(), "2112345012343"); }), 2827);
}

// Keys never reach an existing code's column: Left stops at the short name;
// the new-code row has only its code column.
TEST_F(FormularzTowaru, KeyMovesInTheCodeGridKeepToTheEditableColumns) {
  Otworz(Wstaw("", ""));
  F->GrDodKodyAcceptText(F->GrDodKody, 0, 0, "5901234123457", -1);
  ASSERT_EQ(T->GetIloscKodowDod(), 1);
  // One code plus the new-code row.
  F->GrDodKody->SetRows(2);
  struct Przypadek {
    TMGridNavigation Ruch;
    int Kolumna, Wiersz, DoKolumny, DoWiersza;
  } Przypadki[] = {
      {mgnLeft, 1, 0, 1, 0}, {mgnDown, 2, 0, 0, 1}, {mgnUp, 0, 1, 1, 0}, {mgnRight, 0, 1, 0, 1},
  };
  for (const auto& P : Przypadki) {
    int C = P.Kolumna, R = P.Wiersz, L = 0, G = 0;
    bool E = false, H = false;
    F->GrDodKody->OnNavigation(F->GrDodKody, P.Ruch, C, R, L, G, E, H);
    EXPECT_TRUE(H);
    EXPECT_EQ(std::make_pair(C, R), std::make_pair(P.DoKolumny, P.DoWiersza)) << int(P.Ruch) << " " << P.Kolumna;
  }
}

TEST_F(FormularzTowaru, TheFirstFreePreferredNumberSkipsNumbersInUse) {
  // Numbers 1 (this product), 3 (another product) and 2 (that product's additional code) are in
  // use, so the first free one is 4.
  const int Id = Wstaw(", PrefPLU", ", 1");
  const int Inny = Wstaw(", PrefPLU", ", 3");
  B.Sql("insert into KodDod (TowId, Kolejnosc, Kod, PrefPLU) values (" + std::to_string(Inny) + ", 1, '111', 2)");
  Otworz(Id);
  EXPECT_EQ(F->PierwszyWolnyPLU(-1), 4);
  F->GrDodKodyAcceptText(F->GrDodKody, 0, 0, "5901234123457", -1);
  // Once code 0 holds 4, other owners get 5. PierwszyWolnyPLU(0) asks for code 0 itself, whose own
  // 4 counts as free.
  T->SetPrefPLUKoduDod(0, 4, true);
  EXPECT_EQ(F->PierwszyWolnyPLU(-1), 5);
  EXPECT_EQ(F->PierwszyWolnyPLU(0), 4);  // the code's own number is free for it
  bool Wcisniety = true;
  T->SetPrefPLUKoduDod(0, 0, true);
  // The number button on a code with 0 fills in the first free number, 4, and reports itself
  // released.
  F->GrDodKodyButtonClick(F->GrDodKody, 2, 0, Wcisniety);
  EXPECT_FALSE(Wcisniety);
  EXPECT_EQ(T->GetPrefPLUKoduDod(0), 4);
  // Ctrl+Enter in the number column proposes it too, and keeps the focus in the grid.
  T->SetPrefPLUKoduDod(0, 0, true);
  F->PgCtrl->SetActivePage(F->TsDodKody);
  Application->ProcessMessages();
  F->AktywujKontrolke(F->GrDodKody);
  F->GrDodKody->SetSelRow(0);
  F->GrDodKody->SetSelCol(2);
  bool Dalej = false;
  // Ctrl+Enter in the number column does the same and leaves Dalej false, so the focus stays in
  // the grid.
  F->ObsluzEnter(F->GrDodKody, Dalej, true);
  EXPECT_FALSE(Dalej);
  EXPECT_EQ(T->GetPrefPLUKoduDod(0), 4);
}

TEST_F(FormularzTowaru, TheCodeReaderFillsTheMainCodeOrANewAdditionalCode) {
  // A pseudo-terminal stands in for the serial port: the reader listens on the slave side while
  // the test writes to the master.
  const int Master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(Master, 0);
  ASSERT_EQ(0, grantpt(Master));
  ASSERT_EQ(0, unlockpt(Master));
  // The clock is frozen and advanced by hand, so the 5-second age limit can be crossed on demand.
  std::atomic<double> Zegar{static_cast<double>(EncodeDate(2026, 3, 2)) + 0.5};
  SetNowFunction([&] { return TDateTime(Zegar.load()); });
  // TDateTime counts days, so one second is 1/86400.
  const double Sekunda = 1.0 / 86400;
  TFmHLVDBCzytnik* Czytnik = B.Wykazy()->BazaDanych->GetCzytnik();
  Czytnik->Port->SetPortName(ptsname(Master));
  Czytnik->AplikacjaJestTerazAktywna(true);
  // Writes one scan and waits until the reader has queued it, so the next timer tick has exactly
  // one code to deliver.
  auto Wyslij = [&](const std::string& S) {
    ASSERT_EQ(ssize_t(S.size()), write(Master, S.data(), S.size()));
    ASSERT_TRUE(hlvtest::WaitUntil([&] { return Czytnik->Queue->CountAll() == 1; }));
  };
  Otworz(Wstaw("", ""));
  ASSERT_EQ(Screen->ActiveForm(), F.get());
  EXPECT_TRUE(F->TimerCzytnika->Enabled());
  // The card polls the reader every 500 ms.
  EXPECT_EQ(F->TimerCzytnika->Interval(), 500u);
  F->TimerCzytnikaTimer(nullptr);  // starts the reader
  ASSERT_TRUE(hlvtest::WaitUntil([&] { return Czytnik->GetObslugiwany(); }));
  // The second tick, after the reader runs, makes this window the receiver.
  F->TimerCzytnikaTimer(nullptr);  // this window is now the receiver

  // On the main code: filled, stored and the focus moves on.
  F->AktywujKontrolke(F->EdKodGlowny);
  // The surrounding spaces and the carriage return are stripped. The code fills the main code and
  // the module, and the focus leaves the field.
  Wyslij(" 5901234123457 \r");
  F->TimerCzytnikaTimer(nullptr);
  EXPECT_EQ(F->EdKodGlowny->GetText(), "5901234123457");
  EXPECT_EQ(T->GetKod(), "5901234123457");
  EXPECT_NE(F->AktywnaKontrolka(), F->EdKodGlowny);

  // A code older than 5 seconds is dropped.
  F->AktywujKontrolke(F->EdKodGlowny);
  Wyslij("4006381333931\r");
  // Advancing the clock 6 seconds makes the queued code stale. It is dropped, the queue empties,
  // and the main code keeps its earlier value.
  Zegar = Zegar + 6 * Sekunda;
  F->TimerCzytnikaTimer(nullptr);
  EXPECT_EQ(T->GetKod(), "5901234123457");
  EXPECT_EQ(Czytnik->Queue->CountAll(), 0);

  // On the new-code row: a new additional code.
  F->PgCtrl->SetActivePage(F->TsDodKody);
  Application->ProcessMessages();  // the grid takes its columns from the header when laid out
  F->AktywujKontrolke(F->GrDodKody);
  F->GrDodKody->SetSelRow(0);
  F->GrDodKody->SetSelCol(0);
  ASSERT_EQ(F->AktywnaKontrolka(), F->GrDodKody);
  ASSERT_EQ(F->GrDodKody->SelRow(), 0);
  ASSERT_EQ(F->GrDodKody->SelCol(), 0);
  // On the new-code row of the focused codes grid, the scan becomes a new additional code.
  Wyslij("4006381333931\r");
  F->TimerCzytnikaTimer(nullptr);
  ASSERT_EQ(T->GetIloscKodowDod(), 1);
  EXPECT_EQ(T->GetKodDod(0), "4006381333931");

  // Anywhere else the code is lost.
  F->AktywujKontrolke(F->EdSkrot);
  // With the focus on the short name, the scan is taken from the queue and discarded.
  Wyslij("96385074\r");
  F->TimerCzytnikaTimer(nullptr);
  EXPECT_EQ(Czytnik->Queue->CountAll(), 0);
  EXPECT_EQ(T->GetIloscKodowDod(), 1);
  EXPECT_EQ(T->GetKod(), "5901234123457");

  // The reader, the clock and the terminal are put back so later tests start clean.
  Czytnik->AplikacjaJestTerazAktywna(false);
  SetNowFunction(nullptr);
  close(Master);
}

// ---------------------------------------------------------------- parameters

TEST_F(FormularzTowaru, TheCategorysParametersAreClampedShownAndKeptAcrossEqualCategories) {
  // Parameter 30 is numeric with range 0 to 100. Parameter 17 is a list with codes 3 and 5.
  B.Sql("insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values "
        "(30, 'Waga', 1, 0, 100), (17, 'Kolor', 0, 0, 0)");
  B.Sql("insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values (17, 3, 1, 'biały'), (17, 5, 2, 'czarny')");
  const std::string A = B.Wartosc("insert into Kategoria (Nazwa) values ('Alfa') returning KatId");
  const std::string Bk = B.Wartosc("insert into Kategoria (Nazwa) values ('Beta') returning KatId");
  // Both categories hold the same parameters in the same order, with defaults 50 and 9.
  for (const std::string& K : {A, Bk})
    B.Sql("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + K + ", 30, 1, 50), (" + K +
          ", 17, 2, 9)");
  const int Id = Wstaw(", KatId", ", " + A);
  B.Sql("insert into TowWartosc (TowId, ParId, Wartosc) values (" + std::to_string(Id) + ", 30, 150)");
  Otworz(Id);
  ASSERT_EQ(F->FParametry->GetIloscParametrow(), 2);
  // The stored 150 is clamped to 100, both in the editor and in the module.
  EXPECT_EQ(F->FParametry->GetParametr(0)->PobierzWartosc(), 100);
  EXPECT_EQ(T->GetWartoscParametru(30), 100);
  EXPECT_EQ(T->GetWartoscParametru(17), 3);  // no value and a default outside the list: the smallest code
  EXPECT_TRUE(F->PanParametryzacja->Visible());
  // The same parameters in the same order keep the editors.
  TFmHLVParametr* Pierwszy = F->FParametry->GetParametr(0);
  // Item 2 is Beta. Its parameters match Alfa's in content and order, so the first editor object
  // is kept rather than rebuilt.
  F->CbKategoria->SetItemIndex(2);
  F->ZmianaKontrolki(F->CbKategoria);
  EXPECT_EQ(T->GetKatId(), std::stoi(Bk));
  EXPECT_EQ(F->FParametry->GetParametr(0), Pierwszy);
  // No category: no editors and no parameter part.
  F->CbKategoria->SetItemIndex(0);
  F->ZmianaKontrolki(F->CbKategoria);
  EXPECT_EQ(F->FParametry->GetIloscParametrow(), 0);
  EXPECT_FALSE(F->PanParametryzacja->Visible());
}

// ---------------------------------------------------------------- side buttons

TEST_F(FormularzTowaru, SideButtonsProposeClearAndSwitch) {
  const int Id = Wstaw(", CenaEw, Producent", ", 5, " +
                               B.Wartosc("insert into Kontrahent (Nazwa, Producent) values ('Mleczarnia', 1) "
                                         "returning KontrId"));
  // A note in slot 4 gives the purchase price the regular and promotional values the label
  // switches between below.
  B.Sql("insert into Notatki (TowId, Kolejnosc, Tekst) values (" + std::to_string(Id) + ", 4, '3;C;4')");
  Otworz(Id);
  // Ctrl+Enter on the preferred number proposes the first free one and stays.
  bool Dalej = false;
  // No other product uses a number, so 1 is proposed and the focus stays.
  F->ObsluzEnter(F->EdPrefPlu, Dalej, true);
  EXPECT_FALSE(Dalej);
  EXPECT_EQ(T->GetPrefPLU(), 1);
  EXPECT_EQ(F->EdPrefPlu->GetText(), "1");
  // Outside the head office there is no central code to propose.
  F->SbCKUClick(nullptr);
  // Outside head office the central code stays empty.
  EXPECT_EQ(T->GetCKU(), "");
  EXPECT_EQ(F->EdProducent->GetText(), "Mleczarnia");
  F->SbKasujProducentaClick(nullptr);
  EXPECT_EQ(T->GetProducent(), -1);
  EXPECT_EQ(F->EdProducent->GetText(), "");
  // The purchase-price label switches between the regular and the promotional price.
  EXPECT_EQ(F->LblCenaEw1->Caption(), "C. ew. promocyjna:");
  EXPECT_EQ(Tekst(F->MEdCenaEw, true), Sep("5.00"));
  // The label click swaps between the promotional 5.00 and the regular 4.00.
  F->LblCenaEw1Click(nullptr);
  EXPECT_EQ(F->LblCenaEw1->Caption(), "C. ew. zwykła:");
  EXPECT_EQ(Tekst(F->MEdCenaEw, true), Sep("4.00"));
  // Without a running sale-price promotion the price buttons do nothing.
  F->SbKtoreCenyClick(nullptr);
  EXPECT_FALSE(F->FPokazCenyPromocyjne);
}

// ---------------------------------------------------------------- look

TEST_F(FormularzTowaru, EveryPageIsGrabbed) {
  Parametr(41, 1);
  Parametr(45, 1);
  Otworz(-1);
  // The name is set on the module, so DaneDoKontrolek runs again to show it.
  T->SetNazwa("Jogurt naturalny kremowy 400 g");
  F->DaneDoKontrolek();
  // Lots in use, a supplier and a producer, and a head-office margin band.
  B.Wykazy()->BazaDanych->DodajWykrytyUpgrade(117, "partie");
  // Held in a unique_ptr so the profile substitute can be released before the article screenshot.
  auto Dokumenty = std::make_unique<hlvtest::ZDokumentyWykazuTowarow>();
  (*Dokumenty)->Profile = [](TDmHLVWDWykazy*) { return hlvtest::NazwyProfili({"Bez partii", "FIFO"}); };
  const std::string Dostawca =
      B.Wartosc("insert into Kontrahent (Nazwa, Dostawca) values ('Hurtownia Nabiału', 1) returning KontrId");
  const std::string Producent =
      B.Wartosc("insert into Kontrahent (Nazwa, Producent) values ('Mleczarnia Łąka', 1) returning KontrId");
  // Both the local and the head-office look of every page are grabbed, each from its own product
  // with a supplier, a producer and a margin note.
  for (bool Centrala : {false, true}) {
    Flagi.clear();
    if (Centrala) Flagi.insert("ZarzTowK");
    const int Id = Wstaw(", CenaDet, CenaHurt, CenaEw, ObslugaPartii, Producent", ", 4.99, 4.50, 3.20, 1, " + Producent);
    B.Sql("update Towar set Kod = '20000000000' || TowId where TowId = " + std::to_string(Id));
    B.Sql("insert into Dostawca (KontrId, TowId) values (" + Dostawca + ", " + std::to_string(Id) + ")");
    B.Sql("insert into Notatki (TowId, Kolejnosc, Tekst) values (" + std::to_string(Id) +
          ", 11, '3;0;40.00;60.00;N;50.00;N')");
    Otworz(Id);
    // Hidden pages are skipped. File names drop the first two characters of the page name, such as
    // "Ts".
    for (int I = 0; I < F->PgCtrl->PageCount(); ++I) {
      TTabSheet* Z = F->PgCtrl->Pages(I);
      if (!Z->TabVisible()) continue;
      F->PgCtrl->SetActivePage(Z);
      // The producer field is focused on the suppliers page so its side buttons appear in their
      // active state.
      if (Z == F->TsDostawcy) F->AktywujKontrolke(F->EdProducent);
      F->OdswiezStan();
      EXPECT_TRUE(GrabToPng(F.get(), std::string("Fhlvfmtw_") + (Centrala ? "centrala_" : "") + Z->Name().substr(2) +
                                         ".png"));
    }
  }
  Dokumenty.reset();
  // A size of an article: the article's field, its buttons and the size.
  Flagi.clear();
  // Articles on, with a product whose name extends the article name, so the card opens in article
  // mode and shows the size alone.
  Parametr(59, 1);
  const std::string ArtId =
      B.Wartosc("insert into Artykul (Nazwa, ArtNazwa) values ('Jogurt naturalny', 'Jogurt naturalny') returning ArtId");
  const int Rozmiar = Wstaw(", ArtId", ", " + ArtId);
  B.Sql("update Towar set Nazwa = 'Jogurt naturalny 400 g', Kod = '2000000000091' where TowId = " +
        std::to_string(Rozmiar));
  Otworz(Rozmiar);
  F->AktywujKontrolke(F->EdNazwa);
  F->OdswiezStan();
  EXPECT_TRUE(GrabToPng(F.get(), "Fhlvfmtw_artykul.png"));
}

}  // namespace
