/*
 * Tests TDmHLVTowar, the product record, against products loaded into the test database. It covers
 * the read statement per engine kind, the defaults a new record takes from configuration
 * parameters, and how getters and setters clamp and encode columns and packed texts. It also
 * covers head-office notes, additional codes, parameter values, note rows, saved prices, margin
 * recomputation and stock per warehouse. Records come from Nowy or Wczytany, and Param and
 * ParamTekst set numbered parameters before the record that should see them is created. Wyczysc
 * empties the recorded statements so a test can check exactly what one step opened or ran.
 */
#include "backoffice/dictionaries/products/Dhlvtow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Towary : ::testing::Test, hlvtest::SlownikiNaBazie {
  Towary() { WczytajTowary(); }
  void Param(short Nr, int X) { M->ParametrKonfiguracji(Nr, true)->SetAsInteger(X); }
  void ParamTekst(short Nr, const std::string& X) { M->ParametrKonfiguracji(Nr, true)->SetAsString(X); }
  std::unique_ptr<TDmHLVTowar> Nowy() { return TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get()); }
  std::unique_ptr<TDmHLVTowar> Wczytany(int Id) {
    auto T = Nowy();
    T->Wczytaj(Id);
    return T;
  }
  // Gives "null" for a null column so that a null and an empty text can be told apart.
  std::string Kolumna(TDmHLVTowar* T, const char* Nazwa) {
    TMField* P = T->Query->FieldByName(Nazwa);
    return P->GetIsNull() ? "null" : P->GetAsString();
  }
};

TEST_F(Towary, ReadStatementFollowsTheEngineKindAndRunsOnTheServer) {
  auto T = Nowy();
  // The head shared by every engine kind; only the join clause differs.
  const std::string Glowa =
      "select T.*,\r\n"
      " (select Tekst from Notatki\r\n"
      "  where TowId = 7 and Kolejnosc = 10) as KCStatus,\r\n"
      " (select Tekst from Notatki\r\n"
      "  where TowId = 7 and Kolejnosc = 11) as KCCenySp,\r\n"
      " P.OpakId, P.IleWOpak, P.Tandem\r\n";
  const std::string Zlaczenie =
      Glowa + "from Towar T left outer join Powiazanie P on (T.TowId = P.TowId)\r\nwhere T.TowId = 7";
  // Engine kinds using the *= outer-join operator get both tables in the from list and the join in
  // the where clause.
  const std::string Gwiazdka = Glowa + "from Towar T, Powiazanie P\r\nwhere T.TowId *= P.TowId\r\nand   T.TowId = 7";
  const THLVRodzajBazyDanych Rodzaj = B->GetRodzajBazyDanych();
  for (auto [R, Oczekiwany] : {std::pair{rbdSybaseSQLAny5, Gwiazdka}, std::pair{rbdMSSQLServer, Zlaczenie},
                               std::pair{rbdSybaseASAny, Zlaczenie}, std::pair{rbdPostgreSQL, Zlaczenie},
                               std::pair{rbdSybaseASE, Gwiazdka}}) {
    // The engine kind is switched only in the database state and restored after the loop, because
    // later loads must run on this server.
    hlvtest::StanBazy(B).RodzajBazyDanych() = R;
    T->UstawSQLOdczytu(7);
    EXPECT_EQ(T->Query->SQLText(), Oczekiwany) << int(R);
  }
  hlvtest::StanBazy(B).RodzajBazyDanych() = Rodzaj;

  // On the server: a packaging link and the head-office notes come along;
  // without a link the packaging columns are null.
  Wyczysc();
  T->Wczytaj(1);
  // One statement loads the product with its packaging columns and both head-office notes as
  // subselects.
  ASSERT_EQ(Otwarte.size(), 1u);
  EXPECT_NE(Otwarte[0].find("left outer join Powiazanie P on (T.TowId = P.TowId)\r\nwhere T.TowId = 1"),
            std::string::npos);
  EXPECT_EQ(T->GetNazwa(), "Chleb razowy");
  EXPECT_EQ(T->GetOpakId(), 2);
  EXPECT_EQ(T->GetIleWOpak(), 6.0L);
  EXPECT_FALSE(T->GetTandem());
  EXPECT_EQ(Kolumna(T.get(), "KCStatus"), "O;20240131;L;T;C");
  T->Wczytaj(2);
  // Product 2 has no packaging link, so the null columns read as OpakId -1 and IleWOpak 1.
  EXPECT_EQ(T->GetOpakId(), -1);
  EXPECT_EQ(T->GetIleWOpak(), 1.0L);
  EXPECT_EQ(Kolumna(T.get(), "KCStatus"), "null");
  // A missing product raises error 2001 and leaves the record counting as new.
  EXPECT_EQ(KodBledu([&] { T->Wczytaj(99); }), 2001);
  EXPECT_TRUE(T->CzyNowy());
}

TEST_F(Towary, NewProductTakesTheConfiguredDefaults) {
  // As the checks below show, parameter 26 is the default rate as text (23 is kept as 2300), 32
  // the unit id, 5 the open-price mode, 46 whether the product goes to the tills and 27 the till
  // discount.
  ParamTekst(26, "23");
  Param(32, 102);
  Param(5, 2);
  Param(46, 1);
  ParamTekst(27, "0.05");
  auto T = Nowy();
  EXPECT_TRUE(T->CzyNowy());
  EXPECT_EQ(T->GetId(), -1);
  // Przeznaczenie 3 sets both destination flags; UE alone is 1 and PozaUE alone 2.
  EXPECT_EQ(Kolumna(T.get(), "Przeznaczenie"), "3");
  EXPECT_TRUE(T->GetPrzeznaczenieUE() && T->GetPrzeznaczeniePozaUE());
  EXPECT_TRUE(T->GetAktywny());
  EXPECT_EQ(T->GetIleNaPalecie(), 1.0L);
  EXPECT_EQ(Kolumna(T.get(), "Rezerwa1"), "0;1.0;");
  EXPECT_EQ(T->GetNazwa(), "");
  EXPECT_EQ(T->GetKod(), "");
  EXPECT_EQ(T->GetCKU(), "");
  EXPECT_EQ(T->GetArtId(), -1);
  EXPECT_EQ(T->GetKatId(), -1);
  EXPECT_EQ(T->GetProducent(), -1);
  EXPECT_EQ(T->GetAsId(), T->DomyslnyAsortyment);
  EXPECT_EQ(T->GetJMId(), 102);
  EXPECT_EQ(T->GetStawka(), 2300);
  EXPECT_EQ(T->GetCenaOtwarta(), 2);
  EXPECT_TRUE(T->GetWysylacNaKasy());
  EXPECT_EQ(T->GetRabatNaKasach(), 0.05L);
  EXPECT_EQ(Kolumna(T.get(), "NrDrukarki"), "null");
  // The macro's arguments are evaluated in no set order, so the clock is read around the call.
  const TDateTime Przed = Now();
  const TDateTime Zmiana = T->GetZmiana();
  const TDateTime Po = Now();
  EXPECT_GE(Zmiana, Przed);
  EXPECT_LE(Zmiana, Po);
  EXPECT_EQ(T->GetIloscKodowDod(), 0);
  // A new record has no parameter values.
  TQelSetOfIntegers Par(10);
  T->SpiszParametryZWartoscia(&Par);
  EXPECT_EQ(Par.GetCount(), 0);

  // A default rate that is no rate leaves the rate empty without an error;
  // any other open-price value becomes a fixed price.
  ParamTekst(26, "abc");
  Param(5, 7);
  Param(46, 0);
  auto Z = Nowy();
  EXPECT_FALSE(Z->CzyJestStawka());
  EXPECT_EQ(Z->GetCenaOtwarta(), 0);
  EXPECT_FALSE(Z->GetWysylacNaKasy());
}

