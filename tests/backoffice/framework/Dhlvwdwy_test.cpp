#include "backoffice/framework/Dhlvwdwy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/ImgList.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/framework/WdTestUtil.h"

using hlvtest::KodBledu;

// Stand-ins for classes of later libraries, which the framework knows by
// name only; each logs its life.
std::vector<std::string> Dziennik;

// Keeps the module that built it, so a test can check which module a registered factory was
// handed.
class THLVBuforTowarow {
 public:
  explicit THLVBuforTowarow(TDmHLVWDWykazy* W) : Wykazy(W) { Dziennik.push_back("+BuforTowarow"); }
  ~THLVBuforTowarow() { Dziennik.push_back("-BuforTowarow"); }
  TDmHLVWDWykazy* Wykazy;
};

class THLVBuforyStanowMag {
 public:
  explicit THLVBuforyStanowMag(TDmHLVWDWykazy* W) : Wykazy(W) { Dziennik.push_back("+BuforyStanowMag"); }
  ~THLVBuforyStanowMag() { Dziennik.push_back("-BuforyStanowMag"); }
  TDmHLVWDWykazy* Wykazy;
};

// Wczytaj only logs, which lets a test see whether a parameter load refreshed this member.
class THLVKontrolaCentralna {
 public:
  THLVKontrolaCentralna() { Dziennik.push_back("+KontrolaCentralna"); }
  ~THLVKontrolaCentralna() { Dziennik.push_back("-KontrolaCentralna"); }
  void Wczytaj() { Dziennik.push_back("KontrolaCentralna.Wczytaj"); }
};

// A module type whose settings load is logged both when its factory builds it and when the module
// refreshes it.
class TDmHLVDrukarka : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVDrukarka, TDmHLVWDBase)
 public:
  TDmHLVDrukarka(const TKlucz& K, TComponent* Owner) : TDmHLVWDBase(K, Owner) { Dziennik.push_back("+Drukarka"); }
  ~TDmHLVDrukarka() override { Dziennik.push_back("-Drukarka"); }
  void WczytajUstawienia() { Dziennik.push_back("Drukarka.WczytajUstawienia"); }
};

// Only its destruction is logged; a test hands it to the module to show who frees it.
class THLVEtykiety {
 public:
  ~THLVEtykiety() { Dziennik.push_back("-Etykiety"); }
};

namespace {

// One second as a fraction of a TDateTime day (1 / 86400), used for tolerances around the server
// clock.
constexpr TDateTime Sekunda = 1.0 / SecsPerDay;

// A module on a connected database object.
struct WykazyNaBazie : ::testing::Test {
  // The members are initialised in declaration order, so P must come first: B, W and M all read
  // from it.
  hlvtest::PolaczonaBaza P;
  THLVBazaDanych* B = P.B.get();
  hlvtest::DbWorld& W = P.W;
  std::unique_ptr<TDmHLVWDWykazy> M = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);

  // Clears the clock override that some tests install, so a fake Now never reaches the next test.
  void TearDown() override { SetNowFunction(nullptr); }
  void Wiersz(const std::string& Grupa, const std::string& Nazwa, const std::string& Wartosc) {
    W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('" + Grupa + "', '" + Nazwa + "', '" +
                Wartosc + "')");
  }
  // max() over no rows gives null, which coalesce turns into '<brak>', so a missing row can be
  // told apart from an empty value.
  std::string Wartosc(const std::string& Grupa, const std::string& Nazwa) {
    return W.Scalar("select coalesce(max(ParWartosc), '<brak>') from Konfig where ParGrupa = '" + Grupa +
                    "' and ParNazwa = '" + Nazwa + "'");
  }
  int Wiersze(const std::string& Grupa) {
    return W.Count("select count(*) from Konfig where ParGrupa = '" + Grupa + "'");
  }
  TDateTime CzasSerwera() { return B->PobierzCzasSerwera(); }
};

// A module without database, on registry files of its own.
struct WykazyBezBazy : ::testing::Test {
  hlvtest::TempDir Dir;
  // Points the user and machine registries at separate files in the temporary directory, so every
  // test starts with empty registries.
  hlvtest::EnvOverride Uzytkownik{"HLV_REGISTRY_USER", Dir.Path() + "/u"};
  hlvtest::EnvOverride Maszyna{"HLV_REGISTRY_MACHINE", Dir.Path() + "/m"};
  void TearDown() override { SetNowFunction(nullptr); }
  std::unique_ptr<TDmHLVWDWykazy> Nowy() { return TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, nullptr, nullptr); }
  // Opens the installation key under HKEY_LOCAL_MACHINE, creating it when needed, and hands it to
  // the caller to write into before the next module is built.
  void Rejestr(const std::function<void(TRegistry&)>& Zapis) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true));
    Zapis(R);
  }
};

}  // namespace

// ------------------------------------------------------------ parameters

TEST_F(WykazyNaBazie, NumberZeroAnswersItsDefaultThenTheStoredValue) {
  // Before any load each parameter holds its default: number 0 answers "1", 213 answers empty text
  // and 104 answers 0.
  EXPECT_EQ(M->ParametrKonfiguracji(0, true)->Value(), "1");
  EXPECT_EQ(M->ParametrKonfiguracji(213, true)->GetAsString(), "");
  EXPECT_EQ(M->ParametrKonfiguracji(104, true)->GetAsInteger(), 0);
  Wiersz("Wykazy", "CenySprzedazyBrutto", "0");
  Wiersz("Firma", "Nazwa1", "Sklep Łąka");
  M->WczytajParametry();
  EXPECT_EQ(M->ParametrKonfiguracji(0, true)->GetAsInteger(), 0);
  EXPECT_EQ(M->ParametrKonfiguracji(213, true)->GetAsString(), "Sklep Łąka");
  // A successful load records its time, so the field is no longer zero.
  EXPECT_GT(M->CzasWczytaniaParametrow, 0);
}

TEST_F(WykazyNaBazie, FailedLoadDoesNotCountAsALoad) {
  M->WczytajParametry();
  TDateTime Udany = M->CzasWczytaniaParametrow, UdanySerwera = M->CzasSerweraWczytaniaParametrow;
  Wiersz("Wykazy", "CenySprzedazyBrutto", "0");
  B->Odlacz();
  // With the database detached the load raises 1002, and the row inserted just before it is not
  // applied.
  EXPECT_EQ(KodBledu([&] { M->WczytajParametry(); }), 1002);
  // Both load times stay at the last successful load, so the change checks still compare against
  // that load.
  EXPECT_EQ(M->CzasWczytaniaParametrow, Udany);
  EXPECT_EQ(M->CzasSerweraWczytaniaParametrow, UdanySerwera);
  EXPECT_EQ(M->ParametrKonfiguracji(0, true)->Value(), "1");
}

