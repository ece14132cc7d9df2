// Parameter editors of the shop network: what each role may change, the
// questions before a change that forces a re-send and the requests they
// leave, the exclusive pair and the setting a shop takes from its head
// office. Questions are answered from a script.
#include <gtest/gtest.h>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "tests/backoffice/framework/EdytoryTestUtil.h"

namespace {

using Tytuly = std::vector<std::string>;

// Captions of the questions a change may raise. Wybierz returns the captions shown, and the tests
// compare them against these.
const char* const BlokadaKth = "Blokada replikacji kontrahentów";
const char* const ZasadyKth = "Zmiana zasad replikacji kontrahentów";
const char* const ZasadyTow = "Zmiana zasad replikacji towarów centralnych";
const char* const BlokowanieCen = "Zmiana zasad blokowania cen";
const char* const Wykluczenie = "Nieprawidłowa konfiguracja centrali";
const char* const Powiazania = "Wykryto potencjalny problem";

// The customer and product replication parameter sets are created here, so CfgReplKth, CfgReplTow
// and Par find their parameters. Both roles use five shops, and Sklep also stores the shop's
// number.
struct Siec : ::testing::Test, hlvtest::EdytoryNaBazie {
  Siec() {
    M->UtworzParametryReplKth();
    M->UtworzParametryReplTow();
  }
  void Centrala() {
    M->CentralaSieci = true;
    M->IleSklepowWSieci = 5;
  }
  void Sklep(int Nr) {
    M->CentralaSieci = false;
    M->IleSklepowWSieci = 5;
    Par("NrSklepu")->SetValue(std::to_string(Nr));
  }
  // Chooses a drop-list line with the given answers; the captions shown.
  Tytuly Wybierz(const std::string& Nazwa, int Linia, std::initializer_list<int> Odp = {}) {
    Odpowiedzi(Odp);
    Par(Nazwa)->SetFromDropList("", Linia);
    return EdytoryNaBazie::Okna();
  }
  int Wartosc(const std::string& Nazwa) { return Par(Nazwa)->GetAsInteger(); }
};

// As head office, any stored number reads 0, shows CENTRALA SIECI and edits as 0, and with no
// shops, 0 shows BRAK OBSŁUGI SIECI. With five shops the stored text is clamped: 9 reads 5, 4
// stays 4, and -1 and x read 0.
TEST_F(Siec, ShopNumberReadsAndShowsTheNetworkRole) {
  TMCfgParam* P = Par("NrSklepu");
  Centrala();
  P->SetValue("3");
  EXPECT_EQ(P->GetAsInteger(), 0);
  EXPECT_EQ(P->GetDisplayText(), "CENTRALA SIECI");
  EXPECT_EQ(P->GetEditText(), "0");
  M->CentralaSieci = false;
  M->IleSklepowWSieci = 0;
  P->SetValue("0");
  EXPECT_EQ(P->GetDisplayText(), "BRAK OBSŁUGI SIECI");
  M->IleSklepowWSieci = 5;
  for (auto [Zapisany, Wynik] : {std::pair{"9", 5}, {"5", 5}, {"4", 4}, {"-1", 0}, {"x", 0}}) {
    P->SetValue(Zapisany);
    EXPECT_EQ(P->GetAsInteger(), Wynik) << Zapisany;
  }
  P->SetValue("9");
  EXPECT_EQ(P->GetDisplayText(), "5");
  bool Gora = false;
  // The button click on a stored 9 stores the 5 it displayed.
  P->RiseBtnClickEvent(Gora);
  EXPECT_EQ(P->Value(), "5");
}

TEST_F(Siec, SettingsOfOneRoleChangeOnlyInThatRole) {
  Sklep(2);
  EXPECT_TRUE(Wybierz("GeneratorCentralneZamowienia", 1).empty());
  EXPECT_EQ(Wartosc("GeneratorCentralneZamowienia"), 0);
  Wybierz("NaliczaniePktLojWCentrali", 1);
  EXPECT_EQ(Wartosc("NaliczaniePktLojWCentrali"), 1);
  Wybierz("ReplikacjaStalychTekstowDokumentow", 1);
  EXPECT_FALSE(M->ZadanieReplikacjiStalychTekstow);

  Centrala();
  Wybierz("GeneratorCentralneZamowienia", 1);
  EXPECT_EQ(Wartosc("GeneratorCentralneZamowienia"), 1);
  Wybierz("GeneratorCentralneZamowienia", 9);
  EXPECT_EQ(Wartosc("GeneratorCentralneZamowienia"), 1);
  Wybierz("NaliczaniePktLojWCentrali", 0);
  EXPECT_EQ(Wartosc("NaliczaniePktLojWCentrali"), 1);
  Wybierz("ReplikacjaStalychTekstowDokumentow", 1);
  EXPECT_EQ(Wartosc("ReplikacjaStalychTekstowDokumentow"), 1);
  EXPECT_TRUE(M->ZadanieReplikacjiStalychTekstow);
  M->ZerujZadanieReplikacjiStalychTekstow();
  EXPECT_FALSE(M->ZadanieReplikacjiStalychTekstow);

  // Outside a network the loyalty points are never counted at a head office.
  M->CentralaSieci = false;
  // The stored loyalty value is still 1; only its reading depends on the role.
  Par("NrSklepu")->SetValue("0");
  EXPECT_EQ(Wartosc("NaliczaniePktLojWCentrali"), 0);
}

TEST_F(Siec, CustomerReplicationLockAsksAndRecordsTheResendRequest) {
  Centrala();
  EXPECT_EQ(Wybierz("BlokadaReplikacjiKth", 2, {IDYES}), Tytuly{BlokadaKth});
  EXPECT_EQ(Application->MessageBoxes[0].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(Wartosc("BlokadaReplikacjiKth"), 2);
  EXPECT_FALSE(M->ZadanieOznaczeniaKontrahentow);
  // The same line, or one outside the list, asks nothing.
  EXPECT_TRUE(Wybierz("BlokadaReplikacjiKth", 2).empty());
  EXPECT_TRUE(Wybierz("BlokadaReplikacjiKth", 4).empty());
  EXPECT_EQ(Wybierz("BlokadaReplikacjiKth", 1, {IDNO}), Tytuly{ZasadyKth});
  EXPECT_EQ(Wartosc("BlokadaReplikacjiKth"), 2);
  EXPECT_FALSE(M->ZadanieOznaczeniaKontrahentow);
  EXPECT_EQ(Wybierz("BlokadaReplikacjiKth", 1, {IDYES}), Tytuly{ZasadyKth});
  EXPECT_EQ(Wartosc("BlokadaReplikacjiKth"), 1);
  EXPECT_TRUE(M->ZadanieOznaczeniaKontrahentow);
  // With the request set, further changes need no consent.
  EXPECT_TRUE(Wybierz("BlokadaReplikacjiKth", 0).empty());
  EXPECT_EQ(Wartosc("BlokadaReplikacjiKth"), 0);
  EXPECT_TRUE(Wybierz("ReplKthNIP", 1).empty());
  EXPECT_EQ(Wartosc("ReplKthNIP"), 1);
  M->ZerujZadanieOznaczeniaKontrahentow();
  EXPECT_EQ(Wybierz("ReplKthTelefon", 1, {IDNO}), Tytuly{ZasadyKth});
  EXPECT_EQ(Wartosc("ReplKthTelefon"), 0);
  // Narrowing back asks nothing.
  EXPECT_TRUE(Wybierz("ReplKthNIP", 0).empty());
  EXPECT_EQ(Wartosc("ReplKthNIP"), 0);
}

// A shop's replication fields keep their stored values with no question: ReplKthNIP stays 0 and
// shows "w sklepie", and JM stays 1.
TEST_F(Siec, AShopChangesItsLockFreelyAndNoReplicationFields) {
  Sklep(1);
  EXPECT_TRUE(Wybierz("BlokadaReplikacjiKth", 2).empty());
  EXPECT_EQ(Wartosc("BlokadaReplikacjiKth"), 2);
  EXPECT_TRUE(Wybierz("ReplKthNIP", 1).empty());
  EXPECT_EQ(Wartosc("ReplKthNIP"), 0);
  EXPECT_TRUE(Wybierz("JM", 2).empty());
  EXPECT_EQ(M->CfgReplTow->ParamByName("JM")->GetAsInteger(), 1);
  EXPECT_EQ(M->CfgReplKth->ParamByName("ReplKthNIP")->GetDisplayText(), "w sklepie");
}

// Choosing 0 for Opis1 matches what it reads and asks nothing. Choosing 2 asks ZasadyTow, and No
// keeps 0. Choosing 1 with Yes stores it and raises the product request, after which Opis2 widens
// to 2 without asking.
TEST_F(Siec, CentralProductFieldsAskOnlyWhenWidened) {
  Centrala();
  TMCfgParam* P = M->CfgReplTow->ParamByName("Opis1");
  Odpowiedzi({});
  P->SetFromDropList("", 0);
  EXPECT_EQ(P->GetAsInteger(), 0);
  Odpowiedzi({IDNO});
  P->SetFromDropList("", 2);
  EXPECT_EQ(EdytoryNaBazie::Okna(), Tytuly{ZasadyTow});
  EXPECT_EQ(P->GetAsInteger(), 0);
  Odpowiedzi({IDYES});
  P->SetFromDropList("", 1);
  EXPECT_EQ(P->GetAsInteger(), 1);
  EXPECT_TRUE(M->ZadanieOznaczeniaTowarow);
  Odpowiedzi({});
  M->CfgReplTow->ParamByName("Opis2")->SetFromDropList("", 2);
  EXPECT_EQ(M->CfgReplTow->ParamByName("Opis2")->GetAsInteger(), 2);
  EXPECT_TRUE(EdytoryNaBazie::Okna().empty());
}

// Switching imposed prices asks BlokowanieCen: No keeps 0, while Yes stores 1 and raises the
// product request, and the same line again asks nothing. The franchise switch raises only the
// franchise request, and ZerujZadanieOznaczeniaTowarow clears that one too. A shop switches its
// own setting without a question.
TEST_F(Siec, ImposedPricesAskWhenSwitchedOnOrOff) {
  Centrala();
  EXPECT_EQ(Wybierz("NarzucacCenySpZKartyTowaru", 1, {IDNO}), Tytuly{BlokowanieCen});
  EXPECT_EQ(Wartosc("NarzucacCenySpZKartyTowaru"), 0);
  EXPECT_EQ(Wybierz("NarzucacCenySpZKartyTowaru", 1, {IDYES}), Tytuly{BlokowanieCen});
  EXPECT_EQ(Wartosc("NarzucacCenySpZKartyTowaru"), 1);
  EXPECT_TRUE(M->ZadanieOznaczeniaTowarow);
  M->ZerujZadanieOznaczeniaTowarow();
  EXPECT_TRUE(Wybierz("NarzucacCenySpZKartyTowaru", 1).empty());

  EXPECT_EQ(Wybierz("CenyZakDlaSklepowFranszyzowych", 1, {IDYES}), Tytuly{BlokowanieCen});
  EXPECT_TRUE(M->ZadanieOznaczeniaTowarowFranszyzowych);
  EXPECT_FALSE(M->ZadanieOznaczeniaTowarow);
  EXPECT_TRUE(Wybierz("CenyZakDlaSklepowFranszyzowych", 0).empty());
  EXPECT_EQ(Wartosc("CenyZakDlaSklepowFranszyzowych"), 0);
  M->ZerujZadanieOznaczeniaTowarow();
  EXPECT_FALSE(M->ZadanieOznaczeniaTowarowFranszyzowych);

  Sklep(1);
  EXPECT_TRUE(Wybierz("NarzucacCeneZakZKartyTowaru", 1).empty());
  EXPECT_EQ(Wartosc("NarzucacCeneZakZKartyTowaru"), 1);
}

// With network settlements on, turning shop documents on shows Wykluczenie with OK and the value
// stays 0. With settlements off and product links at 0, it warns (yes/no, default No), and Yes
// stores 1. Settlements then cannot be turned on.
TEST_F(Siec, ExclusiveHeadOfficePairIsNeverStoredBothOn) {
  Centrala();
  Par("RozliczeniaSieciowe")->SetValue("1");
  Par("PowiazaniaTowWReplu")->SetValue("0");
  EXPECT_EQ(Wybierz("DokumentySklepoweDoMagazynow", 1, {IDOK}), Tytuly{Wykluczenie});
  EXPECT_EQ(Wartosc("DokumentySklepoweDoMagazynow"), 0);

  Par("RozliczeniaSieciowe")->SetValue("0");
  EXPECT_EQ(Wybierz("DokumentySklepoweDoMagazynow", 1, {IDYES}), Tytuly{Powiazania});
  EXPECT_EQ(Application->MessageBoxes[0].Flags, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  EXPECT_EQ(Wartosc("DokumentySklepoweDoMagazynow"), 1);
  EXPECT_EQ(Wybierz("RozliczeniaSieciowe", 1, {IDOK}), Tytuly{Wykluczenie});
  EXPECT_EQ(Wartosc("RozliczeniaSieciowe"), 0);

  // Leaving the recommended product links while copies are made asks; No
  // cancels the edit silently.
  Par("PowiazaniaTowWReplu")->SetValue("2");
  // No here throws EAbort and keeps the stored 2. Choosing 1 asks Powiazania and Yes stores it,
  // and returning to 2 asks nothing.
  Odpowiedzi({IDNO});
  EXPECT_THROW(Par("PowiazaniaTowWReplu")->SetFromDropList("", 0), EAbort);
  EXPECT_EQ(Wartosc("PowiazaniaTowWReplu"), 2);
  EXPECT_EQ(Wybierz("PowiazaniaTowWReplu", 1, {IDYES}), Tytuly{Powiazania});
  EXPECT_EQ(Wartosc("PowiazaniaTowWReplu"), 1);
  EXPECT_TRUE(Wybierz("PowiazaniaTowWReplu", 2).empty());

  Par("DokumentySklepoweDoMagazynow")->SetValue("0");
  Par("PowiazaniaTowWReplu")->SetValue("1");
  Odpowiedzi({IDNO});
  // With links at 1, turning shop documents on still asks, and No aborts the same way.
  EXPECT_THROW(Par("DokumentySklepoweDoMagazynow")->SetFromDropList("", 1), EAbort);
  EXPECT_EQ(Wartosc("DokumentySklepoweDoMagazynow"), 0);
}

TEST_F(Siec, AShopTakesTheFixedTextsSettingFromItsHeadOffice) {
  TMCfgParam* P = Par("TekstyDodatkowe");
  P->SetValue("0");
  Sklep(2);
  EXPECT_EQ(P->GetAsInteger(), 0);
  Konfig("PoleceniaZCentrali", "StaleTekstyDokZCentrali", "1");
  Konfig("PoleceniaZCentrali", "StaleTekstyDokParamZCentrali", "2");
  EXPECT_EQ(P->GetAsInteger(), 2);
  EXPECT_EQ(P->GetDisplayText(), "Każdy dokument osobno");
  EXPECT_EQ(Wybierz("TekstyDodatkowe", 0, {IDOK}), Tytuly{"UWAGA!"});
  EXPECT_EQ(P->Value(), "2");
  // A head office sets it itself.
  Centrala();
  EXPECT_TRUE(Wybierz("TekstyDodatkowe", 1).empty());
  EXPECT_EQ(P->GetAsInteger(), 1);
}

}  // namespace