TEST_F(Towary, LoadingAnotherProductLeavesNothingOfTheFirst) {
  // Every load has the product buffer read the product again when it
  // changed after the buffer's last update, by its change time.
  WczytajBufor();
  const std::string Nazwa = NazwaWBuforze(1);
  ASSERT_NE(Nazwa, "");
  NazwaZaBuforem(1, "Przemianowany");
  Wczytany(1);
  EXPECT_EQ(NazwaWBuforze(1), Nazwa) << "changed on 2024-01-31, before the buffer was read";
  // Moving the change time a day ahead makes the next load refresh product 1 in the buffer.
  W.Sql->Exec("update Towar set Zmiana = current_timestamp + interval '1 day' where TowId = 1");
  auto T = Wczytany(1);
  EXPECT_EQ(NazwaWBuforze(1), "Przemianowany");
  ASSERT_EQ(T->GetIloscKodowDod(), 2);
  EXPECT_EQ(T->GetWartoscParametru(405), 7);
  EXPECT_EQ(T->GetNazwaJednostki(), "szt");
  EXPECT_EQ(T->GetNazwaArtykulu(), "Koszulka");
  // The added code and the parameter value are dropped by loading product 3, and the record then
  // counts as unchanged.
  T->DodajKodDod("NOWY", "");
  T->SetWartoscParametru(999, 1);
  T->Wczytaj(3);
  EXPECT_FALSE(T->CzyZmieniony());
  EXPECT_EQ(T->GetIloscKodowDod(), 1);
  EXPECT_EQ(T->GetKodDod(0), "5900000000062");
  EXPECT_EQ(T->GetIleWKodzie(0), 6.0L);
  TQelSetOfIntegers Par(10);
  T->SpiszParametryZWartoscia(&Par);
  EXPECT_EQ(Par.GetCount(), 0);
  EXPECT_EQ(T->GetOpakId(), -1);
  int S;
  TDateTime D;
  bool C, Zw, Z4;
  // Product 3 has no head-office status note, so both the status and the date read 0.
  T->OdczytajKCStatus(S, D, C, Zw, Z4);
  EXPECT_EQ(S, 0);
  EXPECT_EQ(D, 0);
  // The unit is read again for the new id; an article that is gone reads
  // as an error text, not an exception.
  EXPECT_EQ(T->GetNazwaArtykulu(), "<błąd odczytu>");
  // Product 4 is inactive and its unit has precision 3; its article name is empty rather than an
  // error text.
  T->Wczytaj(4);
  EXPECT_EQ(T->GetNazwaJednostki(), "kg");
  EXPECT_EQ(T->GetPrecyzjaJednostki(), 3);
  EXPECT_EQ(T->GetNazwaArtykulu(), "");
  EXPECT_FALSE(T->GetAktywny());
  T->Wczytaj(1);
  EXPECT_EQ(T->GetPrecyzjaJednostki(), 0);
  // UtworzNowy drops the loaded codes and does not keep product 1's unit precision of 0.
  T->UtworzNowy();
  EXPECT_EQ(T->GetPrecyzjaJednostki(), 3);
  EXPECT_EQ(T->GetIloscKodowDod(), 0);
}