TEST_F(WykazyNaBazie, UnknownNumbersRaise2008OrGiveNull) {
  for (short N : {-1, 225, 392}) {
    // Every unknown number gives the same result: 2008 when the parameter is required, and null
    // when it is not.
    EXPECT_EQ(KodBledu([&] { M->ParametrKonfiguracji(N, true); }), 2008) << N;
    EXPECT_EQ(M->ParametrKonfiguracji(N, false), nullptr) << N;
  }
  try {
    M->ParametrKonfiguracji(392, true);
  } catch (const EHLVWDError& E) {
    // The error's code text carries the group and number, and its Tekst is empty.
    EXPECT_EQ(E.QelCode(), "HLV/WD/2008");
    EXPECT_EQ(E.Tekst, "");
  }
}

TEST_F(WykazyNaBazie, ParameterMissingFromItsGroupRaisesTheGroupsError) {
  for (short N : {290, 291, 305}) {
    // These numbers are known to the module, but their parameter is missing from its group: a
    // required lookup raises 526, and an optional one gives null.
    EXPECT_EQ(KodBledu([&] { M->ParametrKonfiguracji(N, true); }), 526) << N;
    EXPECT_EQ(M->ParametrKonfiguracji(N, false), nullptr) << N;
  }
  // These four are asked of the sales group whatever the caller requires.
  delete M->CfgSprzedaz->FindParam("SprzedazRabatWOkienkuPozycji");
  EXPECT_EQ(KodBledu([&] { M->ParametrKonfiguracji(175, false); }), 526);
}

// Sales rows feed two components, CfgSprzedaz and CfgVavaRare, and Inne rows feed more than one as
// well; each row is applied only where a parameter of that name exists.
TEST_F(WykazyNaBazie, SharedGroupRowsReachTheComponentThatHoldsTheirName) {
  Wiersz("Sprzedaz", "VavaRareOnline", "1");
  Wiersz("Sprzedaz", "SprzedazUbytki", "2");
  Wiersz("Inne", "GodzinaZamknieciaDnia", "600");
  Wiersz("Inne", "AutoNowaPozycja", "0");
  Wiersz("Sprzedaz", "Nieznany", "7");
  M->WczytajParametry();
  EXPECT_EQ(M->ParametrKonfiguracji(178, true)->GetAsInteger(), 1);
  EXPECT_EQ(M->ParametrKonfiguracji(142, true)->GetAsInteger(), 2);
  EXPECT_EQ(M->ParametrKonfiguracji(368, true)->GetAsInteger(), 600);
  EXPECT_EQ(M->ParametrKonfiguracji(294, true)->GetAsInteger(), 0);
  // A row is not copied into components that lack its name, and a name that no component holds,
  // such as Nieznany, is dropped.
  EXPECT_EQ(M->CfgSprzedaz->FindParam("VavaRareOnline"), nullptr);
  EXPECT_EQ(M->CfgSprzedaz->FindParam("Nieznany"), nullptr);
  EXPECT_EQ(M->CfgVavaRare->FindParam("Nieznany"), nullptr);
}

TEST_F(WykazyNaBazie, RunTimeGroupsAreBuiltOnceAndKeepTheirStoredValues) {
  // The replication and field groups are empty until the first load fills them.
  EXPECT_EQ(M->CfgReplKth->Params()->Count(), 0);
  Wiersz("ReplTow", "Indeks1", "0");
  Wiersz("ArtPola", "CenaEw", "0");
  M->WczytajParametry();
  // The first load fills them with 38, 23 and 29 parameters, each with a default that any stored
  // row overrides, as with Indeks1 and CenaEw.
  EXPECT_EQ(M->CfgReplKth->Params()->Count(), 38);
  EXPECT_EQ(M->CfgReplTow->Params()->Count(), 23);
  EXPECT_EQ(M->CfgArtPola->Params()->Count(), 29);
  TMCfgParam* Karta = M->CfgReplKth->FindParam("ReplKthKartaAktywna");
  ASSERT_NE(Karta, nullptr);
  EXPECT_EQ(Karta->Value(), "1");
  EXPECT_EQ(Karta->Title(), "czy karta aktywna");
  EXPECT_EQ(Karta->EditStyle(), mesDrop);
  EXPECT_FALSE(Karta->AllowEdit());
  EXPECT_EQ(Karta->DropList()->Text(), "w sklepie\r\nw centrali\r\n");
  EXPECT_EQ(M->CfgReplKth->FindParam("ReplKthNazwa")->Value(), "0");
  EXPECT_EQ(M->CfgReplTow->FindParam("StawkaVat")->DropList()->Get(0),
            "w sklepie (z wyj. towarów z którąś z blokad cen)");
  EXPECT_EQ(M->CfgReplTow->FindParam("CenaOtwarta")->DropList()->Get(0),
            "w sklepie (z wyj. towarów z blokadą cen sprzedaży)");
  EXPECT_EQ(M->CfgReplTow->FindParam("JM")->DropList()->Count(), 3);
  EXPECT_EQ(M->CfgReplTow->FindParam("Indeks1")->Value(), "0");
  EXPECT_EQ(M->CfgReplTow->FindParam("Indeks2")->Value(), "1");
  EXPECT_EQ(M->CfgArtPola->FindParam("CenaEw")->Value(), "0");
  EXPECT_EQ(M->CfgArtPola->FindParam("UwagiDoDostaw")->Value(), "1");
  W.Sql->Exec("update Konfig set ParWartosc = '2' where ParNazwa = 'Indeks1'");
  M->WczytajParametry();
  // A second load adds no duplicates and only refreshes the values, so Indeks1 becomes "2".
  EXPECT_EQ(M->CfgReplKth->Params()->Count(), 38);
  EXPECT_EQ(M->CfgReplTow->Params()->Count(), 23);
  EXPECT_EQ(M->CfgArtPola->Params()->Count(), 29);
  EXPECT_EQ(M->CfgReplTow->FindParam("Indeks1")->Value(), "2");
}

TEST_F(WykazyNaBazie, ValueOfARemovedRowStaysUntilANewModule) {
  Wiersz("Zakupy", "ZakupyLuzneFaktury", "0");
  M->WczytajParametry();
  EXPECT_EQ(M->ParametrKonfiguracji(75, true)->Value(), "0");
  W.Sql->Exec("delete from Konfig");
  M->WczytajParametry();
  // Deleting the rows does not put the default back, because a load only overwrites the parameters
  // that have rows.
  EXPECT_EQ(M->ParametrKonfiguracji(75, true)->Value(), "0");
  auto Nowy = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  Nowy->WczytajParametry();
  // A fresh module starts from the defaults, so it answers "1".
  EXPECT_EQ(Nowy->ParametrKonfiguracji(75, true)->Value(), "1");
}