// Each case sets a column as stored (or calls a setter) and checks what the
// getter returns and what the column holds.
TEST_F(Towary, FieldsClampMapAndStoreTheirEncodings) {
  auto T = Wczytany(1);
  auto Kol = [&](const char* N) { return Kolumna(T.get(), N); };
  auto Zapisz = [&](const char* N, int X) { T->Query->FieldByName(N)->SetAsInteger(X); };

  // A negative article id is stored as null and reads -1, while AsId keeps -5 as given.
  T->SetArtId(-5);
  EXPECT_EQ(Kol("ArtId"), "null");
  EXPECT_EQ(T->GetArtId(), -1);
  T->SetAsId(-5);
  EXPECT_EQ(T->GetAsId(), -5);
  // TermWazn is kept within 0 to 999 on write, and a stored 1500 also reads 999.
  T->SetTermWazn(1500);
  EXPECT_EQ(Kol("TermWazn"), "999");
  T->SetTermWazn(-3);
  EXPECT_EQ(Kol("TermWazn"), "0");
  Zapisz("TermWazn", 1500);
  EXPECT_EQ(T->GetTermWazn(), 999);
  // PrefPLU is capped at 999999.
  T->SetPrefPLU(1000000);
  EXPECT_EQ(Kol("PrefPLU"), "999999");
  // Indeks2 is trimmed and its commas become points.
  T->SetIndeks2(" 10.20,30 ");
  EXPECT_EQ(Kol("Indeks2"), "10.20.30");
  // Opis1 keeps its first 60 characters, the 59 a's and the b; the blank and the c's are cut off.
  T->SetOpis1(std::string(59, 'a') + "b " + std::string(9, 'c'));
  EXPECT_EQ(Kol("Opis1"), std::string(59, 'a') + "b");
  // A stored open-price value of 5 becomes 0, and a stored 3 also reads 0.
  T->SetCenaOtwarta(5);
  EXPECT_EQ(Kol("CenaOtwarta"), "0");
  Zapisz("CenaOtwarta", 3);
  EXPECT_EQ(T->GetCenaOtwarta(), 0);
  // Sending to the tills is kept in PoziomCen: false stores 1, and a stored 2 also reads false.
  T->SetWysylacNaKasy(false);
  EXPECT_EQ(Kol("PoziomCen"), "1");
  Zapisz("PoziomCen", 2);
  EXPECT_FALSE(T->GetWysylacNaKasy());
  Zapisz("TypTowaru", 7);
  EXPECT_EQ(T->GetTypTowaru(), 0);
  // Stawka: null reads 0, negatives read -1 and anything above 10000 reads 10000, while
  // GetPoprzedniaStawka keeps the loaded 2300.
  T->Query->FieldByName("Stawka")->SetNull();
  EXPECT_EQ(T->GetStawka(), 0);
  Zapisz("Stawka", -5);
  EXPECT_EQ(T->GetStawka(), -1);
  Zapisz("Stawka", 12000);
  EXPECT_EQ(T->GetStawka(), 10000);
  EXPECT_EQ(T->GetPoprzedniaStawka(), 2300);
  // A packaging quantity of 0 is stored as 0.001; once Tandem is set, the getter answers 1.
  T->SetIleWOpak(0);
  EXPECT_NEAR(static_cast<double>(T->Query->FieldByName("IleWOpak")->GetAsExtended()), 0.001, 1e-12);
  T->SetTandem(true);
  EXPECT_EQ(T->GetIleWOpak(), 1.0L);
  T->SetWaga(-200);
  EXPECT_EQ(Kol("Waga"), "0");
  // A price of 1e11 is refused with error 2006, and the stored 3.2 stays.
  EXPECT_EQ(KodBledu([&] { T->SetCenaDet(1e11L); }), 2006);
  EXPECT_EQ(T->GetCenaDet(), 3.2L);
  T->SetCenaDet(-3);
  EXPECT_EQ(T->Query->FieldByName("CenaDet")->GetAsExtended(), -3.0L);
  EXPECT_EQ(T->GetCenaDet(), -3.0L);  // a stored negative price reads as itself
  // UE is 1 and PozaUE 2, so a stored 2 plus UE gives 3, and 3 without PozaUE gives 1.
  Zapisz("Przeznaczenie", 2);
  T->SetPrzeznaczenieUE(true);
  EXPECT_EQ(Kol("Przeznaczenie"), "3");
  T->SetPrzeznaczeniePozaUE(false);
  EXPECT_EQ(Kol("Przeznaczenie"), "1");
  long double Wynik = 0;
  // The price of the whole is 6.40 from 3.20 with product 1's quantity; a quantity of 0 makes the
  // call fail.
  EXPECT_TRUE(T->ObliczCeneZaCalosc(Wynik, 3.20L));
  EXPECT_NEAR(static_cast<double>(Wynik), 6.40, 1e-12);
  T->SetIleWCalosci(0);
  EXPECT_FALSE(T->ObliczCeneZaCalosc(Wynik, 3.20L));

  // A packaging linked where none was makes a tandem of one; an existing
  // Tandem stays.
  auto Bez = Wczytany(2);
  Bez->SetOpakId(15);
  EXPECT_EQ(Kolumna(Bez.get(), "Tandem"), "1");
  EXPECT_EQ(Bez->Query->FieldByName("IleWOpak")->GetAsExtended(), 1.0L);
  // Product 1 already had a link, so its Tandem 0 and quantity 6 stay when packaging 15 is linked.
  auto Z = Wczytany(1);
  Z->SetOpakId(15);
  EXPECT_EQ(Kolumna(Z.get(), "Tandem"), "0");
  EXPECT_EQ(Z->GetIleWOpak(), 6.0L);

  // Printer, goods subtype, batch profile.
  T->SetNrDrukarki(0);
  EXPECT_EQ(Kol("NrDrukarki"), "null");
  T->SetNrDrukarki(12);
  EXPECT_EQ(Kol("NrDrukarki"), "8");
  Zapisz("NrDrukarki", 12);
  EXPECT_EQ(T->GetNrDrukarki(), 12);
  // SledzPartii values -1 and 7 read 0, and ObslugaPartii reads at most 99.
  for (int X : {-1, 7}) {
    Zapisz("SledzPartii", X);
    EXPECT_EQ(T->GetSledzPartii(), 0);
  }
  Zapisz("ObslugaPartii", 150);
  EXPECT_EQ(T->GetObslugaPartii(), 99);
}

TEST_F(Towary, PackedTextsKeepTheirOtherValues) {
  struct {
    const char* Rezerwa1;
    int Skladowanie;
    long double Ile;
    const char* Kod;
  } Logistyka[] = {{"2;48.5;ABC", 2, 48.5L, "ABC"}, {"7;x", 2, 0, ""},          {"1.5;12abc;X", 0, 12, "X"},
                   {"0;48,5;", 0, 48.5L, ""},       {"1;-5", 1, 0, ""},          {"0;;ABC", 0, 0, ""},
                   {"", 0, 0, ""}};
  // Rezerwa1 holds storage, pallet quantity and a code, separated by semicolons. A comma reads as
  // a point, a fractional storage reads 0, a negative quantity reads 0, letters after a number are
  // ignored, storage 7 reads 2 and an empty quantity drops the code.
  for (auto& P : Logistyka) {
    unsigned char S;
    long double I;
    std::string K;
    RozbierzDaneLogistyczne(P.Rezerwa1, S, I, K);
    EXPECT_EQ(S, P.Skladowanie) << P.Rezerwa1;
    EXPECT_EQ(I, P.Ile) << P.Rezerwa1;
    EXPECT_EQ(K, P.Kod) << P.Rezerwa1;
  }
  auto T = Wczytany(1);
  // Each setter rewrites only its own part, and the quantity is written with one decimal.
  T->SetIleNaPalecie(60);
  EXPECT_EQ(Kolumna(T.get(), "Rezerwa1"), "2;60.0;ABC");
  // Storage 5 is written as given yet reads 2, as 7 does when parsed.
  T->SetSkladowanie(5);
  EXPECT_EQ(Kolumna(T.get(), "Rezerwa1"), "5;60.0;ABC");
  EXPECT_EQ(T->GetSkladowanie(), 2);
  // A negative quantity is written as given but reads 0.
  T->SetIleNaPalecie(-5);
  EXPECT_EQ(Kolumna(T.get(), "Rezerwa1"), "2;-5.0;ABC");
  EXPECT_EQ(T->GetIleNaPalecie(), 0.0L);

  // The order code follows the product's codes in their letter case.
  T->SetKodDlaZamowien("abc");
  T->PoprawKodDlaZamowien();
  EXPECT_EQ(T->GetKodDlaZamowien(), "ABC");
  // Type 2 clears the order code.
  T->SetTypTowaru(2);
  T->PoprawKodDlaZamowien();
  EXPECT_EQ(T->GetKodDlaZamowien(), "");

  auto N = Wczytany(2);
  // Rezerwa2 packs four values, and only the one set changes.
  N->SetRabatNaKasach(0.05L);
  EXPECT_EQ(Kolumna(N.get(), "Rezerwa2"), "0.0;0.05;0.0;0.0");
  // The till discount is capped at 0.9999 and losses are floored at 0.
  N->SetRabatNaKasach(1.2L);
  EXPECT_EQ(N->GetRabatNaKasach(), 0.9999L);
  N->SetUbytki(-0.1L);
  EXPECT_EQ(N->GetUbytki(), 0.0L);
  N->SetMaxRabatZReki(0.1L);
  // A minimum above the maximum raises the maximum to it, and a maximum below the minimum lowers
  // the minimum.
  N->SetMinRabatZReki(0.2L);
  EXPECT_EQ(N->GetMinRabatZReki(), 0.2L);
  EXPECT_EQ(N->GetMaxRabatZReki(), 0.2L);
  N->SetMaxRabatZReki(0.05L);
  EXPECT_EQ(N->GetMinRabatZReki(), 0.05L);
  EXPECT_EQ(N->GetMaxRabatZReki(), 0.05L);
  EXPECT_EQ(Kolumna(N.get(), "Rezerwa2"), "0.0;0.9999;0.05;0.05");
}

TEST_F(Towary, HeadOfficeNotesParseAndRewrite) {
  auto T = Wczytany(1);
  int S;
  TDateTime D;
  bool C, Zw, Z4;
  // Product 1's status note reads as status 1, a date and three flags.
  T->OdczytajKCStatus(S, D, C, Zw, Z4);
  EXPECT_EQ(S, 1);
  EXPECT_EQ(TdtTools(D).ToString(fmtDateTimeCompressed).substr(0, 8), "20240131");
  EXPECT_FALSE(C);
  EXPECT_TRUE(Zw);
  EXPECT_TRUE(Z4);
  const std::string Dzis = TdtTools(Now()).ToString(fmtDateTimeCompressed).substr(0, 8);
  // With -1, UstawKCStatus rewrites the loaded note with today's date and marks it changed; on the
  // other stored text below it changes neither the note nor the flag.
  T->UstawKCStatus(-1);
  EXPECT_TRUE(T->ZmienionyKCStatus);
  EXPECT_EQ(Kolumna(T.get(), "KCStatus"), "Z;" + Dzis + ";L;T;C");
  T->Query->FieldByName("KCStatus")->SetAsString("O;20240131;C;T;C");
  T->ZmienionyKCStatus = false;
  T->UstawKCStatus(-1);
  EXPECT_FALSE(T->ZmienionyKCStatus);
  EXPECT_EQ(Kolumna(T.get(), "KCStatus"), "O;20240131;C;T;C");

  bool R2, Z1, BezZ2;
  long double Mn, Mx, Mz;
  // ZapiszKCCenySp below writes 0.1, 0.3 and 0.2 as 10.0, 30.0 and 20.0, the form these limits are
  // read from; the other text below makes the call return false.
  EXPECT_TRUE(T->OdczytajKCCenySp(R2, Mn, Mx, Z1, Mz, BezZ2));
  EXPECT_FALSE(R2);
  EXPECT_EQ(Mn, 0.1L);
  EXPECT_EQ(Mx, 0.3L);
  EXPECT_EQ(Mz, 0.2L);
  EXPECT_FALSE(Z1);
  EXPECT_FALSE(BezZ2);
  T->Query->FieldByName("KCCenySp")->SetAsString("1;12.5;10.0;30.0;N;20.0;T");
  EXPECT_FALSE(T->OdczytajKCCenySp(R2, Mn, Mx, Z1, Mz, BezZ2));

  auto N = Wczytany(2);
  // Product 2 has no note, so the status text is built anew with today's date.
  N->UstawKCStatus(1);
  EXPECT_EQ(Kolumna(N.get(), "KCStatus"), "O;" + Dzis + ";L;N;L");
  N->ZapiszKCCenySp(0.1L, 0.3L, 0.2L);
  EXPECT_TRUE(N->ZmienionyKCCenySp);
  EXPECT_EQ(Kolumna(N.get(), "KCCenySp"), "-1;0.0;10.0;30.0;N;20.0;N");
  // Wczytaj clears both change flags.
  N->Wczytaj(2);
  EXPECT_FALSE(N->ZmienionyKCStatus || N->ZmienionyKCCenySp);
}

TEST_F(Towary, BlocksHoldOnlyForCentralProductsInAShopOfANetwork) {
  auto T = Wczytany(1);
  T->SetBlokCenSp(true);
  T->SetBlokZmian(true);
  EXPECT_EQ(Kolumna(T.get(), "BlokCenSp"), "1");
  EXPECT_FALSE(T->GetBlokCenSp());  // a stand-alone database
  M->IleSklepowWSieci = 3;
  M->CentralaSieci = true;
  EXPECT_FALSE(T->GetBlokCenSp());  // the head office
  M->CentralaSieci = false;         // a shop of it: the head office's own number reads 0
  Param(224, 2);
  EXPECT_TRUE(T->GetBlokCenSp());
  EXPECT_TRUE(T->GetBlokZmian());
  // GetBlokDostawcow stays false, since only the other two blocks were set.
  EXPECT_FALSE(T->GetBlokDostawcow());
  T->SetCKU("");
  EXPECT_FALSE(T->GetBlokCenSp());  // no central code
}

TEST_F(Towary, FreeCentralCodeFillsTheFirstGapUnderThePrefix) {
  auto T = Nowy();
  T->PrefiksCKU = "P";
  // With prefix P, numbers 1 and 2 are taken in the test data, so the first gap is 3.
  EXPECT_EQ(T->ZnajdzWolnyKodCKU(), "P000003");
  // A lower-case code still occupies its number, and the next gap is 5, so 4 is taken as well.
  W.Sql->Exec("update Towar set CKU = 'p000003' where TowId = 4");
  EXPECT_EQ(T->ZnajdzWolnyKodCKU(), "P000005");
  // An eight-character code does not occupy number 3, which is free again.
  W.Sql->Exec("update Towar set CKU = 'P0000057' where TowId = 4");
  EXPECT_EQ(T->ZnajdzWolnyKodCKU(), "P000003");
  W.Sql->Exec("update Towar set CKU = ''");
  EXPECT_EQ(T->ZnajdzWolnyKodCKU(), "P000001");
  // Without a prefix the number has six digits; 000001 is taken, so 000002 is the answer.
  T->PrefiksCKU = "";
  W.Sql->Exec("update Towar set CKU = '000001' where TowId = 1");
  EXPECT_EQ(T->ZnajdzWolnyKodCKU(), "000002");
}