TEST_F(WykazyNaBazie, SavingOneComponentOfASharedGroupKeepsTheOthersRows) {
  Wiersz("Sprzedaz", "VavaRareOnline", "1");
  Wiersz("Sprzedaz", "ZNowszejWersji", "x");
  Wiersz("Inne", "GodzinaZamknieciaDnia", "600");
  // Saved before any load: the other component still holds its defaults.
  M->ParametrKonfiguracji(120, true)->SetValue("0");
  M->ZapiszGrupeParametrow(M->CfgSprzedaz);
  EXPECT_EQ(Wartosc("Sprzedaz", "SprzedazPodatekOdBrutto"), "0");
  EXPECT_EQ(Wartosc("Sprzedaz", "VavaRareOnline"), "1");
  EXPECT_EQ(Wartosc("Sprzedaz", "ZNowszejWersji"), "x");
  // The 58 sales parameters are written, while the two rows that belong to no parameter of this
  // component stay: 58 + 2 = 60.
  EXPECT_EQ(Wiersze("Sprzedaz"), 58 + 2);

  M->WczytajParametry();
  M->ParametrKonfiguracji(178, true)->SetValue("0");
  M->ZapiszGrupeParametrow(M->CfgVavaRare);
  EXPECT_EQ(Wartosc("Sprzedaz", "VavaRareOnline"), "0");
  EXPECT_EQ(Wartosc("Sprzedaz", "SprzedazPodatekOdBrutto"), "0");
  // Saving CfgVavaRare adds its 35 parameters, one of which is the existing VavaRareOnline row,
  // and keeps ZNowszejWersji: 58 + 35 + 1 = 94 rows.
  EXPECT_EQ(Wiersze("Sprzedaz"), 58 + 35 + 1);

  M->ParametrKonfiguracji(294, true)->SetValue("0");
  M->ZapiszGrupeParametrow(M->CfgInne);
  // Components that share the Inne group each leave the other's rows as they are: 600 survives the
  // CfgInne save, and AutoNowaPozycja survives the CfgPartie save.
  EXPECT_EQ(Wartosc("Inne", "GodzinaZamknieciaDnia"), "600");
  EXPECT_EQ(Wartosc("Inne", "AutoNowaPozycja"), "0");
  M->ZapiszGrupeParametrow(M->CfgPartie);
  EXPECT_EQ(Wartosc("Inne", "AutoNowaPozycja"), "0");
  EXPECT_EQ(Wartosc("Inne", "GodzinaZamknieciaDnia"), "600");

  // The module's values are what a new module loads.
  auto Nowy = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  Nowy->WczytajParametry();
  EXPECT_EQ(Nowy->ParametrKonfiguracji(120, true)->Value(), "0");
  EXPECT_EQ(Nowy->ParametrKonfiguracji(178, true)->Value(), "0");
  EXPECT_EQ(Nowy->ParametrKonfiguracji(368, true)->Value(), "600");
}

TEST_F(WykazyNaBazie, SaveWritesOnlyTheDifferenceAndRefusesForeignGroups) {
  M->ZapiszGrupeParametrow(M->CfgFirma);
  // A first save writes every company parameter, 14 rows.
  EXPECT_EQ(Wiersze("Firma"), 14);
  // Rows the save leaves alone keep their row version.
  const std::string Wersje =
      "select string_agg(ParNazwa || ':' || xmin::text, ',' order by ParNazwa) from Konfig where ParGrupa = 'Firma'";
  // xmin changes only when a row is rewritten, so equal version strings show that the save left
  // those rows alone.
  std::string Przed = W.Scalar(Wersje + " and ParNazwa <> 'NrSklepu'");
  std::string NrPrzed = W.Scalar(Wersje + " and ParNazwa = 'NrSklepu'");
  M->ParametrKonfiguracji(224, true)->SetValue("3");
  M->ZapiszGrupeParametrow(M->CfgFirma);
  EXPECT_EQ(W.Scalar(Wersje + " and ParNazwa <> 'NrSklepu'"), Przed);
  EXPECT_NE(W.Scalar(Wersje + " and ParNazwa = 'NrSklepu'"), NrPrzed);
  EXPECT_EQ(Wartosc("Firma", "NrSklepu"), "3");
  W.Sql->Exec("update Konfig set ParWartosc = 'stary' where ParGrupa = 'Firma' and ParNazwa = 'Nazwa2'");
  M->ParametrKonfiguracji(213, true)->SetValue("Nowa");
  M->ZapiszGrupeParametrow(M->CfgFirma);
  EXPECT_EQ(Wartosc("Firma", "Nazwa1"), "Nowa");
  // A row changed behind the module's back gets the module's value again.
  EXPECT_EQ(Wartosc("Firma", "Nazwa2"), "");
  TMConfig Obcy(nullptr);
  // A config that is none of the module's groups is refused with 2008.
  EXPECT_EQ(KodBledu([&] { M->ZapiszGrupeParametrow(&Obcy); }), 2008);
  // In the caller's transaction the save neither commits nor rolls back.
  B->StartTransakcji();
  M->ParametrKonfiguracji(214, true)->SetValue("W transakcji");
  M->ZapiszGrupeParametrow(M->CfgFirma);
  // The save leaves the caller's transaction open, so rolling it back also drops the Nazwa2
  // change.
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  EXPECT_EQ(Wartosc("Firma", "Nazwa2"), "");
}

TEST_F(WykazyNaBazie, LoadingAGroupIntoAnotherConfig) {
  Wiersz("KontrolaX", "A", "1");
  Wiersz("KontrolaX", "B", "2");
  TMConfig Cfg(nullptr);
  Cfg.Params()->Add()->SetName("A");
  TMCfgParam* C = Cfg.Params()->Add();
  C->SetName("C");
  C->SetValue("stare");
  // Only names already present in the target are filled: A takes "1", C keeps its own value, and B
  // is not added.
  M->WczytajGrupeParametrow(&Cfg, "KontrolaX");
  EXPECT_EQ(Cfg.ParamByName("A")->Value(), "1");
  EXPECT_EQ(Cfg.ParamByName("C")->Value(), "stare");
  EXPECT_EQ(Cfg.FindParam("B"), nullptr);
}