TEST_F(Towary, AdditionalCodesReadAddAndDeleteAsTheTillsAllow) {
  auto T = Wczytany(1);
  ASSERT_EQ(T->GetIloscKodowDod(), 2);
  EXPECT_EQ(T->GetKodDod(0), "ABC");
  EXPECT_EQ(T->GetSkrotKoduDod(0), "Chleb 1");
  EXPECT_EQ(T->GetPoziomCenKoduDod(0), 2);
  EXPECT_EQ(T->GetPrefPLUKoduDod(0), 12);
  EXPECT_EQ(T->GetPoziomCenKoduDod(1), 1);  // stored 5
  EXPECT_EQ(T->GetPrefPLUKoduDod(1), 0);    // stored -3
  EXPECT_EQ(T->GetIleWKodzie(1), 1.0L);     // stored 0
  // Indices outside the list read as empty.
  EXPECT_EQ(T->GetKodDod(2), "");
  EXPECT_EQ(T->GetKodDod(-1), "");
  EXPECT_TRUE(T->CzyKodDodZapisany(0));
  EXPECT_TRUE(T->CzyKodDodWyslany(0));   // a till row with FlagaExp 0
  EXPECT_FALSE(T->CzyKodDodWyslany(1));  // only FlagaExp -1
  EXPECT_FALSE(T->CzyZmieniony());

  // A code the product already has, compared after trimming and regardless of letter case, returns
  // its index and adds nothing; a blank code returns -1; a new code is trimmed and appended.
  EXPECT_EQ(T->DodajKodDod(" abc ", ""), 0);
  EXPECT_EQ(T->DodajKodDod("  ", "x"), -1);
  EXPECT_EQ(T->GetIloscKodowDod(), 2);
  EXPECT_EQ(T->DodajKodDod(" nowy1 ", "N"), 2);
  EXPECT_EQ(T->GetKodDod(2), "nowy1");
  EXPECT_FALSE(T->CzyKodDodZapisany(2));
  EXPECT_TRUE(T->CzyZmieniony());
  // The setters clamp as the getters do: price level 9 stores 1, PLU prefixes stay within 0 to
  // 999999 and a negative quantity stores 1.
  T->SetPoziomCenKoduDod(2, 9, false);
  EXPECT_EQ(T->QDodKody->FieldByName("PoziomCen")->GetAsInteger(), 1);
  T->SetPrefPLUKoduDod(2, 1234567, false);
  EXPECT_EQ(T->QDodKody->FieldByName("PrefPLU")->GetAsInteger(), 999999);
  T->SetPrefPLUKoduDod(2, -5, false);
  EXPECT_EQ(T->QDodKody->FieldByName("PrefPLU")->GetAsInteger(), 0);
  T->SetIleWKodzie(2, -2, false);
  EXPECT_EQ(T->QDodKody->FieldByName("IleWKodzie")->GetAsExtended(), 1.0L);

  // A head-office code is guarded only while the head office manages products.
  Centrala->Flagi = {"ZarzTowK"};
  // While the head office manages products, renaming code 1 with true fails with 2933 and keeps
  // its name; code 0 can still be renamed, and with false code 1 can too.
  EXPECT_EQ(KodBledu([&] { T->SetSkrotKoduDod(1, "Inny", true); }), 2933);
  EXPECT_EQ(T->GetSkrotKoduDod(1), "Chleb 2");
  T->SetSkrotKoduDod(0, "Inny", true);
  EXPECT_EQ(T->GetSkrotKoduDod(0), "Inny");
  T->SetSkrotKoduDod(1, "Inny 2", false);
  EXPECT_EQ(T->GetSkrotKoduDod(1), "Inny 2");
  Centrala->Flagi.clear();

  // A code a till holds stays in KodDod; one no till holds goes and is logged.
  T->UsunKodDod(0, false);
  // The second delete at index 0 removes the code that moved into that place.
  T->UsunKodDod(0, false);
  EXPECT_EQ(T->GetIloscKodowDod(), 1);
  B->StartTransakcji();
  // Only deletions are applied, so the unsaved nowy1 is not written.
  T->QDodKody->ApplyUpdates(mumDeleted);
  B->KoniecTransakcji();
  EXPECT_EQ(W.Scalar("select string_agg(Kod, ',' order by Kolejnosc) from KodDod where TowId = 1"), "ABC");
  // The removed code is logged once under change kind 217, with the code as its text.
  EXPECT_EQ(Zmiany(217, 1), 1);
  EXPECT_EQ(TekstZmiany(217, 1), "2000000000015");
  EXPECT_NE(std::find(Wykonane.begin(), Wykonane.end(),
                      "delete from KodDod where TowId = 1 and Kolejnosc = 2 and Kod = '2000000000015'"),
            Wykonane.end());

  // Services and packaging have no additional codes.
  auto Op = Wczytany(2);
  EXPECT_EQ(Op->DodajKodDod("X1", ""), -1);
  EXPECT_EQ(Op->GetIloscKodowDod(), 0);
}

TEST_F(Towary, ParameterValuesKeepOneRowPerParameterAndDoNotMarkTheProductChanged) {
  auto T = Wczytany(1);
  TQelSetOfIntegers Zbior(10);
  Zbior.Add(403);
  Zbior.Add(407);
  // Only the values for 403 and 407 survive.
  T->UsunWartosciSpozaZbioru(&Zbior);
  TQelSetOfIntegers Jest(10);
  T->SpiszParametryZWartoscia(&Jest);
  ASSERT_EQ(Jest.GetCount(), 2);
  EXPECT_TRUE(Jest.Contains(403) && Jest.Contains(407));
  int Wartosc = -1;
  EXPECT_TRUE(T->ZnajdzWartoscParametru(403, Wartosc));
  EXPECT_EQ(Wartosc, 0);
  // A missing parameter returns false and sets the output to 0.
  EXPECT_FALSE(T->ZnajdzWartoscParametru(401, Wartosc));
  EXPECT_EQ(Wartosc, 0);
  T->SetWartoscParametru(999, 5);
  // Setting 999 twice adds one row, three in all, holding the later 6.
  T->SetWartoscParametru(999, 6);
  T->SpiszParametryZWartoscia(&Jest);
  EXPECT_EQ(Jest.GetCount(), 3);
  EXPECT_EQ(T->GetWartoscParametru(999), 6);
  EXPECT_FALSE(T->CzyZmieniony());
  TQelSetOfIntegers Pusty(10);
  // An empty set removes every value.
  T->UsunWartosciSpozaZbioru(&Pusty);
  T->SpiszParametryZWartoscia(&Jest);
  EXPECT_EQ(Jest.GetCount(), 0);
}

// Lists a product's note rows as row:length pairs in row order, or an empty string when it has
// none.
std::string Wiersze(hlvtest::SlownikiNaBazie& S, int TowId) {
  return S.W.Scalar("select coalesce(string_agg(Kolejnosc || ':' || length(Tekst), ' ' order by Kolejnosc), '') "
                    "from Notatki where TowId = " +
                    std::to_string(TowId));
}

TEST_F(Towary, NotesRoundTripThroughTheirRows) {
  // Blanks at the 255-character seam survive the two rows.
  const std::string Notatki = std::string(254, 'n') + "  " + std::string(44, 'm');
  auto T = Wczytany(2);
  T->SetNotatki(Notatki);
  // Both texts are trimmed; the blank remarks write no row.
  T->SetUwagiDoDostaw("   ");
  T->SetZdjecie(" foto.jpg ");
  ASSERT_EQ(T->GetAtrybuty(), "");
  T->SetAtrybuty(std::string(600, 'a'));
  T->WczytajKoszty();
  T->KosztTransportu = 12.5L;
  T->KosztPrzechowywania = 0;
  // A cost of 0 and one of 0.00005 write no rows, and the latter reads back as 0.
  T->KosztyInne = 0.00005L;
  Wyczysc();
  B->StartTransakcji();
  // Each save is called for product 2 with false, inside one transaction.
  for (auto Z : {&TDmHLVTowar::ZapiszAtrybuty, &TDmHLVTowar::ZapiszKoszty, &TDmHLVTowar::ZapiszNotatki,
                  &TDmHLVTowar::ZapiszKCStatusIKCCenySp, &TDmHLVTowar::ZapiszUwagiDoDostaw,
                  &TDmHLVTowar::ZapiszZdjecie})
    (T.get()->*Z)(2, false);
  B->KoniecTransakcji();
  // Notes take rows 0 and 22 as 255 and 45 characters, the picture row 3 as 8, the 600 attribute
  // characters rows 12 to 14 as 255, 255 and 90, and the transport cost row 24.
  EXPECT_EQ(Wiersze(*this, 2), "0:255 3:8 12:255 13:255 14:90 22:45 24:4");
  EXPECT_EQ(W.Scalar("select Tekst from Notatki where TowId = 2 and Kolejnosc = 24"), "12.5");
  EXPECT_NE(std::find(Wykonane.begin(), Wykonane.end(),
                      "insert into Notatki (TowId, Kolejnosc, Tekst, KoniecLinii)\r\nvalues (2, 24, '12.5', 0)"),
            Wykonane.end());
  // The old note rows 0 and 22 are deleted with one statement.
  EXPECT_NE(std::find(Wykonane.begin(), Wykonane.end(),
                      "delete from Notatki\r\nwhere TowId = 2\r\nand   Kolejnosc in (0, 22)\r\n"),
            Wykonane.end());

  T->Wczytaj(2);
  EXPECT_EQ(T->GetNotatki(), Notatki);
  EXPECT_EQ(T->GetZdjecie(), "foto.jpg");
  EXPECT_EQ(T->GetUwagiDoDostaw(), "");
  EXPECT_EQ(T->GetAtrybuty(), std::string(600, 'a'));
  EXPECT_EQ(T->GetKosztTransportu(), 12.5L);
  EXPECT_EQ(T->GetKosztyInne(), 0.0L);

  // Limits of the setters; a comma reads as a point, a word as 0.
  T->SetNotatki(std::string(600, 'x'));
  // Notes are cut to two rows, 510 characters.
  EXPECT_EQ(T->GetNotatki(), std::string(510, 'x'));
  T->SetUwagiDoDostaw(std::string(254, 'u') + " " + std::string(10, 'v'));
  // The remarks keep the 254 letters before the blank.
  EXPECT_EQ(T->GetUwagiDoDostaw(), std::string(254, 'u'));
  // Rows 24 to 26 hold transport, storage and other costs in that order, as the getters below
  // show.
  W.Sql->Exec("update Notatki set Tekst = '3,25' where TowId = 2 and Kolejnosc = 24");
  W.Sql->Exec("insert into Notatki (TowId, Kolejnosc, Tekst) values (2, 25, 'abc'), (2, 26, ' +1.5x')");
  T->Wczytaj(2);
  EXPECT_EQ(T->GetKosztTransportu(), 3.25L);
  EXPECT_EQ(T->GetKosztPrzechowywania(), 0.0L);
  EXPECT_EQ(T->GetKosztyInne(), 1.5L);

  // Never read, never written: the rows stay through a save.
  Wyczysc();
  // The reload read neither the notes nor the attributes, so neither save runs a statement.
  T->ZapiszNotatki(2, false);
  T->ZapiszAtrybuty(2, false);
  EXPECT_TRUE(Wykonane.empty());

  // Exactly 255 characters make one row; a head-office note set to an empty
  // text is written as an empty literal.
  auto N = Wczytany(3);
  N->SetNotatki(std::string(255, 'k'));
  N->Query->FieldByName("KCStatus")->SetAsString("");
  N->ZmienionyKCStatus = true;
  B->StartTransakcji();
  N->ZapiszNotatki(3, false);
  N->ZapiszKCStatusIKCCenySp(3, false);
  B->KoniecTransakcji();
  // 255 k's fill row 0 alone, and the empty status note is row 10 with length 0.
  EXPECT_EQ(Wiersze(*this, 3), "0:255 10:0");

  // A new product reads nothing and its save deletes nothing.
  auto Z = Nowy();
  Wyczysc();
  EXPECT_EQ(Z->GetNotatki() + Z->GetZdjecie() + Z->GetUwagiDoDostaw() + Z->GetAtrybuty(), "");
  EXPECT_EQ(Z->GetKosztTransportu(), 0.0L);
  EXPECT_FALSE(Z->GetStareCeny()->CzyUstawione());
  // None of these reads opened a statement.
  EXPECT_TRUE(Otwarte.empty());
}

TEST_F(Towary, SavedPricesDecodeEncodeAndRoundTrip) {
  THLVTowStareCeny C;
  // The fields are id, flag, then retail, wholesale, additional and night prices; a lower-case c
  // sets the flag, and empty, negative or missing prices read 0.
  EXPECT_TRUE(C.Dekoduj("15;c;12.5;;-3"));
  EXPECT_EQ(C.Id, 15);
  EXPECT_TRUE(C.FlagaC);
  EXPECT_EQ(C.CenaDet, 12.5L);
  EXPECT_EQ(C.CenaHurt + C.CenaDod + C.CenaNoc, 0.0L);
  // A negative id, a non-numeric id or a blank text fail and clear the flag and the price.
  for (const char* Zly : {"-1;C;10", "x;C;10", "  "}) {
    EXPECT_FALSE(C.Dekoduj(Zly)) << Zly;
    EXPECT_FALSE(C.FlagaC);
    EXPECT_EQ(C.CenaDet, 0.0L);
  }
  // An id alone is enough.
  EXPECT_TRUE(C.Dekoduj("7"));
  EXPECT_EQ(C.Id, 7);
  C.Id = 15;
  C.FlagaC = true;
  C.CenaDet = 12.5L;
  C.CenaHurt = 10;
  C.CenaDod = 0;
  C.CenaNoc = 13.25L;
  std::string T;
  EXPECT_TRUE(C.Koduj(T));
  // Prices are written without trailing zeros, and a cleared flag writes S.
  EXPECT_EQ(T, "15;C;12.5;10;0;13.25");
  C.FlagaC = false;
  C.CenaNoc = 13.2L;
  C.Koduj(T);
  EXPECT_EQ(T, "15;S;12.5;10;0;13.2");

  Wyczysc();
  // Saved for product 3 into note row 2; with true, both change times are set afterwards.
  C.Zapisz(M.get(), 3, true);
  EXPECT_EQ(W.Scalar("select Tekst from Notatki where TowId = 3 and Kolejnosc = 2"), "15;S;12.5;10;0;13.2");
  EXPECT_EQ(W.Scalar("select (Zmiana is not null and ZmianaTylkoCen is not null)::text from Towar where TowId = 3"),
            "true");
  THLVTowStaraCenaZak Z;
  Z.Dekoduj("9;C;4.1234");
  Z.Zapisz(M.get(), 3, false);
  // Both records come back through a reload of product 3.
  auto P = Wczytany(3);
  EXPECT_EQ(P->GetStareCeny()->CenaNoc, 13.2L);
  EXPECT_EQ(P->GetStaraCenaZak()->CenaZak, 4.1234L);
  EXPECT_TRUE(P->GetStaraCenaZak()->FlagaC);
  // A record without prices removes the row; product -1 writes nothing.
  C.Wyczysc();
  C.Zapisz(M.get(), 3, false);
  EXPECT_EQ(Liczba("select count(*) from Notatki where TowId = 3 and Kolejnosc = 2"), 0);
  Wyczysc();
  C.Zapisz(M.get(), -1, true);
  EXPECT_TRUE(Wykonane.empty());
  P->Wczytaj(3);
  EXPECT_FALSE(P->GetStareCeny()->CzyUstawione());
}