// ------------------------------------------------------------ change markers

TEST_F(WykazyNaBazie, ParameterMarkerAnswersByTheStoredTime) {
  // With no stamp row, a check from time 0 answers changed, while a check from now does not.
  EXPECT_TRUE(CzyZmienionoParametry(B, 0));
  EXPECT_FALSE(CzyZmienionoParametry(B, Now()));
  Wiersz("ZmianyKonfiguracji", "NaliczaniePunktow", "20300101000000000");
  ZarejestrujZmianeParametrow(B);
  std::string T = Wartosc("ZmianyKonfiguracji", "Parametry");
  TDateTime Stempel = TdtTools().FromString(T, fmtDateTimeCompressed).Value();
  EXPECT_NEAR(Stempel, CzasSerwera(), 5 * Sekunda);
  // The check counts a stamp equal to the given time as a change, but not one that is a
  // millisecond older than that time.
  EXPECT_TRUE(CzyZmienionoParametry(B, Stempel));
  EXPECT_FALSE(CzyZmienionoParametry(B, Stempel + 0.001 * Sekunda));
  EXPECT_TRUE(CzyZmienionoParametry(B, Stempel - Sekunda));
  // The other rows of the group stay.
  EXPECT_EQ(Wartosc("ZmianyKonfiguracji", "NaliczaniePunktow"), "20300101000000000");
  ZarejestrujZmianeParametrow(B);
  // A second stamp updates the existing Parametry row instead of adding one, so the group keeps
  // its two rows.
  EXPECT_EQ(Wiersze("ZmianyKonfiguracji"), 2);
  W.Sql->Exec("update Konfig set ParWartosc = 'zepsute' where ParNazwa = 'Parametry'");
  // A stamp that cannot be read counts as a change.
  EXPECT_TRUE(CzyZmienionoParametry(B, Now()));
}

// The load is timed by the server's clock, as the stamps are: with the
// workstation's clock two minutes ahead, a change stamped after the load is
// still seen, and one stamped before it is not.
TEST_F(WykazyNaBazie, ParameterChangeIsSeenWithTheWorkstationClockAhead) {
  Wiersz("ZmianyKonfiguracji", "Parametry", TdtTools(CzasSerwera() - Sekunda).ToString(fmtDateTimeCompressed));
  // The workstation's clock runs two minutes ahead of the server.
  TDateTime Stacja = Now() + 2.0 / MinsPerDay;
  SetNowFunction([&] { return Stacja; });
  M->WczytajParametry();
  // The load also records the server's time, which stays close to the server clock even though Now
  // is skewed.
  EXPECT_NEAR(M->CzasSerweraWczytaniaParametrow, CzasSerwera(), 5 * Sekunda);
  EXPECT_FALSE(CzyZmienionoParametry(B, M->CzasSerweraWczytaniaParametrow));
  ZarejestrujZmianeParametrow(B);
  EXPECT_TRUE(CzyZmienionoParametry(B, M->CzasSerweraWczytaniaParametrow));
  EXPECT_FALSE(CzyZmienionoParametry(B, M->CzasWczytaniaParametrow));  // the workstation's time misses it
}

// A parameter save still open while the parameters load commits its stamp
// after the load, earlier than the load's time: the next check still sees it,
// and after the load that follows, no more.
TEST_F(WykazyNaBazie, AParameterSaveOpenAcrossALoadIsSeenAtTheNextCheck) {
  hlvtest::OpenTransaction Zapis(W.Db.ConnectString(),
                                 "insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\n"
                                 "values ('ZmianyKonfiguracji', 'Parametry', to_char(getdate(), 'YYYYMMDDHH24MISSMS'))");
  // Waiting puts the load's server time in a later second than the uncommitted stamp's value.
  Zapis.WaitForALaterSecond(*W.Sql);
  M->WczytajParametry();
  // The uncommitted stamp is not visible yet, so the check finds no change.
  EXPECT_FALSE(CzyZmienionoParametry(B, M->CzasSerweraWczytaniaParametrow));
  Zapis.Commit();
  EXPECT_TRUE(CzyZmienionoParametry(B, M->CzasSerweraWczytaniaParametrow));
  M->WczytajParametry();
  EXPECT_FALSE(CzyZmienionoParametry(B, M->CzasSerweraWczytaniaParametrow));
}

TEST_F(WykazyNaBazie, StampsInsertThenUpdateOneRowWithTheServerTime) {
  ZarejestrujZmianeAsortymentow(B);
  ZarejestrujZmianeKategoriiIParametrow(B);
  // Each marker has its own row, and the two calls insert two rows.
  EXPECT_EQ(Wiersze("ZmianyKonfiguracji"), 2);
  W.Sql->Exec("update Konfig set ParWartosc = 'x' where ParNazwa = 'Asortymenty'");
  ZarejestrujZmianeAsortymentow(B);
  // Stamping again updates the row, even one holding an unreadable value, and adds none.
  EXPECT_EQ(Wiersze("ZmianyKonfiguracji"), 2);
  TDateTime T = TdtTools().FromString(Wartosc("ZmianyKonfiguracji", "Asortymenty"), fmtDateTimeCompressed).Value();
  EXPECT_NEAR(T, CzasSerwera(), 5 * Sekunda);
  // Inside the caller's transaction the stamp goes with it.
  B->StartTransakcji();
  W.Sql->Exec("delete from Konfig");
  ZarejestrujZmianeKategoriiIParametrow(B);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  // The delete left no rows, and rolling back removes the stamp made inside the transaction, so
  // none remain.
  EXPECT_EQ(Wiersze("ZmianyKonfiguracji"), 0);
}

// A stamp whose first run lost to another workstation (SQL state 40001,
// raised by the server two seconds into the first run only) takes the
// server's clock of the run that commits: a reader that looked in between
// still sees the change.
TEST_F(WykazyNaBazie, AStampThatLostTakesTheClockOfTheRunThatCommits) {
  // The trigger counts runs with the Proby sequence: the first insert or update sleeps two seconds
  // and then fails with 40001, and every later run passes.
  W.Sql->Exec(
      "create sequence Proby;"
      "create function przegraj() returns trigger language plpgsql as $$begin"
      " if nextval('Proby') = 1 then perform pg_sleep(2);"
      "  raise exception 'could not serialize access' using errcode = '40001'; end if;"
      " return new; end$$;"
      "create trigger przegraj before insert or update on Konfig for each row"
      " when (new.ParGrupa = 'ZmianyKonfiguracji') execute function przegraj()");
  const TDateTime Przed = CzasSerwera();
  ZarejestrujZmianeAsortymentow(B);
  // last_value 2 shows that the stamp ran exactly twice: one lost run and one retry.
  EXPECT_EQ(W.Scalar("select last_value from Proby"), "2");
  const TDateTime Stempel =
      TdtTools().FromString(Wartosc("ZmianyKonfiguracji", "Asortymenty"), fmtDateTimeCompressed).Value();
  // The stored time is at least two seconds after Przed, so it comes from the clock of the retry
  // and not of the first run.
  EXPECT_GE(Stempel, Przed + 2 * Sekunda);
}