TEST_F(Towary, ModifiersReadAndWriteInTheConfiguredForms) {
  // With parameter 1 set to 1, a stored 0.2 with option 0 reads as 0.2 / (1 − 0.2) = 0.25.
  Param(1, 1);
  W.Sql->Exec("update Towar set Marza = 0.2, OpcjaMarzy = 0 where TowId = 1");
  auto T = Wczytany(1);
  EXPECT_EQ(T->GetMarza(), 0.25L);
  // Setting the value already read changes nothing; 0.3 is stored as given with option 1.
  T->SetMarza(0.25L);
  EXPECT_FALSE(T->CzyZmieniony());
  T->SetMarza(0.3L);
  EXPECT_EQ(Kolumna(T.get(), "Marza") + "/" + Kolumna(T.get(), "OpcjaMarzy"), "0,3/1");
  Param(1, 0);
  auto N = Wczytany(3);  // Marza null
  EXPECT_EQ(N->GetMarza(), 0.0L);
  N->SetMarza(0);
  EXPECT_EQ(Kolumna(N.get(), "Marza") + "/" + Kolumna(N.get(), "OpcjaMarzy"), "0/0");
  // Margins are capped at 0.9999.
  N->SetMarza(1.5L);
  EXPECT_EQ(N->GetMarza(), 0.9999L);
  bool Ok = true;
  N->SetCenaEw(0);
  N->SetCenaDet(10);
  // Without a purchase price the effective margin cannot be computed.
  N->GetMarzaEfektywna(Ok);
  EXPECT_FALSE(Ok);
  N->SetCenaEw(8);
  // (10 − 8) / 10 = 0.2; the wholesale discount below is (10 − 9) / 10 = 0.1.
  EXPECT_EQ(N->GetMarzaEfektywna(Ok), 0.2L);
  EXPECT_TRUE(Ok);
  N->SetCenaHurt(9);
  EXPECT_EQ(N->GetHurtRabatEfektywny(Ok), 0.1L);
}

// Retail margin 0.2, wholesale 0.1 and night 0.2, all "w 100", purchase
// price 5, retail 7; the margin tables have no ranges and round net prices.
TEST_F(Towary, RecomputationFollowsTheChangeAndThePriceModel) {
  struct {
    bool OdZakupu;
    int Tryb;
    bool Zestaw;
    const char* Ceny;  // retail/wholesale/night afterwards
  } Przypadki[] = {
      {false, 1, false, "6.25/5.63/7.81"}, {false, 2, false, "6.25/5.63/7.81"}, {false, 3, false, "6.25/5.63/7.81"},
      {false, 4, false, "7.00/6.30/1.00"}, {false, 5, false, "7.00/1.00/8.75"}, {false, 6, false, "7.00/6.30/8.75"},
      {false, 7, false, "7.00/1.00/1.00"}, {false, 8, false, "7.00/1.00/1.00"}, {false, 3, true, "7.00/6.30/8.75"},
      {true, 1, false, "6.25/5.56/6.25"},  {true, 2, false, "6.25/5.56/6.25"},  {true, 3, false, "6.25/1.00/1.00"},
      {true, 4, false, "7.00/5.56/1.00"},  {true, 5, false, "7.00/1.00/6.25"},  {true, 6, false, "7.00/1.00/1.00"},
      {true, 2, true, "7.00/1.00/1.00"},
  };
  auto Ceny = [](TDmHLVTowar* T) {
    char B[80];
    std::snprintf(B, sizeof B, "%.2Lf/%.2Lf/%.2Lf", T->GetCenaDet(), T->GetCenaHurt(), T->GetCenaNoc());
    return std::string(B);
  };
  // Parameters 0 to 3 are zero, and parameter 4, set per case, chooses whether wholesale and night
  // come from the purchase price.
  Param(0, 0);
  for (short P : {1, 2, 3}) Param(P, 0);
  // Case 1: retail 5 / (1 − 0.2) = 6.25, wholesale 6.25 × (1 − 0.1) = 5.625 shown as 5.63, night
  // 6.25 / (1 − 0.2) = 7.8125 shown as 7.81. From the purchase price, wholesale is 5 / (1 − 0.1) =
  // 5.56 and night 5 / 0.8 = 6.25. A price a mode leaves alone stays at 1.00 and retail at 7.00.
  for (auto& P : Przypadki) {
    Param(4, P.OdZakupu ? 1 : 0);
    auto T = Wczytany(4);
    T->SetStawka(0);
    T->SetCenaEw(5);
    T->SetCenaDet(7);
    T->SetCenaHurt(1);
    T->SetCenaNoc(1);
    T->SetMarza(0.2L);
    if (P.OdZakupu) {
      T->SetMarzaHurt(0.1L);
      T->SetMarzaNoc(0.2L);
    } else {
      T->SetHurtRabat(0.1L);
      T->SetNocNarzut(0.2L);
    }
    // With SledzPartii 5, the listed cases keep retail at 7.
    if (P.Zestaw) T->SetSledzPartii(5);
    T->PrzeliczCenyWgMarz(static_cast<unsigned char>(P.Tryb));
    EXPECT_EQ(Ceny(T.get()), P.Ceny) << P.OdZakupu << " " << P.Tryb << " " << P.Zestaw;
  }
  // No purchase price: retail stays, wholesale and night follow it.
  Param(4, 0);
  auto T = Wczytany(4);
  T->SetCenaEw(0);
  T->SetCenaDet(10);
  T->SetHurtRabat(0.1L);
  // Retail 10 stays, and wholesale is 10 × (1 − 0.1) = 9.
  T->PrzeliczCenyWgMarz(1);
  EXPECT_EQ(Ceny(T.get()), "10.00/9.00/10.00");

  // The guard of the tables keeps sale prices at the purchase price.
  T->SetCenaEw(9.5L);
  // Mode 4 would give 9, below the purchase price of 9.5, so 9.5 is kept.
  T->PrzeliczCenyWgMarz(4);
  EXPECT_EQ(T->GetCenaHurt(), 9.5L);

  // The retail price with costs is what mode 3 sets when there are none.
  T->SetCenaEw(8);
  T->SetMarza(0.2L);
  // 8 / (1 − 0.2) = 10 with no costs; a transport cost of 2 raises the purchase price to 10 and
  // retail to 10 / 0.8 = 12.5.
  EXPECT_EQ(T->GetCenaSpZKosztami(), 10.0L);
  T->WczytajKoszty();
  T->KosztTransportu = 2;
  EXPECT_EQ(T->GetCenaZakZKosztami(), 10.0L);
  EXPECT_EQ(T->GetCenaSpZKosztami(), 12.5L);
}