TEST_F(WykazyNaBazie, AssortmentMarkerFollowsParameter62) {
  TDateTime Od = 123;
  // While parameter 62 is zero, every check answers changed and resets Od to 0.
  EXPECT_TRUE(M->CzyZmienilySieAsortymenty(Od));
  EXPECT_EQ(Od, 0);
  EXPECT_TRUE(M->CzyZmienilySieAsortymenty(Od));
  EXPECT_EQ(Od, 0);

  M->ParametrKonfiguracji(62, true)->SetAsInteger(1);
  EXPECT_TRUE(M->CzyZmienilySieAsortymenty(Od));
  // With 62 set, the first check answers changed and moves Od to about the server time less one
  // second; the next check finds nothing newer.
  EXPECT_NEAR(Od, CzasSerwera() - Sekunda, 5 * Sekunda);
  EXPECT_FALSE(M->CzyZmienilySieAsortymenty(Od));
  ZarejestrujZmianeAsortymentow(B);
  EXPECT_TRUE(M->CzyZmienilySieAsortymenty(Od));
  W.Sql->Exec("update Konfig set ParWartosc = '20000101120000000' where ParNazwa = 'Asortymenty'");
  // A stamp older than Od is no change.
  EXPECT_FALSE(M->CzyZmienilySieAsortymenty(Od));
  // An unreadable marker counts as changed now.
  W.Sql->Exec("update Konfig set ParWartosc = 'zepsute' where ParNazwa = 'Asortymenty'");
  EXPECT_TRUE(M->CzyZmienilySieAsortymenty(Od));
}

TEST_F(WykazyNaBazie, ActivityMarkerSkipsRepeatsWithinThreeSeconds) {
  TDateTime Zegar = EncodeDateTime(2026, 5, 4, 10, 0, 0, 0);
  SetNowFunction([&] { return Zegar; });
  // The arguments are a duration in seconds and the marker's name, and the name is also the row's
  // ParNazwa.
  M->ZapiszZnacznikDzialania(180, "NaliczaniePunktow");
  ASSERT_NE(Wartosc("ZmianyKonfiguracji", "NaliczaniePunktow"), "<brak>");
  W.Sql->Exec("update Konfig set ParWartosc = 'x' where ParNazwa = 'NaliczaniePunktow'");
  Zegar += 2 * Sekunda;
  // Two seconds after the write, calls with 180 and 184 leave the row untouched, while 186
  // rewrites it.
  M->ZapiszZnacznikDzialania(180, "NaliczaniePunktow");
  M->ZapiszZnacznikDzialania(184, "NaliczaniePunktow");
  EXPECT_EQ(Wartosc("ZmianyKonfiguracji", "NaliczaniePunktow"), "x");
  M->ZapiszZnacznikDzialania(186, "NaliczaniePunktow");
  EXPECT_NE(Wartosc("ZmianyKonfiguracji", "NaliczaniePunktow"), "x");
  W.Sql->Exec("update Konfig set ParWartosc = 'x' where ParNazwa = 'NaliczaniePunktow'");
  Zegar += 3 * Sekunda;
  // Three seconds later the same 186 is written again.
  M->ZapiszZnacznikDzialania(186, "NaliczaniePunktow");
  EXPECT_NE(Wartosc("ZmianyKonfiguracji", "NaliczaniePunktow"), "x");

  // A duration of 0 removes the row; the next write inserts it again, and only one row exists.
  M->ZapiszZnacznikDzialania(0, "NaliczaniePunktow");
  EXPECT_EQ(Wartosc("ZmianyKonfiguracji", "NaliczaniePunktow"), "<brak>");
  M->ZapiszZnacznikDzialania(186, "NaliczaniePunktow");
  EXPECT_NE(Wartosc("ZmianyKonfiguracji", "NaliczaniePunktow"), "<brak>");
  EXPECT_EQ(Wiersze("ZmianyKonfiguracji"), 1);
}

TEST_F(WykazyNaBazie, ActivityMarkerStoresServerTimePlusTheDuration) {
  M->ZapiszZnacznikDzialania(7200, "Dzialanie 'x'");
  TDateTime T =
      TdtTools().FromString(Wartosc("ZmianyKonfiguracji", "Dzialanie ''x''"), fmtDateTimeCompressed).Value();
  // The stored time is the server time plus the duration, 7200 seconds here.
  EXPECT_NEAR(T, CzasSerwera() + 7200 * Sekunda, 5 * Sekunda);
}

TEST_F(WykazyNaBazie, FailedActivityMarkerDoesNotHoldBackTheRetry) {
  hlvtest::StanBazy(B).TylkoDoOdczytu() = true;
  EXPECT_EQ(KodBledu([&] { M->ZapiszZnacznikDzialania(180, "A"); }), 1014);
  // Removing fails quietly.
  M->ZapiszZnacznikDzialania(0, "A");
  // The failed write is not remembered as a write, so the retry at once tries the database again
  // and raises 1014 again.
  EXPECT_EQ(KodBledu([&] { M->ZapiszZnacznikDzialania(180, "A"); }), 1014);
  hlvtest::StanBazy(B).TylkoDoOdczytu() = false;
  M->ZapiszZnacznikDzialania(180, "A");
  EXPECT_NE(Wartosc("ZmianyKonfiguracji", "A"), "<brak>");
}

// ------------------------------------------------------------ module members