TEST_F(Towary, AssortmentMarginsAreCopiedWhenPositive) {
  for (short P : {0, 1, 2, 3, 4}) Param(P, 0);
  int As = std::stoi(W.Scalar("insert into Asort (Nazwa, Marza, OpcjaMarzy, HurtRabat, OpcjaRabatu) values "
                              "('Pieczywo', 0.2, 0, 0, 0) returning AsId"));
  auto T = Wczytany(4);
  T->SetStawka(0);
  T->SetHurtRabat(0.05L);
  T->SetCenaEw(8);
  T->SetAsId(-1);
  T->UstawMarzeZAsortymentu();
  EXPECT_EQ(T->GetCenaDet(), 4.5L);
  T->SetAsId(As);
  // The assortment's 0.2 is copied and prices recomputed: retail 8 / 0.8 = 10, wholesale 10 × (1 −
  // 0.05) = 9.5.
  T->UstawMarzeZAsortymentu();
  EXPECT_EQ(T->GetMarza(), 0.2L);
  EXPECT_EQ(T->GetHurtRabat(), 0.05L);  // 0 at the assortment keeps the product's
  EXPECT_EQ(T->GetCenaDet(), 10.0L);
  EXPECT_EQ(T->GetCenaHurt(), 9.5L);
  T->SetAsId(99999);
  T->SetMarza(0.5L);
  T->UstawMarzeZAsortymentu();  // cannot be read: nothing changes
  EXPECT_EQ(T->GetCenaDet(), 10.0L);
}

TEST_F(Towary, StockListsEveryVisibleWarehouseWithTheProductsRow) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (11, 'A'), (12, 'B'), (13, 'C')");
  // Product 1 has rows in warehouses 11 and 13 only; 12 holds product 2.
  W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, BlokadaMag, CenaMag) values (11, 1, -2.5, 1, 4), "
              "(12, 2, 7, 0, 9), (13, 1, 3, -1, 5)");
  auto T = Wczytany(1);
  const THLVRodzajBazyDanych Rodzaj = B->GetRodzajBazyDanych();
  const std::string Kolumny = "select M.MagId, M.Nazwa, I.StanMag, I.BlokadaMag, I.CenaMag, I.StanMin, I.StanMax\r\n";
  for (auto [R, Oczekiwany] :
       {std::pair{rbdSybaseSQLAny5, Kolumny + "from Magazyn M, Istw I\r\nwhere M.MagId *= I.MagId\r\nand I.TowId = 1\r\n"
                                              "order by M.Nazwa asc"},
        std::pair{rbdMSSQLServer, Kolumny + "from Magazyn M left outer join Istw I on (M.MagId = I.MagId and I.TowId = "
                                            "1)\r\norder by M.Nazwa asc"},
        std::pair{rbdSybaseASE, Kolumny + "from Magazyn M, Istw I\r\nwhere M.MagId *= I.MagId\r\nand I.TowId = 1\r\n"
                                          "order by M.Nazwa asc"}}) {
    hlvtest::StanBazy(B).RodzajBazyDanych() = R;
    // The query is closed first, so every engine kind gets its own open.
    T->QStany->Close();
    try {
      T->OtworzStany();
    } catch (...) {
      // Another engine's statement may fail on this server; only its text is checked.
    }
    EXPECT_EQ(T->QStany->SQLText(), Oczekiwany) << int(R);
  }
  hlvtest::StanBazy(B).RodzajBazyDanych() = Rodzaj;
  T->Wczytaj(1);
  // Warehouse -1 answers 0 without opening the stock query.
  EXPECT_EQ(T->GetStanMag(-1, true), 0.0L);
  EXPECT_FALSE(T->QStany->Active());
  // With true, warehouse 11 adds its blocked 1 to −2.5, giving −1.5.
  EXPECT_EQ(T->GetStanMag(11, true), -1.5L);
  EXPECT_EQ(T->GetStanMag(11, false), -2.5L);
  EXPECT_EQ(T->GetStanMag(13, true), 3.0L);  // a negative blocked quantity counts 0
  EXPECT_EQ(T->GetStanMag(12, true), 0.0L);
  EXPECT_EQ(T->QStany->GetCount(), 3);       // B without a row for the product stays
  // Totals: −2.5 + 3 = 0.5 for stock and 1 + (−1) = 0 for the blocked quantity.
  EXPECT_EQ(T->GetStanRazem(), 0.5L);
  EXPECT_EQ(T->GetBlokadaRazem(), 0.0L);
  EXPECT_EQ(T->GetCenaMag(13), 5.0L);
  EXPECT_EQ(T->GetCenaMag(12), 0.0L);
  // The highest warehouse price is 5, from 4 and 5.
  EXPECT_EQ(T->GetMaxCenaMag(), 5.0L);
  // Computing the total leaves the cursor where it was.
  T->QStany->SetPosition(1);
  T->GetStanRazem();
  EXPECT_EQ(T->QStany->GetPosition(), 1);
  T->Wczytaj(3);
  T->SetCenaEw(2.5L);
  EXPECT_EQ(T->GetMaxCenaMag(), 2.5L);  // no stock rows: the purchase price
  auto N = Nowy();
  EXPECT_EQ(N->GetStanRazem(), 0.0L);
  // A new product still lists all three warehouses.
  EXPECT_EQ(N->QStany->GetCount(), 3);
}

TEST_F(Towary, StockOfARestrictedUserNamesAtMost255Warehouses) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value select n, 'M' || n from "
              "generate_series(1001, 1300) n");
  // Parameter 51 limits the stock to the user's warehouses, which are added in descending order.
  Param(51, 1);
  for (int I = 1300; I >= 1001; --I) hlvtest::StanBazy(B).MagazynyUzytkownika().Add(I);
  auto T = Wczytany(1);
  Wyczysc();
  T->OtworzStany();
  // The statement names the first 255 in ascending order, 1001 to 1255, so 1256 and beyond are
  // left out.
  EXPECT_EQ(T->QStany->GetCount(), 255);
  ASSERT_FALSE(Otwarte.empty());
  const std::string& S = Otwarte.back();
  EXPECT_NE(S.find("where M.MagId in (\r\n 1001, 1002, "), std::string::npos);
  EXPECT_NE(S.find(", 1255)\r\norder by M.Nazwa asc"), std::string::npos);
  EXPECT_EQ(S.find("1256"), std::string::npos);
}

}  // namespace