TEST_F(WykazyBezBazy, TillOperationResultsKeepThePairs) {
  auto M = Nowy();
  TQelSetOfIntegers Kasy(100);
  for (int K : {7, 3, 5}) Kasy.Add(K);
  TStringList Wyniki;
  for (const char* W : {"a", "b", "c", "d", "e"}) Wyniki.Add(W);
  // Only as many results are kept as there are tills, so five results for three tills leave a, b
  // and c, and the count 3 is returned.
  EXPECT_EQ(M->UstawWynikiOperacjiNaKasach(&Kasy, &Wyniki, "TEST POŁĄCZENIA"), 3);
  // The tills come back in ascending order, 3, 5, 7, whatever order they were added in.
  EXPECT_EQ(ListaLiczbNaTekst(M->GetKasyOperacji(), 0, 10), "3, 5, 7");
  EXPECT_EQ(M->GetWynikiOperacji()->Text(), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(M->TytulOperacji, "TEST POŁĄCZENIA");
  TQelSetOfIntegers Puste(100);
  // An empty or null set of tills returns 0 and leaves the earlier tills, results and title
  // unchanged.
  EXPECT_EQ(M->UstawWynikiOperacjiNaKasach(&Puste, &Wyniki, "inny"), 0);
  EXPECT_EQ(M->UstawWynikiOperacjiNaKasach(nullptr, &Wyniki, "inny"), 0);
  EXPECT_EQ(M->GetKasyOperacji()->GetCount(), 3);
  EXPECT_EQ(M->TytulOperacji, "TEST POŁĄCZENIA");
}

TEST_F(WykazyBezBazy, LoadTimeFollowsAClockSetBack) {
  auto M = Nowy();
  EXPECT_EQ(M->GetCzasWczytaniaParametrow(), 0);
  TDateTime Zegar = EncodeDateTime(2026, 5, 4, 10, 0, 0, 0);
  SetNowFunction([&] { return Zegar; });
  M->CzasWczytaniaParametrow = Zegar + 1;
  // A load time later than Now is pulled back to Now, and the field itself is overwritten.
  EXPECT_EQ(M->GetCzasWczytaniaParametrow(), Zegar);
  EXPECT_EQ(M->CzasWczytaniaParametrow, Zegar);
}

TEST_F(WykazyBezBazy, LineVerificationSwitchReadsOnlyAnInteger) {
  EXPECT_FALSE(Nowy()->WeryfikacjaPozycji);
  Rejestr([](TRegistry& R) { R.WriteString("WeryfikacjaPozycji", "1"); });
  // Only an integer value counts; the string "1" is ignored, any nonzero integer turns the switch
  // on and 0 turns it off.
  EXPECT_FALSE(Nowy()->WeryfikacjaPozycji);
  Rejestr([](TRegistry& R) { R.WriteInteger("WeryfikacjaPozycji", 2); });
  EXPECT_TRUE(Nowy()->WeryfikacjaPozycji);
  Rejestr([](TRegistry& R) { R.WriteInteger("WeryfikacjaPozycji", 0); });
  EXPECT_FALSE(Nowy()->WeryfikacjaPozycji);
}

// The picture lists hold drawn pictures for every index a window names: the
// header digits and both sort marks, the row and form pictures up to the lot
// picture 32, and the progress window's nine frames, each unlike the next.
TEST_F(WykazyBezBazy, ThePictureListsHoldDrawnPictures) {
  auto M = Nowy();
  // The picture on white: the pixels that are not white.
  auto Narysowane = [](TImageList* L, int I) {
    TBitmap B;
    L->GetBitmap(I, &B);
    int N = 0;
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X) N += B.Canvas()->Pixels(X, Y) != clWhite;
    return N;
  };
  const struct {
    TImageList* Lista;
    int Ile;
  } Listy[] = {{M->ImLSort, 12}, {M->ImLWykazy, 33}, {M->ImLFormularze, 33}, {M->ImLProgress, 9}};
  for (const auto& [Lista, Ile] : Listy) {
    ASSERT_GE(Lista->Count(), Ile) << Lista->Name();
    for (int I = 0; I < Ile; ++I) EXPECT_GT(Narysowane(Lista, I), 3) << Lista->Name() << " " << I;
  }
  // Transparent around the shape: the picture does not cover a row whole.
  EXPECT_LT(Narysowane(M->ImLWykazy, 0), 16 * 16);
  // Each frame is compared with the next, and (I + 1) % 9 wraps frame 8 back to frame 0.
  for (int I = 0; I < 9; ++I) {
    TBitmap A, B;
    M->ImLProgress->GetBitmap(I, &A);
    M->ImLProgress->GetBitmap((I + 1) % 9, &B);
    bool Rozne = false;
    for (int Y = 0; Y < A.Height() && !Rozne; ++Y)
      for (int X = 0; X < A.Width() && !Rozne; ++X) Rozne = A.Canvas()->Pixels(X, Y) != B.Canvas()->Pixels(X, Y);
    EXPECT_TRUE(Rozne) << I;
  }
}

TEST_F(WykazyBezBazy, ConstructionClearsAndLooksUpTheVatChangeDate) {
  auto M = Nowy();
  // The module keeps the same parameter object that lookup number 355 returns.
  EXPECT_EQ(M->ParametrDataZmianyStawekVAT, M->ParametrKonfiguracji(355, true));
  EXPECT_EQ(M->IleParametrowUrzadzen, 10);
  EXPECT_EQ(M->BuforTowarow.Obiekt(), nullptr);
  EXPECT_FALSE(M->BuforTowarowZewnetrzny);
  EXPECT_EQ(M->Etykiety.Obiekt(), nullptr);
  EXPECT_EQ(M->ImLSort->Width(), 20);
  EXPECT_EQ(M->ImLSort->Height(), 14);
  EXPECT_EQ(M->ImLProgress->Width(), 61);
  EXPECT_EQ(M->ImLFormularze->Height(), 32);
  EXPECT_EQ(M->GetKomponent(gpPartie), M->CfgPartie);
  EXPECT_EQ(M->GrupaKomponentu(M->CfgPartie), "Inne");
  EXPECT_EQ(M->GrupaKomponentu(M->CfgUrzadzenia), "Kasy");
  TComponent Wlasciciel(nullptr);
  auto* Pierwszy = TDmHLVWDBase::UtworzDla<TDmHLVWDWykazy>(Wlasciciel, nullptr, nullptr, nullptr);
  auto* Drugi = TDmHLVWDBase::UtworzDla<TDmHLVWDWykazy>(Wlasciciel, nullptr, nullptr, nullptr);
  // Two modules under one owner: the first takes the plain name, and the second is still owned by
  // that owner.
  EXPECT_EQ(Pierwszy->Name(), "DmHLVWDWykazy");
  EXPECT_EQ(Drugi->Owner(), &Wlasciciel);
  // This address is only compared with what the module reports.
  auto* Bufor = reinterpret_cast<THLVBuforTowarow*>(&M);
  auto Z = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, nullptr, Bufor);
  EXPECT_EQ(Z->BuforTowarow.Obiekt(), Bufor);
  // A buffer given to the module is marked as not its own, and the module records that the buffer
  // came from outside.
  EXPECT_FALSE(Z->BuforTowarow.Wlasny());
  EXPECT_TRUE(Z->BuforTowarowZewnetrzny);
}

TEST_F(WykazyNaBazie, NetworkRoleIsReadAtEveryLoad) {
  M->WczytajParametry();
  EXPECT_EQ(M->IleSklepowWSieci, 0);
  EXPECT_FALSE(M->CentralaSieci);
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true));
  // A negative shop count is read as 0.
  R.WriteInteger("IleSklepowWSieci", -4);
  R.WriteInteger("CentralaSieci", 1);
  M->WczytajParametry();
  // The role is read again at each load, so the registry changes show without building a new
  // module.
  EXPECT_EQ(M->IleSklepowWSieci, 0);
  EXPECT_TRUE(M->CentralaSieci);
  R.WriteInteger("IleSklepowWSieci", 12);
  M->WczytajParametry();
  EXPECT_EQ(M->IleSklepowWSieci, 12);
}

// ------------------------------------------------------------ free functions

TEST(FunkcjeWykazow, MinutesAndSecondsAsSpans) {
  // 1500 minutes make 25 hours, which is 25/24 of a day; negative input gives 0.
  EXPECT_NEAR(MinutyNaCzas(1500), 25.0 / 24, 1e-12);
  EXPECT_NEAR(MinutyNaCzas(61), 1.0 / 24 + 1.0 / MinsPerDay, 1e-12);
  EXPECT_EQ(MinutyNaCzas(-3), 0);
  EXPECT_NEAR(SekundyNaCzas(3725), EncodeTime(1, 2, 5, 0), 1e-12);
  EXPECT_NEAR(SekundyNaCzas(90000), 25.0 / 24, 1e-12);
  EXPECT_EQ(SekundyNaCzas(-5), 0);
}

TEST(FunkcjeWykazow, TrimmingToALength) {
  // The text is trimmed, cut to the length, and trimmed again: "abc def" cut to 4 is "abc ", which
  // then becomes "abc".
  EXPECT_EQ(PrzytnijTekst("  abc def ", 4), "abc");
  EXPECT_EQ(PrzytnijTekst("  abc def ", 40), "abc def");
  EXPECT_EQ(PrzytnijTekst("abc", -1), "");
  EXPECT_EQ(PrzytnijTekst("abc", 0), "");
}

TEST(FunkcjeWykazow, NumberListsWithIndentAndLines) {
  TQelSetOfIntegers Z(100);
  EXPECT_EQ(ListaLiczbNaTekst(&Z, 2, 2), "");
  for (int V : {5, 1, 3, 2, 4}) Z.Add(V);
  // Indent 2 and two numbers per line: every line except the last ends with a comma and CRLF.
  EXPECT_EQ(ListaLiczbNaTekst(&Z, 2, 2), "  1, 2,\r\n  3, 4,\r\n  5");
  // A negative indent counts as none, and 0 per line puts each number on its own line.
  EXPECT_EQ(ListaLiczbNaTekst(&Z, -3, 0), "1,\r\n2,\r\n3,\r\n4,\r\n5");
  EXPECT_EQ(ListaLiczbNaTekst(&Z, 1, 16), " 1, 2, 3, 4, 5");
  // The indent is capped at 80 spaces, and 100 per line keeps all five numbers on one line of 13
  // characters: 80 + 13.
  EXPECT_EQ(ListaLiczbNaTekst(&Z, 200, 100).size(), 80u + 13u);
}

// ------------------------------------------------------------ escaping

TEST(ZnakiSpecjalneWykazow, EncodingKeepsTheSafeSetAndEscapesEveryOtherByte) {
  const std::string Bezpieczne =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-./:<=>?@[]^_{|}"
      "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
  // Every one of the 256 byte values is checked: a byte in the set passes through unchanged, and
  // any other byte becomes a backslash and two uppercase hex digits.
  for (int B = 0; B < 256; ++B) {
    std::string Z(1, static_cast<char>(B));
    std::string K = ZakodujZnakiSpecjalne(Z);
    if (Bezpieczne.find(static_cast<char>(B)) != std::string::npos)
      EXPECT_EQ(K, Z) << B;
    else
      EXPECT_EQ(K, "\\" + TxTools::FromHexN(static_cast<unsigned>(B), 2, true)) << B;
  }
}

TEST(ZnakiSpecjalneWykazow, ExamplesBothWays) {
  struct P {
    std::string Tekst, Zakodowany;
  };
  // The backslash is escaped itself, as \5C, so text that already looks like an escape, such as
  // \3B, still round-trips.
  const P Przypadki[] = {{"", ""},
                         {"a;b c", "a\\3Bb\\20c"},
                         {"Łódź-1/ąę", "Łódź-1/ąę"},
                         {"\\3B", "\\5C3B"},
                         {"\xFC\"'`~\x7F", "\\FC\\22\\27\\60\\7E\\7F"}};
  for (const auto& C : Przypadki) {
    EXPECT_EQ(ZakodujZnakiSpecjalne(C.Tekst), C.Zakodowany);
    EXPECT_EQ(OdkodujZnakiSpecjalne(C.Zakodowany), C.Tekst);
  }
  // When a backslash is not followed by two hex digits it is left as it is: a non-hex character, a
  // single digit, or the end of the text.
  EXPECT_EQ(OdkodujZnakiSpecjalne("50\\%"), "50\\%");
  EXPECT_EQ(OdkodujZnakiSpecjalne("ab\\4"), "ab\\4");
  // Lowercase hex digits decode as well: 4a gives J.
  EXPECT_EQ(OdkodujZnakiSpecjalne("\\4a"), "J");
  EXPECT_EQ(OdkodujZnakiSpecjalne("\\"), "\\");
  EXPECT_EQ(OdkodujZnakiSpecjalne("\\g1x"), "\\g1x");
}

TEST(ZnakiSpecjalneWykazow, EveryByteValueSurvivesTheRoundTrip) {
  std::string Wszystkie;
  for (int B = 0; B < 256; ++B) Wszystkie += static_cast<char>(B);
  EXPECT_EQ(OdkodujZnakiSpecjalne(ZakodujZnakiSpecjalne(Wszystkie)), Wszystkie);
  // Also every byte next to every other, so an escape never swallows its
  // neighbour.
  for (int A = 0; A < 256; ++A) {
    std::string Para;
    for (int B = 0; B < 256; ++B) {
      // The trailing 4A is made of hex digits, so a decoder that read past an escape's two digits
      // would swallow them and fail the comparison.
      Para = std::string(1, static_cast<char>(A)) + static_cast<char>(B) + "4A";
      ASSERT_EQ(OdkodujZnakiSpecjalne(ZakodujZnakiSpecjalne(Para)), Para) << A << " " << B;
    }
  }
}

// ---- members from later libraries ----

namespace {

// What a later library's registration function does.
void ZarejestrujBiblioteke() {
  // Each registration gives a factory that receives the module being built.
  HLVZarejestrujCzlon<THLVBuforTowarow>([](TDmHLVWDWykazy* W) { return std::make_unique<THLVBuforTowarow>(W); });
  HLVZarejestrujCzlon<THLVBuforyStanowMag>(
      [](TDmHLVWDWykazy* W) { return std::make_unique<THLVBuforyStanowMag>(W); });
  // The second function is the refresh, which the module runs on each parameter load for a member
  // that already exists.
  HLVZarejestrujCzlon<THLVKontrolaCentralna>([](TDmHLVWDWykazy*) { return std::make_unique<THLVKontrolaCentralna>(); },
                                             [](THLVKontrolaCentralna* K) { K->Wczytaj(); });
  // The printer loads its settings once when it is made, and again on every refresh.
  HLVZarejestrujCzlon<TDmHLVDrukarka>(
      [](TDmHLVWDWykazy*) {
        auto D = TDmHLVWDBase::Utworz<TDmHLVDrukarka>();
        D->WczytajUstawienia();
        return D;
      },
      [](TDmHLVDrukarka* D) { D->WczytajUstawienia(); });
}

struct CzlonyZBibliotek : WykazyNaBazie {
  // The base fixture's M was built before SetUp registers anything, so each test builds its own
  // module N; clearing the log leaves only what the test causes.
  void SetUp() override {
    ZarejestrujBiblioteke();
    Dziennik.clear();
  }
  void TearDown() override {
    HLVWyrejestrujCzlon<THLVBuforTowarow>();
    HLVWyrejestrujCzlon<THLVBuforyStanowMag>();
    HLVWyrejestrujCzlon<THLVKontrolaCentralna>();
    HLVWyrejestrujCzlon<TDmHLVDrukarka>();
    WykazyNaBazie::TearDown();
  }
  using Linie = std::vector<std::string>;
};

}  // namespace

TEST_F(CzlonyZBibliotek, TheModuleMakesRefreshesAndFreesThemInItsOwnOrder) {
  auto N = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  // Building the module makes these three members at once and logs them in this order; the printer
  // stays empty for now.
  EXPECT_EQ(Dziennik, (Linie{"+BuforTowarow", "+BuforyStanowMag", "+KontrolaCentralna"}));
  // The registered factory was handed this module.
  EXPECT_EQ(N->BuforyStanowMag->Wykazy, N.get());
  EXPECT_TRUE(N->BuforTowarow.Wlasny());
  EXPECT_FALSE(N->BuforTowarowZewnetrzny);
  EXPECT_EQ(N->Drukarka.Obiekt(), nullptr);

  // Only what exists is refreshed; a lazy member is made, loaded, on first use.
  Dziennik.clear();
  N->WczytajParametry();
  EXPECT_EQ(Dziennik, (Linie{"KontrolaCentralna.Wczytaj"}));
  // The first GetDrukarka builds the printer, and later calls return that same object.
  TDmHLVDrukarka* D = N->GetDrukarka();
  EXPECT_EQ(N->GetDrukarka(), D);
  EXPECT_EQ(N->Drukarka.JakoModul(), D);
  Dziennik.clear();
  N->WczytajParametry();
  // The load now refreshes the printer too, after KontrolaCentralna.
  EXPECT_EQ(Dziennik, (Linie{"KontrolaCentralna.Wczytaj", "Drukarka.WczytajUstawienia"}));

  // A host program's object handed over is the module's to free.
  N->Etykiety.Ustaw(std::make_unique<THLVEtykiety>());
  Dziennik.clear();
  N.reset();
  // Freeing the module frees every member in this fixed order, including the handed-over Etykiety.
  EXPECT_EQ(Dziennik, (Linie{"-KontrolaCentralna", "-Etykiety", "-Drukarka", "-BuforyStanowMag", "-BuforTowarow"}));
}

TEST_F(CzlonyZBibliotek, AGivenProductBufferStaysItsGivers) {
  // This construction is the +BuforTowarow in the log, since the log was cleared before it.
  THLVBuforTowarow Bufor(nullptr);
  {
    auto N = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, &Bufor);
    EXPECT_EQ(N->BuforTowarow.Obiekt(), &Bufor);
    EXPECT_TRUE(N->BuforTowarowZewnetrzny);
  }
  // The module frees its own members, but never the given buffer, so no -BuforTowarow appears.
  EXPECT_EQ(Dziennik, (Linie{"+BuforTowarow", "+BuforyStanowMag", "+KontrolaCentralna", "-KontrolaCentralna",
                             "-BuforyStanowMag"}));
}

TEST_F(CzlonyZBibliotek, AMemberOfALibraryNotLinkedInIsEmptyAndAskingForItSaysWhichClass) {
  HLVWyrejestrujCzlon<THLVBuforyStanowMag>();
  HLVWyrejestrujCzlon<TDmHLVDrukarka>();
  auto N = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  // A member whose factory is unregistered simply stays empty when the module is built.
  EXPECT_EQ(N->BuforyStanowMag.Obiekt(), nullptr);
  try {
    N->GetDrukarka();
    FAIL();
  } catch (const EHLVWDError& E) {
    // The lazy getter raises 2029 and names the missing class in Tekst.
    EXPECT_EQ(E.Code, 2029);
    EXPECT_EQ(E.Tekst, "TDmHLVDrukarka");
  }
  EXPECT_EQ(KodBledu([&] { N->GetNumeryDokumentow(); }), 2029);
  EXPECT_EQ(N->NumeryDokumentow.Obiekt(), nullptr);
  // A load with members missing raises nothing.
  N->WczytajParametry();

  // A factory that fails leaves the member empty for the next call.
  int Proby = 0;
  HLVZarejestrujCzlon<TDmHLVDrukarka>([&](TDmHLVWDWykazy*) {
    if (++Proby == 1) throw std::runtime_error("brak ustawien");
    return TDmHLVWDBase::Utworz<TDmHLVDrukarka>();
  });
  // The factory's exception passes through the getter and leaves the member empty.
  EXPECT_THROW(N->GetDrukarka(), std::runtime_error);
  EXPECT_EQ(N->Drukarka.Obiekt(), nullptr);
  // The second call runs the factory again, which now succeeds, so Proby reaches 2.
  EXPECT_NE(N->GetDrukarka(), nullptr);
  EXPECT_EQ(Proby, 2);
}
